// GoogleTest with a QApplication and the libraries enabled, as the program starts.
#include <QApplication>

#include <gtest/gtest.h>

#include "cvtr.h"
#include "temp_dir.h"
#include "translations.h"

int main(int argc, char** argv) {
    // Test discovery runs this program without the tests' environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The batches' converters are the cvtr of this build; their logs go to a folder of the run.
    qputenv("QUILLMERE_CONVERTER", CVTR_PATH);
    const TempDir state;
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state.path()));
    QApplication app(argc, argv);
    InstallTranslations();
    engine_init_libraries();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
