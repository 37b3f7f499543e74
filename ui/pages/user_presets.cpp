/*
 * Stores the user's presets in the profile's "Presets" section as numbered name/settings pairs,
 * with "Count" saying how many pairs to read, and keeps the name of the preset last chosen.
 * LoadUserPresets walks the pairs from 1 to Count and filters them. SaveUserPresets renumbers the
 * non-built-in presets from 1 and deletes the pairs left over from a longer earlier list.
 */
#include "user_presets.h"

#include <algorithm>

#include "profile.h"

namespace {

const QString kSection = QStringLiteral("Presets");
const QString kCountKey = QStringLiteral("Count");
const QString kLastKey = QStringLiteral("LastChosen");

QString name_key(int n) { return QStringLiteral("Name%1").arg(n); }
QString settings_key(int n) { return QStringLiteral("Settings%1").arg(n); }

int stored_count() {
    bool ok = false;
    const int count = platform::GetProfileString(kSection, kCountKey).toInt(&ok);
    // A missing or non-numeric count reads as 0, and any other value is clamped to 0..1000: "-5"
    // gives 0 and "5000" gives 1000.
    return ok ? std::clamp(count, 0, 1000) : 0;
}

}  // namespace

std::vector<Preset> LoadUserPresets() {
    std::vector<Preset> presets;
    const int count = stored_count();
    for (int n = 1; n <= count; ++n) {
        // Names are trimmed before they are compared, so " A" and "A" count as the same name and
        // only the first is kept.
        const std::string name = platform::GetProfileString(kSection, name_key(n)).trimmed().toStdString();
        if (name.empty()) continue;
        const auto same_name = [&](const Preset& p) { return p.name == name; };
        if (std::any_of(built_in_presets().begin(), built_in_presets().end(), same_name) ||
            std::any_of(presets.begin(), presets.end(), same_name))
            continue;
        const std::string text = platform::GetProfileString(kSection, settings_key(n)).toStdString();
        presets.push_back({name, read_preset_settings_text(text), false});
    }
    return presets;
}

void SaveUserPresets(const std::vector<Preset>& presets) {
    const int old_count = stored_count();
    int n = 0;
    for (const Preset& preset : presets) {
        if (preset.built_in) continue;
        ++n;
        platform::WriteProfileString(kSection, name_key(n), QString::fromStdString(preset.name));
        platform::WriteProfileString(kSection, settings_key(n), QString::fromStdString(preset_settings_text(preset.settings)));
    }
    // With 5 pairs stored before and 3 written now, Name4/Settings4 and Name5/Settings5 are
    // deleted.
    for (int stale = n + 1; stale <= old_count; ++stale) {
        platform::DeleteProfileKey(kSection, name_key(stale));
        platform::DeleteProfileKey(kSection, settings_key(stale));
    }
    platform::WriteProfileString(kSection, kCountKey, QString::number(n));
}

QString RememberedPresetName() { return platform::GetProfileString(kSection, kLastKey); }

void SaveRememberedPresetName(const QString& name) { platform::WriteProfileString(kSection, kLastKey, name); }
