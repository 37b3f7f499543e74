// The subtitle tracks of a source file, read when the file is listed.
#pragma once

#include <string>
#include <vector>

#include "planning/subtitle_choice.h"

// The source's subtitle streams in order, with their language and flags; empty when the file has
// none or cannot be read.
std::vector<SubtitleTrack> read_subtitle_tracks(const std::string& path);
