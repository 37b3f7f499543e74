// The user's conversion choices and the fixed choice lists they are picked from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a source of another shape is fitted into the target picture; the value is the item's
// position in the zoom mode list.
enum class ZoomMode : int { LetterBox = 0, PanAndScan = 1, Stretch = 2 };

// Whether an MP4 file of a portrait source is portrait too (the chosen size turned on its side)
// or always landscape; the value is the item's position in orientation_choices(). The 3GP
// formats are always landscape.
enum class Orientation : int { SameAsSource = 0, AlwaysLandscape = 1 };

// Item positions of the file format and audio format lists. The two 3GP formats share their
// lists; MP4 (H.264 video, AAC-LC audio) has lists of its own.
enum FileFormatIndex : int { FILE_FORMAT_3GPP = 0, FILE_FORMAT_3GPP2 = 1, FILE_FORMAT_MP4 = 2 };
enum AudioFormatIndex : int { AUDIO_AAC_LC = 0, AUDIO_AMR_NB = 1 };

// Position of "Same as source" in the MP4 frame rate list (the 3GP list ends before it).
constexpr int FRAME_RATE_SAME_AS_SOURCE = 10;

// Whether black bars baked into a source's pictures are cropped before the picture is fitted; the
// value is the item's position in black_bar_crop_choices().
enum class BlackBarCrop : int { Automatic = 0, Off = 1 };

// What happens when an output's final name is already taken by a file on disk; the value is the
// item's position in existing_files_choices(). KeepBoth gives the new file the next free
// "title (n)" name, so nothing is replaced unless the user chose Replace.
enum class ExistingFiles : int { KeepBoth = 0, Replace = 1, Skip = 2 };

constexpr int VOLUME_MIN = -200;
constexpr int VOLUME_MAX = 200;

// Loudness evened out to a target in LUFS: -16 is the level recommended for listening on mobile
// devices; the range runs from broadcast-quiet to as loud as a limiter can make speech.
constexpr int LOUDNESS_MIN = -31;
constexpr int LOUDNESS_MAX = -10;
constexpr int LOUDNESS_DEFAULT = -16;

// Index fields hold an item's position in its list, text fields the item's text, because the
// command builder copies those texts into the engine's arguments unchanged. A default-constructed
// record holds the defaults of a fresh start (output folder empty).
struct ConversionSettings {
    std::string output_folder;             // trimmed of spaces at both ends by whoever fills it
    int file_format = FILE_FORMAT_3GPP;    // picks the container, the codecs and the lists below
    int audio_format = AUDIO_AAC_LC;
    std::string sample_rate = "22050";     // Hz
    std::string audio_bit_rate = "48";     // kbit/s, e.g. "48" or "12.200"
    int channels = 1;                      // 0 "Mono"; with AAC-LC 1 "Stereo"
    int volume = 0;                        // VOLUME_MIN .. VOLUME_MAX; 0 leaves the volume unchanged
    int loudness = 0;                      // target LUFS, LOUDNESS_MIN .. LOUDNESS_MAX; 0: not evened out
    int picture_size = 1;                  // position in picture_size_choices(file_format) ("176 x 144 QCIF")
    int frame_rate = 3;                    // position in frame_rate_choices(file_format) ("15")
    std::string video_bit_rate = "200";    // kbit/s
    ZoomMode zoom_mode = ZoomMode::LetterBox;
    Orientation orientation = Orientation::SameAsSource;
    ExistingFiles existing_files = ExistingFiles::KeepBoth;
    BlackBarCrop black_bar_crop = BlackBarCrop::Automatic;
    // Bytes no output may exceed (decimal units, see size_limit.h); 0: no limit. With a limit the
    // video bit rate is worked out per job and video_bit_rate is not used.
    std::int64_t max_size_bytes = 0;
    // MP4 only: 0 codes the pictures at video_bit_rate; a constant rate factor of the H.264 encoder
    // (one of quality_levels(), video_quality.h) codes every picture at that quality instead, with
    // as many bits as it needs up to its level's maximum rate. A size limit overrides it.
    int quality_factor = 0;
    // The sound track of each file that has one in this language (ISO 639 tag); empty: the file's
    // default track.
    std::string preferred_language;
    // The subtitle track burned into each file that has one in this language (ISO 639 tag), unless
    // the file's own choice says otherwise; empty: none.
    std::string preferred_subtitle_language;
};

// One fixed list: its items in list order (never sorted) and the position selected by default.
struct ChoiceList {
    std::vector<std::string> items;
    int default_index = 0;

    const std::string& default_item() const { return items[static_cast<size_t>(default_index)]; }
    // Position of `text` in the list, or -1.
    int index_of(const std::string& text) const;
};

// Whether the format is MP4, whose lists differ from the two 3GP formats' lists.
bool is_mp4_format(int file_format);

// The lists of a file format; any format other than FILE_FORMAT_MP4 gets the 3GP lists.
const ChoiceList& file_format_choices();                                      // "3GPP", "3GPP2", "MP4 (H.264 + AAC)"
const ChoiceList& audio_format_choices(int file_format = FILE_FORMAT_3GPP);   // 3GP: "AAC-LC", "AMR-NB"; MP4: "AAC-LC"
const ChoiceList& picture_size_choices(int file_format = FILE_FORMAT_3GPP);   // 3GP: "128 x 96 SubQCIF" ... "352 x 288", "320 x 240"
const ChoiceList& frame_rate_choices(int file_format = FILE_FORMAT_3GPP);     // "5" ... "30 (NTSC)"; MP4 adds "Same as source"
const ChoiceList& video_bit_rate_choices(int file_format = FILE_FORMAT_3GPP); // 3GP: "40" ... "1200"; MP4: "300" ... "4000"
const ChoiceList& zoom_mode_choices();                                        // "LetterBox", "Pan & Scan", "Stretch"
const ChoiceList& orientation_choices();                                      // "Same as source", "Always landscape"
const ChoiceList& existing_files_choices();                                   // "Keep both", "Replace", "Skip"
const ChoiceList& black_bar_crop_choices();                                   // "Automatic", "Off"

// The video bit rate item that suits a picture size: MP4 has one per size, the 3GP formats keep
// their list default whatever the size.
const std::string& default_video_bit_rate(int file_format, int picture_size);

// The three lists that depend on the audio format (and the file format: MP4 takes AAC-LC at
// 44100 or 48000 Hz up to 192 kbit/s). Any audio format other than AUDIO_AMR_NB, and every audio
// format with MP4, gets the AAC-LC lists.
struct AudioChoices {
    ChoiceList sample_rates;
    ChoiceList audio_bit_rates;
    ChoiceList channels;
};
const AudioChoices& audio_choices(int audio_format, int file_format = FILE_FORMAT_3GPP);

// Sets `audio_format` and resets the three dependent fields to the defaults of that audio format
// in the lists of settings.file_format, dropping any earlier choice (the settings page refills its
// three lists from audio_choices() alongside).
void apply_audio_format(ConversionSettings& settings, int audio_format);

// Sets `file_format`. When the new format has other lists than the old one (3GP <-> MP4), every
// choice that depends on them (audio format and its three lists, picture size, frame rate, video
// bit rate, quality) is reset to the new format's defaults; between 3GPP and 3GPP2 the choices stay.
// Output folder, volume, zoom mode and orientation never change.
void apply_file_format(ConversionSettings& settings, int file_format);

// The size a size-limited job steps down to from the one at `picture_size`: the largest size ahead
// of it in the format's list that is smaller in area, or -1 when there is none (352 x 288 steps to
// 176 x 144 as before 320 x 240 was added; 320 x 240 steps to 176 x 144 too).
int next_smaller_picture_size(int file_format, int picture_size);

// Sets `picture_size`; with MP4 the video bit rate becomes the one that suits the size.
void apply_picture_size(ConversionSettings& settings, int picture_size);
