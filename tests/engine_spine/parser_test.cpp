// The option table and the parser, in-process: what each rule stores and where it stops.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "cvtr.h"
#include "engine_harness.h"
#include "options/option_table.h"

namespace {

// The walk stops at the first row with a null name, which is the terminator and is not counted.
// There are 102 rows with distinct names, "L" first and the catch-all "default" last at index 101.
TEST(OptionTable, HasOneHundredAndTwoUniqueRowsEndingWithTheCatchAll) {
    std::set<std::string> names;
    int rows = 0;
    for (const OptionSpec* row = option_table; row->name; ++row, ++rows) {
        names.insert(row->name);
        EXPECT_NE(row->help, nullptr) << row->name;
        // Every row that takes an argument must name that argument for the help text.
        if (row->flags & OPTION_TAKES_ARG) {
            EXPECT_NE(row->argname, nullptr) << row->name;
        }
    }
    EXPECT_EQ(rows, 102);
    EXPECT_EQ(names.size(), 102u);
    EXPECT_STREQ(option_table[101].name, "default");
    EXPECT_STREQ(option_table[0].name, "L");
}

TEST(OptionTable, LookupIsExactAndCaseSensitive) {
    // No match returns the terminating row, whose name is null, rather than a null pointer. Only
    // exact names match: "vcode" is not taken as a prefix.
    EXPECT_STREQ(find_option_spec(option_table, "vcodec")->name, "vcodec");
    EXPECT_EQ(find_option_spec(option_table, "VCODEC")->name, nullptr);
    EXPECT_EQ(find_option_spec(option_table, "vcode")->name, nullptr);
    EXPECT_EQ(find_option_spec(option_table, "")->name, nullptr);
}

TEST(Parser, FileNamesOptionEndAndBooleans) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {{"--", "-i", "-y"}, {"-i", "-y"}},              // "--" ends option processing
        {{"-", "out.3gp"}, {"-", "out.3gp"}},            // a lone "-" is a name
        {{"-y", "out.3gp"}, {"out.3gp"}},                // a boolean never takes the next element
        {{"a.3gp", "-an", "b.3gp"}, {"a.3gp", "b.3gp"}},
    };
    EngineHarness harness;
    // files() is cleared by each parse, so each case sees only its own names.
    for (const Case& c : cases) {
        const EngineRun run = harness.parse(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(harness.files(), c.files) << c.args[0];
    }
    // Parsed again because the cases above reset the engine each time; this checks that -y stores
    // 1.
    harness.parse({"-y", "out.3gp"});
    EXPECT_EQ(engine.y, 1);
}

TEST(Parser, StoresEveryKindAndTheLaterValueWins) {
    EngineHarness harness;
    const EngineRun run = harness.parse({"-vsync", "2", "-vsync", "0", "-fs", "12345678901", "-muxdelay", "1.25",
                                         "-title", "first", "-title", "second", "-vol", "junk", "-vframes", "7",
                                         "-aframes", "9", "-vc", "0x10", "-v", "-1", "-ar", "8000", "-ac", "2",
                                         "-strict", "-2", "-top", "1", "-rc_eq", "tex", "-tvstd", "PAL"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The second -vsync replaces the first.
    EXPECT_EQ(engine.vsync, 0);
    // 12345678901 exceeds 32 bits, so -fs keeps a 64-bit value.
    EXPECT_EQ(engine.fs, 12345678901LL);
    EXPECT_FLOAT_EQ(engine.muxdelay, 1.25f);
    EXPECT_EQ(engine.title, "second");
    EXPECT_EQ(engine.vol, 0);  // text that is not a number stores 0
    EXPECT_EQ(engine.frame_limits[KIND_VIDEO], 7);
    EXPECT_EQ(engine.frame_limits[KIND_AUDIO], 9);
    // Kinds with no limit given stay at INT32_MAX.
    EXPECT_EQ(engine.frame_limits[KIND_DATA], INT32_MAX);
    // "0x10" is read as hexadecimal, giving 16.
    EXPECT_EQ(engine.vc, 16);
    EXPECT_EQ(engine.v, -1);
    EXPECT_EQ(engine.ar, 8000);
    EXPECT_EQ(engine.ac, 2);
    EXPECT_EQ(engine.strict, -2);
    EXPECT_EQ(engine.top, 1);
    EXPECT_STREQ(engine.rc_eq, "tex");
    EXPECT_EQ(engine.tvstd, "PAL");
}

TEST(Parser, FailuresNameTheOptionAsWrittenAndStopThere) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"-vsync"}, "cvtr: missing argument for option '-vsync'"},
        {{"-y", "-title"}, "cvtr: missing argument for option '-title'"},
        // an unknown name goes to the catch-all, which takes an argument
        {{"-nosuchopt"}, "cvtr: missing argument for option '-nosuchopt'"},
        {{"-nosuchopt", "1", "-author", "x"}, "cvtr: unrecognized option '-nosuchopt'"},
        {{"-Y", "1"}, "cvtr: unrecognized option '-Y'"},
    };
    EngineHarness harness;
    for (const Case& c : cases) {
        const EngineRun run = harness.parse(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.message, c.message);
        EXPECT_EQ(run.err, c.message + "\n");
    }
    EXPECT_EQ(engine.author, "");  // nothing after the failing option was applied
}

TEST(TimeOptions, DurationsDatesAndTheirErrors) {
    EngineHarness harness;
    ASSERT_EQ(harness.parse({"-t", "1.5", "-ss", "00:01:02.5", "-itsoffset", "-2",
                             "-timestamp", "2007-05-01 12:00:00Z"}).status, 0);
    // Durations are stored in microseconds: 1.5 s is 1500000, and 00:01:02.5 is 62.5 s, or
    // 62500000.
    EXPECT_EQ(engine.t, 1500000);
    EXPECT_EQ(engine.ss, 62500000);
    EXPECT_EQ(engine.itsoffset, -2000000);
    EXPECT_EQ(engine.timestamp, 1178020800);  // whole seconds

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"-t", "abc"}, "Invalid duration specification: abc"},
        {{"-ss", "1:xx"}, "Invalid duration specification: 1:xx"},
        {{"-timestamp", "yesterday-ish"}, "Invalid date specification: yesterday-ish"},
    };
    // Each bad value ends the parse with status 1, and the message quotes the text as given.
    for (const Case& c : cases) {
        const EngineRun run = harness.parse(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.message, c.message);
    }
}

}  // namespace
