// Damaged sources: a stream that cannot be decoded at all fails the job and names the stream, sound
// with packets missing keeps in step with the picture, and a source that ends long before its
// stated duration converts with a warning.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "job_runner.h"
#include "owners.h"
#include "temp_dir.h"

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
    return audio.decoded_frames * 1024.0 / audio.sample_rate;  // AAC frames hold 1024 samples
}

TEST(DamagedMedia, SoundWithPacketsMissingKeepsInStepWithThePicture) {
    TempDir sources, outputs;
    const std::string path = sources.file("sound_gap.mkv");
    write_edited_remux(clip("matroska", "intact.mkv", 3.0), path, "matroska",
                        [](AVPacket* packet, const AVStream* stream) {
                            const double seconds = packet->pts * av_q2d(stream->time_base);
                            return !is_kind(stream, AVMEDIA_TYPE_AUDIO) || seconds < 1.0 || seconds > 1.6;
                        });

    const JobRun run = run_job(job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path()), path);

    ASSERT_EQ(run.process.status, 0) << run.process.err;
    const StreamSummary* video = stream_of(run.output, "video");
    const StreamSummary* audio = stream_of(run.output, "audio");
    ASSERT_TRUE(video && audio);
    EXPECT_NEAR(decoded_sound_seconds(*audio), video->duration, 0.15)
        << "the 0.6 s taken out of the sound must come back as silence";
}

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

}  // namespace
