// A failed run leaves no output file behind, whether it created the file or opened an existing
// one for overwriting; a file it did not open, or a device, is left alone. A full disk stops the
// run at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "temp_dir.h"
#include "transcode_fixtures.h"

namespace {

namespace fs = std::filesystem;

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string read_text(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

struct FailedRun {
    const char* name;
    std::vector<std::string> args;  // "IN": the 2-second AVI clip; "OUT": the output path (Matroska)
    bool output_there_before;       // a file with other content is at OUT when the run starts
    const char* answer;             // standard input: the answer to the overwrite question
    bool output_there_after;
    const char* message;
};

void PrintTo(const FailedRun& c, std::ostream* os) { *os << c.name; }

class FailedRunOutput : public testing::TestWithParam<FailedRun> {};

TEST_P(FailedRunOutput, LeavesNoOutputItOpened) {
    const FailedRun& c = GetParam();
    TempDir dir;
    const std::string output = dir.file("out.mkv");
    if (c.output_there_before) write_text(output, "an older file");
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        if (arg == "IN") args.push_back(two_second_clip("avi", "avi"));
        else if (arg == "OUT") args.push_back(output);
        else args.push_back(arg);
    }

    const ProcessResult result = run_cvtr(args, c.answer);

    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(fs::exists(output), c.output_there_after);
    if (c.output_there_after) {
        EXPECT_EQ(read_text(output), "an older file");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedRunOutput,
    testing::Values(
        FailedRun{"nothing_encoded_into_a_new_file", {"-i", "IN", "-vcodec", "copy", "-acodec", "copy", "-ss", "30", "OUT"}, false, "", false,
                  "Nothing was encoded"},
        FailedRun{"nothing_encoded_over_an_existing_file", {"-y", "-i", "IN", "-vcodec", "copy", "-acodec", "copy", "-ss", "30", "OUT"}, true, "", false,
                  "Nothing was encoded"},
        FailedRun{"refused_after_the_output_was_named", {"-y", "-i", "IN", "OUT", "-vol", "70000"}, false, "", false,
                  "-vol: value out of range"},
        FailedRun{"overwrite_declined", {"-i", "IN", "OUT"}, true, "n\n", true, "Not overwriting - exiting"}),
    [](const testing::TestParamInfo<FailedRun>& info) { return std::string(info.param.name); });

TEST(FailedRunOutput, LeavesADeviceItWroteToInPlace) {
    const ProcessResult result = run_overwriting(
        {"-i", two_second_clip("avi", "avi"), "-vcodec", "copy", "-acodec", "copy", "-f", "matroska", "/dev/full"});
    EXPECT_EQ(result.status, 1) << result.err;
    struct stat status {};
    ASSERT_EQ(stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// The output time of the last progress line, or -1 when there is none.
double last_reported_time(const std::string& err) {
    const size_t at = err.rfind("time=");
    return at == std::string::npos ? -1.0 : std::stod(err.substr(at + 5));
}

// A file size limit (SIGXFSZ ignored, so the write fails with EFBIG) stands in for a full disk.
TEST(FullDisk, StopsAtTheFirstFailedWriteAndRemovesThePartialFile) {
    ClipSpec spec;
    spec.duration = 60.0;
    const std::string source = fixture_clip("sixty_seconds.avi", spec);
    TempDir dir;
    const std::string output = dir.file("out.3gp");

    const ProcessResult result =
        run_process("/bin/sh", {"-c", "ulimit -f 256; trap '' XFSZ; exec \"$0\" \"$@\"", CVTR_PATH, "-i", source,
                                "-vcodec", "mpeg4", "-b", "400k", "-s", "176x144", "-acodec", "aac", output});

    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("Error while writing output file '" + output + "': File too large"), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(output));
    // 128 KiB hold a few seconds at this rate: the run went no further than the failed write.
    EXPECT_LT(last_reported_time(result.err), 20.0) << result.err;
    EXPECT_EQ(result.err.find("muxing overhead"), std::string::npos) << "no final report after a failure";
}

}  // namespace
