// GoogleTest with a QApplication and the libraries enabled, as the program starts.
#include <QApplication>

#include <gtest/gtest.h>

#include "cvtr.h"

int main(int argc, char** argv) {
    // Test discovery runs this program without the tests' environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    engine_init_libraries();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
