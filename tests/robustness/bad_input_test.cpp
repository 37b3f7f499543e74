// Bad inputs and awkward names: every job ends with a clear answer, never with a crash, and a
// file that can be read in part gives what can be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "job_runner.h"
#include "temp_dir.h"

namespace {

// The clip that the damaged copies start from: two seconds, so that a cut keeps some of it.
std::string intact(const std::string& container, const std::string& extension) {
    ClipSpec spec;
    spec.container = container;
    spec.duration = 2.0;
    return fixture_clip("intact." + extension, spec);
}

struct BadCase {
    std::string name;
    std::string file_name;
    std::function<void(const std::string& path)> make;
    std::string message;  // after "<path>: "; empty: the job converts what it can read
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

size_t size_of(const std::string& path) { return static_cast<size_t>(std::filesystem::file_size(path)); }

const BadCase bad_cases[] = {
    {"empty", "empty.avi", [](const std::string& p) { write_empty_file(p); }, "Unknown format"},
    {"random_bytes", "noise.avi", [](const std::string& p) { write_random_file(p, 20000); }, "Unknown format"},
    {"random_bytes_named_mp4", "noise.mp4", [](const std::string& p) { write_random_file(p, 20000, 7); },
     "Unknown format"},
    {"directory", "folder.avi", [](const std::string& p) { std::filesystem::create_directory(p); },
     "Error while opening file"},
    {"missing", "missing.avi", [](const std::string&) {}, "no such file or directory"},
    {"avi_cut_in_its_header", "cut.avi",
     [](const std::string& p) { write_truncated_copy(intact("avi", "avi"), p, 300); }, "Error while parsing header"},
    {"mp4_cut_before_its_index", "cut.mp4",
     [](const std::string& p) {
         const std::string source = intact("mp4", "mp4");
         write_truncated_copy(source, p, size_of(source) / 2);
     },
     "Error while parsing header"},
    {"matroska_cut_in_its_header", "cut.mkv",
     [](const std::string& p) { write_truncated_copy(intact("matroska", "mkv"), p, 100); }, "I/O error occured"},
    {"avi_cut_in_the_middle", "half.avi",
     [](const std::string& p) {
         const std::string source = intact("avi", "avi");
         write_truncated_copy(source, p, size_of(source) / 2);
     },
     ""},
    {"matroska_cut_in_the_middle", "half.mkv",
     [](const std::string& p) {
         const std::string source = intact("matroska", "mkv");
         write_truncated_copy(source, p, size_of(source) / 2);
     },
     ""},
    {"avi_damaged_in_the_middle", "damaged.avi",
     [](const std::string& p) { write_damaged_copy(intact("avi", "avi"), p); }, ""},
    {"mp4_damaged_in_the_middle", "damaged.mp4",
     [](const std::string& p) { write_damaged_copy(intact("mp4", "mp4"), p); }, ""},
    {"mpeg_damaged_in_the_middle", "damaged.mpg",
     [](const std::string& p) { write_damaged_copy(intact("mpeg", "mpg"), p); }, ""},
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, EndsWithAClearAnswer) {
    const BadCase& c = GetParam();
    TempDir sources, outputs;
    const std::string path = sources.file(c.file_name);
    c.make(path);

    const JobRun run = run_job(job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path()), path);
    if (!c.message.empty()) {
        EXPECT_EQ(1, run.process.status) << run.process.err;
        EXPECT_NE(std::string::npos, run.process.err.find(path + ": " + c.message + "\n")) << run.process.err;
        EXPECT_FALSE(std::filesystem::exists(run.job.engine_output_path));
        return;
    }
    ASSERT_EQ(0, run.process.status) << run.process.err;
    ASSERT_TRUE(run.output.opened) << run.output.error;
    const StreamSummary* video = stream_of(run.output, "video");
    const StreamSummary* audio = stream_of(run.output, "audio");
    ASSERT_NE(nullptr, video);
    ASSERT_NE(nullptr, audio);
    EXPECT_EQ(0, video->decode_errors);
    EXPECT_EQ(0, audio->decode_errors);
    EXPECT_GT(video->decoded_frames, 0);
    EXPECT_LE(video->duration, 2.0 + 2.0 / 15);
}

INSTANTIATE_TEST_SUITE_P(Files, BadInput, ::testing::ValuesIn(bad_cases),
                         [](const auto& info) { return info.param.name; });

// Names that a shell or a parser could take for something else reach the engine as they are.
TEST(AwkwardNames, AreConvertedUnderTheirOwnTitle) {
    ClipSpec spec;
    const std::string clip_path = fixture_clip("plain.avi", spec);
    TempDir sources, outputs;
    for (const std::string name : {"with space.avi", "what?.avi", "ünïcødé ☃.avi", "-leading dash.avi"}) {
        SCOPED_TRACE(name);
        const std::string path = sources.file(name);
        std::filesystem::copy_file(clip_path, path);
        const JobRun run = run_job(job_settings(AUDIO_AMR_NB, ZoomMode::LetterBox, outputs.path()), path);
        EXPECT_EQ(0, run.process.status) << run.process.err;
        EXPECT_TRUE(run.output.opened) << run.output.error;
        EXPECT_NE(nullptr, stream_of(run.output, "video"));
    }
}

}  // namespace

namespace {

// A file whose pictures are all damaged: the library cannot tell their pixel format before the
// run starts. The job must end with a status of its own, not be killed by the scaler library.
TEST(UndecodablePictures, EndTheJobWithoutACrash) {
    const std::string source = fixture_clip("one_second.avi", ClipSpec{});
    TempDir sources, outputs;
    const std::string path = sources.file("damaged.avi");
    write_damaged_copy(source, path, size_of(source) * 9 / 10, 3);

    const JobRun run = run_job(job_settings(AUDIO_AMR_NB, ZoomMode::LetterBox, outputs.path()), path);
    EXPECT_TRUE(run.process.status == 0 || run.process.status == 1) << run.process.status << "\n"
                                                                      << run.process.err;
    if (run.process.status == 0) {
        EXPECT_TRUE(run.output.opened) << run.output.error;
    }
}

}  // namespace
