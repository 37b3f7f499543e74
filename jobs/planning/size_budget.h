// Turns a size limit into the settings of one job: the bit budget the source's duration allows,
// the audio and the container's overhead taken off it, and where the video rate left would be too
// thin for the picture, the lower frame rate, picture size and audio rate that make it legible.
#pragma once

#include <cstdint>
#include <string>

#include "planning/conversion_settings.h"
#include "planning/source_record.h"

enum class SizeFit {
    NoLimit,        // settings.max_size_bytes is 0: the chosen settings as they are
    Fits,           // the video rate fills the limit
    AtHighestRate,  // even the format's highest video bit rate leaves the file under the limit
    TooLong,        // not even the smallest settings fit: the job is refused before converting
    TooSmall,       // as TooLong, where not even a second of it fits
    UnknownLength,  // the source's duration is unknown, so no budget can be worked out
};

struct SizePlan {
    SizeFit fit = SizeFit::NoLimit;
    // What the job uses: the chosen settings, stepped down where needed, with video_bit_rate set to
    // the budget's rate in kbit/s (NoLimit: the chosen settings unchanged).
    ConversionSettings settings;
    std::int64_t video_bits_per_second = 0;  // the second pass's target (0 for NoLimit)
    std::int64_t other_bytes = 0;            // audio and container, as the budget counts them
    std::int64_t planned_bytes = 0;          // the whole file as planned (0 when refused)
    double longest_seconds = 0;              // TooLong: the longest duration that fits the limit
    std::int64_t needed_bytes = 0;           // TooSmall: the least limit the whole duration needs
    double frames_per_second = 0;            // the rate the job runs at (the source's for "Same as source")
    bool with_audio = true;                  // the source has sound, which the budget counts
    bool with_video = true;                  // the source has pictures
};

// The plan for a source lasting `duration_seconds` (the part that will be written). The source's
// frame rate only matters for MP4's "Same as source"; a source without sound leaves its share of
// the budget to the video.
SizePlan plan_size_limit(const ConversionSettings& settings, double duration_seconds,
                         const SourceFrameRate& source_rate = {}, const SourceStreams& streams = {});

// What the plan chose, for the row, the estimate and the dry run: "fits 300 KB at 128 x 96,
// 10 fps, AMR-NB 4.75"; for AtHighestRate the size the highest rate makes; for a refusal the
// reason with the longest duration that would fit. "" for NoLimit.
std::string size_plan_text(const SizePlan& plan);

// The legibility floor of the video codec the settings use, in bits per pixel per frame.
double legible_bits_per_pixel(const ConversionSettings& settings);

// The smallest video rate that stays legible at the settings' picture size and frame rate.
double legible_video_bits_per_second(const ConversionSettings& settings, const SourceFrameRate& source_rate = {});
