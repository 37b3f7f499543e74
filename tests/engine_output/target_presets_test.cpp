// "-target" presets: the norm (prefix, frame rate, inputs) and the settings each type makes.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "output_harness.h"

namespace {

// Printed when no prefix, no -r and no input's video settle the norm.
const char norm_lines[] =
    "Could not determine norm (PAL/NTSC/NTSC-Film) for target.\n"
    "Please prefix target with \"pal-\", \"ntsc-\" or \"film-\",\n"
    "or set a framerate with \"-r xxx\".\n";

// Preset values such as bit rates and GOP size are stored in these per-kind templates before any
// stream exists.
AVCodecContext* codec_template(int kind) { return engine.codec_templates[kind].get(); }

struct Expected {
    std::vector<std::string> args;
    std::string err;  // what the preset printed
    const char* format;
    int width, height;
    AVRational rate;
    // 0 means the GOP size is not checked.
    int gop;
};

void PrintTo(const Expected& expected, std::ostream* out) {
    for (const std::string& arg : expected.args) *out << arg << ' ';
}

class TargetPreset : public testing::TestWithParam<Expected> {};

TEST_P(TargetPreset, SetsNormDependentValues) {
    const Expected& e = GetParam();
    const ParseResult result = parse_outputs(e.args);
    ASSERT_EQ(result.status, 0) << result.err;
    // The "Assuming" line appears only when the norm was inferred rather than given by a prefix.
    EXPECT_EQ(result.err, e.err);
    ASSERT_NE(engine.output_format, nullptr);
    EXPECT_STREQ(engine.output_format->name, e.format);
    EXPECT_EQ(engine.s.width, e.width);
    EXPECT_EQ(engine.s.height, e.height);
    EXPECT_EQ(av_cmp_q(engine.r, e.rate), 0);
    if (e.gop) {
        EXPECT_EQ(codec_template(KIND_VIDEO)->gop_size, e.gop);
    }
}

// vcd with no prefix and no -r assumes PAL and says so. -r 29.97 before svcd is matched to NTSC
// with a message. -s after pal-vcd replaces the preset's 352x288 because options apply in order.
INSTANTIATE_TEST_SUITE_P(
    Norms, TargetPreset,
    testing::Values(Expected{{"-target", "vcd"}, "Assuming PAL for target.\n", "vcd", 352, 288, {25, 1}, 15},
                    Expected{{"-target", "ntsc-vcd"}, "", "vcd", 352, 240, {30000, 1001}, 18},
                    Expected{{"-r", "29.97", "-target", "svcd"}, "Assuming NTSC for target.\n", "svcd", 480, 480,
                             {30000, 1001}, 18},
                    Expected{{"-target", "film-dvd"}, "", "dvd", 720, 480, {24000, 1001}, 18},
                    Expected{{"-target", "pal-dv"}, "", "dv", 720, 576, {25, 1}, 0},
                    Expected{{"-target", "pal-vcd", "-s", "320x240"}, "", "vcd", 320, 240, {25, 1}, 15}));

TEST(TargetPresets, VcdSettingsGoThroughTheOrdinaryHandlersInOrder) {
    // The preset sets its values through the ordinary option handlers, and generic_option_names
    // records them in the order they ran.
    ASSERT_EQ(parse_outputs({"-target", "pal-vcd"}).status, 0);
    EXPECT_EQ(engine.vcodec, "mpeg1video");
    EXPECT_EQ(engine.acodec, "mp2");
    EXPECT_EQ(engine.generic_option_names,
              (std::vector<std::string>{"g", "b", "maxrate", "minrate", "bufsize", "ab", "packetsize", "muxrate"}));
    EXPECT_EQ(codec_template(KIND_VIDEO)->bit_rate, 1150000);
    EXPECT_EQ(codec_template(KIND_VIDEO)->rc_max_rate, 1150000);
    EXPECT_EQ(codec_template(KIND_VIDEO)->rc_min_rate, 1150000);
    EXPECT_EQ(codec_template(KIND_VIDEO)->rc_buffer_size, 327680);
    EXPECT_EQ(codec_template(KIND_AUDIO)->bit_rate, 224000);
    EXPECT_EQ(engine.format_template->packet_size, 2324u);
    EXPECT_EQ(engine.ar, 44100);
    EXPECT_EQ(engine.ac, 2);
    EXPECT_FLOAT_EQ(engine.muxpreload, 0.44f);
}

TEST(TargetPresets, SvcdAndDvdSpecifics) {
    ASSERT_EQ(parse_outputs({"-target", "pal-svcd"}).status, 0);
    EXPECT_EQ(engine.vcodec, "mpeg2video");
    // svcd adds a private codec option, and dvd below adds a private muxer option.
    EXPECT_EQ(engine.private_codec_options,
              (std::vector<std::pair<std::string, std::string>>{{"scan_offset", "1"}}));
    EXPECT_EQ(codec_template(KIND_VIDEO)->rc_max_rate, 2516000);

    ASSERT_EQ(parse_outputs({"-target", "ntsc-dvd"}).status, 0);
    EXPECT_EQ(engine.acodec, "ac3");
    EXPECT_EQ(engine.ar, 48000);
    EXPECT_EQ(codec_template(KIND_AUDIO)->bit_rate, 448000);
    EXPECT_EQ(engine.private_format_options,
              (std::vector<std::pair<std::string, std::string>>{{"muxrate", "10080000"}}));
}

TEST(TargetPresets, DvPixelFormatByTypeAndNorm) {
    struct Case {
        const char* type;
        AVPixelFormat format;
    };
    // The pixel format depends on type and norm: plain dv is 4:2:0 for PAL and 4:1:1 for NTSC,
    // dv50 is 4:2:2, and NTSC dvcam is 4:1:1.
    for (const Case& c : {Case{"pal-dv", AV_PIX_FMT_YUV420P}, Case{"ntsc-dv", AV_PIX_FMT_YUV411P},
                          Case{"pal-dv50", AV_PIX_FMT_YUV422P}, Case{"ntsc-dvcam", AV_PIX_FMT_YUV411P}}) {
        ASSERT_EQ(parse_outputs({"-target", c.type}).status, 0) << c.type;
        EXPECT_EQ(engine.pix_fmt, c.format) << c.type;
        EXPECT_EQ(engine.ar, 48000);
        EXPECT_EQ(engine.vcodec, "") << "dv types keep the container's codecs";
    }
}

TEST(TargetPresets, NormFromTheInputsVideo) {
    ClipSpec spec;
    spec.frame_rate = {30000, 1001};
    spec.audio = false;
    const std::string ntsc_clip = fixture_clip("presets_ntsc.avi", spec);
    // The input's 30000/1001 video decides NTSC even with -r 30, which alone does not (see the
    // first case of FailuresEndTheRun).
    const ParseResult result = parse_outputs({"-i", ntsc_clip, "-r", "30", "-target", "vcd"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("Assuming NTSC for target.\n"), std::string::npos);
    EXPECT_EQ(engine.s.height, 240);
}

TEST(TargetPresets, FailuresEndTheRun) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // "pal-foo" fails only on the type; "foo" has no prefix, so PAL is assumed first and then the
    // type fails.
    for (const Case& c : {Case{{"-r", "30", "-target", "vcd"}, norm_lines},
                          Case{{"-target", "pal-foo"}, "Unknown target: foo\n"},
                          Case{{"-target", "foo"}, "Assuming PAL for target.\nUnknown target: foo\n"}}) {
        const ParseResult result = parse_outputs(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
    }
}

}  // namespace
