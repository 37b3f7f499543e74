/*
 * A table widget that can show, per cell, a check box or a progress bar, with header sections that
 * can carry a check box summing up their column, and with column widths fitted to the viewport.
 * Cell and header state live in the items under the custom roles below; CellDelegate and
 * CXHeaderCtrl read them to paint, and mouse, Space and header clicks write them back. Each public
 * accessor runs its body through RunOnUiThread. Columns come first: InsertRow refuses a list
 * without columns, and FitColumns acts only when a valid stretch column is set and every column
 * has a given width.
 */
#include "cell_list_ctrl.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "path_elision.h"
#include "ui_thread.h"

using platform::RunOnUiThread;

namespace {

// Cell and header state kept in the items beside their text.
constexpr int kCheckRole = Qt::UserRole + 1;          // -1 no box, 0 clear, 1 ticked
// Set to 0 by ShowCellProgress; SetCellProgress clamps to 0 .. 100 and changes nothing while the
// role holds -1.
constexpr int kProgressRole = Qt::UserRole + 2;       // -1 no bar, else 0 .. 100
// Read only for cells whose bar is shown.
constexpr int kProgressTextRole = Qt::UserRole + 3;   // bool: the bar shows its percentage
// A different scale from kCheckRole, so that 0 can mean "no box"; InsertColumn starts every header
// at 0.
constexpr int kHeaderImageRole = Qt::UserRole + 4;    // 0 no box, 1 clear, 2 ticked

// What the getters return for an invalid cell or for one whose role was never set;
// HideCellProgress stores kNoProgress itself.
constexpr int kNoCheck = -1;
constexpr int kNoProgress = -1;

// Left and any value not listed end at the left alignment below.
Qt::Alignment to_qt(CellListCtrl::Align align) {
    switch (align) {
        case CellListCtrl::Align::Center:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case CellListCtrl::Align::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case CellListCtrl::Align::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// A null item or a role never set gives `fallback`, so a plain cell reads as kNoCheck rather than
// as a clear box (0).
int int_data(const QTableWidgetItem* item, int role, int fallback) {
    if (!item) return fallback;
    const QVariant value = item->data(role);
    return value.isValid() ? value.toInt() : fallback;
}

// Beside text the box sits 4 px from the left; alone it is centred, e.g. a 100 px cell and a 13 px
// indicator give a left edge at (100 - 13) / 2 = 43. Painting and mousePressEvent's hit test both
// use it, so the box drawn and the area clicked stay the same.
QRect check_box_rect(const QRect& cell, bool beside_text, const QStyle* style) {
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight);
    const int left = beside_text ? cell.left() + 4 : cell.left() + (cell.width() - width) / 2;
    return QRect(left, cell.top() + (cell.height() - height) / 2, width, height);
}

// Always drawn enabled; only the tick changes.
void draw_check_box(QPainter* painter, const QRect& rect, bool ticked, const QWidget* widget) {
    QStyleOptionButton option;
    option.rect = rect;
    option.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, widget);
}

// Draws the cells that hold a check box or a progress bar; plain cells as usual.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A cell with both a bar and a box shows only the bar, as the progress case returns first.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int check = index.data(kCheckRole).isValid() ? index.data(kCheckRole).toInt() : kNoCheck;
        const int progress = index.data(kProgressRole).isValid() ? index.data(kProgressRole).toInt() : kNoProgress;
        if (check == kNoCheck && progress == kNoProgress) {
            paint_text(painter, option, index);
            return;
        }
        // The style draws background, selection and focus with the text cleared, so the text does
        // not show under the box or bar; beside a box it is drawn again after it.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        const QWidget* widget = option.widget;
        const QStyle* style = widget->style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        if (progress != kNoProgress) {
            paint_progress(painter, option.rect, progress, index.data(kProgressTextRole).toBool(), widget);
            return;
        }
        const QRect box = check_box_rect(option.rect, !text.isEmpty(), style);
        draw_check_box(painter, box, check == 1, widget);
        if (!text.isEmpty()) {
            // The text starts 5 px right of the box and stops 2 px short of the cell's edge,
            // elided at the right; selected rows take the highlighted text colour.
            const QRect text_rect = option.rect.adjusted(box.right() - option.rect.left() + 5, 0, -2, 0);
            style->drawItemText(painter, text_rect, Qt::AlignLeft | Qt::AlignVCenter, cell.palette, true,
                                cell.fontMetrics.elidedText(text, Qt::ElideRight, text_rect.width()),
                                cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
        }
    }

private:
    // Only the path column of a CellListCtrl gets elide_path; every other cell is painted by the
    // base delegate with the list's middle elision.
    void paint_text(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        const auto* list = qobject_cast<const CellListCtrl*>(option.widget);
        if (!list || !list->IsPathColumn(index.column())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QStyle* style = list->style();
        const QRect text_rect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, list);
        // The style's text margins come off the rectangle once more when it draws.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        // Both margins come off, matching what drawControl takes off the rectangle again.
        cell.text = elide_path(cell.text, cell.fontMetrics, text_rect.width() - 2 * margin);
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, list);
    }

    // The bar sits 2 px inside the cell; ProgressText leaves it without text at 0 % or when
    // show_text is false.
    static void paint_progress(QPainter* painter, const QRect& cell, int percent, bool show_text,
                               const QWidget* widget) {
        QStyleOptionProgressBar bar;
        bar.rect = cell.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = percent;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.text = CellListCtrl::ProgressText(percent, show_text);
        bar.textVisible = !bar.text.isEmpty();
        bar.textAlignment = Qt::AlignCenter;
        bar.palette = widget->palette();
        bar.fontMetrics = widget->fontMetrics();
        widget->style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
    }
};

}  // namespace

// Clickable sections are what deliver sectionClicked to OnSectionClicked.
CXHeaderCtrl::CXHeaderCtrl(CellListCtrl* list) : QHeaderView(Qt::Horizontal, list), list_(list) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionClicked, this, &CXHeaderCtrl::OnSectionClicked);
}

int CXHeaderCtrl::GetItemCount() const {
    return RunOnUiThread([this] { return count(); });
}

// 0 (no box) for a column out of range or without a header item.
int CXHeaderCtrl::GetItemImage(int column) const {
    return RunOnUiThread([this, column] {
        if (column < 0 || column >= list_->columnCount()) return 0;
        return int_data(list_->horizontalHeaderItem(column), kHeaderImageRole, 0);
    });
}

// Out-of-range columns and columns without a header item are ignored.
void CXHeaderCtrl::SetItemImage(int column, int image) {
    RunOnUiThread([this, column, image] {
        if (column < 0 || column >= list_->columnCount()) return;
        if (QTableWidgetItem* item = list_->horizontalHeaderItem(column)) item->setData(kHeaderImageRole, image);
    });
}

// save and restore keep the base painter's state changes from reaching the check box, which is
// drawn centred over the section.
void CXHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logical_index);
    painter->restore();
    const int image = GetItemImage(logical_index);
    if (image == 0) return;
    draw_check_box(painter, check_box_rect(rect, false, style()), image == 2, this);
}

// A clear header box (1) ticks every cell of the column, a ticked one (2) clears them;
// SetColumnCheck then sets the header box to match.
void CXHeaderCtrl::OnSectionClicked(int column) {
    const int image = GetItemImage(column);
    if (image == 0) return;
    list_->SetColumnCheck(column, image == 1 ? 1 : 0);
}

// Rows have a fixed height of the font's height plus 8 px, and cells cannot be edited in place.
CellListCtrl::CellListCtrl(QWidget* parent) : QTableWidget(parent), header_(new CXHeaderCtrl(this)) {
    setHorizontalHeader(header_);
    setItemDelegate(new CellDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setCornerButtonEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    // Tab goes on to the next control, as from a list view in any dialog; the arrow keys move
    // between rows.
    setTabKeyNavigation(false);
}

QString CellListCtrl::EmptyText() { return tr("There are no items to show in this view."); }

// E.g. 42 with show_text gives "42%"; 0, negative or show_text false give an empty text.
QString CellListCtrl::ProgressText(int percent, bool show_text) {
    if (!show_text || percent <= 0) return {};
    return QString::asprintf("%d%%", percent);
}

// Not marshalled itself; it is called inside the RunOnUiThread bodies.
bool CellListCtrl::ValidCell(int row, int column) const {
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

int CellListCtrl::GetColumnCount() const {
    return RunOnUiThread([this] { return columnCount(); });
}

// `column` is clamped, so -5 inserts at 0 and a position past the end appends. The header gets
// image 0 (no box until SetItemImage) and given_widths_ gets an entry at the same position,
// negative widths stored as 0, so that it stays parallel to the columns as FitColumns requires.
// Returns the position used.
int CellListCtrl::InsertColumn(int column, const QString& title, Align align, int width) {
    return RunOnUiThread([&] {
        const int position = std::clamp(column, 0, columnCount());
        insertColumn(position);
        auto* header_item = new QTableWidgetItem(title);  // the list owns its items
        header_item->setTextAlignment(to_qt(align));
        header_item->setData(kHeaderImageRole, 0);
        setHorizontalHeaderItem(position, header_item);
        // Rows already there get their cell in the new column.
        for (int row = 0; row < rowCount(); ++row) AddCell(row, position);
        setColumnWidth(position, width);
        // std::min keeps the insertion inside the vector when it is shorter than `position`.
        given_widths_.insert(given_widths_.begin() + std::min<size_t>(position, given_widths_.size()), std::max(width, 0));
        FitColumns();
        return position;
    });
}

// A column out of range turns fitting off, as FitColumns then returns at once.
void CellListCtrl::SetStretchColumn(int column) {
    RunOnUiThread([&] {
        stretch_column_ = column;
        FitColumns();
    });
}

// Only repaints; the path column also decides FileNameWidth and which cells paint_text elides as
// paths.
void CellListCtrl::SetPathColumn(int column) {
    RunOnUiThread([&] {
        path_column_ = column;
        viewport()->update();
    });
}

// Negative columns are ignored; the vector grows with zeros for columns not yet given a minimum.
void CellListCtrl::SetColumnMinimumWidth(int column, int width) {
    RunOnUiThread([&] {
        if (column < 0) return;
        if (minimum_widths_.size() <= static_cast<size_t>(column)) minimum_widths_.resize(static_cast<size_t>(column) + 1, 0);
        minimum_widths_[static_cast<size_t>(column)] = width;
        FitColumns();
    });
}

// A negative column turns into a huge size_t and so gives 0.
int CellListCtrl::MinimumWidth(int column) const {
    return static_cast<size_t>(column) < minimum_widths_.size() ? minimum_widths_[static_cast<size_t>(column)] : 0;
}

// For the path column only: the width needed to show each path as an ellipsis followed by its last
// "/" and name, e.g. "/music/a/song.flac" measured as "…/song.flac", plus the cell's margins. 0
// for other columns or when no row has text.
int CellListCtrl::FileNameWidth(int column) const {
    if (column != path_column_) return 0;
    const QFontMetrics metrics(font());
    int widest_path = 0, widest_name = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* cell = item(row, column);
        if (!cell) continue;
        const QString path = cell->text();
        widest_path = std::max(widest_path, metrics.horizontalAdvance(path));
        const QString short_form = QString(QChar(0x2026)) + path.mid(path.lastIndexOf(QLatin1Char('/')));
        widest_name = std::max(widest_name, metrics.horizontalAdvance(short_form));
    }
    // The margins a cell keeps around its text, and those the path's elision takes off again.
    const int margins = std::max(0, sizeHintForColumn(column) - widest_path) +
                        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    return widest_name > 0 ? widest_name + margins : 0;
}

// The largest of the cells' contents, the header's title and the minimum set for the column.
int CellListCtrl::ContentWidth(int column) const {
    return std::max({sizeHintForColumn(column), header_->sectionSizeHint(column), MinimumWidth(column)});
}

namespace {

// The largest width C for which the columns other than `skipped`, each cut to at most C, take no
// more than `room` in all.
long long widest_fitting_cap(const std::vector<long long>& widths, int skipped, long long room) {
    // E.g. widths {300, 50, 100} and room 300: sorted 50, 100, 300; cap 300/3 = 100 leaves 50
    // whole, (300 - 50)/2 = 125 leaves 100 whole, (300 - 150)/1 = 150 cuts 300, so 150 is returned
    // and 50 + 100 + 150 = 300.
    std::vector<long long> others;
    for (size_t column = 0; column < widths.size(); ++column)
        if (static_cast<int>(column) != skipped) others.push_back(widths[column]);
    std::sort(others.begin(), others.end());
    long long narrower = 0;  // the total of the columns left whole
    for (size_t index = 0; index < others.size(); ++index) {
        const long long remaining = static_cast<long long>(others.size() - index);
        const long long cap = (room - narrower) / remaining;
        // A cap at or below the current width cuts this column and every wider one; a negative cap
        // (room already spent) becomes 0.
        if (cap <= others[index]) return std::max(0LL, cap);
        narrower += others[index];
    }
    // Every column fits whole: the widest is returned, which cuts nothing; no other columns give
    // 0.
    return others.empty() ? 0 : others.back();
}

}  // namespace

// Three outcomes: the other columns shrink under a common cap when even the stretch column's floor
// would not fit; they grow by the spare room shared in proportion to the given widths when
// everything fits whole; otherwise they keep their content widths. In every case the stretch
// column takes what is left.
void CellListCtrl::FitColumns() {
    const int count = columnCount();
    if (stretch_column_ < 0 || stretch_column_ >= count || static_cast<int>(given_widths_.size()) != count) return;
    long long given_total = 0;
    for (int width : given_widths_) given_total += width;
    // All given widths 0 leave no proportion to share by.
    if (given_total <= 0) return;
    const long long room = viewport()->width();
    std::vector<long long> widths(static_cast<size_t>(count), 0);
    long long others = 0;
    for (int column = 0; column < count; ++column) {
        if (column == stretch_column_) continue;
        widths[static_cast<size_t>(column)] = ContentWidth(column);
        others += widths[static_cast<size_t>(column)];
    }
    const long long stretch_needs = ContentWidth(stretch_column_);
    // The stretch column keeps a third of the room, and a path column at least its file names.
    const long long stretch_floor = std::min(stretch_needs, std::max<long long>(room / 3, FileNameWidth(stretch_column_)));
    // others > 0: without other columns there is nothing to shrink.
    if (room - others < stretch_floor && others > 0) {
        // Too narrow for every column's contents: the widest of the others give way first, so
        // that short values (a duration, a format) stay whole while long texts are elided.
        const long long left = std::max(0LL, room - stretch_floor);
        const long long cap = widest_fitting_cap(widths, stretch_column_, left);
        others = 0;
        for (int column = 0; column < count; ++column) {
            if (column == stretch_column_) continue;
            long long& width = widths[static_cast<size_t>(column)];
            // A column's minimum may exceed the cap, so the others can take more than `left`; the
            // stretch column then gets less, never below 0.
            width = std::max(std::min(width, cap), static_cast<long long>(MinimumWidth(column)));
            others += width;
        }
    } else if (room - others > stretch_needs) {
        // Room to spare once every column shows its whole contents: shared as the widths were given.
        const long long spare = room - others - stretch_needs;
        for (int column = 0; column < count; ++column) {
            if (column == stretch_column_) continue;
            // E.g. spare 300 and given widths 100, 200 with given_total 600: extras 50 and 100;
            // the rest, including rounding remainders, goes to the stretch column below.
            const long long extra = spare * given_widths_[static_cast<size_t>(column)] / given_total;
            widths[static_cast<size_t>(column)] += extra;
            others += extra;
        }
    }
    // Unless the others' minimums overflow, the columns add up to exactly the viewport's width.
    widths[static_cast<size_t>(stretch_column_)] = std::max(0LL, room - others);
    for (int column = 0; column < count; ++column) setColumnWidth(column, static_cast<int>(widths[static_cast<size_t>(column)]));
}

// Every resize of the viewport refits the columns.
bool CellListCtrl::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) FitColumns();
    return QTableWidget::viewportEvent(event);
}

// Existing cells and the header change; cells added later copy the header's alignment in AddCell.
void CellListCtrl::SetColumnAlign(int column, Align align) {
    RunOnUiThread([&] {
        if (column < 0 || column >= columnCount()) return;
        if (QTableWidgetItem* header_item = horizontalHeaderItem(column)) header_item->setTextAlignment(to_qt(align));
        for (int row = 0; row < rowCount(); ++row) {
            if (QTableWidgetItem* cell = item(row, column)) cell->setTextAlignment(to_qt(align));
        }
    });
}

int CellListCtrl::GetItemCount() const {
    return RunOnUiThread([this] { return rowCount(); });
}

// Not marshalled; called inside InsertColumn's and InsertRow's bodies. The flags leave out
// ItemIsUserCheckable: ticks live in kCheckRole, not in Qt's check state.
void CellListCtrl::AddCell(int row, int column) {
    auto* cell = new QTableWidgetItem();  // the list owns its items
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const QTableWidgetItem* header_item = horizontalHeaderItem(column);
    cell->setTextAlignment(header_item ? Qt::Alignment(header_item->textAlignment()) : Qt::AlignLeft | Qt::AlignVCenter);
    setItem(row, column, cell);
}

// -1 when there are no columns. `text` goes into column 0; the other cells start empty, with no
// box or bar.
int CellListCtrl::InsertRow(int row, const QString& text) {
    return RunOnUiThread([&] {
        if (columnCount() == 0) return -1;
        const int position = std::clamp(row, 0, rowCount());
        insertRow(position);
        for (int column = 0; column < columnCount(); ++column) AddCell(position, column);
        item(position, 0)->setText(text);
        return position;
    });
}

// A removed row may have been the only clear one, so every header box is worked out again.
void CellListCtrl::DeleteRow(int row) {
    RunOnUiThread([&] {
        if (row < 0 || row >= rowCount()) return;
        removeRow(row);
        for (int column = 0; column < columnCount(); ++column) SyncHeaderCheck(column);
        FitColumns();
    });
}

// With no rows left SyncHeaderCheck shows each header box clear, as all_ticked starts false.
void CellListCtrl::DeleteAllRows() {
    RunOnUiThread([&] {
        setRowCount(0);
        for (int column = 0; column < columnCount(); ++column) SyncHeaderCheck(column);
        FitColumns();
    });
}

bool CellListCtrl::IsRowSelected(int row) const {
    return RunOnUiThread([&] {
        return row >= 0 && row < rowCount() && selectionModel()->isRowSelected(row, QModelIndex());
    });
}

void CellListCtrl::SetCellText(int row, int column, const QString& text) {
    RunOnUiThread([&] {
        if (!ValidCell(row, column)) return;
        item(row, column)->setText(text);
        // Text in the stretch column does not refit.
        if (column != stretch_column_) FitColumns();
    });
}

QString CellListCtrl::GetCellText(int row, int column) const {
    return RunOnUiThread([&] { return ValidCell(row, column) ? item(row, column)->text() : QString(); });
}

// Any nonzero `check` is stored as 1.
void CellListCtrl::SetCellCheck(int row, int column, int check) {
    RunOnUiThread([&] {
        if (!ValidCell(row, column)) return;
        item(row, column)->setData(kCheckRole, check ? 1 : 0);
        SyncHeaderCheck(column);
    });
}

int CellListCtrl::GetCellCheck(int row, int column) const {
    return RunOnUiThread([&] { return ValidCell(row, column) ? int_data(item(row, column), kCheckRole, kNoCheck) : kNoCheck; });
}

// Gives every cell of the column a box, even cells that had none; the header box changes only if
// the column has one.
void CellListCtrl::SetColumnCheck(int column, int check) {
    RunOnUiThread([&] {
        if (column < 0 || column >= columnCount()) return;
        for (int row = 0; row < rowCount(); ++row) item(row, column)->setData(kCheckRole, check ? 1 : 0);
        if (header_->GetItemImage(column) != 0) header_->SetItemImage(column, check ? 2 : 1);
    });
}

void CellListCtrl::ShowCellProgress(int row, int column, bool show_text) {
    RunOnUiThread([&] {
        if (!ValidCell(row, column)) return;
        QTableWidgetItem* cell = item(row, column);
        cell->setData(kProgressTextRole, show_text);
        cell->setData(kProgressRole, 0);
    });
}

// E.g. 150 is stored as 100.
void CellListCtrl::SetCellProgress(int row, int column, int percent) {
    RunOnUiThread([&] {
        if (!ValidCell(row, column)) return;
        QTableWidgetItem* cell = item(row, column);
        if (int_data(cell, kProgressRole, kNoProgress) == kNoProgress) return;
        cell->setData(kProgressRole, std::clamp(percent, 0, 100));
    });
}

void CellListCtrl::HideCellProgress(int row, int column) {
    RunOnUiThread([&] {
        if (ValidCell(row, column)) item(row, column)->setData(kProgressRole, kNoProgress);
    });
}

int CellListCtrl::GetCellProgress(int row, int column) const {
    return RunOnUiThread([&] { return ValidCell(row, column) ? int_data(item(row, column), kProgressRole, kNoProgress) : kNoProgress; });
}

// Ticked only when there is at least one row and every cell of the column is ticked; a cell
// without a box counts as not ticked. Columns without a header box are left alone.
void CellListCtrl::SyncHeaderCheck(int column) {
    if (header_->GetItemImage(column) == 0) return;
    bool all_ticked = rowCount() > 0;
    for (int row = 0; row < rowCount() && all_ticked; ++row) {
        all_ticked = int_data(item(row, column), kCheckRole, kNoCheck) == 1;
    }
    header_->SetItemImage(column, all_ticked ? 2 : 1);
}

// Cells without a box stay as they are.
void CellListCtrl::ToggleCellCheck(int row, int column) {
    const int check = GetCellCheck(row, column);
    if (check != kNoCheck) SetCellCheck(row, column, check == 1 ? 0 : 1);
}

// The hint is drawn only while there are no rows, centred 8 px below the viewport's top and
// wrapped to its width.
void CellListCtrl::paintEvent(QPaintEvent* event) {
    QTableWidget::paintEvent(event);
    if (rowCount() > 0) return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = viewport()->rect().adjusted(4, 8, -4, 0);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, EmptyHint());
}

// The base class handles selection first; only a left click inside the same rectangle the delegate
// drew the box in toggles it.
void CellListCtrl::mousePressEvent(QMouseEvent* event) {
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || GetCellCheck(index.row(), index.column()) == kNoCheck) return;
    const bool beside_text = !item(index.row(), index.column())->text().isEmpty();
    if (check_box_rect(visualRect(index), beside_text, style()).contains(event->position().toPoint())) {
        ToggleCellCheck(index.row(), index.column());
    }
}

// Only navigation keys, and only in a list with rows and no selection, select row 0 in the current
// column, or column 0 when there is none (-1); otherwise false leaves the key to the base class.
bool CellListCtrl::SelectFirstRowOnArrow(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            break;
        default:
            return false;
    }
    if (rowCount() == 0 || selectionModel()->hasSelection()) return false;
    setCurrentCell(0, std::max(0, currentColumn()), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

void CellListCtrl::keyPressEvent(QKeyEvent* event) {
    // The first arrow key in a list without a selection selects its first row, so that Space and
    // Delete have a row to act on.
    if (SelectFirstRowOnArrow(event)) return;
    // Delete with a modifier goes to the base class; the list removes nothing itself and leaves
    // that to whoever receives deleteRequested.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deleteRequested();
        return;
    }
    // Space flips the boxes of the selected rows, as in a file manager's list.
    if (event->key() != Qt::Key_Space || columnCount() == 0) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    // Each cell is flipped on its own, so a row with mixed boxes stays mixed; cells without a box
    // are skipped.
    for (int row = 0; row < rowCount(); ++row) {
        if (!selectionModel()->isRowSelected(row, QModelIndex())) continue;
        for (int column = 0; column < columnCount(); ++column) ToggleCellCheck(row, column);
    }
}
