// Drives the real wizard through a whole conversion and saves each window it shows as a PNG, each
// page also at 1100 x 750:
//   wizard_screenshots [--dark] OUTPUT_FOLDER [VIDEO_FILE...]
// --dark gives the program a dark palette, as a dark desktop theme does. Without video files it
// makes two short clips of its own (a 4:3 and a 16:9 one). The converted files go to
// OUTPUT_FOLDER/converted.
#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <exception>

#include "cell_list_ctrl.h"
#include "dialog_templates.h"
#include "file_dialogs.h"
#include "fixtures.h"
#include "history_combo.h"
#include "translations.h"
#include "wizard_app.h"
#include "wizard_dialog.h"

namespace {

QString output_folder;

void save(QWidget* window, const QString& name) {
    if (!window) return;
    const QString path = output_folder + QLatin1Char('/') + name;
    if (!window->grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
}

void settle(int milliseconds);

// The window at a large size as well, then back at its own.
void save_large(WizardDialog& wizard, const QString& name) {
    QWidget* window = wizard.Window();
    const QSize own = window->size();
    window->resize(1100, 750);
    settle(200);
    save(window, name);
    window->resize(own);
    settle(100);
}

QPalette dark_palette() {
    QPalette palette;
    const QColor window(0x2b, 0x2d, 0x30), base(0x1e, 0x1f, 0x22), text(0xe6, 0xe6, 0xe6);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x74, 0xf0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    palette.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    return palette;
}

void click(platform::Dialog* dialog, int id) {
    if (!dialog) return;
    if (auto* button = dialog->Control<QPushButton>(id)) button->click();
}

void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void shoot_about(WizardDialog& wizard) {
    QTimer::singleShot(300, [] {
        QWidget* about = QApplication::activeModalWidget();
        save(about, QStringLiteral("4-about.png"));
        if (about) about->close();
    });
    wizard.About();
}

// Until some row's bar stands between 20 and 80 percent, or the batch has ended.
void wait_for_a_moving_bar(WizardDialog& wizard) {
    CellListCtrl* list = wizard.PageAt(2) ? wizard.PageAt(2)->Control<CellListCtrl>(1041) : nullptr;
    if (!list) return;
    while (!wizard.IsControlEnabled(WizardDialog::kFinishId)) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            const int percent = list->GetCellProgress(row, 2);
            if (percent >= 20 && percent <= 80) return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void wait_for_batch_end(WizardDialog& wizard) {
    QElapsedTimer clock;
    clock.start();
    while (!wizard.IsControlEnabled(WizardDialog::kFinishId) && clock.elapsed() < 120000) settle(100);
}

void tour(WizardDialog& wizard, const QStringList& videos) {
    save(wizard.Window(), QStringLiteral("1-source-files.png"));
    platform::SetOpenFileHandler([videos](const platform::OpenFileRequest&) { return videos; });
    click(wizard.PageAt(0), 1023);
    settle(200);
    save(wizard.Window(), QStringLiteral("2-source-files-added.png"));
    save_large(wizard, QStringLiteral("2-source-files-added-1100x750.png"));

    click(&wizard, WizardDialog::kNextId);
    if (auto* folder = wizard.PageAt(1) ? wizard.PageAt(1)->Control<CHistoryCombo>(1027) : nullptr) {
        folder->setEditText(output_folder + QStringLiteral("/converted"));
    }
    // The preview's picture is read in the background.
    settle(1500);
    save(wizard.Window(), QStringLiteral("3-settings.png"));
    // The whole screen: the wizard must fit it, whatever its font and scale.
    if (QScreen* screen = wizard.Window()->screen()) {
        const QString path = output_folder + QStringLiteral("/3-settings-screen.png");
        screen->grabWindow(0).save(path);
        std::printf("%s (window %dx%d at %d,%d on a screen of %dx%d)\n", qPrintable(path), wizard.Window()->frameGeometry().width(),
                    wizard.Window()->frameGeometry().height(), wizard.Window()->x(), wizard.Window()->y(),
                    screen->geometry().width(), screen->geometry().height());
    }
    // The whole page, also the part scrolled out of sight on a small screen.
    if (WizardPage* page = wizard.PageAt(1)) save(page->Window(), QStringLiteral("3-settings-whole-page.png"));
    save_large(wizard, QStringLiteral("3-settings-1100x750.png"));
    if (auto* zoom = wizard.PageAt(1) ? wizard.PageAt(1)->Control<QComboBox>(1039) : nullptr) {
        zoom->setCurrentIndex(1);
        settle(200);
        save(wizard.Window(), QStringLiteral("3-settings-pan-and-scan.png"));
        zoom->setCurrentIndex(0);
    }
    shoot_about(wizard);

    click(&wizard, WizardDialog::kNextId);
    wait_for_a_moving_bar(wizard);
    save(wizard.Window(), QStringLiteral("5-converting.png"));
    // The batch's closing message comes up in a loop of its own once the worker has ended: shot
    // and answered from there.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            save(message, QStringLiteral("6-batch-end-message.png"));
            message->close();
        }
    });
    answer.start(500);
    wait_for_batch_end(wizard);
    settle(1500);
    save(wizard.Window(), QStringLiteral("6-converted.png"));
    save_large(wizard, QStringLiteral("6-converted-1100x750.png"));
    wizard.EndDialog(platform::IDCANCEL);
}

QStringList own_clips() {
    QStringList clips;
    const QString folder = output_folder + QStringLiteral("/sources");
    QDir().mkpath(folder);
    // Long enough for a bar to be seen moving.
    ClipSpec clip;
    clip.width = 320;
    clip.height = 240;
    clip.duration = 6.0;
    const struct {
        const char* name;
        const char* container;
        int width, height;
    } kinds[] = {{"Summer Trip.avi", "avi", 320, 240}, {"birthday party at the lake.mov", "mov", 640, 360}};
    for (const auto& kind : kinds) {
        clip.container = kind.container;
        clip.width = kind.width;
        clip.height = kind.height;
        const QString path = folder + QLatin1Char('/') + QLatin1String(kind.name);
        make_clip(clip, path.toStdString());
        clips << path;
    }
    return clips;
}

}  // namespace

int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    // In the desktop's language, as the program speaks it: LANGUAGE=de scripts/screenshot.sh shows
    // the German wizard.
    InstallTranslations();
    int first = 1;
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--dark")) {
        QApplication::setPalette(dark_palette());
        ++first;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: wizard_screenshots [--dark] OUTPUT_FOLDER [VIDEO_FILE...]\n");
        return 2;
    }
    output_folder = QDir(QString::fromLocal8Bit(argv[first])).absolutePath();
    QDir().mkpath(output_folder);
    application_icon().pixmap(64).save(output_folder + QStringLiteral("/0-icon.png"));
    QStringList videos;
    for (int i = first + 1; i < argc; ++i) videos << QDir(QString::fromLocal8Bit(argv[i])).absolutePath();
    try {
        if (videos.isEmpty()) videos = own_clips();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot make the sample clips: %s\n", error.what());
        return 1;
    }
    return run_wizard({}, [&videos](WizardDialog& wizard) {
        QTimer::singleShot(500, [&wizard, &videos] { tour(wizard, videos); });
    });
}
