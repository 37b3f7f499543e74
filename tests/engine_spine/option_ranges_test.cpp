// Numeric option values outside what their field or the libraries take end the run with the
// option's own message (or "-<option>: value out of range"), status 1, before any file exists;
// the values at the edges still work.
#include <gtest/gtest.h>

#include <filesystem>

#include "cvtr.h"
#include "engine_harness.h"
#include "fixtures.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

// One parameter set: the option and its value as they appear on the command line, and the expected
// tail of the error stream.
struct OutOfRange {
    std::vector<std::string> option;  // the option and its value
    std::string message;
};

// Lets googletest print a failing parameter as its words instead of a byte dump.
void PrintTo(const OutOfRange& c, std::ostream* os) {
    for (const std::string& word : c.option) *os << word << " ";
}

// The generic message for values with no message of their own.
std::string out_of_range(const std::string& option) { return option + ": value out of range\n"; }

std::string clip() {
    ClipSpec spec;
    spec.duration = 0.4;
    return fixture_clip("ranges.avi", spec);
}

class OptionOutOfRange : public testing::TestWithParam<OutOfRange> {};

// The option comes after the input and before the output, so it is read as an output option.
TEST_P(OptionOutOfRange, EndsBeforeTheOutputExists) {
    TempDir dir;
    const std::string output = dir.file("out.3gp");
    std::vector<std::string> args{"-i", clip()};
    args.insert(args.end(), GetParam().option.begin(), GetParam().option.end());
    args.push_back(output);

    const ProcessResult result = run_cvtr(args);

    EXPECT_EQ(result.status, 1) << result.err;
    // Guards the substr below, which would throw if the error text were shorter than the message.
    ASSERT_GE(result.err.size(), GetParam().message.size()) << result.err;
    // Only the tail is compared, because the banner and input description come first.
    EXPECT_EQ(result.err.substr(result.err.size() - GetParam().message.size()), GetParam().message) << result.err;
    // The check must fail before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(output));
}

// Values an encoder's library takes as its own codes or text are refused before any encoder opens.
INSTANTIATE_TEST_SUITE_P(
    EncoderSettings, OptionOutOfRange,
    testing::Values(OutOfRange{{"-vcodec", "libx264", "-level", "1 "}, "-level: malformed value \"1 \"\n"},
                    OutOfRange{{"-vcodec", "libx264", "-level", "3.3"}, out_of_range("-level")},
                    OutOfRange{{"-vcodec", "libx264", "-profile", "main "}, "-profile: unknown value \"main \"\n"},
                    OutOfRange{{"-vcodec", "libx264", "-preset", "quick"}, "-preset: unknown value \"quick\"\n"},
                    OutOfRange{{"-vcodec", "libx264", "-tune", "film,"}, "-tune: unknown value \"film,\"\n"},
                    OutOfRange{{"-vcodec", "mpeg4", "-level", "7"}, out_of_range("-level")}));

// -vol accepts 65536 (see ValuesAtTheEdgesAreTaken) and refuses 65537 and anything negative.
// -aframes and -fs values beyond their integer types are refused rather than wrapped.
INSTANTIATE_TEST_SUITE_P(
    StoredIntegers, OptionOutOfRange,
    testing::Values(OutOfRange{{"-vol", "2147483647"}, out_of_range("-vol")},
                    OutOfRange{{"-vol", "-2147483649"}, out_of_range("-vol")},
                    OutOfRange{{"-vol", "65537"}, out_of_range("-vol")},
                    OutOfRange{{"-vol", "-1"}, out_of_range("-vol")},
                    OutOfRange{{"-vframes", "-1"}, out_of_range("-vframes")},
                    OutOfRange{{"-aframes", "99999999999"}, out_of_range("-aframes")},
                    OutOfRange{{"-dc", "12"}, out_of_range("-dc")},
                    OutOfRange{{"-vdt", "49"}, out_of_range("-vdt")},
                    OutOfRange{{"-vglobal", "4"}, out_of_range("-vglobal")},
                    OutOfRange{{"-loop_output", "-2"}, out_of_range("-loop_output")},
                    OutOfRange{{"-async", "-1"}, out_of_range("-async")},
                    OutOfRange{{"-fs", "-1"}, out_of_range("-fs")},
                    OutOfRange{{"-fs", "99999999999999999999"}, out_of_range("-fs")}));

// Reals refuse nan and inf as well as finite values outside their range. -loudness is refused at
// both -9 and -32 and for text.
INSTANTIATE_TEST_SUITE_P(
    StoredReals, OptionOutOfRange,
    testing::Values(OutOfRange{{"-aq", "nan"}, out_of_range("-aq")},
                    OutOfRange{{"-aq", "1e30"}, out_of_range("-aq")},
                    OutOfRange{{"-muxdelay", "1e10"}, out_of_range("-muxdelay")},
                    OutOfRange{{"-muxpreload", "-1"}, out_of_range("-muxpreload")},
                    OutOfRange{{"-adrift_threshold", "inf"}, out_of_range("-adrift_threshold")},
                    OutOfRange{{"-dts_delta_threshold", "-5"}, out_of_range("-dts_delta_threshold")},
                    OutOfRange{{"-loudness", "-9"}, out_of_range("-loudness")},
                    OutOfRange{{"-loudness", "-32"}, out_of_range("-loudness")},
                    OutOfRange{{"-loudness", "loud"}, out_of_range("-loudness")},
                    OutOfRange{{"-loudness_gain", "61"}, out_of_range("-loudness_gain")}));

// 4294967297 is 2^32 + 1, which cut to 32 bits would read as 1, a valid qdiff and pass number. The
// expected messages show the full value is checked.
INSTANTIATE_TEST_SUITE_P(
    HandlersWithTheirOwnMessage, OptionOutOfRange,
    testing::Values(OutOfRange{{"-qscale", "nan"}, "qscale must be > 0.0 and <= 255\n"},
                    OutOfRange{{"-qdiff", "4294967297"}, "qdiff must be >= 1 and <= 31\n"},
                    OutOfRange{{"-pass", "4294967297"}, "pass number can be only 1 or 2\n"},
                    OutOfRange{{"-padtop", "2147483648"}, "Incorrect top pad size\n"},
                    OutOfRange{{"-padright", "1000000"}, "Incorrect right pad size\n"},
                    OutOfRange{{"-aspect", "inf"}, "Incorrect aspect ratio specification.\n"},
                    OutOfRange{{"-aspect", "-1.5"}, "Incorrect aspect ratio specification.\n"}));

// These handlers have no message of their own, so the generic one is used. -ac refuses 65 while 64
// is taken, and -padcolor refuses 1000000 while FFFFFF is taken.
INSTANTIATE_TEST_SUITE_P(
    HandlersWithoutAMessage, OptionOutOfRange,
    testing::Values(OutOfRange{{"-ar", "0"}, out_of_range("-ar")},
                    OutOfRange{{"-ar", "2147483648"}, out_of_range("-ar")},
                    OutOfRange{{"-ac", "65"}, out_of_range("-ac")},
                    OutOfRange{{"-threads", "100000"}, out_of_range("-threads")},
                    OutOfRange{{"-top", "2"}, out_of_range("-top")},
                    OutOfRange{{"-strict", "3"}, out_of_range("-strict")},
                    OutOfRange{{"-padcolor", "1000000"}, out_of_range("-padcolor")},
                    OutOfRange{{"-intra_matrix", "0,16,16"}, out_of_range("-intra_matrix")},
                    OutOfRange{{"-inter_matrix", "16,256"}, out_of_range("-inter_matrix")},
                    OutOfRange{{"-t", "999999999999"}, out_of_range("-t")},
                    OutOfRange{{"-itsoffset", "-999999999999"}, out_of_range("-itsoffset")}));

// The help text gives -crf as 0-51, so 52, -1 and nan are all refused.
INSTANTIATE_TEST_SUITE_P(
    LibraryOptions, OptionOutOfRange,
    testing::Values(OutOfRange{{"-qcomp", "0x7fffffff"}, out_of_range("-qcomp")},
                    OutOfRange{{"-qcomp", "-1"}, out_of_range("-qcomp")},
                    OutOfRange{{"-qblur", "1e9"}, out_of_range("-qblur")},
                    OutOfRange{{"-me_range", "-2147483648"}, out_of_range("-me_range")},
                    OutOfRange{{"-bufsize", "-1"}, out_of_range("-bufsize")},
                    OutOfRange{{"-crf", "52"}, out_of_range("-crf")},
                    OutOfRange{{"-crf", "-1"}, out_of_range("-crf")},
                    OutOfRange{{"-crf", "nan"}, out_of_range("-crf")}));

// Parsed in-process only, so the edge values are checked without opening any file. 2147483647 is
// INT32_MAX for -vframes.
TEST(OptionRanges, ValuesAtTheEdgesAreTaken) {
    EngineHarness harness;
    const EngineRun run = harness.parse({"-vol", "65536", "-dc", "11", "-aq", "0", "-ar", "768000", "-ac", "64",
                                         "-threads", "0", "-padcolor", "FFFFFF", "-fs", "0", "-qcomp", "1",
                                         "-muxdelay", "2147", "-vframes", "2147483647"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(engine.vol, 65536);
    EXPECT_EQ(engine.dc, 11);
    EXPECT_EQ(engine.ar, 768000);
    EXPECT_EQ(engine.ac, 64);
    EXPECT_EQ(engine.frame_limits[KIND_VIDEO], 2147483647);
    EXPECT_FLOAT_EQ(engine.muxdelay, 2147.0f);
}

TEST(OptionRanges, TheConstantRateFactorGoesToTheEncodersThatTakeIt) {
    EngineHarness harness;
    // Each -crf is appended as a name and text pair, so both values are kept; stored options
    // instead keep only the later value.
    const EngineRun run = harness.parse({"-crf", "18.5", "-crf", "51"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(engine.private_codec_options.size(), 2u);
    EXPECT_EQ(engine.private_codec_options[0], (std::pair<std::string, std::string>{"crf", "18.5"}));
    EXPECT_EQ(engine.private_codec_options[1].second, "51");
}

}  // namespace
