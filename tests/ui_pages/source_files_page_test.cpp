// The source files page: adding through the file dialog and by dropping, duplicates, unreadable
// files, removing, and the rows the command builder reads.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <filesystem>

#include "cell_list_ctrl.h"
#include "fixtures.h"
#include "wizard_fixture.h"

namespace {

ClipSpec two_second_clip() {
    ClipSpec spec;
    spec.duration = 2.0;
    return spec;
}

std::string clip_named(const std::string& name) { return fixture_clip(name, two_second_clip()); }

class SourceFiles : public PagesWizard {
protected:
    CellListCtrl* List() const { return source.FileList(); }
    QString Cell(int row, int column) const { return List()->GetCellText(row, column); }
    // Drops the paths onto the list as a file manager does; answers whether the drag was taken.
    bool Drop(const std::vector<std::string>& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
        mime.setUrls(urls);
        QWidget* viewport = List()->viewport();
        const QPointF centre = viewport->rect().center();
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return enter.isAccepted();
    }
};

TEST_F(SourceFiles, FirstAddCreatesTheColumnsEvenWhenTheDialogIsCancelled) {
    Start();
    EXPECT_EQ(List()->GetColumnCount(), 0);
    EXPECT_EQ(Buttons(), "000");

    open_answer.reset();
    source.Control<QPushButton>(SourceFilesPage::kAddId)->click();

    ASSERT_EQ(open_requests.size(), 1u);
    EXPECT_EQ(open_requests[0].filter, SourceFilesPage::FileFilter());
    EXPECT_TRUE(open_requests[0].allow_multi_select);
    const QStringList filters = platform::NameFiltersFromFilter(open_requests[0].filter);
    ASSERT_EQ(filters.size(), 9);
    EXPECT_TRUE(filters.front().startsWith("All Video Formats (all types) (*.mpeg *.mpg"));
    EXPECT_EQ(filters.back(), "All Files (*.*) (*)");
    EXPECT_TRUE(open_requests[0].filter.endsWith("|All Files (*.*)|*.*||"));

    ASSERT_EQ(List()->GetColumnCount(), 5);
    const char* titles[] = {"", "Name", "Duration", "Type", "Target"};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(List()->horizontalHeaderItem(column)->text(), titles[column]) << column;
        EXPECT_EQ(List()->GetHeaderCtrl()->GetItemImage(column), column == 0 ? 1 : 0) << column;
    }
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(Buttons(), "000");
}

TEST_F(SourceFiles, ChosenFilesBecomeTickedRowsInTheDialogsOrderWithoutDuplicates) {
    TempDir folder;
    const std::string clip = clip_named("source.avi");
    std::vector<std::string> paths;
    for (const char* name : {"e.avi", "b.avi", "d.avi", "a.avi", "c.avi", "C.avi"}) {
        std::filesystem::copy_file(clip, folder.file(name));
        paths.push_back(folder.file(name));
    }
    Start();

    AddThroughDialog(Paths({paths[0], paths[1], paths[2], paths[3], paths[4]}));
    // Again the same five, one differing only in letter case, and one repeated in one choice.
    AddThroughDialog(Paths({paths[4], paths[5], paths[0], paths[5]}));

    ASSERT_EQ(List()->GetItemCount(), 6);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(Cell(row, SourceFilesPage::kNameColumn).toStdString(), paths[static_cast<size_t>(row)]);
        EXPECT_EQ(List()->GetCellCheck(row, SourceFilesPage::kCheckColumn), 1);
        EXPECT_EQ(Cell(row, SourceFilesPage::kDurationColumn), "00:00:02");
        EXPECT_EQ(Cell(row, SourceFilesPage::kTypeColumn), "AVI (Audio Video Interleaved)");
        EXPECT_EQ(Cell(row, SourceFilesPage::kTargetColumn), "3gp");
    }
    EXPECT_EQ(List()->GetHeaderCtrl()->GetItemImage(0), 2);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Buttons(), "010");
}

TEST_F(SourceFiles, UnreadableFilesAreLeftOutAndNamedInOneMessage) {
    TempDir folder;
    const std::string good = clip_named("good.avi");
    write_random_file(folder.file("noise.avi"), 20000);
    write_empty_file(folder.file("empty.mpg"));
    Start();

    AddThroughDialog(Paths({folder.file("noise.avi"), good, folder.file("empty.mpg")}));

    ASSERT_EQ(List()->GetItemCount(), 1);
    EXPECT_EQ(Cell(0, SourceFilesPage::kNameColumn).toStdString(), good);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(folder.file("noise.avi")))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(folder.file("empty.mpg"))));
    EXPECT_FALSE(boxes[0].text.contains(QString::fromStdString(good)));
    // Each name comes with the reason the libraries gave.
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(folder.file("noise.avi")) + " ("));
    EXPECT_EQ(Buttons(), "010");
}

TEST_F(SourceFiles, DroppedFilesAreAddedLikeChosenOnes) {
    const std::string first = clip_named("dropped one.avi");
    const std::string second = clip_named("dropped two.avi");
    Start();
    AddThroughDialog(Paths({first}));

    EXPECT_TRUE(Drop({first, second}));

    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(Cell(1, SourceFilesPage::kNameColumn).toStdString(), second);
    EXPECT_EQ(List()->GetCellCheck(1, SourceFilesPage::kCheckColumn), 1);
}

// A dropped folder brings the videos directly inside it, by name; one without videos is named.
TEST_F(SourceFiles, ADroppedFolderAddsTheVideosInsideIt) {
    TempDir clips;
    const std::string clip = clip_named("folder.avi");
    for (const char* name : {"b roll.avi", "A.MOV"}) std::filesystem::copy_file(clip, clips.file(name));
    write_random_file(clips.file("notes.txt"), 100);
    std::filesystem::create_directory(clips.file("nested"));
    std::filesystem::copy_file(clip, clips.file("nested/deeper.avi"));
    std::filesystem::create_directory(clips.file("empty"));
    Start();

    EXPECT_TRUE(Drop({clips.path(), clips.file("empty")}));

    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(Cell(0, SourceFilesPage::kNameColumn).toStdString(), clips.file("A.MOV"));
    EXPECT_EQ(Cell(1, SourceFilesPage::kNameColumn).toStdString(), clips.file("b roll.avi"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(clips.file("empty")))) << boxes[0].text.toStdString();
    EXPECT_FALSE(boxes[0].text.contains("notes.txt"));
    EXPECT_EQ(Buttons(), "010");
}

TEST_F(SourceFiles, RemoveDeletesTheSelectedRowsAndNextFollowsTheCount) {
    TempDir folder;
    const std::string clip = clip_named("remove.avi");
    std::vector<std::string> paths;
    for (const char* name : {"0.avi", "1.avi", "2.avi", "3.avi"}) {
        std::filesystem::copy_file(clip, folder.file(name));
        paths.push_back(folder.file(name));
    }
    Start();
    AddThroughDialog(Paths(paths));
    QPushButton* remove = source.Control<QPushButton>(SourceFilesPage::kRemoveId);

    remove->click();  // nothing selected
    EXPECT_EQ(List()->GetItemCount(), 4);

    List()->selectRow(0);
    List()->selectionModel()->select(List()->model()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    remove->click();
    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(Cell(0, SourceFilesPage::kNameColumn).toStdString(), paths[1]);
    EXPECT_EQ(Cell(1, SourceFilesPage::kNameColumn).toStdString(), paths[3]);
    EXPECT_EQ(Buttons(), "010");

    List()->selectAll();
    remove->click();
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(List()->GetColumnCount(), 5);
    EXPECT_EQ(Buttons(), "000");
}

TEST_F(SourceFiles, RowsReportPathDurationAndTickInListOrder) {
    TempDir folder;
    std::filesystem::copy_file(clip_named("rows.avi"), folder.file("x y.avi"));
    const std::string second = clip_named("rows.avi");
    Start();
    AddThroughDialog(Paths({folder.file("x y.avi"), second}));
    List()->SetCellCheck(0, SourceFilesPage::kCheckColumn, 0);

    const std::vector<SourceRow> rows = source.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].path, folder.file("x y.avi"));
    EXPECT_FALSE(rows[0].ticked);
    EXPECT_EQ(rows[1].path, second);
    EXPECT_EQ(rows[1].duration_text, "00:00:02");
    EXPECT_TRUE(rows[1].ticked);
}

}  // namespace
