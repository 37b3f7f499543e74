/*
 * Runs the wizard's first page, a list of source videos with tick, name, duration, type, target
 * and estimated-size columns. Files come from the open-file dialog or from drops onto the list,
 * with dropped folders expanded into their videos. Each file is read once into a SourceRow kept on
 * its Name cell, and RowSource rebuilds it with the row's current path and tick. The Type, Target
 * and estimate cells are recomputed from ChosenSettings when the page is shown and after a row's
 * choices change, and the sum over ticked rows goes to the total text. The columns are created
 * lazily by the first add, and Next stays enabled only while the list has rows.
 */
#include "source_files_page.h"

#include <QCoreApplication>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QMenu>
#include <QMimeData>
#include <QPoint>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "cell_list_ctrl.h"
#include "clip_choice_dialog.h"
#include "planning/part_black_bars.h"
#include "planning/command_builder.h"
#include "planning/duration_text.h"
#include "remembered_settings.h"
#include "shown_texts.h"
#include "settings_page.h"
#include "planning/size_budget.h"
#include "planning/size_estimate.h"
#include "planning/source_record.h"
#include "planning/source_selection.h"
#include "file_dialogs.h"
#include "message_box.h"
#include "profile.h"
#include "wait_cursor.h"
#include "wizard_dialog.h"

namespace {

// One entry per list column, in column order, giving its header title, alignment and share of the
// width.
struct ColumnSpec {
    const char* title;
    CellListCtrl::Align align;
    int weight;  // of 50; the last column takes what is left
};

// The weights add up to 44 of 50. With 500 pixels available, the first five columns get 30, 190,
// 70, 100 and 50, and the estimate column gets 500 - 440 - 2 = 58.
constexpr ColumnSpec kColumns[] = {
    {"", CellListCtrl::Align::Center, 3},
    {QT_TRANSLATE_NOOP("SourceFilesPage", "Name"), CellListCtrl::Align::Left, 19},
    {QT_TRANSLATE_NOOP("SourceFilesPage", "Duration"), CellListCtrl::Align::Center, 7},
    {QT_TRANSLATE_NOOP("SourceFilesPage", "Type"), CellListCtrl::Align::Center, 10},
    {QT_TRANSLATE_NOOP("SourceFilesPage", "Target"), CellListCtrl::Align::Center, 5},
    {QT_TRANSLATE_NOOP("SourceFilesPage", "Est. size"), CellListCtrl::Align::Right, 0},
};

// The folder the file dialog showed last, kept in the profile.
const QString kProfileSection = QStringLiteral("Settings");
// Read to open the dialog in that folder, and rewritten with the folder of the first file chosen.
const QString kSourceFolderKey = QStringLiteral("SourceFolder");

// Where the estimate of a row is kept beside its text.
constexpr int kEstimateRole = Qt::UserRole + 10;
// Where the Name cell keeps the row's source record, as read when the file was added.
constexpr int kSourceRecordRole = Qt::UserRole + 11;

// The kind of file each row becomes: "3gp", or what the chosen file format writes; MP4 adds the
// frame size, which follows the source's orientation and its shape once black bars are cropped
// ("mp4 720x1280", "mp4 1280x536").
QString target_text(const ConversionSettings& settings, const SourceRow& source) {
    // mid(1) drops the first character of the extension text.
    const QString kind = QString::fromStdString(output_extension(settings)).mid(1);
    // Non-MP4 formats, and sources whose shape was not read, show the kind alone.
    if (!is_mp4_format(settings.file_format) || !source.shape.known()) return kind;
    const PictureTarget target = plan_picture(settings, source.shape, source.black_bars).target;
    return QStringLiteral("%1 %2x%3").arg(kind).arg(target.width).arg(target.height);
}

// The container's name, and the language of the sound track the row's job takes where the file
// names it ("Matroska / WebM (fre)").
QString type_text(const ConversionSettings& settings, const SourceRow& source) {
    const QString type = QString::fromStdString(source.type_text);
    const int track = chosen_sound_track(source, settings.preferred_language);
    // A negative track means no sound track is taken, so no language is added.
    if (track < 0) return type;
    const std::string& language = source.tracks.sound[static_cast<size_t>(track)].language;
    // A track without a language tag leaves the container name without parentheses.
    return language.empty() ? type : QStringLiteral("%1 (%2)").arg(type, QString::fromStdString(language));
}

// Header images of the kit: 0 no box, 1 box shown and clear.
constexpr int kHeaderNoBox = 0;
// Indices of the header images; only the check column's header gets the box.
constexpr int kHeaderBoxClear = 1;

// Local 8-bit file name encoding, the form in which paths are handed to the reading and planning
// code.
std::string to_native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The local files among the URLs of a drag, or nothing when it carries none.
QStringList local_files(const QMimeData* mime) {
    QStringList paths;
    // No mime data, or no URLs, gives an empty list, which makes the filter leave the event to
    // default handling.
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        // Only local-file URLs are kept; others are silently dropped.
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    return paths;
}

// Takes files dropped from a file manager onto the list's viewport.
class FileDropFilter : public QObject {
public:
    FileDropFilter(QObject* parent, std::function<void(const QStringList&)> add)
        : QObject(parent), add_(std::move(add)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                // Drags without local files are not accepted here, so they get no copy cursor from
                // this filter.
                if (local_files(drag->mimeData()).isEmpty()) return QObject::eventFilter(watched, event);
                drag->setDropAction(Qt::CopyAction);
                // Accepting enter and move events is what lets the drop event arrive later.
                drag->accept();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                const QStringList paths = local_files(drop->mimeData());
                if (paths.isEmpty()) return QObject::eventFilter(watched, event);
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                // The paths are handed on only after the drop has been accepted as a copy, so the
                // source files are never moved.
                add_(paths);
                return true;
            }
            default:
                return QObject::eventFilter(watched, event);
        }
    }

private:
    std::function<void(const QStringList&)> add_;
};

// A file or folder that could not be added; an empty reason is left out of the message.
struct UnreadableFile {
    QString path;
    QString reason;
};

// The patterns of the file dialog's first entry, "All Video Formats".
QStringList video_patterns() {
    // FileFilter() alternates description and patterns separated by '|', so field 1 holds the
    // first entry's patterns.
    const QStringList fields = SourceFilesPage::FileFilter().split(QLatin1Char('|'));
    return fields.size() > 1 ? fields[1].split(QLatin1Char(';'), Qt::SkipEmptyParts) : QStringList();
}

// A folder dropped from a file manager stands for the video files directly inside it, in name
// order; a folder without any is reported instead.
QStringList expand_folders(const QStringList& paths, std::vector<UnreadableFile>& unreadable) {
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            files << path;
            continue;
        }
        const QDir folder(info.absoluteFilePath());
        // Only files directly in the folder are taken, sorted by name regardless of case, and
        // subfolders are not entered.
        const QStringList names = folder.entryList(video_patterns(), QDir::Files, QDir::Name | QDir::IgnoreCase);
        if (names.isEmpty()) unreadable.push_back({folder.path(), QCoreApplication::translate("SourceFilesPage", "a folder without video files")});
        for (const QString& name : names) files << folder.filePath(name);
    }
    return files;
}

QString unreadable_message(const std::vector<UnreadableFile>& files) {
    const int count = static_cast<int>(files.size());
    // %n picks the plural form; each entry goes on its own line with native separators and its
    // reason in parentheses.
    QString text = QCoreApplication::translate("SourceFilesPage", "%n file(s) cannot be read as a video and were not added:", nullptr,
                                                count) +
                   QLatin1Char('\n');
    for (const UnreadableFile& file : files) {
        text += QLatin1Char('\n') + QDir::toNativeSeparators(file.path);
        if (!file.reason.isEmpty()) text += QStringLiteral(" (") + file.reason + QLatin1Char(')');
    }
    return text;
}

}  // namespace

SourceFilesPage::SourceFilesPage() : WizardPage(136) {}

CellListCtrl* SourceFilesPage::FileList() const { return Control<CellListCtrl>(kFileListId); }

// Builds "description|patterns|" for each entry and ends with one more '|', so the whole text ends
// in "||".
QString SourceFilesPage::FileFilter() {
    // The first entry names every extension of the entries below it: the containers the
    // engine's libraries read, as files of those kinds are commonly named.
    struct Entry {
        const char* description;
        const char* patterns;
    };
    static constexpr Entry kEntries[] = {
        {QT_TRANSLATE_NOOP("SourceFilesPage", "All Video Formats (all types)"),
         "*.mpeg;*.mpg;*.mpe;*.vob;*.dat;*.avi;*.asf;*.wmv;*.asx;*.dv;*.rm;*.rmvb;*.mov;*.qt;*.mp4;*.3gp;*.3gp2;*.3g2;"
         "*.3gpp;*.m4v;*.mkv;*.webm;*.flv;*.f4v;*.ogv;*.ts;*.mts;*.m2ts;*.m2t;*.m2v;*.mxf;*.nut;*.divx"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "MPEG Video (*.mpeg;*.mpg;*.mpe;*.vob;*.dat)"), "*.mpeg;*.mpg;*.mpe;*.vob;*.dat"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "Video for Windows (*.avi)"), "*.avi"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "Window Media Video (*.asf;*.wmv;*.asx)"), "*.asf;*.wmv;*.asx"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "Digital Video (*.dv)"), "*.dv"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "Real Media Files (*.rm;*.rmvb)"), "*.rm;*.rmvb"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "QuickTime Movie (*.mov;*.qt;*.mp4)"), "*.mov;*.qt;*.mp4"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "3GP Video (*.3gp;*.3gp2;*.3g2;*.3gpp)"), "*.3gp;*.3gp2;*.3g2;*.3gpp"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "MPEG-4 Video (*.m4v)"), "*.m4v"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "Matroska and WebM Video (*.mkv;*.webm)"), "*.mkv;*.webm"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "Flash Video (*.flv;*.f4v)"), "*.flv;*.f4v"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "Ogg Video (*.ogv)"), "*.ogv"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "MPEG Transport Stream (*.ts;*.mts;*.m2ts;*.m2t)"), "*.ts;*.mts;*.m2ts;*.m2t"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "Other Video (*.m2v;*.mxf;*.nut;*.divx)"), "*.m2v;*.mxf;*.nut;*.divx"},
        {QT_TRANSLATE_NOOP("SourceFilesPage", "All Files (*.*)"), "*.*"},
    };
    // A translated description never carries a "|", which would break the list apart.
    QString filter;
    // Any '|' is stripped from the translated description because it is the field separator.
    for (const Entry& entry : kEntries)
        filter += tr(entry.description).remove(QLatin1Char('|')) + QLatin1Char('|') + QLatin1String(entry.patterns) + QLatin1Char('|');
    return filter + QLatin1Char('|');
}

bool SourceFilesPage::OnInitDialog() {
    CellListCtrl* list = FileList();
    // The page cannot work without its list control, so setup reports failure.
    if (!list) return false;
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QObject::connect(list, &CellListCtrl::deleteRequested, Window(), [this] { RemoveSelected(); });
    // Only tick changes update the total. UpdateEstimates blocks this signal while it rewrites
    // cells.
    QObject::connect(list, &QTableWidget::itemChanged, Window(), [this](const QTableWidgetItem* item) {
        if (item->column() == kCheckColumn) UpdateEstimateTotal();
    });
    // Activating a row opens the part and track choices for it.
    QObject::connect(list, &QAbstractItemView::activated, Window(), [this](const QModelIndex& index) {
        if (index.isValid()) ChooseForRow(index.row());
    });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, Window(), [this, list](const QPoint& at) {
        // Right-clicks below the last row show no menu; the row is captured when the menu opens.
        const int row = list->rowAt(at.y());
        if (row < 0) return;
        QMenu menu(list);
        QObject::connect(menu.addAction(QCoreApplication::translate("SourceFilesPage", "Choose…")), &QAction::triggered, list,
                         [this, row] { ChooseForRow(row); });
        menu.exec(list->viewport()->mapToGlobal(at));
    });
    // Drops are taken on the viewport, which is also where the filter is installed.
    list->viewport()->setAcceptDrops(true);
    list->SetEmptyHint(QCoreApplication::translate("SourceFilesPage", "Drop video files or folders here, or add them with \"Add\"."));
    list->viewport()->installEventFilter(
        new FileDropFilter(list, [this](const QStringList& paths) { AddFiles(paths); }));  // the list owns it
    return true;
}

void SourceFilesPage::OnCommand(int id) {
    switch (id) {
        // The Add and Remove buttons; any other id goes to the base page.
        case kAddId:
            ChooseFiles();
            break;
        case kRemoveId:
            RemoveSelected();
            break;
        default:
            WizardPage::OnCommand(id);
            break;
    }
}

// Settings may have changed on later pages, so every row is recomputed. As the first page, it
// keeps Back and Finish off.
void SourceFilesPage::OnActivate() {
    UpdateEstimates();
    UpdateNext();
    if (WizardDialog* owner = wizard()) {
        owner->EnableBack(false);
        owner->EnableFinish(false);
    }
}

// Returns -1 after the "nothing ticked" message, and 0 otherwise.
int SourceFilesPage::OnNext() { return ExplainNothingTicked(Window()) ? -1 : 0; }

bool SourceFilesPage::ExplainNothingTicked(QWidget* owner) const {
    const std::vector<SourceRow> rows = Rows();
    // An empty list also counts as nothing ticked and shows the message.
    if (std::any_of(rows.begin(), rows.end(), [](const SourceRow& row) { return row.ticked; })) return false;
    platform::MessageBox(owner,
                         tr("No file is ticked for converting.\n\nTick the boxes of the files to convert in "
                            "the list of the first page (files converted already are unticked)."),
                         platform::MB_OK | platform::MB_ICONINFORMATION);
    return true;
}

void SourceFilesPage::Untick(const QStringList& paths) {
    CellListCtrl* list = FileList();
    for (int row = 0; list && row < list->GetItemCount(); ++row) {
        // Paths are compared exactly with the absolute paths the Name column holds.
        if (paths.contains(list->GetCellText(row, kNameColumn))) list->SetCellCheck(row, kCheckColumn, 0);
    }
}

void SourceFilesPage::ChooseFiles() {
    // Columns are set up before the dialog so their widths come from the list's size.
    SetUpColumns();
    platform::OpenFileRequest request;
    request.owner = wizard() ? wizard()->Window() : Window();
    request.filter = FileFilter();
    request.allow_multi_select = true;
    request.directory = platform::GetProfileString(kProfileSection, kSourceFolderKey);
    // A cancelled dialog changes nothing.
    const std::optional<QStringList> answer = platform::GetOpenFileNames(request);
    if (!answer) return;
    const QStringList& chosen = *answer;
    // The folder is remembered even when every chosen file turns out unreadable.
    if (!chosen.isEmpty()) platform::WriteProfileString(kProfileSection, kSourceFolderKey, QFileInfo(chosen.front()).absolutePath());
    AddFiles(chosen);
}

void SourceFilesPage::SetUpColumns() {
    CellListCtrl* list = FileList();
    if (!list || list->GetColumnCount() > 0) return;
    // Width left after 2 pixels of frame and a vertical scroll bar's width.
    const int available = list->width() - 2 - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int count = static_cast<int>(std::size(kColumns));
    int used = 0;
    for (int column = 0; column < count; ++column) {
        const ColumnSpec& spec = kColumns[column];
        // Integer shares of the weights; the last column takes the remainder less 2.
        const int width = column + 1 < count ? spec.weight * available / 50 : available - used - 2;
        used += width;
        list->InsertColumn(column, *spec.title ? tr(spec.title) : QString(), spec.align, width);
    }
    CXHeaderCtrl* header = list->GetHeaderCtrl();
    for (int column = 0; column < count; ++column) {
        // The check column's header shows a clear box, and every other header shows none.
        header->SetItemImage(column, column == kCheckColumn ? kHeaderBoxClear : kHeaderNoBox);
        list->SetColumnAlign(column, kColumns[column].align);
    }
    list->SetPathColumn(kNameColumn);
    list->SetStretchColumn(kNameColumn);
}

void SourceFilesPage::AddFiles(const QStringList& paths) {
    SetUpColumns();
    std::vector<UnreadableFile> unreadable;
    const QStringList files = expand_folders(paths, unreadable);
    if (!files.isEmpty()) {
        const WaitCursor busy;
        for (const QString& chosen : files) {
            // Relative paths are made absolute so that IsListed compares like with like.
            const QString path = QDir::isAbsolutePath(chosen) ? chosen : QFileInfo(chosen).absoluteFilePath();
            // A file already in the list is skipped without any message.
            if (IsListed(path)) continue;
            SourceRow source;
            std::string error;
            // A file that cannot be read is collected with its reason, and the rest keep going.
            if (!read_source_row(to_native(path), source, &error)) {
                unreadable.push_back({path, QString::fromStdString(error)});
                continue;
            }
            AppendRow(path, source);
        }
    }
    UpdateNext();
    // All the failures, folders without videos included, are reported together in one message.
    if (!unreadable.empty()) platform::MessageBox(Window(), unreadable_message(unreadable), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

bool SourceFilesPage::IsListed(const QString& path) const {
    const CellListCtrl* list = FileList();
    if (!list) return false;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        if (list->GetCellText(row, kNameColumn) == path) return true;
    }
    return false;
}

void SourceFilesPage::AppendRow(const QString& path, const SourceRow& source) {
    CellListCtrl* list = FileList();
    if (!list) return;
    // Painting is held off while the new row's cells are filled.
    list->setUpdatesEnabled(false);
    const int row = list->InsertRow(list->GetItemCount(), QString());
    list->SetCellText(row, kNameColumn, path);
    // The record read from the file stays on the Name cell, and later choices update it there.
    if (QTableWidgetItem* name = list->item(row, kNameColumn)) name->setData(kSourceRecordRole, QVariant::fromValue(source));
    list->SetCellText(row, kDurationColumn, QString::fromStdString(whole_seconds_text(source.duration_text)));
    const ConversionSettings settings = ChosenSettings();
    const QString type = type_text(settings, source);
    list->SetCellText(row, kTypeColumn, type);
    list->SetCellText(row, kTargetColumn, target_text(settings, source));
    // New rows start ticked.
    list->SetCellCheck(row, kCheckColumn, 1);
    ShowEstimate(row, settings);
    // The full path and the longer container names may not fit their columns.
    if (QTableWidgetItem* name = list->item(row, kNameColumn)) name->setToolTip(QDir::toNativeSeparators(path));
    if (QTableWidgetItem* container = list->item(row, kTypeColumn)) container->setToolTip(type);
    list->setUpdatesEnabled(true);
    UpdateEstimateTotal();
}

ConversionSettings SourceFilesPage::ChosenSettings() const {
    // Page 1 is taken as the settings page; until it has been created, the remembered settings
    // stand in.
    const auto* page = wizard() ? dynamic_cast<const SettingsPage*>(wizard()->PageAt(1)) : nullptr;
    return page && page->is_created() ? page->Settings() : LoadRememberedSettings();
}

std::int64_t SourceFilesPage::RowEstimate(int row) const {
    const CellListCtrl* list = FileList();
    const QTableWidgetItem* estimate = list ? list->item(row, kEstimateColumn) : nullptr;
    // 0 when the cell is missing; 0 also marks an unknown estimate.
    return estimate ? estimate->data(kEstimateRole).toLongLong() : 0;
}

QString SourceFilesPage::SizeText(std::int64_t bytes) {
    // Zero or less shows "?", the mark for an unknown size.
    if (bytes <= 0) return QStringLiteral("?");
    return ShownSize(bytes);
}

void SourceFilesPage::UpdateEstimates() {
    CellListCtrl* list = FileList();
    // Nothing to update until SetUpColumns has created the estimate column.
    if (!list || list->GetColumnCount() <= kEstimateColumn) return;
    const ConversionSettings settings = ChosenSettings();
    // Blocking itemChanged avoids recomputing the total once per cell; it is recomputed once at
    // the end.
    const QSignalBlocker quiet(list);
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const SourceRow source = RowSource(row);
        list->SetCellText(row, kTargetColumn, target_text(settings, source));
        list->SetCellText(row, kTypeColumn, type_text(settings, source));
        ShowEstimate(row, settings);
    }
    // Repainted by hand because the blocked signals would otherwise leave stale cells.
    list->viewport()->update();
    UpdateEstimateTotal();
}

void SourceFilesPage::ShowEstimate(int row, const ConversionSettings& settings) {
    CellListCtrl* list = FileList();
    QTableWidgetItem* estimate = list ? list->item(row, kEstimateColumn) : nullptr;
    const QTableWidgetItem* length = list ? list->item(row, kDurationColumn) : nullptr;
    if (!estimate || !length) return;
    // The part and the sound track the user chose are what the job converts.
    const SourceRow listed = RowSource(row);
    // select_source applies the row's chosen part and sound track to the record before the rates
    // are planned.
    const SourceRow source = selected_row(listed, select_source(settings, listed));
    // Under a size limit the row tells what the limit made of the settings.
    const RatePlan plan = plan_rates(settings, source, plan_picture(settings, source.shape, source.black_bars));
    const std::int64_t bytes = plan.estimated_bytes;
    const QString note = ShownSizePlan(plan.size);
    // The raw estimate is stored for EstimateTotalText, even when the cell shows "cannot fit".
    estimate->setData(kEstimateRole, QVariant::fromValue(bytes));
    // The cell holds the size alone; what the limit chose, or why it cannot be kept, is the tooltip's.
    estimate->setText(plan.size_limit.refusal.empty() ? SizeText(bytes)
                                                      : QCoreApplication::translate("SourceFilesPage", "cannot fit"));
    estimate->setToolTip(note);
    // Under a size limit the picture may be stepped down: the Target column names the one written.
    if (QTableWidgetItem* target = list->item(row, kTargetColumn); target && plan.size_limit.limit_bytes > 0) {
        if (plan.size_limit.refusal.empty() && plan.picture.target.width > 0) {
            target->setText(QStringLiteral("%1 %2x%3")
                                .arg(QString::fromStdString(output_extension(plan.settings)).mid(1))
                                .arg(plan.picture.target.width)
                                .arg(plan.picture.target.height));
        }
        target->setToolTip(note);
    } else if (target) {
        target->setToolTip({});
    }
}

QString SourceFilesPage::EstimateTotalText() const {
    const CellListCtrl* list = FileList();
    int ticked = 0;
    int unknown = 0;
    std::int64_t total = 0;
    for (int row = 0; list && row < list->GetItemCount(); ++row) {
        // Unticked rows count toward neither the number nor the sum.
        if (list->GetCellCheck(row, kCheckColumn) == 0) continue;
        ++ticked;
        const std::int64_t bytes = RowEstimate(row);
        total += bytes;
        // Rows of unknown size add 0 and are counted apart.
        if (bytes <= 0) ++unknown;
    }
    // With nothing ticked the total line is empty.
    if (ticked == 0) return {};
    QString text = tr("Estimated size of the %n ticked file(s): %1", nullptr, ticked).arg(SizeText(total));
    // If every ticked row is unknown, the total reads "?" with no note. Ticked estimates of 2 MB,
    // 0 and 1 MB give "... 3 ticked files: 3.0 MB (and 1 of unknown length)".
    if (unknown > 0 && total > 0) text += tr(" (and %1 of unknown length)").arg(unknown);
    return text;
}

void SourceFilesPage::UpdateEstimateTotal() { SetDlgItemText(kEstimateTotalId, EstimateTotalText()); }

void SourceFilesPage::RemoveSelected() {
    CellListCtrl* list = FileList();
    if (!list) return;
    // Deletes from the bottom up so removing a row does not shift the rows still to be checked.
    for (int row = list->GetItemCount() - 1; row >= 0; --row) {
        if (list->IsRowSelected(row)) list->DeleteRow(row);
    }
    // An emptied list turns Next off.
    if (list->GetItemCount() == 0 && wizard()) wizard()->EnableNext(false);
    UpdateEstimateTotal();
}

void SourceFilesPage::UpdateNext() {
    const CellListCtrl* list = FileList();
    if (wizard()) wizard()->EnableNext(list && list->GetItemCount() > 0);
}

// Records in list order, each with its current path and tick.
std::vector<SourceRow> SourceFilesPage::Rows() const {
    std::vector<SourceRow> rows;
    const CellListCtrl* list = FileList();
    if (!list) return rows;
    for (int row = 0; row < list->GetItemCount(); ++row) rows.push_back(RowSource(row));
    return rows;
}

std::optional<SourceRow> SourceFilesPage::SelectedRow() const {
    const CellListCtrl* list = FileList();
    const int row = list ? list->currentRow() : -1;
    // Counts only when the current row is also selected; a missing list gives -1 and returns
    // before the list is used.
    if (row < 0 || row >= list->GetItemCount() || !list->selectionModel()->isRowSelected(row, {})) return std::nullopt;
    return RowSource(row);
}

void SourceFilesPage::ChooseForRow(int row) {
    CellListCtrl* list = FileList();
    // The row may have been captured earlier, for example by the context menu, so it is checked
    // against the current count.
    if (!list || row < 0 || row >= list->GetItemCount()) return;
    const ConversionSettings settings = ChosenSettings();
    ClipChoiceDialog dialog(RowSource(row), settings.preferred_language, settings.preferred_subtitle_language, Window());
    // Only an accepted dialog changes the row.
    if (dialog.exec() == QDialog::Accepted) SetRowChoices(row, dialog.Choices(), dialog.Subtitles());
}

void SourceFilesPage::SetRowChoices(int row, const ClipChoices& choices, const SubtitleChoice& subtitles) {
    CellListCtrl* list = FileList();
    QTableWidgetItem* name = list ? list->item(row, kNameColumn) : nullptr;
    if (!name) return;
    SourceRow source = name->data(kSourceRecordRole).value<SourceRow>();
    // A new start or end changes the part, whose black bars must then be measured again.
    const bool new_part = choices.start_us != source.choices.start_us || choices.end_us != source.choices.end_us;
    source.choices = choices;
    // The bars the preview and the job crop are those of the part.
    if (new_part) {
        // The path comes from the Name cell because the stored record is used directly here, not
        // through RowSource.
        source.path = to_native(list->GetCellText(row, kNameColumn));
        judge_black_bars_over_part(source);
    }
    // Subtitles the dialog only showed stay the preferred language's to choose.
    source.subtitles = choices.subtitles_chosen ? subtitles : SubtitleChoice{};
    name->setData(kSourceRecordRole, QVariant::fromValue(source));
    const ConversionSettings settings = ChosenSettings();
    // The record is read back after storing so that Type names the newly chosen track.
    list->SetCellText(row, kTypeColumn, type_text(settings, RowSource(row)));
    ShowEstimate(row, settings);
    UpdateEstimateTotal();
}

SourceRow SourceFilesPage::RowSource(int row) const {
    const CellListCtrl* list = FileList();
    const QTableWidgetItem* name = list->item(row, kNameColumn);
    // A row without a Name item gives a default record.
    SourceRow source = name ? name->data(kSourceRecordRole).value<SourceRow>() : SourceRow{};
    source.path = to_native(list->GetCellText(row, kNameColumn));
    // The path and tick are always taken from the cells, not from the stored record.
    source.ticked = list->GetCellCheck(row, kCheckColumn) != 0;
    return source;
}
