// The per-file choices on the source files page: the "Choose…" dialog's part and sound track,
// kept in the row, shown in its Type column and counted in its estimate.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>

extern "C" {
#include <libavformat/avformat.h>
}

#include "cell_list_ctrl.h"
#include "clip_choice_dialog.h"
#include "fixtures.h"
#include "wizard_fixture.h"

namespace {

std::string two_language_clip() {
    ClipSpec spec;
    spec.container = "matroska";
    spec.duration = 4.0;
    spec.sound_tracks = {{"eng", "Original", 0}, {"fre", "", 0}};
    return fixture_clip("two_languages_page.mkv", spec);
}

class ClipChoicePage : public PagesWizard {};

TEST_F(ClipChoicePage, RowKeepsThePartAndTrackAndShowsThem) {
    Start();
    source.AddFiles(Paths({two_language_clip()}));
    CellListCtrl* list = source.FileList();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_TRUE(list->GetCellText(0, SourceFilesPage::kTypeColumn).endsWith(QStringLiteral("(eng)")));
    const QString whole = list->GetCellText(0, SourceFilesPage::kEstimateColumn);

    source.SetRowChoices(0, {1000000, 3000000, 1});
    EXPECT_TRUE(list->GetCellText(0, SourceFilesPage::kTypeColumn).endsWith(QStringLiteral("(fre)")));
    EXPECT_NE(list->GetCellText(0, SourceFilesPage::kEstimateColumn), whole) << "the estimate counts the part";
    const std::vector<SourceRow> rows = source.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].choices.start_us, 1000000);
    EXPECT_EQ(rows[0].choices.end_us, 3000000);
    EXPECT_EQ(rows[0].choices.sound_track, 1);
    ASSERT_EQ(rows[0].tracks.sound.size(), 2u);
}

TEST(ClipChoiceDialog, ReadsTheTimesAndTrackTheTimesAndTrack) {
    SourceRow row;
    ASSERT_TRUE(read_source_row(two_language_clip(), row));
    struct Case {
        const char* start;
        const char* end;
        int track;
        bool accepted;
        std::int64_t start_us, end_us;
    };
    const Case cases[] = {
        {"1", "0:03", 1, true, 1000000, 3000000},
        {"0:00.5", "1:00", 0, true, 500000, -1},  // past the file: to its end
        {"3", "2", 0, false, 0, -1},
        {"9", "10", 0, false, 0, -1},
        {"x", "2", 0, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        ClipChoiceDialog dialog(row, "");
        const QList<QLineEdit*> times = dialog.findChildren<QLineEdit*>();
        ASSERT_EQ(times.size(), 2);
        times[0]->setText(QString::fromLatin1(c.start));
        times[1]->setText(QString::fromLatin1(c.end));
        QComboBox* sound = dialog.findChild<QComboBox*>();
        ASSERT_NE(sound, nullptr);
        ASSERT_EQ(sound->count(), 2);
        EXPECT_TRUE(sound->itemText(0).contains(QStringLiteral("Original")));
        sound->setCurrentIndex(c.track);
        QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        emit buttons->accepted();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (!c.accepted) continue;
        const ClipChoices choices = dialog.Choices();
        EXPECT_EQ(choices.start_us, c.start_us);
        EXPECT_EQ(choices.end_us, c.end_us);
        EXPECT_EQ(choices.sound_track, c.track);
    }
}

}  // namespace
