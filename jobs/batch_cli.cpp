#include "batch_cli.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "batch_cli_options.h"
#include "batch_worker.h"
#include "command_builder.h"
#include "cvtr.h"
#include "media_probe.h"
#include "size_estimate.h"
#include "terminal_batch_view.h"

namespace {

namespace fs = std::filesystem;

volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int) { interrupted = 1; }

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

ProbedSources probe_sources(const std::vector<std::string>& files) {
    ProbedSources sources;
    for (const std::string& file : files) {
        SourceRow row;
        row.path = absolute_path(file);
        std::string error;
        if (!probe_media_info(row.path, row.type_text, row.duration_text, &error)) {
            sources.entries.push_back({file, "cannot read the file: " + error});
            continue;
        }
        sources.rows.push_back(std::move(row));
        sources.entries.push_back({file, {}});
    }
    return sources;
}

// Points the engine's output streams elsewhere for the life of the object.
class EngineStreamsRedirect {
public:
    explicit EngineStreamsRedirect(std::FILE* stream) : err_(engine_err), out_(engine_out) {
        if (stream) engine_err = engine_out = stream;
    }
    ~EngineStreamsRedirect() {
        engine_err = err_;
        engine_out = out_;
    }
    EngineStreamsRedirect(const EngineStreamsRedirect&) = delete;
    EngineStreamsRedirect& operator=(const EngineStreamsRedirect&) = delete;

private:
    std::FILE* err_;
    std::FILE* out_;
};

// Runs the batch on its worker thread; Ctrl+C (or a termination signal) stops it the way the
// wizard's Cancel does: the files being converted are stopped and leave nothing, the rest are
// skipped.
std::vector<JobResult> run_jobs(std::vector<ConversionJob> jobs, BatchView& view, int simultaneous_jobs) {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction old_int {}, old_term {};
    sigaction(SIGINT, &action, &old_int);
    sigaction(SIGTERM, &action, &old_term);

    BatchOptions options;
    options.simultaneous_jobs = simultaneous_jobs;
    BatchRun run(std::move(jobs), view, options);
    while (!run.finished()) {
        if (interrupted) run.request_stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    run.join();

    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    return run.results();
}

// Lists what the batch would make, in command-line order, and converts nothing. Returns 0 when
// every file could be read.
int dry_run(const BatchCliOptions& options, const ProbedSources& sources) {
    const std::vector<ConversionJob> jobs = plan_jobs(options.settings, sources.rows);
    std::int64_t total = 0;
    int converted = 0, unreadable = 0;
    size_t next_job = 0;
    for (const TerminalBatchView::Entry& entry : sources.entries) {
        if (!entry.failed_before_batch.empty()) {
            std::printf("%s: %s\n", entry.name.c_str(), entry.failed_before_batch.c_str());
            ++unreadable;
            continue;
        }
        const ConversionJob& job = jobs[next_job++];
        if (job.skip) {
            std::printf("%s -> %s: skipped, the file exists\n", entry.name.c_str(), job.final_path.c_str());
            continue;
        }
        const std::int64_t bytes = estimated_output_bytes(options.settings, duration_seconds(job.duration_text));
        std::printf("%s -> %s: %s\n", entry.name.c_str(), job.final_path.c_str(),
                    bytes > 0 ? ("about " + size_text(bytes)).c_str() : "size unknown (no duration)");
        total += bytes;
        ++converted;
    }
    std::printf("Total: about %s for %d file%s into %s (dry run: nothing converted)\n", size_text(total).c_str(),
                converted, converted == 1 ? "" : "s", options.settings.output_folder.c_str());
    return unreadable == 0 ? 0 : 1;
}

}  // namespace

int run_batch_cli(int argc, char** argv) {
    const std::string program = program_name(argc > 0 ? argv[0] : nullptr);
    BatchCliOptions options;
    std::string error;
    if (!parse_batch_cli_options(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 2;
    }
    if (options.show_help) {
        std::fputs(batch_cli_help(program).c_str(), stdout);
        return 0;
    }

    options.settings.output_folder = absolute_path(options.settings.output_folder);
    if (options.dry_run) {
        engine_init_libraries();
        return dry_run(options, probe_sources(options.files));
    }
    if (!make_output_folder(options.settings.output_folder, program)) return 1;

    engine_init_libraries();
    const bool is_terminal = isatty(fileno(stdout)) != 0;
    ProbedSources sources;
    {
        // The libraries' complaints about unreadable files would break the bars; each such file
        // gets its own line with the reason instead.
        FilePtr quiet(std::fopen("/dev/null", "w"));
        const EngineStreamsRedirect redirect(quiet.get());
        sources = probe_sources(options.files);
    }
    TerminalBatchView view(stdout, is_terminal, sources.entries);
    const std::vector<JobResult> results =
        run_jobs(build_jobs(options.settings, sources.rows), view, options.simultaneous_jobs);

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
    std::printf("%d of %d file%s converted into %s: %d completed, %d failed, %d stopped, %d skipped (already there)\n",
                completed, total, total == 1 ? "" : "s", options.settings.output_folder.c_str(), completed, failed,
                stopped, skipped);
    if (interrupted) return 255;
    // Files the user chose to skip count as done.
    return completed + skipped == total ? 0 : 1;
}
