// A report-style list with per-cell check boxes and progress bars, and its header with a check
// box. Every operation may be called from any thread: off the UI thread it is carried out on the
// UI thread while the caller waits. Every operation ignores a row or column out of range.
#pragma once

#include <QHeaderView>
#include <QString>
#include <QTableWidget>

#include <vector>

class CellListCtrl;

// The list's header. Column images: 0 no check box, 1 check box clear, 2 check box ticked.
// Clicking a column whose image is 1 or 2 ticks (or clears) every row and flips the box.
class CXHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CXHeaderCtrl(CellListCtrl* list);

    int GetItemCount() const;
    int GetItemImage(int column) const;  // 0 for a column out of range
    void SetItemImage(int column, int image);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;

private:
    void OnSectionClicked(int column);

    CellListCtrl* list_;
};

class CellListCtrl : public QTableWidget {
    Q_OBJECT
public:
    enum class Align { Left, Center, Right };

    explicit CellListCtrl(QWidget* parent = nullptr);

    CXHeaderCtrl* GetHeaderCtrl() const { return header_; }

    // Columns.
    int GetColumnCount() const;
    // Inserts a column at position column (clamped to the end); answers its position.
    int InsertColumn(int column, const QString& title, Align align, int width);
    void SetColumnAlign(int column, Align align);
    // From now on the columns fill the list's width, this column first: the others take the width
    // of their contents and title (or their minimum), this one what is left, down to a third of
    // the list, below which the others give way. Width to spare once this column's contents fit
    // is shared in proportion to the widths the columns were given.
    void SetStretchColumn(int column);
    // The column is never made narrower than this by the stretch column (bars need room).
    void SetColumnMinimumWidth(int column, int width);
    // The column's cells hold file paths: a path that does not fit keeps its file name whole
    // and loses folders from the middle.
    void SetPathColumn(int column);
    bool IsPathColumn(int column) const { return column == path_column_; }

    // Rows.
    int GetItemCount() const;
    // Inserts a row at position row (clamped to 0 .. count) with text in column 0; answers the
    // new row's position, or -1 when the list has no columns.
    int InsertRow(int row, const QString& text);
    void DeleteRow(int row);
    void DeleteAllRows();
    bool IsRowSelected(int row) const;

    // Cells.
    void SetCellText(int row, int column, const QString& text);
    QString GetCellText(int row, int column) const;
    // check 0 clear or 1 ticked: the cell shows a check box from now on. Keeps the header's box
    // of that column (when it has one) ticked exactly when every row is ticked.
    void SetCellCheck(int row, int column, int check);
    // -1 when the cell has no check box (or is out of range), 0 clear, 1 ticked.
    int GetCellCheck(int row, int column) const;
    // A progress bar at 0 % in place of the cell's text; show_text adds "%d%%" above 0 %.
    void ShowCellProgress(int row, int column, bool show_text = true);
    // percent is clamped to 0 .. 100; does nothing when the cell shows no bar.
    void SetCellProgress(int row, int column, int percent);
    void HideCellProgress(int row, int column);
    // -1 when the cell shows no bar, else its percentage.
    int GetCellProgress(int row, int column) const;

    // Ticks or clears every row's box in column (the header's click).
    void SetColumnCheck(int column, int check);

    static QString EmptyText();  // "There are no items to show in this view."
    // What the list says while it has no rows, in place of EmptyText(): e.g. how rows get there.
    void SetEmptyHint(const QString& hint) { empty_hint_ = hint; viewport()->update(); }
    QString EmptyHint() const { return empty_hint_.isEmpty() ? EmptyText() : empty_hint_; }
    // The text a bar shows: "42%" above 0 % when the bar shows text, otherwise none.
    static QString ProgressText(int percent, bool show_text);

signals:
    // Delete was pressed on the list; its owner decides what goes.
    void deleteRequested();

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool ValidCell(int row, int column) const;
    void SyncHeaderCheck(int column);
    void ToggleCellCheck(int row, int column);
    void FitColumns();
    // A new, empty cell at (row, column), aligned as the column's header.
    void AddCell(int row, int column);
    int MinimumWidth(int column) const;
    // The width that shows every file name of a path column whole, its folders cut ("…/name");
    // 0 for other columns.
    int FileNameWidth(int column) const;
    int ContentWidth(int column) const;
    bool SelectFirstRowOnArrow(const QKeyEvent* event);

    CXHeaderCtrl* header_;
    int stretch_column_ = -1;
    int path_column_ = -1;
    std::vector<int> given_widths_;  // as InsertColumn gave them, in column order
    std::vector<int> minimum_widths_;  // by column; missing: none
    QString empty_hint_;
};
