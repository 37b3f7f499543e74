// The reading side: summaries of bad files, the damaged-file helpers, decoded pictures, the
// shared fixture folder and the command-line generator.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Reads the whole file as raw bytes. If the path cannot be opened, the stream iterator starts at
// end and the vector is empty.
std::vector<char> bytes_of(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The default-spec clip made by fixture_clip; the truncation and damage tests both use it as their
// intact source.
std::string default_avi() { return fixture_clip("default.avi", ClipSpec{}); }

// A path that does not exist, a zero-length file and 20000 bytes of noise (seed 7) must each
// report not opened, give a non-empty reason and list no streams.
TEST(ReadBack, FilesThatDoNotOpenGiveAReason) {
    const std::string folder = fixture_folder();
    write_empty_file(folder + "/empty.avi");
    write_random_file(folder + "/noise.avi", 20000, 7);
    for (const std::string name : {"missing.avi", "empty.avi", "noise.avi"}) {
        SCOPED_TRACE(name);
        const MediaSummary media = read_back(folder + "/" + name);
        EXPECT_FALSE(media.opened);
        EXPECT_NE(media.error, "");
        EXPECT_TRUE(media.streams.empty());
    }
}

TEST(ReadBack, TruncatedClipLosesItsEnd) {
    const std::string clip = default_avi();
    const std::string cut = fixture_folder() + "/cut.avi";
    // Integer division: a 100001-byte clip gives half = 50000.
    const size_t half = std::filesystem::file_size(clip) / 2;
    write_truncated_copy(clip, cut, half);
    EXPECT_EQ(std::filesystem::file_size(cut), half);

    const MediaSummary whole = read_back(clip);
    const MediaSummary truncated = read_back(cut);
    ASSERT_TRUE(truncated.opened) << truncated.error;
    ASSERT_EQ(truncated.streams.size(), whole.streams.size());
    // Fewer packets, but some decoded frames: the cut removes the end and keeps a readable start.
    EXPECT_LT(truncated.streams[0].packets, whole.streams[0].packets);
    EXPECT_GT(truncated.streams[0].decoded_frames, 0);
}

TEST(ReadBack, DamagedCopyChangesOnlyItsMiddle) {
    const std::string clip = default_avi();
    const std::string damaged = fixture_folder() + "/damaged.avi";
    write_damaged_copy(clip, damaged, 4096, 3);
    const std::vector<char> before = bytes_of(clip), after = bytes_of(damaged);
    ASSERT_EQ(after.size(), before.size());
    // The damaged 4096-byte span is centred: for a 100000-byte clip, first = (100000 - 4096) / 2 =
    // 47952. The bytes before and after the span must match, and the span itself must differ
    // somewhere.
    const size_t first = (before.size() - 4096) / 2;
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + first, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + first + 4096, before.end(), after.begin() + first + 4096));
    EXPECT_FALSE(std::equal(before.begin() + first, before.begin() + first + 4096, after.begin() + first));

    const MediaSummary media = read_back(damaged);
    ASSERT_TRUE(media.opened) << media.error;
    EXPECT_GT(media.streams[0].decoded_frames, 0);
}

TEST(ReadBack, ReportsProfileKeysAndRates) {
    ClipSpec spec;
    spec.container = "mp4";
    spec.video_codec = "mpeg4";
    const MediaSummary media = read_back(fixture_clip("profile.mp4", spec));
    ASSERT_EQ(media.streams.size(), 2u);
    EXPECT_NE(media.format.find("mp4"), std::string::npos);
    // With 25 video packets, a duration of 1.0 ± 0.1 s means about 25 pictures per second.
    EXPECT_NEAR(media.duration, 1.0, 0.1);
    const StreamSummary& video = media.streams[0];
    EXPECT_EQ(video.profile, "Simple Profile");
    EXPECT_EQ(video.packets, 25);
    EXPECT_EQ(video.key_packets, 3) << "pictures 0, 12 and 24";
    EXPECT_GT(video.bit_rate, 0);
    // av_cmp_q returns 0 only for equal rationals, so the sample aspect must be exactly 1:1.
    EXPECT_EQ(av_cmp_q(video.sample_aspect, AVRational{1, 1}), 0);
    EXPECT_EQ(media.streams[1].profile, "LC");
}

TEST(DecodePicture, ShowsTheMovingBarAtTheAskedTime) {
    ClipSpec spec;
    spec.container = "matroska";
    spec.start_time = 2.0;
    const std::string clip = fixture_clip("bar.mkv", spec);

    const DecodedPicture first = decode_picture(clip);
    ASSERT_EQ(first.width, 160);
    ASSERT_EQ(first.height, 120);
    // The u plane is half as wide and half as tall as the picture: 80 × 60 = 4800 samples for 160
    // × 120.
    ASSERT_EQ(first.u.size(), 80u * 60u);
    EXPECT_GT(first.y_at(5, 60), 200) << "the bar starts at the left edge";
    EXPECT_LT(first.y_at(60, 60), 150);

    // Picture 12 has the bar at x = 48.
    const DecodedPicture later = decode_picture(clip, 2.48);
    ASSERT_EQ(later.width, 160);
    EXPECT_GT(later.y_at(55, 60), 200);
    EXPECT_LT(later.y_at(5, 60), 150);

    // A width of 0 stands for no picture; both a time past the end and a missing file give it.
    EXPECT_EQ(decode_picture(clip, 10.0).width, 0) << "no picture after the end";
    EXPECT_EQ(decode_picture(fixture_folder() + "/missing.mkv").width, 0);
}

// A second call with the same name but a changed sample_rate returns the same path and leaves the
// modification time unchanged. The spec is not compared; the existing file is reused.
TEST(FixtureClip, IsMadeOnceInTheSharedFolder) {
    ClipSpec spec;
    spec.container = "wav";
    const std::string path = fixture_clip("once.wav", spec);
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(fixture_folder()));
    const auto written = std::filesystem::last_write_time(path);
    spec.sample_rate = 8000;
    EXPECT_EQ(fixture_clip("once.wav", spec), path);
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

TEST(MakeFixtureTool, WritesTheAskedClipAndRefusesBadOptions) {
    const std::string out = fixture_folder() + "/tool.mkv";
    // Output is sent to /dev/null so the tool's messages do not clutter the test log.
    // --audio-first makes audio stream 0.
    const std::string command = std::string(MAKE_FIXTURE_PATH) +
        " --container matroska --size 96x64 --rate 10 --duration 0.5 --sample-rate 44100"
        " --channels 2 --audio-first --video-codec mpeg4 " + out + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const MediaSummary media = read_back(out);
    ASSERT_EQ(media.streams.size(), 2u);
    EXPECT_EQ(media.streams[0].sample_rate, 44100);
    EXPECT_EQ(media.streams[0].channels, 2);
    EXPECT_EQ(media.streams[1].codec, "mpeg4");
    EXPECT_EQ(media.streams[1].width, 96);
    // 0.5 s at 10 pictures per second gives 5 video packets.
    EXPECT_EQ(media.streams[1].packets, 5);

    const std::string bad = std::string(MAKE_FIXTURE_PATH) + " --size huge " + out + " > /dev/null 2>&1";
    // std::system returns a wait status; WEXITSTATUS takes the tool's exit code out of it, which
    // must be 2 for a bad option value.
    EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2);
}

}  // namespace
