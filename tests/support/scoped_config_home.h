// Points the program's profile (XDG_CONFIG_HOME) at a test's own folder for the life of the
// object, and back at what it was afterwards, however the test leaves its scope.
#pragma once

#include <QByteArray>

#include <string>

class ScopedConfigHome {
public:
    explicit ScopedConfigHome(const std::string& folder) : saved_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder));
    }
    ~ScopedConfigHome() { qputenv("XDG_CONFIG_HOME", saved_); }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

private:
    QByteArray saved_;
};
