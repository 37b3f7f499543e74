#include <gtest/gtest.h>

#include "batch_progress.h"
#include "converter_output.h"

namespace {

TEST(StatusPercent, FramesFirstThenTimeAgainstTheDuration) {
    const std::string line = "frame=   30 fps= 12 q=2.0 size=      64kB time=2.5 bitrate= 209.7kbits/s    ";
    const struct {
        std::string line;
        int expected_frames;
        double duration;
        int percent;
    } cases[] = {
        {line, 60, 10.0, 50},                    // frames decide when they are known
        {line, 20, 10.0, 100},                   // never above 100
        {line, 0, 10.0, 25},                     // unknown frames: time against duration
        {line, 0, 0.0, -1},                      // neither known
        {"size=      12kB time=7.9 bitrate=  12.4kbits/s", 15, 10.0, 79},  // no picture: time
        {"frame=    0 fps=  0 q=0.0 size=       0kB time=0.0", 15, 1.0, 0},
        {"frame= garbage", 15, 0.0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(status_percent(c.line, c.expected_frames, c.duration), c.percent) << c.line;
}

TEST(ConverterOutput, SplitsOnReturnsAndNewlinesEvenAcrossPieces) {
    ConverterOutput output(100, 0);
    // The status line only counts once it is complete (its "\r").
    EXPECT_FALSE(output.add_error_text("Input #0, avi, from 'a.avi':\nframe=   1"));
    EXPECT_TRUE(output.add_error_text("0 fps=0 q=2.0 size=1kB time=0.6    \rframe=   20 fps="));
    EXPECT_EQ(output.percent(), 10);
    EXPECT_TRUE(output.add_error_text(" 0 q=2.0 size=1kB time=1.3    \r\nWarning: the source ended early\n"));
    EXPECT_EQ(output.percent(), 20);
    EXPECT_TRUE(output.add_error_text("frame=   55 fps= 0 q=2.0 size=2kB time=3.6 L    \r\nvideo:2kB audio:1kB\n"));
    EXPECT_EQ(output.percent(), 55);
    EXPECT_EQ(output.last_warning(), "Warning: the source ended early");
    EXPECT_EQ(output.last_message(), "video:2kB audio:1kB");
}

TEST(BatchTally, WeighsJobsByDurationAndEstimatesOnceItCan) {
    BatchTally tally({30.0, 10.0, 0.0});  // the unknown length weighs one second
    EXPECT_EQ(tally.figures(0), (BatchProgress{0, 3, 0, -1}));
    tally.set_percent(0, 50);
    EXPECT_EQ(tally.figures(1.0), (BatchProgress{0, 3, 36, -1})) << "too early for an estimate";
    EXPECT_EQ(tally.figures(15.0), (BatchProgress{0, 3, 36, 26}));
    tally.set_done(1);
    tally.set_percent(1, 10);  // a finished job stays finished
    EXPECT_EQ(tally.figures(20.0).percent, 60);
    EXPECT_EQ(tally.figures(20.0).files_done, 1);
    tally.set_done(0);
    tally.set_done(2, true);
    EXPECT_EQ(tally.figures(40.0), (BatchProgress{3, 3, 100, 0}));
}

TEST(BatchTally, SkippedJobsDoNotMakeTheRestLookFaster) {
    BatchTally tally({10.0, 10.0});
    tally.set_done(0, true);
    tally.set_percent(1, 50);
    EXPECT_EQ(tally.figures(10.0), (BatchProgress{1, 2, 50, 10}));
}

TEST(BatchProgressText, NamesFilesPercentAndTimeLeft) {
    const std::pair<BatchProgress, const char*> cases[] = {
        {{0, 8, 0, -1}, "0 of 8 files done, 0%"},
        {{3, 8, 42, 65}, "3 of 8 files done, 42%, about 1:05 left"},
        {{0, 1, 10, 3725}, "0 of 1 file done, 10%, about 1:02:05 left"},
        {{8, 8, 100, 0}, "8 of 8 files done, 100%"},
    };
    for (const auto& [progress, text] : cases) EXPECT_EQ(batch_progress_text(progress), text);
}

}  // namespace
