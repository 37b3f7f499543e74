/*
 * Tests the batch command-line parser from the outside, through argument lists written as a user
 * would type them. The local parse helper builds a null-terminated argv with a program name in
 * front and hands it to parse_batch_cli_options. That call fills a BatchCliOptions with the
 * conversion settings, the file list, the job count and the subtitle request, or returns false
 * with an error text. The cases check the defaults, the spellings each option accepts, value lists
 * that change with the chosen audio and file format, and error texts that name the allowed values.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"
#include "planning/video_quality.h"
#include "terminal/batch_cli_options.h"

namespace {

// The vector is taken by value, so the char pointers handed out by data() point into this local
// copy and stay valid for the whole call. The trailing nullptr makes argv[argc] null, as it is in
// main.
bool parse(std::vector<std::string> arguments, BatchCliOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "quillmere");
    std::vector<char*> argv;
    // data() on a non-const std::string gives a writable char*, which matches the non-const argv
    // type the parser takes.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return parse_batch_cli_options(static_cast<int>(arguments.size()), argv.data(), options, error);
}

TEST(BatchCliOptions, DefaultsAreTheSettingsPageDefaults) {
    BatchCliOptions options;
    std::string error;
    // The folder " out " comes back as "out", so the value is trimmed. "b c.mov" stays one file
    // name with its space.
    ASSERT_TRUE(parse({"--batch", "-o", " out ", "a.avi", "b c.mov"}, options, error)) << error;
    const ConversionSettings defaults;
    EXPECT_EQ(options.settings.output_folder, "out");
    EXPECT_EQ(options.settings.sample_rate, defaults.sample_rate);
    EXPECT_EQ(options.settings.audio_bit_rate, defaults.audio_bit_rate);
    EXPECT_EQ(options.settings.channels, defaults.channels);
    EXPECT_EQ(options.settings.picture_size, defaults.picture_size);
    EXPECT_EQ(options.settings.frame_rate, defaults.frame_rate);
    EXPECT_EQ(options.settings.video_bit_rate, defaults.video_bit_rate);
    EXPECT_EQ(options.settings.zoom_mode, defaults.zoom_mode);
    EXPECT_EQ(options.settings.max_size_bytes, 0) << "no limit";
    EXPECT_EQ(options.settings.black_bar_crop, BlackBarCrop::Automatic);
    EXPECT_EQ(options.settings.loudness, 0) << "loudness left as it is";
    // Files keep the order they were given in, after all the options have been taken out.
    EXPECT_EQ(options.files, (std::vector<std::string>{"a.avi", "b c.mov"}));
}

TEST(BatchCliOptions, EveryOptionTakesItsListValues) {
    BatchCliOptions options;
    std::string error;
    // The audio options come before the audio format on purpose: they are checked against its lists.
    ASSERT_TRUE(parse({"--audio-bit-rate=7.95", "--sample-rate", "8000", "--audio-format", "amr-nb", "--batch",
                       "--output-folder", "/out", "--volume", "-200", "--picture-size", "352x288",
                       "--frame-rate", "24", "--video-bit-rate", "1200", "--zoom-mode", "pan & scan",
                       "--channels", "mono", "--file-format", "3GPP2", "--max-size", "1.5G", "--crop", "off", "--", "-dash.avi"},
                      options, error))
        << error;
    const ConversionSettings& s = options.settings;
    EXPECT_EQ(s.audio_format, AUDIO_AMR_NB);
    EXPECT_EQ(s.sample_rate, "8000");
    // The rate 7.95 is stored as the text "7.950", written with three decimals.
    EXPECT_EQ(s.audio_bit_rate, "7.950");
    // Channels, picture size, frame rate and file format are stored as numbers rather than the
    // given text: "mono" becomes 0, "352x288" becomes 2, "24" becomes 7 and "3GPP2" becomes 1.
    EXPECT_EQ(s.channels, 0);
    // -200 is the lowest volume the parser accepts; the error cases give the range as -200 to 200.
    EXPECT_EQ(s.volume, -200);
    EXPECT_EQ(s.picture_size, 2);
    EXPECT_EQ(s.frame_rate, 7);
    EXPECT_EQ(s.video_bit_rate, "1200");
    EXPECT_EQ(s.zoom_mode, ZoomMode::PanAndScan);
    EXPECT_EQ(s.file_format, 1);
    // "1.5G" becomes 1.5 × 10^9 = 1500000000 bytes: the suffixes count in powers of 1000, as the
    // --max-size error text states.
    EXPECT_EQ(s.max_size_bytes, 1500000000);
    EXPECT_EQ(s.black_bar_crop, BlackBarCrop::Off);
    // The "--" ends the options, so "-dash.avi" is read as a file and not as an unknown option.
    EXPECT_EQ(options.files, std::vector<std::string>{"-dash.avi"});
}

TEST(BatchCliOptions, Mp4TakesItsOwnLists) {
    BatchCliOptions options;
    std::string error;
    ASSERT_TRUE(parse({"-o", "out", "--picture-size", "1280x720", "--file-format", "MP4", "a.avi"}, options, error))
        << error;
    EXPECT_EQ(options.settings.file_format, FILE_FORMAT_MP4);
    // With MP4, 1280x720 is position 4 in its size list. The video bit rate "2500" is filled in to
    // follow that size even though no --video-bit-rate was given.
    EXPECT_EQ(options.settings.picture_size, 4);
    EXPECT_EQ(options.settings.video_bit_rate, "2500");
    EXPECT_EQ(options.settings.frame_rate, FRAME_RATE_SAME_AS_SOURCE);
    EXPECT_EQ(options.settings.sample_rate, "44100");

    // The options are reset between the runs so that values filled in by an earlier run cannot
    // pass the checks.
    options = {};
    // The values here are matched without regard to case or to spaces around the "x": "mp4 (h.264
    // + aac)" and "854 x 480" are both accepted.
    ASSERT_TRUE(parse({"-o", "out", "--file-format", "mp4 (h.264 + aac)", "--picture-size", "854 x 480",
                       "--video-bit-rate", "4000", "--frame-rate", "same as source", "--sample-rate", "48000",
                       "--audio-bit-rate", "192", "a.avi"},
                      options, error))
        << error;
    EXPECT_EQ(options.settings.picture_size, 3);
    EXPECT_EQ(options.settings.video_bit_rate, "4000");
    EXPECT_EQ(options.settings.sample_rate, "48000");
    EXPECT_EQ(options.settings.audio_bit_rate, "192");

    options = {};
    ASSERT_TRUE(parse({"-o", "out", "--file-format", "MP4", "--picture-size", "640x360", "a.avi"}, options, error));
    // A smaller MP4 size gives a smaller filled-in bit rate: 640x360 gives "1000" where 1280x720
    // gave "2500".
    EXPECT_EQ(options.settings.video_bit_rate, "1000");
    EXPECT_EQ(options.settings.orientation, Orientation::SameAsSource);
    // options is not reset before this parse, so only the orientation check tells this run apart
    // from the one before it.
    ASSERT_TRUE(parse({"-o", "out", "--file-format", "MP4", "--orientation", "always landscape", "a.avi"}, options, error));
    EXPECT_EQ(options.settings.orientation, Orientation::AlwaysLandscape);
}

TEST(BatchCliOptions, JobsDefaultsToTheCoresAndTakesEitherSpelling) {
    // 0 means no --jobs was given. -j is the short spelling, and 64 is the highest count accepted
    // (0 is refused in the error cases).
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"-o", "out", "a.avi"}, 0},
        {{"-o", "out", "--jobs", "2", "a.avi"}, 2},
        {{"-o", "out", "-j", "1", "a.avi"}, 1},
        {{"--jobs=64", "-o", "out", "a.avi"}, 64},
    };
    for (const auto& [arguments, expected] : cases) {
        BatchCliOptions options;
        std::string error;
        ASSERT_TRUE(parse(arguments, options, error)) << error;
        // arguments[2] only labels the case in a failure message; in the first case it is the file
        // name.
        EXPECT_EQ(options.simultaneous_jobs, expected) << arguments[2];
        EXPECT_EQ(options.files, std::vector<std::string>{"a.avi"});
    }
}

TEST(BatchCliOptions, SubtitlesKeepTracksAndLanguagesForEachFileAndAFileWhole) {
    // Each kind of subtitle request is kept as the exact text given: "none", a track number, or a
    // language code.
    for (const std::string request : {"none", "1", "fre"}) {
        BatchCliOptions options;
        std::string error;
        ASSERT_TRUE(parse({"-o", "out", "--subtitles", request, "a.avi"}, options, error)) << error;
        EXPECT_EQ(options.subtitles, request);
    }
    BatchCliOptions options;
    std::string error;
    TempDir dir;
    // The .srt file has to exist; a missing one is refused, as shown in the error cases.
    std::ofstream(dir.file("film.srt")) << "1\n00:00:00,000 --> 00:00:01,000\nHello\n";
    ASSERT_TRUE(parse({"-o", "out", "--subtitles=" + dir.file("film.srt"), "a.avi"}, options, error)) << error;
    EXPECT_EQ(options.subtitles, dir.file("film.srt"));
}

// The factor comes from a number, or from a level name matched without regard to case. In the last
// three cases it ends at 0: after "--quality off", after a --video-bit-rate that follows a preset,
// and for an 18 given before the 480p preset, which does not survive that preset.
TEST(BatchCliOptions, QualityTakesAFactorOrALevelAndABitRateUndoesAPresetsQuality) {
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"--quality", "20"}, 20},
        {{"--quality", "very HIGH"}, quality_levels()[3].factor},
        {{"--quality", "Standard"}, default_quality_factor()},
        {{"--preset", "Smartphone: MP4 720p"}, STANDARD_QUALITY_FACTOR},
        {{"--preset", "Smartphone: MP4 720p", "--quality", "off"}, 0},
        {{"--preset", "Smartphone: MP4 720p", "--video-bit-rate", "3000"}, 0},
        {{"--quality", "18", "--preset", "Smartphone: MP4 480p"}, 0},
    };
    for (const auto& [given, factor] : cases) {
        // --file-format MP4 is always passed, because --quality without MP4 is refused (see the
        // error cases).
        std::vector<std::string> arguments{"-o", "out", "--file-format", "MP4"};
        arguments.insert(arguments.end(), given.begin(), given.end());
        arguments.push_back("a.avi");
        BatchCliOptions options;
        std::string error;
        ASSERT_TRUE(parse(arguments, options, error)) << error;
        EXPECT_EQ(options.settings.quality_factor, factor) << given.back();
    }
}

TEST(BatchCliOptions, LoudnessTakesATargetInItsRangeOrOff) {
    // A whole number from -31 to -10 is taken as the target. "off" gives 0, the same as the
    // default, which leaves the loudness unchanged.
    const std::pair<const char*, int> accepted[] = {{"-16", -16}, {"-31", -31}, {"-10", -10}, {"off", 0}};
    for (const auto& [value, loudness] : accepted) {
        BatchCliOptions options;
        std::string error;
        ASSERT_TRUE(parse({"-o", "out", "--loudness", value, "a.avi"}, options, error)) << value << ": " << error;
        EXPECT_EQ(options.settings.loudness, loudness) << value;
    }
    // Rejected: values just outside the range (-9, -32), a positive number, a fraction, a unit
    // suffix, other words, the empty string, and "OFF", which shows that "off" is matched
    // case-sensitively, unlike the list values.
    for (const char* value : {"-9", "-32", "16", "-16.5", "-16 LUFS", "on", "OFF", ""}) {
        BatchCliOptions options;
        std::string error;
        EXPECT_FALSE(parse({"-o", "out", "--loudness", value, "a.avi"}, options, error)) << value;
        EXPECT_NE(error.find("for --loudness; allowed values: off, or a target in LUFS, a whole number from -31 to -10"),
                  std::string::npos)
            << value << ": " << error;
    }
}

TEST(BatchCliOptions, BadValuesNameTheAllowedOnes) {
    // Each case must fail with an error that contains its fragment. The fragments show that the
    // allowed lists depend on the other options: AMR-NB allows only mono, and MP4 has its own
    // picture sizes, audio formats and sample rates. An option missing its value, a missing -o and
    // an empty file list are also caught.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"-o", "out", "--sample-rate", "44000", "a.avi"}, "\"8000\", \"11025\""},
        {{"-o", "out", "--audio-format", "AMR-NB", "--channels", "stereo", "a.avi"}, "with AMR-NB: \"Mono\""},
        {{"-o", "out", "--volume", "201", "a.avi"}, "from -200 to 200"},
        {{"-o", "out", "--volume", "loud", "a.avi"}, "from -200 to 200"},
        {{"-o", "out", "--zoom-mode", "fill", "a.avi"}, "\"LetterBox\", \"Pan & Scan\", \"Stretch\""},
        {{"-o", "out", "--orientation", "upright", "a.avi"}, "\"Same as source\", \"Always landscape\""},
        {{"-o", "out", "--frame-rate", "60", "a.avi"}, "\"30 (NTSC)\""},
        {{"-o", "out", "--frame-rate", "Same as source", "a.avi"}, "\"30 (NTSC)\""},
        {{"-o", "out", "--file-format", "mkv", "a.avi"}, "\"3GPP\", \"3GPP2\", \"MP4 (H.264 + AAC)\""},
        {{"-o", "out", "--file-format", "MP4", "--picture-size", "176x144", "a.avi"}, "with MP4: \"320 x 240\""},
        {{"-o", "out", "--file-format", "MP4", "--audio-format", "AMR-NB", "a.avi"}, "with MP4: \"AAC-LC\""},
        {{"-o", "out", "--file-format", "MP4", "--sample-rate", "22050", "a.avi"}, "with MP4: \"44100\", \"48000\""},
        {{"-o", "out", "--picture-size", "1280x720", "a.avi"}, "\"352 x 288\""},
        {{"-o", "out", "--speed", "a.avi"}, "unknown option --speed"},
        {{"-o", "out", "--jobs", "0", "a.avi"}, "for --jobs; allowed values: a whole number from 1 to 64"},
        {{"-o", "out", "--crop", "yes", "a.avi"}, "invalid value \"yes\" for --crop; allowed values: auto, off"},
        {{"-o", "out", "--max-size", "300Q", "a.avi"}, "for --max-size; allowed values: a size such as 300K, 16M or 1.5G (K = 1000 bytes"},
        {{"-o", "out", "-j", "2x", "a.avi"}, "for --jobs"},
        {{"-o", "out", "--subtitles", "/no/such/film.srt", "a.avi"}, "for --subtitles (no subtitle file /no/such/film.srt)"},
        {{"-o", "out", "--subtitles", "notes.txt", "a.avi"}, "a language code such as fr, fre or fra, or a .srt"},
        {{"-o", "out", "--jobs=", "a.avi"}, "for --jobs"},
        {{"-o", "out", "a.avi", "--video-bit-rate"}, "needs a value"},
        {{"-o", "out", "--quality", "23", "a.avi"}, "--quality needs --file-format MP4"},
        {{"-o", "out", "--file-format", "MP4", "--quality", "52", "a.avi"}, "from 1 to 51 (lower is better and bigger), \"Compact\""},
        {{"-o", "out", "--file-format", "MP4", "--quality", "best", "a.avi"}, "invalid value \"best\" for --quality"},
        {{"-o", "out", "--file-format", "MP4", "--quality", "high", "--video-bit-rate", "800", "a.avi"},
         "--quality and --video-bit-rate both set how the video is coded"},
        {{"a.avi"}, "-o FOLDER"},
        {{"-o", "out"}, "no files"},
    };
    for (const auto& [arguments, expected] : cases) {
        BatchCliOptions options;
        std::string error;
        // arguments.back() only labels the case; it is usually the file name, or the option that
        // is missing its value.
        EXPECT_FALSE(parse(arguments, options, error)) << arguments.back();
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

}  // namespace
