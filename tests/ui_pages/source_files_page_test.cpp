// The source files page: adding through the file dialog and by dropping, duplicates, unreadable
// files, removing, and the rows the command builder reads.
#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <filesystem>

#include "cell_list_ctrl.h"
#include "planning/duration_text.h"
#include "fixtures.h"
#include "media_probe.h"
#include "planning/size_estimate.h"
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

// The columns appear when Add is first pressed, before the dialog answers, so a cancelled dialog
// still leaves the six columns and no rows.
TEST_F(SourceFiles, FirstAddCreatesTheColumnsEvenWhenTheDialogIsCancelled) {
    Start();
    EXPECT_EQ(List()->GetColumnCount(), 0);
    EXPECT_EQ(Buttons(), "000");

    // An empty optional is what the open-file handler in SetUp returns, and the page reads it as a
    // cancelled dialog.
    open_answer.reset();
    source.Control<QPushButton>(SourceFilesPage::kAddId)->click();

    // A single request carrying the page's own filter and multi-selection shows that Add went
    // through the platform dialog hook.
    ASSERT_EQ(open_requests.size(), 1u);
    EXPECT_EQ(open_requests[0].filter, SourceFilesPage::FileFilter());
    EXPECT_TRUE(open_requests[0].allow_multi_select);
    // The pipe-separated filter, read by platform::NameFiltersFromFilter, gives 15 name filters,
    // with All Video Formats first and All Files last.
    const QStringList filters = platform::NameFiltersFromFilter(open_requests[0].filter);
    ASSERT_EQ(filters.size(), 15);
    EXPECT_TRUE(filters.front().startsWith("All Video Formats (all types) (*.mpeg *.mpg"));
    EXPECT_EQ(filters.back(), "All Files (*.*) (*)");
    // The raw string ends with the All Files pair followed by an empty pair, which is the trailing
    // double pipe.
    EXPECT_TRUE(open_requests[0].filter.endsWith("|All Files (*.*)|*.*||"));

    // Column 0 has an empty title and only the header box; with no rows its image is 1, while
    // image 0 on the other columns means they have no box.
    ASSERT_EQ(List()->GetColumnCount(), 6);
    const char* titles[] = {"", "Name", "Duration", "Type", "Target", "Est. size"};
    for (int column = 0; column < 6; ++column) {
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
    // The names are out of alphabetical order so the row check shows that the dialog's order is
    // kept. C.avi differs from c.avi only in case, and both are expected as rows.
    for (const char* name : {"e.avi", "b.avi", "d.avi", "a.avi", "c.avi", "C.avi"}) {
        std::filesystem::copy_file(clip, folder.file(name));
        paths.push_back(folder.file(name));
    }
    Start();

    AddThroughDialog(Paths({paths[0], paths[1], paths[2], paths[3], paths[4]}));
    // Again the same five, one differing only in letter case, and one repeated in one choice.
    AddThroughDialog(Paths({paths[4], paths[5], paths[0], paths[5]}));

    // Of the second choice, paths[4] and paths[0] repeat earlier rows and the second paths[5]
    // repeats within the same choice, so only C.avi is new. That gives six rows whose index
    // matches paths.
    ASSERT_EQ(List()->GetItemCount(), 6);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(Cell(row, SourceFilesPage::kNameColumn).toStdString(), paths[static_cast<size_t>(row)]);
        EXPECT_EQ(List()->GetCellCheck(row, SourceFilesPage::kCheckColumn), 1);
        EXPECT_EQ(Cell(row, SourceFilesPage::kDurationColumn), "00:00:02");
        EXPECT_EQ(Cell(row, SourceFilesPage::kTypeColumn), "AVI (Audio Video Interleaved)");
        // With the settings page untouched, every row targets 3gp.
        EXPECT_EQ(Cell(row, SourceFilesPage::kTargetColumn), "3gp");
    }
    // Image 2 on the check column's header means every row is ticked.
    EXPECT_EQ(List()->GetHeaderCtrl()->GetItemImage(0), 2);
    // Duplicates are skipped without any message box.
    EXPECT_TRUE(boxes.empty());
    // Buttons reads Back, Next and Finish in that order, so once rows exist only Next is on.
    EXPECT_EQ(Buttons(), "010");
}

TEST_F(SourceFiles, UnreadableFilesAreLeftOutAndNamedInOneMessage) {
    TempDir folder;
    const std::string good = clip_named("good.avi");
    // Random bytes under a video extension and an empty file are both unreadable as media, so both
    // must be named.
    write_random_file(folder.file("noise.avi"), 20000);
    write_empty_file(folder.file("empty.mpg"));
    Start();

    // The good file sits between the two bad ones, which shows it survives wherever it comes in
    // the choice.
    AddThroughDialog(Paths({folder.file("noise.avi"), good, folder.file("empty.mpg")}));

    ASSERT_EQ(List()->GetItemCount(), 1);
    EXPECT_EQ(Cell(0, SourceFilesPage::kNameColumn).toStdString(), good);
    // Both failures are gathered into one box rather than one box per file.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(folder.file("noise.avi")))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(folder.file("empty.mpg"))));
    EXPECT_FALSE(boxes[0].text.contains(QString::fromStdString(good)));
    // Each name comes with the reason the libraries gave.
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(folder.file("noise.avi")) + " ("));
    // Next turns on because one file made it in.
    EXPECT_EQ(Buttons(), "010");
}

TEST_F(SourceFiles, DroppedFilesAreAddedLikeChosenOnes) {
    const std::string first = clip_named("dropped one.avi");
    const std::string second = clip_named("dropped two.avi");
    Start();
    // The first file is already listed, so dropping it again must be ignored while the second is
    // appended as row 1.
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
    // A name with a space and an upper-case extension must both be taken; row 0 is expected to be
    // A.MOV and row 1 b roll.avi.
    for (const char* name : {"b roll.avi", "A.MOV"}) std::filesystem::copy_file(clip, clips.file(name));
    // The text file is skipped silently, and the message checked below must not name it.
    write_random_file(clips.file("notes.txt"), 100);
    std::filesystem::create_directory(clips.file("nested"));
    // A clip one level down must stay out, since only two rows are expected.
    std::filesystem::copy_file(clip, clips.file("nested/deeper.avi"));
    // The empty folder is dropped alongside the first, and having no videos it is the one the
    // message names.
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

    // Rows 0 and 2 are selected together; the second is added with Select|Rows so the first
    // selection stays.
    List()->selectRow(0);
    List()->selectionModel()->select(List()->model()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    remove->click();
    // Removing rows 0 and 2 leaves paths 1 and 3 in their old order.
    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(Cell(0, SourceFilesPage::kNameColumn).toStdString(), paths[1]);
    EXPECT_EQ(Cell(1, SourceFilesPage::kNameColumn).toStdString(), paths[3]);
    EXPECT_EQ(Buttons(), "010");

    List()->selectAll();
    remove->click();
    EXPECT_EQ(List()->GetItemCount(), 0);
    // The columns stay after the last row goes, and Next turns off again.
    EXPECT_EQ(List()->GetColumnCount(), 6);
    EXPECT_EQ(Buttons(), "000");
}

TEST_F(SourceFiles, RowsReportPathDurationAndTickInListOrder) {
    TempDir folder;
    // A name with a space checks that the path comes back whole.
    std::filesystem::copy_file(clip_named("rows.avi"), folder.file("x y.avi"));
    const std::string second = clip_named("rows.avi");
    Start();
    AddThroughDialog(Paths({folder.file("x y.avi"), second}));
    // The tick cleared on the list itself must show up in what Rows() reports.
    List()->SetCellCheck(0, SourceFilesPage::kCheckColumn, 0);

    const std::vector<SourceRow> rows = source.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].path, folder.file("x y.avi"));
    EXPECT_FALSE(rows[0].ticked);
    EXPECT_EQ(rows[1].path, second);
    // The row shows whole seconds; the jobs get the fraction too.
    EXPECT_EQ(Cell(1, SourceFilesPage::kDurationColumn), "00:00:02");
    EXPECT_EQ(whole_seconds_text(rows[1].duration_text), "00:00:02");
    // duration_text carries a fraction beyond the whole seconds, so this clip reads back as more
    // than 2.0.
    EXPECT_GT(exact_duration_seconds(rows[1].duration_text), 2.0) << rows[1].duration_text;
    EXPECT_TRUE(rows[1].ticked);
}

// Each row shows the size its file will have with the settings of the moment, and the line under
// the list the total of the ticked rows; both follow the settings page and the ticks.
TEST_F(SourceFiles, EstimatedSizesFollowTheSettingsAndTheTicks) {
    Start();
    // The clips last two and three seconds, so their estimates differ.
    const std::vector<std::string> clips{clip_named("estimate.avi"), fixture_clip("estimate long.avi", ClipSpec{.duration = 3.0})};
    AddThroughDialog(Paths(clips));
    ConversionSettings chosen;
    // From what listing the file reads: its length to the fraction of a second and its pictures.
    const auto bytes = [&](size_t row) {
        SourceRow record;
        EXPECT_TRUE(read_source_row(clips[row], record));
        // Given settings equal to the page's, this is the byte count the row's cell should show.
        return estimated_row_bytes(chosen, record);
    };
    // Checks every row's size cell and the total line together; it is called after each change, so
    // both must follow it.
    const auto expect_estimates = [&](const QString& total_text) {
        for (size_t row = 0; row < clips.size(); ++row) {
            EXPECT_EQ(Cell(static_cast<int>(row), SourceFilesPage::kEstimateColumn), SourceFilesPage::SizeText(bytes(row))) << row;
        }
        EXPECT_EQ(source.GetDlgItemText(SourceFilesPage::kEstimateTotalId), total_text);
    };
    // A positive first estimate keeps the comparisons from passing with zeros everywhere.
    ASSERT_GT(bytes(0), 0);
    // With both rows ticked, the total names the count and adds both sizes.
    expect_estimates("Estimated size of the 2 ticked files: " + SourceFilesPage::SizeText(bytes(0) + bytes(1)));

    List()->SetCellCheck(0, SourceFilesPage::kCheckColumn, 0);
    // With one row ticked, the wording turns singular and row 0 leaves the sum, though its own
    // cell still shows its estimate.
    expect_estimates("Estimated size of the ticked file: " + SourceFilesPage::SizeText(bytes(1)));

    // Other bit rates on the settings page: the estimates change when the list is shown again.
    wizard.Next();
    auto* video_rate = settings.Control<QComboBox>(SettingsPage::kVideoBitRateId);
    video_rate->setCurrentIndex(video_rate->findText("1200"));
    auto* audio_format = settings.Control<QComboBox>(SettingsPage::kAudioFormatId);
    audio_format->setCurrentIndex(audio_format->findText("AMR-NB"));
    wizard.Back();
    // The same changes are made to chosen so the expected bytes follow the new rates.
    chosen.video_bit_rate = "1200";
    apply_audio_format(chosen, AUDIO_AMR_NB);
    expect_estimates("Estimated size of the ticked file: " + SourceFilesPage::SizeText(bytes(1)));

    List()->SetCellCheck(1, SourceFilesPage::kCheckColumn, 0);
    // With no ticked row, the total line is empty.
    EXPECT_EQ(source.GetDlgItemText(SourceFilesPage::kEstimateTotalId), "");
}

// Under a size limit the size cell keeps to the size: the plan the limit made goes into its tooltip
// and into the Target column, which names the picture the plan writes; a length that cannot fit
// says so in a word, the reason in the tooltip.
TEST_F(SourceFiles, UnderASizeLimitTheCellShowsTheSizeAndThePlanGoesBeside) {
    Start();
    const std::vector<std::string> clips{clip_named("limit short.avi"), fixture_clip("limit long.avi", ClipSpec{.duration = 3.0})};
    AddThroughDialog(Paths(clips));
    wizard.Next();
    settings.Control<QComboBox>(SettingsPage::kSizeLimitId)->setCurrentText("300 KB");
    wizard.Back();
    for (int row = 0; row < 2; ++row) {
        const QTableWidgetItem* estimate = List()->item(row, SourceFilesPage::kEstimateColumn);
        const QTableWidgetItem* target = List()->item(row, SourceFilesPage::kTargetColumn);
        ASSERT_TRUE(estimate && target);
        // The cell holds only a size in bytes or kB; the plan lives in the tooltip.
        EXPECT_TRUE(QRegularExpression("^\\d+ (bytes|kB)$").match(estimate->text()).hasMatch()) << estimate->text().toStdString();
        EXPECT_TRUE(estimate->toolTip().contains("300 KB at ")) << estimate->toolTip().toStdString();
        // The Target and size cells share one tooltip.
        EXPECT_EQ(target->toolTip(), estimate->toolTip());
        // Under a limit, Target names the container followed by the picture size the plan writes.
        EXPECT_TRUE(target->text().startsWith("3gp ")) << target->text().toStdString();
    }

    wizard.Next();
    // 1 KB is too small for the three-second clip in row 1.
    settings.Control<QComboBox>(SettingsPage::kSizeLimitId)->setCurrentText("1 KB");
    wizard.Back();
    const QTableWidgetItem* refused = List()->item(1, SourceFilesPage::kEstimateColumn);
    EXPECT_EQ(refused->text(), "cannot fit");
    EXPECT_TRUE(refused->toolTip().startsWith("1 KB is too small for this file")) << refused->toolTip().toStdString();
    // A refused row's Target shows the container alone.
    EXPECT_EQ(List()->item(1, SourceFilesPage::kTargetColumn)->text(), "3gp");
}

// The Target column names the kind of file each row becomes, as the settings page chooses it;
// MP4 adds the frame size: the picture fitted inside the chosen size, portrait for a portrait
// source unless landscape is asked for.
TEST_F(SourceFiles, TargetFollowsTheFileFormatAndTheSourcesOrientation) {
    Start();
    // This is the portrait source; the portrait expectations below belong to its row.
    const std::string phone = fixture_clip("target_phone.mp4", disc_clip("mp4", 320, 180, {1, 1}, {0, 1}, 90));
    AddThroughDialog(Paths({clip_named("target.avi"), phone}));
    // Before any change, both rows show 3gp without a frame size.
    EXPECT_EQ(Cell(0, SourceFilesPage::kTargetColumn), "3gp");
    EXPECT_EQ(Cell(1, SourceFilesPage::kTargetColumn), "3gp");
    // Each case sets the format and orientation, then reads both rows. The last case sets 3GPP
    // again, so the cases run in this order.
    const struct {
        const char* format;
        const char* orientation;
        const char* landscape_target;
        const char* portrait_target;
    } cases[] = {
        {"MP4 (H.264 + AAC)", "Same as source", "mp4 960x720", "mp4 720x1280"},
        {"MP4 (H.264 + AAC)", "Always landscape", "mp4 960x720", "mp4 404x720"},
        {"3GPP2", "Same as source", "3g2", "3g2"},
        {"3GPP", "Same as source", "3gp", "3gp"},
    };
    for (const auto& c : cases) {
        wizard.Next();
        auto* file_format = settings.Control<QComboBox>(SettingsPage::kFileFormatId);
        file_format->setCurrentIndex(file_format->findText(c.format));
        auto* orientation = settings.Control<QComboBox>(SettingsPage::kOrientationId);
        orientation->setCurrentIndex(orientation->findText(c.orientation));
        // The orientation box is enabled only for the MP4 formats; for the 3GPP ones both rows
        // show the same target.
        EXPECT_EQ(orientation->isEnabled(), std::string(c.format).starts_with("MP4"));
        wizard.Back();
        EXPECT_EQ(Cell(0, SourceFilesPage::kTargetColumn), c.landscape_target) << c.format << ", " << c.orientation;
        EXPECT_EQ(Cell(1, SourceFilesPage::kTargetColumn), c.portrait_target) << c.format << ", " << c.orientation;
    }
}

// Zero and negative sizes are unknown. Units are decimal: 640000 / 1000 shows as 640 kB, and
// 1900000 / 1000000 shows as 1.9 MB.
TEST(SourceFileSizes, ReadAsFileManagersShowThemAndUnknownAsAQuestionMark) {
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {{0, "?"}, {-5, "?"}, {900, "900 bytes"}, {640000, "640 kB"}, {1900000, "1.9 MB"}};
    for (const auto& c : cases) EXPECT_EQ(SourceFilesPage::SizeText(c.bytes), c.text) << c.bytes;
}

// "All Video Formats" names every container the program converts, each of the entries below it
// among them.
TEST(SourceFileFilter, AllVideoFormatsHoldsEveryVideoExtension) {
    // The filter splits on | into description and pattern fields; field 1 holds the All Video
    // Formats patterns joined by semicolons.
    const QStringList fields = SourceFilesPage::FileFilter().split('|');
    ASSERT_GT(fields.size(), 2);
    QStringList all = fields[1].split(';');
    for (const char* extension : {"*.mkv", "*.webm", "*.flv", "*.ogv", "*.ts", "*.mts", "*.m2ts", "*.mp4", "*.m4v",
                                  "*.mov", "*.avi", "*.mpg", "*.wmv", "*.3gp", "*.3g2", "*.vob", "*.dv", "*.rmvb"}) {
        EXPECT_TRUE(all.contains(extension)) << extension;
    }
    // Walks the later description/pattern pairs two fields at a time and stops at All Files, whose
    // *.* is no video extension.
    for (qsizetype entry = 2; entry + 1 < fields.size(); entry += 2) {
        if (fields[entry].startsWith("All Files")) break;
        for (const QString& pattern : fields[entry + 1].split(';')) {
            EXPECT_TRUE(all.contains(pattern)) << fields[entry].toStdString() << ": " << pattern.toStdString();
        }
    }
    // removeDuplicates returns how many entries it removed, so 0 means no extension appears twice.
    EXPECT_EQ(all.removeDuplicates(), 0);
}

// Files of the newer containers are listed as videos when a folder of them is dropped.
TEST_F(SourceFiles, ADroppedFolderTakesTheNewerContainers) {
    TempDir clips;
    const struct {
        const char* container;
        const char* name;
    } files[] = {{"matroska", "a.mkv"}, {"webm", "b.webm"}, {"flv", "c.flv"}, {"mpegts", "d.mts"}, {"mpegts", "e.m2ts"}, {"ogg", "f.ogv"}};
    QStringList expected;
    for (const auto& f : files) {
        ClipSpec spec;
        spec.container = f.container;
        // The clip is built under a prefixed name and copied into the folder under the plain one.
        std::filesystem::copy_file(fixture_clip(std::string("newer_") + f.name, spec), clips.file(f.name));
        // The list order is also alphabetical, so the check matches the by-name order of a dropped
        // folder.
        expected << QString::fromStdString(clips.file(f.name));
    }
    Start();
    EXPECT_TRUE(Drop({clips.path()}));
    QStringList listed;
    for (int row = 0; row < List()->GetItemCount(); ++row) listed << Cell(row, SourceFilesPage::kNameColumn);
    EXPECT_EQ(listed, expected);
    // No box appears, so none of the six was reported unreadable.
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text.toStdString());
}

}  // namespace
