// The rate at which "Same as source" writes a source's pictures so that its motion survives: an
// interlaced source moves once a field, a source of varying rate (phones) moves at its fastest
// stretches. A constant rate below either would spread or merge pictures.
#pragma once

#include <string>

#include "planning/command_builder.h"

// The field rate of an interlaced source (twice `average`); the peak rate of a source whose
// pictures come at varying intervals, read from its first pictures' timestamps and put on the
// nearest common rate; `average` otherwise, and whenever the file cannot be read. Never above
// MAX_KEPT_FRAMES_PER_SECOND when it differs from `average`.
SourceFrameRate motion_rate(const std::string& path, const SourceFrameRate& average);
