// Library options given by name through the catch-all: where each value lands, the names kept,
// and the classic spellings this library generation no longer has.
#include <gtest/gtest.h>

#include "options/generic_options.h"
#include "output_harness.h"

namespace {

// Hands back a raw pointer into the template parse_outputs filled for that kind, so each read
// below sees only what the last parse left there.
AVCodecContext* codec_template(int kind) { return engine.codec_templates[kind].get(); }

// The bit rate of a codec context allocated with no codec, so the third case can check that -ab
// alone leaves the video template at that default rather than at a fixed number.
int64_t default_bit_rate() {
    CodecContextPtr bare(avcodec_alloc_context3(nullptr));
    return bare->bit_rate;
}

TEST(GenericOptions, BitRatesReachTheirOwnKind) {
    struct Case {
        std::vector<std::string> args;
        int64_t video, audio;
    };
    const int64_t untouched = default_bit_rate();
    // Order does not matter: in the second case -ab comes first and each rate still lands on its
    // own kind, and "12.200k" reads as 12.2 × 1000 = 12200.
    for (const Case& c : {Case{{"-b", "200k", "-ab", "48k"}, 200000, 48000},
                          Case{{"-ab", "12.200k", "-b", "200k"}, 200000, 12200},
                          Case{{"-ab", "48k"}, untouched, 48000}}) {
        ASSERT_EQ(parse_outputs(c.args).status, 0);
        EXPECT_EQ(codec_template(KIND_VIDEO)->bit_rate, c.video) << c.args[0];
        EXPECT_EQ(codec_template(KIND_AUDIO)->bit_rate, c.audio) << c.args[0];
    }
}

TEST(GenericOptions, NamesAreKeptAsTheLibrarySpellsThem) {
    // -gop is expected to be kept as "g", the library's name, and to set gop_size 12; sws_flags
    // lands on the scaler template and packetsize on the format template.
    ASSERT_EQ(parse_outputs({"-ab", "48k", "-gop", "12", "-sws_flags", "bilinear", "-packetsize", "2324"}).status, 0);
    EXPECT_EQ(engine.generic_option_names, (std::vector<std::string>{"ab", "g", "sws_flags", "packetsize"}));
    EXPECT_EQ(codec_template(KIND_VIDEO)->gop_size, 12);
    EXPECT_EQ(engine.format_template->packet_size, 2324u);
    int64_t flags = 0;
    // Read back through the option API, the scaler's flags must equal the bilinear flag alone.
    ASSERT_GE(av_opt_get_int(engine.scaler_template.get(), "sws_flags", 0, &flags), 0);
    EXPECT_EQ(flags, SWS_BILINEAR);
}

TEST(GenericOptions, UnknownNameOrRefusedValueIsUnrecognised) {
    // One name exists nowhere; the other two exist but refuse "fast" as a number, and both kinds
    // give status 1 and the same message.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-no_such_option", "1"}, std::vector<std::string>{"-b", "fast"},
          std::vector<std::string>{"-g", "fast"}}) {
        const ParseResult result = parse_outputs(args);
        EXPECT_EQ(result.status, 1) << args[0] << " " << args[1];
        EXPECT_NE(result.err.find("cvtr: unrecognized option '" + args[0] + "'\n"), std::string::npos) << result.err;
    }
}

TEST(GenericOptions, EncoderOnlyValuesAreKeptForLaterEncoders) {
    // None of these is on the templates, so they are kept as name and value pairs, +SCAN_OFFSET
    // becoming scan_offset=1.
    const ParseResult result = parse_outputs({"-profile", "aac_low", "-flags", "+SCAN_OFFSET", "-muxrate", "1411200"});
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "") << "finding the encoder that takes a value is no error";
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(engine.private_codec_options, (Pairs{{"profile", "aac_low"}, {"scan_offset", "1"}}));
    EXPECT_EQ(engine.private_format_options, (Pairs{{"muxrate", "1411200"}}));

    CodecContextPtr aac(avcodec_alloc_context3(avcodec_find_encoder_by_name("aac")));
    CodecContextPtr mpeg4(avcodec_alloc_context3(avcodec_find_encoder_by_name("mpeg4")));
    CodecContextPtr mpeg2(avcodec_alloc_context3(avcodec_find_encoder_by_name("mpeg2video")));
    // Each encoder takes only the pairs it knows: aac gets the profile, mpeg4 keeps
    // FF_PROFILE_UNKNOWN, and mpeg2video gets scan_offset 1 in its private data.
    for (AVCodecContext* encoder : {aac.get(), mpeg4.get(), mpeg2.get()}) apply_private_codec_options(encoder);
    EXPECT_EQ(aac->profile, FF_PROFILE_AAC_LOW);
    EXPECT_EQ(mpeg4->profile, FF_PROFILE_UNKNOWN) << "an AAC profile must not reach a video encoder";
    int64_t scan_offset = 0;
    ASSERT_GE(av_opt_get_int(mpeg2->priv_data, "scan_offset", 0, &scan_offset), 0);
    EXPECT_EQ(scan_offset, 1);
}

TEST(GenericOptions, FlagsKeepTheOnesTheLibraryStillHas) {
    // qscale sets its flag on the video template, while SCAN_OFFSET alone becomes a private pair,
    // hence a size of 1.
    ASSERT_EQ(parse_outputs({"-flags", "+qscale+SCAN_OFFSET"}).status, 0);
    EXPECT_TRUE(codec_template(KIND_VIDEO)->flags & AV_CODEC_FLAG_QSCALE);
    EXPECT_EQ(engine.private_codec_options.size(), 1u);
}

}  // namespace
