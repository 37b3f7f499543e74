// Sound against picture: sources that flash white and beep at the same instants go through the
// jobs of every file format; in the decoded output the flashes and beeps must fall where the
// source has them, within half an output frame, and the output must not outlast the source.
#include <gtest/gtest.h>

#include <algorithm>

extern "C" {
#include <libavutil/parseutils.h>
}

#include "job_runner.h"
#include "temp_dir.h"
#include "timed_media.h"

namespace {

constexpr double source_length = 3.0;  // seconds
// On the frame grid of every rate involved (15, 25 and 30 per second), so that an exact
// conversion shows each flash on the very output frame of its instant.
const std::vector<double> cue_starts = {0.4, 1.6, 2.6};

struct SyncCase {
    std::string name;
    int file_format;
    int audio_format;
    bool variable_rate;   // 30, then 15, then 25 pictures a second
    std::string video_codec;  // libx264 reorders pictures (B-frames)
    int threads;
};

void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

std::vector<double> source_picture_times(bool variable_rate) {
    if (!variable_rate) return picture_times(0, source_length, 25);
    return joined(joined(picture_times(0, 1.2, 30), picture_times(1.2, 2.4, 15)), picture_times(2.4, source_length, 25));
}

void write_source(const SyncCase& c, const std::string& path) {
    TimedClip clip;
    clip.container = "mp4";
    TimedVideo video;
    video.codec = c.video_codec;
    video.width = 320;
    video.height = 240;
    video.time_base = {1, 600};
    video.times = source_picture_times(c.variable_rate);
    clip.videos = {video};
    TimedAudio audio;
    audio.sample_rate = 44100;
    audio.channels = 2;
    audio.pieces = {{0, source_length}};
    // As phones and cameras write it: the encoder's priming kept, behind an edit list.
    audio.keep_priming = true;
    clip.audios = {audio};
    clip.cues.starts = cue_starts;
    write_timed_clip(clip, path);
}

ConversionSettings settings_for(const SyncCase& c, const std::string& folder) {
    ConversionSettings settings = job_settings(c.audio_format, ZoomMode::LetterBox, folder);
    apply_file_format(settings, c.file_format);
    apply_audio_format(settings, c.audio_format);
    settings.audio_format = c.audio_format;
    return settings;
}

// The output's frame rate as the job asks for it, else as the output file states it.
double output_frame_length(const JobRun& run) {
    const std::vector<std::string>& tokens = run.job.tokens;
    const auto rate = std::find(tokens.begin(), tokens.end(), "-r");
    AVRational given{0, 1};
    if (rate != tokens.end() && rate + 1 != tokens.end() && av_parse_ratio(&given, (rate + 1)->c_str(), 1000000, 0, nullptr) >= 0 &&
        given.num > 0)
        return av_q2d(av_inv_q(given));
    const StreamSummary* video = stream_of(run.output, "video");
    return video && video->frame_rate.num > 0 ? av_q2d(av_inv_q(video->frame_rate)) : 1.0 / 25;
}

JobRun run_with_threads(const ConversionSettings& settings, const std::string& source, int threads) {
    if (threads == 1) return run_job(settings, source);
    // The job's own tokens with a thread count added, as the batch gives a job that runs alone.
    JobRun run = run_job(settings, source);
    std::vector<std::string> args(run.job.tokens.begin() + 1, run.job.tokens.end());
    args.insert(args.end() - 1, {"-threads", std::to_string(threads)});
    run.process = run_cvtr(args);
    run.output = read_back(run.job.engine_output_path);
    return run;
}

class SoundAndPicture : public ::testing::TestWithParam<SyncCase> {};

TEST_P(SoundAndPicture, FlashesAndBeepsStayTogether) {
    const SyncCase& c = GetParam();
    TempDir sources, outputs;
    const std::string path = sources.file("cues.mp4");
    write_source(c, path);

    const JobRun run = run_with_threads(settings_for(c, outputs.path()), path, c.threads);
    ASSERT_EQ(0, run.process.status) << run.process.err;
    const CueOnsets onsets = find_cue_onsets(run.job.engine_output_path);
    ASSERT_TRUE(onsets.error.empty()) << onsets.error;
    const double frame = output_frame_length(run);
    const double half_frame = frame / 2 + 1e-3;

    EXPECT_NEAR(0.0, onsets.video_start, half_frame) << "the pictures start elsewhere than the source's";
    EXPECT_NEAR(0.0, onsets.audio_start, half_frame) << "the sound starts elsewhere than the source's";
    ASSERT_EQ(cue_starts.size(), onsets.flashes.size());
    ASSERT_EQ(cue_starts.size(), onsets.beeps.size());
    for (size_t i = 0; i < cue_starts.size(); ++i) {
        SCOPED_TRACE(cue_starts[i]);
        EXPECT_NEAR(cue_starts[i], onsets.flashes[i], half_frame) << "flash moved";
        EXPECT_NEAR(cue_starts[i], onsets.beeps[i], half_frame) << "beep moved";
        EXPECT_NEAR(onsets.flashes[i], onsets.beeps[i], half_frame) << "sound and picture apart";
    }
    const CueOnsets source = find_cue_onsets(path);
    EXPECT_LE(std::max(onsets.video_end, onsets.audio_end), std::max(source.video_end, source.audio_end) + frame + 1e-3)
        << "output longer than the source";
    EXPECT_GE(onsets.video_end, source.video_end - frame) << "pictures end early";
}

const SyncCase sync_cases[] = {
    {"gp3_aac_constant_rate", FILE_FORMAT_3GPP, AUDIO_AAC_LC, false, "mpeg4", 1},
    {"gp3_amr_variable_rate_two_threads", FILE_FORMAT_3GPP, AUDIO_AMR_NB, true, "mpeg4", 2},
    {"gp3_aac_variable_rate_reordered", FILE_FORMAT_3GPP, AUDIO_AAC_LC, true, "libx264", 1},
    {"g2_aac_constant_rate_reordered_two_threads", FILE_FORMAT_3GPP2, AUDIO_AAC_LC, false, "libx264", 2},
    {"mp4_constant_rate_reordered", FILE_FORMAT_MP4, AUDIO_AAC_LC, false, "libx264", 1},
    {"mp4_variable_rate_two_threads", FILE_FORMAT_MP4, AUDIO_AAC_LC, true, "mpeg4", 2},
};

INSTANTIATE_TEST_SUITE_P(Formats, SoundAndPicture, ::testing::ValuesIn(sync_cases),
                         [](const auto& info) { return info.param.name; });

// A phone films at 60 pictures a second in good light and slows to 15 in the dark. An MP4 that
// keeps the source's rate runs at its fastest stretch, so that every picture, and every flash,
// is shown within half of its frame of its own time (8 ms), repeated where the phone slowed.
TEST(PhoneClipOfVaryingRate, KeepsEveryPictureAtItsTimeInAnMp4ThatKeepsTheSourceRate) {
    TempDir sources, outputs;
    const std::string path = sources.file("phone.mp4");
    TimedClip clip;
    clip.container = "mp4";
    TimedVideo video;
    video.codec = "libx264";
    video.width = 320;
    video.height = 240;
    video.time_base = {1, 600};
    video.times = joined(joined(picture_times(0, 1.2, 60), picture_times(1.2, 2.4, 15)), picture_times(2.4, 3, 30));
    clip.videos = {video};
    TimedAudio audio;
    audio.sample_rate = 44100;
    audio.pieces = {{0, source_length}};
    audio.keep_priming = true;
    clip.audios = {audio};
    clip.cues.starts = cue_starts;
    write_timed_clip(clip, path);
    ConversionSettings settings = job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path());
    apply_file_format(settings, FILE_FORMAT_MP4);
    settings.frame_rate = FRAME_RATE_SAME_AS_SOURCE;

    const JobRun run = run_job(settings, path);

    ASSERT_EQ(0, run.process.status) << run.process.err;
    const StreamSummary* output = stream_of(run.output, "video");
    ASSERT_NE(nullptr, output) << run.output.error;
    EXPECT_NEAR(60.0, av_q2d(output->frame_rate), 0.01);
    // Three seconds at 60; the last picture's length, which the source does not store, may count
    // as one 60th instead of the 30th it lasted.
    EXPECT_NEAR(180, output->decoded_frames, 2);
    const CueOnsets onsets = find_cue_onsets(run.job.engine_output_path);
    ASSERT_TRUE(onsets.error.empty()) << onsets.error;
    ASSERT_EQ(cue_starts.size(), onsets.flashes.size());
    ASSERT_EQ(cue_starts.size(), onsets.beeps.size());
    const double half_frame = 0.5 / 60 + 1e-3;
    for (size_t i = 0; i < cue_starts.size(); ++i) {
        SCOPED_TRACE(cue_starts[i]);
        EXPECT_NEAR(cue_starts[i], onsets.flashes[i], half_frame) << "flash moved";
        EXPECT_NEAR(onsets.flashes[i], onsets.beeps[i], 0.008 + 1e-3) << "sound and picture apart";
        RecordProperty("flash " + std::to_string(i) + " to beep (ms)",
                       std::to_string(1000 * (onsets.flashes[i] - onsets.beeps[i])));
    }
}

}  // namespace
