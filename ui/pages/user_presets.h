// The user's own presets as the profile keeps them, in section "Presets": "Count", then for each
// n from 1 "Name<n>" and "Settings<n>" (preset_settings_text()); and the name of the preset last
// chosen on the settings page.
#pragma once

#include <QString>

#include <vector>

#include "planning/presets.h"

// In the order they were saved; entries without a name, or with the name of a built-in or of an
// earlier entry, are left out.
std::vector<Preset> LoadUserPresets();
// Replaces every stored preset with `presets`.
void SaveUserPresets(const std::vector<Preset>& presets);

// The preset last chosen, or empty for none.
QString RememberedPresetName();
void SaveRememberedPresetName(const QString& name);
