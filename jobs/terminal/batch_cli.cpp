#include "terminal/batch_cli.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

#include "terminal/batch_cli_options.h"
#include "running/batch_worker.h"
#include "running/made_files.h"
#include "planning/command_builder.h"
#include "cvtr.h"
#include "planning/size_estimate.h"
#include "planning/part_black_bars.h"
#include "planning/source_record.h"
#include "running/stop_signals.h"
#include "terminal/terminal_batch_view.h"

namespace {

namespace fs = std::filesystem;

std::string program_name(char* argv0) {
    return argv0 ? fs::path(argv0).filename().string() : "quillmere";
}

// Absolute paths keep a name such as "clip:1.avi" from being read as a protocol and a folder
// such as "-out" from being read as an option.
std::string absolute_path(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(path), error);
    return error ? path : absolute.lexically_normal().string();
}

bool make_output_folder(const std::string& folder, const std::string& program) {
    std::error_code creation_error;
    fs::create_directories(folder, creation_error);
    std::error_code check_error;
    if (fs::is_directory(folder, check_error)) return true;
    // The creation's own error is the cause; the check after it only says the folder is missing.
    const std::error_code& cause = creation_error ? creation_error : check_error;
    std::fprintf(stderr, "%s: cannot create the output folder \"%s\": %s\n", program.c_str(), folder.c_str(),
                 cause ? cause.message().c_str() : "not a folder");
    return false;
}

struct ProbedSources {
    std::vector<SourceRow> rows;                      // the readable files
    std::vector<TerminalBatchView::Entry> entries;    // every file, as given on the command line
};

ProbedSources probe_sources(const std::vector<std::string>& files, const std::string& subtitles,
                            const ClipChoices& choices) {
    ProbedSources sources;
    for (const std::string& file : files) {
        SourceRow row;
        std::string error;
        if (!read_source_row(absolute_path(file), row, &error)) {
            sources.entries.push_back({file, "cannot read the file: " + error});
            continue;
        }
        row.choices = choices;
        row.choices.subtitles_chosen = !subtitles.empty();
        if (choices.has_range()) judge_black_bars_over_part(row);
        if (!subtitles.empty() && !choose_subtitles(subtitles, row.tracks.subtitles, row.subtitles, error)) {
            sources.entries.push_back({file, "subtitles: " + error});
            continue;
        }
        sources.rows.push_back(std::move(row));
        sources.entries.push_back({file, {}});
    }
    return sources;
}

// Runs the batch on its worker thread; a stop signal (Ctrl+C, the terminal closed, the reader of
// the output gone, kill) stops it the way the wizard's Cancel does: the files being converted are
// stopped and leave nothing, the rest are not started.
std::vector<JobResult> run_jobs(std::vector<ConversionJob> jobs, BatchView& view, int simultaneous_jobs,
                                const StopSignalCatcher& stop_signal) {
    BatchOptions options;
    options.simultaneous_jobs = simultaneous_jobs;
    BatchRun run(std::move(jobs), view, options);
    while (!run.finished()) {
        if (stop_signal.received() != 0) run.request_stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    run.join();
    return run.results();
}

// One line per file given, in command-line order, before the batch's closing line: what it made
// and how big ("clip (2).3gp — 780 kB, beside an older clip.3gp"), or why it made nothing, so
// that the user knows which file to send.
void list_made_files(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results,
                     const ProbedSources& sources) {
    const std::vector<MadeFile> made = made_files(jobs, results);
    size_t row = 0;
    for (const TerminalBatchView::Entry& entry : sources.entries) {
        const std::string text = !entry.failed_before_batch.empty() ? entry.failed_before_batch
                                 : row < made.size()                ? made_file_outcome_text(made[row++])
                                                                    : std::string("not started");
        std::printf("%s: %s\n", TerminalBatchView::escaped(entry.name).c_str(), TerminalBatchView::escaped(text).c_str());
    }
}

// Lists what the batch would make, in command-line order, and converts nothing. Returns 0 when
// every file could be read and none is refused for its size limit.
int dry_run(const BatchCliOptions& options, const ProbedSources& sources) {
    if (!options.preset_name.empty())
        std::printf("Preset \"%s\": %s\n", TerminalBatchView::escaped(options.preset_name).c_str(), preset_summary(options.settings).c_str());
    else if (options.settings.loudness != 0)
        std::printf("Loudness evened out to %d LUFS\n", options.settings.loudness);
    const std::vector<ConversionJob> jobs = plan_jobs(options.settings, sources.rows);
    std::int64_t total = 0;
    int converted = 0, unreadable = 0, refused = 0;
    size_t next_job = 0;
    for (const TerminalBatchView::Entry& entry : sources.entries) {
        if (!entry.failed_before_batch.empty()) {
            std::printf("%s: %s\n", TerminalBatchView::escaped(entry.name).c_str(),
                        TerminalBatchView::escaped(entry.failed_before_batch).c_str());
            ++unreadable;
            continue;
        }
        const ConversionJob& job = jobs[next_job++];
        if (job.skip) {
            std::printf("%s -> %s: skipped, the file exists\n", TerminalBatchView::escaped(entry.name).c_str(),
                        TerminalBatchView::escaped(job.final_path).c_str());
            continue;
        }
        if (!job.size_limit.refusal.empty()) {
            std::printf("%s -> %s: refused, %s\n", TerminalBatchView::escaped(entry.name).c_str(),
                        TerminalBatchView::escaped(job.final_path).c_str(), job.size_limit.refusal.c_str());
            ++refused;
            continue;
        }
        const std::int64_t bytes = job.estimated_bytes;
        const std::string plan = job.size_limit.summary.empty() ? "" : " (" + job.size_limit.summary + ")";
        std::printf("%s -> %s: %s%s\n", TerminalBatchView::escaped(entry.name).c_str(),
                    TerminalBatchView::escaped(job.final_path).c_str(),
                    bytes > 0 ? ("about " + size_text(bytes)).c_str() : "size unknown (no duration)", plan.c_str());
        total += bytes;
        ++converted;
    }
    std::printf("Total: about %s for %d file%s into %s (dry run: nothing converted)\n", size_text(total).c_str(),
                converted, converted == 1 ? "" : "s", TerminalBatchView::escaped(options.settings.output_folder).c_str());
    return unreadable == 0 && refused == 0 ? 0 : 1;
}

}  // namespace

int run_batch_cli(int argc, char** argv, const std::vector<Preset>& user_presets) {
    const std::string program = program_name(argc > 0 ? argv[0] : nullptr);
    BatchCliOptions options;
    std::string error;
    if (!parse_batch_cli_options(argc, argv, options, error, user_presets)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 2;
    }
    if (options.show_help) {
        std::fputs(batch_cli_help(program).c_str(), stdout);
        return 0;
    }
    if (options.list_presets) {
        std::fputs(preset_list_text(user_presets).c_str(), stdout);
        return 0;
    }

    options.settings.output_folder = absolute_path(options.settings.output_folder);
    engine_init_libraries();
    // Each job's converter writes the libraries' notes into the job's log; what this process
    // reads itself while it looks at the files would only break the lines and bars. Each file
    // that cannot be read gets its own line with the reason instead.
    av_log_set_level(AV_LOG_QUIET);
    if (options.dry_run) return dry_run(options, probe_sources(options.files, options.subtitles, options.choices));
    if (!make_output_folder(options.settings.output_folder, program)) return 1;

    const StopSignalCatcher stop_signal;
    const bool is_terminal = isatty(fileno(stdout)) != 0;
    const ProbedSources sources = probe_sources(options.files, options.subtitles, options.choices);
    TerminalBatchView view(stdout, is_terminal, sources.entries);
    const std::vector<ConversionJob> jobs = build_jobs(options.settings, sources.rows);
    const std::vector<JobResult> results = run_jobs(jobs, view, options.simultaneous_jobs, stop_signal);

    const auto outcomes = [&results](JobOutcome outcome) {
        return static_cast<int>(std::count_if(results.begin(), results.end(),
                                              [outcome](const JobResult& result) { return result.outcome == outcome; }));
    };
    const int completed = outcomes(JobOutcome::Completed);
    const int stopped = outcomes(JobOutcome::Stopped) + outcomes(JobOutcome::NotRun);
    const int skipped = outcomes(JobOutcome::Skipped);
    const int total = static_cast<int>(options.files.size());
    // Files that could not be read never became jobs: they failed too.
    const int failed = total - completed - stopped - skipped;
    list_made_files(jobs, results, sources);
    std::printf("%d of %d file%s converted into %s: %d completed, %d failed, %d stopped, %d skipped (already there)\n",
                completed, total, total == 1 ? "" : "s", TerminalBatchView::escaped(options.settings.output_folder).c_str(),
                completed, failed, stopped, skipped);
    std::fflush(stdout);
    if (const int signal_number = stop_signal.received(); signal_number != 0) return stop_exit_status(signal_number);
    // Files the user chose to skip count as done.
    return completed + skipped == total ? 0 : 1;
}
