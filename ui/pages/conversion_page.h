// The last wizard page (template 138): showing it converts the ticked source files, one row of
// the conversion list per file with its progress.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "batch_worker.h"
#include "command_builder.h"
#include "wizard_page.h"

class CellListCtrl;
class ConversionListView;
class QTimer;

class ConversionPage : public WizardPage {
public:
    static constexpr int kCaptionId = 1047;
    static constexpr int kConversionListId = 1041;
    // The whole batch's figures: files done of total, percentage, time left.
    static constexpr int kBatchProgressId = 1048;

    static constexpr int kNameColumn = 0;
    static constexpr int kDurationColumn = 1;
    static constexpr int kProgressColumn = 2;

    ConversionPage();
    // Stops a batch that still runs and waits for it.
    ~ConversionPage() override;

    // Starts a batch: switches "< Back" and "Finish" off, lists the ticked rows of the source
    // files page, builds their jobs with the settings page's choices and hands them to a worker,
    // which runs as many at once as the profile's "Settings" "SimultaneousJobs" says (missing or
    // 0: one per core). The worker switches the two buttons on again when the batch ends.
    void OnActivate() override;
    // Asks "Are you sure you want to cancel?"; on Yes a running batch is stopped (the running jobs
    // end and leave no file; completed ones stay) and waited for before the answer is given.
    bool OnCancelRequest() override;
    // A batch still running is stopped and waited for before the page window goes.
    void OnPageDestroying() override;

    CellListCtrl* ConversionList() const;
    // True from the start of a batch until its worker has ended and its end has been shown.
    bool IsBatchRunning() const;

    // The end of a batch that ran to its end (a batch the user stopped ends without a word): one
    // message says how many files were converted into which folder, names the failed files with
    // their reasons and offers to open the folder; when the wizard is not the active window a
    // desktop notification says it too. Failed rows with a log open it on a double-click or from
    // their context menu.
    void ShowBatchEnd(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results);
    // The log of a row's job, or an empty text.
    QString RowLogPath(int row) const;

protected:
    bool OnInitDialog() override;

private:
    void SetUpColumns();
    void AppendRow(const SourceRow& source);
    std::vector<SourceRow> SourceRows() const;
    ConversionSettings ChosenSettings() const;
    void StartBatch(std::vector<ConversionJob> jobs);
    void StopBatchAndWait();
    void CollectEndedBatch();
    void OpenRowLog(int row);
    void ShowRowMenu(const QPoint& position);

    // The view must outlive the worker that calls it: batch_ goes first.
    std::unique_ptr<ConversionListView> view_;
    std::unique_ptr<BatchRun> batch_;
    // Looks for the end of a running batch (its worker calls no one when it is done).
    std::unique_ptr<QTimer> batch_watch_;
    QString batch_folder_;
    bool waiting_for_worker_ = false;
};
