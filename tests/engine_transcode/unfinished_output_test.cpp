// A run that could not give the user a file must say so and end with status 1.
#include <gtest/gtest.h>

#include "temp_dir.h"
#include "transcode_fixtures.h"

namespace {

struct UnfinishedCase {
    const char* name;
    std::vector<std::string> args;  // "IN" is the 2-second AVI clip, "OUT" an output in a temporary folder
    const char* message;
};

class UnfinishedOutput : public testing::TestWithParam<UnfinishedCase> {};

TEST_P(UnfinishedOutput, EndsWithStatusOne) {
    TempDir dir;
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) {
        if (arg == "IN") args.push_back(two_second_clip("avi", "avi"));
        else if (arg == "OUT") args.push_back(dir.file("out.mkv"));
        else args.push_back(arg);
    }
    const ProcessResult result = run_overwriting(args);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnfinishedOutput,
    testing::Values(
        UnfinishedCase{"start_after_the_end", {"-i", "IN", "-vcodec", "copy", "-acodec", "copy", "-ss", "30", "OUT"},
                       "Nothing was encoded"},
        UnfinishedCase{"disk_full", {"-i", "IN", "-vcodec", "copy", "-acodec", "copy", "-f", "matroska", "/dev/full"},
                       "Error while writing output file '/dev/full'"}),
    [](const testing::TestParamInfo<UnfinishedCase>& info) { return std::string(info.param.name); });

}  // namespace
