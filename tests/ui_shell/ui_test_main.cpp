// GoogleTest with a QApplication: the widgets under test need one.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "translations.h"

int main(int argc, char** argv) {
    // Test discovery runs this program without the tests' environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Windows keep their size in the profile: the tests' own, never the user's.
    const QTemporaryDir config;
    if (!config.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    InstallTranslations();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
