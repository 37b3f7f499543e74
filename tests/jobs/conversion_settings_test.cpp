/*
 * Tests the conversion settings record and the choice lists it points into. Some fields are
 * positions in a list (file_format, picture_size, frame_rate, channels), so they are checked
 * through items[...]. Others hold the item's text (sample_rate, audio_bit_rate, video_bit_rate),
 * so they are compared directly. apply_audio_format and apply_file_format refill the dependent
 * fields from the new format's lists, and apply_picture_size brings an MP4 bit rate with each
 * size. The list calls without a file format give the lists that a fresh record's positions point
 * into.
 */
#include <gtest/gtest.h>

#include "planning/conversion_settings.h"

namespace {

TEST(ConversionSettings, FreshRecordHoldsTheListDefaults) {
    const ConversionSettings settings;
    // Sample rates and channels depend on the audio format, so they are read from the AAC-LC lists
    // rather than from a shared one.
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
    EXPECT_EQ(orientation_choices().items[static_cast<int>(settings.orientation)], "Same as source");
    // default_item() is only the item at default_index, so it holds for every list whatever its
    // contents.
    for (const ChoiceList* list : {&file_format_choices(), &audio_format_choices(), &picture_size_choices(),
                                   &frame_rate_choices(), &video_bit_rate_choices(), &zoom_mode_choices(),
                                   &orientation_choices()})
        EXPECT_EQ(list->default_item(), list->items[list->default_index]);
}

TEST(ConversionSettings, AudioFormatResetsTheDependentChoices) {
    ConversionSettings settings;
    // Values other than the defaults, so that the reset below is visible.
    settings.sample_rate = "44100";
    settings.audio_bit_rate = "32";
    settings.channels = 0;

    // AMR-NB offers only "8000" and "Mono", so those values are forced, and the bit rate takes
    // "12.200" from its eight rates.
    apply_audio_format(settings, AUDIO_AMR_NB);
    const AudioChoices& amr = audio_choices(AUDIO_AMR_NB);
    EXPECT_EQ(amr.sample_rates.items, std::vector<std::string>{"8000"});
    EXPECT_EQ(amr.channels.items, std::vector<std::string>{"Mono"});
    EXPECT_EQ(amr.audio_bit_rates.items.size(), 8u);
    EXPECT_EQ(settings.audio_format, AUDIO_AMR_NB);
    EXPECT_EQ(settings.sample_rate, "8000");
    EXPECT_EQ(settings.audio_bit_rate, "12.200");
    EXPECT_EQ(settings.channels, 0);

    // Switching back gives the AAC-LC defaults (22050, 48, channel 1 = "Stereo"), not the 44100,
    // 32 and 0 that were set before AMR-NB.
    apply_audio_format(settings, AUDIO_AAC_LC);
    EXPECT_EQ(settings.sample_rate, "22050");
    EXPECT_EQ(settings.audio_bit_rate, "48");
    EXPECT_EQ(settings.channels, 1);
}

// One row of expected list contents for each file format, checked against the lists that function
// returns.
struct FormatLists {
    int file_format;
    std::vector<std::string> audio_formats;
    std::vector<std::string> picture_sizes;
    std::string default_picture_size;
    std::string last_frame_rate;
    std::string default_frame_rate;
    std::string lowest_video_bit_rate, highest_video_bit_rate;
    std::vector<std::string> aac_sample_rates;
    std::string highest_aac_bit_rate;
};

TEST(ConversionSettings, ListsFollowTheFileFormat) {
    const std::vector<std::string> aac_3gp_rates{"8000", "11025", "12000", "16000", "22050",
                                                 "24000", "32000", "44100", "48000"};
    const std::vector<std::string> sizes_3gp{"128 x 96 SubQCIF", "176 x 144 QCIF", "352 x 288", "320 x 240"};
    // 3GPP and 3GPP2 share every list. MP4 has its own sizes, rates and AAC lists.
    const FormatLists cases[] = {
        {FILE_FORMAT_3GPP, {"AAC-LC", "AMR-NB"}, sizes_3gp, "176 x 144 QCIF", "30 (NTSC)", "15", "40", "1200",
         aac_3gp_rates, "48"},
        {FILE_FORMAT_3GPP2, {"AAC-LC", "AMR-NB"}, sizes_3gp, "176 x 144 QCIF", "30 (NTSC)", "15", "40", "1200",
         aac_3gp_rates, "48"},
        {FILE_FORMAT_MP4, {"AAC-LC"}, {"320 x 240", "480 x 360", "640 x 360", "854 x 480", "1280 x 720"},
         "1280 x 720", "Same as source", "Same as source", "300", "4000", {"44100", "48000"}, "192"},
    };
    EXPECT_EQ(file_format_choices().items, (std::vector<std::string>{"3GPP", "3GPP2", "MP4 (H.264 + AAC)"}));
    // The FILE_FORMAT_ constants are positions in this list, which is why they also index items[]
    // above.
    EXPECT_EQ(file_format_choices().index_of("MP4 (H.264 + AAC)"), FILE_FORMAT_MP4);
    for (const FormatLists& c : cases) {
        SCOPED_TRACE(file_format_choices().items[c.file_format]);
        EXPECT_EQ(audio_format_choices(c.file_format).items, c.audio_formats);
        EXPECT_EQ(picture_size_choices(c.file_format).items, c.picture_sizes);
        EXPECT_EQ(picture_size_choices(c.file_format).default_item(), c.default_picture_size);
        EXPECT_EQ(frame_rate_choices(c.file_format).items.back(), c.last_frame_rate);
        EXPECT_EQ(frame_rate_choices(c.file_format).default_item(), c.default_frame_rate);
        EXPECT_EQ(video_bit_rate_choices(c.file_format).items.front(), c.lowest_video_bit_rate);
        EXPECT_EQ(video_bit_rate_choices(c.file_format).items.back(), c.highest_video_bit_rate);
        EXPECT_EQ(audio_choices(AUDIO_AAC_LC, c.file_format).sample_rates.items, c.aac_sample_rates);
        EXPECT_EQ(audio_choices(AUDIO_AAC_LC, c.file_format).audio_bit_rates.items.back(), c.highest_aac_bit_rate);
    }
    // AMR-NB is not offered for MP4: asking for it still gives the AAC-LC lists.
    EXPECT_EQ(&audio_choices(AUDIO_AMR_NB, FILE_FORMAT_MP4), &audio_choices(AUDIO_AAC_LC, FILE_FORMAT_MP4));
    // The MP4 frame rates are the 3GP ones plus "Same as source" at its agreed position.
    std::vector<std::string> mp4_rates = frame_rate_choices().items;
    mp4_rates.push_back("Same as source");
    EXPECT_EQ(frame_rate_choices(FILE_FORMAT_MP4).items, mp4_rates);
    // FRAME_RATE_SAME_AS_SOURCE is the position just past the last 3GPP rate, so the same index
    // means nothing in the 3GPP list.
    EXPECT_EQ(frame_rate_choices(FILE_FORMAT_MP4).index_of("Same as source"), FRAME_RATE_SAME_AS_SOURCE);
}

TEST(ConversionSettings, FileFormatResetsTheListsOnlyWhenTheyChange) {
    ConversionSettings settings;
    // These fields do not depend on the format and must survive every change below.
    settings.output_folder = "/out";
    settings.volume = 40;
    settings.zoom_mode = ZoomMode::PanAndScan;
    apply_audio_format(settings, AUDIO_AMR_NB);
    // Values other than the defaults that only a list change may reset.
    settings.picture_size = 2;
    settings.frame_rate = 9;
    settings.video_bit_rate = "980";

    // 3GPP2 has the same lists as 3GPP, so nothing is reset, including the AMR-NB choice.
    apply_file_format(settings, FILE_FORMAT_3GPP2);
    EXPECT_EQ(settings.file_format, FILE_FORMAT_3GPP2);
    EXPECT_EQ(settings.audio_format, AUDIO_AMR_NB);
    EXPECT_EQ(settings.audio_bit_rate, "12.200");
    EXPECT_EQ(settings.picture_size, 2);
    EXPECT_EQ(settings.frame_rate, 9);
    EXPECT_EQ(settings.video_bit_rate, "980");

    // MP4 does not offer AMR-NB, so audio falls back to AAC-LC at 44100, 128 and Stereo. The size
    // becomes the MP4 default "1280 x 720", and the video bit rate becomes the 2500 that goes with
    // that size.
    apply_file_format(settings, FILE_FORMAT_MP4);
    EXPECT_EQ(settings.audio_format, AUDIO_AAC_LC);
    EXPECT_EQ(settings.sample_rate, "44100");
    EXPECT_EQ(settings.audio_bit_rate, "128");
    EXPECT_EQ(audio_choices(AUDIO_AAC_LC, FILE_FORMAT_MP4).channels.items[settings.channels], "Stereo");
    EXPECT_EQ(picture_size_choices(FILE_FORMAT_MP4).items[settings.picture_size], "1280 x 720");
    EXPECT_EQ(settings.frame_rate, FRAME_RATE_SAME_AS_SOURCE);
    EXPECT_EQ(settings.video_bit_rate, "2500");

    // Every list changes again, so the record ends up equal to a fresh one apart from the three
    // untouched fields.
    apply_file_format(settings, FILE_FORMAT_3GPP);
    ConversionSettings fresh;
    fresh.output_folder = "/out";
    fresh.volume = 40;
    fresh.zoom_mode = ZoomMode::PanAndScan;
    EXPECT_EQ(settings.file_format, fresh.file_format);
    EXPECT_EQ(settings.audio_format, fresh.audio_format);
    EXPECT_EQ(settings.sample_rate, fresh.sample_rate);
    EXPECT_EQ(settings.audio_bit_rate, fresh.audio_bit_rate);
    EXPECT_EQ(settings.channels, fresh.channels);
    EXPECT_EQ(settings.picture_size, fresh.picture_size);
    EXPECT_EQ(settings.frame_rate, fresh.frame_rate);
    EXPECT_EQ(settings.video_bit_rate, fresh.video_bit_rate);
    EXPECT_EQ(settings.output_folder, fresh.output_folder);
    EXPECT_EQ(settings.volume, fresh.volume);
    EXPECT_EQ(settings.zoom_mode, fresh.zoom_mode);
}

TEST(ConversionSettings, Mp4PictureSizeBringsItsBitRate) {
    const std::pair<const char*, const char*> sizes[] = {
        {"320 x 240", "500"}, {"480 x 360", "800"}, {"640 x 360", "1000"}, {"854 x 480", "1500"}, {"1280 x 720", "2500"},
    };
    ConversionSettings settings;
    apply_file_format(settings, FILE_FORMAT_MP4);
    for (const auto& [size, rate] : sizes) {
        // Reset before each size so that a rate left over from the last step cannot pass.
        settings.video_bit_rate = "4000";
        apply_picture_size(settings, picture_size_choices(FILE_FORMAT_MP4).index_of(size));
        EXPECT_EQ(settings.video_bit_rate, rate) << size;
        // Each paired rate must itself be one of the MP4 bit rates.
        EXPECT_GE(video_bit_rate_choices(FILE_FORMAT_MP4).index_of(rate), 0) << rate;
    }
    // A 3GP bit rate stays whatever the size.
    ConversionSettings phone;
    phone.video_bit_rate = "64";
    // Index 2 is "352 x 288" in the 3GPP list. Only the position changes.
    apply_picture_size(phone, 2);
    EXPECT_EQ(phone.picture_size, 2);
    EXPECT_EQ(phone.video_bit_rate, "64");
}

TEST(ChoiceList, IndexOfFindsExactItemsOnly) {
    EXPECT_EQ(frame_rate_choices().index_of("24 (Film)"), 7);
    // Only whole items match: "24" is not found even though "24 (Film)" starts with it, and a miss
    // gives -1.
    EXPECT_EQ(frame_rate_choices().index_of("24"), -1);
    EXPECT_EQ(zoom_mode_choices().index_of("Pan & Scan"), 1);
}

}  // namespace

TEST(ConversionSettings, NextSmallerPictureSizeStepsToTheLargestSmallerOneBeforeIt) {
    struct Case {
        int file_format;
        std::string from, to;  // to empty: none smaller
    };
    const Case cases[] = {
        {FILE_FORMAT_3GPP, "352 x 288", "176 x 144 QCIF"},
        {FILE_FORMAT_3GPP, "320 x 240", "176 x 144 QCIF"},
        {FILE_FORMAT_3GPP2, "176 x 144 QCIF", "128 x 96 SubQCIF"},
        {FILE_FORMAT_3GPP, "128 x 96 SubQCIF", ""},
        {FILE_FORMAT_MP4, "640 x 360", "480 x 360"},
        {FILE_FORMAT_MP4, "320 x 240", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const ChoiceList& sizes = picture_size_choices(c.file_format);
        // The 3GPP list is not ordered by size. From "320 x 240" (index 3), "352 x 288" comes
        // before it but is larger, so the step goes to "176 x 144 QCIF", the largest of the
        // smaller ones.
        const int next = next_smaller_picture_size(c.file_format, sizes.index_of(c.from));
        EXPECT_EQ(next, c.to.empty() ? -1 : sizes.index_of(c.to));
    }
    // Index 9 is outside the four 3GPP sizes and gives -1.
    EXPECT_EQ(next_smaller_picture_size(FILE_FORMAT_3GPP, 9), -1);
}
