/*
 * Turns each ticked source row into a ConversionJob by running the planning stages in order:
 * selection, picture, rates, names and tokens. One OutputNamer, built from all rows, names every
 * job in turn. build_jobs differs from plan_jobs only in creating the output folder first.
 */
#include "planning/command_builder.h"

namespace {

// MPEG-4 jobs under a size limit keep the tokens of the next smaller picture at hand, for
// pictures that the first pass shows too busy for the budget.
std::vector<std::string> smaller_picture_tokens(const RatePlan& rates, const SourceRow& row,
                                                const std::string& engine_output_path, const SourceSelection& selection) {
    const int smaller_size = next_smaller_picture_size(rates.settings.file_format, rates.settings.picture_size);
    // For example, 3GPP at "176 x 144 QCIF" steps down to "128 x 96 SubQCIF".
    if (rates.size_limit.limit_bytes <= 0 || is_mp4_format(rates.settings.file_format) || smaller_size < 0) return {};
    ConversionSettings smaller = rates.settings;
    smaller.picture_size = smaller_size;
    // The smaller plan reuses the same output path, source rate and selection, so only the picture
    // and its fit differ.
    return job_tokens(smaller, row.path, plan_picture(smaller, row.shape, row.black_bars).fitted, engine_output_path, rates.source_rate,
                      selection, selection.subtitles);
}

ConversionJob plan_job(const ConversionSettings& settings, const SourceRow& listed, OutputNamer& namer) {
    const SourceSelection selection = select_source(settings, listed);
    // The stages below read the selected row; only naming reads the listed row.
    const SourceRow row = selected_row(listed, selection);
    ConversionJob job;
    job.source_path = row.path;
    job.duration_text = row.duration_text;

    RatePlan rates = plan_rates(settings, row, plan_picture(settings, row.shape, row.black_bars));
    // The job keeps the rates stage's settings, and its tokens are built from those rather than
    // from the caller's settings.
    job.settings = rates.settings;
    job.picture = rates.picture;
    job.estimated_bytes = rates.estimated_bytes;
    job.expected_frames = rates.expected_frames;

    const OutputNames names = namer.name(listed);
    job.engine_output_path = names.engine_output_path;
    job.final_path = names.final_path;
    job.title_path = names.title_path;
    job.replace_existing = names.replace_existing;
    job.skip = names.skip;

    job.tokens = job_tokens(job.settings, row.path, job.picture.fitted, job.engine_output_path, rates.source_rate,
                            selection, selection.subtitles);
    rates.size_limit.smaller_picture_tokens = smaller_picture_tokens(rates, row, job.engine_output_path, selection);
    job.size_limit = std::move(rates.size_limit);
    // A part or a track the file does not have stops the job before it starts, as a size limit
    // the file cannot keep does.
    if (!selection.refusal.empty()) {
        job.size_limit.refusal = selection.refusal;
        job.estimated_bytes = 0;
    }
    job.arguments = join_arguments(job.tokens);
    return job;
}

}  // namespace

std::vector<ConversionJob> build_jobs(const ConversionSettings& settings, const std::vector<SourceRow>& rows) {
    const std::string folder = safe_output_folder(settings.output_folder);
    // When safe_output_folder answers "", no folder is created, but planning still goes ahead.
    if (!folder.empty()) ensure_output_folder(folder);
    return plan_jobs(settings, rows);
}

std::vector<ConversionJob> plan_jobs(const ConversionSettings& settings, const std::vector<SourceRow>& rows) {
    const std::vector<SourceRow> sources = with_source_records(rows);
    OutputNamer namer(settings, sources);
    std::vector<ConversionJob> jobs;
    for (const SourceRow& row : sources) {
        // Unticked rows still reach the namer's constructor but get no job.
        if (row.ticked) jobs.push_back(plan_job(settings, row, namer));
    }
    return jobs;
}
