// The MPEG-4 video header's profile-and-level label follows what is coded: a player that trusts it
// must be able to play the stream.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "fixtures.h"
#include "files/mpeg4_level.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

// The level is stored as a number. In the table below, 9 stands for level 0b and 7 for level 3b,
// as noted there.
struct LabelCase {
    int width, height;
    double fps;
    long long bit_rate;
    bool advanced_tools;
    int profile, level;
};

TEST(Mpeg4Label, IsTheLowestLevelThatHoldsSizeRateAndBitRate) {
    // Each row gives a size, frame rate and bit rate, along with whether advanced tools are used,
    // and the profile and level expected for them.
    const LabelCase cases[] = {
        {176, 144, 15, 64000, false, FF_PROFILE_MPEG4_SIMPLE, 1},
        {128, 96, 5, 40000, false, FF_PROFILE_MPEG4_SIMPLE, 1},
        {176, 144, 15, 96000, false, FF_PROFILE_MPEG4_SIMPLE, 9},     // level 0b
        {176, 144, 30, 64000, false, FF_PROFILE_MPEG4_SIMPLE, 2},     // twice the macroblocks a second
        {176, 144, 15, 200000, false, FF_PROFILE_MPEG4_SIMPLE, 3},
        {352, 288, 15, 289000, false, FF_PROFILE_MPEG4_SIMPLE, 3},
        {352, 288, 25, 400000, false, FF_PROFILE_MPEG4_SIMPLE, 4},    // 4a: beyond level 3's 384 kbit/s
        {640, 480, 30, 2000000, false, FF_PROFILE_MPEG4_SIMPLE, 4},
        {720, 576, 25, 6000000, false, FF_PROFILE_MPEG4_SIMPLE, 5},
        {1920, 1080, 30, 20000000, false, FF_PROFILE_MPEG4_SIMPLE, 6},  // nothing holds it: the highest
        {176, 144, 15, 100000, true, FF_PROFILE_MPEG4_ADVANCED_SIMPLE, 1},
        {352, 288, 25, 1000000, true, FF_PROFILE_MPEG4_ADVANCED_SIMPLE, 7},  // level 3b
    };
    // The failure messages name only the size and bit rate, which are enough to tell the rows
    // apart.
    for (const LabelCase& c : cases) {
        const Mpeg4Label label = mpeg4_label(c.width, c.height, c.fps, c.bit_rate, c.advanced_tools);
        EXPECT_EQ(c.profile, label.profile) << c.width << "x" << c.height << " " << c.bit_rate;
        EXPECT_EQ(c.level, label.level) << c.width << "x" << c.height << " " << c.bit_rate;
    }
}

// Encodes a 0.4 s CIF clip as MPEG-4 at 25 fps with the given extra options, and returns the
// summary of the first stream. It returns an empty summary when the file lists no streams; a
// failed run is recorded as a test failure, but the function still returns.
StreamSummary coded_video(const std::vector<std::string>& options) {
    ClipSpec spec;
    spec.width = 352;
    spec.height = 288;
    spec.duration = 0.4;
    TempDir dir;
    std::vector<std::string> args{"-i", fixture_clip("cif.avi", spec), "-an", "-vcodec", "mpeg4", "-r", "25",
                                  "-s", "352x288"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-y", dir.file("out.3gp")});
    const ProcessResult run = run_cvtr(args);
    EXPECT_EQ(0, run.status) << run.err;
    const MediaSummary media = read_back(dir.file("out.3gp"));
    return media.streams.empty() ? StreamSummary{} : media.streams[0];
}

TEST(Mpeg4Label, IsReadBackFromTheHeaderOfTheFile) {
    // 352x288 at 25 fps and 400k is the table row labelled 4a, so level 4 must be written into the
    // header.
    const StreamSummary chosen = coded_video({"-b", "400k"});
    EXPECT_EQ("Simple Profile", chosen.profile);
    EXPECT_EQ(4, chosen.level);
    // The job's own arguments win.
    const StreamSummary given = coded_video({"-b", "400k", "-level", "3"});
    EXPECT_EQ(3, given.level);
}

}  // namespace
