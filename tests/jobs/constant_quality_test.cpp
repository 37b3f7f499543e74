// MP4 at constant quality: the tokens the planner writes for it, and the files it makes judged as
// a viewer would, beside the same job at the bit-rate list's default.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

extern "C" {
#include <libavutil/frame.h>
}

#include "fixtures.h"
#include "picture_quality.h"
#include "planning/command_builder.h"
#include "planning/h264_level.h"
#include "planning/video_quality.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

// Builds MP4 settings from the labels shown in the MP4 picture-size and frame-rate lists, then
// turns on constant quality by setting the default factor. The tests reset quality_factor to 0 to
// get the same job with a "-b" rate instead.
ConversionSettings mp4_quality(const char* size, const char* frame_rate) {
    ConversionSettings settings;
    apply_file_format(settings, FILE_FORMAT_MP4);
    apply_picture_size(settings, picture_size_choices(FILE_FORMAT_MP4).index_of(size));
    settings.frame_rate = frame_rate_choices(FILE_FORMAT_MP4).index_of(frame_rate);
    settings.quality_factor = default_quality_factor();
    return settings;
}

// Returns the token after the first match of name. It returns an empty string when name is missing
// or is the last token. For example, {"-b", "500k"} with "-b" gives "500k". The tests use the
// empty result to mean "absent".
std::string value_after(const std::vector<std::string>& tokens, const std::string& name) {
    const auto at = std::find(tokens.begin(), tokens.end(), name);
    return at == tokens.end() || at + 1 == tokens.end() ? "" : *(at + 1);
}

// One row per picture size and frame rate: the H.264 level, "-maxrate" and "-bufsize" the planner
// must write for it.
struct CapCase {
    const char* size;
    const char* frame_rate;
    const char* level, *maxrate, *bufsize;
};

// Each case plans the job twice, with the factor and with 0. The "-b" pair is cut from the
// list-rate tokens and "-crf", "-maxrate" and "-bufsize" go in its place. Every other token must
// then match in the same order.
TEST(ConstantQuality, Mp4JobGivesTheFactorCappedAtItsLevelInPlaceOfTheBitRate) {
    const CapCase cases[] = {
        {"320 x 240", "25 (PAL)", "30", "10000k", "10000k"},
        {"1280 x 720", "30 (NTSC)", "31", "14000k", "14000k"},
        {"1280 x 720", "Same as source", "32", "20000k", "20000k"},  // a 50 fps source
    };
    for (const CapCase& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " at " + c.frame_rate);
        const ConversionSettings quality = mp4_quality(c.size, c.frame_rate);
        ConversionSettings list_rate = quality;
        list_rate.quality_factor = 0;
        // Both plans share one fitted picture, so only the rate tokens can differ between them.
        const FittedPicture picture = fit_picture(quality, 1920, 1080);
        // The source rate {50, 1} is what the "Same as source" row follows. That is why it expects
        // level 32 where the 30 fps row expects 31.
        const std::vector<std::string> tokens = job_tokens(quality, "/in.mkv", picture, "/o.mp4", {50, 1});
        std::vector<std::string> expected = job_tokens(list_rate, "/in.mkv", picture, "/o.mp4", {50, 1});
        const auto rate = std::find(expected.begin(), expected.end(), "-b");
        ASSERT_NE(rate, expected.end());
        // erase returns the position just past the removed pair, so the insert lands exactly where
        // "-b" stood.
        const auto after = expected.erase(rate, rate + 2);
        expected.insert(after, {"-crf", std::to_string(default_quality_factor()), "-maxrate", c.maxrate, "-bufsize",
                                c.bufsize});
        EXPECT_EQ(tokens, expected);
        EXPECT_EQ(value_after(tokens, "-level"), c.level);
    }
}

// A size limit must keep the "-b" rate and drop "-crf". For both 3GPP formats, setting a factor
// must leave the arguments unchanged.
TEST(ConstantQuality, SizeLimitsAndThe3gpFormatsKeepTheirRates) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 0.5;
    const std::string source = dir.file("clip.avi");
    make_clip(spec, source);

    ConversionSettings limited = mp4_quality("320 x 240", "25 (PAL)");
    limited.output_folder = dir.path();
    limited.max_size_bytes = 2'000'000;
    // at(0) fails the test with an exception if no job was planned, rather than reading past the
    // end.
    const ConversionJob job = plan_jobs(limited, {{source, "00:00:10", "AVI", true}}).at(0);
    EXPECT_EQ(value_after(job.tokens, "-crf"), "");
    EXPECT_NE(value_after(job.tokens, "-b"), "");

    for (int format : {FILE_FORMAT_3GPP, FILE_FORMAT_3GPP2}) {
        ConversionSettings plain;
        plain.output_folder = dir.path();
        apply_file_format(plain, format);
        ConversionSettings with_quality = plain;
        with_quality.quality_factor = default_quality_factor();
        EXPECT_EQ(plan_jobs(with_quality, {{source, "00:00:10", "AVI", true}}).at(0).arguments,
                  plan_jobs(plain, {{source, "00:00:10", "AVI", true}}).at(0).arguments);
    }
}

TEST(ConstantQuality, TheEstimateFollowsTheFactor) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 0.5;
    const std::string source = dir.file("clip.avi");
    make_clip(spec, source);
    ConversionSettings settings = mp4_quality("1280 x 720", "25 (PAL)");
    settings.output_folder = dir.path();
    // settings is captured by reference, so each call replans the one-minute job with the new
    // factor.
    const auto estimate = [&](int factor) {
        settings.quality_factor = factor;
        return plan_jobs(settings, {{source, "00:01:00", "AVI", true}}).at(0).estimated_bytes;
    };
    const std::int64_t standard = estimate(default_quality_factor());
    EXPECT_GT(standard, 0);
    // Six steps down must grow the estimate by more than half. Six steps up must cut it to under
    // two thirds.
    EXPECT_GT(estimate(default_quality_factor() - 6), standard * 3 / 2);
    EXPECT_LT(estimate(default_quality_factor() + 6), standard * 2 / 3);
    // Never beyond what the level's cap lets through in a minute, sound and index aside.
    const H264RateLimit cap = h264_level_rate_limit(31);
    // Kilobits per second times 1000 and divided by 8 gives bytes per second, times 60 for the
    // minute, and 11/10 leaves room for sound and index. Were the cap 14000 kbit/s, this allows
    // 1,750,000 × 60 × 1.1 = 115,500,000 bytes.
    EXPECT_LT(estimate(1), cap.max_kbits_per_second * 1000LL / 8 * 60 * 11 / 10);
}

// A picture that never changes: a photograph or a slide filmed for the length of the clip.
void paint_still(AVFrame* frame) {
    // The luma plane is full size. Each row is addressed through linesize because rows may be
    // padded. Values stay within 128 ± 80, so the cast never wraps.
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x)
            frame->data[0][y * frame->linesize[0] + x] =
                static_cast<uint8_t>(128 + 60 * std::sin(x * 0.031) * std::cos(y * 0.023) + 20 * std::sin(x * 0.2 + y * 0.1));
    // The chroma planes are filled at half width and height, and their values stay within 98 to
    // 158.
    for (int y = 0; y < frame->height / 2; ++y)
        for (int x = 0; x < frame->width / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(128 + 30 * std::sin(x * 0.011));
            frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(128 + 30 * std::cos(y * 0.013));
        }
}

struct Made {
    long long bytes = 0;
    PictureQuality quality;
    int level = 0;
};

// Plans tokens for a 25/1 source and runs them without the first token. The output is measured
// against the source using the padding and fitted size. A failed run or measurement is recorded by
// EXPECT but still returns a Made.
Made convert(const ConversionSettings& settings, const std::string& source, const ClipSpec& spec,
             const std::string& output) {
    const FittedPicture picture = fit_picture(settings, spec.width, spec.height);
    const std::vector<std::string> tokens = job_tokens(settings, source, picture, output, SourceFrameRate{25, 1});
    const ProcessResult run = run_cvtr({tokens.begin() + 1, tokens.end()});
    EXPECT_EQ(0, run.status) << run.err;
    Made made;
    made.bytes = static_cast<long long>(std::filesystem::file_size(output));
    made.quality = measure_picture_quality(source, output, {picture.pad_left_right, picture.pad, picture.width, picture.height});
    EXPECT_TRUE(made.quality.ok) << made.quality.error;
    const MediaSummary media = read_back(output);
    // If there were several video streams, the last one's level would win.
    for (const StreamSummary& stream : media.streams)
        if (stream.kind == "video") made.level = stream.level;
    return made;
}

// A still must take under half the list-rate bytes, and a detailed clip must reach at least the
// list-rate luma PSNR. Both must land on level 31 and stay within its rate cap.
TEST(ConstantQuality, AStillTakesFarFewerBytesAndABusyClipLooksNoWorse) {
    TempDir dir;
    ClipSpec still;
    still.container = "matroska";
    still.video_codec = "libx264";
    still.width = 1280;
    still.height = 720;
    still.audio = false;
    still.duration = 2.0;
    still.painter = paint_still;
    ClipSpec busy = still;
    // Clearing painter and setting detailed gives the busy scene different content from the still.
    busy.painter = nullptr;
    busy.detailed = true;
    const ConversionSettings quality = mp4_quality("1280 x 720", "25 (PAL)");
    ConversionSettings list_rate = quality;
    list_rate.quality_factor = 0;
    const H264RateLimit cap = h264_level_rate_limit(31);

    struct Scene {
        const char* name;
        ClipSpec spec;
    };
    for (const Scene& scene : {Scene{"still", still}, Scene{"busy", busy}}) {
        SCOPED_TRACE(scene.name);
        const std::string source = fixture_clip(std::string("quality mode ") + scene.name + ".mkv", scene.spec);
        // Both scenes reuse the same two output names. Each is measured before the next scene
        // overwrites it.
        const Made by_rate = convert(list_rate, source, scene.spec, dir.file("rate.mp4"));
        const Made by_quality = convert(quality, source, scene.spec, dir.file("quality.mp4"));
        // Sizes and PSNR go into the test report so the two modes can be compared beside each
        // other.
        RecordProperty(std::string(scene.name) + " list rate",
                       std::to_string(by_rate.bytes) + " B " + std::to_string(by_rate.quality.psnr_y) + " dB");
        RecordProperty(std::string(scene.name) + " quality",
                       std::to_string(by_quality.bytes) + " B " + std::to_string(by_quality.quality.psnr_y) + " dB");
        if (std::string(scene.name) == "still") EXPECT_LT(by_quality.bytes * 2, by_rate.bytes);
        else EXPECT_GE(by_quality.quality.psnr_y, by_rate.quality.psnr_y);
        EXPECT_EQ(by_quality.level, 31);
        // Bytes times 8 over the 2-second duration is the average bit rate. At 14000 kbit/s that
        // would allow 3,500,000 bytes.
        EXPECT_LE(by_quality.bytes * 8 / scene.spec.duration, cap.max_kbits_per_second * 1000.0);
    }
}

}  // namespace
