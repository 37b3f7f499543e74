// Damaged sources: a stream that cannot be decoded at all fails the job and names the stream, sound
// with packets missing keeps in step with the picture, and a source that ends long before its
// stated duration converts with a warning.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "job_runner.h"
#include "owners.h"
#include "temp_dir.h"

namespace {

// Decides for each packet of the source whether it goes into the copy; it may change the packet.
using PacketDamage = std::function<bool(AVPacket* packet, const AVStream* stream)>;

// A copy of `source` in `container` with the damage applied to its packets.
void write_damaged_remux(const std::string& source, const std::string& path, const char* container,
                         const PacketDamage& damage) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, source.c_str(), nullptr, nullptr) < 0) throw std::runtime_error("open " + source);
    InputContextPtr input(opened);
    avformat_find_stream_info(input.get(), nullptr);
    AVFormatContext* made = nullptr;
    if (avformat_alloc_output_context2(&made, nullptr, container, path.c_str()) < 0) throw std::runtime_error("muxer");
    OutputContextPtr output(made);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* st = avformat_new_stream(output.get(), nullptr);
        avcodec_parameters_copy(st->codecpar, input->streams[i]->codecpar);
        st->codecpar->codec_tag = 0;
        st->time_base = input->streams[i]->time_base;
    }
    if (avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(output.get(), nullptr) < 0)
        throw std::runtime_error("header " + path);
    PacketPtr packet(av_packet_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        const AVStream* in = input->streams[packet->stream_index];
        if (damage(packet.get(), in)) {
            av_packet_rescale_ts(packet.get(), in->time_base, output->streams[packet->stream_index]->time_base);
            av_interleaved_write_frame(output.get(), packet.get());
        }
        av_packet_unref(packet.get());
    }
    av_write_trailer(output.get());
}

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
    write_damaged_remux(clip("mp4", "intact.mp4", 2.0), path, "mp4", [](AVPacket* packet, const AVStream* stream) {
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
    write_damaged_remux(clip("matroska", "intact.mkv", 3.0), path, "matroska",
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
