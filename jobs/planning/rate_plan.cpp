/*
 * Builds a job's rate plan from the chosen settings, the source row and the picture plan. Under a
 * size limit, plan_size_limit steps the settings down and supplies the video rate, the planned
 * size and the summary, and a smaller picture chosen there is planned again. Without a limit the
 * row's own estimate stands. The frame rate and frame count then follow the settings as run, and a
 * constant-quality job takes its estimate from the bits the source's pictures were measured to
 * need.
 */
#include "planning/rate_plan.h"

#include "planning/frame_rate.h"
#include "planning/h264_picture_bits.h"
#include "planning/quality_estimate.h"
#include "planning/size_estimate.h"
#include "planning/video_quality.h"

namespace {

SizeLimitedRun size_limited_run(const SizePlan& plan, const SourceRow& row, std::int64_t limit) {
    SizeLimitedRun run;
    run.limit_bytes = limit;
    run.video = row.streams.video;
    run.video_bits_per_second = plan.video_bits_per_second;
    run.other_bytes = plan.other_bytes;
    run.planned_bytes = plan.planned_bytes;
    run.summary = size_plan_text(plan);
    // These three fits mean no file can be made, so the summary becomes the refusal and the job
    // fails before converting; Fits and AtHighestRate leave the refusal empty.
    if (plan.fit == SizeFit::TooLong || plan.fit == SizeFit::TooSmall || plan.fit == SizeFit::UnknownLength) run.refusal = run.summary;
    return run;
}

// A source whose motion is faster than its average rate (interlaced, or of varying rate) keeps
// that motion when the job keeps the source's rate.
SourceFrameRate kept_source_rate(const ConversionSettings& settings, const SourceRow& row) {
    // The motion rate is used only for "Same as source" when it is known; otherwise the row's
    // frame rate stands.
    return keeps_source_frame_rate(settings) && row.motion_rate.known() ? row.motion_rate : row.frame_rate;
}

}  // namespace

RatePlan plan_rates(const ConversionSettings& settings, const SourceRow& row, const PicturePlan& picture) {
    RatePlan rates;
    rates.settings = settings;
    rates.picture = picture;
    rates.source_rate = kept_source_rate(settings, row);
    if (settings.max_size_bytes > 0) {
        rates.size = plan_size_limit(settings, row.duration_seconds(), rates.source_rate, row.streams);
        // From here the job runs with the stepped-down settings, which carry the budget's video
        // bit rate.
        rates.settings = rates.size.settings;
        rates.size_limit = size_limited_run(rates.size, row, settings.max_size_bytes);
        rates.estimated_bytes = rates.size.planned_bytes;
        // The picture is planned again only when the step-down changed the picture size; otherwise
        // the caller's plan stays.
        if (rates.settings.picture_size != settings.picture_size) rates.picture = plan_picture(rates.settings, row.shape, row.black_bars);
    } else {
        rates.size.settings = settings;
        rates.estimated_bytes = estimated_row_bytes(settings, row);
    }
    // These are taken after the step-down, so a lowered frame rate reaches both the encoder rate
    // and the frame count.
    rates.frames_per_second = job_frames_per_second(rates.settings, rates.source_rate);
    rates.expected_frames = expected_frame_count(rates.settings, row.duration_text, rates.source_rate);
    // This comes last, so a constant-quality estimate replaces whichever estimate was set above.
    if (uses_constant_quality(rates.settings)) {
        const double measured = h264_measured_bits_per_second(row, coded_picture(rates.settings, row), rates.settings.quality_factor,
                                                              rates.frames_per_second, row.duration_seconds());
        rates.estimated_bytes = estimated_constant_quality_bytes(rates.settings, rates.picture.target, row.duration_seconds(),
                                                                 rates.frames_per_second, row.streams.audio, measured);
    }
    return rates;
}
