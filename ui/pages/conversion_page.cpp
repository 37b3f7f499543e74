/*
 * Runs one conversion batch each time the last wizard page is shown. It lists the ticked source
 * rows, builds their jobs from the other pages' choices and hands them to a BatchRun, whose worker
 * reports through a ConversionListView. A timer polls the worker; once it has finished, the page
 * joins it, disables Stop and shows the outcome: "Not started" rows, log paths kept in the
 * Progress cells, unticked sources and a summary message. Leaving, cancelling or starting again
 * goes through StopBatchAndWait, which keeps the event loop running until the worker ends, because
 * that loop carries out the worker's list calls.
 */
#include "conversion_page.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <QTimer>

#include "batch_summary.h"
#include "cell_list_ctrl.h"
#include "conversion_list_view.h"
#include "desktop_services.h"
#include "planning/duration_text.h"
#include "message_box.h"
#include "profile.h"
#include "settings_page.h"
#include "source_files_page.h"
#include "wait_cursor.h"
#include "wizard_dialog.h"

namespace {

// Positions of the source files and settings pages in the wizard, read back by dynamic_cast; a
// page of another type at either position gives empty rows or default settings.
constexpr int kSourcePagePosition = 0;
constexpr int kSettingsPagePosition = 1;

// How often a wait for the worker looks whether it has ended.
constexpr int kWorkerPollMs = 20;
// How often a running batch is looked at for its end.
constexpr int kBatchWatchMs = 100;

// Where a row keeps the log of its job, in its Progress cell.
constexpr int kLogPathRole = Qt::UserRole + 20;

// Decodes a path held as bytes with the file name encoding QFile uses.
QString from_native(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

// Jobs at once as the profile keeps it; missing, 0 or unreadable: one per core.
int simultaneous_jobs_setting() {
    bool readable = false;
    const int jobs = platform::GetProfileString(QStringLiteral("Settings"), QStringLiteral("SimultaneousJobs")).trimmed().toInt(&readable);
    // A negative value falls back to 0 as well: " -2 " reads as -2 and returns 0.
    return readable && jobs > 0 ? jobs : 0;
}

}  // namespace

ConversionPage::ConversionPage() : WizardPage(138) {}

// Stops the worker before any member goes, since the worker calls into view_.
ConversionPage::~ConversionPage() { StopBatchAndWait(); }

CellListCtrl* ConversionPage::ConversionList() const { return Control<CellListCtrl>(kConversionListId); }

QWidget* ConversionPage::MainControl() const {
    QWidget* stop = GetDlgItem(kStopId);
    if (stop && stop->isEnabled()) return stop;
    return ConversionList();
}

// A finished worker still counts as running while the watch timer is active, that is until
// CollectEndedBatch has shown its end; StopBatchAndWait stops the timer too, which ends this state
// without a summary.
bool ConversionPage::IsBatchRunning() const { return batch_ && (!batch_->finished() || (batch_watch_ && batch_watch_->isActive())); }

bool ConversionPage::OnInitDialog() {
    CellListCtrl* list = ConversionList();
    if (!list) return false;
    // Stop stays disabled until StartBatch enables it.
    EnableControl(kStopId, false);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // With Window() as the context object, these connections end with the page window.
    QObject::connect(list, &QTableWidget::cellDoubleClicked, Window(), [this](int row, int) { OpenRowLog(row); });
    QObject::connect(list, &QWidget::customContextMenuRequested, Window(),
                     [this](const QPoint& position) { ShowRowMenu(position); });
    return true;
}

void ConversionPage::OnCommand(int id) {
    if (id == kStopId) {
        Stop();
        return;
    }
    WizardPage::OnCommand(id);
}

void ConversionPage::OnActivate() {
    // Back is only possible once the previous batch has ended; this only collects its thread.
    StopBatchAndWait();
    if (WizardDialog* owner = wizard()) {
        owner->EnableBack(false);
        owner->EnableFinish(false);
    }
    CellListCtrl* list = ConversionList();
    // Rows from the previous visit are removed; the columns are made on the first visit only,
    // because SetUpColumns returns once any exist.
    if (list) list->DeleteAllRows();
    SetUpColumns();

    std::vector<SourceRow> rows = SourceRows();
    // Only ticked rows are listed and built into jobs, in the same order, so list row i belongs to
    // job i and to result i.
    std::erase_if(rows, [](const SourceRow& row) { return !row.ticked; });
    for (const SourceRow& row : rows) AppendRow(row);

    std::vector<ConversionJob> jobs;
    {
        // Every source is probed for its picture size here.
        const WaitCursor busy;
        jobs = build_jobs(ChosenSettings(), rows);
    }
    StartBatch(std::move(jobs));
}

std::vector<SourceRow> ConversionPage::SourceRows() const {
    const auto* source = wizard() ? dynamic_cast<const SourceFilesPage*>(wizard()->PageAt(kSourcePagePosition)) : nullptr;
    return source ? source->Rows() : std::vector<SourceRow>();
}

ConversionSettings ConversionPage::ChosenSettings() const {
    const auto* settings = wizard() ? dynamic_cast<const SettingsPage*>(wizard()->PageAt(kSettingsPagePosition)) : nullptr;
    return settings ? settings->Settings() : ConversionSettings();
}

void ConversionPage::SetUpColumns() {
    CellListCtrl* list = ConversionList();
    if (!list || list->GetColumnCount() > 0) return;
    // A 600-pixel list with a 15-pixel scroll bar gives 583 available pixels: 378 for the name
    // (37/57), 71 for the duration (7/57) and 132 for the progress, which also loses 2.
    const int available = list->width() - 2 - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int name_width = 37 * available / 57;
    const int duration_width = 7 * available / 57;
    list->InsertColumn(kNameColumn, tr("Name"), CellListCtrl::Align::Left, name_width);
    list->InsertColumn(kDurationColumn, tr("Duration"), CellListCtrl::Align::Center, duration_width);
    list->InsertColumn(kProgressColumn, tr("Progress"), CellListCtrl::Align::Center,
                       available - name_width - duration_width - 2);
    list->SetColumnAlign(kNameColumn, CellListCtrl::Align::Left);
    list->SetColumnAlign(kDurationColumn, CellListCtrl::Align::Center);
    list->SetColumnAlign(kProgressColumn, CellListCtrl::Align::Center);
    list->SetPathColumn(kNameColumn);
    // Half again the width of "Not started", the text a never-started row gets at the batch's end.
    list->SetColumnMinimumWidth(kProgressColumn, list->fontMetrics().horizontalAdvance(tr("Not started")) * 3 / 2);
    // The name column takes up any change in the list's width.
    list->SetStretchColumn(kNameColumn);
}

void ConversionPage::AppendRow(const SourceRow& source) {
    CellListCtrl* list = ConversionList();
    if (!list) return;
    // Repainting is held off while the three cells are filled, so the row appears complete.
    list->setUpdatesEnabled(false);
    const int row = list->InsertRow(list->GetItemCount(), QString());
    const QString path = from_native(source.path);
    list->SetCellText(row, kNameColumn, path);
    list->SetCellText(row, kDurationColumn, QString::fromStdString(whole_seconds_text(source.duration_text)));
    // A placeholder until the worker writes the row's progress.
    list->SetCellText(row, kProgressColumn, QStringLiteral("-"));
    if (QTableWidgetItem* name = list->item(row, kNameColumn)) name->setToolTip(QDir::toNativeSeparators(path));
    list->setUpdatesEnabled(true);
}

void ConversionPage::StartBatch(std::vector<ConversionJob> jobs) {
    // The previous batch goes first, while the view its worker calls still exists; only then is
    // view_ replaced.
    batch_.reset();
    // Kept so that the end of the batch names the folder the batch was started with.
    batch_folder_ = from_native(ChosenSettings().output_folder);
    auto* batch_label = Control<QLabel>(kBatchProgressId);
    if (batch_label) batch_label->clear();
    view_ = std::make_unique<ConversionListView>(ConversionList(), Window(), wizard(), batch_label);
    BatchOptions options;
    options.simultaneous_jobs = simultaneous_jobs_setting();
    batch_ = std::make_unique<BatchRun>(std::move(jobs), *view_, options);
    stopping_ = false;
    EnableControl(kStopId, true);
    // The timer is made once and restarted by every batch; the page owns it, so the this captured
    // by its lambda lives as long as the timer does.
    if (!batch_watch_) {
        batch_watch_ = std::make_unique<QTimer>();
        QObject::connect(batch_watch_.get(), &QTimer::timeout, [this] { CollectEndedBatch(); });
    }
    batch_watch_->start(kBatchWatchMs);
}

void ConversionPage::CollectEndedBatch() {
    if (!batch_ || !batch_->finished()) return;
    // Stopping the timer first makes IsBatchRunning false and keeps this method from running twice
    // for one batch; join then collects the ended thread.
    batch_watch_->stop();
    batch_->join();
    EnableControl(kStopId, false);
    if (QWidget* main = MainControl()) main->setFocus(Qt::OtherFocusReason);
    ShowBatchEnd(batch_->jobs(), batch_->results());
}

void ConversionPage::Stop() {
    // stopping_ keeps a second Stop or Escape from asking again; StartBatch clears it.
    if (!batch_ || batch_->finished() || stopping_) return;
    stopping_ = true;
    batch_->request_stop();
    EnableControl(kStopId, false);
    // A disabled Stop would hand the focus on to the wizard's next button.
    if (QWidget* main = MainControl()) main->setFocus(Qt::OtherFocusReason);
}

bool ConversionPage::OnEscapeKey() {
    // Returning false lets the wizard handle Escape itself when no batch runs.
    if (!IsBatchRunning()) return false;
    Stop();
    return true;
}

void ConversionPage::ShowBatchEnd(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results) {
    CellListCtrl* list = ConversionList();
    for (size_t row = 0; list && row < results.size(); ++row) {
        QTableWidgetItem* cell = list->item(static_cast<int>(row), kProgressColumn);
        if (!cell) continue;
        // Each row keeps its own log path, or no value when its job wrote none, for RowLogPath to
        // read.
        cell->setData(kLogPathRole, results[row].log_path.empty() ? QVariant() : QVariant(from_native(results[row].log_path)));
        if (results[row].outcome == JobOutcome::NotRun) list->SetCellText(static_cast<int>(row), kProgressColumn, tr("Not started"));
    }
    UntickConverted(jobs, results);
    const QString text = BatchSummaryText(jobs, results, batch_folder_);
    // An empty summary ends the batch with no notification and no message.
    if (text.isEmpty()) return;
    const QWidget* window = wizard() ? wizard()->Window() : Window();
    if (window && !window->isActiveWindow()) {
        platform::ShowDesktopNotification(tr("Conversion finished"), BatchHeadline(results, batch_folder_));
    }
    const bool converted = CompletedCount(results) > 0;
    // The information icon appears only when every job completed; with 3 of 4 completed, or with
    // none, the icon is the exclamation mark.
    const unsigned icon = converted && CompletedCount(results) == static_cast<int>(results.size())
                              ? platform::MB_ICONINFORMATION
                              : platform::MB_ICONEXCLAMATION;
    const int answer = platform::MessageBoxWithAction(Window(), text, platform::MB_OK | icon,
                                                      converted ? tr("&Open folder") : QString());
    // Any other answer, such as OK, ends here; where no file manager can show the made files, the
    // folder itself is opened instead, or its path is given.
    if (answer != platform::IDACTION) return;
    // The new files selected, so that an older file of the same title is not the one sent.
    if (!platform::ShowItemsInFileManager(MadeFilePaths(jobs, results)))
        OpenOrTell(batch_folder_, tr("This desktop has no program that opens the folder (xdg-open from xdg-utils opens it "
                                     "where it is installed). The folder is:\n\n%1"));
}

void ConversionPage::UntickConverted(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results) {
    auto* source = wizard() ? dynamic_cast<SourceFilesPage*>(wizard()->PageAt(kSourcePagePosition)) : nullptr;
    if (!source) return;
    QStringList converted;
    // Jobs and results are paired by index, up to the shorter of the two.
    for (size_t i = 0; i < results.size() && i < jobs.size(); ++i) {
        if (results[i].outcome == JobOutcome::Completed) converted << from_native(jobs[i].source_path);
    }
    source->Untick(converted);
}

void ConversionPage::OpenOrTell(const QString& path, const QString& no_program) {
    // The message, with the path in native separators, comes only when the desktop cannot open the
    // path.
    if (platform::OpenLocalPath(path)) return;
    platform::MessageBox(Window(),
                         no_program.arg(QDir::toNativeSeparators(path)),
                         platform::MB_OK | platform::MB_ICONINFORMATION);
}

QString ConversionPage::RowLogPath(int row) const {
    const CellListCtrl* list = ConversionList();
    const QTableWidgetItem* cell = list ? list->item(row, kProgressColumn) : nullptr;
    // A missing row, or one without a stored path, gives an empty text.
    return cell ? cell->data(kLogPathRole).toString() : QString();
}

void ConversionPage::OpenRowLog(int row) {
    const QString log = RowLogPath(row);
    // Nothing happens when the row has no log or its file is no longer there.
    if (!log.isEmpty() && QFileInfo(log).isFile())
        OpenOrTell(log, tr("This desktop has no program that opens the log (xdg-open from xdg-utils opens it "
                           "where it is installed). The log is:\n\n%1"));
}

void ConversionPage::ShowRowMenu(const QPoint& position) {
    CellListCtrl* list = ConversionList();
    const int row = list ? list->rowAt(position.y()) : -1;
    // A click below the last row gives -1 and no menu.
    if (row < 0) return;
    QMenu menu(list);
    QAction* open_log = menu.addAction(tr("Open &log"));
    const QString log = RowLogPath(row);
    // The item stays in the menu, disabled, when there is no log file to open.
    open_log->setEnabled(!log.isEmpty() && QFileInfo(log).isFile());
    // exec blocks until the menu closes and returns the chosen action, or null when none was
    // chosen.
    if (menu.exec(list->viewport()->mapToGlobal(position)) == open_log) OpenRowLog(row);
}

bool ConversionPage::OnCancelRequest() {
    // A close request that arrives while a confirmed Cancel waits for the worker: that Cancel
    // closes the wizard already.
    if (waiting_for_worker_) return false;
    // Without a running batch, the close goes ahead with no question.
    if (!IsBatchRunning()) return true;
    const int answer = platform::MessageBox(Window(), tr("Stop converting and quit?"),
                                            platform::MB_YESNO | platform::MB_ICONQUESTION);
    // No keeps the wizard open and the batch running.
    if (answer == platform::IDNO) return false;
    StopBatchAndWait();
    return true;
}

void ConversionPage::OnPageDestroying() { StopBatchAndWait(); }

void ConversionPage::StopBatchAndWait() {
    // The user is leaving (or starting the next batch): a summary would only hold the wizard open.
    if (batch_watch_) batch_watch_->stop();
    if (!batch_) return;
    if (!batch_->finished()) {
        batch_->request_stop();
        // The worker's calls into the list are carried out by this thread's event loop, so the
        // loop keeps running while we wait; the user's input waits with us.
        const WaitCursor busy;
        // Lets OnCancelRequest refuse a close that arrives while this loop runs.
        waiting_for_worker_ = true;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
            if (batch_->finished()) loop.quit();
        });
        poll.start(kWorkerPollMs);
        // Skips the loop when the worker ended between the stop request and here; otherwise the 20
        // ms poll quits it, while user input stays queued.
        if (!batch_->finished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
        waiting_for_worker_ = false;
    }
    // Runs whether the worker was stopped here or had already finished, so the thread is collected
    // before the next batch or the page's end.
    batch_->join();
}
