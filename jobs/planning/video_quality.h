// MP4's other way of spending bits: the H.264 encoder's constant rate factor, which gives every
// picture the same quality and lets the file be as big as its pictures need, where the bit-rate
// list gives every second the same number of bits whatever it shows. A still scene then takes
// a fraction of the bytes, and a busy one gets more.
#pragma once

#include <string>
#include <vector>

#include "planning/conversion_settings.h"

// A named step of the quality choice; `factor` is the encoder's constant rate factor (lower is
// better and bigger).
struct QualityLevel {
    const char* name;
    int factor;
};

// The steps the wizard and the batch mode offer, from the smallest files to the best pictures.
const std::vector<QualityLevel>& quality_levels();

// The position in quality_levels() of the step chosen when the user picks "Quality".
int default_quality_level();

// The factor of the default step.
int default_quality_factor();

// The factor of the "Standard" step, the one chosen when the user picks "Quality"; see its
// measurement in video_quality.cpp.
constexpr int STANDARD_QUALITY_FACTOR = 20;

// The factors the batch mode takes as a number.
constexpr int QUALITY_FACTOR_MIN = 1;
constexpr int QUALITY_FACTOR_MAX = 51;

// The position in quality_levels() of the step named `name` (any letter case) or of the factor
// `factor`; -1 when there is none.
int quality_level_named(const std::string& name);
int quality_level_of_factor(int factor);

// Whether the job codes at constant quality: MP4, a quality chosen and no size limit (a limit
// needs a known rate, so it keeps the two passes at the budget's rate).
bool uses_constant_quality(const ConversionSettings& settings);
