// MP4 and 3GPP2 jobs as the builder makes them, run through the engine and read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "planning/command_builder.h"
#include "fixtures.h"
#include "media_probe.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

// The first stream of that kind, or null if the file has none.
const StreamSummary* stream_of(const MediaSummary& media, const std::string& kind) {
    for (const StreamSummary& s : media.streams)
        if (s.kind == kind) return &s;
    return nullptr;
}

struct TopLevelBox {
    std::string type;
    std::string payload_start;  // the first bytes of the box's payload (for ftyp: the major brand)
};

// The file's top-level boxes in file order, read from their size and type headers.
std::vector<TopLevelBox> top_level_boxes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<TopLevelBox> boxes;
    std::uint64_t offset = 0;
    unsigned char header[16];
    // Each box header starts at the running offset. A failed 8-byte read, such as at the end of
    // the file, ends the walk.
    while (file.seekg(static_cast<std::streamoff>(offset)) && file.read(reinterpret_cast<char*>(header), 8)) {
        std::uint64_t size = 0;
        // The size is big-endian: bytes 00 00 00 18 give 24.
        for (int i = 0; i < 4; ++i) size = size << 8 | header[i];
        std::uint64_t header_size = 8;
        // A size of 1 means a 64-bit size follows in the next 8 bytes, making the header 16 bytes.
        if (size == 1 && file.read(reinterpret_cast<char*>(header + 8), 8)) {
            size = 0;
            for (int i = 8; i < 16; ++i) size = size << 8 | header[i];
            header_size = 16;
        }
        TopLevelBox box{std::string(reinterpret_cast<char*>(header + 4), 4), std::string(4, '\0')};
        // The payload's first four bytes are read after the header. For ftyp these are the major
        // brand.
        file.read(box.payload_start.data(), 4);
        boxes.push_back(box);
        // A size below the header size, including 0, cannot move the offset forward, so the walk
        // stops.
        if (size < header_size) break;  // 0 runs to the end of the file
        offset += size;
        // A short read at the end of the file sets failbit, and without clearing it the next seekg
        // would fail.
        file.clear();
    }
    return boxes;
}

int box_position(const std::vector<TopLevelBox>& boxes, const std::string& type) {
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].type == type) return static_cast<int>(i);
    return -1;
}

// The source: a one-second 4:3 clip, 25 frames a second, stereo sound at 44100 Hz.
std::string four_by_three_source() {
    ClipSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.sample_rate = 44100;
    spec.channels = 2;
    // 320 x 240 gives the 4:3 shape that the MP4 test fits inside 640 x 360.
    return fixture_clip("four by three.avi", spec);
}

ConversionJob run_job(const ConversionSettings& settings, const std::string& source) {
    std::string type, duration;
    EXPECT_TRUE(probe_media_info(source, type, duration));
    const std::vector<ConversionJob> jobs = build_jobs(settings, {{source, duration, type, true}});
    EXPECT_EQ(jobs.size(), 1u);
    // The arguments after the first token are passed to run_cvtr. The job is returned so its paths
    // can be checked.
    const std::vector<std::string> args(jobs.at(0).tokens.begin() + 1, jobs.at(0).tokens.end());
    const ProcessResult run = run_cvtr(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return jobs.at(0);
}

TEST(Mp4Conversion, H264AndAacLcAtTheChosenSizeWithTheIndexFirst) {
    const std::string source = four_by_three_source();
    const MediaSummary original = read_back(source);
    const StreamSummary* original_video = stream_of(original, "video");
    ASSERT_NE(original_video, nullptr) << original.error;

    TempDir dir;
    ConversionSettings settings;
    settings.output_folder = dir.path();
    apply_file_format(settings, FILE_FORMAT_MP4);
    apply_picture_size(settings, picture_size_choices(FILE_FORMAT_MP4).index_of("640 x 360"));
    settings.frame_rate = frame_rate_choices(FILE_FORMAT_MP4).index_of("24 (Film)");
    const ConversionJob job = run_job(settings, source);
    // The engine's output name has the spaces of the source's name removed.
    EXPECT_EQ(job.engine_output_path, dir.file("fourbythree.mp4"));

    const MediaSummary media = read_back(job.engine_output_path);
    ASSERT_TRUE(media.opened) << media.error;
    EXPECT_NE(media.format.find("mp4"), std::string::npos) << media.format;
    const StreamSummary* video = stream_of(media, "video");
    const StreamSummary* sound = stream_of(media, "audio");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(sound, nullptr);

    EXPECT_EQ(video->codec, "h264");
    EXPECT_EQ(video->profile, "Main");
    EXPECT_EQ(video->level, 30);
    // The 4:3 picture fitted inside 640 x 360 is limited by the height: 360 × 4 / 3 = 480 wide.
    EXPECT_EQ(video->width, 480);
    EXPECT_EQ(video->height, 360);
    EXPECT_NEAR(av_q2d(video->frame_rate), 24.0, 0.01);
    EXPECT_EQ(video->decode_errors, 0);
    // The first video packet must be a key frame so playback can start at the beginning.
    EXPECT_TRUE(video->first_packet_key);
    EXPECT_EQ(sound->codec, "aac");
    EXPECT_EQ(sound->profile, "LC");
    EXPECT_EQ(sound->sample_rate, 44100);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->decode_errors, 0);

    // Each stream lasts as long as the source's own (whose sound runs a little past its pictures):
    // the pictures to within a frame, the sound to within a sound frame of the source's codec and
    // one of the output's.
    const double frame = 1.0 / 24;
    // One frame at 24 a second is about 0.042 s.
    EXPECT_NEAR(video->duration, original_video->duration, frame);
    const StreamSummary* original_sound = stream_of(original, "audio");
    ASSERT_NE(original_sound, nullptr);
    // Two sound frames of 1024 samples at 44100 Hz, about 0.046 s.
    EXPECT_NEAR(sound->duration, original_sound->duration, 2 * 1024.0 / 44100);

    const std::vector<TopLevelBox> boxes = top_level_boxes(job.engine_output_path);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().type, "ftyp");
    ASSERT_GE(box_position(boxes, "mdat"), 0);
    EXPECT_GE(box_position(boxes, "moov"), 0);
    // The moov index comes before the media data, so a player can start before reading the whole
    // file.
    EXPECT_LT(box_position(boxes, "moov"), box_position(boxes, "mdat"));

    // The frame is the 4:3 picture, fitted inside 640 x 360: no black columns beside it.
    const DecodedPicture picture = decode_picture(job.engine_output_path, 0.5);
    ASSERT_EQ(picture.width, 480);
    // Columns at both edges of the middle row must be brighter than black, so no bars were added
    // beside the picture.
    for (int x : {0, 2, 477, 479}) EXPECT_GT(picture.y_at(x, 180), 20) << "column " << x;
    // The sum of three samples across the frame must be above 60, so the picture is not dark as a
    // whole.
    EXPECT_GT(picture.y_at(200, 20) + picture.y_at(320, 180) + picture.y_at(440, 340), 3 * 20);
}

TEST(Mp4Conversion, ThreeGpp2WritesItsOwnContainer) {
    const std::string source = four_by_three_source();
    TempDir dir;
    ConversionSettings settings;
    settings.output_folder = dir.path();
    // The 3GPP2 defaults give MPEG-4 video at QCIF and AAC-LC sound.
    apply_file_format(settings, FILE_FORMAT_3GPP2);
    const ConversionJob job = run_job(settings, source);
    // The final path keeps the source's name, spaces included, with the .3g2 extension.
    EXPECT_EQ(job.final_path, dir.file("four by three.3g2"));

    const std::vector<TopLevelBox> boxes = top_level_boxes(job.engine_output_path);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().type, "ftyp");
    // The 3GPP2 container shows in the major brand of its first box.
    EXPECT_EQ(boxes.front().payload_start, "3g2a");

    const MediaSummary media = read_back(job.engine_output_path);
    ASSERT_TRUE(media.opened) << media.error;
    const StreamSummary* video = stream_of(media, "video");
    const StreamSummary* sound = stream_of(media, "audio");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(video->codec, "mpeg4");
    EXPECT_EQ(video->width, 176);
    EXPECT_EQ(video->height, 144);
    EXPECT_EQ(sound->codec, "aac");
    EXPECT_EQ(sound->profile, "LC");
}

// A slow-motion source of 120 frames a second keeps every second picture: 60 a second.
TEST(Mp4Conversion, SameAsSourceKeepsAtMostSixtyFramesASecond) {
    ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.frame_rate = {120, 1};
    // 120 frames a second for half a second makes 60 source frames.
    spec.duration = 0.5;
    spec.sample_rate = 44100;
    const std::string source = fixture_clip("slow motion.avi", spec);
    TempDir dir;
    ConversionSettings settings;
    settings.output_folder = dir.path();
    apply_file_format(settings, FILE_FORMAT_MP4);
    apply_picture_size(settings, picture_size_choices(FILE_FORMAT_MP4).index_of("320 x 240"));
    // apply_file_format chose Same as source, and the picture size change left it as it was.
    ASSERT_EQ(settings.frame_rate, FRAME_RATE_SAME_AS_SOURCE);
    const ConversionJob job = run_job(settings, source);

    const MediaSummary media = read_back(job.engine_output_path);
    const StreamSummary* video = stream_of(media, "video");
    ASSERT_NE(video, nullptr) << media.error;
    EXPECT_NEAR(av_q2d(video->frame_rate), 60.0, 0.01);
    // Keeping every second frame of 60 gives about 30 decoded frames over the same 0.5 s.
    EXPECT_NEAR(video->decoded_frames, 30, 1);
    EXPECT_NEAR(video->duration, 0.5, 1.0 / 60);
}

}  // namespace
