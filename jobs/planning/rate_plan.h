// The rates stage of a job's plan: the frame rate, the bit rates and, under a size limit, the
// budget and the step-down that make the file fit. It reads the settings, the source record and
// the picture stage's plan; where the step-down chooses a smaller picture, it asks the picture
// stage for that picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "planning/conversion_settings.h"
#include "planning/picture_plan.h"
#include "planning/size_budget.h"
#include "planning/source_record.h"

// A job with a size limit runs in two passes and is checked before its file is committed.
struct SizeLimitedRun {
    std::int64_t limit_bytes = 0;            // 0: no limit, one pass as usual
    std::int64_t video_bits_per_second = 0;  // the second pass's target
    std::int64_t other_bytes = 0;            // audio and container, as the budget counts them
    std::int64_t planned_bytes = 0;          // the whole file as planned
    std::string summary;                     // what was chosen, for the row and the dry run
    std::string refusal;                     // not empty: the job fails before converting
    // MPEG-4 jobs: the tokens for the next smaller picture size, for pictures that the first pass
    // shows too busy for the budget even at 10 fps; empty when there is none.
    std::vector<std::string> smaller_picture_tokens;
    bool video = true;  // false: a source without pictures is made in one pass and checked
};

struct RatePlan {
    ConversionSettings settings;     // what the job runs with: the chosen settings, stepped down
                                     // and with the budget's video rate under a size limit
    PicturePlan picture;             // the picture of those settings
    SourceFrameRate source_rate;     // the source's rate as the job keeps it ("Same as source":
                                     // the rate of its motion)
    double frames_per_second = 0;    // the rate the encoder runs at
    int expected_frames = 0;         // expected_frame_count() of the row's duration text
    std::int64_t estimated_bytes = 0;  // the file's size as estimated, or as planned under a size
                                       // limit; 0 when unknown or refused
    SizePlan size;                   // the size limit's plan (SizeFit::NoLimit without one)
    SizeLimitedRun size_limit;       // what the size-limited run takes of it
};

// The rates of the row's job; `picture` is plan_picture() of the chosen settings.
RatePlan plan_rates(const ConversionSettings& settings, const SourceRow& row, const PicturePlan& picture);
