// What a source file holds, read once when the file is added to a list (the wizard's or the batch
// mode's), and carried in its row from then on: planning a job opens no file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "black_bars.h"
#include "picture_complexity.h"
#include "picture_shape.h"
#include "planning/subtitle_choice.h"
#include "stream_tracks.h"
#include "subtitle_files.h"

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

// What the user chose for one file; the defaults change nothing.
struct ClipChoices {
    std::int64_t start_us = 0;  // the part begins here, from the file's own start
    std::int64_t end_us = -1;   // and ends here; -1: at the file's end
    int sound_track = -1;       // position in SourceRow::tracks.sound; -1: the default choice
    // SourceRow::subtitles were picked for this file, "none" included: the preferred subtitle
    // language no longer applies to it.
    bool subtitles_chosen = false;

    bool has_range() const { return start_us > 0 || end_us >= 0; }
};

// One row of a source list: the source record and the user's tick.
struct SourceRow {
    std::string path;           // full source path, as listed ("Name")
    std::string duration_text;  // "%02d:%02d:%02d" from the probe ("Duration"), maybe with a
                                // fraction (duration_text.h)
    std::string type_text;      // container long name (not used by the jobs)
    bool ticked = true;         // only ticked rows become jobs
    std::int64_t bit_rate = 0;  // the source's bits per second for the estimate; 0 unknown
    SourceFrameRate frame_rate = {};  // of the first picture stream
    SourceStreams streams = {};       // as the probe found them
    PictureShape shape = {};          // of the first picture stream; unknown without one
    std::int64_t duration_us = -1;    // the container's duration; -1 unknown
    bool read = false;                // filled by read_source_row(): nothing is left to read
    // The rate the source's motion needs: an interlaced source's field rate, a varying source's
    // fastest stretch (at most 60 per second); unknown where it is frame_rate.
    SourceFrameRate motion_rate = {};
    SubtitleChoice subtitles = {};    // burned into the picture; none unless the user chose some
    StreamTracks tracks = {};         // the picture stream, sound and subtitle tracks
    std::vector<SubtitleFile> subtitle_files = {};  // beside the source under its name
    ClipChoices choices = {};         // the user's, for this file
    BlackBars black_bars = {};        // baked into the pictures, upright (black_bar_search.h)
    PictureComplexity complexity = {};  // what its pictures hold for the encoder; unknown if not read

    // The duration in seconds, fractions included: the container's when known, else the text's.
    double duration_seconds() const;
};

// A ticked row for the source at `path` (kept as given), from one opening of the file and a look
// at a few of its pictures for black bars. `shape`
// (if given) receives the row's shape too. Returns false, with the reason in `error` (if given),
// when the file cannot be read.
bool read_source_row(const std::string& path, SourceRow& row, std::string* error = nullptr,
                     PictureShape* shape = nullptr);

// The rows with what was not read yet filled in from one opening of each such file: the picture
// shape, the duration, the motion rate, the tracks, the black bars and an unknown frame rate. Texts, streams and bit rates stay as given; a
// file that cannot be read leaves its row as it is. Rows made by read_source_row() are passed on
// untouched.
std::vector<SourceRow> with_source_records(const std::vector<SourceRow>& rows);
