// Damaged sources: a stream that cannot be decoded at all fails the job and names the stream, sound
// with packets missing keeps in step with the picture, and a source that ends long before its
// stated duration converts with a warning.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "job_runner.h"
#include "owners.h"
#include "temp_dir.h"
#include "timed_media.h"

namespace {

std::string clip(const std::string& container, const std::string& name, double seconds) {
    ClipSpec spec;
    spec.container = container;
    spec.duration = seconds;
    return fixture_clip(name, spec);
}

bool is_kind(const AVStream* stream, AVMediaType kind) { return stream->codecpar->codec_type == kind; }

TEST(DamagedMedia, VideoThatCannotBeDecodedFailsTheJobNamingTheStream) {
    TempDir sources, outputs;
    const std::string path = sources.file("blank_video.mp4");
    write_edited_remux(clip("mp4", "intact.mp4", 2.0), path, "mp4", [](AVPacket* packet, const AVStream* stream) {
        if (is_kind(stream, AVMEDIA_TYPE_VIDEO) && av_packet_make_writable(packet) >= 0)
            memset(packet->data, 0, static_cast<size_t>(packet->size));
        return true;
    });

    const JobRun run = run_job(job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path()), path);

    EXPECT_EQ(run.process.status, 1) << run.process.err;
    EXPECT_NE(run.process.err.find("Input stream #0.0 (video) could not be decoded"), std::string::npos)
        << run.process.err;
    EXPECT_FALSE(std::filesystem::exists(run.job.engine_output_path));
}

// Seconds of sound the decoder gives back from the output, not what its timestamps claim.
double decoded_sound_seconds(const StreamSummary& audio) {
    const double frame = audio.codec == "aac" ? 1024.0 : 160.0;  // samples in an AAC or AMR-NB frame
    return audio.decoded_frames * frame / audio.sample_rate;
}

struct HoleCase {
    const char* name;
    const char* container;
    const char* file_name;
    const char* audio_codec;
    double seconds;
    std::vector<int> lost_sound_packets;  // by their order in the source
    int audio_format;
};

void PrintTo(const HoleCase& c, std::ostream* os) { *os << c.name; }

class SoundWithHoles : public testing::TestWithParam<HoleCase> {};

TEST_P(SoundWithHoles, LastsAsLongAsTheSourceSoundWithSilenceInTheHoles) {
    const HoleCase& c = GetParam();
    TempDir sources, outputs;
    const std::string path = sources.file(c.file_name);
    int sound_packets = 0;
    ClipSpec spec;
    spec.container = c.container;
    spec.duration = c.seconds;
    spec.audio_codec = c.audio_codec;
    write_edited_remux(fixture_clip(std::string("intact_") + c.file_name, spec), path, c.container,
                       [&](AVPacket*, const AVStream* stream) {
                           if (!is_kind(stream, AVMEDIA_TYPE_AUDIO)) return true;
                           const int index = sound_packets++;
                           return std::find(c.lost_sound_packets.begin(), c.lost_sound_packets.end(), index) ==
                                  c.lost_sound_packets.end();
                       });
    const MediaSummary source = read_back(path);
    const StreamSummary* source_sound = stream_of(source, "audio");
    ASSERT_NE(nullptr, source_sound);
    // What the source would give without its holes: its own sound frames, and those it lost.
    const double source_frame = decoded_sound_seconds(*source_sound) / source_sound->decoded_frames;
    const double intact = decoded_sound_seconds(*source_sound) + c.lost_sound_packets.size() * source_frame;

    const JobRun run = run_job(job_settings(c.audio_format, ZoomMode::LetterBox, outputs.path()), path);

    ASSERT_EQ(run.process.status, 0) << run.process.err;
    const StreamSummary* video = stream_of(run.output, "video");
    const StreamSummary* audio = stream_of(run.output, "audio");
    ASSERT_TRUE(video && audio);
    const double output_frame = c.audio_format == AUDIO_AAC_LC ? 1024.0 / 22050 : 160.0 / 8000;
    // The last output frame is filled up to its whole length.
    EXPECT_GE(decoded_sound_seconds(*audio), intact - 0.001) << "the sound taken out must come back as silence";
    EXPECT_LE(decoded_sound_seconds(*audio), intact + output_frame + 0.001);
    EXPECT_NEAR(decoded_sound_seconds(*audio), video->duration, 0.15);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoundWithHoles,
    testing::Values(HoleCase{"aac_in_matroska_without_half_a_second", "matroska", "gap.mkv", "aac", 3.0,
                             {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}, AUDIO_AAC_LC},
                    HoleCase{"amr_with_three_20_ms_holes", "3gp", "holes.3gp", "libopencore_amrnb", 0.46, {5, 11, 17},
                             AUDIO_AMR_NB}),
    [](const testing::TestParamInfo<HoleCase>& info) { return std::string(info.param.name); });

struct EarlyEndCase {
    const char* name;
    double picture_end, sound_end;  // seconds; both start at 0
    std::string warning;            // empty: none
};

void PrintTo(const EarlyEndCase& c, std::ostream* os) { *os << c.name; }

class StreamEndsEarly : public testing::TestWithParam<EarlyEndCase> {};

TEST_P(StreamEndsEarly, WarnsNamingTheStreamAndWhereItEnded) {
    const EarlyEndCase& c = GetParam();
    TempDir sources, outputs;
    const std::string path = sources.file("early.mkv");
    TimedClip timed;
    TimedVideo video;
    video.times = picture_times(0, c.picture_end, 25);
    TimedAudio audio;
    audio.pieces = {{0, c.sound_end}};
    timed.videos = {video};
    timed.audios = {audio};
    write_timed_clip(timed, path);

    const JobRun run = run_job(job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path()), path);

    EXPECT_EQ(run.process.status, 0) << run.process.err;
    const size_t warning = run.process.err.find("Warning: ");
    if (c.warning.empty()) {
        EXPECT_EQ(std::string::npos, warning) << run.process.err;
        return;
    }
    EXPECT_NE(std::string::npos, run.process.err.find(c.warning)) << run.process.err;
    EXPECT_NE(std::string::npos, run.process.err.find(" s before the end of the input\n", warning)) << run.process.err;
    const StreamSummary* out_video = stream_of(run.output, "video");
    const StreamSummary* out_audio = stream_of(run.output, "audio");
    ASSERT_TRUE(out_video && out_audio);
    EXPECT_NEAR(c.picture_end, out_video->first_pts + out_video->duration, 1.0 / 15 + 0.001);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StreamEndsEarly,
    testing::Values(
        // The source's sound runs a little past 4 s: its encoder's priming stays in front of it.
        EarlyEndCase{"picture_stops_at_1_6_of_4_s", 1.6, 4.0, "Warning: video stream #0.0 ends at 1.60 s, 2.4"},
        EarlyEndCase{"sound_stops_at_1_of_2_2_s", 2.2, 1.0, "Warning: audio stream #0.1 ends at 1.0"},
        EarlyEndCase{"sound_stops_0_8_s_early", 2.0, 1.2, ""}),
    [](const testing::TestParamInfo<EarlyEndCase>& info) { return std::string(info.param.name); });

struct CutCase {
    const char* name;
    double kept_share;   // of the source's bytes
    bool warned;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutShort : public testing::TestWithParam<CutCase> {};

TEST_P(CutShort, WarnsOnlyWhenTheSourceEndsWellBeforeItsStatedDuration) {
    TempDir sources, outputs;
    // Matroska states the duration in its header; an AVI without its index is measured as read.
    const std::string intact = clip("matroska", "six_seconds.mkv", 6.0);
    const std::string path = sources.file("cut.mkv");
    write_truncated_copy(intact, path,
                         static_cast<size_t>(std::filesystem::file_size(intact) * GetParam().kept_share));

    const JobRun run = run_job(job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path()), path);

    EXPECT_EQ(run.process.status, 0) << run.process.err;
    const size_t warning = run.process.err.find("Warning: the input ended at 00:00:0");
    EXPECT_EQ(warning != std::string::npos, GetParam().warned) << run.process.err;
    if (GetParam().warned) {
        EXPECT_NE(run.process.err.find(", before its stated duration of 00:00:06\n", warning), std::string::npos)
            << run.process.err;
    }
    EXPECT_TRUE(run.output.opened);
}

INSTANTIATE_TEST_SUITE_P(Table, CutShort,
                         testing::Values(CutCase{"whole", 1.0, false}, CutCase{"a_third", 0.33, true}),
                         [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// Pictures whose packets were overwritten at the end of a file (the demuxer reads past the damage,
// the decoder makes nothing of it): the output ends where the decodable pictures do, and the
// warning says so; a loss under half a second passes quietly.
TEST(DamagedMedia, PicturesLostAtTheEndAreNamedInAWarning) {
    TempDir sources, outputs;
    const std::string intact = clip("matroska", "three_seconds.mkv", 3.0);
    for (const double lost_from : {2.3, 2.8}) {
        SCOPED_TRACE(lost_from);
        const std::string path = sources.file("overwritten.mkv");
        write_edited_remux(intact, path, "matroska", [lost_from](AVPacket* packet, const AVStream* stream) {
            const bool lost = is_kind(stream, AVMEDIA_TYPE_VIDEO) && packet->pts != AV_NOPTS_VALUE &&
                              packet->pts * av_q2d(stream->time_base) >= lost_from - 1e-6;
            if (lost && av_packet_make_writable(packet) >= 0) memset(packet->data, 0, static_cast<size_t>(packet->size));
            return true;
        });

        const JobRun run = run_job(job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path()), path);

        EXPECT_EQ(run.process.status, 0) << run.process.err;
        const size_t warning = run.process.err.find("Warning: the last 0.");
        EXPECT_EQ(warning != std::string::npos, lost_from < 2.5) << run.process.err;
        if (warning != std::string::npos)
            EXPECT_NE(run.process.err.find(" s of video stream #0.0 could not be decoded; it ends at 2.3", warning),
                      std::string::npos)
                << run.process.err;
        std::filesystem::remove(path);
        std::filesystem::remove_all(outputs.path());
        std::filesystem::create_directories(outputs.path());
    }
}

}  // namespace
