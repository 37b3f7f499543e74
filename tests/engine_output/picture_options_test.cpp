// The picture, rate and stream-shaping option handlers: accepted values and the fields they
// leave, rejected values with their messages.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "output_harness.h"

namespace {

// numbers(3) gives "1,2,3".
std::string numbers(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? "," : "") + std::to_string(i);
    return text;
}

struct Rejected {
    std::vector<std::string> args;
    std::string message;
};

// Google Test uses this PrintTo in failure messages, so a parameter shows as its argument list.
void PrintTo(const Rejected& rejected, std::ostream* out) {
    for (const std::string& arg : rejected.args) *out << arg << ' ';
}

class RejectedArgument : public testing::TestWithParam<Rejected> {};

// Status 1 comes from the handler's EngineExit, and the message must be the whole error output.
TEST_P(RejectedArgument, EndsTheRunWithItsMessage) {
    const ParseResult result = parse_outputs(GetParam().args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, GetParam().message);
}

// Crop cases set -s first because a crop is checked against the current size. With -croptop 200,
// 240 - 200 leaves 40 rows, so -cropbottom 40 leaves none. -cropright 320 takes the full width.
// -newvideo fails when no output file exists yet to add to.
INSTANTIATE_TEST_SUITE_P(
    Handlers, RejectedArgument,
    testing::Values(
        Rejected{{"-s", "320x241"}, "Frame size must be a multiple of 2\n"},
        Rejected{{"-s", "big"}, "Incorrect frame size\n"},
        Rejected{{"-r", "fast"}, "Incorrect frame rate\n"},
        Rejected{{"-aspect", "4:0"}, "Incorrect aspect ratio specification.\n"},
        Rejected{{"-aspect", "0:3"}, "Incorrect aspect ratio specification.\n"},
        Rejected{{"-aspect", "4.0:3"}, "Incorrect aspect ratio specification.\n"},
        Rejected{{"-aspect", "0"}, "Incorrect aspect ratio specification.\n"},
        Rejected{{"-padtop", "3"}, "Top pad size must be a multiple of 2\n"},
        Rejected{{"-padright", "-2"}, "Incorrect right pad size\n"},
        Rejected{{"-s", "320x240", "-cropleft", "5"}, "Left crop size must be a multiple of 2\n"},
        Rejected{{"-s", "320x240", "-cropbottom", "-2"}, "Incorrect bottom crop size\n"},
        Rejected{{"-s", "320x240", "-croptop", "200", "-cropbottom", "40"},
                 "Vertical crop dimensions are outside the range of the original image.\n"
                 "Remember to crop first and scale second.\n"},
        Rejected{{"-s", "320x240", "-cropright", "320"},
                 "Horizontal crop dimensions are outside the range of the original image.\n"
                 "Remember to crop first and scale second.\n"},
        Rejected{{"-qscale", "0"}, "qscale must be > 0.0 and <= 255\n"},
        Rejected{{"-qscale", "256"}, "qscale must be > 0.0 and <= 255\n"},
        Rejected{{"-qdiff", "0"}, "qdiff must be >= 1 and <= 31\n"},
        Rejected{{"-qdiff", "32"}, "qdiff must be >= 1 and <= 31\n"},
        Rejected{{"-pass", "3"}, "pass number can be only 1 or 2\n"},
        Rejected{{"-intra_matrix", numbers(63)}, "Syntax error in matrix \"" + numbers(63) + "\" at coeff 62\n"},
        Rejected{{"-vbsf", "no_such_filter"}, "Unknown bitstream filter no_such_filter\n"},
        Rejected{{"-f", "no_such_format"}, "Unknown input or output format: no_such_format\n"},
        Rejected{{"-newvideo"}, "At least one output file must be specified\n"}));

// qcif and ntsc are abbreviations for 176x144 and 30000/1001; 4:3 is compared as the same float
// division.
TEST(PictureOptions, SizeRateAndAspectAreParsed) {
    ASSERT_EQ(parse_outputs({"-s", "qcif", "-r", "ntsc", "-aspect", "4:3"}).status, 0);
    EXPECT_EQ(engine.s.width, 176);
    EXPECT_EQ(engine.s.height, 144);
    EXPECT_EQ(engine.r.num, 30000);
    EXPECT_EQ(engine.r.den, 1001);
    EXPECT_EQ(engine.aspect, 4.0f / 3.0f);

    // A plain number is taken as the ratio itself.
    ASSERT_EQ(parse_outputs({"-aspect", "1.7777"}).status, 0);
    EXPECT_EQ(engine.aspect, 1.7777f);
}

TEST(PictureOptions, CropBandsShrinkTheCurrentSizeEachTime) {
    // Each crop subtracts from the size at that moment: 240 - 10 - 10 = 220 and 320 - 20 = 300,
    // while engine.croptop holds only the last value, 10.
    ASSERT_EQ(parse_outputs({"-s", "320x240", "-croptop", "10", "-croptop", "10", "-cropleft", "20"}).status, 0);
    EXPECT_EQ(engine.s.height, 220);
    EXPECT_EQ(engine.s.width, 300);
    EXPECT_EQ(engine.croptop, 10);

    // After the first crop, 230 rows remain; a crop of exactly 230 is rejected.
    const ParseResult equal = parse_outputs({"-s", "320x240", "-croptop", "10", "-cropbottom", "230"});
    EXPECT_EQ(equal.status, 1) << "a crop equal to the remaining height leaves no picture";
}

TEST(PictureOptions, PadBandsLeaveTheSizeAlone) {
    // Padding is stored apart and does not change the -s size.
    ASSERT_EQ(parse_outputs({"-s", "176x132", "-padtop", "6", "-padbottom", "0"}).status, 0);
    EXPECT_EQ(engine.padtop, 6);
    EXPECT_EQ(engine.padbottom, 0);
    EXPECT_EQ(engine.s.height, 132);
}

TEST(PictureOptions, PadColourIsConvertedToYuv) {
    struct Case {
        const char* rgb;
        std::array<int, 3> yuv;
    };
    // Black and white keep the neutral chroma value 128; red moves both chroma values.
    for (const Case& c : {Case{"000000", {0, 128, 128}}, Case{"FFFFFF", {255, 128, 128}},
                          Case{"FF0000", {76, 85, 255}}}) {
        ASSERT_EQ(parse_outputs({"-padcolor", c.rgb}).status, 0);
        EXPECT_EQ(engine.padcolor, c.yuv) << c.rgb;
    }
}

TEST(PictureOptions, QuantiserLimitsAreInclusive) {
    // Both ends of each range are accepted: qscale up to 255, qdiff from 1 to 31.
    ASSERT_EQ(parse_outputs({"-qscale", "255", "-qdiff", "1"}).status, 0);
    EXPECT_EQ(engine.qscale, 255.0f);
    EXPECT_EQ(engine.qdiff, 1);
    ASSERT_EQ(parse_outputs({"-qdiff", "31"}).status, 0);
    EXPECT_EQ(engine.qdiff, 31);
}

TEST(PictureOptions, RejectedPassLeavesThePassUnchanged) {
    // The second -pass is rejected before it is stored, so the first value 2 remains in the engine
    // after the EngineExit.
    EXPECT_EQ(parse_outputs({"-pass", "2", "-pass", "3"}).status, 1);
    EXPECT_EQ(engine.pass, 2);
}

TEST(PictureOptions, MatrixTakesTheFirst64Coefficients) {
    // Coefficients past the 64th are ignored: of 70 numbers, 1 to 64 are kept.
    ASSERT_EQ(parse_outputs({"-inter_matrix", numbers(70)}).status, 0);
    ASSERT_EQ(engine.inter_matrix.size(), 64u);
    EXPECT_EQ(engine.inter_matrix.front(), 1);
    EXPECT_EQ(engine.inter_matrix.back(), 64);
}

TEST(PictureOptions, BitstreamFiltersJoinTheChainOfTheirKind) {
    // Each -vbsf or -absf appends to the list of its kind in the order given.
    ASSERT_EQ(parse_outputs({"-vbsf", "dump_extra", "-vbsf", "remove_extra", "-absf", "null"}).status, 0);
    ASSERT_EQ(engine.vbsf.size(), 2u);
    EXPECT_STREQ(engine.vbsf[0]->name, "dump_extra");
    EXPECT_STREQ(engine.vbsf[1]->name, "remove_extra");
    ASSERT_EQ(engine.absf.size(), 1u);
    EXPECT_STREQ(engine.absf[0]->name, "null");
}

TEST(PictureOptions, PgmyuvFormatSwitchesToImageSequences) {
    // -f pgmyuv only warns; the run goes on with pgmyuv_compat set and image2 as the input format.
    const ParseResult result = parse_outputs({"-f", "pgmyuv"});
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "pgmyuv format is deprecated, use image2\n");
    EXPECT_EQ(engine.pgmyuv_compat, 1);
    ASSERT_NE(engine.input_format, nullptr);
    EXPECT_STREQ(engine.input_format->name, "image2");
}

TEST(PictureOptions, PixelFormatByName) {
    ASSERT_EQ(parse_outputs({"-pix_fmt", "yuv422p"}).status, 0);
    EXPECT_EQ(engine.pix_fmt, AV_PIX_FMT_YUV422P);
    // An unknown name is no error: nothing is printed and pix_fmt becomes AV_PIX_FMT_NONE.
    const ParseResult unknown = parse_outputs({"-pix_fmt", "no_such_format"});
    EXPECT_EQ(unknown.status, 0);
    EXPECT_EQ(unknown.err, "");
    EXPECT_EQ(engine.pix_fmt, AV_PIX_FMT_NONE);
}

TEST(PictureOptions, ThreadsAndStatisticsFile) {
    // -vstats without a name picks vstats_ followed by six digits; -vstats_file gives the name
    // directly.
    const ParseResult result = parse_outputs({"-threads", "2", "-vstats"});
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(engine.threads, 2);
    EXPECT_EQ(result.err, "Warning: not compiled with thread support, using thread emulation\n");
    EXPECT_TRUE(std::regex_match(engine.vstats_file, std::regex("vstats_[0-9]{6}\\.log"))) << engine.vstats_file;
    ASSERT_EQ(parse_outputs({"-vstats_file", "stats.log"}).status, 0);
    EXPECT_EQ(engine.vstats_file, "stats.log");
}

TEST(StreamOptions, TagAsTextOrNumberGivesTheSameFourcc) {
    // Four characters of text and the number they pack to give the same tag.
    ASSERT_EQ(parse_outputs({"-vtag", "XVID", "-atag", "0x44495658"}).status, 0);
    EXPECT_EQ(engine.vtag, 0x44495658);
    EXPECT_EQ(engine.atag, engine.vtag);
    ASSERT_EQ(parse_outputs({"-vtag", "mp4"}).status, 0);
    EXPECT_EQ(engine.vtag, 0x0034706d) << "a short text pads with zero bytes";
}

TEST(StreamOptions, MapEntries) {
    // "0.1" gives file 0 stream 1 with the sync pair defaulting to the same pair. "1:2:0:3" names
    // the sync pair 0:3 after the stream. For -map_meta_data the first number is the output file
    // and the second the input file.
    ASSERT_EQ(parse_outputs({"-map", "0.1", "-map", "1:2:0:3", "-map_meta_data", "0:1"}).status, 0);
    ASSERT_EQ(engine.map_count, 2);
    EXPECT_EQ(engine.map[0].file_index, 0);
    EXPECT_EQ(engine.map[0].stream_index, 1);
    EXPECT_EQ(engine.map[0].sync_file_index, 0);
    EXPECT_EQ(engine.map[0].sync_stream_index, 1);
    EXPECT_EQ(engine.map[1].file_index, 1);
    EXPECT_EQ(engine.map[1].stream_index, 2);
    EXPECT_EQ(engine.map[1].sync_file_index, 0);
    EXPECT_EQ(engine.map[1].sync_stream_index, 3);
    ASSERT_EQ(engine.map_meta_data_count, 1);
    EXPECT_EQ(engine.map_meta_data[0].out_file, 0);
    EXPECT_EQ(engine.map_meta_data[0].in_file, 1);
}

TEST(StreamOptions, CodecChoices) {
    // With no output opened, the copy flag and the later name are both kept;
    // CopyWinsOverALaterCodecName shows which one an output uses. -scodec copy sets only the flag.
    ASSERT_EQ(parse_outputs({"-vcodec", "copy", "-vcodec", "mpeg4", "-acodec", "mp2", "-scodec", "copy"}).status, 0);
    EXPECT_EQ(engine.vcodec_copy, 1);
    EXPECT_EQ(engine.vcodec, "mpeg4");
    EXPECT_EQ(engine.acodec, "mp2");
    EXPECT_EQ(engine.acodec_copy, 0);
    EXPECT_EQ(engine.scodec_copy, 1);
    EXPECT_EQ(engine.scodec, "");
}

}  // namespace
