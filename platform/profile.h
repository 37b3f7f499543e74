// The application: its name and its profile, an INI file named after the program's base name
// with ".INI" in $XDG_CONFIG_HOME (default ~/.config). The path is looked up at every call.
#pragma once

#include <QString>

namespace platform {

// The program file's base name (no folder, no extension): the name of its profile.
QString ApplicationName();

// The program's title: the caption of the wizard and of every message box.
QString ApplicationTitle();

// Full path of the profile file.
QString ProfilePath();

// The value of key in section, or fallback when the key is missing.
QString GetProfileString(const QString& section, const QString& key, const QString& fallback = {});
// Writes the value, creating the file and its folder if needed; false when it cannot be written.
bool WriteProfileString(const QString& section, const QString& key, const QString& value);
// Removes the key; true also when it was missing.
bool DeleteProfileKey(const QString& section, const QString& key);

}  // namespace platform
