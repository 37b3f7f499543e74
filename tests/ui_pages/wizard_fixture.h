// The real wizard with its three pages, shown modeless on the offscreen platform, with the file
// dialogs and message boxes answered by the test and the profile in a temporary folder.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion_page.h"
#include "file_dialogs.h"
#include "message_box.h"
#include "settings_page.h"
#include "source_files_page.h"
#include "temp_dir.h"
#include "wizard_dialog.h"

class CellListCtrl;

// What the Progress cells of a list went through, row by row: "-", "bar", "Completed", ...
// (a run of bar updates counts once), and the percentages the bars showed. Starts with the
// cells' states at construction.
class CellHistory {
public:
    explicit CellHistory(CellListCtrl* list);
    ~CellHistory();
    CellHistory(const CellHistory&) = delete;
    CellHistory& operator=(const CellHistory&) = delete;

    std::vector<std::string> Row(int row) const;
    int MaxPercent() const { return max_percent_; }
    bool SawPercentAboveZero() const { return saw_above_zero_; }
    // Called on the UI thread the first time a bar shows more than 0 %.
    std::function<void()> on_first_progress;

private:
    void Record(int row, int column);

    CellListCtrl* list_;
    QMetaObject::Connection connection_;
    std::vector<std::vector<std::string>> rows_;
    int max_percent_ = -1;
    bool saw_above_zero_ = false;
};

QStringList Paths(const std::vector<std::string>& paths);

class PagesWizard : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the wizard window (the source files page comes up).
    void Start();
    // The user's videos folder as the desktop's folder settings name it during the test.
    std::string VideosFolder() const;
    // "< Back", "Next >", "Finish" as 1 (enabled) or 0.
    std::string Buttons() const;
    // Presses "&Add" with the file dialog answering `paths`.
    void AddThroughDialog(const QStringList& paths);
    // From the source files page: Next, the folder typed into the folder box, Next.
    void StartBatch(const std::string& folder);
    // From the settings page: the folder typed into the folder box, Next.
    void ConvertInto(const std::string& folder);
    // Serves the UI thread until the batch has ended; false after a generous time limit.
    bool WaitForBatchEnd();
    QString ProgressText(int row) const;

    TempDir profile_folder;
    TempDir output;
    // Pages first: the wizard asks them when its window goes.
    SourceFilesPage source;
    SettingsPage settings;
    ConversionPage conversion;
    WizardDialog wizard;

    std::vector<platform::MessageBoxRequest> boxes;
    std::function<int(const platform::MessageBoxRequest&)> answer_box;  // default: IDOK
    std::vector<platform::OpenFileRequest> open_requests;
    std::optional<QStringList> open_answer;
    int folder_dialogs = 0;
    std::vector<QString> folder_starts;  // the folder each folder dialog opened in
    std::optional<QString> folder_answer;

private:
    QByteArray saved_config_home_;
};
