// Jobs on media as other programs make it: many codecs and containers, odd pictures, odd sound,
// odd timing. Each must become a 3GP file with MPEG-4 video of the size the job asked for at
// 15 frames a second, AAC-LC or AMR-NB sound, the source's length and sound in sync.
#include <gtest/gtest.h>

#include <cmath>

#include "job_runner.h"
#include "temp_dir.h"

namespace {

struct ProducedCase {
    std::string name;       // test name, and the fixture's file name without extension
    std::string extension;
    ClipSpec spec;
    int audio_format = AUDIO_AAC_LC;
    ZoomMode zoom = ZoomMode::LetterBox;
};

void PrintTo(const ProducedCase& c, std::ostream* os) { *os << c.name; }

ClipSpec clip(const std::string& container, const std::string& video_codec = "",
              const std::string& audio_codec = "") {
    ClipSpec spec;
    spec.container = container;
    spec.video_codec = video_codec;
    spec.audio_codec = audio_codec;
    return spec;
}

template <typename Change>
ClipSpec clip_with(ClipSpec spec, Change change) {
    change(spec);
    return spec;
}

constexpr int aac = AUDIO_AAC_LC;
constexpr int amr = AUDIO_AMR_NB;
constexpr ZoomMode letterbox = ZoomMode::LetterBox;
constexpr ZoomMode pan_scan = ZoomMode::PanAndScan;

const ProducedCase produced_cases[] = {
    // Decoders that hold a picture back before giving it out.
    {"mpeg1_program_stream", "mpg", clip("mpeg"), aac, letterbox},
    {"mpeg2_transport_from_10_hours", "ts",
     clip_with(clip("mpegts"), [](ClipSpec& s) { s.start_time = 36000; }), amr, pan_scan},
    {"hevc_mp4", "mp4", clip("mp4", "libx265"), amr, letterbox},
    // Codecs and containers of the web, of cameras and of phones.
    {"vp9_opus_webm", "webm", clip_with(clip("webm", "libvpx-vp9"), [](ClipSpec& s) { s.sample_rate = 48000; }),
     aac, pan_scan},
    {"theora_vorbis_ogg", "ogg", clip("ogg"), amr, letterbox},
    {"flv", "flv", clip("flv"), aac, letterbox},
    {"dv_ntsc_yuv411", "dv", clip_with(clip("dv"), [](ClipSpec& s) { s.frame_rate = {30000, 1001}; }), amr,
     letterbox},
    {"amr_3g2", "3g2", clip("3g2"), aac, pan_scan},
    {"h264_matroska_audio_first_with_subtitles", "mkv",
     clip_with(clip("matroska", "", "flac"), [](ClipSpec& s) { s.audio_first = true; s.subtitle = true; }), amr,
     letterbox},
    // Sound: many channels, high and low rates.
    {"ac3_six_channels", "mkv",
     clip_with(clip("matroska", "", "ac3"), [](ClipSpec& s) { s.channels = 6; s.sample_rate = 48000; }), aac,
     letterbox},
    {"pcm_96khz_stereo_mov", "mov",
     clip_with(clip("mov", "", "pcm_s16le"), [](ClipSpec& s) { s.channels = 2; s.sample_rate = 96000; }), amr,
     letterbox},
    {"mjpeg_pcm_8khz_avi", "avi",
     clip_with(clip("avi", "mjpeg", "pcm_s16le"), [](ClipSpec& s) { s.sample_rate = 8000; }), aac, letterbox},
    {"mono_11025_hz", "avi",
     clip_with(clip("avi", "mpeg4", "pcm_s16le"), [](ClipSpec& s) { s.sample_rate = 11025; }), aac, letterbox},
    {"aac_six_channels_mp4", "mp4",
     clip_with(clip("mp4", "", "aac"), [](ClipSpec& s) { s.channels = 6; s.sample_rate = 48000; }), amr,
     letterbox},
    {"pcm_six_channels_wav", "wav",
     clip_with(clip("wav", "", "pcm_s16le"), [](ClipSpec& s) { s.channels = 6; s.sample_rate = 48000; }), aac,
     letterbox},
    {"pcm_24_bit_mov", "mov",
     clip_with(clip("mov", "mpeg4", "pcm_s24le"), [](ClipSpec& s) { s.channels = 2; s.sample_rate = 48000; }),
     aac, letterbox},
    {"pcm_float_wav", "wav", clip("wav", "", "pcm_f32le"), amr, letterbox},
    // Phones and slideshows.
    {"phone_240_fps", "mp4", clip_with(clip("mp4"), [](ClipSpec& s) { s.frame_rate = {240, 1}; s.duration = 0.5; }),
     aac, letterbox},
    {"phone_120_fps", "mov", clip_with(clip("mov"), [](ClipSpec& s) { s.frame_rate = {120, 1}; }), amr, letterbox},
    {"slideshow_1_fps", "avi", clip_with(clip("avi"), [](ClipSpec& s) { s.frame_rate = {1, 1}; s.duration = 3; }),
     aac, letterbox},
    // Pictures: other pixel formats, other sizes.
    {"yuv422_huffyuv", "avi", clip("avi", "huffyuv", "pcm_s16le"), aac, letterbox},
    {"rgb24_png_mov", "mov", clip("mov", "png", "pcm_s16le"), amr, letterbox},
    {"pal8_gif_without_sound", "gif", clip_with(clip("gif", "gif"), [](ClipSpec& s) { s.audio = false; }), aac,
     letterbox},
    {"ten_bit_prores", "mov", clip("mov", "prores_ks"), aac, letterbox},
    {"two_by_two_pixels", "avi",
     clip_with(clip("avi", "rawvideo", "pcm_s16le"), [](ClipSpec& s) { s.width = 2; s.height = 2; }), amr,
     letterbox},
    {"full_hd", "avi",
     clip_with(clip("avi", "mpeg4"), [](ClipSpec& s) { s.width = 1920; s.height = 1080; s.duration = 0.4; }), aac,
     letterbox},
    {"very_wide_pan_and_scan", "avi",
     clip_with(clip("avi"), [](ClipSpec& s) { s.width = 640; s.height = 64; }), amr, pan_scan},
    {"very_tall", "avi", clip_with(clip("avi"), [](ClipSpec& s) { s.width = 64; s.height = 640; }), aac, pan_scan},
    // Length and streams.
    {"one_frame", "avi", clip_with(clip("avi"), [](ClipSpec& s) { s.duration = 0.04; }), aac, letterbox},
    {"under_a_second", "mp4", clip_with(clip("mp4"), [](ClipSpec& s) { s.duration = 0.3; }), amr, letterbox},
    {"sound_only_wav", "wav", clip("wav"), aac, letterbox},
    {"pictures_only_mp4", "mp4", clip_with(clip("mp4"), [](ClipSpec& s) { s.audio = false; }), amr, letterbox},
};

double end_of(const StreamSummary& s) { return s.first_pts + s.duration; }

class ProducedMedia : public ::testing::TestWithParam<ProducedCase> {};

TEST_P(ProducedMedia, BecomesAWholeSynchronised3gp) {
    const ProducedCase& c = GetParam();
    const std::string source = fixture_clip(c.name + "." + c.extension, c.spec);
    const MediaSummary original = read_back(source);
    ASSERT_TRUE(original.opened) << original.error;
    const StreamSummary* source_video = stream_of(original, "video");
    const StreamSummary* source_audio = stream_of(original, "audio");

    TempDir dir;
    const JobRun run = run_job(job_settings(c.audio_format, c.zoom, dir.path()), source);
    ASSERT_EQ(0, run.process.status) << run.process.err;
    ASSERT_TRUE(run.output.opened) << run.output.error;
    EXPECT_NE(std::string::npos, run.output.format.find("3gp"));

    const StreamSummary* video = stream_of(run.output, "video");
    const StreamSummary* audio = stream_of(run.output, "audio");
    ASSERT_EQ(source_video != nullptr, video != nullptr);
    ASSERT_EQ(source_audio != nullptr, audio != nullptr);

    const double picture = 1.0 / 15;
    if (video) {
        EXPECT_EQ("mpeg4", video->codec);
        // The scaler fills the fitted size less the crops; the pads are added around it.
        EXPECT_EQ(run.fitted.width - 2 * run.fitted.crop + 2 * run.fitted.pad_left_right, video->width);
        EXPECT_EQ(run.fitted.height - 2 * run.fitted.crop_top_bottom + 2 * run.fitted.pad, video->height);
        EXPECT_NEAR(15.0, av_q2d(video->frame_rate), 0.01);
        EXPECT_EQ(0, video->decode_errors);
        EXPECT_TRUE(video->first_packet_key);
        // The pictures last as long as the source's: its last picture is held for as long as the
        // source shows it. The frame-rate sync lets a picture run up to 1.1 output frames ahead
        // of its time, and a source whose first picture comes a frame after its sound (decoders
        // that hold a picture back) moves it once more.
        EXPECT_NEAR(source_video->duration, video->duration, 2 * picture + 0.005)
            << "the source lasts " << source_video->duration << " s, the output " << video->duration << " s";
        EXPECT_NEAR(0.0, video->first_pts, 0.005);
    }
    if (audio) {
        double audio_frame = 0;
        if (c.audio_format == AUDIO_AAC_LC) {
            EXPECT_EQ("aac", audio->codec);
            EXPECT_EQ("LC", audio->profile);
            EXPECT_EQ(22050, audio->sample_rate);
            EXPECT_EQ(2, audio->channels);
            audio_frame = 1024.0 / 22050;
        } else {
            EXPECT_EQ("amr_nb", audio->codec);
            EXPECT_EQ(8000, audio->sample_rate);
            EXPECT_EQ(1, audio->channels);
            audio_frame = 160.0 / 8000;
        }
        EXPECT_EQ(0, audio->decode_errors);
        EXPECT_GT(audio->decoded_frames, 0);
        EXPECT_NEAR(source_audio->duration, audio->duration, picture + audio_frame);
        if (video) {
            // The first picture may be shown up to 1.1 output frames before its time.
            EXPECT_NEAR(video->first_pts, audio->first_pts, 1.1 * picture + audio_frame) << "sound starts out of sync";
            EXPECT_NEAR(end_of(*video), end_of(*audio), picture + audio_frame + 0.005) << "sound ends out of sync";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Producers, ProducedMedia, ::testing::ValuesIn(produced_cases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
