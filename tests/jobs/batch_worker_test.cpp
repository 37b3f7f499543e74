// The batch worker against a stand-in converter (what each child does is chosen by its source's
// name, see stand_in_converter.cpp), and once against the real one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "running/batch_worker.h"
#include "running/converter_child.h"
#include "fixtures.h"
#include "running/job_log.h"
#include "recording_view.h"
#include "run_process.h"
#include "temp_dir.h"
#include "running/temporary_output.h"

namespace {

namespace fs = std::filesystem;

// The unnamed stream closes at the end of the statement, so the file is complete before the caller
// reads it or changes its time.
void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(file_contents(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The names in the output folder, hidden ones included.
std::vector<std::string> folder_names(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator has no set order; sorting lets the results be compared with literal
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

// A batch of stand-in jobs with its own output, log and trace folders.
class StandInBatch : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(out());
        // Overwrite is 1, so each child of this test writes its start and end notes to this test's
        // own trace file; TearDown removes the variable so later tests do not inherit it.
        setenv("STAND_IN_TRACE", trace_path().c_str(), 1);
        options.converter = STAND_IN_CONVERTER;
        options.log_folder = dir.file("logs");
        fs::create_directory(options.log_folder);
    }
    void TearDown() override { unsetenv("STAND_IN_TRACE"); }

    std::string out() const { return dir.file("out"); }
    std::string trace_path() const { return dir.file("trace.txt"); }

    // The job of a source named `name` (the stand-in's behaviour), one second at 15 fps.
    ConversionJob job(const std::string& name) const {
        ConversionJob job;
        job.source_path = dir.file(name);
        job.duration_text = "00:00:01";
        job.expected_frames = 15;
        // The converter is told to write to engine_output_path, which differs from final_path. The
        // failure test's log shows a hidden ".name.part-" temporary put in its place, and
        // afterwards only final names remain.
        job.engine_output_path = out() + "/" + name + ".3gp";
        job.final_path = out() + "/" + name + " final.3gp";
        job.tokens = {"cvtr", "-i", job.source_path, "-vcodec", "mpeg4", "-y", job.engine_output_path};
        job.arguments = join_arguments(job.tokens);
        return job;
    }
    std::vector<ConversionJob> jobs(const std::vector<std::string>& names) const {
        std::vector<ConversionJob> list;
        for (const std::string& name : names) list.push_back(job(name));
        return list;
    }

    std::vector<JobResult> run(const std::vector<ConversionJob>& list) {
        // This flag never turns true, so these runs end only when every job has ended.
        const std::atomic<bool> no_stop{false};
        return run_batch(list, view, options, no_stop);
    }

    // The most jobs that ran at once, from the stand-ins' own notes.
    int most_at_once() const {
        int running = 0, most = 0;
        for (const std::string& line : lines_of(trace_path())) {
            // Every line not starting with "start " counts as an end. The lines start, start, end,
            // end therefore peak at 2.
            running += line.rfind("start ", 0) == 0 ? 1 : -1;
            most = std::max(most, running);
        }
        return most;
    }
    // The sources whose stand-ins started (in the order their processes got to it).
    std::vector<std::string> started() const {
        std::vector<std::string> names;
        for (const std::string& line : lines_of(trace_path()))
            if (line.rfind("start ", 0) == 0) names.push_back(line.substr(6, line.find(' ', 6) - 6));
        return names;
    }
    // The rows in the order the worker started them.
    std::vector<int> rows_started() const {
        std::vector<int> rows;
        for (const std::string& event : view.events)
            if (event.rfind("show ", 0) == 0) rows.push_back(std::stoi(event.substr(5)));
        return rows;
    }

    TempDir dir;
    BatchOptions options;
    RecordingView view;
};

TEST_F(StandInBatch, JobsStartInListOrderAtMostNAtOnceAndTheBatchFiguresAddUp) {
    // "after-ok2" only ends once "ok2" has started: a worker running one job at a time would
    // never get there (the watchdog would fail it instead).
    options.simultaneous_jobs = 2;
    const std::vector<std::string> names = {"after-ok2", "ok2", "ok3", "ok4", "ok5"};
    const std::vector<JobResult> results = run(jobs(names));

    ASSERT_EQ(results.size(), names.size());
    for (size_t row = 0; row < names.size(); ++row) {
        EXPECT_EQ(results[row].outcome, JobOutcome::Completed) << names[row] << ": " << results[row].message;
        EXPECT_EQ(file_contents(out() + "/" + names[row] + " final.3gp"), "partial complete");
        // Each row is shown, gets progress, is hidden and then labelled; any other sequence, such
        // as a failure, would break this check.
        EXPECT_EQ(view.row_events(static_cast<int>(row)),
                  (std::vector<std::string>{"show", "progress", "hide", "text Completed"}))
            << names[row];
    }
    EXPECT_EQ(rows_started(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(started().size(), names.size());
    // A peak of exactly 2 proves both the limit and that two jobs really overlapped.
    EXPECT_EQ(most_at_once(), 2);
    EXPECT_EQ(view.percents_of(0).back(), 100);

    // Files done and the percentage only grow; the batch ends complete.
    ASSERT_FALSE(view.batches.empty());
    for (size_t k = 1; k < view.batches.size(); ++k) {
        EXPECT_GE(view.batches[k].files_done, view.batches[k - 1].files_done);
        EXPECT_GE(view.batches[k].percent, view.batches[k - 1].percent);
    }
    // The first figure arrives before any job has reported: nothing is done and the time left is
    // unknown (-1).
    EXPECT_EQ(view.batches.front(), (BatchProgress{0, 5, 0, -1}));
    EXPECT_EQ(view.batches.back(), (BatchProgress{5, 5, 100, 0}));
    EXPECT_EQ(view.events.back(), "finish on");
}

TEST_F(StandInBatch, OneAtATimeRunsEachJobToItsEndBeforeTheNext) {
    options.simultaneous_jobs = 1;
    run(jobs({"ok1", "ok2", "ok3"}));
    std::vector<std::string> expected;
    for (const char* name : {"ok1", "ok2", "ok3"}) {
        // A lone job gets every usable core. On a single core the thread count is left unset
        // rather than given as 1.
        expected.push_back(std::string("start ") + name + " threads=" +
                           (usable_cores() > 1 ? std::to_string(usable_cores()) : "unset"));
        expected.push_back(std::string("end ") + name);
    }
    // The exact sequence start, end, start, end shows each child ended before the next started.
    EXPECT_EQ(lines_of(trace_path()), expected);
}

// Jobs that run side by side share the cores; the last one alone gets the idle ones.
TEST_F(StandInBatch, IdleCoresGoToTheJobsThroughTheThreadCount) {
    options.simultaneous_jobs = 2;
    run(jobs({"after-ok2", "ok2"}));
    // Two jobs side by side split the cores by integer division: 8 cores give threads=4, 3 give 1,
    // and 1 core becomes max(1, 0) = 1, so the count is unset.
    const int shared = std::max(1, usable_cores() / 2);
    const std::vector<std::string> trace = lines_of(trace_path());
    const std::string expected = "start after-ok2 threads=" + (shared > 1 ? std::to_string(shared) : std::string("unset"));
    EXPECT_NE(std::find(trace.begin(), trace.end(), expected), trace.end()) << trace.front();
}

TEST_F(StandInBatch, EachKindOfFailureEndsOnlyItsOwnRowWithItsReason) {
    options.simultaneous_jobs = 2;
    // Watchdog and stall limits of 2 s keep the hang, chatty and grow jobs short; the expected
    // reasons quote these 2 seconds.
    options.watchdog_seconds = 2;
    options.stall_seconds = 2;
    const std::vector<std::string> names = {"ok1", "fail", "crash", "hang", "empty", "nospace", "chatty", "grow", "fifo", "ok2"};
    // An older file under every final name lets the test tell a failed job, which must keep it,
    // from a completed one, which may replace it.
    for (const std::string& name : names) write_text(out() + "/" + name + " final.3gp", "older " + name);
    // The source "fifo" is a named pipe, which the worker must refuse before starting a converter.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::vector<ConversionJob> list = jobs(names);
    for (ConversionJob& job : list) job.replace_existing = true;

    const std::vector<JobResult> results = run(list);

    const std::map<std::string, std::string> reasons = {
        {"fail", dir.file("fail") + ": Invalid data found when processing input"},
        {"crash", "the converter stopped unexpectedly (signal 11)"},
        {"hang", "the converter wrote nothing for 2 seconds and was stopped"},
        {"empty", "the converter ended without making a file"},
        // The converter's own line, naming the file as the user knows it, not the library's note
        // printed after it.
        {"nospace", "Error while writing output file '" + out() + "/nospace final.3gp': No space left on device"},
        {"chatty", "the converter kept printing messages but made no progress for 2 seconds and was stopped"},
        {"grow", "the converter's file kept growing but it reported no progress for 2 seconds and was stopped"},
        {"fifo", "not a regular file (a named pipe)"},
    };
    for (size_t row = 0; row < names.size(); ++row) {
        const std::string& name = names[row];
        const std::string final_path = out() + "/" + name + " final.3gp";
        if (reasons.count(name)) {
            EXPECT_EQ(results[row].outcome, JobOutcome::Failed) << name;
            EXPECT_EQ(results[row].message, reasons.at(name));
            EXPECT_EQ(view.row_events(static_cast<int>(row)).back(), "failure " + reasons.at(name));
            EXPECT_EQ(file_contents(final_path), "older " + name) << "a failed job keeps the older file";
        } else {
            EXPECT_EQ(results[row].outcome, JobOutcome::Completed) << name << ": " << results[row].message;
            EXPECT_EQ(file_contents(final_path), "partial complete") << "a completed job may replace it";
        }
    }
    // Nothing but the final names: no temporary or engine-named file is left.
    std::vector<std::string> expected;
    for (const std::string& name : names) expected.push_back(name + " final.3gp");
    std::sort(expected.begin(), expected.end());
    // Only the ten final names may remain: failed rows still hold their older text, and no hidden
    // part or engine-named file survives.
    EXPECT_EQ(folder_names(out()), expected);
    const std::vector<std::string> ran = started();
    EXPECT_EQ(std::find(ran.begin(), ran.end(), "fifo"), ran.end()) << "never given to a converter";
    // Every job's console output is in its log, which starts with the job's command line; a log
    // of a converter that never stops writing stays bounded.
    EXPECT_NE(file_contents(results[1].log_path).find("Invalid data found when processing input"), std::string::npos);
    EXPECT_NE(file_contents(results[0].log_path).find("frame=   15"), std::string::npos);
    // The logged command names the hidden ".ok1.part-" temporary instead of the engine path, so
    // the converter itself never writes under a final name.
    EXPECT_EQ(file_contents(results[0].log_path).rfind("cvtr -i " + dir.file("ok1") + " -vcodec mpeg4 -y " + out() + "/.ok1.part-", 0), 0u)
        << file_contents(results[0].log_path).substr(0, 200);
    // Row 6 is "chatty"; its log stays within the default cap plus 1024 bytes, and a note says how
    // much output was left out.
    EXPECT_LE(fs::file_size(results[6].log_path), JobLog::kDefaultMaxBytes + 1024);
    EXPECT_NE(file_contents(results[6].log_path).find(" bytes of output left out here ...]"), std::string::npos);
}

// The folder removed while the batch runs: the job that was writing there and those after it
// say so.
TEST_F(StandInBatch, AnOutputFolderRemovedMidBatchIsTheReason) {
    options.simultaneous_jobs = 1;
    // One job at a time, so ok1 runs after the folder is gone and gets the same message as the job
    // that was writing there.
    const std::vector<JobResult> results = run(jobs({"gone", "ok1"}));
    for (const JobResult& result : results) {
        EXPECT_EQ(result.outcome, JobOutcome::Failed);
        EXPECT_EQ(result.message, "the output folder " + out() + " is gone");
    }
}

// When the final name cannot be given, the finished file gets a visible name beside it and the
// row says where it is.
TEST_F(StandInBatch, AFinishedFileWhoseNameCannotBeGivenIsSavedBesideIt) {
    const std::string long_title(300, 'n');
    std::vector<ConversionJob> list = jobs({"ok1", "ok2"});
    // A folder under the final name makes the replacement fail.
    fs::create_directory(out() + "/ok1 final.3gp");  // replacing a folder fails
    list[0].replace_existing = true;
    // 300 bytes is longer than a file name may be.
    list[1].final_path = out() + "/" + long_title + ".3gp";  // longer than a file name may be
    // Expected names: the next numbered name beside the occupied one, and the title cut to
    // kMaxTitleBytes characters.
    const std::string saved[] = {out() + "/ok1 final (2).3gp", out() + "/" + std::string(kMaxTitleBytes, 'n') + ".3gp"};

    const std::vector<JobResult> results = run(list);

    for (size_t row = 0; row < 2; ++row) {
        EXPECT_EQ(results[row].outcome, JobOutcome::Completed) << results[row].message;
        EXPECT_EQ(results[row].output_path, saved[row]);
        EXPECT_EQ(file_contents(saved[row]), "partial complete");
        EXPECT_EQ(results[row].warning.rfind("Warning: the converted file could not be named " + list[row].final_path, 0), 0u)
            << results[row].warning;
        EXPECT_NE(results[row].warning.find("it is saved as " + saved[row]), std::string::npos) << results[row].warning;
    }
    // No name starts with '.', so no hidden temporary is left behind.
    for (const std::string& name : folder_names(out())) EXPECT_NE(name[0], '.') << name;
}

// Logs are private, at most the cap remain after every job, and a batch that cannot keep them
// says so once.
TEST_F(StandInBatch, LogsArePrivateCappedAfterEachJobAndTheirLackIsToldOnce) {
    for (int i = 0; i < 500; ++i) {
        const std::string old_log = options.log_folder + "/old-" + std::to_string(i) + ".log";
        write_text(old_log, "old");
        // Each old log is 24 + i hours old, so their ages are distinct and all older than the new
        // job's log.
        fs::last_write_time(old_log, fs::file_time_type::clock::now() - std::chrono::hours(24 + i));
    }
    std::vector<JobResult> results = run(jobs({"ok1"}));
    size_t logs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(options.log_folder)) logs += entry.path().extension() == ".log";
    // The new log would make 501, so a count of 500 shows one log was removed after the job.
    EXPECT_EQ(logs, 500u);
    ASSERT_TRUE(fs::exists(results[0].log_path));
    // Logs are created readable and writable by their owner only.
    EXPECT_EQ(fs::status(results[0].log_path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(view.notes.empty());

    write_text(dir.file("not a folder"), "");
    // A regular file as the log folder makes every log fail to open.
    options.log_folder = dir.file("not a folder");
    results = run(jobs({"ok2", "ok3"}));
    EXPECT_EQ(results[1].outcome, JobOutcome::Completed);
    // The job completes without a log and reports an empty log path.
    EXPECT_EQ(results[1].log_path, "");
    // Two jobs lacked a log, yet the view got a single note.
    ASSERT_EQ(view.notes.size(), 1u);
    EXPECT_EQ(view.notes[0].rfind("The files' logs cannot be kept (" + dir.file("not a folder") + "/", 0), 0u) << view.notes[0];
}

TEST_F(StandInBatch, OutputsNeverReplaceOlderFilesUnlessAskedAndSkippedJobsDoNotRun) {
    std::vector<ConversionJob> list = jobs({"keep", "replace", "skip", "new"});
    for (const char* name : {"keep", "replace", "skip"}) write_text(out() + "/" + name + " final.3gp", "older");
    write_text(out() + "/keep final (2).3gp", "older too");
    list[1].replace_existing = true;
    list[2].skip = true;

    const std::vector<JobResult> results = run(list);

    EXPECT_EQ(file_contents(out() + "/keep final.3gp"), "older");
    EXPECT_EQ(file_contents(out() + "/keep final (2).3gp"), "older too");
    // "keep final.3gp" and "(2)" are both taken, so the new file gets the next free number, 3.
    EXPECT_EQ(file_contents(out() + "/keep final (3).3gp"), "partial complete");
    EXPECT_EQ(results[0].output_path, out() + "/keep final (3).3gp");
    EXPECT_EQ(file_contents(out() + "/replace final.3gp"), "partial complete");
    EXPECT_EQ(file_contents(out() + "/skip final.3gp"), "older");
    EXPECT_EQ(results[2].outcome, JobOutcome::Skipped);
    // A skipped row gets only its label: it is never shown, given progress or hidden.
    EXPECT_EQ(view.row_events(2), std::vector<std::string>{"text Skipped"});
    EXPECT_EQ(file_contents(out() + "/new final.3gp"), "partial complete");
    std::vector<std::string> ran = started();
    // Sorted so the order in which the children started does not matter.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<std::string>{"keep", "new", "replace"}));
    EXPECT_EQ(folder_names(out()), (std::vector<std::string>{"keep final (2).3gp", "keep final (3).3gp", "keep final.3gp",
                                                             "new final.3gp", "replace final.3gp", "skip final.3gp"}));
}

TEST_F(StandInBatch, AWarningOfACompletedJobReachesItsRow) {
    const std::vector<JobResult> results = run(jobs({"warn"}));
    ASSERT_EQ(results[0].outcome, JobOutcome::Completed) << results[0].message;
    EXPECT_EQ(results[0].warning, "Warning: the source ended at 0.5 s of its stated 1.0 s");
    EXPECT_EQ(view.row_events(0).back(), "warning Warning: the source ended at 0.5 s of its stated 1.0 s");
}

TEST_F(StandInBatch, AConverterThatCannotStartFailsEveryJobWithAReason) {
    // A converter path that does not exist makes every start fail.
    options.converter = dir.file("no such converter");
    const std::vector<JobResult> results = run(jobs({"ok1", "ok2"}));
    for (const JobResult& result : results) {
        EXPECT_EQ(result.outcome, JobOutcome::Failed);
        EXPECT_NE(result.message.find("cannot start the converter program"), std::string::npos) << result.message;
    }
    // Nothing, not even a temporary, is created in the output folder.
    EXPECT_TRUE(folder_names(out()).empty());
}

// A stop ends every running child, also one deaf to SIGTERM; their partial outputs go, older files
// stay, and the jobs not started stay "-".
TEST_F(StandInBatch, StopEndsEveryRunningJobAndLeavesNoPartialFile) {
    options.simultaneous_jobs = 2;
    std::vector<ConversionJob> list = jobs({"hang", "stubborn", "ok3"});
    write_text(out() + "/stubborn final.3gp", "older");
    std::atomic<bool> stop{false};
    // The callback reads the trace on each progress report. It sets the atomic flag once two
    // children have written their start note, so the third job is never started.
    view.on_progress = [&](int) {
        if (started().size() == 2) stop = true;
    };

    const std::vector<JobResult> results = run_batch(list, view, options, stop);

    EXPECT_EQ(results[0].outcome, JobOutcome::Stopped);
    EXPECT_EQ(results[1].outcome, JobOutcome::Stopped);
    EXPECT_EQ(results[2].outcome, JobOutcome::NotRun);
    EXPECT_EQ(view.row_events(0).back(), "text Stopped");
    // A job that never started leaves its row untouched.
    EXPECT_TRUE(view.row_events(2).empty());
    EXPECT_EQ(folder_names(out()), std::vector<std::string>{"stubborn final.3gp"});
    // Stopping removes the partial outputs but keeps the older file under "stubborn final.3gp".
    EXPECT_EQ(file_contents(out() + "/stubborn final.3gp"), "older");
    EXPECT_EQ(view.events.back(), "finish on");
}

// Asked for by its host, the converter repeats its fatal error line, marked, as its very last
// line; otherwise its output is as it always was.
TEST(ConverterFatalMark, RepeatsTheEngineErrorLineLastOnlyWhenAsked) {
    TempDir dir;
    const std::string missing = dir.file("missing.avi");
    const std::vector<std::string> run = {CVTR_PATH, "-i", missing, dir.file("out.3gp")};
    // Run through /usr/bin/env, the assignment sets the variable for the marked run only.
    std::vector<std::string> marked = {"CVTR_FATAL_MARKER=mark: "};
    marked.insert(marked.end(), run.begin(), run.end());

    const ProcessResult with_mark = run_process("/usr/bin/env", marked);
    const ProcessResult without = run_process("/usr/bin/env", run);

    EXPECT_EQ(with_mark.status, 1);
    const std::string engine_line = missing + ": no such file or directory\n";
    EXPECT_NE(with_mark.err.find(engine_line), std::string::npos) << with_mark.err;
    // Six is the length of "mark: "; the error output must end with the marker followed by the
    // engine's line.
    EXPECT_EQ(with_mark.err.substr(with_mark.err.size() - engine_line.size() - 6), "mark: " + engine_line);
    EXPECT_EQ(without.status, 1);
    EXPECT_EQ(without.err.find("mark: "), std::string::npos) << without.err;
    // Cutting that tail leaves exactly the unmarked output, so the marker only appends.
    EXPECT_EQ(with_mark.err.substr(0, with_mark.err.size() - engine_line.size() - 6), without.err);
}

TEST(BatchRun, EmptyBatchOnlyShowsItsFiguresAndEnablesTheButtons) {
    RecordingView view;
    // The run starts on construction; join waits for it before results are read.
    BatchRun run({}, view);
    run.join();
    EXPECT_TRUE(run.results().empty());
    // Exactly these three events: the figures 0/0 at 100%, then both buttons on.
    EXPECT_EQ(view.events, (std::vector<std::string>{"batch 0/0 100%", "back on", "finish on"}));
}

void expect_phone_file(const std::string& path) {
    const MediaSummary summary = read_back(path);
    ASSERT_TRUE(summary.opened) << path << ": " << summary.error;
    ASSERT_EQ(summary.streams.size(), 2u) << path;
    for (const StreamSummary& stream : summary.streams) {
        // Video must be mpeg4 and every other stream aac; the decoded frame count proves the video
        // decodes.
        EXPECT_EQ(stream.codec, stream.kind == "video" ? "mpeg4" : "aac") << path;
        if (stream.kind == "video") {
            EXPECT_GT(stream.decoded_frames, 0) << path;
        }
    }
}

// The real converter: a damaged file fails alone with the converter's reason; names with "?" and
// two sources of one title all come out under their final names.
TEST(BatchRun, RealConverterConvertsBesideAFailingFile) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 0.5;
    for (const char* name : {"clip.avi", "what? now.avi"}) make_clip(spec, dir.file(name));
    spec.container = "mov";
    make_clip(spec, dir.file("clip.mov"));
    // 30000 random bytes named .avi, which the converter must fail on alone.
    write_random_file(dir.file("Bad Clip.avi"), 30000);
    ConversionSettings settings;
    settings.output_folder = dir.file("out");
    std::vector<SourceRow> rows;
    for (const char* name : {"clip.avi", "Bad Clip.avi", "what? now.avi", "clip.mov"})
        rows.push_back({dir.file(name), "00:00:01", "", true});
    BatchOptions options;
    options.converter = CVTR_PATH;
    options.simultaneous_jobs = 2;
    // Logs go into the temporary folder so the run leaves nothing elsewhere.
    options.log_folder = dir.path();

    RecordingView view;
    BatchRun run(build_jobs(settings, rows), view, options);
    run.join();

    const std::vector<JobResult>& results = run.results();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[1].outcome, JobOutcome::Failed);
    EXPECT_NE(results[1].message.find("Bad Clip.avi"), std::string::npos) << results[1].message;
    for (const size_t row : {0u, 2u, 3u}) EXPECT_EQ(results[row].outcome, JobOutcome::Completed) << results[row].message;
    expect_phone_file(dir.file("out/clip.3gp"));
    expect_phone_file(dir.file("out/what? now.3gp"));
    // clip.avi and clip.mov share the title "clip", so the second gets "(2)".
    expect_phone_file(dir.file("out/clip (2).3gp"));
    // The failed file leaves nothing in the output folder.
    EXPECT_EQ(folder_names(dir.file("out")), (std::vector<std::string>{"clip (2).3gp", "clip.3gp", "what? now.3gp"}));
}

}  // namespace
