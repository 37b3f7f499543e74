// Drives the real wizard through a whole conversion and saves each window it shows as a PNG:
//   wizard_screenshots OUTPUT_FOLDER [VIDEO_FILE...]
// Without video files it makes two short clips of its own. The converted files go to
// OUTPUT_FOLDER/converted.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <exception>

#include "cell_list_ctrl.h"
#include "dialog_templates.h"
#include "file_dialogs.h"
#include "fixtures.h"
#include "history_combo.h"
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

    click(&wizard, WizardDialog::kNextId);
    if (auto* folder = wizard.PageAt(1) ? wizard.PageAt(1)->Control<CHistoryCombo>(1027) : nullptr) {
        folder->setEditText(output_folder + QStringLiteral("/converted"));
    }
    settle(200);
    save(wizard.Window(), QStringLiteral("3-settings.png"));
    shoot_about(wizard);

    click(&wizard, WizardDialog::kNextId);
    wait_for_a_moving_bar(wizard);
    save(wizard.Window(), QStringLiteral("5-converting.png"));
    wait_for_batch_end(wizard);
    settle(200);
    save(wizard.Window(), QStringLiteral("6-converted.png"));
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
    } kinds[] = {{"Summer Trip.avi", "avi"}, {"birthday.mov", "mov"}};
    for (const auto& kind : kinds) {
        clip.container = kind.container;
        const QString path = folder + QLatin1Char('/') + QLatin1String(kind.name);
        make_clip(clip, path.toStdString());
        clips << path;
    }
    return clips;
}

}  // namespace

int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: wizard_screenshots OUTPUT_FOLDER [VIDEO_FILE...]\n");
        return 2;
    }
    output_folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(output_folder);
    application_icon().pixmap(64).save(output_folder + QStringLiteral("/0-icon.png"));
    QStringList videos;
    for (int i = 2; i < argc; ++i) videos << QDir(QString::fromLocal8Bit(argv[i])).absolutePath();
    try {
        if (videos.isEmpty()) videos = own_clips();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot make the sample clips: %s\n", error.what());
        return 1;
    }
    return run_wizard([&videos](WizardDialog& wizard) {
        QTimer::singleShot(500, [&wizard, &videos] { tour(wizard, videos); });
    });
}
