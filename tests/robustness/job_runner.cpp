/*
 * Turns one source into the single job the planner builds for it, runs that job's tokens through
 * run_cvtr and reads the output back; run_job wraps a bare path in a row, and run_row does the
 * work.
 */
#include "job_runner.h"

#include <stdexcept>

#include "media_probe.h"

ConversionSettings job_settings(int audio_format, ZoomMode zoom, const std::string& output_folder) {
    ConversionSettings settings;
    apply_audio_format(settings, audio_format);
    settings.audio_format = audio_format;
    settings.zoom_mode = zoom;
    settings.output_folder = output_folder;
    return settings;
}

JobRun run_job(const ConversionSettings& settings, const std::string& source) {
    SourceRow row;
    row.path = source;
    // Every bare path gets this fixed duration text, whatever the file really lasts.
    row.duration_text = "00:00:01";
    return run_row(settings, row);
}

JobRun run_row(const ConversionSettings& settings, const SourceRow& row) {
    JobRun run;
    const std::string& source = row.path;
    const std::vector<ConversionJob> jobs = build_jobs(settings, {row});
    // Throws unless the builder made exactly one job.
    if (jobs.size() != 1) throw std::runtime_error("run_job: the builder made no job");
    run.job = jobs.front();
    PictureShape shape;
    probe_picture_shape(source, shape);
    run.fitted = fit_picture(settings, shape);
    // The first token is left out; run_cvtr gets only the rest.
    const std::vector<std::string> args(run.job.tokens.begin() + 1, run.job.tokens.end());
    run.process = run_cvtr(args);
    // Read back even when the process failed, so tests can check `opened`.
    run.output = read_back(run.job.engine_output_path);
    return run;
}

const StreamSummary* stream_of(const MediaSummary& media, const std::string& kind) {
    for (const StreamSummary& s : media.streams)
        if (s.kind == kind) return &s;
    return nullptr;
}
