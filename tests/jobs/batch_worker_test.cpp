#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "batch_worker.h"
#include "cvtr.h"
#include "fixtures.h"
#include "recording_view.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string make_source(const TempDir& dir, const std::string& name, const std::string& container = "avi",
                        double duration = 0.5) {
    ClipSpec spec;
    spec.container = container;
    spec.duration = duration;
    const std::string path = dir.file(name);
    make_clip(spec, path);
    return path;
}

// Rows as the source files page lists them.
std::vector<SourceRow> rows_for(const std::vector<std::string>& paths) {
    std::vector<SourceRow> rows;
    for (const std::string& path : paths) rows.push_back({path, "00:00:01", "", true});
    return rows;
}

std::vector<JobResult> run(const std::vector<ConversionJob>& jobs, RecordingView& view) {
    engine_init_libraries();
    const std::atomic<bool> no_stop{false};
    return run_batch(jobs, view, no_stop);
}

std::vector<std::string> row_sequence(int row, const std::string& ending) {
    const std::string r = std::to_string(row);
    return {"show " + r + " 2", "progress " + r + " 2", "hide " + r + " 2", "text " + r + " 2 " + ending};
}

// The events with progress folded away when a job was too short to report any.
std::vector<std::string> without_progress(std::vector<std::string> events) {
    events.erase(std::remove_if(events.begin(), events.end(),
                                [](const std::string& e) { return e.rfind("progress", 0) == 0; }),
                 events.end());
    return events;
}

void expect_phone_file(const std::string& path) {
    const MediaSummary summary = read_back(path);
    ASSERT_TRUE(summary.opened) << path << ": " << summary.error;
    ASSERT_EQ(summary.streams.size(), 2u) << path;
    bool has_video = false, has_audio = false;
    for (const StreamSummary& stream : summary.streams) {
        if (stream.kind == "video") {
            has_video = true;
            EXPECT_EQ(stream.codec, "mpeg4");
            EXPECT_EQ(stream.width, 176);
            EXPECT_EQ(stream.height, 144);
            EXPECT_GT(stream.decoded_frames, 0);
        } else if (stream.kind == "audio") {
            has_audio = true;
            EXPECT_EQ(stream.codec, "aac");
        }
    }
    EXPECT_TRUE(has_video && has_audio) << path;
}

TEST(FinishBatch, RenamesOnlyCompletedOutputsThatExist) {
    TempDir dir;
    const auto job = [&](const std::string& engine_name, const std::string& final_name, bool replace = false) {
        ConversionJob j;
        j.engine_output_path = dir.file(engine_name);
        j.final_path = dir.file(final_name);
        j.replace_existing = replace;
        return j;
    };
    const std::vector<ConversionJob> jobs = {
        job("SummerTrip.3gp", "Summer Trip.3gp", true),  // may replace: older final file replaced
        job("NoOutput.3gp", "No Output.3gp"),            // completed without a file: older file kept
        job("same.3gp", "same.3gp"),                     // equal paths: untouched
        job("BadClip.3gp", "Bad Clip.3gp"),              // failed: keeps its engine name, older file kept
        job("LateName.3gp", "Late Name.3gp"),            // final name taken meanwhile: next free one
    };
    write_text(dir.file("SummerTrip.3gp"), "new");
    write_text(dir.file("Summer Trip.3gp"), "old");
    write_text(dir.file("No Output.3gp"), "old");
    write_text(dir.file("same.3gp"), "same");
    write_text(dir.file("BadClip.3gp"), "partial");
    write_text(dir.file("Bad Clip.3gp"), "old");
    write_text(dir.file("LateName.3gp"), "new");
    write_text(dir.file("Late Name.3gp"), "old");
    write_text(dir.file("Late Name (2).3gp"), "old");
    const std::vector<JobResult> results = {{JobOutcome::Completed, {}}, {JobOutcome::Completed, {}},
                                            {JobOutcome::Completed, {}}, {JobOutcome::Failed, "broken"},
                                            {JobOutcome::Completed, {}}};

    RecordingView view;
    finish_batch(jobs, results, view);

    EXPECT_EQ(contents(dir.file("Summer Trip.3gp")), "new");
    EXPECT_FALSE(fs::exists(dir.file("SummerTrip.3gp")));
    EXPECT_EQ(contents(dir.file("Late Name.3gp")), "old");
    EXPECT_EQ(contents(dir.file("Late Name (2).3gp")), "old");
    EXPECT_EQ(contents(dir.file("Late Name (3).3gp")), "new");
    EXPECT_FALSE(fs::exists(dir.file("LateName.3gp")));
    EXPECT_EQ(contents(dir.file("No Output.3gp")), "old");
    EXPECT_EQ(contents(dir.file("same.3gp")), "same");
    EXPECT_EQ(contents(dir.file("BadClip.3gp")), "partial");
    EXPECT_EQ(contents(dir.file("Bad Clip.3gp")), "old");
    EXPECT_EQ(view.events, (std::vector<std::string>{"back on", "finish on"}));
}

TEST(RunBatch, EmptyBatchOnlyEnablesTheButtons) {
    RecordingView view;
    EXPECT_TRUE(run({}, view).empty());
    EXPECT_EQ(view.events, (std::vector<std::string>{"back on", "finish on"}));
}

TEST(RunBatch, ThreeJobsRunInRowOrderAndGetTheirFinalNames) {
    TempDir dir;
    const std::vector<std::string> sources = {make_source(dir, "a.avi"), make_source(dir, "b c.mov", "mov"),
                                              make_source(dir, "d.mpg", "mpeg")};
    ConversionSettings settings;
    settings.output_folder = dir.file("out");
    const std::vector<ConversionJob> jobs = build_jobs(settings, rows_for(sources));

    RecordingView view;
    const std::vector<JobResult> results = run(jobs, view);

    std::vector<std::string> expected;
    for (int row = 0; row < 3; ++row) {
        const std::vector<std::string> sequence = without_progress(row_sequence(row, "Completed"));
        expected.insert(expected.end(), sequence.begin(), sequence.end());
        EXPECT_EQ(results[row].outcome, JobOutcome::Completed) << results[row].message;
    }
    expected.insert(expected.end(), {"back on", "finish on"});
    EXPECT_EQ(without_progress(view.events), expected);
    for (const int percent : view.percents) {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
    }
    expect_phone_file(dir.file("out/a.3gp"));
    expect_phone_file(dir.file("out/b c.3gp"));
    expect_phone_file(dir.file("out/d.3gp"));
    EXPECT_FALSE(fs::exists(dir.file("out/bc.3gp")));
}

TEST(RunBatch, FailedJobEndsOnlyItself) {
    TempDir dir;
    const std::string good = make_source(dir, "good.avi");
    write_random_file(dir.file("Bad Clip.avi"), 30000);
    const std::string odd = make_source(dir, "what? now.avi");
    ConversionSettings settings;
    settings.output_folder = dir.file("out");
    fs::create_directory(dir.file("out"));
    write_text(dir.file("out/Bad Clip.3gp"), "older file");
    const std::vector<ConversionJob> jobs = build_jobs(settings, rows_for({good, dir.file("Bad Clip.avi"), odd}));

    RecordingView view;
    const std::vector<JobResult> results = run(jobs, view);

    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].outcome, JobOutcome::Completed) << results[0].message;
    EXPECT_EQ(results[1].outcome, JobOutcome::Failed);
    EXPECT_EQ(results[2].outcome, JobOutcome::Completed) << results[2].message;
    const std::vector<std::string> events = without_progress(view.events);
    EXPECT_NE(std::find(events.begin(), events.end(), "text 1 2 Failed"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "failure 1"), events.end());
    ASSERT_EQ(view.failure_reasons.size(), 1u);
    EXPECT_FALSE(view.failure_reasons[0].empty());
    EXPECT_EQ(view.failure_reasons[0], results[1].message);
    EXPECT_EQ(events.back(), "finish on");
    EXPECT_EQ(contents(dir.file("out/Bad Clip.3gp")), "older file");
    expect_phone_file(dir.file("out/good.3gp"));
    expect_phone_file(dir.file("out/what? now.3gp"));
}

// The engine creates its output before it finds out that nothing of the source can be converted
// (here: a subtitle file, which has no picture or sound); the failed job must not leave that
// empty file behind.
TEST(RunBatch, FailedJobLeavesNoFileOfItsOwn) {
    TempDir dir;
    write_text(dir.file("Only Subs.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n");
    ConversionSettings settings;
    settings.output_folder = dir.file("out");
    const std::vector<ConversionJob> jobs = build_jobs(settings, rows_for({dir.file("Only Subs.srt")}));

    RecordingView view;
    const std::vector<JobResult> results = run(jobs, view);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, JobOutcome::Failed);
    EXPECT_FALSE(fs::exists(jobs[0].engine_output_path));
    EXPECT_FALSE(fs::exists(jobs[0].final_path));
}

TEST(RunBatch, SameTitlesAndASourceInTheOutputFolderAreAllKept) {
    TempDir dir;
    const std::string part1 = make_source(dir, "clip.avi");
    const std::string part2 = make_source(dir, "clip.mpg", "mpeg");
    const std::string phone = make_source(dir, "phone.3gp", "3gp");
    const std::string phone_before = contents(phone);
    ConversionSettings settings;
    settings.output_folder = dir.path();

    RecordingView view;
    const std::vector<JobResult> results = run(build_jobs(settings, rows_for({part1, part2, phone})), view);

    for (const JobResult& result : results) EXPECT_EQ(result.outcome, JobOutcome::Completed) << result.message;
    expect_phone_file(dir.file("clip.3gp"));
    expect_phone_file(dir.file("clip (2).3gp"));
    expect_phone_file(dir.file("phone (2).3gp"));
    EXPECT_EQ(contents(phone), phone_before);
}

TEST(RunBatch, ExistingFilesAreKeptReplacedOrSkippedAsChosen) {
    struct Case {
        ExistingFiles choice;
        const char* new_file;    // where the conversion ends up ("" for none)
        const char* row_ending;  // the row's last text
    };
    const Case cases[] = {
        {ExistingFiles::KeepBoth, "out/clip (2).3gp", "Completed"},
        {ExistingFiles::Replace, "out/clip.3gp", "Completed"},
        {ExistingFiles::Skip, "", "Skipped"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string source = make_source(dir, "clip.avi");
        fs::create_directory(dir.file("out"));
        write_text(dir.file("out/clip.3gp"), "older");
        ConversionSettings settings;
        settings.output_folder = dir.file("out");
        settings.existing_files = c.choice;
        const std::string label = existing_files_choices().items[static_cast<size_t>(c.choice)];

        RecordingView view;
        const std::vector<JobResult> results = run(build_jobs(settings, rows_for({source})), view);

        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(view.events.at(view.events.size() - 3), "text 0 2 " + std::string(c.row_ending)) << label;
        if (*c.new_file) {
            EXPECT_EQ(results[0].outcome, JobOutcome::Completed) << label << results[0].message;
            expect_phone_file(dir.file(c.new_file));
        } else {
            EXPECT_EQ(results[0].outcome, JobOutcome::Skipped) << label;
            EXPECT_EQ(view.events.size(), 3u) << "a skipped job shows no bar";
        }
        if (c.choice != ExistingFiles::Replace) {
            EXPECT_EQ(contents(dir.file("out/clip.3gp")), "older") << label;
        }
    }
}

TEST(BatchRun, StopEndsTheRunningJobAndSkipsTheRest) {
    TempDir dir;
    const std::string first = make_source(dir, "first.avi", "avi", 6.0);
    const std::string second = make_source(dir, "second.avi");
    ConversionSettings settings;
    settings.output_folder = dir.file("out");
    std::vector<ConversionJob> jobs = build_jobs(settings, {{first, "00:00:06", "", true}, {second, "00:00:01", "", true}});
    engine_init_libraries();

    RecordingView view;
    std::atomic<BatchRun*> running{nullptr};
    // The run starts in its constructor: wait for its address before stopping it.
    view.on_progress = [&running](int) {
        BatchRun* run = nullptr;
        while (!(run = running.load())) std::this_thread::yield();
        run->request_stop();
    };
    {
        BatchRun run(std::move(jobs), view);
        running = &run;
        run.join();
        ASSERT_EQ(run.results().size(), 2u);
        EXPECT_EQ(run.results()[0].outcome, JobOutcome::Stopped);
        EXPECT_EQ(run.results()[1].outcome, JobOutcome::NotRun);
        EXPECT_TRUE(run.finished());
    }
    const std::vector<std::string> events = without_progress(view.events);
    EXPECT_EQ(events, (std::vector<std::string>{"show 0 2", "hide 0 2", "text 0 2 Stopped", "back on", "finish on"}));
    const MediaSummary summary = read_back(dir.file("out/first.3gp"));
    EXPECT_TRUE(summary.opened) << summary.error;
    EXPECT_FALSE(fs::exists(dir.file("out/second.3gp")));
}

}  // namespace

namespace {

TEST(BatchRun, AFinishedBatchCannotStopTheNextOne) {
    TempDir dir;
    ConversionSettings settings;
    settings.output_folder = dir.file("out");
    std::vector<ConversionJob> jobs = build_jobs(settings, {{make_source(dir, "next.avi"), "00:00:01", "", true}});
    engine_init_libraries();

    RecordingView earlier_view;
    BatchRun earlier({}, earlier_view);
    earlier.join();

    RecordingView view;
    view.on_progress = [&earlier](int) { earlier.request_stop(); };
    BatchRun next(std::move(jobs), view);
    next.join();
    ASSERT_EQ(next.results().size(), 1u);
    EXPECT_EQ(next.results()[0].outcome, JobOutcome::Completed) << next.results()[0].message;
}

}  // namespace
