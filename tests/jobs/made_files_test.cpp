// What a finished batch tells about each file: the file made, its size, the limit it was made
// under, the older file whose name it could not take, or why nothing was made.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "running/made_files.h"
#include "temp_dir.h"

namespace {

struct MadeCase {
    const char* name;
    JobOutcome outcome;
    const char* made;            // the output's file name; "" when nothing was made
    int bytes;                   // written into it
    const char* title;           // the name the job asked for
    std::int64_t limit_bytes;
    const char* message;
    const char* line;            // what the batch mode prints after "<source>: "
};

void PrintTo(const MadeCase& c, std::ostream* out) { *out << c.name; }

class MadeFiles : public ::testing::TestWithParam<MadeCase> {};

TEST_P(MadeFiles, EachFileSaysWhatWasMadeOrWhyNot) {
    const MadeCase& c = GetParam();
    TempDir folder;
    ConversionJob job;
    job.source_path = "/videos/portrait60.avi";
    job.final_path = folder.file(c.title);
    job.size_limit.limit_bytes = c.limit_bytes;
    JobResult result;
    result.outcome = c.outcome;
    result.message = c.message;
    if (*c.made) {
        result.output_path = folder.file(c.made);
        std::ofstream(result.output_path, std::ios::binary) << std::string(c.bytes, 'x');
    }
    if (std::string(c.made) != c.title) job.title_path = job.final_path;

    const std::vector<MadeFile> made = made_files({job}, {result});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made_file_outcome_text(made[0]), c.line);
    EXPECT_EQ(made[0].source_path, job.source_path);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MadeFiles,
    ::testing::Values(
        MadeCase{"Completed", JobOutcome::Completed, "portrait60.mp4", 780000, "portrait60.mp4", 0, "", "portrait60.mp4 \u2014 780 kB"},
        MadeCase{"Renamed", JobOutcome::Completed, "portrait60 (2).mp4", 780000, "portrait60.mp4", 0, "",
                 "portrait60 (2).mp4 \u2014 780 kB, beside an older portrait60.mp4"},
        MadeCase{"SizeLimited", JobOutcome::Completed, "portrait60.mp4", 780000, "portrait60.mp4", 1000000, "",
                 "portrait60.mp4 \u2014 780 kB of 1 MB"},
        MadeCase{"SizeLimitedAndRenamed", JobOutcome::Completed, "portrait60 (3).3gp", 950, "portrait60.3gp", 300000, "",
                 "portrait60 (3).3gp \u2014 950 bytes of 300 KB, beside an older portrait60.3gp"},
        // Moved away before the batch ended: no size to tell, and no wrong one.
        MadeCase{"Gone", JobOutcome::Completed, "", 0, "portrait60.3gp", 0, "", "portrait60.3gp"},
        MadeCase{"Failed", JobOutcome::Failed, "", 0, "portrait60.3gp", 0, "Unsupported codec\n", "failed: Unsupported codec"},
        MadeCase{"FailedWithoutReason", JobOutcome::Failed, "", 0, "portrait60.3gp", 0, " \n", "failed: the conversion did not finish"},
        MadeCase{"Stopped", JobOutcome::Stopped, "", 0, "portrait60.3gp", 0, "", "stopped, nothing kept"},
        MadeCase{"NotStarted", JobOutcome::NotRun, "", 0, "portrait60.3gp", 0, "", "not started"},
        MadeCase{"Skipped", JobOutcome::Skipped, "", 0, "portrait60.3gp", 0, "", "skipped: portrait60.3gp was already there"}),
    [](const ::testing::TestParamInfo<MadeCase>& info) { return std::string(info.param.name); });

}  // namespace
