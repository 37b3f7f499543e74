// The user's conversion choices and the fixed choice lists they are picked from.
#pragma once

#include <string>
#include <vector>

// How a source of another shape is fitted into the target picture; the value is the item's
// position in the zoom mode list.
enum class ZoomMode : int { LetterBox = 0, PanAndScan = 1, Stretch = 2 };

// Item positions of the file format and audio format lists.
enum FileFormatIndex : int { FILE_FORMAT_3GPP = 0, FILE_FORMAT_3GPP2 = 1 };
enum AudioFormatIndex : int { AUDIO_AAC_LC = 0, AUDIO_AMR_NB = 1 };

constexpr int VOLUME_MIN = -200;
constexpr int VOLUME_MAX = 200;

// Index fields hold an item's position in its list, text fields the item's text, because the
// command builder copies those texts into the engine's arguments unchanged. A default-constructed
// record holds the defaults of a fresh start (output folder empty).
struct ConversionSettings {
    std::string output_folder;             // trimmed of spaces at both ends by whoever fills it
    int file_format = FILE_FORMAT_3GPP;    // does not change any job
    int audio_format = AUDIO_AAC_LC;
    std::string sample_rate = "22050";     // Hz
    std::string audio_bit_rate = "48";     // kbit/s, e.g. "48" or "12.200"
    int channels = 1;                      // 0 "Mono"; with AAC-LC 1 "Stereo"
    int volume = 0;                        // VOLUME_MIN .. VOLUME_MAX; 0 leaves the volume unchanged
    int picture_size = 1;                  // 0 "128 x 96 SubQCIF", 1 "176 x 144 QCIF", 2 "352 x 288"
    int frame_rate = 3;                    // position in frame_rate_choices() ("15")
    std::string video_bit_rate = "200";    // kbit/s
    ZoomMode zoom_mode = ZoomMode::LetterBox;
};

// One fixed list: its items in list order (never sorted) and the position selected by default.
struct ChoiceList {
    std::vector<std::string> items;
    int default_index = 0;

    const std::string& default_item() const { return items[static_cast<size_t>(default_index)]; }
    // Position of `text` in the list, or -1.
    int index_of(const std::string& text) const;
};

const ChoiceList& file_format_choices();     // "3GPP", "3GPP2"
const ChoiceList& audio_format_choices();    // "AAC-LC", "AMR-NB"
const ChoiceList& picture_size_choices();    // "128 x 96 SubQCIF", "176 x 144 QCIF", "352 x 288"
const ChoiceList& frame_rate_choices();      // "5" ... "24 (Film)", "25 (PAL)", "30 (NTSC)"
const ChoiceList& video_bit_rate_choices();  // "40" ... "1200"
const ChoiceList& zoom_mode_choices();       // "LetterBox", "Pan & Scan", "Stretch"

// The three lists that depend on the audio format. Any audio format other than AUDIO_AMR_NB gets
// the AAC-LC lists.
struct AudioChoices {
    ChoiceList sample_rates;
    ChoiceList audio_bit_rates;
    ChoiceList channels;
};
const AudioChoices& audio_choices(int audio_format);

// Sets `audio_format` and resets the three dependent fields to that format's defaults, dropping
// any earlier choice (the settings page refills its three lists from audio_choices() alongside).
void apply_audio_format(ConversionSettings& settings, int audio_format);
