#include <gtest/gtest.h>

#include "conversion_settings.h"

namespace {

TEST(ConversionSettings, FreshRecordHoldsTheListDefaults) {
    const ConversionSettings settings;
    const AudioChoices& aac = audio_choices(AUDIO_AAC_LC);
    EXPECT_EQ(file_format_choices().items[settings.file_format], "3GPP");
    EXPECT_EQ(audio_format_choices().items[settings.audio_format], "AAC-LC");
    EXPECT_EQ(settings.sample_rate, aac.sample_rates.default_item());
    EXPECT_EQ(settings.sample_rate, "22050");
    EXPECT_EQ(settings.audio_bit_rate, "48");
    EXPECT_EQ(aac.channels.items[settings.channels], "Stereo");
    EXPECT_EQ(settings.volume, 0);
    EXPECT_EQ(picture_size_choices().items[settings.picture_size], "176 x 144 QCIF");
    EXPECT_EQ(frame_rate_choices().items[settings.frame_rate], "15");
    EXPECT_EQ(settings.video_bit_rate, video_bit_rate_choices().default_item());
    EXPECT_EQ(settings.video_bit_rate, "200");
    EXPECT_EQ(zoom_mode_choices().items[static_cast<int>(settings.zoom_mode)], "LetterBox");
    for (const ChoiceList* list : {&file_format_choices(), &audio_format_choices(), &picture_size_choices(),
                                   &frame_rate_choices(), &video_bit_rate_choices(), &zoom_mode_choices()})
        EXPECT_EQ(list->default_item(), list->items[list->default_index]);
}

TEST(ConversionSettings, AudioFormatResetsTheDependentChoices) {
    ConversionSettings settings;
    settings.sample_rate = "44100";
    settings.audio_bit_rate = "32";
    settings.channels = 0;

    apply_audio_format(settings, AUDIO_AMR_NB);
    const AudioChoices& amr = audio_choices(AUDIO_AMR_NB);
    EXPECT_EQ(amr.sample_rates.items, std::vector<std::string>{"8000"});
    EXPECT_EQ(amr.channels.items, std::vector<std::string>{"Mono"});
    EXPECT_EQ(amr.audio_bit_rates.items.size(), 8u);
    EXPECT_EQ(settings.audio_format, AUDIO_AMR_NB);
    EXPECT_EQ(settings.sample_rate, "8000");
    EXPECT_EQ(settings.audio_bit_rate, "12.200");
    EXPECT_EQ(settings.channels, 0);

    apply_audio_format(settings, AUDIO_AAC_LC);
    EXPECT_EQ(settings.sample_rate, "22050");
    EXPECT_EQ(settings.audio_bit_rate, "48");
    EXPECT_EQ(settings.channels, 1);
}

TEST(ChoiceList, IndexOfFindsExactItemsOnly) {
    EXPECT_EQ(frame_rate_choices().index_of("24 (Film)"), 7);
    EXPECT_EQ(frame_rate_choices().index_of("24"), -1);
    EXPECT_EQ(zoom_mode_choices().index_of("Pan & Scan"), 1);
}

}  // namespace
