#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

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

TEST(BatchCli, FileFormatsPickContainerAndCodecs) {
    struct Case {
        const char* format;
        const char* size;
        const char* output;
        const char* video_codec;
        int width, height;
    };
    const Case cases[] = {
        {"MP4", "1280x720", "OUT/clip.mp4", "h264", 1280, 720},
        {"3GPP2", "176x144", "OUT/clip.3g2", "mpeg4", 176, 144},
    };
    TempDir dir;
    ClipSpec spec;
    spec.duration = 0.5;
    make_clip(spec, dir.file("clip.avi"));
    for (const Case& c : cases) {
        const ProcessResult result = run_process(
            QUILLMERE_PATH, {"--batch", "--file-format", c.format, "--picture-size", c.size, "-o", "OUT", "clip.avi"},
            "", dir.path());
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        const MediaSummary summary = read_back(dir.file(c.output));
        ASSERT_TRUE(summary.opened) << c.output << ": " << summary.error;
        ASSERT_EQ(summary.streams.size(), 2u) << c.output;
        for (const StreamSummary& stream : summary.streams) {
            if (stream.kind == "video") {
                EXPECT_EQ(stream.codec, c.video_codec) << c.format;
                EXPECT_EQ(stream.width, c.width) << c.format;
                EXPECT_EQ(stream.height, c.height) << c.format;
            } else {
                EXPECT_EQ(stream.codec, "aac") << c.format;
                EXPECT_EQ(stream.profile, "LC") << c.format;
            }
        }
    }
    EXPECT_FALSE(fs::exists(dir.file("OUT/clip.3gp")));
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

// An elementary stream states no length, so its job expects no frames: the bar must still end
// full and the job completed.
TEST(BatchCli, FileOfUnknownLengthEndsCompleted) {
    TempDir dir;
    ClipSpec spec;
    spec.container = "h264";
    spec.video_codec = "libx264";
    spec.audio = false;
    make_clip(spec, dir.file("raw.h264"));

    const ProcessResult result = run_quillmere({"--batch", "-o", dir.file("out"), dir.file("raw.h264")});

    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("[##############################] 100%  Completed"), std::string::npos) << result.out;
    const MediaSummary summary = read_back(dir.file("out/raw.3gp"));
    ASSERT_TRUE(summary.opened) << summary.error;
    ASSERT_EQ(summary.streams.size(), 1u);
    EXPECT_EQ(summary.streams[0].codec, "mpeg4");
    EXPECT_NEAR(summary.streams[0].duration, 1.0, 2.0 / 15);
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
