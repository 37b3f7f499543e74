// What a list of sources learns of a file when it is added, alike for the wizard's list and the
// batch mode: its type, its duration to the millisecond and its bit rate. The estimates and the
// percentages read the fraction of the duration, so that a clip under a second still has a size
// and a progress, and the estimate reads the bit rate, so that a plain source is not taken for
// one that fills the chosen rate.
#pragma once

#include <cstdint>
#include <string>

#include "planning/command_builder.h"
#include "planning/conversion_settings.h"
#include "picture_shape.h"

// A ticked row for the source at `path` (kept as given). `shape` (if given) as probe_media_info()
// stores it. Returns false, with the reason in `error` (if given), when the file cannot be read.
bool read_source_row(const std::string& path, SourceRow& row, std::string* error = nullptr,
                     PictureShape* shape = nullptr);

// The size the row's job is estimated to make with settings that set no size limit.
std::int64_t estimated_row_bytes(const ConversionSettings& settings, const SourceRow& row);
