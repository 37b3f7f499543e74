#include "planning/size_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "planning/duration_text.h"
#include "planning/frame_rate.h"
#include "planning/h264_picture_bits.h"
#include "planning/picture_plan.h"

namespace {

// Measured on 3GP outputs of one-minute sources: the video encoder's rate control ends up above
// its target by about this much per coded picture, at every picture size and bit rate tried.
constexpr double VIDEO_BYTES_PER_FRAME_ABOVE_TARGET = 150.0;

// The container's index: about 16 bytes per picture (sample size, chunk offset and chunk run),
// 10 per AAC frame, 1 per AMR frame (their size is fixed, so only chunk entries count), and a
// fixed header of file type, movie and track boxes.
constexpr double INDEX_BYTES_PER_VIDEO_FRAME = 16.0;
constexpr double INDEX_BYTES_PER_AAC_FRAME = 10.0;
constexpr double INDEX_BYTES_PER_AMR_FRAME = 1.0;
constexpr double HEADER_BYTES = 1000.0;

// The video encoder's rate control settles over the first seconds of a file and spends about
// this share above its target meanwhile: it tells in clips of a few seconds, hardly in long ones.
constexpr double VIDEO_SETTLING_SHARE_ABOVE_TARGET = 0.4;
constexpr double VIDEO_SETTLING_SECONDS = 5.0;

// A source whose own bit rate lies below what the job asks for holds little to spend it on; its
// pictures still take at least this share of the target.
constexpr double LEAST_SHARE_OF_TARGET = 0.25;

// The MPEG-4 encoder codes a picture on its own every this many pictures.
constexpr double MPEG4_PICTURES_PER_KEY = 12.0;
// How the bits per pixel at the finest quantiser fall as the picture grows beyond the size they
// were measured at (below it, the bits follow the pixels).
constexpr double FINEST_AREA_EXPONENT = 0.2;
// How a picture's bits coded from the one before grow with the time between them.
constexpr double INTERVAL_EXPONENT = 0.5;
// The knee between spending the target and spending what the pictures need.
constexpr double KNEE_SHARPNESS = 4.0;
// The H.264 encoder codes a picture on its own at most every this many pictures (its default),
// spends this share of what the MPEG-4 measure says at its finest, and falls behind its target by
// at most about its rate buffer (twice the default tolerance of 4 Mbit).
constexpr double H264_PICTURES_PER_KEY = 250.0;
constexpr double H264_SHARE_OF_FINEST = 0.25;
constexpr double H264_BYTES_BEHIND_TARGET = 1e6;
// The H.264 encoder held to a bit rate spends at most what the pictures need at about this rate
// factor (measured on the estimate benchmark's clips): plain pictures keep it below its target.
constexpr double H264_LOWEST_USEFUL_FACTOR = 13.0;

constexpr double AAC_SAMPLES_PER_FRAME = 1024.0;
constexpr double AMR_FRAMES_PER_SECOND = 50.0;  // 20 ms frames

double kilobits_per_second(const std::string& text) { return std::atof(text.c_str()) * 1000.0; }

// AMR-NB frames have one size per mode, header byte included; a mode's bit rate alone would
// miss the padding to whole bytes (12.2 kbit/s makes 32-byte frames, 12.8 kbit/s).
double amr_frame_bytes(const std::string& bit_rate) {
    struct Mode {
        double kbits;
        int bytes;
    };
    static const Mode modes[] = {{4.75, 13}, {5.15, 14}, {5.90, 16}, {6.70, 18},
                                 {7.40, 20}, {7.95, 21}, {10.20, 27}, {12.20, 32}};
    const double kbits = std::atof(bit_rate.c_str());
    for (const Mode& mode : modes)
        if (kbits <= mode.kbits + 0.005) return mode.bytes;
    return modes[std::size(modes) - 1].bytes;
}

}  // namespace

double audio_bytes_per_second(const ConversionSettings& settings) {
    const double index_bytes = settings.audio_format == AUDIO_AMR_NB ? INDEX_BYTES_PER_AMR_FRAME : INDEX_BYTES_PER_AAC_FRAME;
    return audio_payload_bytes_per_second(settings) + index_bytes * audio_frames_per_second(settings);
}

double audio_payload_bytes_per_second(const ConversionSettings& settings) {
    if (settings.audio_format == AUDIO_AMR_NB) return amr_frame_bytes(settings.audio_bit_rate) * AMR_FRAMES_PER_SECOND;
    return kilobits_per_second(settings.audio_bit_rate) / 8.0;
}

double audio_frames_per_second(const ConversionSettings& settings) {
    if (settings.audio_format == AUDIO_AMR_NB) return AMR_FRAMES_PER_SECOND;
    return std::atof(settings.sample_rate.c_str()) / AAC_SAMPLES_PER_FRAME;
}

namespace {

// The bytes a second of the video encoder's target, or less for a source that holds less.
double video_target_bytes_per_second(const ConversionSettings& settings, std::int64_t source_bit_rate) {
    const double target = kilobits_per_second(settings.video_bit_rate) / 8.0;
    if (source_bit_rate <= 0) return target;
    const double source_video = static_cast<double>(source_bit_rate) / 8.0 - audio_bytes_per_second(settings);
    return std::clamp(source_video, target * LEAST_SHARE_OF_TARGET, target);
}

double video_bytes(const ConversionSettings& settings, double duration_seconds, std::int64_t source_bit_rate,
                   double pictures_per_second) {
    const double target = video_target_bytes_per_second(settings, source_bit_rate);
    const double settling = VIDEO_SETTLING_SHARE_ABOVE_TARGET * target * std::min(duration_seconds, VIDEO_SETTLING_SECONDS);
    return (target + (VIDEO_BYTES_PER_FRAME_ABOVE_TARGET + INDEX_BYTES_PER_VIDEO_FRAME) * pictures_per_second) *
               duration_seconds +
           settling;
}

// Where the target and what the pictures need at the finest quantiser lie close, the rate control
// spends less than either alone would say: the smaller one, softened.
double soft_minimum(double a, double b) {
    return 1.0 / std::pow(std::pow(a, -KNEE_SHARPNESS) + std::pow(b, -KNEE_SHARPNESS), 1.0 / KNEE_SHARPNESS);
}

// The MPEG-4 encoder keeps to its target, above it over the first seconds, unless the pictures
// need less at its finest quantiser.
double mpeg4_video_bytes(const ConversionSettings& settings, double duration_seconds, const PictureComplexity& complexity,
                         const CodedPicture& picture, double pictures_per_second) {
    const double target = kilobits_per_second(settings.video_bit_rate) / 8.0;
    const double settling = VIDEO_SETTLING_SHARE_ABOVE_TARGET * target * std::min(duration_seconds, VIDEO_SETTLING_SECONDS);
    const double coded = (target + VIDEO_BYTES_PER_FRAME_ABOVE_TARGET * pictures_per_second) * duration_seconds + settling;
    const double finest = finest_video_bytes_per_second(complexity, picture, pictures_per_second, 1.0 / MPEG4_PICTURES_PER_KEY);
    return soft_minimum(coded, finest * duration_seconds);
}

// The H.264 encoder's rate control lets a file fall behind its target by up to its buffer, and does
// on pictures that need less at the quantisers it starts from; it never spends more than the
// pictures need.
double h264_video_bytes(const ConversionSettings& settings, double duration_seconds, const SourceRow& row,
                        const CodedPicture& picture, double pictures_per_second) {
    const double target = kilobits_per_second(settings.video_bit_rate) / 8.0 * duration_seconds;
    const double measured =
        h264_measured_bits_per_second(row, picture, H264_LOWEST_USEFUL_FACTOR, pictures_per_second, duration_seconds);
    if (measured > 0)
        return std::clamp(measured / 8.0 * duration_seconds, std::max(0.0, target - H264_BYTES_BEHIND_TARGET), target);
    const PictureComplexity& complexity = row.complexity;
    const double keys = std::max(1.0 / H264_PICTURES_PER_KEY, 1.0 / std::max(1.0, pictures_per_second * duration_seconds));
    const double needed =
        H264_SHARE_OF_FINEST * finest_video_bytes_per_second(complexity, picture, pictures_per_second, keys) * duration_seconds;
    return std::clamp(needed, std::max(0.0, target - H264_BYTES_BEHIND_TARGET), target);
}

}  // namespace

double finest_video_bytes_per_second(const PictureComplexity& complexity, const CodedPicture& picture,
                                     double pictures_per_second, double key_share) {
    if (!complexity.known() || picture.content_pixels <= 0) return 0;
    const double measured_pixels = static_cast<double>(COMPLEXITY_WIDTH) * COMPLEXITY_HEIGHT;
    // A picture scaled up shows no more detail than its source; larger pictures of the same scene
    // hold less detail per pixel.
    const double detailed_pixels =
        picture.source_pixels > 0 ? std::min(picture.content_pixels, picture.source_pixels) : picture.content_pixels;
    const double per_pixel = std::pow(std::max(1.0, detailed_pixels / measured_pixels), -FINEST_AREA_EXPONENT);
    // Pictures further apart differ more.
    const double apart = complexity.inter_interval > 0 && pictures_per_second > 0
                             ? std::clamp(1.0 / pictures_per_second / complexity.inter_interval, 0.25, 4.0)
                             : 1.0;
    const double inter = complexity.inter_bits_per_pixel * std::pow(apart, INTERVAL_EXPONENT);
    const double bits_per_picture =
        detailed_pixels * per_pixel * (complexity.intra_bits_per_pixel * key_share + inter * (1.0 - key_share));
    return bits_per_picture * pictures_per_second / 8.0;
}

CodedPicture coded_picture(const ConversionSettings& settings, const SourceRow& row) {
    const FittedPicture fitted = plan_picture(settings, row.shape, row.black_bars).fitted;
    const double frame = static_cast<double>(fitted.frame_width()) * fitted.frame_height();
    const double content = static_cast<double>(fitted.frame_width() - 2 * fitted.pad_left_right) *
                           (fitted.frame_height() - 2 * fitted.pad);
    return {frame, content, row.shape.known() ? static_cast<double>(row.shape.width) * row.shape.height : 0.0};
}

std::int64_t estimated_output_bytes(const ConversionSettings& settings, double duration_seconds,
                                    std::int64_t source_bit_rate) {
    if (!(duration_seconds > 0.0) || !std::isfinite(duration_seconds)) return 0;
    // A rate kept from the source is not known here.
    const double pictures_per_second = job_frames_per_second(settings, SourceFrameRate{});
    const double bytes = HEADER_BYTES + video_bytes(settings, duration_seconds, source_bit_rate, pictures_per_second) +
                         audio_bytes_per_second(settings) * duration_seconds;
    return std::llround(bytes);
}

std::int64_t estimated_row_bytes(const ConversionSettings& settings, const SourceRow& row) {
    const double duration_seconds = exact_duration_seconds(row.duration_text);
    if (!(duration_seconds > 0.0) || !std::isfinite(duration_seconds)) return 0;
    // A source without sound makes a file without sound.
    const double audio = row.streams.audio ? audio_bytes_per_second(settings) * duration_seconds : 0.0;
    if (!row.complexity.known() || !row.streams.video)
        return std::llround(static_cast<double>(estimated_output_bytes(settings, duration_seconds, row.bit_rate)) -
                            audio_bytes_per_second(settings) * duration_seconds + audio);
    const double pictures_per_second = job_frames_per_second(settings, row.frame_rate);
    const CodedPicture picture = coded_picture(settings, row);
    const double video = is_mp4_format(settings.file_format)
                             ? h264_video_bytes(settings, duration_seconds, row, picture, pictures_per_second)
                             : mpeg4_video_bytes(settings, duration_seconds, row.complexity, picture, pictures_per_second);
    const double bytes = HEADER_BYTES + video + INDEX_BYTES_PER_VIDEO_FRAME * pictures_per_second * duration_seconds + audio;
    return std::llround(bytes);
}

std::string size_text(std::int64_t bytes) {
    char text[64];
    const double value = static_cast<double>(bytes);
    if (bytes < 1000)
        std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
    else if (value < 999500.0)
        std::snprintf(text, sizeof text, "%.0f kB", value / 1e3);
    else if (value < 999.95e6)
        std::snprintf(text, sizeof text, "%.1f MB", value / 1e6);
    else
        std::snprintf(text, sizeof text, "%.2f GB", value / 1e9);
    return text;
}
