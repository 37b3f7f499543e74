// Size limits: how they are typed, the budget and step-down each job gets, the passes that keep a
// file under its limit, and the refusal when nothing fits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "running/batch_worker.h"
#include "planning/command_builder.h"
#include "planning/duration_text.h"
#include "decoded_loudness.h"
#include "fixtures.h"
#include "loudness_sounds.h"
#include "recording_view.h"
#include "planning/size_budget.h"
#include "planning/size_limit.h"
#include "running/size_limited_job.h"
#include "planning/source_record.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t KB = 1000;
constexpr std::int64_t MB = 1000 * KB;

TEST(SizeLimit, ReadsWhatUsersTypeInDecimalUnits) {
    const struct {
        const char* text;
        bool valid;
        std::int64_t bytes;
    } cases[] = {
        {"300K", true, 300 * KB},      {"300 KB", true, 300 * KB},  {"16M", true, 16 * MB},
        {"3.5 MB", true, 3500 * KB},   {"1.5G", true, 1500 * MB},   {"2500", true, 2500},
        {"No limit", true, 0},         {"none", true, 0},           {"0", true, 0},
        {"12x", false, 0},             {"-5M", false, 0},           {"0.5", false, 0},
        {"", false, 0},                {"M", false, 0},             {"2000G", false, 0},
        // Zero however written means no limit; only decimal digits count as a number.
        {"00", true, 0},               {"0K", true, 0},             {"0x10", false, 0},
        {"1e3", false, 0},             {"inf", false, 0},           {".", false, 0},
    };
    for (const auto& c : cases) {
        std::int64_t bytes = -1;
        EXPECT_EQ(parse_size_limit(c.text, bytes), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
    for (const std::string& item : size_limit_choices().items) {
        std::int64_t bytes = -1;
        ASSERT_TRUE(parse_size_limit(item, bytes)) << item;
        EXPECT_EQ(size_limit_text(bytes), item) << "the list's own texts read back to themselves";
    }
    EXPECT_EQ(size_limit_text(1234567), "1234567 bytes") << "no rounded unit that would read back otherwise";
}

ConversionSettings limited(int file_format, std::int64_t limit) {
    ConversionSettings settings;
    apply_file_format(settings, file_format);
    settings.max_size_bytes = limit;
    return settings;
}

double chosen_rate(const ConversionSettings& settings) { return job_frames_per_second(settings, {}); }

// Every duration, limit and format: the plan fills the limit without passing it, stays legible,
// and steps down only in order (frame rate to 10 fps, picture size, audio rate, frame rate below
// 10), each step taken only once the ones before it are used up.
TEST(SizePlan, FillsTheLimitAndStepsDownInOrder) {
    for (const int format : {FILE_FORMAT_3GPP, FILE_FORMAT_3GPP2, FILE_FORMAT_MP4}) {
        for (const std::int64_t limit : {300 * KB, 600 * KB, 1 * MB, 3500 * KB, 10 * MB, 25 * MB, 100 * MB}) {
            for (const double seconds : {1.0, 10.0, 600.0, 3600.0}) {
                const ConversionSettings chosen = limited(format, limit);
                const SizePlan plan = plan_size_limit(chosen, seconds);
                const ConversionSettings& used = plan.settings;
                const std::string where = std::to_string(format) + " " + std::to_string(limit) + " " + std::to_string(seconds);
                const double rate = chosen_rate(used);
                const bool fps_lowered = rate < chosen_rate(chosen);
                const bool size_lowered = used.picture_size < chosen.picture_size;
                const bool audio_lowered = used.audio_bit_rate != chosen.audio_bit_rate || used.audio_format != chosen.audio_format;
                EXPECT_TRUE(!size_lowered || rate <= 10) << where << ": the frame rate goes down to 10 fps first";
                EXPECT_TRUE(!audio_lowered || used.picture_size == 0) << where << ": the picture goes down before the sound";
                EXPECT_TRUE(rate >= 10 || (audio_lowered && used.picture_size == 0)) << where;

                if (plan.fit == SizeFit::TooLong) {
                    EXPECT_EQ(rate, 5) << where << ": refused only at the smallest settings";
                    EXPECT_LT(plan.longest_seconds, seconds) << where;
                    EXPECT_EQ(plan_size_limit(chosen, plan.longest_seconds * 0.99).fit, SizeFit::Fits) << where;
                    continue;
                }
                ASSERT_NE(plan.fit, SizeFit::NoLimit) << where;
                EXPECT_LE(plan.planned_bytes, limit) << where;
                EXPECT_GE(plan.video_bits_per_second, legible_video_bits_per_second(used)) << where;
                EXPECT_EQ(used.video_bit_rate, std::to_string(plan.video_bits_per_second / 1000)) << where;
                if (plan.fit == SizeFit::Fits) {
                    EXPECT_GE(plan.planned_bytes, limit * 95 / 100) << where;
                } else {
                    EXPECT_FALSE(fps_lowered || size_lowered || audio_lowered) << where;
                    EXPECT_EQ(std::to_string(plan.video_bits_per_second / 1000), video_bit_rate_choices(format).items.back());
                }
            }
        }
    }
}

// The arithmetic itself and what the rows say, on cases worked out by hand: the budget is 97 % of
// the limit less the audio and the container (3GP: 1000 bytes, 9 per picture, 2 per AMR frame).
TEST(SizePlan, WorkedCases) {
    ConversionSettings amr = limited(FILE_FORMAT_3GPP, 10 * MB);
    apply_audio_format(amr, AUDIO_AMR_NB);
    // 600 s: 1000 + 600 * (32 * 50 + 2 * 50 + 9 * 15) = 1,102,000 bytes besides the video.
    const SizePlan ten_minutes = plan_size_limit(amr, 600);
    EXPECT_EQ(ten_minutes.fit, SizeFit::Fits);
    EXPECT_EQ(ten_minutes.other_bytes, 1102000);
    EXPECT_EQ(ten_minutes.video_bits_per_second, (9700000 - 1102000) * 8 / 600);
    EXPECT_EQ(size_plan_text(ten_minutes), "fits 10 MB at 176 x 144, 15 fps, AMR-NB 12.2");

    const struct {
        int format;
        int audio;
        std::int64_t limit;
        double seconds;
        const char* text;
    } cases[] = {
        {FILE_FORMAT_3GPP, AUDIO_AAC_LC, 300 * KB, 60, "fits 300 KB at 128 x 96, 10 fps, AAC-LC 20"},
        {FILE_FORMAT_3GPP, AUDIO_AMR_NB, 300 * KB, 100, "fits 300 KB at 128 x 96, 10 fps, AMR-NB 5.9"},
        {FILE_FORMAT_3GPP, AUDIO_AMR_NB, 300 * KB, 150, "fits 300 KB at 128 x 96, 5 fps, AMR-NB 4.75"},
        // 100 s leave 2900 bytes a second: 1843.2 of legible video and 190 of container leave
        // room for AMR-NB frames of 16 bytes (5.9). 1200 s: 290,000 bytes at 1716.6 a second
        // (921.6 video, 650 audio, 145 container).
        {FILE_FORMAT_3GPP, AUDIO_AAC_LC, 300 * KB, 1200, "too long for 300 KB even at 128 x 96, 5 fps, AMR-NB 4.75: at most 2:48 fits"},
        // Half a second: the first picture, coded whole, costs as much as the rest of it.
        {FILE_FORMAT_3GPP, AUDIO_AAC_LC, 3 * KB, 0.5, "fits 3 KB at 128 x 96, 5 fps, AMR-NB 4.75"},
        {FILE_FORMAT_3GPP, AUDIO_AAC_LC, 1 * KB, 0.5, "1 KB is too small for this file: even at 128 x 96, 5 fps, AMR-NB 4.75 it needs about 3 kB"},
        {FILE_FORMAT_MP4, AUDIO_AAC_LC, 100 * MB, 10, "under 100 MB at the highest bit rate, about 5.2 MB: 1280 x 720, 30 fps, AAC-LC 128"},
    };
    for (const auto& c : cases) {
        ConversionSettings settings = limited(c.format, c.limit);
        apply_audio_format(settings, c.audio);
        EXPECT_EQ(size_plan_text(plan_size_limit(settings, c.seconds)), c.text);
    }
    EXPECT_EQ(plan_size_limit(limited(FILE_FORMAT_3GPP, 0), 60).fit, SizeFit::NoLimit);
    EXPECT_EQ(plan_size_limit(limited(FILE_FORMAT_3GPP, MB), 0).fit, SizeFit::UnknownLength);
}

std::int64_t file_size(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

void write_bytes(const std::string& path, std::int64_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(static_cast<size_t>(size), 'x');
}

std::string value_after(const std::vector<std::string>& arguments, const std::string& option) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == option) return arguments[i + 1];
    return {};
}

ConversionJob limited_job(std::int64_t limit) {
    ConversionJob job;
    job.tokens = job_tokens(limited(FILE_FORMAT_3GPP, limit), "in.avi", {176, 144}, "out.3gp");
    job.size_limit.limit_bytes = limit;
    job.size_limit.video_bits_per_second = 80000;
    job.size_limit.other_bytes = 20000;
    return job;
}

// An MPEG-4 job's first pass also writes the pictures it encodes, bands and all, beside the
// output; the second passes encode those in place of the source's pictures (no crop, no pad, the
// coded size), with the source's sound and metadata. A first pass that left no pictures leaves
// the second passes on the source; the pictures go with the job.
TEST(SizeLimitedJob, SecondPassesEncodeTheFirstPassPictures) {
    TempDir dir;
    const std::string output = dir.file(".out.part.3gp");
    ConversionJob planned = limited_job(100 * KB);
    FittedPicture letterbox;
    letterbox.width = 176;
    letterbox.height = 100;
    letterbox.pad = 22;
    planned.tokens = job_tokens(limited(FILE_FORMAT_3GPP, 100 * KB), "in.avi", letterbox, "out.3gp");
    planned.expected_frames = 150;
    const std::string pictures = output + ".pass-pictures.nut";
    for (const bool first_pass_wrote_them : {true, false}) {
        SCOPED_TRACE(first_pass_wrote_them ? "pictures kept" : "no pictures");
        {
            SizeLimitedJob job(planned, output);
            const std::vector<std::string> first = job.arguments();
            ASSERT_GE(first.size(), 9u);
            EXPECT_EQ(std::vector<std::string>(first.end() - 7, first.end()),
                      (std::vector<std::string>{"-an", "-vcodec", "rawvideo", "-f", "nut", "-y", pictures}));
            EXPECT_EQ(first[first.size() - 8], output);
            EXPECT_EQ(value_after(first, "-pass"), "1");
            if (first_pass_wrote_them) write_bytes(pictures, 10);
            ASSERT_EQ(job.after_run(true), SizeLimitedJob::Next::Run);
            const std::vector<std::string> second = job.arguments();
            EXPECT_EQ(value_after(second, "-pass"), "2");
            EXPECT_EQ(second.back(), output);
            if (first_pass_wrote_them) {
                EXPECT_EQ(std::vector<std::string>(second.begin(), second.begin() + 7),
                          (std::vector<std::string>{"cvtr", "-i", pictures, "-i", "in.avi", "-map_meta_data", "0:1"}));
                EXPECT_EQ(value_after(second, "-s"), "176x144");
                for (const char* band : {"-padtop", "-padbottom", "-cropleft", "-cropright"})
                    EXPECT_EQ(std::count(second.begin(), second.end(), band), 0) << band;
            } else {
                EXPECT_EQ(value_after(second, "-i"), "in.avi");
                EXPECT_EQ(value_after(second, "-s"), "176x100");
                EXPECT_EQ(value_after(second, "-padtop"), "22");
            }
        }
        EXPECT_FALSE(fs::exists(pictures));
    }
}

// A second pass that misses runs again at a rate cut by the excess, at most twice; the statistics
// go in files beside the output that are gone when the job ends.
TEST(SizeLimitedJob, RetriesOverTheLimitThenGivesUp) {
    TempDir dir;
    const std::string output = dir.file(".out.part.3gp");
    {
        SizeLimitedJob job(limited_job(100 * KB), output);
        const std::vector<std::string> first = job.arguments();
        EXPECT_EQ(value_after(first, "-pass"), "1");
        EXPECT_EQ(value_after(first, "-passlogfile"), output + ".pass");
        EXPECT_EQ(first.back(), output);
        EXPECT_EQ(first[first.size() - 2], "-y");
        EXPECT_EQ(job.overall_percent(50), kFirstPassPercent / 2);
        ASSERT_EQ(job.after_run(true), SizeLimitedJob::Next::Run);
        EXPECT_EQ(value_after(job.arguments(), "-pass"), "2");
        EXPECT_EQ(value_after(job.arguments(), "-b"), "80000");
        EXPECT_EQ(job.overall_percent(0), kFirstPassPercent);
        for (const std::string& log : job.statistics_files()) write_bytes(log, 10);

        write_bytes(output, 120 * KB);  // 100,000 bytes of video where 76,000 fit
        ASSERT_EQ(job.after_run(true), SizeLimitedJob::Next::Run);
        EXPECT_EQ(value_after(job.arguments(), "-b"), std::to_string(80000 * 76 / 100));
        write_bytes(output, 101 * KB);
        ASSERT_EQ(job.after_run(true), SizeLimitedJob::Next::Run);
        write_bytes(output, 100 * KB + 1);
        ASSERT_EQ(job.after_run(true), SizeLimitedJob::Next::Failed);
        EXPECT_EQ(job.failure(), "the file came to 100,001 bytes, over the limit of 100 KB, after 3 tries");
        EXPECT_EQ(job.second_passes(), 3);
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string(), output) << "only the output is left; the worker removes it";

    SizeLimitedJob fits(limited_job(100 * KB), output);
    fits.after_run(true);
    write_bytes(output, 100 * KB);
    EXPECT_EQ(fits.after_run(true), SizeLimitedJob::Next::Done) << "exactly the limit fits";
    SizeLimitedJob failed(limited_job(100 * KB), output);
    EXPECT_EQ(failed.after_run(false), SizeLimitedJob::Next::Done) << "a failed run is the worker's to report";
}

// The first pass's statistics tell when even the coarsest quantiser makes more than the budget:
// the job then measures again after a step down (frame rate to 10 fps, the smaller picture, the
// frame rate below 10 fps) and fails with the rate the pictures need only when nothing is left,
// instead of starting a second pass that the encoder refuses.
TEST(SizeLimitedJob, BusyPicturesStepDownOrFail) {
    TempDir dir;
    const std::string output = dir.file(".out.part.3gp");
    // Every picture costs `bits_at_qcif` at 176 x 144, in proportion to its pixels at other sizes.
    const auto write_statistics = [](const SizeLimitedJob& job, int bits_at_qcif) {
        const std::string size = value_after(job.arguments(), "-s");
        const int width = std::stoi(size), height = std::stoi(size.substr(size.find('x') + 1));
        const long long bits = static_cast<long long>(bits_at_qcif) * width * height / (176 * 144);
        std::ofstream statistics(job.statistics_files().front(), std::ios::trunc);
        for (int picture = 0; picture < 30; ++picture)
            statistics << "in:" << picture << " out:" << picture << " type:2 q:3658 itex:0 ptex:" << bits - 1
                       << " mv:0 misc:0 fcode:1 bcode:1 mc-var:0 var:0 icount:0 skipcount:0 hbits:0;\n";
    };
    const struct {
        int bits_at_qcif;                  // at 15 fps, where 80 kbit/s leave 5333 bits a picture
        bool smaller;                      // the job has tokens for 128 x 96
        std::vector<std::string> measured;  // each measuring pass run again: "-r" and "-s"
        const char* note;                  // "" when the second pass runs as planned; nullptr: fails
    } cases[] = {
        {4000, true, {}, ""},
        {6000, true, {"10 176x144"}, "at 10 fps for its busy pictures"},  // 90 kbit/s
        {12000, false, {"10 176x144", "5 176x144"}, "at 5 fps for its busy pictures"},
        {12000, true, {"10 176x144", "10 128x96"}, "at 128 x 96, 10 fps for its busy pictures"},
        {60000, true, {"10 176x144", "10 128x96", "5 128x96"}, nullptr},
    };
    for (const auto& c : cases) {
        ConversionJob planned = limited_job(100 * KB);
        if (c.smaller) {
            ConversionSettings smaller = limited(FILE_FORMAT_3GPP, 100 * KB);
            smaller.picture_size = 0;
            planned.size_limit.smaller_picture_tokens = job_tokens(smaller, "in.avi", {128, 96}, "out.3gp");
        }
        SizeLimitedJob job(planned, output);
        for (const std::string& measured : c.measured) {
            write_statistics(job, c.bits_at_qcif);
            ASSERT_EQ(job.after_run(true), SizeLimitedJob::Next::Run) << c.bits_at_qcif << " " << measured;
            const std::vector<std::string> arguments = job.arguments();
            EXPECT_EQ(value_after(arguments, "-pass"), "1");
            EXPECT_EQ(value_after(arguments, "-r") + " " + value_after(arguments, "-s"), measured);
            EXPECT_EQ(arguments.back(), output);
        }
        write_statistics(job, c.bits_at_qcif);
        if (c.note) {
            ASSERT_EQ(job.after_run(true), SizeLimitedJob::Next::Run) << c.bits_at_qcif;
            EXPECT_EQ(value_after(job.arguments(), "-pass"), "2");
            EXPECT_EQ(job.note(), c.note);
        } else {
            EXPECT_EQ(job.after_run(true), SizeLimitedJob::Next::Failed);
            EXPECT_EQ(job.failure().rfind("the pictures are too busy for 100 KB: the video needs at least ", 0), 0u);
            EXPECT_NE(job.failure().find(" kbit/s where 80 kbit/s are left, even at 128 x 96, 5 fps; choose a larger "
                                         "limit"),
                      std::string::npos)
                << job.failure();
        }
    }
    SizeLimitedJob slower(limited_job(100 * KB), output);
    write_statistics(slower, 6000);
    slower.after_run(true);
    EXPECT_EQ(slower.expected_frames(150), 100) << "10 of 15 fps";
}

// A source without sound leaves the sound's share to the video; one without pictures is made in
// one run at the sound's own size, and its file is checked all the same.
TEST(SizeLimitedJob, SourcesWithoutSoundOrPictures) {
    const ConversionSettings settings = limited(FILE_FORMAT_3GPP, 300 * KB);
    const SizePlan both = plan_size_limit(settings, 20);
    const SizePlan silent = plan_size_limit(settings, 20, {}, {.video = true, .audio = false});
    const SizePlan sound = plan_size_limit(settings, 20, {}, {.video = false, .audio = true});
    EXPECT_NEAR(static_cast<double>(silent.video_bits_per_second - both.video_bits_per_second),
                48000 + 8 * 8 * 22050 / 1024.0, 2.0)
        << "the AAC payload and its frames' index entries";
    EXPECT_EQ(size_plan_text(silent), "fits 300 KB at 176 x 144, 15 fps");
    EXPECT_EQ(size_plan_text(sound), "fits 300 KB at AAC-LC 48");
    EXPECT_EQ(sound.planned_bytes, sound.other_bytes);
    EXPECT_LT(sound.planned_bytes, 300 * KB / 2);

    TempDir dir;
    const std::string output = dir.file(".out.part.3gp");
    ConversionJob planned = limited_job(100 * KB);
    planned.size_limit.video = false;
    for (const std::int64_t size : {100 * KB, 100 * KB + 1}) {
        SizeLimitedJob job(planned, output);
        const std::vector<std::string> arguments = job.arguments();
        EXPECT_EQ(value_after(arguments, "-pass"), "");
        EXPECT_EQ(arguments.back(), output);
        EXPECT_EQ(job.overall_percent(40), 40);
        write_bytes(output, size);
        if (size <= 100 * KB) {
            EXPECT_EQ(job.after_run(true), SizeLimitedJob::Next::Done);
        } else {
            EXPECT_EQ(job.after_run(true), SizeLimitedJob::Next::Failed);
            EXPECT_EQ(job.failure(), "the file came to 100,001 bytes, over the limit of 100 KB");
        }
    }
}

struct LimitedBatch {
    std::vector<JobResult> results;
    std::vector<ConversionJob> jobs;
    RecordingView view;
};

void run_limited(const ConversionSettings& settings, const std::string& source, const std::string& logs,
                 LimitedBatch& batch) {
    BatchOptions options;
    options.converter = CVTR_PATH;
    options.log_folder = logs;
    BatchRun run(build_jobs(settings, {{source, "00:00:04", "", true}}), batch.view, options);
    run.join();
    batch.results = run.results();
    batch.jobs = run.jobs();
}

std::string contents(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int count_of(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Real two-pass jobs on a clip that is plain for its first half and busy for its second, which
// makes the MPEG-4 encoder's first second pass miss: the file comes out under its limit and near
// it, plays, and leaves nothing else in the folder; the bar goes through the first pass's part
// and never back.
TEST(SizeLimitedBatch, RealJobsLandUnderTheirLimit) {
    TempDir dir;
    ClipSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.duration = 4;
    spec.detailed = true;
    spec.detailed_from = 2;
    make_clip(spec, dir.file("jump.avi"));
    for (const int format : {FILE_FORMAT_3GPP, FILE_FORMAT_MP4}) {
        ConversionSettings settings = limited(format, format == FILE_FORMAT_MP4 ? 150 * KB : 60 * KB);
        settings.output_folder = dir.file("out" + std::to_string(format));
        LimitedBatch batch;
        run_limited(settings, dir.file("jump.avi"), dir.path(), batch);
        ASSERT_EQ(batch.results.size(), 1u);
        const JobResult& result = batch.results[0];
        ASSERT_EQ(result.outcome, JobOutcome::Completed) << result.message;
        const std::int64_t size = file_size(result.output_path);
        EXPECT_LE(size, settings.max_size_bytes);
        EXPECT_GE(size, settings.max_size_bytes * 85 / 100);
        const MediaSummary media = read_back(result.output_path);
        ASSERT_EQ(media.streams.size(), 2u);
        for (const StreamSummary& stream : media.streams) EXPECT_GT(stream.decoded_frames, 0) << stream.kind;
        EXPECT_EQ(std::distance(fs::directory_iterator(settings.output_folder), fs::directory_iterator()), 1);
        const std::vector<int> percents = batch.view.percents_of(0);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        EXPECT_TRUE(std::any_of(percents.begin(), percents.end(), [](int p) { return p > 0 && p <= kFirstPassPercent; }));
        const std::string log = contents(result.log_path);
        EXPECT_EQ(count_of(log, " -pass 1 "), 1);
        EXPECT_GE(count_of(log, " -pass 2 "), 1);
        EXPECT_LE(count_of(log, " -pass 2 "), 3);
        std::printf("size-limited job, format %d: %lld of %lld bytes, %d second passes\n", format,
                    static_cast<long long>(size), static_cast<long long>(settings.max_size_bytes), count_of(log, " -pass 2 "));
    }
}

// With loudness evened out the first pass measures the sound beside the pictures; the second
// passes take its gain without measuring again, and the file comes out at the target.
TEST(SizeLimitedBatch, FirstPassMeasuresTheLoudnessForTheSecond) {
    TempDir dir;
    make_clip(loudness_clip(speech_sound(0.154), 4), dir.file("quiet.mov"));
    ConversionSettings settings = limited(FILE_FORMAT_MP4, 150 * KB);
    settings.loudness = -16;
    settings.output_folder = dir.file("out");
    LimitedBatch batch;
    run_limited(settings, dir.file("quiet.mov"), dir.path(), batch);
    ASSERT_EQ(batch.results.size(), 1u);
    const JobResult& result = batch.results[0];
    ASSERT_EQ(result.outcome, JobOutcome::Completed) << result.message;
    const std::string log = contents(result.log_path);
    EXPECT_EQ(count_of(log, "Loudness gain: "), 1) << log;
    EXPECT_EQ(count_of(log, " -loudness_gain "), count_of(log, " -pass 2 ")) << log;
    const std::optional<LoudnessReading> reading = decoded_loudness(result.output_path);
    ASSERT_TRUE(reading);
    EXPECT_NEAR(reading->integrated, -16.0, 1.0);
    EXPECT_LE(reading->true_peak, -1.0);
}

// A clip too long for its limit even at the smallest settings fails before any conversion, with
// the longest duration that would fit.
TEST(SizeLimitedBatch, RefusesWhatCannotFit) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 4;
    make_clip(spec, dir.file("clip.avi"));
    ConversionSettings settings = limited(FILE_FORMAT_3GPP, 5 * KB);
    settings.output_folder = dir.file("out");
    LimitedBatch batch;
    run_limited(settings, dir.file("clip.avi"), dir.path(), batch);
    ASSERT_EQ(batch.results.size(), 1u);
    EXPECT_EQ(batch.results[0].outcome, JobOutcome::Failed);
    EXPECT_EQ(batch.results[0].message, "too long for 5 KB even at 128 x 96, 5 fps, AMR-NB 4.75: at most 0:01 fits");
    EXPECT_TRUE(batch.results[0].log_path.empty()) << "no converter ran";
    EXPECT_TRUE(fs::is_empty(settings.output_folder));
}

// The wizard's row plans from the source as it was read when added; the job plans from the file.
// Both must name the same settings, also where the job keeps the source's own frame rate.
TEST(SizeLimitedBatch, TheRowAndTheJobPlanAlike) {
    TempDir dir;
    ClipSpec spec;
    spec.frame_rate = {50, 1};
    spec.duration = 2;
    make_clip(spec, dir.file("fifty.avi"));
    SourceRow row;
    ASSERT_TRUE(read_source_row(dir.file("fifty.avi"), row));
    EXPECT_EQ(row.frame_rate.numerator, 50);
    EXPECT_EQ(row.frame_rate.denominator, 1);
    ConversionSettings settings = limited(FILE_FORMAT_MP4, 1000 * KB);
    settings.output_folder = dir.file("out");
    const SizePlan plan = plan_size_limit(settings, exact_duration_seconds(row.duration_text), row.frame_rate);
    const ConversionJob job = build_jobs(settings, {row}).at(0);
    EXPECT_EQ(size_plan_text(plan), job.size_limit.summary);
    EXPECT_NE(job.size_limit.summary.find("50 fps"), std::string::npos) << job.size_limit.summary;
}

}  // namespace
