/*
 * Tests the built-in presets, the lookup of presets by name, how changed settings are told apart
 * from a preset, the text form presets are saved in, and the batch command line's --preset and
 * --list-presets options. The first test walks a table in the same order as built_in_presets(),
 * and the lookup tests expect all_presets to put the user's own presets after the nine built-ins,
 * at indexes 9 and 10. Settings are checked both ways through preset_settings_text and
 * read_preset_settings_text. On the command line, options given after --preset override it, while
 * options given before it lose to it.
 */
#include <gtest/gtest.h>

#include "planning/presets.h"
#include "planning/size_limit.h"
#include "planning/video_quality.h"
#include "terminal/batch_cli_options.h"

namespace {

// Settings hold the picture size as an index into the list for their file format, so the item text
// is read from that same list; this lets the cases compare readable names such as "176 x 144 QCIF"
// instead of bare indexes.
std::string picture_size_text(const ConversionSettings& s) {
    return picture_size_choices(s.file_format).items[static_cast<size_t>(s.picture_size)];
}
// The frame rate is likewise an index into the file format's list, turned into its text such as
// "15" or "Same as source".
std::string frame_rate_text(const ConversionSettings& s) {
    return frame_rate_choices(s.file_format).items[static_cast<size_t>(s.frame_rate)];
}

// Each row pairs with the built-in at the same index, so the table must keep the order
// built_in_presets() returns.
TEST(Presets, BuiltInsSetWhatTheirNamesPromise) {
    struct Case {
        const char* name;
        int file_format;
        int audio_format;
        const char* picture_size;
        const char* frame_rate;
        // Zero means no size limit; the E-mail preset's 18 000 000 bytes lies below the 25 MB its
        // name gives.
        std::int64_t max_size_bytes;
    };
    const Case cases[] = {
        {"Feature phone: 3GP 176 x 144", FILE_FORMAT_3GPP, AUDIO_AAC_LC, "176 x 144 QCIF", "15", 0},
        {"Feature phone: 3GP 320 x 240", FILE_FORMAT_3GPP, AUDIO_AAC_LC, "320 x 240", "15", 0},
        {"Old 3G phone (CDMA): 3GPP2", FILE_FORMAT_3GPP2, AUDIO_AAC_LC, "176 x 144 QCIF", "12", 0},
        {"Smartphone: MP4 720p", FILE_FORMAT_MP4, AUDIO_AAC_LC, "1280 x 720", "Same as source", 0},
        {"Smartphone: MP4 480p (small files)", FILE_FORMAT_MP4, AUDIO_AAC_LC, "854 x 480", "Same as source", 0},
        {"Messenger: MP4 under 16 MB", FILE_FORMAT_MP4, AUDIO_AAC_LC, "854 x 480", "Same as source", 16'000'000},
        {"E-mail: MP4 under 25 MB", FILE_FORMAT_MP4, AUDIO_AAC_LC, "1280 x 720", "Same as source", 18'000'000},
        {"Chat: MP4 under 10 MB", FILE_FORMAT_MP4, AUDIO_AAC_LC, "854 x 480", "Same as source", 10'000'000},
        {"Picture message: 3GP under 300 KB", FILE_FORMAT_3GPP, AUDIO_AMR_NB, "176 x 144 QCIF", "12", 295'000},
    };
    // Checked first so that indexing built_in_presets() with the table's indexes cannot run past
    // its end.
    ASSERT_EQ(built_in_presets().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Preset& preset = built_in_presets()[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preset.name, c.name);
        EXPECT_TRUE(preset.built_in);
        const ConversionSettings& s = preset.settings;
        EXPECT_EQ(s.file_format, c.file_format);
        EXPECT_EQ(s.audio_format, c.audio_format);
        EXPECT_EQ(picture_size_text(s), c.picture_size);
        EXPECT_EQ(frame_rate_text(s), c.frame_rate);
        EXPECT_EQ(s.max_size_bytes, c.max_size_bytes);
        EXPECT_EQ(s.loudness, -16) << "every built-in evens out the loudness";
        // Every text choice is an item of its list, so the settings page can show it.
        const AudioChoices& audio = audio_choices(s.audio_format, s.file_format);
        // index_of gives a negative value for a value missing from the list, so any result of zero
        // or more shows the value is one of the choices.
        EXPECT_GE(audio.sample_rates.index_of(s.sample_rate), 0);
        EXPECT_GE(audio.audio_bit_rates.index_of(s.audio_bit_rate), 0);
        EXPECT_GE(video_bit_rate_choices(s.file_format).index_of(s.video_bit_rate), 0);
        // Saved and read back, a preset means what it meant.
        EXPECT_EQ(preset_settings_text(read_preset_settings_text(preset_settings_text(s))), preset_settings_text(s));
    }
    // Constant quality only where the file is watched on the phone and its size is not the point.
    for (const Preset& preset : built_in_presets())
        EXPECT_EQ(uses_constant_quality(preset.settings), preset.name == "Smartphone: MP4 720p") << preset.name;
}

// find_preset returns the index of the match, or PRESET_AMBIGUOUS or PRESET_NOT_FOUND. "feature
// phone: 3gp 3" matches only index 1, because the 176 x 144 preset does not continue with "3". A
// whole-name match beats one that only shares the beginning, so "chat" gives the user's preset at
// 9, while "chat:" fits only the built-in at 7. An empty name finds nothing, even though every
// name begins with it.
TEST(Presets, FoundByWholeNameOrUniqueBeginningInAnyCase) {
    // The two own presets follow the nine built-ins, at indexes 9 and 10.
    std::vector<Preset> own{{"Chat", ConversionSettings{}, false}, {"Grandma's phone", ConversionSettings{}, false}};
    const std::vector<Preset> presets = all_presets(own);
    const std::pair<const char*, int> cases[] = {
        {"messenger", 5},
        {"MESSENGER: MP4 UNDER 16 MB", 5},
        {"feature phone: 3gp 3", 1},
        {"Feature", PRESET_AMBIGUOUS},
        {"smartphone: mp4", PRESET_AMBIGUOUS},
        {"chat", 9},  // the user's "Chat" is a whole name, the built-in only begins with it
        {"chat:", 7},
        {"grandma", 10},
        {"tablet", PRESET_NOT_FOUND},
        {"", PRESET_NOT_FOUND},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(find_preset(presets, name), expected) << name;
}

TEST(Presets, ChangesShowAsModifiedAndSaveWhole) {
    // Index 1 is "Feature phone: 3GP 320 x 240". Each case changes one setting of a copy and says
    // whether it should count as a change to the preset.
    const ConversionSettings preset = built_in_presets()[1].settings;
    using Change = void (*)(ConversionSettings&);
    const std::tuple<const char*, Change, bool> cases[] = {
        {"output folder", [](ConversionSettings& s) { s.output_folder = "/elsewhere"; }, false},
        {"existing files", [](ConversionSettings& s) { s.existing_files = ExistingFiles::Replace; }, false},
        {"frame rate", [](ConversionSettings& s) { s.frame_rate = 5; }, true},
        {"volume", [](ConversionSettings& s) { s.volume = 30; }, true},
        {"zoom mode", [](ConversionSettings& s) { s.zoom_mode = ZoomMode::Stretch; }, true},
        {"size limit", [](ConversionSettings& s) { s.max_size_bytes = 3'500'000; }, true},
        {"3GPP2", [](ConversionSettings& s) { apply_file_format(s, FILE_FORMAT_3GPP2); }, true},
        {"AMR-NB", [](ConversionSettings& s) { apply_audio_format(s, AUDIO_AMR_NB); }, true},
    };
    for (const auto& [what, change, modified] : cases) {
        SCOPED_TRACE(what);
        // A preset laid over default settings must match it before the change, so any mismatch
        // afterwards comes from the change alone.
        ConversionSettings settings = with_preset(ConversionSettings{}, preset);
        EXPECT_TRUE(matches_preset(settings, preset));
        change(settings);
        // The output folder and the handling of existing files are not part of a preset, so
        // changing them leaves the settings matching.
        EXPECT_EQ(!matches_preset(settings, preset), modified);
        // Saved as the user's own preset, the changed settings come back whole (folder and
        // existing files are not part of a preset).
        const ConversionSettings saved = read_preset_settings_text(preset_settings_text(settings));
        // Read back from its text, the changed copy must still match itself; the folder comes back
        // empty because the text does not carry it.
        EXPECT_TRUE(matches_preset(saved, settings));
        EXPECT_EQ(saved.output_folder, "");
    }
}

// Trace of the text: 3GPP2 is taken; "999 x 999" is not in the size list, so the default stays;
// "24 (Film)" is an item and is taken; a volume of 9000 is held at VOLUME_MAX; "lots" leaves no
// size limit; the unknown "Colour" key is ignored. An empty text gives exactly the defaults.
TEST(Presets, ATextFromElsewhereKeepsTheDefaultsItDoesNotName) {
    const ConversionSettings defaults;
    const ConversionSettings read = read_preset_settings_text(
        "FileFormat=3GPP2; PictureSize=999 x 999; FrameRate=24 (Film); Volume=9000; MaxSize=lots; Colour=red");
    EXPECT_EQ(read.file_format, FILE_FORMAT_3GPP2);
    EXPECT_EQ(read.picture_size, defaults.picture_size);
    EXPECT_EQ(frame_rate_text(read), "24 (Film)");
    EXPECT_EQ(read.volume, VOLUME_MAX);
    EXPECT_EQ(read.max_size_bytes, 0);
    EXPECT_TRUE(matches_preset(read_preset_settings_text(""), defaults));
}

// Builds a C-style argument vector: the program name is put first, as argv[0], and a null pointer
// closes the list. The pointers point into the strings of the local copy, which lives until the
// call has returned.
bool parse(std::vector<std::string> arguments, BatchCliOptions& options, std::string& error,
           const std::vector<Preset>& own = {}) {
    arguments.insert(arguments.begin(), "quillmere");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return parse_batch_cli_options(static_cast<int>(arguments.size()), argv.data(), options, error, own);
}

// loudness defaults to the presets' -16; the cases with no preset, with the own preset made from
// default settings, or with "--loudness off" expect 0.
TEST(BatchPresetOption, OptionsAfterThePresetChangeIt) {
    struct Case {
        std::vector<std::string> arguments;
        const char* preset;
        const char* picture_size;
        const char* frame_rate;
        std::int64_t max_size_bytes;
        int file_format;
        int loudness = -16;
    };
    const Case cases[] = {
        {{"--preset", "messenger"}, "Messenger: MP4 under 16 MB", "854 x 480", "Same as source", 16'000'000, FILE_FORMAT_MP4},
        {{"--preset", "messenger", "--loudness", "off"}, "Messenger: MP4 under 16 MB", "854 x 480", "Same as source",
         16'000'000, FILE_FORMAT_MP4, 0},
        {{"--loudness", "-20", "--preset", "chat"}, "Chat: MP4 under 10 MB", "854 x 480", "Same as source",
         10'000'000, FILE_FORMAT_MP4},
        {{"--preset=messenger", "--max-size", "8M", "--frame-rate", "25"}, "Messenger: MP4 under 16 MB", "854 x 480",
         "25 (PAL)", 8'000'000, FILE_FORMAT_MP4},
        // Given before the preset, an option loses to it.
        {{"--frame-rate", "25", "--preset", "messenger"}, "Messenger: MP4 under 16 MB", "854 x 480", "Same as source",
         16'000'000, FILE_FORMAT_MP4},
        {{"--preset", "Feature phone: 3GP 320", "--file-format", "3gpp2"}, "Feature phone: 3GP 320 x 240", "320 x 240",
         "15", 0, FILE_FORMAT_3GPP2},
        {{"--preset", "picture", "--max-size", "none"}, "Picture message: 3GP under 300 KB", "176 x 144 QCIF", "12", 0,
         FILE_FORMAT_3GPP},
        {{"--preset", "mine", "--picture-size", "352x288"}, "Mine", "352 x 288", "30 (NTSC)", 1'000'000, FILE_FORMAT_3GPP, 0},
        {{"--picture-size", "352x288"}, "", "352 x 288", "15", 0, FILE_FORMAT_3GPP, 0},
    };
    // The own preset starts from default settings, which are 3GPP, and changes only the frame rate
    // to "30 (NTSC)" and a 1 000 000 byte limit. "--picture-size 352x288" then changes its size.
    ConversionSettings mine;
    mine.frame_rate = frame_rate_choices().index_of("30 (NTSC)");
    mine.max_size_bytes = 1'000'000;
    const std::vector<Preset> own{{"Mine", mine, false}};
    for (const Case& c : cases) {
        // Every case has at least two arguments, so the trace can always name the first two.
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        // "-o out" comes before the case's arguments and the clip after them; every case expects
        // the folder "out", so no preset touches the output folder.
        std::vector<std::string> arguments{"-o", "out"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back("clip.mov");
        BatchCliOptions options;
        std::string error;
        ASSERT_TRUE(parse(arguments, options, error, own)) << error;
        EXPECT_EQ(options.preset_name, c.preset);
        EXPECT_EQ(picture_size_text(options.settings), c.picture_size);
        EXPECT_EQ(frame_rate_text(options.settings), c.frame_rate);
        EXPECT_EQ(options.settings.max_size_bytes, c.max_size_bytes);
        EXPECT_EQ(options.settings.file_format, c.file_format);
        EXPECT_EQ(options.settings.loudness, c.loudness);
        EXPECT_EQ(options.settings.output_folder, "out");
    }
}

TEST(BatchPresetOption, UnknownOrAmbiguousNamesListThePresets) {
    // The error must begin with the given text; rfind at position 0 tests for a prefix.
    const std::pair<const char*, const char*> cases[] = {
        {"tablet", "unknown preset \"tablet\"; presets: \"Feature phone: 3GP 176 x 144\", "},
        {"smartphone", "ambiguous preset \"smartphone\"; presets: "},
    };
    for (const auto& [name, expected] : cases) {
        BatchCliOptions options;
        std::string error;
        EXPECT_FALSE(parse({"-o", "out", "--preset", name, "clip.mov"}, options, error));
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
        // The name of the last built-in appears too, which shows that the list runs to the end.
        EXPECT_NE(error.find("\"Picture message: 3GP under 300 KB\""), std::string::npos) << error;
    }
}

TEST(BatchPresetOption, ListPresetsGivesOneLineEachWithWhatItSets) {
    BatchCliOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--list-presets"}, options, error)) << error;
    EXPECT_TRUE(options.list_presets);
    ConversionSettings mine;
    apply_file_format(mine, FILE_FORMAT_3GPP2);
    const std::string text = preset_list_text({{"Mine", mine, false}});
    std::vector<std::string> lines;
    // Collects each line that ends in '\n', leaving the newline out; anything after the last
    // newline would be dropped.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // One line for each built-in, plus one for the own preset.
    ASSERT_EQ(lines.size(), built_in_presets().size() + 1);
    EXPECT_EQ(lines[0], "Feature phone: 3GP 176 x 144: 3GPP, 176 x 144 QCIF, 15 fps, video 200 kbit/s, AAC-LC 22050 Hz "
                        "32 kbit/s Mono, loudness -16 LUFS, LetterBox, no size limit");
    EXPECT_EQ(lines[5], "Messenger: MP4 under 16 MB: MP4 (H.264 + AAC), 854 x 480, source frame rate, video rate to fit, "
                        "AAC-LC 44100 Hz 96 kbit/s Stereo, loudness -16 LUFS, LetterBox, Same as source, at most 16 MB");
    // The own preset is marked "(own)". Made from default settings with 3GPP2 applied, its line
    // has no loudness entry.
    EXPECT_EQ(lines.back(), "Mine (own): 3GPP2, 176 x 144 QCIF, 15 fps, video 200 kbit/s, AAC-LC 22050 Hz 48 kbit/s "
                            "Stereo, LetterBox, no size limit");
}

}  // namespace
