/*
 * Fills a source row from one probe of the file, and estimates a row's output size from its
 * duration text and bit rate.
 */
#include "planning/source_reading.h"

#include "planning/duration_text.h"
#include "media_probe.h"
#include "planning/size_estimate.h"

bool read_source_row(const std::string& path, SourceRow& row, std::string* error, PictureShape* shape) {
    std::string type_text, duration_text;
    MediaLength length;
    if (!probe_media_info(path, type_text, duration_text, error, shape, &length)) return false;
    // The row is built in field order: the duration text gains its fraction from the probe's
    // microseconds, the row starts ticked, and the frame rate and streams come from the same
    // probe.
    row = SourceRow{path, duration_text_with_fraction(duration_text, length.duration_us), type_text, true, length.bit_rate,
                    {length.frame_rate_numerator, length.frame_rate_denominator},
                    {length.has_video, length.has_audio}};
    return true;
}

std::int64_t estimated_row_bytes(const ConversionSettings& settings, const SourceRow& row) {
    // The duration is parsed from the row's text, fraction included, and a bit rate of 0 is passed
    // on as unknown.
    return estimated_output_bytes(settings, exact_duration_seconds(row.duration_text), row.bit_rate);
}
