/*
 * Carries a batch worker's calls over to the UI thread and into the conversion list, the wizard's
 * buttons and the batch label. Text, bar, tool tip and button changes each go through
 * CallOnUiThread. Percentages and the batch figures go into a shared mailbox, and at most one
 * queued delivery at a time carries them over. Hiding a bar is held in pending_hide_ until the
 * worker's next call, which hides it along with its own change. After each text or bar change the
 * list scrolls to the running rows, unless the user has scrolled it away.
 */
#include "conversion_list_view.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QScrollBar>

#include <map>
#include <mutex>
#include <utility>

#include "cell_list_ctrl.h"
#include "shown_texts.h"
#include "ui_thread.h"
#include "wizard_dialog.h"

using platform::CallOnUiThread;

// The newest progress of every running row and of the whole batch, waiting for the UI thread. One
// delivery is queued at a time; reports arriving before it runs only replace what it will show.
struct ConversionListView::ProgressMailbox {
    std::mutex mutex;
    // Set by QueueDelivery and cleared by the delivery itself under the same lock, so a report
    // that comes after the delivery has taken the figures queues a new delivery.
    bool delivery_queued = false;
    std::map<std::pair<int, int>, int> percents;  // (row, column) -> percent
    std::optional<QString> batch_text;
    QPointer<CellListCtrl> list;  // read on the UI thread only
    QPointer<QLabel> batch_label;  // read on the UI thread only
};

// The mailbox is shared so that a queued delivery holds it only weakly: once this view is
// destroyed, the delivery finds nothing and returns.
ConversionListView::ConversionListView(CellListCtrl* list, QWidget* page_window, WizardDialog* wizard, QLabel* batch_label)
    : list_(list), page_window_(page_window), wizard_(wizard), mailbox_(std::make_shared<ProgressMailbox>()) {
    mailbox_->list = list;
    mailbox_->batch_label = batch_label;
    // Starts from the current position, so the first FollowRunningRows does not take the list as
    // scrolled by the user.
    if (list) followed_scroll_ = list->verticalScrollBar()->value();
}

void ConversionListView::FollowRunningRows() {
    CellListCtrl* list = LiveList();
    if (!list || user_scrolled_) return;
    QScrollBar* scroll = list->verticalScrollBar();
    // Any difference from the last position this method set means the user moved the list;
    // following then stops for the life of this view, since nothing here resets user_scrolled_.
    if (scroll->value() != followed_scroll_) {
        user_scrolled_ = true;
        return;
    }
    int first = -1, last = -1;
    for (int row = 0; row < list->rowCount(); ++row) {
        // A negative progress marks a cell without a bar, so only rows whose bar shows count as
        // running.
        if (list->GetCellProgress(row, PROGRESS_COLUMN) < 0) continue;
        if (first < 0) first = row;
        last = row;
    }
    if (first < 0) return;
    // The last row comes first and the first row second: when both do not fit, the second call
    // wins and the earliest running row stays in sight.
    list->scrollToItem(list->item(last, PROGRESS_COLUMN), QAbstractItemView::EnsureVisible);
    list->scrollToItem(list->item(first, PROGRESS_COLUMN), QAbstractItemView::EnsureVisible);
    followed_scroll_ = scroll->value();
}

CellListCtrl* ConversionListView::LiveList() const { return page_window_ ? list_.data() : nullptr; }

void ConversionListView::HidePendingBar() {
    // Cleared before hiding, so a bar is hidden only once even when several calls flush it.
    const std::optional<Cell> cell = std::exchange(pending_hide_, std::nullopt);
    if (!cell) return;
    if (CellListCtrl* list = LiveList()) list->HideCellProgress(cell->row, cell->column);
}

void ConversionListView::SetCellText(int row, int column, const std::string& text) {
    CallOnUiThread([&] {
        if (CellListCtrl* list = LiveList()) list->SetCellText(row, column, ShownRowEnd(text));
        // Runs after the text is set, in the same UI-thread call, so the bar vanishes as its
        // replacing text appears.
        HidePendingBar();
        FollowRunningRows();
    });
}

void ConversionListView::ShowCellProgress(int row, int column) {
    CallOnUiThread([&] {
        HidePendingBar();
        if (CellListCtrl* list = LiveList()) list->ShowCellProgress(row, column, true);
        FollowRunningRows();
    });
}

void ConversionListView::HideCellProgress(int row, int column) {
    // Only one hide can be held, so a second hide before any other call first flushes the earlier
    // one on the UI thread.
    if (pending_hide_) CallOnUiThread([this] { HidePendingBar(); });
    pending_hide_ = Cell{row, column};
}

void ConversionListView::SetProgressTip(int row, const QString& tip) {
    CellListCtrl* list = LiveList();
    if (QTableWidgetItem* cell = list ? list->item(row, PROGRESS_COLUMN) : nullptr) cell->setToolTip(tip);
}

void ConversionListView::ShowJobWarning(int row, const std::string& warning) {
    CallOnUiThread([&] {
        HidePendingBar();
        SetProgressTip(row, QString::fromStdString(warning).trimmed());
    });
}

void ConversionListView::ShowJobFailure(int row, const std::string& reason) {
    CallOnUiThread([&] {
        HidePendingBar();
        CellListCtrl* list = LiveList();
        if (!list || !list->item(row, PROGRESS_COLUMN)) return;
        const QString text = QString::fromStdString(reason).trimmed();
        // An empty or all-blank reason still gets an explaining tool tip.
        const QString explained = text.isEmpty() ? QCoreApplication::translate("BatchSummary", "The conversion of this file failed.") : text;
        SetProgressTip(row, explained);
    });
}

void ConversionListView::EnableBack(bool enable) {
    CallOnUiThread([&] {
        HidePendingBar();
        // wizard_ is a plain pointer, used only while the page window, which lives inside the
        // wizard's window, still exists.
        if (page_window_ && wizard_) wizard_->EnableBack(enable);
    });
}

void ConversionListView::EnableFinish(bool enable) {
    CallOnUiThread([&] {
        HidePendingBar();
        if (page_window_ && wizard_) wizard_->EnableFinish(enable);
    });
}

void ConversionListView::SetCellProgress(int row, int column, int percent) {
    {
        const std::lock_guard lock(mailbox_->mutex);
        // Only the newest value per cell survives: 10, 20 and 30 reported before a delivery runs
        // show as 30 alone.
        mailbox_->percents[{row, column}] = percent;
    }
    QueueDelivery();
}

void ConversionListView::ShowBatchProgress(const BatchProgress& progress) {
    {
        const std::lock_guard lock(mailbox_->mutex);
        mailbox_->batch_text = ShownBatchProgress(progress);
    }
    QueueDelivery();
}

void ConversionListView::QueueDelivery() {
    {
        const std::lock_guard lock(mailbox_->mutex);
        if (mailbox_->delivery_queued) return;
        mailbox_->delivery_queued = true;
    }
    // Queued on the application object like CallOnUiThread's calls, so it runs before any later
    // call of the worker (hiding the bar, "Completed").
    const std::weak_ptr<ProgressMailbox> weak = mailbox_;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            const std::shared_ptr<ProgressMailbox> mailbox = weak.lock();
            if (!mailbox) return;
            std::map<std::pair<int, int>, int> percents;
            std::optional<QString> batch_text;
            QPointer<CellListCtrl> list;
            QPointer<QLabel> label;
            {
                const std::lock_guard lock(mailbox->mutex);
                mailbox->delivery_queued = false;
                // Taken out under the lock and applied after it is released, so the worker's
                // reports never wait while the widgets repaint.
                percents.swap(mailbox->percents);
                batch_text.swap(mailbox->batch_text);
                list = mailbox->list;
                label = mailbox->batch_label;
            }
            for (const auto& [cell, percent] : percents)
                if (list) list->SetCellProgress(cell.first, cell.second, percent);
            // An empty batch_text means no new figures arrived, and the label keeps what it shows.
            if (label && batch_text) label->setText(*batch_text);
        },
        Qt::QueuedConnection);
}
