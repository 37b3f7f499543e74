#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "planning/command_builder.h"
#include "fixtures.h"
#include "run_process.h"
#include "planning/size_estimate.h"
#include "planning/source_record.h"
#include "planning/video_quality.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

ConversionSettings amr_settings(const std::string& bit_rate) {
    ConversionSettings settings;
    apply_audio_format(settings, AUDIO_AMR_NB);
    settings.audio_bit_rate = bit_rate;
    return settings;
}

TEST(EstimatedOutputBytes, NoDurationGivesNothing) {
    const ConversionSettings settings;
    for (double duration : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()})
        EXPECT_EQ(estimated_output_bytes(settings, duration), 0) << duration;
    EXPECT_GT(estimated_output_bytes(settings, 0.5), 0);
}

TEST(EstimatedOutputBytes, GrowsWithTheDurationAndTheChosenBitRates) {
    ConversionSettings settings;
    const std::int64_t minute = estimated_output_bytes(settings, 60);
    // Everything but the fixed header is paid per second.
    EXPECT_EQ(estimated_output_bytes(settings, 120) - minute, estimated_output_bytes(settings, 180) - estimated_output_bytes(settings, 120));

    settings.video_bit_rate = "400";
    // The rate control's first seconds above its target grow with the target too.
    EXPECT_EQ(estimated_output_bytes(settings, 60) - minute, 200000 / 8 * (60 + 2)) << "200 kbit/s more for a minute";
    settings.video_bit_rate = "200";
    settings.audio_bit_rate = "16";
    EXPECT_EQ(minute - estimated_output_bytes(settings, 60), 32000 / 8 * 60) << "32 kbit/s less for a minute";
}

TEST(EstimatedOutputBytes, ALowRateSourceMakesASmallerFileThoughNotANearlyEmptyOne) {
    const ConversionSettings settings;  // 200 kbit/s of video
    const auto bytes = [&settings](std::int64_t source_bit_rate) { return estimated_output_bytes(settings, 60, source_bit_rate); };
    EXPECT_EQ(bytes(10000000), bytes(0)) << "a rich source fills the target, as one of unknown rate";
    EXPECT_LT(bytes(150000), bytes(0));
    EXPECT_GT(bytes(150000), bytes(1000));
    EXPECT_EQ(bytes(1000), bytes(2000)) << "never below a quarter of the target";
}

TEST(EstimatedOutputBytes, AmrFramesHaveFixedSizes) {
    // Each 20 ms frame of a mode is a whole number of bytes, header included: 12.2 kbit/s makes
    // 32-byte frames (12.8 kbit/s), 4.75 kbit/s 13-byte frames (5.2 kbit/s).
    const struct {
        const char* mode;
        int frame_bytes;
    } modes[] = {{"4.750", 13}, {"5.150", 14}, {"5.900", 16}, {"6.700", 18},
                 {"7.400", 20}, {"7.950", 21}, {"10.200", 27}, {"12.200", 32}};
    const std::int64_t smallest = estimated_output_bytes(amr_settings("4.750"), 100);
    for (const auto& mode : modes)
        EXPECT_EQ(estimated_output_bytes(amr_settings(mode.mode), 100) - smallest, (mode.frame_bytes - 13) * 50 * 100)
            << mode.mode;
}

TEST(SizeText, DecimalUnits) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 bytes"},        {999, "999 bytes"},  {1000, "1 kB"},        {640000, "640 kB"},
        {999499, "999 kB"},    {999500, "1.0 MB"},  {1949999, "1.9 MB"},   {2056249, "2.1 MB"},
        {999949999, "999.9 MB"}, {2050000000, "2.05 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(size_text(bytes), text) << bytes;
}

// The estimate against what the engine really writes: a 65-second source with filmed-like detail
// and sound, converted by cvtr with the job's own argument list.
struct Setting {
    const char* label;
    int audio_format;
    const char* audio_bit_rate;
    int picture_size;
    int frame_rate;
    const char* video_bit_rate;
};

TEST(EstimatedOutputBytes, WithinFifteenPercentOfRealOutputsOfAMinuteAndMore) {
    ClipSpec spec;
    spec.detailed = true;
    spec.width = 320;
    spec.height = 240;
    spec.duration = 65.0;
    spec.channels = 2;
    spec.sample_rate = 44100;
    const std::string source = fixture_clip("detailed_65s.avi", spec);

    const Setting settings_table[] = {
        {"defaults: AAC-LC 48k, 176x144, 15 fps, 200k", AUDIO_AAC_LC, "48", 1, 3, "200"},
        {"AMR-NB 12.2k, 176x144, 12 fps, 96k", AUDIO_AMR_NB, "12.200", 1, 2, "96"},
        {"AAC-LC 24k, 128x96, 10 fps, 64k", AUDIO_AAC_LC, "24", 0, 1, "64"},
        {"AAC-LC 48k, 352x288, 25 fps, 640k", AUDIO_AAC_LC, "48", 2, 8, "640"},
    };
    for (const Setting& s : settings_table) {
        TempDir dir;
        ConversionSettings settings;
        apply_audio_format(settings, s.audio_format);
        settings.audio_bit_rate = s.audio_bit_rate;
        settings.picture_size = s.picture_size;
        settings.frame_rate = s.frame_rate;
        settings.video_bit_rate = s.video_bit_rate;
        settings.output_folder = dir.path();
        const ConversionJob job = build_jobs(settings, {{source, "00:01:05", "", true}}).at(0);

        const ProcessResult run = run_cvtr({job.tokens.begin() + 1, job.tokens.end()});
        ASSERT_EQ(run.status, 0) << s.label << "\n" << run.err;
        const double actual = static_cast<double>(fs::file_size(job.engine_output_path));
        const double estimate = static_cast<double>(estimated_output_bytes(settings, 65.0));
        const double off = (estimate - actual) / actual;
        std::printf("[ estimate ] %-45s real %9.0f  estimate %9.0f  %+5.1f %%\n", s.label, actual, estimate, off * 100);
        EXPECT_LT(std::fabs(off), 0.15) << s.label << ": real " << actual << " bytes, estimate " << estimate;
    }
}

// Short and plain clips: the encoder finds little to spend the chosen bit rate on, and a clip under
// a second still has a length. Each estimate within 30 %, the batch's total within 15 %.
TEST(EstimatedOutputBytes, ShortAndPlainClipsFollowWhatTheSourceHolds) {
    const struct {
        const char* name;
        ClipSpec spec;
    } clips[] = {
        {"plain_half_second.avi", ClipSpec{.duration = 0.5}},
        {"plain_2s.avi", ClipSpec{.duration = 2.0}},
        {"plain_2s.mov", ClipSpec{.container = "mov", .duration = 2.0}},
        {"plain_3s.mpg", ClipSpec{.container = "mpeg", .width = 320, .height = 240, .duration = 3.0}},
        {"detailed_4s.avi", ClipSpec{.width = 320, .height = 240, .duration = 4.0, .detailed = true}},
    };
    double real_total = 0, estimated_total = 0;
    for (const auto& clip : clips) {
        SourceRow row;
        ASSERT_TRUE(read_source_row(fixture_clip(clip.name, clip.spec), row)) << clip.name;
        TempDir dir;
        ConversionSettings settings;
        settings.output_folder = dir.path();
        const ConversionJob job = build_jobs(settings, {row}).at(0);
        const ProcessResult run = run_cvtr({job.tokens.begin() + 1, job.tokens.end()});
        ASSERT_EQ(run.status, 0) << clip.name << "\n" << run.err;
        const double real = static_cast<double>(fs::file_size(job.engine_output_path));
        const double estimate = static_cast<double>(estimated_row_bytes(settings, row));
        const double off = (estimate - real) / real;
        std::printf("[ estimate ] %-24s %7.0f bit/s  real %8.0f  estimate %8.0f  %+5.1f %%\n", clip.name,
                    static_cast<double>(row.bit_rate), real, estimate, off * 100);
        EXPECT_LT(std::fabs(off), 0.30) << clip.name << ": real " << real << " bytes, estimate " << estimate;
        real_total += real;
        estimated_total += estimate;
    }
    EXPECT_LT(std::fabs(estimated_total - real_total) / real_total, 0.15)
        << "real " << real_total << " bytes, estimate " << estimated_total;
}

}  // namespace

// The pictures' own complexity, read when the file is listed, brings plain and busy clips alike
// near what the default jobs make: a still picture, a plain one with a moving bar, and filmed-like
// detail with grain.
TEST(EstimatedOutputBytes, FollowsWhatThePicturesHold) {
    const struct {
        const char* name;
        ClipSpec spec;
    } clips[] = {
        {"still_disc_6s.avi", ClipSpec{.width = 320, .height = 240, .duration = 6.0, .disc = true}},
        {"plain_6s.avi", ClipSpec{.width = 320, .height = 240, .duration = 6.0}},
        {"detailed_6s.avi", ClipSpec{.width = 320, .height = 240, .duration = 6.0, .detailed = true}},
    };
    double plainest = 0, busiest = 0;
    for (const auto& clip : clips) {
        SourceRow row;
        ASSERT_TRUE(read_source_row(fixture_clip(clip.name, clip.spec), row)) << clip.name;
        ASSERT_TRUE(row.complexity.known()) << clip.name;
        TempDir dir;
        ConversionSettings settings;
        settings.output_folder = dir.path();
        const ConversionJob job = build_jobs(settings, {row}).at(0);
        const ProcessResult run = run_cvtr({job.tokens.begin() + 1, job.tokens.end()});
        ASSERT_EQ(run.status, 0) << clip.name << "\n" << run.err;
        const double real = static_cast<double>(fs::file_size(job.engine_output_path));
        const double estimate = static_cast<double>(job.estimated_bytes);
        std::printf("[ estimate ] %-20s intra %.3f inter %.3f bit/pixel  real %8.0f  estimate %8.0f  %+5.1f %%\n",
                    clip.name, row.complexity.intra_bits_per_pixel, row.complexity.inter_bits_per_pixel, real, estimate,
                    (estimate - real) / real * 100);
        EXPECT_LT(std::fabs(estimate - real) / real, 0.25) << clip.name << ": real " << real << " bytes, estimate " << estimate;
        if (plainest == 0) plainest = real;
        busiest = real;
    }
    EXPECT_LT(plainest * 2, busiest) << "the fixtures span plain to busy";
}

namespace {

// Lines of small dark glyphs on a light page scrolling up 2 pixels a picture, as a screen recording
// shows them: cheap for the encoder at their own scale, though scaled down they look busy.
ClipSpec scrolling_text() {
    ClipSpec spec{.container = "matroska", .width = 640, .height = 360, .duration = 6.0};
    spec.audio = false;
    spec.painter = [picture = 0](AVFrame* frame) mutable {
        const int scroll = 2 * picture++;
        for (int y = 0; y < frame->height; ++y) {
            const int page_y = y + scroll, line = page_y / 16, in_line = page_y % 16;
            for (int x = 0; x < frame->width; ++x) {
                const unsigned cell = static_cast<unsigned>(line * 97 + x / 8) * 2654435761u;
                const unsigned stroke = static_cast<unsigned>((x % 8) * 7 + (in_line / 2) * 13) * 40503u + cell;
                const bool ink = in_line < 11 && x % 8 < 6 && (cell >> 28) != 0 && ((stroke >> 13) & 3) == 0;
                frame->data[0][y * frame->linesize[0] + x] = ink ? 40 : 220;
            }
        }
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < frame->height / 2; ++y) std::fill_n(frame->data[plane] + y * frame->linesize[plane], frame->width / 2, 128);
    };
    return spec;
}

}  // namespace

// The MP4 jobs' encoder is judged by what coding the listed file's pictures cost it: a still
// picture and filmed-like detail held to a bit rate, and the still at constant quality; and text
// scaled up and held to a rate it does not need, which scaled down for the measure looks busier
// than it is.
TEST(EstimatedOutputBytes, Mp4FollowsWhatThePicturesHold) {
    const ClipSpec still{.width = 320, .height = 240, .duration = 6.0, .disc = true};
    const ClipSpec detailed{.width = 320, .height = 240, .duration = 6.0, .detailed = true};
    const ClipSpec text = scrolling_text();
    const struct {
        const char* name;
        const ClipSpec& spec;
        int quality_factor;  // 0: held to the size's bit rate
        int picture_size;    // in the MP4 list: 1 is 480 x 360, 4 is 1280 x 720
    } jobs[] = {
        {"still_disc_6s.avi", still, 0, 1},
        {"detailed_6s.avi", detailed, 0, 1},
        {"still_disc_6s.avi", still, default_quality_factor(), 1},
        {"text_640x360_6s.mkv", text, 0, 4},
    };
    for (const auto& clip : jobs) {
        SourceRow row;
        ASSERT_TRUE(read_source_row(fixture_clip(clip.name, clip.spec), row)) << clip.name;
        ASSERT_TRUE(row.complexity.h264.known()) << clip.name;
        TempDir dir;
        ConversionSettings settings;
        apply_file_format(settings, FILE_FORMAT_MP4);
        settings.picture_size = clip.picture_size;
        settings.video_bit_rate = default_video_bit_rate(FILE_FORMAT_MP4, settings.picture_size);
        settings.quality_factor = clip.quality_factor;
        settings.output_folder = dir.path();
        const ConversionJob job = build_jobs(settings, {row}).at(0);
        const ProcessResult run = run_cvtr({job.tokens.begin() + 1, job.tokens.end()});
        ASSERT_EQ(run.status, 0) << clip.name << "\n" << run.err;
        const double real = static_cast<double>(fs::file_size(job.engine_output_path));
        const double estimate = static_cast<double>(job.estimated_bytes);
        std::printf("[ estimate ] %-20s MP4 factor %2d  real %8.0f  estimate %8.0f  %+5.1f %%\n", clip.name,
                    clip.quality_factor, real, estimate, (estimate - real) / real * 100);
        EXPECT_LT(std::fabs(estimate - real) / real, 0.25)
            << clip.name << " at factor " << clip.quality_factor << ": real " << real << " bytes, estimate " << estimate;
    }
}
