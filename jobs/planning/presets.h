// Named sets of conversion settings: the built-in ones, picked by purpose, and the user's own.
#pragma once

#include <string>
#include <vector>

#include "planning/conversion_settings.h"

// A preset sets every choice of the settings page but the output folder and what happens to
// existing files, which belong to the place the files go, not to the kind of file made.
struct Preset {
    std::string name;
    ConversionSettings settings;
    bool built_in = false;
};

// The built-in presets in the order they are listed.
const std::vector<Preset>& built_in_presets();

// The built-ins followed by the user's own.
std::vector<Preset> all_presets(const std::vector<Preset>& user_presets);

// The preset `name` picks: a name equal to it apart from case, else the only name it begins with
// (apart from case). -1 when none matches, -2 when it begins more than one name.
constexpr int PRESET_NOT_FOUND = -1;
constexpr int PRESET_AMBIGUOUS = -2;
int find_preset(const std::vector<Preset>& presets, const std::string& name);

// `settings` with every choice a preset sets taken from `preset`.
ConversionSettings with_preset(const ConversionSettings& settings, const ConversionSettings& preset);

// Whether `settings` still holds every choice the preset sets (it was not changed since).
bool matches_preset(const ConversionSettings& settings, const ConversionSettings& preset);

// What a preset sets, in one line: "3GPP, 176 x 144 QCIF, 15 fps, video 200 kbit/s, AAC-LC
// 22050 Hz 32 kbit/s Mono, LetterBox, no size limit".
std::string preset_summary(const ConversionSettings& settings);

// The choices a preset sets as one line of "Key=item text" fields separated by "; ", every list
// choice by its item text (so a list whose order changes still reads back the right item).
std::string preset_settings_text(const ConversionSettings& settings);
// Reads such a line over the defaults; a field that is missing or names no item keeps the default.
ConversionSettings read_preset_settings_text(const std::string& text);
