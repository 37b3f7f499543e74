// The file-open and folder dialogs; replaceable so that tests can answer them.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace platform {

struct OpenFileRequest {
    QWidget* owner = nullptr;
    // Entries "description|patterns|" one after the other, ending with a second "|"; patterns
    // are separated by ";" ("*.avi;*.mpg"); "*.*" stands for every file.
    QString filter;
    bool allow_multi_select = false;
    // Folder the dialog opens in; empty or missing: the user's home folder.
    QString directory;
};

// Opens the file-open dialog (existing files only). Answers the full paths in the dialog's
// order, or nothing when the user cancels.
std::optional<QStringList> GetOpenFileNames(const OpenFileRequest& request);

// Opens the folder choice (file-system folders only), showing start_folder, or the desktop when
// that is empty or missing. Answers the chosen folder's full path, or nothing when the user
// cancels.
std::optional<QString> BrowseForFolder(QWidget* owner, const QString& start_folder = {});

using OpenFileHandler = std::function<std::optional<QStringList>(const OpenFileRequest&)>;
using FolderHandler = std::function<std::optional<QString>(QWidget* owner, const QString& start_folder)>;
// Put handler in place of the real dialog (an empty handler restores it); answer the one replaced.
OpenFileHandler SetOpenFileHandler(OpenFileHandler handler);
FolderHandler SetFolderHandler(FolderHandler handler);

// Qt's name filters for a filter in the form above, in order.
QStringList NameFiltersFromFilter(const QString& filter);

}  // namespace platform
