// The picture each format's default job makes, judged as a viewer would: the file decoded and its
// luma measured by libavfilter's psnr and ssim filters against the source scaled at full precision
// into the file's picture area and colour matrix. The floors sit 1 dB and 0.01 below what the
// jobs made when they were set, so that a change losing that much fails here; how the jobs
// compare with pipelines written straight on the libraries is bench/quality_bench's business.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "picture_quality.h"
#include "planning/command_builder.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

struct Source {
    const char* name;
    const char* file;
    ClipSpec spec;
};

// A high-definition camera clip in BT.709 (converted for the 3GP formats) and a standard
// definition one in BT.601 (converted for MP4), both of fine panning texture with grain.
std::vector<Source> sources() {
    ClipSpec hd;
    hd.container = "matroska";
    hd.video_codec = "libx264";
    hd.width = 1280;
    hd.height = 720;
    hd.audio = false;
    hd.detailed = true;
    hd.colour_matrix = AVCOL_SPC_BT709;
    hd.colour_range = AVCOL_RANGE_MPEG;
    hd.colour_primaries = AVCOL_PRI_BT709;
    hd.colour_transfer = AVCOL_TRC_BT709;
    ClipSpec sd = hd;
    sd.container = "avi";
    sd.video_codec = "mpeg4";
    sd.width = 640;
    sd.height = 480;
    sd.colour_matrix = AVCOL_SPC_UNSPECIFIED;
    sd.colour_primaries = AVCOL_PRI_UNSPECIFIED;
    sd.colour_transfer = AVCOL_TRC_UNSPECIFIED;
    sd.colour_range = AVCOL_RANGE_UNSPECIFIED;
    return {{"720p BT.709", "quality_hd.mkv", hd}, {"480p BT.601", "quality_sd.avi", sd}};
}

struct Floor {
    const char* source;
    int file_format;
    double psnr_y, ssim_y;
};

const Floor floors[] = {
    {"720p BT.709", FILE_FORMAT_3GPP, 34.6, 0.979},  {"720p BT.709", FILE_FORMAT_3GPP2, 34.6, 0.979},
    {"720p BT.709", FILE_FORMAT_MP4, 40.0, 0.975},   {"480p BT.601", FILE_FORMAT_3GPP, 36.8, 0.982},
    {"480p BT.601", FILE_FORMAT_3GPP2, 36.8, 0.982}, {"480p BT.601", FILE_FORMAT_MP4, 38.1, 0.961},
};

TEST(PictureQuality, EachFormatsDefaultJobKeepsItsPicture) {
    TempDir dir;
    for (const Source& source : sources()) {
        const std::string clip = fixture_clip(source.file, source.spec);
        for (const Floor& floor : floors) {
            if (std::string(floor.source) != source.name) continue;
            ConversionSettings settings;
            apply_file_format(settings, floor.file_format);
            const FittedPicture picture = fit_picture(settings, source.spec.width, source.spec.height);
            const std::string output = dir.file("out" + output_extension(settings));
            std::vector<std::string> tokens = job_tokens(settings, clip, picture, output, SourceFrameRate{25, 1});
            SCOPED_TRACE(std::string(source.name) + " -> " + output_extension(settings));
            const ProcessResult run = run_cvtr({tokens.begin() + 1, tokens.end()});
            ASSERT_EQ(0, run.status) << run.err;
            const PictureQuality quality =
                measure_picture_quality(clip, output, {picture.pad_left_right, picture.pad, picture.width, picture.height});
            ASSERT_TRUE(quality.ok) << quality.error;
            EXPECT_GE(quality.psnr_y, floor.psnr_y);
            EXPECT_GE(quality.ssim_y, floor.ssim_y);
            RecordProperty(std::string(source.name) + " " + output_extension(settings),
                           std::to_string(quality.psnr_y) + " dB " + std::to_string(quality.ssim_y));
        }
    }
}

}  // namespace
