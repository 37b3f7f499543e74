/*
 * Builds a source row from one probe of the file plus a picture survey, and completes rows that
 * were listed without being read. read_source_row makes a full row with read set.
 * with_source_records copies the list and probes only ticked rows not yet read, so a later call
 * opens nothing for rows it completed.
 */
#include "planning/source_record.h"

#include "picture_survey.h"
#include "media_probe.h"
#include "planning/duration_text.h"

double SourceRow::duration_seconds() const {
    // A known container duration wins, so 2,500,000 us gives 2.5 seconds; 0 or -1 falls back to
    // the text.
    if (duration_us > 0) return static_cast<double>(duration_us) / 1e6;
    return ::duration_seconds(duration_text);
}

bool read_source_row(const std::string& path, SourceRow& row, std::string* error, PictureShape* shape) {
    std::string type_text, duration_text;
    MediaLength length;
    PictureShape picture;
    StreamTracks tracks;
    if (!probe_media_info(path, type_text, duration_text, error, &picture, &length, &tracks)) return false;
    // Fields in declaration order: read is set, no subtitles are chosen, and choices, black bars
    // and complexity keep their defaults until the survey below.
    row = SourceRow{path,
                    duration_text_with_fraction(duration_text, length.duration_us),
                    type_text,
                    true,
                    length.bit_rate,
                    {length.frame_rate_numerator, length.frame_rate_denominator},
                    {length.has_video, length.has_audio},
                    picture,
                    length.duration_us,
                    true,
                    {length.motion_rate_numerator, length.motion_rate_denominator},
                    {},
                    std::move(tracks),
                    find_subtitle_files(path)};
    // Only sources with a picture stream are surveyed; sound-only rows keep default black bars and
    // complexity.
    if (length.has_video) survey_pictures(path, row.black_bars, row.complexity);
    if (shape) *shape = picture;
    return true;
}

std::vector<SourceRow> with_source_records(const std::vector<SourceRow>& rows) {
    std::vector<SourceRow> completed = rows;
    for (SourceRow& row : completed) {
        if (row.read || !row.ticked) continue;
        std::string type_text, duration_text;
        MediaLength length;
        if (!probe_media_info(row.path, type_text, duration_text, nullptr, &row.shape, &length, &row.tracks)) continue;
        row.duration_us = length.duration_us;
        if (length.has_video) survey_pictures(row.path, row.black_bars, row.complexity);
        // A frame rate already on the row is kept.
        if (!row.frame_rate.known()) row.frame_rate = {length.frame_rate_numerator, length.frame_rate_denominator};
        row.motion_rate = {length.motion_rate_numerator, length.motion_rate_denominator};
        row.read = true;
    }
    return completed;
}
