// The part of a clip and the sound track a user chooses, through the job the program builds and
// the cvtr program, judged on the decoded output: flash-and-beep sources show where the part
// begins and ends and whether picture and sound stay together; tones of different pitch show
// which sound track went in.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "job_runner.h"
#include "temp_dir.h"
#include "timed_media.h"

namespace {

constexpr double source_length = 4.0;
// On the 15 and 25 per second grids; no part in the table starts or ends inside a cue.
const std::vector<double> cue_starts = {0.4, 1.6, 2.6, 3.4};
constexpr std::int64_t S = 1000000;

void write_cue_source(const std::string& path) {
    TimedClip clip;
    clip.container = "mp4";
    TimedVideo video;
    video.width = 320;
    video.height = 240;
    video.time_base = {1, 600};
    video.times = picture_times(0, source_length, 25);
    // Key frames 2 s apart: a part that starts between them needs the pictures before its start.
    video.encoder_options = "g=50";
    clip.videos = {video};
    TimedAudio audio;
    audio.sample_rate = 44100;
    audio.pieces = {{0, source_length}};
    // The encoder's priming behind an edit list, as cameras write it: the beeps sound on time.
    audio.keep_priming = true;
    clip.audios = {audio};
    clip.cues.starts = cue_starts;
    write_timed_clip(clip, path);
}

struct PartCase {
    const char* name;
    int file_format;
    std::int64_t start_us, end_us;
    double length;                  // seconds the output lasts
    std::vector<double> flashes;    // on the output's timeline
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class ClipPart : public ::testing::TestWithParam<PartCase> {};

TEST_P(ClipPart, OutputHoldsThePartWithSoundAndPictureTogether) {
    const PartCase& c = GetParam();
    TempDir sources, outputs;
    const std::string path = sources.file("cues.mp4");
    write_cue_source(path);
    SourceRow row;
    std::string error;
    ASSERT_TRUE(read_source_row(path, row, &error)) << error;
    row.choices.start_us = c.start_us;
    row.choices.end_us = c.end_us;
    ConversionSettings settings = job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path());
    apply_file_format(settings, c.file_format);

    const JobRun run = run_row(settings, row);
    ASSERT_EQ(run.process.status, 0) << run.process.err;
    const CueOnsets onsets = find_cue_onsets(run.job.engine_output_path);
    ASSERT_TRUE(onsets.error.empty()) << onsets.error;
    const double frame = is_mp4_format(c.file_format) ? 1.0 / 25 : 1.0 / 15;
    const double half_frame = frame / 2 + 1e-3;
    EXPECT_NEAR(onsets.video_start, 0.0, half_frame);
    EXPECT_NEAR(onsets.audio_start, 0.0, half_frame);
    EXPECT_NEAR(onsets.video_end, c.length, frame + 1e-3);
    EXPECT_NEAR(onsets.audio_end, c.length, frame + 1e-3);
    ASSERT_EQ(onsets.flashes.size(), c.flashes.size());
    ASSERT_EQ(onsets.beeps.size(), c.flashes.size());
    for (size_t i = 0; i < c.flashes.size(); ++i) {
        EXPECT_NEAR(onsets.flashes[i], c.flashes[i], half_frame) << "flash " << i;
        EXPECT_NEAR(onsets.beeps[i], c.flashes[i], half_frame) << "beep " << i;
    }
}

const PartCase part_cases[] = {
    {"start_and_end", FILE_FORMAT_3GPP, 1 * S, 3 * S, 2.0, {0.6, 1.6}},
    {"start_between_key_frames_mp4", FILE_FORMAT_MP4, 1200000, 3200000, 2.0, {0.4, 1.4}},
    {"end_only", FILE_FORMAT_3GPP, 0, 2 * S, 2.0, {0.4, 1.6}},
    {"start_to_the_end", FILE_FORMAT_3GPP, 2200000, -1, 1.8, {0.4, 1.2}},
};

INSTANTIATE_TEST_SUITE_P(Parts, ClipPart, ::testing::ValuesIn(part_cases),
                         [](const auto& info) { return info.param.name; });

TEST(ClipPart, StartPastTheEndRefusesTheRow) {
    TempDir sources, outputs;
    const std::string path = sources.file("cues.mp4");
    write_cue_source(path);
    SourceRow row;
    ASSERT_TRUE(read_source_row(path, row));
    row.choices.start_us = 5 * S;
    const std::vector<ConversionJob> jobs =
        plan_jobs(job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path()), {row});
    ASSERT_EQ(jobs.size(), 1u);
    // The file lasts as long as its longest stream, a little over 4 s.
    EXPECT_EQ(jobs.front().size_limit.refusal.rfind("the start 0:05 is past the end of the file (0:04", 0), 0u)
        << jobs.front().size_limit.refusal;
}

struct TrackCase {
    const char* name;
    bool french_flagged_default;
    int chosen;             // -1: none
    const char* language;   // preferred
    double pitch;           // of the output's sound
};

TEST(SoundTrackChoice, TheChosenTracksSoundGoesIn) {
    const TrackCase cases[] = {
        {"first_without_flags", false, -1, "", 440},
        {"default_flag", true, -1, "", 880},
        {"by_number", false, 1, "", 880},
        {"by_language", false, -1, "fra", 880},
        {"language_missing", false, -1, "ger", 440},
    };
    TempDir outputs;
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClipSpec spec;
        spec.container = "matroska";
        spec.duration = 1.0;
        spec.sound_tracks = {{"eng", "", 0}, {"fre", "", c.french_flagged_default ? AV_DISPOSITION_DEFAULT : 0}};
        const std::string clip =
            fixture_clip(c.french_flagged_default ? "french_default.mkv" : "two_languages.mkv", spec);
        SourceRow row;
        ASSERT_TRUE(read_source_row(clip, row));
        row.choices.sound_track = c.chosen;
        ConversionSettings settings = job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path());
        settings.preferred_language = c.language;
        settings.existing_files = ExistingFiles::Replace;
        const JobRun run = run_row(settings, row);
        ASSERT_EQ(run.process.status, 0) << run.process.err;
        ASSERT_EQ(run.output.streams.size(), 2u);
        EXPECT_NEAR(tone_pitch(run.job.engine_output_path), c.pitch, c.pitch * 0.05);
    }
}

}  // namespace
