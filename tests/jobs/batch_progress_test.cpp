/*
 * Checks the arithmetic behind batch progress with fixed tables. It covers four things: reading a
 * percentage from one converter status line, joining converter error output into whole lines,
 * tallying weighted job progress into batch figures, and turning those figures into text. It also
 * checks that duration texts carry a sub-second fraction. Each row compares exact outputs, so a
 * change in rounding or ordering fails a named row.
 */
#include <gtest/gtest.h>

#include <optional>

#include "running/batch_progress.h"
#include "planning/command_builder.h"
#include "planning/duration_text.h"
#include "running/converter_output.h"

namespace {

// Frames against expected frames decide when both are known: 30 of 60 gives 50. Without a frame
// count, time against duration decides: 2.5 of 10 s gives 25. Results are truncated (7.9 of 10
// gives 79), capped at 100, and -1 when nothing can be measured.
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
    // With 100 as the first figure, frame 10 reads as 10%. add_error_text returns true only when a
    // piece completes a status line, so "frame=   1" and "0 fps=..." from two calls are joined
    // before being read.
    ConverterOutput output(100, 0);
    // The status line only counts once it is complete (its "\r").
    EXPECT_FALSE(output.add_error_text("Input #0, avi, from 'a.avi':\nframe=   1"));
    EXPECT_TRUE(output.add_error_text("0 fps=0 q=2.0 size=1kB time=0.6    \rframe=   20 fps="));
    EXPECT_EQ(output.percent(), 10);
    // last_warning keeps this warning line although later lines follow, while last_message follows
    // the newest complete line.
    EXPECT_TRUE(output.add_error_text(" 0 q=2.0 size=1kB time=1.3    \r\nWarning: the source ended early\n"));
    EXPECT_EQ(output.percent(), 20);
    EXPECT_TRUE(output.add_error_text("frame=   55 fps= 0 q=2.0 size=2kB time=3.6 L    \r\nvideo:2kB audio:1kB\n"));
    EXPECT_EQ(output.percent(), 55);
    EXPECT_EQ(output.last_warning(), "Warning: the source ended early");
    EXPECT_EQ(output.last_message(), "video:2kB audio:1kB");
}

// A job's news: a percentage, or its end with an outcome.
struct TallyEvent {
    size_t job;
    int percent;  // when no outcome
    // When set, the event goes to set_ended and percent is not used.
    std::optional<JobOutcome> ended = std::nullopt;
};

// Figures read {done, total, percent, seconds left, failed, stopped, skipped, not started}. In the
// first case, job 0 reaches 27 of 90 and job 1 reaches 3.6. Job 0's failure drops its 90 from the
// total, so 3.6 of 180 is 2%. Meanwhile 30.6 done in 30 s is 1.02 per second, and 176.4 left takes
// about 173 s.
TEST(BatchTally, FiguresOfMixedOutcomesCountOnlyTheWorkThatIsLeft) {
    using O = JobOutcome;
    const struct {
        const char* name;
        std::vector<double> weights;  // the work each job holds
        std::vector<TallyEvent> events;
        double elapsed;
        BatchProgress expected;
    } cases[] = {
        {"a child killed at 30 % leaves the work, its pace still counts",
         {90, 90, 90}, {{0, 30}, {1, 4}, {0, 0, O::Failed}}, 30.0, {0, 3, 2, 173, 1}},
        {"stopped: the stopped job leaves, the one not started stays to do",
         {60, 60, 60}, {{0, 0, O::Completed}, {1, 50}, {1, 0, O::Stopped}, {1, 90}, {2, 0, O::NotRun}}, 50.0,
         {1, 3, 50, 0, 0, 1, 0, 1}},
        {"a skipped job makes the rest look neither faster nor further",
         {10, 10}, {{0, 0, O::Skipped}, {1, 50}}, 10.0, {0, 2, 50, 10, 0, 0, 1}},
        {"one completed, one failed, one half done",
         {30, 30, 60}, {{0, 0, O::Completed}, {1, 60}, {1, 0, O::Failed}, {2, 50}}, 60.0, {1, 3, 66, 23, 1}},
        {"no work known weighs one; too early for an estimate",
         {30, 0}, {{0, 50}}, 1.0, {0, 2, 48, -1}},
        {"nothing left to do when every file failed", {10, 10}, {{0, 0, O::Failed}, {1, 0, O::Failed}}, 5.0,
         {0, 2, 100, 0, 2}},
        {"every file converted", {5, 5}, {{0, 0, O::Completed}, {1, 0, O::Completed}}, 5.0, {2, 2, 100, 0}},
    };
    // In the mixed case, 30 completed plus 30 of job 2 over the 90 still counted gives 66%. 78
    // worked in 60 s is 1.3 per second, so the 30 left takes 23 s.
    for (const auto& c : cases) {
        BatchTally tally(c.weights);
        for (const TallyEvent& event : c.events) {
            // Events are applied in order, so the 90 sent after the second case's stop still
            // reaches set_percent; the expected 60 of 120, 50%, shows it changes nothing.
            if (event.ended)
                tally.set_ended(event.job, *event.ended);
            else
                tally.set_percent(event.job, event.percent);
        }
        EXPECT_EQ(tally.figures(c.elapsed), c.expected) << c.name;
    }
}

TEST(BatchProgressText, NamesFilesPercentAndTimeLeft) {
    // Times read m:ss or h:mm:ss: 65 s is 1:05 and 3725 s is 1:02:05. A time left of 0 or -1 is
    // dropped, and "file" is singular for a total of one. Skipped files still let 100% show.
    const std::pair<BatchProgress, const char*> cases[] = {
        {{0, 8, 0, -1}, "0 of 8 files done, 0%"},
        {{3, 8, 42, 65}, "3 of 8 files done, 42%, about 1:05 left"},
        {{0, 1, 10, 3725}, "0 of 1 file done, 10%, about 1:02:05 left"},
        {{8, 8, 100, 0}, "8 of 8 files done, 100%"},
        {{0, 3, 2, 173, 1}, "0 of 3 files done, 1 failed, 2%, about 2:53 left"},
        {{1, 3, 100, 0, 0, 0, 2}, "1 of 3 files done, 2 skipped, 100%"},
        // A batch that has ended with work undone has no percentage.
        {{0, 1, 100, 0, 1}, "0 of 1 file done, 1 failed"},
        {{1, 3, 100, 0, 0, 2, 0, 0}, "1 of 3 files done, 2 stopped"},
        {{1, 3, 50, 0, 0, 1, 0, 1}, "1 of 3 files done, 1 stopped, 1 not started"},
        {{0, 3, 0, 0, 0, 2, 0, 1}, "0 of 3 files done, 2 stopped, 1 not started"},
        // A file refused before the batch (a named pipe) is a file of the batch left undone.
        {{1, 2, 100, 0, 0, 0, 0, 0, 1}, "1 of 2 files done, 1 refused"},
    };
    for (const auto& [progress, text] : cases) EXPECT_EQ(batch_progress_text(progress), text);
}

// A clip under a second keeps its length in the texts the jobs carry, while rows and the frame
// count read whole seconds.
TEST(DurationText, KeepsTheFractionBesideTheWholeSeconds) {
    // The fraction is milliseconds cut from the microseconds, not rounded: 3602250999 us gives
    // .250. A whole text that is not a time, such as "--:--:--", comes back unchanged and reads 0
    // seconds even when a duration is known.
    const struct {
        std::string whole;
        std::int64_t duration_us;
        std::string exact;
        double seconds;
    } cases[] = {
        {"00:00:00", 480000, "00:00:00.480", 0.48},
        {"00:01:05", 65000000, "00:01:05", 65.0},
        {"01:00:02", 3602250999, "01:00:02.250", 3602.25},
        {"--:--:--", -1, "--:--:--", 0.0},
        {"--:--:--", 1500000, "--:--:--", 0.0},
    };
    for (const auto& c : cases) {
        const std::string exact = duration_text_with_fraction(c.whole, c.duration_us);
        EXPECT_EQ(exact, c.exact) << c.whole;
        // exact_duration_seconds reads the fraction back (.480 gives 0.48), and whole_seconds_text
        // removes it again, so each row returns to its whole text.
        EXPECT_DOUBLE_EQ(exact_duration_seconds(exact), c.seconds) << exact;
        EXPECT_EQ(whole_seconds_text(exact), c.whole);
        EXPECT_EQ(duration_seconds(exact), duration_seconds(c.whole)) << "the frame count reads whole seconds";
    }
}

}  // namespace
