// The list kit: header check box, progress cells, calls out of range and calls from a worker.
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "cell_list_ctrl.h"
#include "ui_thread.h"

namespace {

class CellList : public ::testing::Test {
protected:
    // Three columns, the first with the header's check box, and rows rows.
    void Fill(int rows) {
        list.InsertColumn(0, "", CellListCtrl::Align::Center, 30);
        list.InsertColumn(1, "Name", CellListCtrl::Align::Left, 200);
        list.InsertColumn(2, "Progress", CellListCtrl::Align::Center, 120);
        list.GetHeaderCtrl()->SetItemImage(0, 1);
        for (int row = 0; row < rows; ++row) {
            const int inserted = list.InsertRow(list.GetItemCount(), "");
            list.SetCellText(inserted, 1, QString("clip%1.avi").arg(row));
            list.SetCellText(inserted, 2, "-");
        }
    }

    std::vector<int> Checks() const {
        std::vector<int> checks;
        for (int row = 0; row < list.GetItemCount(); ++row) checks.push_back(list.GetCellCheck(row, 0));
        return checks;
    }

    void ClickHeader(int column) {
        CXHeaderCtrl* header = list.GetHeaderCtrl();
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }

    CellListCtrl list;
};

TEST_F(CellList, HeaderBoxFollowsSetCellCheckAndItsClickSetsEveryRow) {
    list.resize(400, 200);
    list.show();
    Fill(3);
    EXPECT_EQ(Checks(), (std::vector<int>{-1, -1, -1})) << "no box until one is set";

    for (int row = 0; row < 3; ++row) list.SetCellCheck(row, 0, 1);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemImage(0), 2) << "every row ticked";
    list.SetCellCheck(1, 0, 0);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemImage(0), 1);

    ClickHeader(0);
    EXPECT_EQ(Checks(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemImage(0), 2);
    ClickHeader(0);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemImage(0), 1);

    ClickHeader(1);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0})) << "a column without a header box ignores clicks";
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemImage(1), 0);

    list.SetCellCheck(0, 0, 1);
    list.SetCellCheck(2, 0, 1);
    list.DeleteRow(1);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemImage(0), 2) << "the unticked row is gone";
}

TEST_F(CellList, OperationsOutOfRangeChangeNothing) {
    EXPECT_EQ(list.InsertRow(0, "x"), -1) << "a list without columns takes no rows";
    Fill(2);
    list.SetCellCheck(0, 0, 1);
    list.SetCellCheck(1, 0, 1);
    const std::pair<int, int> outside[] = {{-1, 0}, {2, 0}, {0, -1}, {0, 3}, {99, 99}};
    for (const auto& [row, column] : outside) {
        list.SetCellText(row, column, "changed");
        list.SetCellCheck(row, column, 0);
        list.ShowCellProgress(row, column);
        list.SetCellProgress(row, column, 50);
        list.HideCellProgress(row, column);
        EXPECT_EQ(list.GetCellCheck(row, column), -1) << row << "," << column;
        EXPECT_EQ(list.GetCellText(row, column), "") << row << "," << column;
        EXPECT_EQ(list.GetCellProgress(row, column), -1) << row << "," << column;
    }
    for (int row : {-1, 2, 99}) list.DeleteRow(row);
    list.GetHeaderCtrl()->SetItemImage(7, 2);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemImage(7), 0);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Checks(), (std::vector<int>{1, 1}));
    EXPECT_EQ(list.GetCellText(0, 1), "clip0.avi");
    EXPECT_EQ(list.GetCellText(1, 2), "-");

    EXPECT_EQ(list.InsertRow(50, "end"), 2) << "a position past the end appends";
    EXPECT_EQ(list.InsertRow(-4, "front"), 0);
    EXPECT_EQ(list.GetCellText(0, 0), "front");
    EXPECT_EQ(list.GetCellText(3, 0), "end");
}

TEST_F(CellList, ProgressCellsShowABarClampedToAHundredAndThenText) {
    Fill(1);
    list.SetCellProgress(0, 2, 30);
    EXPECT_EQ(list.GetCellProgress(0, 2), -1) << "no bar until it is shown";

    list.ShowCellProgress(0, 2);
    EXPECT_EQ(list.GetCellProgress(0, 2), 0);
    const std::pair<int, int> percents[] = {{42, 42}, {100, 100}, {250, 100}, {-5, 0}};
    for (const auto& [given, shown] : percents) {
        list.SetCellProgress(0, 2, given);
        EXPECT_EQ(list.GetCellProgress(0, 2), shown) << given;
    }
    list.HideCellProgress(0, 2);
    list.SetCellText(0, 2, "Completed");
    EXPECT_EQ(list.GetCellProgress(0, 2), -1);
    EXPECT_EQ(list.GetCellText(0, 2), "Completed");
}

// Tab leaves the list for the next control, as in any dialog, rather than walking its cells: a
// keyboard user must reach "&Add", "&Remove" and the wizard's buttons from the list.
TEST(CellListKeyboard, TabMovesTheFocusOnToTheNextControl) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);  // the window owns the layout and its widgets
    auto* list = new CellListCtrl(&window);
    auto* button = new QPushButton("&Add", &window);
    layout->addWidget(list);
    layout->addWidget(button);
    for (int column = 0; column < 3; ++column) list->InsertColumn(column, "c", CellListCtrl::Align::Left, 60);
    for (int row = 0; row < 3; ++row) list->InsertRow(row, "clip");
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    list->setCurrentCell(0, 0);

    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_TRUE(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(list->hasFocus());
}

// Space and Delete act on the selection: the first arrow key must give them a row.
TEST_F(CellList, TheFirstArrowKeySelectsTheFirstRow) {
    Fill(3);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End}) {
        list.clearSelection();
        list.setCurrentCell(-1, -1);
        QTest::keyClick(&list, key);
        EXPECT_TRUE(list.IsRowSelected(0)) << key;
        EXPECT_FALSE(list.IsRowSelected(1)) << key;
    }
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_TRUE(list.IsRowSelected(1));
}

// The name column is the one that matters: it takes the width the others do not need, and only
// a list too narrow for every whole name cuts names (their folders first).
TEST_F(CellList, TheStretchColumnTakesTheSpaceTheOthersDoNotNeed) {
    Fill(1);
    list.SetCellText(0, 1, "/home/ann/Videos/holidays/2026/a rather long file name of a summer trip.avi");
    list.SetStretchColumn(1);
    list.SetColumnMinimumWidth(2, 90);
    list.show();
    const auto needs = [this](int column) {
        return std::max(static_cast<QAbstractItemView&>(list).sizeHintForColumn(column),
                        list.horizontalHeader()->sectionSizeHint(column));
    };
    const int others_need = needs(0) + std::max(needs(2), 90);
    const int name_needs = needs(1);
    for (const int extra : {-name_needs / 2, 0, 200}) {
        list.resize(others_need + name_needs + extra + list.width() - list.viewport()->width(), 200);
        QCoreApplication::processEvents();
        const int room = list.viewport()->width();
        EXPECT_EQ(list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2), room) << extra;
        EXPECT_GE(list.columnWidth(2), 90) << extra;
        if (extra >= 0)
            EXPECT_GE(list.columnWidth(1), name_needs) << extra;
        else
            EXPECT_EQ(list.columnWidth(1), room - list.columnWidth(0) - list.columnWidth(2)) << extra;
        EXPECT_LE(list.columnWidth(0), needs(0) + std::max(extra, 0)) << extra;
    }
}

// In a list too narrow for every column, the widest of the other columns give way first: a short
// value such as a duration stays whole while a long text is cut. (The column added after the row
// gets its cell too.)
TEST_F(CellList, TheWidestColumnsGiveWayFirst) {
    Fill(1);
    list.InsertColumn(3, "Estimate", CellListCtrl::Align::Right, 60);
    list.SetCellText(0, 2, "00:00:30");
    list.SetCellText(0, 3, "291 kB, fits 300 KB at 176 x 144, 10 fps, AAC-LC 48, and more words besides");
    list.SetStretchColumn(1);
    list.show();
    const auto needs = [this](int column) {
        return std::max(static_cast<QAbstractItemView&>(list).sizeHintForColumn(column),
                        list.horizontalHeader()->sectionSizeHint(column));
    };
    list.resize(needs(0) + needs(1) + needs(2) + needs(3) / 2 + list.width() - list.viewport()->width(), 200);
    QCoreApplication::processEvents();
    EXPECT_GE(list.columnWidth(0), needs(0));
    EXPECT_GE(list.columnWidth(2), needs(2));
    EXPECT_LT(list.columnWidth(3), needs(3));
    EXPECT_EQ(list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2) + list.columnWidth(3),
              list.viewport()->width());
}

// A path column gives up its folders before the other columns give up their text, but keeps its
// file names whole: the widest other column is cut for them.
TEST_F(CellList, APathColumnKeepsItsFileNamesWhole) {
    Fill(1);
    list.InsertColumn(3, "Type", CellListCtrl::Align::Center, 60);
    const QString name = "the beach at sunset with the whole family.avi";
    list.SetCellText(0, 1, "/home/ann/a rather long folder name/holidays 2026/" + name);
    list.SetCellText(0, 3, "AVI (Audio Video Interleaved) and a few more words");
    list.SetPathColumn(1);
    list.SetStretchColumn(1);
    list.show();
    const int type_needs = std::max(static_cast<QAbstractItemView&>(list).sizeHintForColumn(3),
                                    list.horizontalHeader()->sectionSizeHint(3));
    const int name_shown = list.fontMetrics().horizontalAdvance(QString(QChar(0x2026)) + "/" + name);
    list.resize(3 * name_shown / 2 + type_needs / 2 + list.width() - list.viewport()->width(), 200);
    QCoreApplication::processEvents();
    EXPECT_GE(list.columnWidth(1), name_shown);
    EXPECT_LT(list.columnWidth(3), type_needs);
}

TEST(CellListText, ProgressTextAppearsAboveZeroOnly) {
    EXPECT_EQ(CellListCtrl::ProgressText(0, true), "");
    EXPECT_EQ(CellListCtrl::ProgressText(1, true), "1%");
    EXPECT_EQ(CellListCtrl::ProgressText(42, true), "42%");
    EXPECT_EQ(CellListCtrl::ProgressText(100, true), "100%");
    EXPECT_EQ(CellListCtrl::ProgressText(42, false), "");
}

// A worker marks rows as the batch does, while the UI thread either waits for it or runs its
// event loop; every change lands, on the UI thread, without deadlock.
TEST_F(CellList, AWorkerReachesTheListThroughTheUiThread) {
    Fill(3);
    for (bool ui_waits : {true, false}) {
        platform::WorkerThread worker;
        bool all_on_ui_thread = true;
        worker.Start([&] {
            for (int row = 0; row < 3; ++row) {
                list.ShowCellProgress(row, 2);
                for (int percent = 0; percent <= 100; percent += 10) list.SetCellProgress(row, 2, percent);
                platform::CallOnUiThread([&] { all_on_ui_thread = all_on_ui_thread && platform::OnUiThread(); });
                list.HideCellProgress(row, 2);
                list.SetCellText(row, 2, ui_waits ? "Completed" : "Done");
            }
        });
        if (ui_waits) {
            worker.Wait();
        } else {
            while (worker.Running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            worker.Wait();
        }
        EXPECT_TRUE(all_on_ui_thread);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(list.GetCellText(row, 2), ui_waits ? "Completed" : "Done");
            EXPECT_EQ(list.GetCellProgress(row, 2), -1);
        }
    }
}

}  // namespace
