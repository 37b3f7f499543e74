// The first wizard page (template 136): the list of source files with their duration, container
// type and target, each row with a box that says whether it is converted.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "planning/command_builder.h"
#include "wizard_page.h"

class CellListCtrl;

class SourceFilesPage : public WizardPage {
    Q_DECLARE_TR_FUNCTIONS(SourceFilesPage)

public:
    static constexpr int kFileListId = 1022;
    static constexpr int kAddId = 1023;
    static constexpr int kRemoveId = 1024;
    static constexpr int kEstimateTotalId = 1048;

    // Columns of the file list.
    static constexpr int kCheckColumn = 0;
    static constexpr int kNameColumn = 1;
    static constexpr int kDurationColumn = 2;
    static constexpr int kTypeColumn = 3;
    static constexpr int kTargetColumn = 4;
    static constexpr int kEstimateColumn = 5;

    SourceFilesPage();

    // Switches the buttons, and works out every row's estimated size again with the settings
    // as they are now.
    void OnActivate() override;
    // Stays on the page, saying why, when no row is ticked.
    int OnNext() override;

    // The file list; null while the page window does not exist.
    CellListCtrl* FileList() const;

    // Adds paths as "&Add" does with what the file dialog returns, and as a drop onto the list
    // does: each file not yet listed (exact comparison) is probed and appended as a ticked row;
    // files the probe cannot read are left out and named, with the reason, in one message box.
    // A folder (dropped from a file manager) adds the video files directly inside it.
    // Creates the columns first and recomputes "Next >" last, also for an empty list of paths.
    void AddFiles(const QStringList& paths);
    // Deletes every selected row; "Next >" goes off when the list becomes empty.
    void RemoveSelected();
    // Opens the row's "Choose…" dialog (double-click, Enter, the row's context menu) and keeps
    // what the user chose in the row.
    void ChooseForRow(int row);
    // Keeps the choices and the subtitles in the row and shows its estimate and type again.
    void SetRowChoices(int row, const ClipChoices& choices, const SubtitleChoice& subtitles = {});

    // Every row in list order, ticked or not, as the command builder reads it.
    std::vector<SourceRow> Rows() const;
    // The list's current row when it is selected (ticked or not): the row the user looks at.
    std::optional<SourceRow> SelectedRow() const;
    // Clears the boxes of the rows of these paths.
    void Untick(const QStringList& paths);
    // When no row is ticked: tells the user so (a message box owned by `owner`) and answers true.
    bool ExplainNothingTicked(QWidget* owner) const;

    // The text under the list: the estimated size of all ticked files together.
    QString EstimateTotalText() const;
    // The estimate shown for a file of this size; "?" for 0 (a length the probe cannot tell).
    static QString SizeText(std::int64_t bytes);

    // The file dialog's filter: "description|patterns|" entries ending with a second "|".
    static QString FileFilter();

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void ChooseFiles();
    void SetUpColumns();
    bool IsListed(const QString& path) const;
    void AppendRow(const QString& path, const SourceRow& source);
    // The row's duration with its fraction, as the jobs take it.
    // The row as read_source_row() gave it, with its tick.
    SourceRow RowSource(int row) const;
    void UpdateNext();
    void UpdateEstimates();
    void UpdateEstimateTotal();
    // The row's estimate, and under a size limit what the limit chose for it.
    void ShowEstimate(int row, const ConversionSettings& settings);
    ConversionSettings ChosenSettings() const;
    std::int64_t RowEstimate(int row) const;
};
