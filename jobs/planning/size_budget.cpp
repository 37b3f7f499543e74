#include "planning/size_budget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "planning/duration_text.h"
#include "planning/frame_rate.h"
#include "planning/picture_plan.h"
#include "planning/size_estimate.h"
#include "planning/size_limit.h"

namespace {

// The container's own bytes beyond the streams' payload, measured on two-pass outputs of each
// format (file size against the encoders' byte counts): a fixed part (file type, movie and track
// boxes) and the index's share of every coded picture and audio frame (sample size, chunk offset,
// sample-to-chunk run; H.264 adds composition offsets and more key-frame entries).
struct ContainerOverhead {
    double header_bytes;
    double bytes_per_video_frame;
    double bytes_per_aac_frame;
    double bytes_per_amr_frame;  // fixed-size frames need no size entry
};
constexpr ContainerOverhead k3gpOverhead{1000.0, 9.0, 8.0, 2.0};
constexpr ContainerOverhead kMp4Overhead{1200.0, 18.0, 9.0, 2.0};

// Two-pass rate control lands within about one per cent of its target on the clips measured; the
// budget leaves this share of the limit unused so that the first try fits.
constexpr double kBudgetShare = 0.97;

// Legibility floors, bits per pixel per frame. Measured on panned, textured footage: below these
// MPEG-4 Part 2 smears edges into blocks the size of its macroblocks and H.264 loses faces and
// text to its deblocking; above them the picture reads at phone size.
constexpr double kMpeg4FloorBitsPerPixel = 0.12;
constexpr double kH264FloorBitsPerPixel = 0.05;

// The first picture is coded whole, and MPEG-4 Part 2's rate control cannot take it below its
// coarsest quantiser: a 0.5 s clip of detailed 128 x 96 pictures needed some 8,000 bits of video at
// the coarsest quantiser, most of them in its first picture. H.264's coarsest quantiser makes any
// picture small, so its floor per second is enough.
constexpr double kMpeg4FirstPictureBitsPerPixel = 0.5;

// The step-down keeps motion at this rate or above until the picture and the sound have been made
// as small as they go; only then does it go below it.
constexpr int kMotionFrameRate = 10;

const ContainerOverhead& overhead_of(const ConversionSettings& settings) {
    return is_mp4_format(settings.file_format) ? kMp4Overhead : k3gpOverhead;
}

double frame_rate_of(const ConversionSettings& settings, const SourceFrameRate& source_rate) {
    return job_frames_per_second(settings, source_rate);
}

// Bytes per second of everything but the video payload.
double other_bytes_per_second(const ConversionSettings& settings, const SourceFrameRate& source_rate, bool audio) {
    const ContainerOverhead& overhead = overhead_of(settings);
    const double per_audio_frame =
        settings.audio_format == AUDIO_AMR_NB && !is_mp4_format(settings.file_format) ? overhead.bytes_per_amr_frame
                                                                                      : overhead.bytes_per_aac_frame;
    const double sound = audio ? audio_payload_bytes_per_second(settings) + per_audio_frame * audio_frames_per_second(settings)
                               : 0.0;
    return sound + overhead.bytes_per_video_frame * frame_rate_of(settings, source_rate);
}

std::int64_t highest_video_bits_per_second(const ConversionSettings& settings) {
    return std::llround(std::atof(video_bit_rate_choices(settings.file_format).items.back().c_str()) * 1000.0);
}

// The next lower frame rate of the format's list, not below `lowest` frames per second; false
// when there is none.
bool lower_frame_rate(ConversionSettings& settings, const SourceFrameRate& source_rate, int lowest) {
    const double current = frame_rate_of(settings, source_rate);
    for (int index = FRAME_RATE_SAME_AS_SOURCE - 1; index >= 0; --index) {
        const int rate = frames_per_second(index);
        if (rate < current - 0.01 && rate >= lowest) {
            settings.frame_rate = index;
            return true;
        }
    }
    return false;
}

bool lower_picture_size(ConversionSettings& settings) {
    const int smaller = next_smaller_picture_size(settings.file_format, settings.picture_size);
    if (smaller < 0) return false;
    settings.picture_size = smaller;
    return true;
}

// The next lower audio rate of the format's lists: down the AAC-LC rates, and in the 3GP formats
// on into AMR-NB, whose modes go lower still.
bool lower_audio_rate(ConversionSettings& settings) {
    const ChoiceList& rates = audio_choices(settings.audio_format, settings.file_format).audio_bit_rates;
    const int index = rates.index_of(settings.audio_bit_rate);
    if (index > 0) {
        settings.audio_bit_rate = rates.items[static_cast<size_t>(index - 1)];
        return true;
    }
    if (is_mp4_format(settings.file_format) || settings.audio_format == AUDIO_AMR_NB) return false;
    apply_audio_format(settings, AUDIO_AMR_NB);
    return true;
}

struct Budget {
    double video_bits_per_second;
    double other_bytes;
};

Budget budget_for(const ConversionSettings& settings, std::int64_t limit, double seconds,
                  const SourceFrameRate& source_rate, bool audio) {
    const double other =
        overhead_of(settings).header_bytes + other_bytes_per_second(settings, source_rate, audio) * seconds;
    return {(static_cast<double>(limit) * kBudgetShare - other) * 8.0 / seconds, other};
}

// The bits of the first picture at the coarsest quantiser (0 where that is negligible).
double first_picture_bits(const ConversionSettings& settings) {
    if (is_mp4_format(settings.file_format)) return 0;
    const PictureTarget target = picture_target(settings.picture_size, settings.file_format);
    return kMpeg4FirstPictureBitsPerPixel * target.width * target.height;
}

// Bytes of the limit left once the header and the first picture (with video) are paid for.
double room_for_duration(const ConversionSettings& settings, std::int64_t limit, bool video) {
    return static_cast<double>(limit) * kBudgetShare - overhead_of(settings).header_bytes -
           (video ? first_picture_bits(settings) / 8.0 : 0.0);
}

// The least limit that holds `seconds` of the file at these settings and their legibility floor.
std::int64_t least_limit_bytes(const ConversionSettings& settings, double seconds, const SourceFrameRate& source_rate,
                               bool audio, bool video) {
    const double per_second = other_bytes_per_second(settings, source_rate, audio) +
                              (video ? legible_video_bits_per_second(settings, source_rate) / 8.0 : 0.0);
    const double fixed = overhead_of(settings).header_bytes + (video ? first_picture_bits(settings) / 8.0 : 0.0);
    return std::llround(std::ceil((fixed + per_second * seconds) / kBudgetShare));
}

// The longest duration whose file fits the limit at these settings and their legibility floor.
double longest_fitting_seconds(const ConversionSettings& settings, std::int64_t limit,
                               const SourceFrameRate& source_rate, bool audio, bool video) {
    const double per_second = other_bytes_per_second(settings, source_rate, audio) +
                              (video ? legible_video_bits_per_second(settings, source_rate) / 8.0 : 0.0);
    const double room = room_for_duration(settings, limit, video);
    return room > 0 ? room / per_second : 0.0;
}

SizePlan fitted_plan(SizeFit fit, const ConversionSettings& settings, std::int64_t video_rate, const Budget& budget,
                     double seconds, double frames_per_second) {
    SizePlan plan;
    plan.fit = fit;
    plan.settings = settings;
    plan.settings.video_bit_rate = std::to_string(video_rate / 1000);
    plan.video_bits_per_second = video_rate;
    plan.other_bytes = std::llround(budget.other_bytes);
    plan.planned_bytes = std::llround(budget.other_bytes + static_cast<double>(video_rate) * seconds / 8.0);
    plan.frames_per_second = frames_per_second;
    return plan;
}

std::string picture_text(const ConversionSettings& settings) {
    const PictureTarget target = picture_target(settings.picture_size, settings.file_format);
    return std::to_string(target.width) + " x " + std::to_string(target.height);
}

std::string chosen_settings_text(const SizePlan& plan) {
    const ConversionSettings& s = plan.settings;
    const std::string& audio = audio_format_choices(s.file_format).items[static_cast<size_t>(s.audio_format)];
    const std::string picture = picture_text(s) + ", " + short_number(std::round(plan.frames_per_second * 100) / 100) + " fps";
    const std::string sound = audio + " " + short_number(std::atof(s.audio_bit_rate.c_str()));
    if (!plan.with_video) return sound;
    if (!plan.with_audio) return picture;
    return picture + ", " + sound;
}

}  // namespace

double legible_bits_per_pixel(const ConversionSettings& settings) {
    return is_mp4_format(settings.file_format) ? kH264FloorBitsPerPixel : kMpeg4FloorBitsPerPixel;
}

double legible_video_bits_per_second(const ConversionSettings& settings, const SourceFrameRate& source_rate) {
    const PictureTarget target = picture_target(settings.picture_size, settings.file_format);
    return legible_bits_per_pixel(settings) * target.width * target.height * frame_rate_of(settings, source_rate);
}

SizePlan plan_size_limit(const ConversionSettings& settings, double duration_seconds, const SourceFrameRate& source_rate,
                         const SourceStreams& streams) {
    SizePlan plan;
    plan.settings = settings;
    plan.with_audio = streams.audio;
    plan.with_video = streams.video;
    const bool audio = streams.audio;
    const std::int64_t limit = settings.max_size_bytes;
    if (limit <= 0) return plan;
    if (!(duration_seconds > 0) || !std::isfinite(duration_seconds)) {
        plan.fit = SizeFit::UnknownLength;
        return plan;
    }

    // Each step changes one thing, in the order that costs the viewer least: motion down to a
    // rate that still reads as motion, then the picture, then the sound, then motion below that.
    using Step = bool (*)(ConversionSettings&, const SourceFrameRate&);
    const Step steps[] = {
        [](ConversionSettings& s, const SourceFrameRate& r) { return lower_frame_rate(s, r, kMotionFrameRate); },
        [](ConversionSettings& s, const SourceFrameRate&) { return lower_picture_size(s); },
        [](ConversionSettings& s, const SourceFrameRate&) { return lower_audio_rate(s); },
        [](ConversionSettings& s, const SourceFrameRate& r) { return lower_frame_rate(s, r, 0); },
    };
    ConversionSettings candidate = settings;
    const auto fits = [&] {
        const Budget budget = budget_for(candidate, limit, duration_seconds, source_rate, audio);
        // Sound alone needs only to fit.
        const double floor = streams.video ? legible_video_bits_per_second(candidate, source_rate) +
                                                 first_picture_bits(candidate) / duration_seconds
                                           : 0.0;
        return budget.video_bits_per_second >= floor;
    };
    constexpr size_t kSoundStep = 2;
    for (size_t index = 0; index < std::size(steps); ++index) {
        // Without sound there is no audio rate to lower.
        if (!audio && index == kSoundStep) continue;
        while (!fits() && steps[index](candidate, source_rate)) {
        }
    }
    if (!fits()) {
        plan.settings = candidate;
        plan.longest_seconds = longest_fitting_seconds(candidate, limit, source_rate, audio, streams.video);
        // Where not even a second fits, "at most 0:00" would say nothing: the size it needs does.
        plan.fit = plan.longest_seconds >= 1 ? SizeFit::TooLong : SizeFit::TooSmall;
        plan.needed_bytes = least_limit_bytes(candidate, duration_seconds, source_rate, audio, streams.video);
        plan.frames_per_second = frame_rate_of(candidate, source_rate);
        return plan;
    }
    const Budget budget = budget_for(candidate, limit, duration_seconds, source_rate, audio);
    const std::int64_t highest = highest_video_bits_per_second(candidate);
    const std::int64_t rate = std::llround(std::floor(budget.video_bits_per_second));
    const double frame_rate = frame_rate_of(candidate, source_rate);
    SizePlan fitted = rate > highest
                          ? fitted_plan(SizeFit::AtHighestRate, candidate, highest, budget, duration_seconds, frame_rate)
                          : fitted_plan(SizeFit::Fits, candidate, rate, budget, duration_seconds, frame_rate);
    fitted.with_audio = plan.with_audio;
    fitted.with_video = plan.with_video;
    if (!fitted.with_video) {
        fitted.fit = SizeFit::Fits;
        fitted.video_bits_per_second = 0;
        fitted.planned_bytes = fitted.other_bytes;
    }
    return fitted;
}

std::string size_plan_text(const SizePlan& plan) {
    const std::string limit = size_limit_text(plan.settings.max_size_bytes);
    switch (plan.fit) {
    case SizeFit::NoLimit: return {};
    case SizeFit::Fits: return "fits " + limit + " at " + chosen_settings_text(plan);
    case SizeFit::AtHighestRate:
        return "under " + limit + " at the highest bit rate, about " + size_text(plan.planned_bytes) + ": " +
               chosen_settings_text(plan);
    case SizeFit::TooLong:
        return "too long for " + limit + " even at " + chosen_settings_text(plan) + ": at most " +
               clock_text(static_cast<int>(std::min(std::floor(plan.longest_seconds), 1e9))) + " fits";
    case SizeFit::TooSmall:
        return limit + " is too small for this file: even at " + chosen_settings_text(plan) + " it needs about " +
               size_text(plan.needed_bytes);
    case SizeFit::UnknownLength: return "the length of the file is unknown, so no size limit can be kept";
    }
    return {};
}
