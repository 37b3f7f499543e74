#include "planning/rate_plan.h"

#include "planning/frame_rate.h"
#include "planning/size_estimate.h"

namespace {

SizeLimitedRun size_limited_run(const SizePlan& plan, const SourceRow& row, std::int64_t limit) {
    SizeLimitedRun run;
    run.limit_bytes = limit;
    run.video = row.streams.video;
    run.video_bits_per_second = plan.video_bits_per_second;
    run.other_bytes = plan.other_bytes;
    run.planned_bytes = plan.planned_bytes;
    run.summary = size_plan_text(plan);
    if (plan.fit == SizeFit::TooLong || plan.fit == SizeFit::UnknownLength) run.refusal = run.summary;
    return run;
}

}  // namespace

RatePlan plan_rates(const ConversionSettings& settings, const SourceRow& row, const PicturePlan& picture) {
    RatePlan rates;
    rates.settings = settings;
    rates.picture = picture;
    if (settings.max_size_bytes > 0) {
        const SizePlan plan = plan_size_limit(settings, row.duration_seconds(), row.frame_rate, row.streams);
        rates.settings = plan.settings;
        rates.size_limit = size_limited_run(plan, row, settings.max_size_bytes);
        rates.estimated_bytes = plan.planned_bytes;
        if (plan.settings.picture_size != settings.picture_size) rates.picture = plan_picture(plan.settings, row.shape, row.black_bars);
    } else {
        rates.estimated_bytes = estimated_row_bytes(settings, row);
    }
    rates.frames_per_second = job_frames_per_second(rates.settings, row.frame_rate);
    rates.expected_frames = expected_frame_count(rates.settings, row.duration_text, row.frame_rate);
    return rates;
}
