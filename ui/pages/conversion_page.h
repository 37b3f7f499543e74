// The last wizard page (template 138): showing it converts the ticked source files, one row of
// the conversion list per file with its progress.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <vector>

#include "running/batch_worker.h"
#include "planning/command_builder.h"
#include "wizard_page.h"

class CellListCtrl;
class ConversionListView;
class QTimer;

class ConversionPage : public WizardPage {
    Q_DECLARE_TR_FUNCTIONS(ConversionPage)

public:
    static constexpr int kCaptionId = 1047;
    static constexpr int kConversionListId = 1041;
    // The whole batch's figures: files done of total, percentage, time left.
    static constexpr int kBatchProgressId = 1048;
    // "&Stop": ends the batch and stays on the page.
    static constexpr int kStopId = 1060;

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
    // While a batch runs: asks "Stop converting and quit?"; on Yes the batch is stopped (the
    // running jobs end and leave no file; completed ones stay) and waited for before the answer
    // is given. Without a running batch the wizard closes without a question.
    bool OnCancelRequest() override;
    // Escape while a batch runs is Stop.
    bool OnEscapeKey() override;
    // Ends the running jobs (they leave no file) and starts no other; the batch then ends as
    // usual without its closing message: the rows that never started read "Not started", and
    // the window, the list and the settings stay for another go, which converts only what was
    // not completed. Does nothing without a running batch. Does not wait for the jobs to end.
    void Stop();
    // A batch still running is stopped and waited for before the page window goes.
    void OnPageDestroying() override;

    CellListCtrl* ConversionList() const;
    // Stop while it can stop the batch; else the conversion list.
    QWidget* MainControl() const override;
    // True from the start of a batch until its worker has ended and its end has been shown.
    bool IsBatchRunning() const;

    // The end of a batch. A batch that ran to its end ends with one message that says how many
    // files were converted into which folder, names the failed files with their reasons and
    // offers to open the folder; when the wizard is not the active window a desktop notification
    // says it too. A batch the user stopped ends without a word, its rows that never started
    // reading "Not started". Either way the converted files are unticked on the source files page,
    // so that converting again takes the rest unless the user ticks them again. Failed rows with
    // a log open it on a double-click or from their context menu. Where the desktop opens
    // neither folder nor log, a message gives the path.
    void ShowBatchEnd(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results);
    // The log of a row's job, or an empty text.
    QString RowLogPath(int row) const;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void SetUpColumns();
    void AppendRow(const SourceRow& source);
    std::vector<SourceRow> SourceRows() const;
    ConversionSettings ChosenSettings() const;
    void StartBatch(std::vector<ConversionJob> jobs);
    void StopBatchAndWait();
    void CollectEndedBatch();
    void OpenRowLog(int row);
    void OpenOrTell(const QString& path, const QString& no_program);
    void UntickConverted(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results);
    void ShowRowMenu(const QPoint& position);

    // The view must outlive the worker that calls it: batch_ goes first.
    std::unique_ptr<ConversionListView> view_;
    std::unique_ptr<BatchRun> batch_;
    // Looks for the end of a running batch (its worker calls no one when it is done).
    std::unique_ptr<QTimer> batch_watch_;
    QString batch_folder_;
    bool waiting_for_worker_ = false;
    bool stopping_ = false;
};
