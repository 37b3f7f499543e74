// Jobs on media whose timing is not a steady clock: frame rates that change, pauses, streams that
// start late or end early, missing, repeated, negative and wrapping timestamps, several streams
// of a kind, headers that promise more than the file holds. The 3GP file must cover the same
// time as the source, with pictures and sound where the source had them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "job_runner.h"
#include "temp_dir.h"
#include "timed_media.h"

namespace {

struct TimingCase {
    std::string name;
    std::string file_name;
    std::function<void(const std::string& path)> make;
    double video_end = 0;   // expected output times, seconds; the pictures start at 0
    double audio_start = 0;
    double audio_end = 0;   // 0: no sound
    int audio_format = AUDIO_AAC_LC;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

TimedVideo video_at(std::vector<double> times, std::string codec = "mpeg4") {
    TimedVideo video;
    video.times = std::move(times);
    video.codec = std::move(codec);
    return video;
}

TimedAudio sound(std::vector<SoundPiece> pieces, std::string codec = "aac") {
    TimedAudio audio;
    audio.pieces = std::move(pieces);
    audio.codec = std::move(codec);
    return audio;
}

TimedClip clip_of(std::string container, std::vector<TimedVideo> videos, std::vector<TimedAudio> audios) {
    TimedClip clip;
    clip.container = std::move(container);
    clip.videos = std::move(videos);
    clip.audios = std::move(audios);
    return clip;
}

std::function<void(const std::string&)> timed(TimedClip clip) {
    return [clip](const std::string& path) { write_timed_clip(clip, path); };
}

// 26.5 hours: where 33-bit MPEG timestamps at 90 kHz wrap to 0.
constexpr double wrap_point = 8589934592.0 / 90000;

TimedClip with_b_frames_and_lost_pts() {
    TimedVideo video = video_at(picture_times(0, 2, 25));
    video.time_base = {1, 25};
    video.encoder_options = "bf=2";
    video.drop_pts_every = 3;
    return clip_of("mpegts", {video}, {sound({{0, 2}}, "mp2")});
}

TimedClip negative_start_with_edit_list() {
    TimedVideo video = video_at(picture_times(0, 2, 25), "libx264");
    video.time_base = {1, 25};
    video.encoder_options = "bf=2:preset=fast";
    TimedAudio audio = sound({{0, 2}});
    audio.keep_priming = true;
    return clip_of("mp4", {video}, {audio});
}

TimedClip wrapping_transport_stream() {
    TimedVideo video = video_at(picture_times(wrap_point - 1, wrap_point + 1, 25));
    video.time_base = {1, 25};
    return clip_of("mpegts", {video}, {sound({{wrap_point - 1, 2}}, "mp2")});
}

TimedClip repeated_times() {
    TimedVideo video = video_at(picture_times(0, 2, 25));
    video.repeat_time_every = 5;
    return clip_of("matroska", {video}, {sound({{0, 2}})});
}

TimedClip two_of_each_kind() {
    TimedVideo second = video_at(picture_times(0, 2, 25));
    second.width = 320;
    second.height = 240;
    return clip_of("matroska", {video_at(picture_times(0, 1.5, 25)), second}, {sound({{0, 1.5}}), sound({{0, 2}})});
}

void long_header_short_file(const std::string& path) {
    write_timed_clip(clip_of("matroska", {video_at(picture_times(0, 2, 25))}, {sound({{0, 2}})}), path);
    patch_matroska_duration(path, 3 * 3600);
}

ClipSpec clip_spec(const std::string& container, const std::string& video_codec, const std::string& audio_codec) {
    ClipSpec spec;
    spec.container = container;
    spec.video_codec = video_codec;
    spec.audio_codec = audio_codec;
    spec.audio = !audio_codec.empty();
    return spec;
}

// Two transport streams one after the other, as a recording across a programme change: the sound
// changes its rate and channels midway, and the timestamps start again.
void sample_rate_changes(const std::string& path) {
    ClipSpec first = clip_spec("mpegts", "", "mp2");
    ClipSpec second = first;
    second.sample_rate = 44100;
    second.channels = 2;
    write_concatenation({fixture_clip("rate_22050.ts", first), fixture_clip("rate_44100.ts", second)}, path);
}

std::function<void(const std::string&)> clip_file(ClipSpec spec) {
    return [spec](const std::string& path) { make_clip(spec, path); };
}

void headerless_mp3(const std::string& path) {
    TimedClip clip = clip_of("mp3", {}, {sound({{0, 1.5}}, "libmp3lame")});
    clip.muxer_options = "write_xing=0:id3v2_version=0";
    write_timed_clip(clip, path);
}

// Music with its cover art: the still picture is listed as a video stream, but the phone file is
// the sound alone.
TimedClip music_with_cover() {
    TimedVideo cover = video_at({0.0}, "mjpeg");
    cover.cover_picture = true;
    return clip_of("mp4", {cover}, {sound({{0, 1.5}})});
}

const TimingCase timing_cases[] = {
    {"frame_rate_drops_from_30_to_15", "vfr.mp4",
     timed(clip_of("mp4", {video_at(joined(picture_times(0, 1, 30), picture_times(1, 2, 15)))},
                   {sound({{0, 2}})})),
     2, 0, 2},
    {"pictures_pause_for_two_seconds", "pause.mkv",
     timed(clip_of("matroska", {video_at(joined(picture_times(0, 1, 25), picture_times(3, 4, 25)))},
                   {sound({{0, 4}})})),
     4, 0, 4, AUDIO_AMR_NB},
    // Sound keeps its own time: it is not moved to the start.
    {"sound_starts_late", "late_sound.mkv",
     timed(clip_of("matroska", {video_at(picture_times(0, 2.5, 25))}, {sound({{1.5, 1}})})), 2.5, 1.5, 2.5},
    // The first picture stands until the pictures start.
    {"pictures_start_late", "late_pictures.mkv",
     timed(clip_of("matroska", {video_at(picture_times(1.5, 2.5, 25))}, {sound({{0, 2.5}})})), 2.5, 0, 2.5,
     AUDIO_AMR_NB},
    {"sound_ends_early", "short_sound.mkv",
     timed(clip_of("matroska", {video_at(picture_times(0, 2, 25))}, {sound({{0, 1}})})), 2, 0, 1},
    {"sound_with_a_gap", "sound_gap.mkv",
     timed(clip_of("matroska", {video_at(picture_times(0, 3, 25))}, {sound({{0, 1}, {2, 1}})})), 3, 0, 3},
    {"b_frames_some_without_pts", "lost_pts.ts", timed(with_b_frames_and_lost_pts()), 2, 0, 2, AUDIO_AMR_NB},
    {"negative_start_mp4_edit_list", "primed.mp4", timed(negative_start_with_edit_list()), 2, 0, 2},
    {"transport_stream_wrapping_at_26_5_hours", "wrap.ts", timed(wrapping_transport_stream()), 2, 0, 2},
    {"repeated_timestamps", "repeated.mkv", timed(repeated_times()), 2, 0, 2, AUDIO_AMR_NB},
    {"two_video_and_two_audio_streams", "two_each.mkv", timed(two_of_each_kind()), 1.5, 0, 1.5},
    {"header_promises_three_hours", "long_header.mkv", long_header_short_file, 2, 0, 2},
    {"sound_changes_rate_and_channels", "changing.ts", sample_rate_changes, 2, 0, 2},
    // Files without a length: elementary streams.
    {"raw_h264_stream", "raw.h264", clip_file(clip_spec("h264", "libx264", "")), 1},
    {"raw_mpeg2_stream", "raw.m2v", clip_file(clip_spec("mpeg2video", "mpeg2video", "")), 1, 0, 0, AUDIO_AMR_NB},
    {"mp3_without_header", "bare.mp3", headerless_mp3, 0, 0, 1.5, AUDIO_AMR_NB},
    {"music_with_cover_art", "music.m4a", timed(music_with_cover()), 0, 0, 1.5},
};

double end_of(const StreamSummary& s) { return s.first_pts + s.duration; }

void check_video(const JobRun& run, const StreamSummary& video, double end) {
    const double picture = 1.0 / 15;
    EXPECT_EQ("mpeg4", video.codec);
    EXPECT_EQ(run.fitted.width - 2 * run.fitted.crop + 2 * run.fitted.pad_left_right, video.width);
    EXPECT_EQ(run.fitted.height - 2 * run.fitted.crop_top_bottom + 2 * run.fitted.pad, video.height);
    EXPECT_NEAR(15.0, av_q2d(video.frame_rate), 0.01);
    EXPECT_EQ(0, video.decode_errors);
    EXPECT_NEAR(0.0, video.first_pts, 0.005);
    EXPECT_NEAR(end, end_of(video), 2 * picture) << "pictures end at the wrong time";
}

class OddTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(OddTiming, CoversTheSourceTimeInSync) {
    const TimingCase& c = GetParam();
    TempDir sources, outputs;
    const std::string path = sources.file(c.file_name);
    c.make(path);

    const JobRun run = run_job(job_settings(c.audio_format, ZoomMode::LetterBox, outputs.path()), path);
    ASSERT_EQ(0, run.process.status) << run.process.err;
    ASSERT_TRUE(run.output.opened) << run.output.error;
    const StreamSummary* video = stream_of(run.output, "video");
    const StreamSummary* audio = stream_of(run.output, "audio");
    const double picture = 1.0 / 15;
    ASSERT_EQ(c.video_end > 0, video != nullptr);
    if (video) check_video(run, *video, c.video_end);
    if (c.audio_end == 0) {
        EXPECT_EQ(nullptr, audio);
        return;
    }
    ASSERT_NE(nullptr, audio);
    const bool aac = c.audio_format == AUDIO_AAC_LC;
    const double audio_frame = aac ? 1024.0 / 22050 : 160.0 / 8000;
    EXPECT_EQ(aac ? "aac" : "amr_nb", audio->codec);
    EXPECT_EQ(aac ? 22050 : 8000, audio->sample_rate);
    EXPECT_EQ(aac ? 2 : 1, audio->channels);
    EXPECT_EQ(0, audio->decode_errors);
    // The source's own last sound frame may run past its end by up to one frame of its codec.
    const double source_frame = 1152.0 / 22050;
    EXPECT_NEAR(c.audio_start, audio->first_pts, picture + audio_frame) << "sound starts at the wrong time";
    EXPECT_NEAR(c.audio_end, end_of(*audio), picture + audio_frame + source_frame) << "sound ends at the wrong time";
}

INSTANTIATE_TEST_SUITE_P(Sources, OddTiming, ::testing::ValuesIn(timing_cases),
                         [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

double mean_luma(const DecodedPicture& picture, int left, int top, int width, int height) {
    double sum = 0;
    for (int row = top; row < top + height; ++row)
        for (int x = left; x < left + width; ++x) sum += picture.y_at(x, row);
    return sum / (static_cast<double>(width) * height);
}

struct Band {
    double top, bottom, left, right;  // mean luma of a strip along each side of the picture area
};

Band bands(const DecodedPicture& picture, int top, int height) {
    const int width = picture.width, strip_w = std::max(width / 16, 1), strip_h = std::max(height / 16, 1);
    return {mean_luma(picture, width / 4, top + 2, width / 2, strip_h),
            mean_luma(picture, width / 4, top + height - 2 - strip_h, width / 2, strip_h),
            mean_luma(picture, 2, top + height / 4, strip_w, height / 2),
            mean_luma(picture, width - 2 - strip_w, top + height / 4, strip_w, height / 2)};
}

// A phone stores its recordings as the sensor sees them, with a display matrix that turns them
// upright; the phone file keeps no such matrix, so the pictures must come out turned.
TEST(PhoneRecording, ComesOutTurnedAsPlayersShowIt) {
    // The first picture's bright bar runs down the left side as it is stored.
    const struct {
        int rotation;
        double Band::*bright;
        double Band::*dark;
    } cases[] = {{90, &Band::top, &Band::left}, {180, &Band::right, &Band::left}, {270, &Band::bottom, &Band::left}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        TempDir sources, outputs;
        const std::string path = sources.file("phone.mp4");
        TimedVideo video = video_at(picture_times(0, 1, 25));
        video.rotation = c.rotation;
        write_timed_clip(clip_of("mp4", {video}, {sound({{0, 1}})}), path);

        const JobRun run = run_job(job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path()), path);
        ASSERT_EQ(0, run.process.status) << run.process.err;
        const StreamSummary* out = stream_of(run.output, "video");
        ASSERT_NE(nullptr, out);
        check_video(run, *out, 1.0);
        const bool portrait = c.rotation != 180;
        EXPECT_EQ(portrait, run.fitted.width - 2 * run.fitted.crop < run.fitted.height * 4 / 3) << "fitted wrong way";

        const DecodedPicture picture = decode_picture(run.job.engine_output_path, 0.0);
        ASSERT_GT(picture.width, 0);
        const Band band = bands(picture, run.fitted.pad, run.fitted.height);
        EXPECT_GT(band.*c.bright, 220.0) << "the bar is not where a player shows it";
        EXPECT_LT(band.*c.dark, 220.0) << "the bar is where it is stored";
    }
}

}  // namespace
