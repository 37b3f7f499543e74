#include "wizard_app.h"

#include <QApplication>

#include "cvtr.h"
#include "conversion_page.h"
#include "dialog_templates.h"
#include "settings_page.h"
#include "source_files_page.h"
#include "wizard_dialog.h"

int run_wizard(const std::function<void(WizardDialog&)>& on_start) {
    WizardDialog wizard;
    SourceFilesPage source_files;
    SettingsPage settings;
    ConversionPage conversion;
    wizard.AddPage(source_files, 136);
    wizard.AddPage(settings, 137);
    wizard.AddPage(conversion, 138);
    engine_init_libraries();
    if (on_start) on_start(wizard);
    wizard.DoModal();
    return 0;
}

int run_wizard_app(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setWindowIcon(application_icon());
    return run_wizard();
}
