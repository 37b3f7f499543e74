/*
 * Names the program and reads and writes its INI profile. The path is worked out again on every
 * call from XDG_CONFIG_HOME, or ~/.config, and the program file's base name plus ".INI". Each
 * accessor opens its own QSettings on that file and stores keys as "section/key", which the INI
 * format writes under [section].
 */
#include "profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace platform {

namespace {

QString config_folder() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Relative values are to be ignored by the base-directory rules.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString program_path() {
    // Before a QCoreApplication exists, the path comes from the /proc/self/exe link instead.
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString settings_key(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

}  // namespace

// completeBaseName keeps everything before the last dot: "/opt/app/conv.bin" gives "conv", so the
// profile becomes "conv.INI".
QString ApplicationName() { return QFileInfo(program_path()).completeBaseName(); }

QString ApplicationTitle() { return QStringLiteral("Quillmere 3GP Video Converter"); }

QString ProfilePath() { return config_folder() + QLatin1Char('/') + ApplicationName() + QStringLiteral(".INI"); }

QString GetProfileString(const QString& section, const QString& key, const QString& fallback) {
    const QSettings profile(ProfilePath(), QSettings::IniFormat);
    return profile.value(settings_key(section, key), fallback).toString();
}

bool WriteProfileString(const QString& section, const QString& key, const QString& value) {
    const QString path = ProfilePath();
    // QSettings does not create a missing folder, so it is made here first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings profile(path, QSettings::IniFormat);
    profile.setValue(settings_key(section, key), value);
    // sync writes at once, so status reports a failed write to the caller.
    profile.sync();
    return profile.status() == QSettings::NoError;
}

bool DeleteProfileKey(const QString& section, const QString& key) {
    QSettings profile(ProfilePath(), QSettings::IniFormat);
    profile.remove(settings_key(section, key));
    // Removing a missing key is no error, so this still answers true.
    profile.sync();
    return profile.status() == QSettings::NoError;
}

}  // namespace platform
