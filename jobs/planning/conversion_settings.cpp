/*
 * Holds the fixed choice lists for every settings field, each a function-local static returned by
 * reference, with separate MP4 lists where that format offers other items. The apply_ functions
 * keep dependent fields in step. A new audio format resets the audio fields, a move to or from MP4
 * resets every list-bound field, and an MP4 picture size resets the video bit rate.
 */
#include "planning/conversion_settings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Picture sizes of the MP4 format, in list order, with the video bit rate that suits each one.
constexpr std::array<const char*, 5> MP4_SIZE_BIT_RATES = {"500", "800", "1000", "1500", "2500"};

}  // namespace

int ChoiceList::index_of(const std::string& text) const {
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

bool is_mp4_format(int file_format) { return file_format == FILE_FORMAT_MP4; }

const ChoiceList& file_format_choices() {
    static const ChoiceList list{{"3GPP", "3GPP2", "MP4 (H.264 + AAC)"}, 0};
    return list;
}

const ChoiceList& audio_format_choices(int file_format) {
    static const ChoiceList list{{"AAC-LC", "AMR-NB"}, 0};
    static const ChoiceList mp4{{"AAC-LC"}, 0};
    return is_mp4_format(file_format) ? mp4 : list;
}

const ChoiceList& picture_size_choices(int file_format) {
    // 320 x 240 came after the others and stands last, so that every older size keeps its position.
    static const ChoiceList list{{"128 x 96 SubQCIF", "176 x 144 QCIF", "352 x 288", "320 x 240"}, 1};
    static const ChoiceList mp4{{"320 x 240", "480 x 360", "640 x 360", "854 x 480", "1280 x 720"}, 4};
    return is_mp4_format(file_format) ? mp4 : list;
}

const ChoiceList& frame_rate_choices(int file_format) {
    static const ChoiceList list{
        {"5", "10", "12", "15", "18", "20", "22", "24 (Film)", "25 (PAL)", "30 (NTSC)"}, 3};
    static const ChoiceList mp4{
        {"5", "10", "12", "15", "18", "20", "22", "24 (Film)", "25 (PAL)", "30 (NTSC)", "Same as source"},
        FRAME_RATE_SAME_AS_SOURCE};
    return is_mp4_format(file_format) ? mp4 : list;
}

const ChoiceList& video_bit_rate_choices(int file_format) {
    static const ChoiceList list{
        {"40", "64", "80", "96", "120", "200", "256", "300", "384", "400", "512", "640", "980", "1200"}, 5};
    static const ChoiceList mp4{
        {"300", "400", "500", "600", "800", "1000", "1200", "1500", "2000", "2500", "3000", "4000"}, 9};
    return is_mp4_format(file_format) ? mp4 : list;
}

const ChoiceList& zoom_mode_choices() {
    static const ChoiceList list{{"LetterBox", "Pan & Scan", "Stretch"}, 0};
    return list;
}

const ChoiceList& orientation_choices() {
    static const ChoiceList list{{"Same as source", "Always landscape"}, 0};
    return list;
}

const ChoiceList& existing_files_choices() {
    static const ChoiceList list{{"Keep both", "Replace", "Skip"}, 0};
    return list;
}

const ChoiceList& black_bar_crop_choices() {
    static const ChoiceList list{{"Automatic", "Off"}, 0};
    return list;
}

const std::string& default_video_bit_rate(int file_format, int picture_size) {
    const ChoiceList& rates = video_bit_rate_choices(file_format);
    // Non-MP4 formats and out-of-range sizes take the list's own default, for example "200" for
    // 3GPP.
    if (!is_mp4_format(file_format) || picture_size < 0 || picture_size >= static_cast<int>(MP4_SIZE_BIT_RATES.size()))
        return rates.default_item();
    // For example, size 1 "480 x 360" maps to "800", found at position 4 of the MP4 list.
    return rates.items[static_cast<size_t>(rates.index_of(MP4_SIZE_BIT_RATES[static_cast<size_t>(picture_size)]))];
}

const AudioChoices& audio_choices(int audio_format, int file_format) {
    static const AudioChoices aac{
        {{"8000", "11025", "12000", "16000", "22050", "24000", "32000", "44100", "48000"}, 4},
        {{"16", "20", "24", "28", "32", "40", "48"}, 6},
        {{"Mono", "Stereo"}, 1},
    };
    // The eight AMR-NB codec modes in kbit/s; the codec takes nothing but 8000 Hz mono.
    static const AudioChoices amr_nb{
        {{"8000"}, 0},
        {{"4.750", "5.150", "5.900", "6.700", "7.400", "7.950", "10.200", "12.200"}, 7},
        {{"Mono"}, 0},
    };
    // The rates that phones record and play back at music quality.
    static const AudioChoices mp4_aac{
        {{"44100", "48000"}, 0},
        {{"64", "96", "128", "160", "192"}, 2},
        {{"Mono", "Stereo"}, 1},
    };
    // For MP4, audio_format is ignored, so AMR-NB lists are never answered.
    if (is_mp4_format(file_format)) return mp4_aac;
    return audio_format == AUDIO_AMR_NB ? amr_nb : aac;
}

void apply_audio_format(ConversionSettings& settings, int audio_format) {
    // Reads settings.file_format, so that field must already hold the format whose lists are
    // wanted.
    const AudioChoices& choices = audio_choices(audio_format, settings.file_format);
    settings.audio_format = audio_format;
    settings.sample_rate = choices.sample_rates.default_item();
    settings.audio_bit_rate = choices.audio_bit_rates.default_item();
    settings.channels = choices.channels.default_index;
}

void apply_file_format(ConversionSettings& settings, int file_format) {
    // 3GPP and 3GPP2 share every list, so moving between them keeps all choices; only a move to or
    // from MP4 resets fields.
    const bool same_lists = is_mp4_format(settings.file_format) == is_mp4_format(file_format);
    settings.file_format = file_format;
    if (same_lists) return;
    apply_audio_format(settings, audio_format_choices(file_format).default_index);
    settings.frame_rate = frame_rate_choices(file_format).default_index;
    settings.picture_size = picture_size_choices(file_format).default_index;
    // Set after picture_size, because for MP4 the default bit rate follows the new size.
    settings.video_bit_rate = default_video_bit_rate(file_format, settings.picture_size);
    settings.quality_factor = 0;
}

int next_smaller_picture_size(int file_format, int picture_size) {
    const ChoiceList& sizes = picture_size_choices(file_format);
    if (picture_size < 0 || picture_size >= static_cast<int>(sizes.items.size())) return -1;
    // Item texts start with "W x H". Only sizes ahead of it in the list count, so that a size
    // appended later never becomes the step down from an older one and their plans stay as they were.
    const auto area = [&](int index) {
        const std::string& item = sizes.items[static_cast<size_t>(index)];
        // atoi stops at the first non-digit, so "352 x 288" gives 352 from the start and 288 from
        // just after the 'x'.
        return std::atoi(item.c_str()) * std::atoi(item.c_str() + item.find('x') + 1);
    };
    int best = -1;
    for (int index = 0; index < picture_size; ++index) {
        // Among earlier sizes with a smaller area, the largest wins. For "320 x 240" (76800) at
        // position 3, the earlier areas are 12288, 25344 and 101376, so position 1 is chosen.
        if (area(index) < area(picture_size) && (best < 0 || area(index) > area(best))) best = index;
    }
    // The answer is -1 when no earlier size is smaller, as for position 0 or for MP4 "320 x 240".
    return best;
}

void apply_picture_size(ConversionSettings& settings, int picture_size) {
    settings.picture_size = picture_size;
    // Only MP4 ties the bit rate to the size; other formats keep the bit rate the user chose.
    if (is_mp4_format(settings.file_format))
        settings.video_bit_rate = default_video_bit_rate(settings.file_format, picture_size);
}
