// The time-left model replayed on batches that really ran: each table is a trace time_left_bench
// printed (runs begun, their own percentages, jobs ended), with the moments its batch's bar reached
// 10 % and 30 %.
#include <gtest/gtest.h>

#include <utility>

#include "running/time_left.h"

namespace {

// Short aliases keep the traces on one line each. In every trace only Start events name First or
// Second. Percent events carry Only, and End events carry no pass.
constexpr WorkEvent::What S = WorkEvent::Start, P = WorkEvent::Percent, E = WorkEvent::End;
constexpr PassKind Only = PassKind::Only, First = PassKind::First, Second = PassKind::Second;
// The machine the traces were recorded on.
constexpr int kCores = 2;

// One run of a batch as it was recorded. The jobs, at_once and kCores are what the model is built
// from, and the trace is replayed into it in time order. The trace's last event marks the moment
// the batch finished, which the test uses as ground truth.
struct RecordedBatch {
    const char* name;
    std::vector<JobWork> jobs;
    int at_once;
    // These times come from the batch's bar, not from a run's own percentages. In the first batch
    // the first pass reports 10 % at 2.1 s, yet the bar reached 10 % only at 7.2 s.
    double at_10_percent, at_30_percent;  // seconds into the batch
    // The last number of a Start event is the run's thread count. As the third batch's name says,
    // each run gets 1 while two run at once, and the pan's second pass gets 2.
    std::vector<WorkEvent> trace;
};

// Only the jobs marked true with the H.264 ratio and gain get a First and a Second start in their
// traces. The others run as a single Only pass.
const RecordedBatch kRecorded[] = {
    {"20 s slow pan, MP4 under 10 MB: the second pass takes twice the first's time",
     {{20.0, true, 19.28, kH264SecondPassRatio, kH264ThreadGain}},
     1,
     7.2,
     21.1,
     {{0.0, 0, S, First, 0, 2},   {0.5, 0, P, Only, 1},   {2.1, 0, P, Only, 10},  {4.1, 0, P, Only, 20},
      {6.4, 0, P, Only, 30}, {8.4, 0, P, Only, 40},  {10.5, 0, P, Only, 50}, {12.8, 0, P, Only, 60},
      {15.0, 0, P, Only, 70}, {16.6, 0, P, Only, 80}, {18.8, 0, P, Only, 90}, {21.1, 0, P, Only, 100},
      {21.1, 0, S, Second, 0, 2}, {22.0, 0, P, Only, 1},   {25.3, 0, P, Only, 10}, {28.1, 0, P, Only, 20},
      {32.3, 0, P, Only, 30}, {36.3, 0, P, Only, 40}, {39.9, 0, P, Only, 50}, {43.1, 0, P, Only, 60},
      {48.2, 0, P, Only, 70}, {53.2, 0, P, Only, 80}, {56.6, 0, P, Only, 90}, {61.6, 0, P, Only, 100},
      {61.6, 0, E}}},
    {"20 s slow pan, MP4 without a limit",
     {{20.0, false, 19.28}},
     1,
     3.9,
     13.7,
     {{0.0, 0, S, Only, 0, 2},     {0.8, 0, P, Only, 1},   {3.9, 0, P, Only, 10},  {8.7, 0, P, Only, 20},
      {13.7, 0, P, Only, 30}, {17.9, 0, P, Only, 40}, {21.4, 0, P, Only, 50}, {25.6, 0, P, Only, 60},
      {29.5, 0, P, Only, 70}, {33.2, 0, P, Only, 80}, {36.5, 0, P, Only, 90}, {41.9, 0, P, Only, 100},
      {42.0, 0, E}}},
    {"a 20 s pan under 10 MB in MP4 beside a 3GPP clip and a still MP4 clip, two at once: a thread each, "
     "then both for the pan's second pass",
     {{20.0, true, 19.27, kH264SecondPassRatio, kH264ThreadGain}, {10.0, false, 2.38}, {6.0, false, 19.26}},
     2,
     3.0,
     6.4,
     {{0.0, 0, S, First, 0, 1}, {0.0, 1, S, Only, 0, 1}, {0.3, 1, P, Only, 16}, {0.6, 0, P, Only, 5},
      {0.7, 1, P, Only, 100}, {0.7, 1, E}, {0.7, 2, S, Only, 0, 1}, {0.8, 0, P, Only, 7}, {1.3, 2, P, Only, 10},
      {1.3, 0, P, Only, 10}, {1.6, 2, P, Only, 20}, {2.0, 0, P, Only, 15}, {2.6, 0, P, Only, 20},
      {3.1, 2, P, Only, 50}, {3.2, 0, P, Only, 25}, {3.4, 2, P, Only, 55}, {3.7, 2, P, Only, 60},
      {3.8, 0, P, Only, 30}, {4.5, 0, P, Only, 35}, {5.1, 0, P, Only, 40}, {5.3, 2, P, Only, 90},
      {5.6, 2, P, Only, 95}, {5.7, 0, P, Only, 45}, {6.4, 2, P, Only, 100}, {6.4, 0, P, Only, 50}, {6.4, 2, E},
      {7.0, 0, P, Only, 55}, {7.7, 0, P, Only, 60}, {8.3, 0, P, Only, 65}, {8.9, 0, P, Only, 70},
      {9.6, 0, P, Only, 75}, {10.2, 0, P, Only, 80}, {10.9, 0, P, Only, 85}, {11.4, 0, P, Only, 90},
      {12.1, 0, P, Only, 95}, {13.0, 0, P, Only, 100}, {13.0, 0, S, Second, 0, 2}, {13.4, 0, P, Only, 1},
      {14.1, 0, P, Only, 5}, {14.8, 0, P, Only, 10}, {15.7, 0, P, Only, 15}, {16.4, 0, P, Only, 20},
      {17.2, 0, P, Only, 25}, {18.0, 0, P, Only, 30}, {18.7, 0, P, Only, 35}, {19.5, 0, P, Only, 40},
      {20.2, 0, P, Only, 45}, {21.1, 0, P, Only, 50}, {21.7, 0, P, Only, 55}, {22.5, 0, P, Only, 60},
      {23.3, 0, P, Only, 65}, {24.1, 0, P, Only, 70}, {24.8, 0, P, Only, 75}, {25.6, 0, P, Only, 80},
      {26.3, 0, P, Only, 85}, {27.0, 0, P, Only, 90}, {27.8, 0, P, Only, 95}, {28.4, 0, P, Only, 100}, {28.4, 0, E}}},
    {"60 s slow pan, MP4 under 10 MB",
     {{60.0, true, 19.28, kH264SecondPassRatio, kH264ThreadGain}},
     1,
     16.9,
     57.3,
     {{0.0, 0, S, First, 0, 2}, {0.8, 0, P, Only, 1}, {2.5, 0, P, Only, 5}, {4.2, 0, P, Only, 10},
      {6.9, 0, P, Only, 15}, {9.9, 0, P, Only, 20}, {12.4, 0, P, Only, 25}, {15.2, 0, P, Only, 30},
      {17.4, 0, P, Only, 35}, {19.8, 0, P, Only, 40}, {22.1, 0, P, Only, 45}, {24.8, 0, P, Only, 50},
      {27.6, 0, P, Only, 55}, {31.3, 0, P, Only, 60}, {34.6, 0, P, Only, 65}, {37.4, 0, P, Only, 70},
      {39.7, 0, P, Only, 75}, {42.8, 0, P, Only, 80}, {45.3, 0, P, Only, 85}, {48.7, 0, P, Only, 90},
      {53.0, 0, P, Only, 95}, {57.3, 0, P, Only, 100}, {57.4, 0, S, Second, 0, 2}, {59.0, 0, P, Only, 1},
      {64.5, 0, P, Only, 5}, {71.1, 0, P, Only, 10}, {77.6, 0, P, Only, 15}, {83.2, 0, P, Only, 20},
      {89.3, 0, P, Only, 25}, {95.4, 0, P, Only, 30}, {101.4, 0, P, Only, 35}, {108.1, 0, P, Only, 40},
      {113.0, 0, P, Only, 45}, {116.6, 0, P, Only, 50}, {120.1, 0, P, Only, 55}, {125.6, 0, P, Only, 60},
      {130.7, 0, P, Only, 65}, {135.9, 0, P, Only, 70}, {141.4, 0, P, Only, 75}, {147.1, 0, P, Only, 80},
      {151.9, 0, P, Only, 85}, {156.5, 0, P, Only, 90}, {162.2, 0, P, Only, 95}, {167.6, 0, P, Only, 100},
      {167.9, 0, E}}},
    {"60 s slow pan, MP4 without a limit: its pace drifts as the machine's load does",
     {{60.0, false, 19.28}},
     1,
     13.1,
     38.9,
     {{0.0, 0, S, Only, 0, 2}, {1.1, 0, P, Only, 1}, {6.0, 0, P, Only, 5}, {13.1, 0, P, Only, 10},
      {19.9, 0, P, Only, 15}, {27.3, 0, P, Only, 20}, {33.0, 0, P, Only, 25}, {38.9, 0, P, Only, 30},
      {44.2, 0, P, Only, 35}, {50.1, 0, P, Only, 40}, {55.8, 0, P, Only, 45}, {61.9, 0, P, Only, 50},
      {67.4, 0, P, Only, 55}, {72.0, 0, P, Only, 60}, {78.3, 0, P, Only, 65}, {83.9, 0, P, Only, 70},
      {91.7, 0, P, Only, 75}, {100.9, 0, P, Only, 80}, {110.8, 0, P, Only, 85}, {119.4, 0, P, Only, 90},
      {128.0, 0, P, Only, 95}, {140.1, 0, P, Only, 100}, {140.2, 0, E}}},
};

// When the batch's bar reaches 10 % the figure is within a quarter of the time the batch then
// took, and at 30 % within 15 %.
TEST(TimeLeftModel, RecordedBatchesWithinAQuarterAtTenPercentAndFifteenPercentAtThirty) {
    // Each batch is judged at two checkpoints. A later checkpoint gets a tighter tolerance, since
    // more of the pace has been seen by then.
    for (const RecordedBatch& batch : kRecorded) {
        for (const auto& [at, tolerance] : {std::pair{batch.at_10_percent, 0.25}, std::pair{batch.at_30_percent, 0.15}}) {
            // A fresh model per checkpoint, so the 30 % check does not inherit anything from the
            // 10 % replay.
            TimeLeftModel model(batch.jobs, batch.at_once, kCores);
            for (const WorkEvent& event : batch.trace)
                if (event.seconds <= at) model.take(event);
            // The first batch at 7.2 s gives 61.6 − 7.2 = 54.4 s still to go.
            const double truth = batch.trace.back().seconds - at;
            // The estimate is compared as a ratio, so the bound scales with the batch's length.
            // For the 54.4 s example with a quarter's tolerance, any figure from 40.8 s to 68.0 s
            // passes.
            EXPECT_NEAR(model.seconds_left(at) / truth, 1.0, tolerance) << batch.name << ", " << at << " s in";
        }
    }
}

// Job 1 ends just before job 0's bar moves on, and job 0 keeps its pace, as runs given a core each
// do. Its pace since then must not take the moves made while both ran for its own.
TEST(TimeLeftModel, PaceAfterAnotherJobEndedCountsOnlyTheTimeOfTheMovesSince) {
    // Two jobs run at once, and job 0 moves one percent per second. Job 1's Start gives no percent
    // or thread count.
    TimeLeftModel model({{100.0, false}, {10.0, false}}, 2, kCores);
    model.take({0.0, 0, S, Only, 0, 2});
    model.take({0.0, 1, S, Only});
    for (int percent = 1; percent <= 20; ++percent) model.take({1.0 * percent, 0, P, Only, percent});
    // Job 1 ends 0.1 s before job 0's 21 % move. The pace after it must come from the moves at
    // 21–24 s, one point per second, so the 20.9 s end does not shorten the interval the model
    // measures.
    model.take({20.9, 1, E});
    for (int percent = 21; percent <= 24; ++percent) model.take({1.0 * percent, 0, P, Only, percent});

    const double truth = 76.0;  // the 76 % left at a second each
    // With a 0.1 tolerance, the estimate has to land between 68.4 s and 83.6 s.
    EXPECT_NEAR(model.seconds_left(24.0) / truth, 1.0, 0.1);
}

// A negative result means the time left is not known yet. Zero means no work is left.
TEST(TimeLeftModel, UnknownUntilARunMovesAndNothingLeftOnceEveryJobEnded) {
    TimeLeftModel model({{10.0, false}, {10.0, true}}, 1, kCores);
    // Before any event the model has no pace.
    EXPECT_LT(model.seconds_left(0), 0);
    model.take({0.0, 0, S, Only, 0, 2});
    model.take({1.0, 0, P, Only, 1});
    // A single percent report gives one point in time, with no span to divide by.
    EXPECT_LT(model.seconds_left(1.5), 0) << "one status line is no pace";
    model.take({2.0, 0, P, Only, 11});
    // Two reports 1 s apart with 10 points between them give a pace, so the estimate turns
    // positive.
    EXPECT_GT(model.seconds_left(2.0), 0);
    model.take({11.0, 0, E});
    model.take({11.0, 1, E});
    // Zero exactly once every job has ended, even though job 1, built as a two-pass job, never
    // started a run.
    EXPECT_EQ(model.seconds_left(12.0), 0);
}

}  // namespace
