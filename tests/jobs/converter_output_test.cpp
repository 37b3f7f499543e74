// What the worker reads from a converter's standard error beyond the percentage: its marked fatal
// line, its warnings, and whether it is still getting anywhere.
#include <gtest/gtest.h>

#include "running/converter_output.h"

namespace {

TEST(ConverterOutput, TheMarkedFatalLineIsTheReasonWhateverFollowsIt) {
    // With the "fatal: " marker, the text after the marker on a line is the fatal message.
    ConverterOutput output(100, 0, "fatal: ");
    output.add_error_text("frame=   10 fps=0 q=2.0 size=1kB time=0.6    \r");
    // The marked line arrives split across two calls, so the text has to be joined before it is
    // read.
    output.add_error_text("Error while writing output file 'a.3gp': No space left on device\nfatal: Error while writing");
    output.add_error_text(" output file 'a.3gp': No space left on device\n[aac @ 0x5611] 2 frames left in the queue on closing\n");
    EXPECT_EQ(output.fatal_message(), "Error while writing output file 'a.3gp': No space left on device");
    // The next line becomes last_message but does not replace the fatal message.
    EXPECT_EQ(output.last_message(), "[aac @ 0x5611] 2 frames left in the queue on closing");

    // Without a marker, no line is taken as fatal, even one that starts with "fatal: ".
    ConverterOutput unmarked(100, 0);
    unmarked.add_error_text("fatal: something\n");
    EXPECT_EQ(unmarked.fatal_message(), "");
}

TEST(ConverterOutput, WarningsAndToneMappingAreKeptForTheRow) {
    ConverterOutput output(100, 0);
    EXPECT_EQ(output.picture_note(), "");
    output.add_error_text("  Stream #0.0 -> #0.0: HDR converted to SDR\n");
    output.add_error_text("Warning: video stream #0.0 ends at 1.60 s, 6.40 s before the end of the input\n");
    // A status line ending in "\r" is neither a note nor a warning, so it does not replace them.
    output.add_error_text("frame=   10 fps=0 q=2.0 size=1kB time=0.6    \r");
    EXPECT_EQ(output.picture_note(), "HDR converted to SDR");
    EXPECT_EQ(output.last_warning(), "Warning: video stream #0.0 ends at 1.60 s, 6.40 s before the end of the input");
}

TEST(ConverterOutput, TheLoudnessGainAndAShortfallAreKept) {
    ConverterOutput output(100, 0);
    EXPECT_EQ(output.loudness_gain(), "");
    EXPECT_EQ(output.sound_note(), "");
    output.add_error_text("Loudness gain: +15.00 dB (measured -43.0 LUFS, true peak -9.0 dBTP)\n");
    output.add_error_text("Loudness: sound raised 15 dB, 12 dB short of the target\n");
    // Only the signed number is kept, without "dB" or the measurements.
    EXPECT_EQ(output.loudness_gain(), "+15.00");
    EXPECT_EQ(output.sound_note(), "sound raised 15 dB, 12 dB short of the target");
}

TEST(ConverterOutput, OnlyStatusLinesThatGoFurtherCountAsProgress) {
    // advances counts status lines whose size or time went further. A repeated line, an error line
    // or a line going backwards adds nothing.
    ConverterOutput output(100, 10.0);
    const struct {
        const char* text;
        long advances;
    } steps[] = {
        {"Input #0, avi, from 'a.avi':\n", 0},
        {"frame=    5 fps=0 q=2.0 size=1kB time=0.3    \r", 1},
        {"frame=    5 fps=0 q=2.0 size=1kB time=0.3    \r", 1},  // the same again
        {"[h264 @ 0x1] error while decoding\n", 1},
        {"frame=    5 fps=0 q=2.0 size=2kB time=0.4    \r", 2},  // sound moves on
        {"size=       3kB time=0.5 bitrate=  11.7kbits/s    \r", 3},
        {"frame=    4 fps=0 q=2.0 size=2kB time=0.4    \r", 3},  // never backwards
    };
    for (const auto& step : steps) {
        output.add_error_text(step.text);
        EXPECT_EQ(output.advances(), step.advances) << step.text;
    }
}

TEST(ConverterOutput, OutputWithoutLineEndsKeepsOnlyTheBeginningOfTheLine) {
    ConverterOutput output(100, 0);
    const std::string piece(1024 * 1024, 'x');
    // Eight pieces of 1 MiB with no line end are one line. Only its first kMaxLineBytes are kept.
    for (int i = 0; i < 8; ++i) output.add_error_text(piece);
    // The status line after the long line is still parsed, so the cut does not lose later
    // progress.
    output.add_error_text("\nframe=   50 fps=0 q=2.0 size=1kB time=2.0    \r");
    EXPECT_EQ(output.last_message(), std::string(ConverterOutput::kMaxLineBytes, 'x'));
    EXPECT_EQ(output.percent(), 50);
}

// short_warning drops the "Warning:" word and everything from the first comma, then cuts to
// max_bytes with "..." counted. For example, 20 bytes leaves 17 'a' plus "...", and 8 bytes leaves
// room for two two-byte é but not half of a third.
TEST(ShortWarning, FirstClauseWithoutTheWordCutAtACharacter) {
    const struct {
        std::string line;
        size_t max_bytes;
        std::string shown;
    } cases[] = {
        {"Warning: video stream #0.0 ends at 1.60 s, 6.40 s before the others", 60, "video stream #0.0 ends at 1.60 s"},
        {"Warning:the input ended early", 60, "the input ended early"},
        {"Warning: " + std::string(80, 'a'), 20, std::string(17, 'a') + "..."},
        {"Warning: ééééé", 8, "éé..."},  // never half a character
    };
    for (const auto& c : cases) EXPECT_EQ(short_warning(c.line, c.max_bytes), c.shown) << c.line;
}

}  // namespace
