#include "wizard_app.h"

#include <QApplication>
#include <QTimer>

#include "cvtr.h"
#include "conversion_page.h"
#include "destroyed_windows.h"
#include "dialog_templates.h"
#include "settings_page.h"
#include "source_files_page.h"
#include "running/stop_signals.h"
#include "termination_signals.h"
#include "translations.h"
#include "wizard_dialog.h"

QStringList start_files(const QStringList& arguments) {
    QStringList files;
    bool options_ended = false;
    for (const QString& argument : arguments) {
        if (!options_ended && argument == QLatin1String("--")) {
            options_ended = true;
        } else if (options_ended || !argument.startsWith(QLatin1Char('-'))) {
            files << argument;
        }
    }
    return files;
}

int run_wizard(const QStringList& files, const std::function<void(WizardDialog&)>& on_start) {
    WizardDialog wizard;
    SourceFilesPage source_files;
    SettingsPage settings;
    ConversionPage conversion;
    wizard.AddPage(source_files, 136);
    wizard.AddPage(settings, 137);
    wizard.AddPage(conversion, 138);
    engine_init_libraries();
    if (!files.isEmpty()) {
        // Once the modal loop runs, so that the window is up behind the probing and any message.
        QTimer::singleShot(0, [&source_files, files] {
            if (source_files.is_created()) source_files.AddFiles(files);
        });
    }
    const platform::WindowsCloseOnTermination close_on_termination(stop_signals());
    if (on_start) on_start(wizard);
    wizard.DoModal();
    const int signal_number = close_on_termination.received_signal();
    return signal_number != 0 ? stop_exit_status(signal_number) : 0;
}

int run_wizard_app(int argc, char** argv) {
    QApplication app(argc, argv);
    // The desktop finds the program's entry and icon for its windows by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillmere.Quillmere"));
    InstallTranslations();
    app.setWindowIcon(application_icon());
    platform::WatchForDestroyedWindows();
    // QApplication has taken its own options (-platform, -style, ...) out of the arguments.
    return run_wizard(start_files(QCoreApplication::arguments().mid(1)));
}
