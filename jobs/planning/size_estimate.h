// How big a job's output file will be, told before converting: from the source's duration and
// the bit rates the settings hold, plus what the encoders and the container add to them.
#pragma once

#include <cstdint>
#include <string>

#include "planning/conversion_settings.h"
#include "planning/source_record.h"

// Estimated size in bytes of the file that `settings` make from a source lasting
// `duration_seconds`. 0 for a duration that is 0, negative or not a number. Measured on filmed-
// like footage of a minute and more, it comes within a few per cent of the real output; on clips
// of a few seconds within a third.
// A source whose own bit rate (`source_bit_rate`, bits per second; 0 unknown) lies below what the
// settings ask for holds little for the encoder to spend them on: the estimate takes that into
// account.
std::int64_t estimated_output_bytes(const ConversionSettings& settings, double duration_seconds,
                                    std::int64_t source_bit_rate = 0);

// The size the row's job is estimated to make with settings that set no size limit. A row whose
// pictures' complexity was read is judged by it: plain pictures that need less than the target
// make a file of what they need; others as estimated_output_bytes().
std::int64_t estimated_row_bytes(const ConversionSettings& settings, const SourceRow& row);

// The pixels of a job's coded pictures as the estimate weighs them.
struct CodedPicture {
    double frame_pixels = 0;    // the whole frame the encoder codes
    double content_pixels = 0;  // those of it that show the source; the rest are plain bands
    double source_pixels = 0;   // the source's own, beyond which a larger picture shows no more
                                // detail; 0 unknown
};
CodedPicture coded_picture(const ConversionSettings& settings, const SourceRow& row);

// Bytes per second a video encoder writes at the finest quantiser of the MPEG-4 encoder for
// pictures of `complexity` coded as `picture` at `pictures_per_second`, `key_share` of them coded
// on their own: what the pictures hold, whatever the target. 0 when the complexity is unknown.
double finest_video_bytes_per_second(const PictureComplexity& complexity, const CodedPicture& picture,
                                     double pictures_per_second, double key_share);

// Bytes per second of the audio stream the settings make, its share of the container's index
// included.
double audio_bytes_per_second(const ConversionSettings& settings);
// The audio encoder's own bytes per second, without the container's.
double audio_payload_bytes_per_second(const ConversionSettings& settings);
// Coded audio frames per second (AAC: 1024 samples each; AMR-NB: 20 ms each).
double audio_frames_per_second(const ConversionSettings& settings);

// A size for people, in the decimal units file managers use: "950 bytes", "640 kB", "1.9 MB",
// "2.05 GB".
std::string size_text(std::int64_t bytes);
