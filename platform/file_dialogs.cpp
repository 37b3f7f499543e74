/*
 * Shows the file-open and folder pickers on the UI thread, either through a handler installed with
 * SetOpenFileHandler or SetFolderHandler or, while that handler is empty, through QFileDialog.
 * Each handler lives in a function-local static that the public calls read inside CallOnUiThread
 * and the setters swap. NameFiltersFromFilter turns the "description|patterns|" form into the name
 * filters the open dialog shows.
 */
#include "file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "ui_thread.h"

namespace platform {

namespace {

// An empty std::function here means the real dialog is shown; the static exists from its first
// use, so no setup call is needed.
OpenFileHandler& open_handler() {
    static OpenFileHandler installed;
    return installed;
}

FolderHandler& folder_handler() {
    static FolderHandler installed;
    return installed;
}

std::optional<QStringList> show_open_dialog(const OpenFileRequest& request) {
    const QStringList filters = NameFiltersFromFilter(request.filter);
    QFileDialog dialog(request.owner ? request.owner->window() : nullptr);
    dialog.setFileMode(request.allow_multi_select ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The descriptions already name their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
    // QDir of an empty path names the current directory, which exists, so emptiness is checked on
    // its own before the home folder is chosen instead.
    dialog.setDirectory(QDir(request.directory).exists() && !request.directory.isEmpty() ? request.directory : QDir::homePath());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QStringList paths;
    // cleanPath collapses doubled separators and "." or ".." parts, so callers get plain absolute
    // paths.
    for (const QString& path : dialog.selectedFiles()) paths << QDir::cleanPath(path);
    return paths;
}

QString desktop_folder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

std::optional<QString> show_folder_dialog(QWidget* owner, const QString& start_folder) {
    const QString start = !start_folder.isEmpty() && QDir(start_folder).exists() ? start_folder : desktop_folder();
    const QString folder = QFileDialog::getExistingDirectory(owner ? owner->window() : nullptr, QString(), start,
                                                             QFileDialog::ShowDirsOnly);
    // getExistingDirectory answers an empty string when the user cancels.
    if (folder.isEmpty()) return std::nullopt;
    return QDir::cleanPath(folder);
}

}  // namespace

QStringList NameFiltersFromFilter(const QString& filter) {
    QStringList filters;
    const QStringList fields = filter.split(QLatin1Char('|'));
    // Steps over description/pattern pairs. Example: "Videos|*.avi;*.mpg|All|*.*||" splits into
    // six fields; i=0 gives "Videos (*.avi *.mpg)", i=2 gives "All (*)", and i=4 meets the empty
    // description and stops.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        // The doubled "|" at the end yields an empty description, which ends the list.
        if (fields[i].isEmpty()) break;
        QStringList patterns = fields[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            // Names without a dot are files too here.
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        }
        filters << QStringLiteral("%1 (%2)").arg(fields[i], patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

std::optional<QStringList> GetOpenFileNames(const OpenFileRequest& request) {
    std::optional<QStringList> answer;
    // CallOnUiThread returns only after the lambda has run, so answer is filled by the time it is
    // returned.
    CallOnUiThread([&] { answer = open_handler() ? open_handler()(request) : show_open_dialog(request); });
    return answer;
}

std::optional<QString> BrowseForFolder(QWidget* owner, const QString& start_folder) {
    std::optional<QString> answer;
    CallOnUiThread([&] {
        answer = folder_handler() ? folder_handler()(owner, start_folder) : show_folder_dialog(owner, start_folder);
    });
    return answer;
}

OpenFileHandler SetOpenFileHandler(OpenFileHandler replacement) {
    // std::exchange installs the replacement and hands back the previous handler, so a test can
    // restore it afterwards.
    return std::exchange(open_handler(), std::move(replacement));
}

FolderHandler SetFolderHandler(FolderHandler replacement) {
    return std::exchange(folder_handler(), std::move(replacement));
}

}  // namespace platform
