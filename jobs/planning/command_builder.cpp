#include "planning/command_builder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "media_probe.h"
#include "planning/motion_rate.h"
#include "planning/mp4_picture.h"
#include "planning/size_budget.h"

extern "C" {
#include <libavutil/rational.h>
}

namespace {

int make_even(int value) { return value % 2 != 0 ? value + 1 : value; }

// Truncates toward zero like the int conversion, but keeps absurd ratios from overflowing.
int truncate_to_int(double value) {
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

// atoi's reading of one field, saturating instead of overflowing.
long long read_leading_integer(const std::string& field) {
    size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    long long value = 0;
    for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i)
        value = std::min(value * 10 + (field[i] - '0'), static_cast<long long>(INT_MAX));
    return negative ? -value : value;
}

int clamp_to_int(long long value) {
    return static_cast<int>(std::clamp(value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

std::string without_spaces(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// One spelling per file, so that "/out/a.3gp", "/out//a.3gp" and a path through a link to the
// same file are seen as the same output.
std::string path_key(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path key = fs::weakly_canonical(fs::path(path), error);
    if (error) key = fs::absolute(fs::path(path), error).lexically_normal();
    return key.string();
}

// A folder such as "-clips" would otherwise make the output token read as an option.
std::string safe_output_folder(const std::string& folder) {
    return !folder.empty() && folder.front() == '-' ? "./" + folder : folder;
}

struct OutputPaths {
    std::string engine_output_path;
    std::string final_path;
};

OutputPaths paths_for_title(const std::string& dir, const std::string& title, const std::string& extension) {
    return {dir + without_spaces(title) + extension, dir + title + extension};
}

bool exists_on_disk(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Whether the job may not write these paths: one of them belongs to the batch already, or the
// choice about existing files keeps the file on disk where the job would put its own.
bool paths_blocked(const OutputPaths& paths, const std::set<std::string>& taken, ExistingFiles existing) {
    if (taken.count(path_key(paths.engine_output_path)) || taken.count(path_key(paths.final_path))) return true;
    if (paths.engine_output_path != paths.final_path && exists_on_disk(paths.engine_output_path)) return true;
    return existing == ExistingFiles::KeepBoth && exists_on_disk(paths.final_path);
}

// The first of title, "title (2)", "title (3)", ... whose paths are not blocked.
OutputPaths free_output_paths(const std::string& dir, const std::string& title, const std::string& extension,
                              const std::set<std::string>& taken, ExistingFiles existing) {
    OutputPaths paths = paths_for_title(dir, title, extension);
    for (int n = 2; paths_blocked(paths, taken, existing); ++n)
        paths = paths_for_title(dir, title + " (" + std::to_string(n) + ")", extension);
    return paths;
}

std::string rate_text(const SourceFrameRate& rate) {
    if (rate.denominator == 1) return std::to_string(rate.numerator);
    return std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator);
}

// The position in the format's picture size list; out of range, the list's default.
int size_position(int picture_size_index, int file_format) {
    const ChoiceList& sizes = picture_size_choices(file_format);
    if (picture_size_index < 0 || picture_size_index >= static_cast<int>(sizes.items.size()))
        return sizes.default_index;
    return picture_size_index;
}

// The MP4 sizes turned on their side, in the order of the MP4 picture size list.
PictureTarget portrait_mp4_target(int picture_size_index) {
    static const PictureTarget targets[] = {
        {240, 320, "240:320", 0.75},          {360, 480, "360:480", 0.75},
        {360, 640, "360:640", 0.5625},        {480, 854, "480:854", 0.5620608899},
        {720, 1280, "720:1280", 0.5625},
    };
    return targets[size_position(picture_size_index, FILE_FORMAT_MP4)];
}

// The target a fitted picture was fitted into.
PictureTarget fitted_target(const ConversionSettings& settings, const FittedPicture& picture) {
    if (picture.portrait && is_mp4_format(settings.file_format)) return portrait_mp4_target(settings.picture_size);
    return picture_target(settings.picture_size, settings.file_format);
}

// The 3GP formats' own arithmetic for a square-pixel source wider than their target: bands on the
// target's scale, each made even on its own.
FittedPicture fit_wide_3gp_picture(const PictureTarget& target, ZoomMode mode, int source_width, int source_height) {
    FittedPicture fitted{target.width, target.height};
    const double source_ratio = static_cast<double>(source_width) / source_height;
    if (ratios_print_same(source_ratio, target.ratio)) return fitted;
    switch (mode) {
    case ZoomMode::LetterBox: {
        const int fit = truncate_to_int(target.width / source_ratio);
        fitted.pad = (target.height - fit) / 2;
        fitted.height = target.height - 2 * fitted.pad;
        break;
    }
    case ZoomMode::PanAndScan:
        fitted.width = truncate_to_int(target.height * source_ratio);
        fitted.crop = truncate_to_int((fitted.width - target.width) * 0.5);
        // The engine takes the bands from the source picture: a source narrower than both bands
        // would leave nothing to scale, so there the bands are measured in its own columns and
        // "-s" still ends at the target width once the bands are taken off.
        if (2 * make_even(fitted.crop) >= source_width) {
            fitted.crop = truncate_to_int((source_width - source_height * target.ratio) * 0.5);
            fitted.width = target.width + 2 * make_even(fitted.crop);
        }
        break;
    default:
        break;
    }
    // The engine refuses odd sizes, pads and crops; the height above was taken before rounding,
    // so an odd pad makes the coded picture two rows taller than the target.
    fitted.width = make_even(fitted.width);
    fitted.height = make_even(fitted.height);
    fitted.pad = make_even(fitted.pad);
    fitted.crop = make_even(fitted.crop);
    return fitted;
}

// The settings a job of `row` runs with: under a size limit those of its plan, which `run` then
// describes; otherwise the chosen ones.
SizePlan planned_size(const ConversionSettings& settings, const SourceRow& row, const SourceFrameRate& source_rate,
                      SizeLimitedRun& run) {
    if (settings.max_size_bytes <= 0) return plan_size_limit(settings, 0.0);
    double seconds = 0;
    if (!probe_duration_seconds(row.path, seconds)) seconds = duration_seconds(row.duration_text);
    const SizePlan plan = plan_size_limit(settings, seconds, source_rate, row.streams);
    run.limit_bytes = settings.max_size_bytes;
    run.video = row.streams.video;
    run.video_bits_per_second = plan.video_bits_per_second;
    run.other_bytes = plan.other_bytes;
    run.planned_bytes = plan.planned_bytes;
    run.summary = size_plan_text(plan);
    if (plan.fit == SizeFit::TooLong || plan.fit == SizeFit::UnknownLength) run.refusal = run.summary;
    return plan;
}

std::vector<std::string> mp4_job_tokens(const ConversionSettings& settings, const std::string& source_path,
                                        const FittedPicture& picture, const std::string& engine_output_path,
                                        const SourceFrameRate& source_rate) {
    const PictureTarget target = fitted_target(settings, picture);
    const auto number = [](int value) { return std::to_string(value); };
    std::vector<std::string> tokens{
        "cvtr", "-i", source_path,
        "-acodec", "aac",
        "-ar", settings.sample_rate,
        "-ab", settings.audio_bit_rate + "k",
        "-ac", settings.channels == 0 ? "1" : "2",
        "-vol", number(256 + settings.volume),
        "-vcodec", "libx264",
    };
    if (!keeps_source_frame_rate(settings)) {
        tokens.insert(tokens.end(), {"-r", number(frames_per_second(settings.frame_rate))});
    } else if (source_rate.known()) {
        tokens.insert(tokens.end(), {"-r", rate_text(kept_frame_rate(source_rate))});
    }
    // Main profile in 4:2:0 is what every phone's hardware decoder is required to play; the level
    // is the lowest that holds the picture and rate, so that no phone refuses the file for it.
    tokens.insert(tokens.end(), {
        "-b", settings.video_bit_rate + "k",
        "-pix_fmt", "yuv420p",
        "-profile", "main",
        "-level", number(h264_level(target.width, target.height, job_frames_per_second(settings, source_rate))),
        "-s", number(picture.width) + "x" + number(picture.height),
        "-padtop", number(picture.pad),
        "-padbottom", number(picture.pad),
        "-padleft", number(picture.pad_left_right),
        "-padright", number(picture.pad_left_right),
        "-cropleft", number(picture.crop),
        "-cropright", number(picture.crop),
        "-croptop", number(picture.crop_top_bottom),
        "-cropbottom", number(picture.crop_top_bottom),
        "-aspect", target.aspect,
        // The index ahead of the media data lets a phone play the file while it is still arriving.
        "-movflags", "+faststart",
        "-y",
        engine_output_path,
    });
    return tokens;
}

}  // namespace

std::string output_extension(const ConversionSettings& settings) {
    switch (settings.file_format) {
    case FILE_FORMAT_3GPP2: return ".3g2";
    case FILE_FORMAT_MP4: return ".mp4";
    default: return ".3gp";
    }
}

PictureTarget picture_target(int picture_size_index, int file_format) {
    static const PictureTarget targets[] = {
        {128, 96, "128:96", 1.3333333333},
        {176, 144, "176:144", 1.2222222222},
        {352, 288, "352:288", 1.2222222222},
    };
    static const PictureTarget mp4_targets[] = {
        {320, 240, "320:240", 1.3333333333},  {480, 360, "480:360", 1.3333333333},
        {640, 360, "640:360", 1.7777777778},  {854, 480, "854:480", 1.7791666667},
        {1280, 720, "1280:720", 1.7777777778},
    };
    const int position = size_position(picture_size_index, file_format);
    return is_mp4_format(file_format) ? mp4_targets[position] : targets[position];
}

int frames_per_second(int frame_rate_index) {
    static const int rates[] = {5, 10, 12, 15, 18, 20, 22, 24, 25, 30};
    if (frame_rate_index < 0 || frame_rate_index > 9) return 15;
    return rates[frame_rate_index];
}

bool ratios_print_same(double first, double second) {
    char first_text[64], second_text[64];
    std::snprintf(first_text, sizeof first_text, "%0.2f", first);
    std::snprintf(second_text, sizeof second_text, "%0.2f", second);
    return std::string(first_text) == second_text;
}

bool keeps_source_frame_rate(const ConversionSettings& settings) {
    return is_mp4_format(settings.file_format) && settings.frame_rate == FRAME_RATE_SAME_AS_SOURCE;
}

SourceFrameRate kept_frame_rate(const SourceFrameRate& source_rate) {
    if (!source_rate.known()) return source_rate;
    long long denominator = source_rate.denominator;
    while (source_rate.numerator > MAX_KEPT_FRAMES_PER_SECOND * denominator) denominator += source_rate.denominator;
    int num = 0, den = 0;
    av_reduce(&num, &den, source_rate.numerator, denominator, INT_MAX);
    return {num, den};
}

double job_frames_per_second(const ConversionSettings& settings, const SourceFrameRate& source_rate) {
    if (!keeps_source_frame_rate(settings)) return frames_per_second(settings.frame_rate);
    const SourceFrameRate kept = kept_frame_rate(source_rate);
    return kept.known() ? static_cast<double>(kept.numerator) / kept.denominator : 30.0;
}

PictureTarget job_picture_target(const ConversionSettings& settings, const PictureShape& source) {
    const double ratio = source.display_ratio();
    const bool portrait = source.known() && ratio < 1.0 && !ratios_print_same(ratio, 1.0);
    if (portrait && is_mp4_format(settings.file_format) && settings.orientation == Orientation::SameAsSource)
        return portrait_mp4_target(settings.picture_size);
    return picture_target(settings.picture_size, settings.file_format);
}

FittedPicture fit_picture(const ConversionSettings& settings, const PictureShape& source) {
    const PictureTarget target = job_picture_target(settings, source);
    const bool fixed_3gp_arithmetic = !is_mp4_format(settings.file_format) && source.known() &&
                                      source.square_pixels() && source.display_ratio() > target.ratio;
    FittedPicture fitted = fit_to_target(target, settings.zoom_mode, source);
    // The 3GP formats keep their own band arithmetic wherever it gives the target size; an odd
    // band would make the coded picture two rows taller or narrower than the target, so there the
    // bands come from the exact fit instead.
    if (fixed_3gp_arithmetic) {
        const FittedPicture wide = fit_wide_3gp_picture(target, settings.zoom_mode, source.width, source.height);
        if (wide.height + 2 * wide.pad == target.height && wide.width - 2 * wide.crop == target.width) fitted = wide;
    }
    fitted.portrait = target.height > target.width;
    return fitted;
}

FittedPicture fit_picture(const ConversionSettings& settings, int source_width, int source_height) {
    return fit_picture(settings, square_picture(source_width, source_height));
}

std::string output_title(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Leading dots belong to the name (".clip" is a hidden file, not an extension of nothing).
    const size_t first_letter = name.find_first_not_of('.');
    const size_t dot = name.rfind('.');
    return first_letter == std::string::npos || dot == std::string::npos || dot < first_letter ? name
                                                                                                : name.substr(0, dot);
}

int duration_seconds(const std::string& text) {
    long long fields[3] = {0, 0, 0};
    size_t start = 0;
    for (int k = 0; k < 3 && start <= text.size(); ++k) {
        const size_t colon = text.find(':', start);
        fields[k] = read_leading_integer(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return clamp_to_int((fields[0] * 60 + fields[1]) * 60 + fields[2]);
}

std::string folder_prefix(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

bool ensure_output_folder(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) mkdir(folder.c_str(), 0777);
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> job_tokens(const ConversionSettings& settings, const std::string& source_path,
                                    const FittedPicture& picture, const std::string& engine_output_path,
                                    const SourceFrameRate& source_rate) {
    if (is_mp4_format(settings.file_format))
        return mp4_job_tokens(settings, source_path, picture, engine_output_path, source_rate);
    std::vector<std::string> tokens{"cvtr", "-i", source_path, "-acodec"};
    if (settings.audio_format == AUDIO_AMR_NB) {
        tokens.push_back("amr_nb");
    } else {
        tokens.insert(tokens.end(), {"libfaac", "-profile", "aac_low"});
    }
    const PictureTarget target = picture_target(settings.picture_size);
    const auto number = [](int value) { return std::to_string(value); };
    tokens.insert(tokens.end(), {
        "-ar", settings.sample_rate,
        "-ab", settings.audio_bit_rate + "k",
        "-ac", settings.channels == 0 ? "1" : "2",
        "-vol", number(256 + settings.volume),
        "-vcodec", "mpeg4",
        "-r", number(frames_per_second(settings.frame_rate)),
        "-b", settings.video_bit_rate + "k",
        "-s", number(picture.width) + "x" + number(picture.height),
        "-padtop", number(picture.pad),
        "-padbottom", number(picture.pad),
    });
    // Only narrow sources have bands at their sides or source rows cut.
    if (picture.pad_left_right > 0)
        tokens.insert(tokens.end(), {"-padleft", number(picture.pad_left_right), "-padright", number(picture.pad_left_right)});
    tokens.insert(tokens.end(), {"-cropleft", number(picture.crop), "-cropright", number(picture.crop)});
    if (picture.crop_top_bottom > 0)
        tokens.insert(tokens.end(), {"-croptop", number(picture.crop_top_bottom), "-cropbottom", number(picture.crop_top_bottom)});
    tokens.insert(tokens.end(), {
        "-aspect", target.aspect,
        // Without it the engine would ask on the terminal before replacing an older output.
        "-y",
        engine_output_path,
    });
    return tokens;
}

int expected_frame_count(const ConversionSettings& settings, const std::string& duration_text,
                         const SourceFrameRate& source_rate) {
    const long long seconds = duration_seconds(duration_text);
    if (!keeps_source_frame_rate(settings)) return clamp_to_int(seconds * frames_per_second(settings.frame_rate));
    const SourceFrameRate kept = kept_frame_rate(source_rate);
    if (!kept.known()) return 0;
    return clamp_to_int(seconds * kept.numerator / kept.denominator);
}

std::string join_arguments(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& token : tokens) {
        if (!text.empty()) text += '?';
        text += token;
    }
    return text;
}

std::vector<ConversionJob> build_jobs(const ConversionSettings& settings, const std::vector<SourceRow>& rows) {
    const std::string folder = safe_output_folder(settings.output_folder);
    if (!folder.empty()) ensure_output_folder(folder);
    return plan_jobs(settings, rows);
}

std::vector<ConversionJob> plan_jobs(const ConversionSettings& settings, const std::vector<SourceRow>& rows) {
    const std::string folder = safe_output_folder(settings.output_folder);
    const std::string dir = folder_prefix(folder);
    const std::string extension = output_extension(settings);

    // Outputs must not land on any source of the batch (a later job would read a replaced file)
    // nor on an earlier job's output.
    std::set<std::string> taken;
    for (const SourceRow& row : rows)
        if (row.ticked) taken.insert(path_key(row.path));

    std::vector<ConversionJob> jobs;
    for (const SourceRow& row : rows) {
        if (!row.ticked) continue;
        ConversionJob job;
        job.source_path = row.path;
        job.duration_text = row.duration_text;

        PictureShape shape;
        probe_picture_shape(row.path, shape);
        SourceFrameRate source_rate;
        if (keeps_source_frame_rate(settings)) {
            source_rate = row.frame_rate;
            if (!source_rate.known()) probe_frame_rate(row.path, source_rate.numerator, source_rate.denominator);
            source_rate = motion_rate(row.path, source_rate);
        }
        const SizePlan plan = planned_size(settings, row, source_rate, job.size_limit);
        const FittedPicture picture = fit_picture(plan.settings, shape);

        const std::string title = output_title(row.path);
        const OutputPaths paths = free_output_paths(dir, title, extension, taken, settings.existing_files);
        taken.insert(path_key(paths.engine_output_path));
        taken.insert(path_key(paths.final_path));
        job.engine_output_path = paths.engine_output_path;
        job.final_path = paths.final_path;
        job.title_path = paths_for_title(dir, title, extension).final_path;
        job.replace_existing = settings.existing_files == ExistingFiles::Replace;
        job.skip = settings.existing_files == ExistingFiles::Skip && exists_on_disk(paths.final_path);

        job.tokens = job_tokens(plan.settings, row.path, picture, job.engine_output_path, source_rate);
        if (job.size_limit.limit_bytes > 0 && !is_mp4_format(plan.settings.file_format) && plan.settings.picture_size > 0) {
            ConversionSettings smaller = plan.settings;
            --smaller.picture_size;
            job.size_limit.smaller_picture_tokens =
                job_tokens(smaller, row.path, fit_picture(smaller, shape), job.engine_output_path, source_rate);
        }
        job.arguments = join_arguments(job.tokens);
        job.expected_frames = expected_frame_count(plan.settings, row.duration_text, source_rate);
        jobs.push_back(std::move(job));
    }
    return jobs;
}
