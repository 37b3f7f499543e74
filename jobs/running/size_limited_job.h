// The runs of one job that must land under a size limit: a first pass that only measures the
// video (and, for the MPEG-4 formats, keeps the pictures it encoded, so that the second passes
// need not decode and scale the source again), a second pass at the budget's rate, and when the file still comes out over the limit up
// to two more second passes at a rate scaled down by the excess. A source without pictures is
// made in one run, whose file is checked all the same. The batch worker starts each run
// as a converter child and asks this object what comes next when the child has ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "planning/command_builder.h"

class SizeLimitedJob {
public:
    enum class Next {
        Run,     // start arguments() now
        Done,    // the last run made a file within the limit, or did not end well (the worker
                 // then treats it as any failed run)
        Failed,  // the file is over the limit and no try is left, or the first pass showed that
                 // the pictures cannot be made that small even at the lowest frame rate:
                 // failure() says so
    };

    // `temporary` is the job's hidden output, which every run writes; the first-pass statistics
    // are kept beside it under its name.
    SizeLimitedJob(const ConversionJob& job, std::string temporary);
    // Removes the statistics files, however the job ended.
    ~SizeLimitedJob();
    SizeLimitedJob(const SizeLimitedJob&) = delete;
    SizeLimitedJob& operator=(const SizeLimitedJob&) = delete;

    // The converter's arguments for the run to start now.
    std::vector<std::string> arguments() const;
    // The run started last has ended; `ended_well` when it exited with status 0. `loudness_gain`
    // is the gain the run chose for even loudness ("" when none): the first pass measures the
    // sound, the second passes take its gain without measuring again.
    Next after_run(bool ended_well, const std::string& loudness_gain = {});
    // Next::Failed: why, with the size the file reached or the rate the pictures need.
    const std::string& failure() const { return failure_; }
    // What the job changed from its plan for the row, e.g. "at 10 fps for its busy pictures"; ""
    // when nothing.
    const std::string& note() const { return note_; }
    // The pictures the running pass makes, from those the plan counted on.
    int expected_frames(int planned) const;

    // The job's percentage over all its runs from the running one's: the first pass fills the
    // first part of the bar, the second pass the rest (a further second pass fills it again).
    // It never goes back: a further second pass leaves the bar where it was until it gets further.
    int overall_percent(int run_percent);
    // Second passes run so far (1 when the first one fitted).
    int second_passes() const { return second_passes_; }
    // The statistics files of the runs, which the destructor removes.
    std::vector<std::string> statistics_files() const;

private:
    // The first pass showed that even the coarsest quantiser needs `fewest_bits_per_second`, more
    // than the budget: lowers the frame rate (not below 10 fps), else the picture size, else the
    // frame rate below 10 fps, for the first pass to measure again. False when nothing is left.
    bool step_down(double fewest_bits_per_second);
    // The job's frame rate lowered within the format's list, not below `lowest`, to one where the
    // pictures would fit, or as near it as `lowest` allows; false when there is no lower rate.
    bool lower_frame_rate(double fewest_bits_per_second, int lowest);
    // The job's tokens for the next smaller picture size, once; false when there is none.
    bool take_smaller_picture();
    // The value after `option` in the job's tokens ("" when none); picture sizes read "W x H".
    std::string value_after(const std::string& option) const;

    std::vector<std::string> tokens_;  // the job's tokens with the temporary output as last one
    std::vector<std::string> smaller_tokens_;  // the same for the next smaller picture size
    bool smaller_taken_ = false;
    std::string temporary_;
    std::string statistics_prefix_;
    std::string pictures_;        // the first pass's pictures as the encoder got them
    bool hold_pictures_ = false;  // the first pass writes them (MPEG-4, with room on the disk)
    bool pictures_held_ = false;  // the last first pass wrote them: the second passes read them
    bool h264_ = false;
    bool video_ = true;  // false: the source has no pictures, and one run makes the file
    double frames_per_second_ = 0;  // the job's "-r", 0 when it keeps the source's
    double planned_frames_per_second_ = 0;  // the plan's, once the rate was lowered
    std::int64_t limit_ = 0;
    std::int64_t other_bytes_ = 0;
    std::int64_t video_rate_ = 0;
    int second_passes_ = 0;  // 0 while the first pass runs
    int shown_percent_ = 0;
    std::string failure_;
    std::string note_;
    std::string loudness_gain_;  // the first pass's, for the second passes
};

// The share of the bar the first pass fills, in per cent: the measured time of a first pass
// against a second pass at the same settings.
constexpr int kFirstPassPercent = 30;
