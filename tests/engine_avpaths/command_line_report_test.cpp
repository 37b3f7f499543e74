// What a conversion through the command-line program prints and writes about itself: status
// line, totals, drop messages, video statistics, pad bands.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "fixtures.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

// Every test that needs no special clip uses the same fixture name, built from a default ClipSpec.
std::string clip_25fps() { return fixture_clip("report_25.avi", ClipSpec{}); }

// Counts non-overlapping occurrences, because each search resumes after the end of the previous
// match: "aa" is found once in "aaa", not twice.
int count_of(const std::string& text, const std::string& word) {
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
    return count;
}

TEST(CommandLineReport, FinalStatusLineAndTotals) {
    TempDir dir;
    const ProcessResult run =
        run_cvtr({"-i", clip_25fps(), "-vcodec", "mpeg4", "-r", "15", "-v", "2", "-y", dir.file("out.avi")});
    ASSERT_EQ(0, run.status) << run.err;
    // The final status line must end in four spaces and a carriage return, and the totals line
    // must follow it directly. A change to the padding or line ending in the engine's report
    // breaks this match.
    const std::regex last_line(
        R"(frame=\s*\d+ fps=\s*\d+ q=-?\d+\.\d Lsize=\s*\d+kB time=\d+\.\d bitrate=\s*[\d.]+kbits/s dup=\d+ drop=\d+    \r)"
        R"(\nvideo:\d+kB audio:\d+kB global headers:\d+kB muxing overhead -?[\d.]+%\n)");
    EXPECT_TRUE(std::regex_search(run.err, last_line)) << run.err;
}

TEST(CommandLineReport, DropsAreToldAndCounted) {
    TempDir dir;
    ClipSpec spec;
    spec.frame_rate = AVRational{30, 1};
    spec.audio = false;
    const std::string source = fixture_clip("report_30.avi", spec);
    const ProcessResult run =
        run_cvtr({"-i", source, "-vcodec", "mpeg4", "-r", "15", "-v", "3", "-y", dir.file("out.avi")});
    ASSERT_EQ(0, run.status) << run.err;
    // Each drop is told on its own line at this verbosity. The packet check below expects 30
    // frames in, so halving the rate from 30 to 15 should drop about 15 of them. The bounds 12 to
    // 16 leave room for rounding at the start and end.
    const int told = count_of(run.err, "*** drop!\n");
    EXPECT_GE(told, 12);
    EXPECT_LE(told, 16);
    std::smatch counters;
    // Lowering the rate must never duplicate, so dup is 0, and the drop counter in the totals must
    // equal the number of messages printed.
    ASSERT_TRUE(std::regex_search(run.err, counters, std::regex(R"(dup=(\d+) drop=(\d+)    \r\nvideo:)")));
    EXPECT_EQ("0", counters[1].str());
    EXPECT_EQ(std::to_string(told), counters[2].str());
    const MediaSummary out = read_back(dir.file("out.avi"));
    ASSERT_EQ(1u, out.streams.size());
    // Frames that were not dropped are the packets written, within one: 30 - 15 = 15 packets when
    // 15 drops were told.
    EXPECT_NEAR(30 - told, out.streams[0].packets, 1);
}

TEST(CommandLineReport, VideoStatisticsFileHasOneLinePerFrame) {
    TempDir dir;
    const std::string stats = dir.file("stats.log");
    const ProcessResult run = run_cvtr(
        {"-i", clip_25fps(), "-an", "-vcodec", "mpeg4", "-vstats_file", stats, "-y", dir.file("out.avi")});
    ASSERT_EQ(0, run.status) << run.err;
    std::ifstream in(stats);
    const std::regex line_format(
        R"(frame= +\d+ q= +-?\d+\.\d f_size= +\d+ s_size= +\d+kB time= \d+\.\d{3} br= +[\d.]+kbits/s avg_br= +[\d.]+kbits/s type= [IPB])");
    int lines = 0;
    // The whole line must match, not just contain the pattern. The loop counts every line, so the
    // count covers blank or malformed lines too.
    for (std::string line; std::getline(in, line); ++lines) EXPECT_TRUE(std::regex_match(line, line_format)) << line;
    const MediaSummary out = read_back(dir.file("out.avi"));
    ASSERT_EQ(1u, out.streams.size());
    EXPECT_GT(lines, 0);
    EXPECT_LE(lines, out.streams[0].packets);
    EXPECT_GE(lines, out.streams[0].packets - 2);  // frames left in the encoder at the end come by the drain
}

TEST(CommandLineReport, VideoStatisticsFileInAMissingFolderEndsTheRun) {
    TempDir dir;
    const ProcessResult run = run_cvtr({"-i", clip_25fps(), "-vcodec", "mpeg4", "-vstats_file",
                                        "/no/such/dir/x.log", "-y", dir.file("out.avi")});
    EXPECT_EQ(1, run.status);
    // The engine's last line; the libraries may still note what their encoders held when closed.
    std::string engine_lines = run.err;
    // Strips trailing lines that start with "[" (library log lines), one per pass. The search
    // starts before the final newline so the match is not that newline itself. A line is removed
    // only if it is the last line; otherwise the loop stops. For example, "...directory\n[x]
    // held\n" becomes "...directory\n".
    for (size_t line; (line = engine_lines.rfind("\n[", engine_lines.size() - 2)) != std::string::npos;) {
        if (engine_lines.find('\n', line + 1) + 1 != engine_lines.size()) break;
        engine_lines.erase(line + 1);
    }
    const std::string tail = "fopen: No such file or directory\n";
    ASSERT_GE(engine_lines.size(), tail.size()) << run.err;
    EXPECT_EQ(tail, engine_lines.substr(engine_lines.size() - tail.size())) << run.err;
}

TEST(CommandLineReport, PadBandsTakeThePadColour) {
    TempDir dir;
    const std::string out = dir.file("padded.avi");
    const ProcessResult run = run_cvtr({"-i", clip_25fps(), "-an", "-vcodec", "mpeg4", "-qscale", "2", "-s",
                                        "160x96", "-padtop", "16", "-padbottom", "16", "-padcolor", "FF0000", "-y",
                                        out});
    ASSERT_EQ(0, run.status) << run.err;
    const DecodedPicture picture = decode_picture(out, 0.2);
    // The height is the scaled 96 plus the 16-row bands at top and bottom: 96 + 16 + 16 = 128.
    ASSERT_EQ(160, picture.width);
    ASSERT_EQ(128, picture.height);
    // Rows 0 and 7 lie in the top band (rows 0 to 15), and rows 120 and 127 in the bottom band
    // (rows 112 to 127). Each is sampled at the left edge, the centre and the right edge.
    for (int row : {0, 7, 120, 127}) {
        for (int x : {0, 80, 159}) {
            // FF0000 in BT.601 full-range YUV gives Y = 0.299 × 255 ≈ 76, U = 128 − 0.169 × 255 ≈
            // 85, and V = 128 + 0.5 × 255 ≈ 255. The tolerance of 4 absorbs coding loss at qscale
            // 2.
            EXPECT_NEAR(76, picture.y_at(x, row), 4) << "row " << row;
            EXPECT_NEAR(85, picture.u_at(x, row), 4) << "row " << row;
            EXPECT_NEAR(255, picture.v_at(x, row), 4) << "row " << row;
        }
    }
}

}  // namespace
