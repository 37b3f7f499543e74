// What the MP4 jobs' H.264 encoder spends on a source's pictures at a rate factor, from what coding
// a few of them at two small sizes cost when the file was listed.
#pragma once

#include "planning/size_estimate.h"
#include "planning/source_record.h"

// Video bits a second at rate factor `factor` for the row's pictures coded as `picture` at
// `pictures_per_second`, over a job of `duration_seconds`; 0 when the row's pictures were not
// measured.
double h264_measured_bits_per_second(const SourceRow& row, const CodedPicture& picture, double factor,
                                     double pictures_per_second, double duration_seconds);
