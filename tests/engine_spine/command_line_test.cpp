// The cvtr program's informational output and its answers to bad command lines and bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include "fixtures.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

// Group headings in the order the help text must show them. Every heading after the first carries
// its leading blank line, so searching "\nVideo options:\n" cannot match inside "Advanced Video
// options:".
const char* const help_headings[] = {
    "Main options:\n",           "\nVideo options:\n", "\nAdvanced Video options:\n",
    "\nAudio options:\n",        "\nAdvanced Audio options:\n", "\nSubtitle options:\n",
    "\nAudio/Video grab options:\n", "\nAdvanced options:\n",
};

// Counts overlapping matches, because each search restarts one character past the previous hit:
// "aa" in "aaa" counts 2. An empty part matches at every position, giving text.size() + 1.
size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Trailing newlines are stripped first, so a message ending in "\n" still yields its own text.
// When no newline remains, rfind gives npos and npos + 1 wraps to 0, so the whole text comes back.
std::string last_line(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    return trimmed.substr(trimmed.rfind('\n') + 1);
}

// With no arguments the banner goes to standard error and the usage text to standard output, and
// the run still fails with status 1.
TEST(CommandLine, NoArgumentsPrintsBannerAndHelpAndFails) {
    const ProcessResult result = run_cvtr({});
    EXPECT_EQ(result.status, 1);
    // rfind with start position 0 can only match at offset 0, so comparing its result with 0 is a
    // starts-with test.
    EXPECT_EQ(result.err.rfind("FFmpeg version SVN-rUNKNOWN, Copyright (c) 2000-2007 ", 0), 0u) << result.err;
    EXPECT_EQ(result.out.rfind("usage: cvtr [[infile options] -i infile]... {[outfile options] outfile}...\n"
                               "Hyper fast Audio and Video encoder\n\nMain options:\n", 0),
              0u);
    // previous holds the offset of the last heading found, so each later heading must sit at or
    // after it.
    size_t previous = 0;
    for (const char* heading : help_headings) {
        const size_t at = result.out.find(heading);
        // ASSERT rather than EXPECT: after a missing heading the remaining order checks would
        // compare against npos.
        ASSERT_NE(at, std::string::npos) << heading;
        EXPECT_GE(at, previous) << heading;
        previous = at;
    }
    // The libraries' own option listings follow the groups, on standard output.
    EXPECT_GT(result.out.find("AVCodecContext AVOptions:"), previous);
    EXPECT_NE(result.out.find("AVFormatContext AVOptions:"), std::string::npos);
    EXPECT_NE(result.out.find("SWScaler AVOptions:"), std::string::npos);
    // The listings must not also leak into the error stream.
    EXPECT_EQ(result.err.find("AVOptions"), std::string::npos);
}

// The usage line shows only the link's own name, "phoneconv", not the temporary directory path,
// while option errors (see BadOptionsNameTheProgramAndTheOption) print the full path as called.
TEST(CommandLine, UsageLineNamesTheProgramAsItWasCalled) {
    TempDir dir;
    const std::string link = dir.file("phoneconv");
    // std::filesystem::create_symlink throws on failure, which ends the test before the run.
    std::filesystem::create_symlink(CVTR_PATH, link);
    const ProcessResult result = run_process(link, {});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.rfind("usage: phoneconv [[infile options] -i infile]... {[outfile options] outfile}...\n", 0),
              0u)
        << result.out.substr(0, 200);
}

// An explicit -h ends with status 0, unlike the bare call above.
TEST(CommandLine, HelpRowsAreLaidOutAndGrouped) {
    const ProcessResult result = run_cvtr({"-h"});
    EXPECT_EQ(result.status, 0);
    const std::string& help = result.out;
    // label padded to 17 columns, two spaces, the help text; a longer label pushes the text right
    EXPECT_NE(help.find("\n-vframes number     set the number of video frames to record\n"), std::string::npos);
    EXPECT_NE(help.find("\n-map file:stream[:syncfile:syncstream]  set input stream mapping\n"), std::string::npos);
    EXPECT_NE(help.find("\n-me_threshold       motion estimaton threshold\n"), std::string::npos);
    EXPECT_NE(help.find("\n-y                  overwrite output files\n"), std::string::npos);
    EXPECT_NE(help.find("\n-crf factor         code every picture at constant quality with the H.264 encoder "
                        "(0-51, lower is better)\n"), std::string::npos);
    // This label, like -map's, is longer than 17 columns, and its help text is empty, so the row
    // ends with the two separating spaces.
    EXPECT_NE(help.find("\n-absf bitstream filter  \n"), std::string::npos);
    // the plain subtitle options are listed in the main group and again in their own
    EXPECT_EQ(count_of(help, "\n-scodec codec       force subtitle codec ('copy' to copy stream)\n"), 2u);
    // The two trailing spaces stop "-sn" from matching longer labels that start with the same
    // letters.
    EXPECT_EQ(count_of(help, "\n-sn  "), 2u);
    // Appears once, so -isync is listed in one group only.
    EXPECT_EQ(count_of(help, "\n-isync "), 1u);
    // The catch-all row never appears in the help.
    EXPECT_EQ(help.find("\n-default"), std::string::npos);
    const size_t grab = help.find("\nAudio/Video grab options:\n");
    // -tvstd must be listed under the grab group, after its heading.
    EXPECT_GT(help.find("\n-tvstd standard     set television standard (NTSC, PAL (SECAM))\n"), grab);
}

TEST(CommandLine, BannerShowsTheLinkedLibraries) {
    const ProcessResult result = run_cvtr({"-h"});
    // The configuration line must match exactly what the linked libavformat reports.
    const std::string config = std::string("  configuration: ") + avformat_configuration() + "\n";
    EXPECT_NE(result.err.find(config), std::string::npos);
    for (auto [name, version] : {std::pair{"libavutil", avutil_version()}, {"libavcodec", avcodec_version()},
                                 {"libavformat", avformat_version()}}) {
        // Each version is a packed integer split with the AV_VERSION_* macros into the dotted form
        // the banner prints.
        const std::string line = std::string("  ") + name + " version: " + std::to_string(AV_VERSION_MAJOR(version)) +
                                 "." + std::to_string(AV_VERSION_MINOR(version)) + "." +
                                 std::to_string(AV_VERSION_MICRO(version)) + "\n";
        EXPECT_NE(result.err.find(line), std::string::npos) << line;
    }
    // The build line must be the last line of the error stream. "[ 0-9]\\d" accepts a space-padded
    // day as well as a two-digit one.
    EXPECT_TRUE(std::regex_search(result.err, std::regex("\n  built on [A-Z][a-z]{2} [ 0-9]\\d \\d{4} "
                                                         "\\d\\d:\\d\\d:\\d\\d, gcc: [^\n]+\n$")))
        << result.err;
}

TEST(CommandLine, VersionAndLicence) {
    const ProcessResult version = run_cvtr({"-version"});
    EXPECT_EQ(version.status, 0);
    // -version prints the packed version integers undotted, on standard output, and exits 0.
    EXPECT_EQ(version.out, "FFmpeg SVN-rUNKNOWN\nlibavutil   " + std::to_string(avutil_version()) +
                               "\nlibavcodec  " + std::to_string(avcodec_version()) + "\nlibavformat " +
                               std::to_string(avformat_version()) + "\n");

    // -L prints the licence and ends with status 0, so the unknown option after it never produces
    // an error.
    const ProcessResult licence = run_cvtr({"-L", "-nosuchopt", "1"});
    EXPECT_EQ(licence.status, 0);  // ends before the bad option is reached
    // Fourteen newlines: the licence is exactly fourteen lines.
    EXPECT_EQ(count_of(licence.out, "\n"), 14u);
    EXPECT_EQ(licence.out.rfind("FFmpeg is free software", 0), 0u);
    EXPECT_NE(licence.out.find("version 2.1 of the License, or (at your option) any later version."),
              std::string::npos);
    EXPECT_NE(licence.out.find("WITHOUT ANY WARRANTY"), std::string::npos);
}

TEST(CommandLine, BadOptionsNameTheProgramAndTheOption) {
    const ProcessResult unknown = run_cvtr({"-nosuchopt", "1"});
    EXPECT_EQ(unknown.status, 1);
    // Error lines are prefixed with the program path exactly as passed to exec.
    EXPECT_EQ(last_line(unknown.err), std::string(CVTR_PATH) + ": unrecognized option '-nosuchopt'");
    const ProcessResult missing = run_cvtr({"-i"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(last_line(missing.err), std::string(CVTR_PATH) + ": missing argument for option '-i'");
}

TEST(CommandLine, LibraryOptionsReachTheCatchAll) {
    // These options are not rows of their own and pass through the catch-all without error, so the
    // run gets past parsing and stops only for lack of an output file.
    const ProcessResult result = run_cvtr({"-b", "64k", "-ab", "12.2k", "-g", "12"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(last_line(result.err), "Must supply at least one output file");
}

TEST(CommandLine, BenchmarkAddsOneLineAfterACompletedRun) {
    TempDir dir;
    ClipSpec spec;
    spec.container = "avi";
    // -y allows overwriting out.3gp, and the conversion must complete for the benchmark line to be
    // printed.
    const ProcessResult result = run_cvtr({"-y", "-benchmark", "-i", fixture_clip("bench.avi", spec), "-vcodec",
                                           "mpeg4", "-acodec", "aac", dir.file("out.3gp")});
    EXPECT_EQ(result.status, 0) << result.err;
    // regex_match covers all of standard output, so the benchmark line must be the only output
    // there.
    EXPECT_TRUE(std::regex_match(result.out, std::regex("bench: utime=\\d+\\.\\d{3}s\n"))) << result.out;
}

TEST(CommandLine, OutputWithoutInputIsRefusedAndTheFileItCreatedIsRemoved) {
    TempDir dir;
    // Only an output name is given, with -y, so the run fails before any input exists.
    const ProcessResult result = run_cvtr({"-y", dir.file("out.3gp")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(last_line(result.err), "Must supply at least one input file");
    // No file may remain at the output path after the refusal.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.3gp")));
}

// Each file fails to open in its own way: absent, empty, random bytes under two names, and two
// truncated copies of a good clip.
TEST(CommandLine, FilesThatDoNotOpenGetTheirMessage) {
    TempDir dir;
    ClipSpec spec;
    spec.container = "avi";
    const std::string good = fixture_clip("open_errors.avi", spec);
    write_empty_file(dir.file("empty.avi"));
    write_random_file(dir.file("noise.avi"), 65536, 7);
    write_random_file(dir.file("noise.bin"), 65536, 11);
    write_truncated_copy(good, dir.file("cut.avi"), 300);
    write_truncated_copy(good, dir.file("cut_early.avi"), 16);

    struct Case {
        std::string name;
        std::vector<std::string> allowed;  // messages after "<name>: "
    };
    // Damaged files may fail at different stages, so any of these messages is accepted for them.
    const std::vector<std::string> unreadable = {"Unknown format", "Error while parsing header",
                                                 "I/O error occured", "could not find codec parameters"};
    const Case cases[] = {
        {dir.file("missing.avi"), {"no such file or directory"}},
        {dir.file("empty.avi"), unreadable},
        {dir.file("noise.avi"), unreadable},
        {dir.file("noise.bin"), {"Unknown format"}},
        {dir.file("cut.avi"), unreadable},
        {dir.file("cut_early.avi"), unreadable},
    };
    for (const Case& c : cases) {
        const ProcessResult result = run_cvtr({"-i", c.name, dir.file("out.3gp")});
        EXPECT_EQ(result.status, 1) << c.name << "\n" << result.err;
        // If "<name>: " never appears, the whole error text is checked. Otherwise the check uses
        // the text after its last occurrence: for "/t/empty.avi: Unknown format\n" it becomes
        // "Unknown format\n".
        std::string message = result.err.substr(result.err.find(c.name + ": ") == std::string::npos
                                                    ? 0
                                                    : result.err.rfind(c.name + ": ") + c.name.size() + 2);
        bool known = false;
        // A prefix match against any allowed message is enough; rfind at 0 is a starts-with test.
        for (const std::string& allowed : c.allowed) known = known || message.rfind(allowed, 0) == 0;
        EXPECT_TRUE(known) << c.name << "\n" << result.err;
        EXPECT_FALSE(result.err.empty());
    }
}

}  // namespace
