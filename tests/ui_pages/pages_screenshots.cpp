// Runs the program's wizard as a user would and saves each page as a PNG:
//   pages_screenshots [--file-format ITEM] OUTPUT_FOLDER CONVERTED_FOLDER VIDEO_FILE...
// ITEM is a file format item text to choose on the settings page (e.g. "MP4 (H.264 + AAC)").
// The files are chosen in the real file dialog behind "&Add", the output folder in the real
// folder dialog behind "Sele&ct ..."; then the batch runs to its end. Exits 0 only when every row
// ends "Completed".
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "cell_list_ctrl.h"
#include "conversion_page.h"
#include "wizard_app.h"
#include "wizard_dialog.h"

namespace {

constexpr int kBatchTimeLimitMs = 600000;

QString shots_folder;
QString file_format;
int exit_status = 1;

void save(QWidget* window, const QString& name) {
    if (!window) return;
    const QString path = shots_folder + QLatin1Char('/') + name;
    if (!window->grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
}

// Answers the next file dialog the way a user does: goes to `folder`, types `names` into the
// file name box and presses Enter. `shot` names a picture of the dialog, if any.
void answer_file_dialog(const QString& folder, const QString& names, const QString& shot) {
    QTimer::singleShot(300, [folder, names, shot] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            answer_file_dialog(folder, names, shot);
            return;
        }
        dialog->setDirectory(folder);
        auto* name_box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name_box) {
            std::fprintf(stderr, "the file dialog has no file name box\n");
            dialog->reject();
            return;
        }
        QTest::keyClicks(name_box, names);
        if (!shot.isEmpty()) save(dialog, shot);
        QTest::keyClick(name_box, Qt::Key_Return);
    });
}

// Saves the message that ends the batch, alone and over the wizard as the screen shows them,
// and closes it with OK.
void answer_batch_end_message() {
    QTimer::singleShot(300, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answer_batch_end_message();
            return;
        }
        save(box, QStringLiteral("7-batch-end-message.png"));
        const QString screen = shots_folder + QStringLiteral("/8-batch-end-screen.png");
        if (QScreen* shown = box->screen(); shown && shown->grabWindow(0).save(screen)) std::printf("%s\n", qPrintable(screen));
        std::printf("%s\n", qPrintable(box->text()));
        box->accept();
    });
}

void click(platform::Dialog* dialog, int id) {
    if (auto* button = dialog ? dialog->Control<QPushButton>(id) : nullptr) button->click();
}

bool wait_for(const std::function<bool()>& condition, int ms) { return QTest::qWaitFor(condition, ms); }

void tour(WizardDialog& wizard, const QString& converted, const QStringList& videos) {
    QWidget* window = wizard.Window();
    save(window, QStringLiteral("1-source-files-empty.png"));

    QStringList quoted;
    for (const QString& video : videos) quoted << QLatin1Char('"') + QFileInfo(video).fileName() + QLatin1Char('"');
    answer_file_dialog(QFileInfo(videos.front()).absolutePath(), quoted.join(QLatin1Char(' ')),
                       QStringLiteral("2-file-dialog.png"));
    click(wizard.PageAt(0), 1023);
    save(window, QStringLiteral("3-source-files-listed.png"));

    wizard.Next();
    answer_file_dialog(QFileInfo(converted).absolutePath(), QFileInfo(converted).fileName(), {});
    click(wizard.PageAt(1), 1029);
    if (auto* formats = wizard.PageAt(1)->Control<QComboBox>(1028); formats && !file_format.isEmpty())
        formats->setCurrentText(file_format);
    save(window, QStringLiteral("4-settings.png"));

    wizard.Next();
    auto* page = dynamic_cast<ConversionPage*>(wizard.PageAt(2));
    CellListCtrl* list = page ? page->ConversionList() : nullptr;
    if (!list) {
        wizard.EndDialog(platform::IDCANCEL);
        return;
    }
    answer_batch_end_message();
    wait_for([list] { return list->GetCellProgress(0, ConversionPage::kProgressColumn) > 5; }, kBatchTimeLimitMs);
    save(window, QStringLiteral("5-conversion-running.png"));
    wait_for([page] { return !page->IsBatchRunning(); }, kBatchTimeLimitMs);
    save(window, QStringLiteral("6-conversion-done.png"));

    exit_status = 0;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const QString state = list->GetCellText(row, ConversionPage::kProgressColumn);
        std::printf("%s: %s\n", qPrintable(list->GetCellText(row, ConversionPage::kNameColumn)), qPrintable(state));
        if (state != QStringLiteral("Completed")) exit_status = 1;
    }
    if (list->GetItemCount() != videos.size()) exit_status = 1;
    wizard.Finish();
}

}  // namespace

int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    int first = 1;
    if (argc > 2 && QByteArray(argv[1]) == "--file-format") {
        file_format = QString::fromLocal8Bit(argv[2]);
        first = 3;
    }
    if (argc < first + 3) {
        std::fprintf(stderr, "usage: pages_screenshots [--file-format ITEM] OUTPUT_FOLDER CONVERTED_FOLDER VIDEO_FILE...\n");
        return 2;
    }
    shots_folder = QDir(QString::fromLocal8Bit(argv[first])).absolutePath();
    QDir().mkpath(shots_folder);
    const QString converted = QDir(QString::fromLocal8Bit(argv[first + 1])).absolutePath();
    QDir().mkpath(converted);
    QStringList videos;
    for (int i = first + 2; i < argc; ++i) videos << QDir(QString::fromLocal8Bit(argv[i])).absolutePath();
    run_wizard({}, [&](WizardDialog& wizard) {
        QTimer::singleShot(500, [&] { tour(wizard, converted, videos); });
    });
    return exit_status;
}
