// What listing a file reads from its pictures, in one pass over a few of them spread over it.
#pragma once

#include <string>

#include "black_bars.h"
#include "picture_complexity.h"

// Stores the black bars find_black_bars() finds and the complexity of the same pictures. Returns
// false, storing nothing, with the reason in `error` (if given), when the file cannot be read or
// has no video.
bool survey_pictures(const std::string& path, BlackBars& bars, PictureComplexity& complexity,
                     std::string* error = nullptr);
