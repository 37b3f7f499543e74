#include <gtest/gtest.h>

#include <filesystem>

#include "batch_cli_options.h"
#include "fixtures.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

bool parse(std::vector<std::string> arguments, BatchCliOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "quillmere");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return parse_batch_cli_options(static_cast<int>(arguments.size()), argv.data(), options, error);
}

TEST(BatchCliOptions, DefaultsAreTheSettingsPageDefaults) {
    BatchCliOptions options;
    std::string error;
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
    EXPECT_EQ(options.files, (std::vector<std::string>{"a.avi", "b c.mov"}));
}

TEST(BatchCliOptions, EveryOptionTakesItsListValues) {
    BatchCliOptions options;
    std::string error;
    // The audio options come before the audio format on purpose: they are checked against its lists.
    ASSERT_TRUE(parse({"--audio-bit-rate=7.95", "--sample-rate", "8000", "--audio-format", "amr-nb", "--batch",
                       "--output-folder", "/out", "--volume", "-200", "--picture-size", "352x288",
                       "--frame-rate", "24", "--video-bit-rate", "1200", "--zoom-mode", "pan & scan",
                       "--channels", "mono", "--file-format", "3GPP2", "--", "-dash.avi"},
                      options, error))
        << error;
    const ConversionSettings& s = options.settings;
    EXPECT_EQ(s.audio_format, AUDIO_AMR_NB);
    EXPECT_EQ(s.sample_rate, "8000");
    EXPECT_EQ(s.audio_bit_rate, "7.950");
    EXPECT_EQ(s.channels, 0);
    EXPECT_EQ(s.volume, -200);
    EXPECT_EQ(s.picture_size, 2);
    EXPECT_EQ(s.frame_rate, 7);
    EXPECT_EQ(s.video_bit_rate, "1200");
    EXPECT_EQ(s.zoom_mode, ZoomMode::PanAndScan);
    EXPECT_EQ(s.file_format, 1);
    EXPECT_EQ(options.files, std::vector<std::string>{"-dash.avi"});
}

TEST(BatchCliOptions, BadValuesNameTheAllowedOnes) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"-o", "out", "--sample-rate", "44000", "a.avi"}, "\"8000\", \"11025\""},
        {{"-o", "out", "--audio-format", "AMR-NB", "--channels", "stereo", "a.avi"}, "with AMR-NB: \"Mono\""},
        {{"-o", "out", "--volume", "201", "a.avi"}, "from -200 to 200"},
        {{"-o", "out", "--volume", "loud", "a.avi"}, "from -200 to 200"},
        {{"-o", "out", "--zoom-mode", "fill", "a.avi"}, "\"LetterBox\", \"Pan & Scan\", \"Stretch\""},
        {{"-o", "out", "--frame-rate", "60", "a.avi"}, "\"30 (NTSC)\""},
        {{"-o", "out", "--speed", "a.avi"}, "unknown option --speed"},
        {{"-o", "out", "a.avi", "--video-bit-rate"}, "needs a value"},
        {{"a.avi"}, "-o FOLDER"},
        {{"-o", "out"}, "no files"},
    };
    for (const auto& [arguments, expected] : cases) {
        BatchCliOptions options;
        std::string error;
        EXPECT_FALSE(parse(arguments, options, error)) << arguments.back();
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

ProcessResult run_quillmere(const std::vector<std::string>& arguments) {
    return run_process(QUILLMERE_PATH, arguments);
}

TEST(BatchCli, ConvertsEveryFileWithABarEach) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 1.0;
    for (const auto& [name, container] : {std::pair{"a.avi", "avi"}, {"b c.mov", "mov"}, {"d.mpg", "mpeg"}}) {
        spec.container = container;
        make_clip(spec, dir.file(name));
    }

    const ProcessResult result = run_process(QUILLMERE_PATH, {"--batch", "-o", "OUT", "a.avi", "b c.mov", "d.mpg"},
                                             "", dir.path());

    EXPECT_EQ(result.status, 0) << result.out << result.err;
    for (const char* name : {"a.avi", "b c.mov", "d.mpg"}) {
        EXPECT_NE(result.out.find(name), std::string::npos) << result.out;
    }
    EXPECT_NE(result.out.find("[##############################] 100%  Completed"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\r'), std::string::npos) << "bars are plain lines when not on a terminal";
    for (const char* output : {"OUT/a.3gp", "OUT/b c.3gp", "OUT/d.3gp"}) {
        const MediaSummary summary = read_back(dir.file(output));
        ASSERT_TRUE(summary.opened) << output << ": " << summary.error;
        ASSERT_EQ(summary.streams.size(), 2u) << output;
        for (const StreamSummary& stream : summary.streams) {
            if (stream.kind == "video") {
                EXPECT_EQ(stream.codec, "mpeg4");
                EXPECT_EQ(stream.width, 176);
                EXPECT_EQ(stream.height, 144);
                EXPECT_EQ(av_cmp_q(stream.frame_rate, AVRational{15, 1}), 0);
            } else {
                EXPECT_EQ(stream.codec, "aac");
                EXPECT_EQ(stream.sample_rate, 22050);
                EXPECT_EQ(stream.channels, 2);
            }
        }
    }
    EXPECT_FALSE(fs::exists(dir.file("OUT/bc.3gp")));
}

TEST(BatchCli, CorruptFileFailsAloneAndTheExitStatusSaysSo) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 0.5;
    make_clip(spec, dir.file("first.avi"));
    make_clip(spec, dir.file("last.avi"));
    write_truncated_copy(dir.file("first.avi"), dir.file("cut.avi"), 4000);
    write_random_file(dir.file("noise.avi"), 20000);

    const ProcessResult result = run_process(
        QUILLMERE_PATH, {"--batch", "-o", dir.file("out"), "--audio-format", "AMR-NB", dir.file("first.avi"),
                         dir.file("noise.avi"), dir.file("cut.avi"), dir.file("last.avi")});

    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.out.find("noise.avi"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Failed: "), std::string::npos) << result.out;
    EXPECT_TRUE(result.err.empty()) << "engine diagnostics must stay out of the terminal: " << result.err;
    for (const char* output : {"out/first.3gp", "out/last.3gp"}) {
        const MediaSummary summary = read_back(dir.file(output));
        ASSERT_TRUE(summary.opened) << output << ": " << summary.error;
        for (const StreamSummary& stream : summary.streams) {
            if (stream.kind == "audio") {
                EXPECT_EQ(stream.codec, "amr_nb");
            }
        }
    }
    EXPECT_FALSE(fs::exists(dir.file("out/noise.3gp")));
}

TEST(BatchCli, UsageErrorsAndHelp) {
    const ProcessResult bad = run_quillmere({"--batch", "-o", "/tmp", "--picture-size", "640x480", "x.avi"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("\"128 x 96 SubQCIF\", \"176 x 144 QCIF\", \"352 x 288\""), std::string::npos) << bad.err;

    const ProcessResult help = run_quillmere({"--batch", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--batch -o FOLDER"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--zoom-mode"), std::string::npos);
}

}  // namespace
