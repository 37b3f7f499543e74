// Where and how large burned-in text subtitles are drawn on the output picture.
#pragma once

#include <string>

#include "picture/subtitle_burn_in.h"

// The style every text subtitle is drawn with on `canvas`, as libass style overrides
// ("Key=value,..."): a line about 1/12 of the picture height, outlined, kept off the left and right
// edges, and at the bottom of the picture or, when padding left a band below it tall enough for a
// line, centred in that band. The script's own layout size is fixed so that the figures mean the
// same for every script.
std::string subtitle_style_override(const BurnInCanvas& canvas);
