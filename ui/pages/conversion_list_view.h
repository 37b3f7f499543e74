// The batch worker's view of the conversion page: carries every call from the worker's thread to
// the user-interface thread and does nothing once the list or the page window is gone.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "running/batch_view.h"

class CellListCtrl;
class WizardDialog;

class ConversionListView : public BatchView {
public:
    // Made on the UI thread. `list`, `page_window` and `batch_label` (where the whole batch's
    // figures go; may be null) are watched, not owned; `wizard` is used only while `page_window`
    // exists (the page window lives inside the wizard's window).
    ConversionListView(CellListCtrl* list, QWidget* page_window, WizardDialog* wizard, QLabel* batch_label = nullptr);
    // Progress still queued for the UI thread is dropped with the view.

    // Each waits until the UI thread has carried it out. A row that starts or ends scrolls the
    // list to keep the earliest running row in sight, unless the user has scrolled it.
    void SetCellText(int row, int column, const std::string& text) override;
    void ShowCellProgress(int row, int column) override;
    // Takes effect with the worker's next call, so that a bar and the text that follows it
    // ("Completed") change places in one step, without the old text showing in between.
    void HideCellProgress(int row, int column) override;
    // Shows the reason as the Progress cell's tool tip.
    void ShowJobFailure(int row, const std::string& reason) override;
    // Shows the warning as the Progress cell's tool tip.
    void ShowJobWarning(int row, const std::string& warning) override;
    void EnableBack(bool enable) override;
    void EnableFinish(bool enable) override;

    // Does not wait: the newest percentage is handed over and the UI thread shows it when it gets
    // to it, so a busy UI thread never holds up the conversion. Updates keep their order with the
    // calls above.
    void SetCellProgress(int row, int column, int percent) override;
    // Does not wait either, like SetCellProgress.
    void ShowBatchProgress(const BatchProgress& progress) override;

private:
    struct ProgressMailbox;

    CellListCtrl* LiveList() const;
    // Hands the mailbox's news to the UI thread, unless a delivery is already on its way.
    void QueueDelivery();
    // On the UI thread: the tool tip of a row's Progress cell.
    void SetProgressTip(int row, const QString& tip);
    // On the UI thread: hides the bar whose hiding is pending.
    void HidePendingBar();
    // On the UI thread: scrolls to the running rows, the earliest first.
    void FollowRunningRows();

    struct Cell {
        int row;
        int column;
    };

    QPointer<CellListCtrl> list_;
    QPointer<QWidget> page_window_;
    WizardDialog* wizard_;
    std::shared_ptr<ProgressMailbox> mailbox_;
    std::optional<Cell> pending_hide_;  // the worker's calls come one at a time
    // Where the list was scrolled to by FollowRunningRows; a list found elsewhere was scrolled
    // by the user, and is left where the user put it.
    int followed_scroll_ = 0;
    bool user_scrolled_ = false;
};
