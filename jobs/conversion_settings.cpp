/*
 * Holds the fixed choice lists as function-local statics, each built once on first call and
 * returned by reference, so callers may keep the references. index_of maps an item's text back to
 * its position. audio_choices picks the three audio-dependent lists for an audio format, and
 * apply_audio_format writes that pick's defaults into a settings record.
 */
#include "conversion_settings.h"

#include <algorithm>

int ChoiceList::index_of(const std::string& text) const {
    const auto found = std::find(items.begin(), items.end(), text);
    // Items are compared whole: "176 x 144 QCIF" gives 1 in the picture size list, while "QCIF"
    // alone gives -1.
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

const ChoiceList& file_format_choices() {
    static const ChoiceList list{{"3GPP", "3GPP2"}, 0};
    return list;
}

const ChoiceList& audio_format_choices() {
    static const ChoiceList list{{"AAC-LC", "AMR-NB"}, 0};
    return list;
}

const ChoiceList& picture_size_choices() {
    static const ChoiceList list{{"128 x 96 SubQCIF", "176 x 144 QCIF", "352 x 288"}, 1};
    return list;
}

const ChoiceList& frame_rate_choices() {
    static const ChoiceList list{
        {"5", "10", "12", "15", "18", "20", "22", "24 (Film)", "25 (PAL)", "30 (NTSC)"}, 3};
    return list;
}

const ChoiceList& video_bit_rate_choices() {
    static const ChoiceList list{
        {"40", "64", "80", "96", "120", "200", "256", "300", "384", "400", "512", "640", "980", "1200"}, 5};
    return list;
}

const ChoiceList& zoom_mode_choices() {
    static const ChoiceList list{{"LetterBox", "Pan & Scan", "Stretch"}, 0};
    return list;
}

const AudioChoices& audio_choices(int audio_format) {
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
    return audio_format == AUDIO_AMR_NB ? amr_nb : aac;
}

void apply_audio_format(ConversionSettings& settings, int audio_format) {
    const AudioChoices& choices = audio_choices(audio_format);
    settings.audio_format = audio_format;
    // Rates are stored as item text and channels as a position, matching the field kinds of
    // ConversionSettings; for AAC-LC this gives "22050", "48" and 1 (Stereo).
    settings.sample_rate = choices.sample_rates.default_item();
    settings.audio_bit_rate = choices.audio_bit_rates.default_item();
    settings.channels = choices.channels.default_index;
}
