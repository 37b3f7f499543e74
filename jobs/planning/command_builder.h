// Turns the conversion settings and the ticked source files into conversion jobs: the engine's
// argument tokens, the output paths and the number of frames each job is expected to make.
// Nothing here knows about windows; the conversion page and the command-line batch mode both
// call build_jobs() and hand the result to the batch worker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "planning/conversion_settings.h"
#include "picture_shape.h"

// One row of the source files list as the builder reads it.
// A source's own frame rate as a fraction; unknown while numerator or denominator is 0 or below.
struct SourceFrameRate {
    int numerator = 0;
    int denominator = 1;

    bool known() const { return numerator > 0 && denominator > 0; }
};

// Which kinds of stream a source holds.
struct SourceStreams {
    bool video = true;
    bool audio = true;
};

struct SourceRow {
    std::string path;           // full source path, as listed ("Name")
    std::string duration_text;  // "%02d:%02d:%02d" from the probe ("Duration"), maybe with a
                                // fraction (duration_text.h)
    std::string type_text;      // container long name (not used by the jobs)
    bool ticked = true;         // only ticked rows become jobs
    std::int64_t bit_rate = 0;  // the source's bits per second for the estimate; 0 unknown
    SourceFrameRate frame_rate = {};  // as the probe read it; unknown rates are read again by the jobs
    SourceStreams streams = {};       // as the probe found them
};

// A job with a size limit runs in two passes and is checked before its file is committed.
struct SizeLimitedRun {
    std::int64_t limit_bytes = 0;            // 0: no limit, one pass as usual
    std::int64_t video_bits_per_second = 0;  // the second pass's target
    std::int64_t other_bytes = 0;            // audio and container, as the budget counts them
    std::int64_t planned_bytes = 0;          // the whole file as planned
    std::string summary;                     // what was chosen, for the row and the dry run
    std::string refusal;                     // not empty: the job fails before converting
    // MPEG-4 jobs: the tokens for the next smaller picture size, for pictures that the first pass
    // shows too busy for the budget even at 10 fps; empty when there is none.
    std::vector<std::string> smaller_picture_tokens;
    bool video = true;  // false: a source without pictures is made in one pass and checked
};

// One queued conversion; job j belongs to row j of the conversion list.
struct ConversionJob {
    std::string source_path;         // the row's "Name"
    std::string duration_text;       // the row's "Duration"
    std::vector<std::string> tokens; // the engine's argument vector, token 0 "cvtr"; run as it is
    std::string arguments;           // the tokens joined by "?": for display and logs only
    std::string engine_output_path;  // folder + title without spaces + output_extension() (the last token)
    std::string final_path;          // folder + title + output_extension(): the name after the batch
    std::string title_path;          // final_path before any " (n)" was added; "" counts as final_path
    int expected_frames = 0;         // whole seconds of the source x frames per second
    bool skip = false;               // final_path exists and the user chose Skip: not run, "Skipped"
    bool replace_existing = false;   // the commit may replace a file at final_path; when false it
                                     // takes the next free "title (n)" if final_path was taken meanwhile
    SizeLimitedRun size_limit;       // settings.max_size_bytes: the plan of plan_size_limit()
};

// The ending of the files a job writes, which also makes the engine pick the container:
// ".3gp" for 3GPP, ".3g2" for 3GPP2, ".mp4" for MP4.
std::string output_extension(const ConversionSettings& settings);

// Picture size table entry for a picture size index of a file format's list; an index out of
// range gives the list's default entry (176 x 144 for 3GP, 1280 x 720 for MP4).
struct PictureTarget {
    int width;
    int height;
    const char* aspect;  // the "-aspect" text, e.g. "176:144"
    double ratio;        // the target ratio as a ten-decimal constant, not width / height
};
PictureTarget picture_target(int picture_size_index, int file_format = FILE_FORMAT_3GPP);

// Frames per second of a frame rate index; an index out of range gives 15 ("Same as source"
// included: its rate comes from the source, see SourceFrameRate).
int frames_per_second(int frame_rate_index);

// Whether the job keeps the source's frame rate ("Same as source", MP4 only).
bool keeps_source_frame_rate(const ConversionSettings& settings);

// The fastest rate "Same as source" writes: phones' decoders are built for it, and the H.264
// levels that phones declare allow no more at 720p.
constexpr int MAX_KEPT_FRAMES_PER_SECOND = 60;

// The rate "Same as source" writes for a source rate: the rate itself up to
// MAX_KEPT_FRAMES_PER_SECOND; above it the largest of a half, a third, a quarter ... of it that is
// not above, so that the encoder drops pictures evenly (120 gives 60, 100 gives 50, 90 gives 45).
// Reduced; an unknown rate stays unknown.
SourceFrameRate kept_frame_rate(const SourceFrameRate& source_rate);

// The frame rate the encoder will run at; an unknown source rate counts as 30, what most
// recordings use.
double job_frames_per_second(const ConversionSettings& settings, const SourceFrameRate& source_rate);

// The picture a job writes for a source of this shape: the chosen size, turned on its side
// (1280 x 720 becomes 720 x 1280) for a portrait source when an MP4 job keeps the source's
// orientation. A source is portrait when it shows taller than wide (pixel aspect and display
// rotation included); one whose ratio prints as 1.00 is not.
PictureTarget job_picture_target(const ConversionSettings& settings, const PictureShape& source);

// The zoom arithmetic: the "-s" size, the bands of pad added (top and bottom, left and right) and
// the bands of source crop taken off (left and right, top and bottom) that fit a source into the
// job's target picture (job_picture_target()). It works on the shape the source shows (pixel
// aspect and display rotation included); crops are counted in the source's upright coded pixels,
// which the engine takes off before it scales. Every result is even. A source of unknown size
// (either side 0 or below) is scaled to the target as it is.
// Every output is exactly the target size, with one exception kept from the 3GP formats' fixed
// arithmetic: a square-pixel source wider than a 3GP target has its rows padded or its columns
// cropped by bands computed on the target's scale, and an odd band makes the coded picture two
// rows taller or narrower than the target. Otherwise LetterBox pads rows for a wider source and
// columns for a narrower one; Pan & Scan crops source columns or rows so that what stays has the
// target's shape; Stretch scales the whole picture to the target.
struct FittedPicture {
    int width = 0;
    int height = 0;
    int pad = 0;              // rows added above and below the scaled picture
    int crop = 0;             // source columns taken off at the left and at the right
    int pad_left_right = 0;   // columns added left and right of the scaled picture
    int crop_top_bottom = 0;  // source rows taken off at the top and at the bottom
    bool portrait = false;    // the target is the chosen size turned on its side
};
FittedPicture fit_picture(const ConversionSettings& settings, const PictureShape& source);
// The same for source_width x source_height square pixels, upright.
FittedPicture fit_picture(const ConversionSettings& settings, int source_width, int source_height);

// Whether two picture ratios print the same with two decimals ("%0.2f"): the zoom arithmetic then
// counts them as one shape and scales without bands.
bool ratios_print_same(double first, double second);

// The title of a source path: the file name after the last "/" without its last extension
// ("trip.part1.mov" gives "trip.part1"); a name without a dot after its leading dots is kept
// whole (".hidden" stays ".hidden", ".hidden.avi" gives ".hidden").
std::string output_title(const std::string& path);

// Whole seconds of an "h:m:s" text, each field read as atoi reads it (leading blanks, a sign,
// then digits; a field without digits, or a missing field, counts 0). The result saturates at
// the int range instead of overflowing.
int duration_seconds(const std::string& text);

// The folder followed by "/" unless it already ends with one ("" stays "").
std::string folder_prefix(const std::string& folder);

// Creates the output folder (one level) when nothing exists at that path. Returns true when a
// folder exists there afterwards.
bool ensure_output_folder(const std::string& folder);

// The engine's argument tokens of one job, in the builder's fixed order, ending with "-y" and
// `engine_output_path`. The 3GP formats name "-padleft"/"-padright" and "-croptop"/"-cropbottom"
// only for a picture that has such bands. `source_rate` only matters for "Same as source": a
// known rate is given as "-r" (kept_frame_rate()), an unknown one leaves the rate to the engine.
std::vector<std::string> job_tokens(const ConversionSettings& settings, const std::string& source_path,
                                    const FittedPicture& picture, const std::string& engine_output_path,
                                    const SourceFrameRate& source_rate = {});

// Frames the job is expected to make from a duration text: whole seconds times the chosen rate,
// or kept_frame_rate() of the source's rate for "Same as source" (0 while that is unknown).
int expected_frame_count(const ConversionSettings& settings, const std::string& duration_text,
                         const SourceFrameRate& source_rate = {});

// The tokens joined by single "?" characters.
std::string join_arguments(const std::vector<std::string>& tokens);

// Builds one job per ticked row, in row order: probes each source's picture shape (and its frame
// rate for "Same as source"), creates the
// output folder, and gives a job whose output path would equal a source of the batch or an output
// path of an earlier job the next free title "title (2)", "title (3)", ...
// A file already on disk at a job's final path is dealt with as settings.existing_files says:
// KeepBoth moves the job on to the next free title, Replace sets replace_existing, Skip sets
// skip. A file on disk at the spaceless engine path is never replaced: the job moves on to the
// next free title whatever the choice. A folder that begins with "-" is written "./-..." so that
// the output token cannot read as an option.
std::vector<ConversionJob> build_jobs(const ConversionSettings& settings, const std::vector<SourceRow>& rows);

// The jobs build_jobs() would make, without creating the output folder: for telling the user
// what a batch would do before anything is written.
std::vector<ConversionJob> plan_jobs(const ConversionSettings& settings, const std::vector<SourceRow>& rows);
