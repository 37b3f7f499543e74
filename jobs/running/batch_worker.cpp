#include "running/batch_worker.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "running/converter_child.h"
#include "running/converter_output.h"
#include "planning/duration_text.h"
#include "running/job_log.h"
#include "running/output_commit.h"
#include "regular_file.h"
#include "running/temporary_output.h"
#include "running/size_limited_job.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the loop sleeps at most between looks at the stop request, the watchdog and children
// that ended.
constexpr int kPollMs = 100;
// ... and while a child that closed its output has not yet ended.
constexpr int kEndingPollMs = 2;
// A stopped child gets this long to end on SIGTERM before it is killed.
constexpr auto kStopGrace = std::chrono::milliseconds(600);
constexpr size_t kKeptLogs = 500;
// Read by the converter: its decoders' and encoders' thread count, for a job that may use cores
// no other job of the batch needs.
constexpr const char* kThreadsVariable = "CVTR_THREADS";
// Read by the converter: when set, it repeats its fatal error line last, after this mark, so that
// the row can give that line and not a note a library printed while the run was taken down.
constexpr const char* kFatalMarkerVariable = "CVTR_FATAL_MARKER";
constexpr const char* kFatalMarker = "cvtr fatal error: ";
// See cost_per_second().
constexpr double kDecodingCost = 2.0;

// Why the watchdog stopped a child: it wrote nothing at all, only its file grew (no status line),
// or it printed on without its status line moving on.
enum class Watchdog { Quiet, Silent, Growing, Stalled };

struct RunningJob {
    RunningJob(size_t job_index, const ConversionJob& job)
        : index(job_index), output(job.expected_frames, exact_duration_seconds(job.duration_text), kFatalMarker) {}

    size_t index;
    ConverterOutput output;
    std::unique_ptr<JobLog> log;
    std::unique_ptr<ConverterChild> child;
    std::string temporary;
    Clock::time_point last_output = Clock::now();
    Clock::time_point last_advance = Clock::now();
    // The temporary file's size at the last look, when that was, and when it last grew (as far as
    // the looks tell: some time after the look before).
    long long file_size = 0;
    Clock::time_point last_look = Clock::now();
    Clock::time_point last_growth = Clock::now();
    long advances = 0;
    Watchdog stopped_by = Watchdog::Quiet;
    // Under a size limit: the job's passes, and why its file may not be committed.
    std::unique_ptr<SizeLimitedJob> passes;
    std::string size_failure;
    // What the first pass said of the sound's loudness target, for the row.
    std::string sound_note;
    int threads = 1;  // its running converter's
};

bool file_has_data(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

long long file_size(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::string folder_of(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The converter's messages name the hidden temporary file it wrote; the user knows the output by
// its final name.
std::string with_final_name(std::string message, const std::string& temporary, const std::string& final_path) {
    for (size_t at = 0; !temporary.empty() && (at = message.find(temporary, at)) != std::string::npos; at += final_path.size())
        message.replace(at, temporary.size(), final_path);
    return message;
}

// The work of a second of source: the pixels a job encodes per second, in millions, and the
// decoding of the source, which cost as much as two million more in the runs that were timed (a
// clip made at 176 x 144 and at 960 x 720 went at paces that fit this).
double cost_per_second(const ConversionJob& job, double seconds) {
    const double frames_per_second = seconds > 0 ? job.expected_frames / seconds : 15.0;
    const double pixels = double(job.picture.target.width) * job.picture.target.height * frames_per_second;
    return kDecodingCost + pixels / 1e6;
}

class BatchScheduler {
public:
    BatchScheduler(const std::vector<ConversionJob>& jobs, BatchView& view, const BatchOptions& options,
                   const std::atomic<bool>& stop_requested)
        : jobs_(jobs), view_(view), options_(options), stop_requested_(stop_requested), results_(jobs.size()),
          work_(work(jobs)), tally_(weights(work_)),
          max_running_(static_cast<size_t>(simultaneous_jobs(options.simultaneous_jobs))), cores_(usable_cores()),
          time_left_(work_, static_cast<int>(max_running_), cores_) {}

    std::vector<JobResult> run() {
        converter_ = find_converter_program(options_.converter);
        open_log_folder();
        remove_leftovers();
        report_batch();
        for (;;) {
            handle_stop();
            start_due_jobs();
            if (running_.empty() && (stopping_ || next_job_ >= jobs_.size())) break;
            wait_for_output();
            check_watchdog();
            collect_ended_jobs();
            report_batch();
        }
        for (size_t index = next_job_; index < jobs_.size(); ++index) tally_.set_ended(index, JobOutcome::NotRun);
        report_batch();
        view_.EnableBack(true);
        view_.EnableFinish(true);
        return std::move(results_);
    }

private:
    static std::vector<double> weights(const std::vector<JobWork>& work) {
        std::vector<double> weights;
        for (const JobWork& job : work) weights.push_back(job_weight(job));
        return weights;
    }

    static std::vector<JobWork> work(const std::vector<ConversionJob>& jobs) {
        std::vector<JobWork> work;
        for (const ConversionJob& job : jobs) work.push_back(job_work(job));
        return work;
    }

    double elapsed() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }

    void tell(size_t index, WorkEvent::What what, PassKind kind = PassKind::Only, int percent = 0, int threads = 1) {
        const WorkEvent event{elapsed(), index, what, kind, percent, threads};
        time_left_.take(event);
        if (options_.work_events) options_.work_events(event);
    }

    int row(size_t index) const { return static_cast<int>(index); }

    void open_log_folder() {
        std::string error;
        log_folder_ = options_.log_folder.empty() ? default_job_log_folder(&error) : options_.log_folder;
        if (log_folder_.empty()) note_logs_not_kept(error);
        else prune_job_logs(log_folder_, kKeptLogs);
    }

    void note_logs_not_kept(const std::string& reason) {
        if (log_note_given_ || jobs_.empty()) return;
        log_note_given_ = true;
        view_.ShowBatchNote("The files' logs cannot be kept (" + reason + ").");
    }

    // What killed programs left in the folders this batch writes to; files of programs still at
    // work, this one included, stay.
    void remove_leftovers() {
        std::set<std::string> folders;
        for (const ConversionJob& job : jobs_) folders.insert(folder_of(job.engine_output_path));
        for (const std::string& folder : folders) remove_leftover_outputs(folder.empty() ? "." : folder);
    }

    void start_due_jobs() {
        while (!stopping_ && running_.size() < max_running_ && next_job_ < jobs_.size()) {
            const size_t index = next_job_++;
            if (jobs_[index].skip) {
                results_[index].outcome = JobOutcome::Skipped;
                view_.SetCellText(row(index), PROGRESS_COLUMN, outcome_text(JobOutcome::Skipped));
                tally_.set_ended(index, JobOutcome::Skipped);
                continue;
            }
            start_job(index);
        }
    }

    // Jobs that will run beside this one share the cores; a job alone gets the idle ones.
    // `starting`: the run is a new job's, not yet among the running ones.
    int threads_for_run(bool starting) const {
        size_t waiting = 0;
        for (size_t j = next_job_; j < jobs_.size(); ++j) waiting += jobs_[j].skip ? 0 : 1;
        const size_t together = std::min(max_running_, running_.size() + (starting ? 1 : 0) + waiting);
        return threads_per_run(cores_, together);
    }

    static std::vector<std::string> child_environment(int threads) {
        std::vector<std::string> environment{std::string(kFatalMarkerVariable) + "=" + kFatalMarker};
        if (threads > 1) environment.push_back(std::string(kThreadsVariable) + "=" + std::to_string(threads));
        return environment;
    }

    void start_job(size_t index) {
        const ConversionJob& job = jobs_[index];
        view_.ShowCellProgress(row(index), PROGRESS_COLUMN);
        auto running = std::make_unique<RunningJob>(index, job);
        std::string error;
        if (converter_.empty()) {
            end_without_start(index, "the converter program \"cvtr\" was not found");
            return;
        }
        if (job.tokens.empty()) {
            end_without_start(index, "the job has no command line");
            return;
        }
        // Read by the converter, such a file would hold up the job until the watchdog's time.
        if (const std::string refused = non_regular_file_reason(job.source_path); !refused.empty()) {
            end_without_start(index, refused);
            return;
        }
        if (!job.size_limit.refusal.empty()) {
            end_without_start(index, job.size_limit.refusal);
            return;
        }
        running->temporary = create_temporary_output(job.engine_output_path, error);
        if (running->temporary.empty()) {
            const bool gone = folder_gone(job.engine_output_path);
            end_without_start(index, gone ? folder_gone_reason(job.engine_output_path) : error);
            return;
        }
        std::vector<std::string> arguments = job.tokens;
        arguments.back() = running->temporary;
        if (job.size_limit.limit_bytes > 0) {
            running->passes = std::make_unique<SizeLimitedJob>(job, running->temporary);
            arguments = running->passes->arguments();
        }
        running->log = std::make_unique<JobLog>(log_folder_, row(index), job.source_path, shell_command_line(arguments));
        if (running->log->path().empty() && !log_folder_.empty()) note_logs_not_kept(running->log->error());
        const int threads = threads_for_run(true);
        try {
            running->child = std::make_unique<ConverterChild>(converter_, arguments, child_environment(threads));
            running->threads = threads;
            tell(index, WorkEvent::Start, work_[index].two_passes ? PassKind::First : PassKind::Only, 0, threads);
        } catch (const std::runtime_error& failure) {
            std::remove(running->temporary.c_str());
            results_[index].log_path = running->log->path();
            end_without_start(index, failure.what());
            return;
        }
        running_.push_back(std::move(running));
    }

    void end_without_start(size_t index, const std::string& reason) {
        results_[index].outcome = JobOutcome::Failed;
        results_[index].message = reason;
        show_row_end(index);
    }

    void wait_for_output() {
        std::vector<pollfd> fds;
        bool ending = false;
        for (const auto& running : running_) {
            const size_t before = fds.size();
            for (const int fd : {running->child->output_fd(), running->child->error_fd()})
                if (fd >= 0) fds.push_back({fd, POLLIN, 0});
            ending = ending || fds.size() == before;
        }
        // A child closes its pipes a moment before it can be collected; its core should not
        // stand idle for a whole poll period before the next job starts.
        if (poll(fds.data(), fds.size(), ending ? kEndingPollMs : kPollMs) <= 0) return;
        for (const auto& running : running_) read_output(*running);
    }

    // Answers whether anything came.
    bool read_output(RunningJob& running) {
        std::string out, err;
        if (running.child->output_fd() >= 0) running.child->read_available(running.child->output_fd(), out);
        if (running.child->error_fd() >= 0) running.child->read_available(running.child->error_fd(), err);
        if (out.empty() && err.empty()) return false;
        running.last_output = Clock::now();
        running.log->write(out);
        running.log->write(err);
        if (running.output.add_error_text(err)) {
            const int percent =
                running.passes ? running.passes->overall_percent(running.output.percent()) : running.output.percent();
            view_.SetCellProgress(row(running.index), PROGRESS_COLUMN, percent);
            tally_.set_percent(running.index, percent);
            tell(running.index, WorkEvent::Percent, PassKind::Only, running.output.percent());
        }
        if (running.output.advances() != running.advances) {
            running.advances = running.output.advances();
            running.last_advance = running.last_output;
        }
        return true;
    }

    void handle_stop() {
        if (!stopping_ && stop_requested_.load()) {
            stopping_ = true;
            stop_deadline_ = Clock::now() + kStopGrace;
            for (const auto& running : running_) running->child->send_signal(SIGTERM);
        } else if (stopping_ && Clock::now() >= stop_deadline_) {
            for (const auto& running : running_) running->child->send_signal(SIGKILL);
        }
    }

    // A converter that writes its file without a status line has lost its way in the input as
    // surely as one that writes nothing; the row says which of the two it was.
    void check_watchdog() {
        const Clock::time_point now = Clock::now();
        const auto watchdog = std::chrono::seconds(options_.watchdog_seconds);
        for (const auto& running : running_) {
            if (running->stopped_by != Watchdog::Quiet) continue;
            // Growth seen now happened after the last look, perhaps before the last status line:
            // a file begun just before it is no file that kept growing without one.
            if (const long long size = file_size(running->temporary); size != running->file_size) {
                running->file_size = size;
                running->last_growth = running->last_look;
            }
            running->last_look = now;
            const bool quiet = now - running->last_output >= watchdog;
            if (quiet && now - running->last_growth >= watchdog)
                running->stopped_by = Watchdog::Silent;
            else if (quiet)
                running->stopped_by = Watchdog::Growing;
            else if (now - running->last_advance >= std::chrono::seconds(options_.stall_seconds))
                running->stopped_by = Watchdog::Stalled;
            else
                continue;
            running->child->send_signal(SIGKILL);
        }
    }

    void collect_ended_jobs() {
        for (auto it = running_.begin(); it != running_.end();) {
            RunningJob& running = **it;
            const std::optional<ChildExit> exit = running.child->try_collect();
            if (!exit) {
                ++it;
                continue;
            }
            // What the child wrote just before it ended is still in the pipes.
            while (running.child->streams_open() && read_output(running)) {
            }
            if (start_next_pass(running, *exit)) {
                ++it;
                continue;
            }
            end_job(running, *exit);
            it = running_.erase(it);
            // The log just closed counts too.
            if (!log_folder_.empty()) prune_job_logs(log_folder_, kKeptLogs);
        }
    }

    // A size-limited job goes on with its next run while it has one; answers whether it started.
    bool start_next_pass(RunningJob& running, const ChildExit& exit) {
        if (!running.passes || stopping_ || running.stopped_by != Watchdog::Quiet) return false;
        const bool ended_well = !exit.signalled && exit.code == 0;
        const SizeLimitedJob::Next next = running.passes->after_run(ended_well, running.output.loudness_gain());
        if (!running.output.sound_note().empty()) running.sound_note = running.output.sound_note();
        if (next == SizeLimitedJob::Next::Failed) running.size_failure = running.passes->failure();
        if (next != SizeLimitedJob::Next::Run) return false;
        const std::vector<std::string> arguments = running.passes->arguments();
        running.log->write("\n" + shell_command_line(arguments) + "\n");
        try {
            // A pass that goes on after the jobs beside it ended takes the cores they left.
            running.threads = threads_for_run(false);
            running.child = std::make_unique<ConverterChild>(converter_, arguments, child_environment(running.threads));
        } catch (const std::runtime_error& failure) {
            running.size_failure = failure.what();
            return false;
        }
        tell(running.index, WorkEvent::Start, running.passes->second_passes() == 0 ? PassKind::First : PassKind::Second, 0,
             running.threads);
        const ConversionJob& job = jobs_[running.index];
        running.output = ConverterOutput(running.passes->expected_frames(job.expected_frames),
                                         exact_duration_seconds(job.duration_text), kFatalMarker);
        running.last_output = Clock::now();
        running.advances = 0;
        running.last_advance = running.last_output;
        running.file_size = file_size(running.temporary);
        running.last_growth = running.last_output;
        running.last_look = running.last_output;
        return true;
    }

    void end_job(RunningJob& running, const ChildExit& exit) {
        const ConversionJob& job = jobs_[running.index];
        JobResult& result = results_[running.index];
        result.log_path = running.log->path();
        const bool exited_well = !exit.signalled && exit.code == 0 && running.stopped_by == Watchdog::Quiet;
        bool kept = false;
        if (!running.size_failure.empty()) {
            result.outcome = JobOutcome::Failed;
            result.message = running.size_failure;
        } else if (exited_well && file_has_data(running.temporary)) {
            kept = commit(running, job, result);
            if (result.outcome == JobOutcome::Completed) result.note = row_note(running);
        } else if (running.stopped_by != Watchdog::Quiet) {
            result.outcome = JobOutcome::Failed;
            result.message = watchdog_reason(running.stopped_by);
        } else if (stopping_) {
            result.outcome = JobOutcome::Stopped;
        } else {
            result.outcome = JobOutcome::Failed;
            result.message = with_final_name(failure_reason(running, exit), running.temporary, job.final_path);
        }
        if (!kept) std::remove(running.temporary.c_str());
        // Its whole end is in the file before the row offers it.
        running.log.reset();
        show_row_end(running.index);
    }

    std::string watchdog_reason(Watchdog cause) const {
        const std::string watched = std::to_string(options_.watchdog_seconds) + " seconds and was stopped";
        switch (cause) {
        case Watchdog::Silent: return "the converter wrote nothing for " + watched;
        case Watchdog::Growing: return "the converter's file kept growing but it reported no progress for " + watched;
        default:
            return "the converter kept printing messages but made no progress for " +
                   std::to_string(options_.stall_seconds) + " seconds and was stopped";
        }
    }

    // What the row adds to "Completed": the picture's conversion and what a size limit changed.
    static std::string row_note(const RunningJob& running) {
        std::string note = running.output.picture_note();
        for (const std::string& more : {running.passes ? running.passes->note() : std::string(),
                                        running.output.sound_note().empty() ? running.sound_note
                                                                             : running.output.sound_note()}) {
            if (!note.empty() && !more.empty()) note += ", ";
            note += more;
        }
        return note;
    }

    // Gives the finished file its name; when that fails, a visible name beside it, and failing
    // that it stays where it is, kept, with a reason that says where. Answers whether the
    // temporary file is to stay.
    static bool commit(const RunningJob& running, const ConversionJob& job, JobResult& result) {
        std::string error;
        result.output_path = commit_output(running.temporary, job.final_path, job.replace_existing, error, job.title_path);
        if (!result.output_path.empty()) {
            result.outcome = JobOutcome::Completed;
            result.warning = running.output.last_warning();
            return false;
        }
        const std::string not_named = "the converted file could not be named " + job.final_path + " (" + error + ")";
        result.output_path = rescue_output(running.temporary, job.final_path);
        if (!result.output_path.empty()) {
            result.outcome = JobOutcome::Completed;
            result.warning = "Warning: " + not_named + "; it is saved as " + result.output_path;
            return false;
        }
        keep_temporary_output(running.temporary);
        result.outcome = JobOutcome::Failed;
        result.message = not_named + "; it is kept as " + running.temporary;
        return true;
    }

    static bool folder_gone(const std::string& path) { return !exists(folder_of(path)); }
    static std::string folder_gone_reason(const std::string& path) {
        return "the output folder " + folder_of(path) + " is gone";
    }

    static std::string failure_reason(const RunningJob& running, const ChildExit& exit) {
        if (exit.signalled) return "the converter stopped unexpectedly (signal " + std::to_string(exit.code) + ")";
        if (folder_gone(running.temporary)) return folder_gone_reason(running.temporary);
        if (exit.code == 0) {
            return exists(running.temporary) ? "the converter ended without making a file"
                                             : "the converted file was removed before it could be named";
        }
        if (!running.output.fatal_message().empty()) return running.output.fatal_message();
        if (!running.output.last_message().empty()) return running.output.last_message();
        return "the converter ended with status " + std::to_string(exit.code);
    }

    // "Completed", "Completed with a warning, HDR converted to SDR", "Failed", ...
    static std::string row_end_text(const JobResult& result) {
        std::string text = outcome_text(result.outcome);
        if (result.outcome != JobOutcome::Completed) return text;
        if (!result.warning.empty()) text += " with a warning";
        if (!result.note.empty()) text += ", " + result.note;
        return text;
    }

    void show_row_end(size_t index) {
        const JobResult& result = results_[index];
        tally_.set_ended(index, result.outcome);
        tell(index, WorkEvent::End);
        view_.HideCellProgress(row(index), PROGRESS_COLUMN);
        view_.SetCellText(row(index), PROGRESS_COLUMN, row_end_text(result));
        if (result.outcome == JobOutcome::Failed) view_.ShowJobFailure(row(index), result.message);
        if (result.outcome == JobOutcome::Completed && !result.warning.empty())
            view_.ShowJobWarning(row(index), result.warning);
    }

    void report_batch() {
        const double now = elapsed();
        BatchProgress figures = tally_.figures(now);
        // The tally says when there is enough to go on; the model says how long.
        if (figures.seconds_left > 0)
            if (const double left = time_left_.seconds_left(now); left >= 0)
                figures.seconds_left = static_cast<int>(std::lround(left));
        if (shown_ && figures == *shown_) return;
        shown_ = figures;
        view_.ShowBatchProgress(figures);
    }

    const std::vector<ConversionJob>& jobs_;
    BatchView& view_;
    const BatchOptions& options_;
    const std::atomic<bool>& stop_requested_;
    std::vector<JobResult> results_;
    const std::vector<JobWork> work_;  // each job's, as the bar and the time left weigh it
    BatchTally tally_;
    const size_t max_running_;
    const int cores_;
    TimeLeftModel time_left_;
    std::string converter_;
    std::string log_folder_;
    std::list<std::unique_ptr<RunningJob>> running_;
    size_t next_job_ = 0;
    bool stopping_ = false;
    Clock::time_point stop_deadline_;
    const Clock::time_point started_ = Clock::now();
    std::optional<BatchProgress> shown_;
    bool log_note_given_ = false;
};

}  // namespace

const char* outcome_text(JobOutcome outcome) {
    switch (outcome) {
    case JobOutcome::Completed: return "Completed";
    case JobOutcome::Stopped: return "Stopped";
    case JobOutcome::Failed: return "Failed";
    case JobOutcome::Skipped: return "Skipped";
    case JobOutcome::NotRun: break;
    }
    return "-";
}

JobWork job_work(const ConversionJob& job) {
    const double seconds = exact_duration_seconds(job.duration_text);
    const bool h264 = is_mp4_format(job.settings.file_format);
    return {seconds, job.size_limit.limit_bytes > 0 && job.size_limit.video, cost_per_second(job, seconds),
            h264 ? kH264SecondPassRatio : kUsualSecondPassRatio, h264 ? kH264ThreadGain : kUsualThreadGain};
}

int simultaneous_jobs(int setting) { return setting > 0 ? setting : usable_cores(); }

std::vector<JobResult> run_batch(const std::vector<ConversionJob>& jobs, BatchView& view, const BatchOptions& options,
                                 const std::atomic<bool>& stop_requested) {
    return BatchScheduler(jobs, view, options, stop_requested).run();
}

BatchRun::BatchRun(std::vector<ConversionJob> jobs, BatchView& view, BatchOptions options) : jobs_(std::move(jobs)) {
    worker_ = std::thread([this, &view, options = std::move(options)] {
        results_ = run_batch(jobs_, view, options, stop_requested_);
        finished_ = true;
    });
}

BatchRun::~BatchRun() {
    request_stop();
    join();
}

void BatchRun::join() {
    if (worker_.joinable()) worker_.join();
}
