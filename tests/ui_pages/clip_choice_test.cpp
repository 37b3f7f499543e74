// The per-file choices on the source files page: the "Choose…" dialog's part, sound track and
// subtitles, kept in the row, shown in its Type column, counted in its estimate and written into
// the job; the settings page's preferred subtitle language for the rows the dialog left alone.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>
#include <fstream>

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

// A film with an English subtitle track, in a folder of its own with "film.fr.srt" beside it.
std::string subtitled_film(const TempDir& folder) {
    ClipSpec spec;
    spec.container = "matroska";
    spec.duration = 2.0;
    spec.subtitle = true;
    spec.subtitle_label = {"eng", "Full", 0};
    const std::string film = folder.file("film.mkv");
    std::filesystem::copy_file(fixture_clip("subtitled_page.mkv", spec), film);
    std::ofstream(folder.file("film.fr.srt")) << "1\n00:00:00,000 --> 00:00:01,000\nBonjour\n\n";
    return film;
}

// The tokens from "-burnsubs" or "-burnsubs_track" to the output name; empty without subtitles.
std::vector<std::string> burn_in_tokens(const std::vector<std::string>& tokens) {
    const auto from = std::find_if(tokens.begin(), tokens.end(),
                                   [](const std::string& token) { return token.rfind("-burnsubs", 0) == 0; });
    return from == tokens.end() ? std::vector<std::string>{} : std::vector<std::string>(from, tokens.end() - 2);
}

class ClipChoicePage : public PagesWizard {
protected:
    ConversionSettings Chosen(const std::string& preferred_subtitle_language) {
        ConversionSettings chosen = settings.Settings();
        chosen.output_folder = output.path();
        chosen.preferred_subtitle_language = preferred_subtitle_language;
        return chosen;
    }
};

TEST_F(ClipChoicePage, DialogsSubtitlesReachTheJob) {
    TempDir folder;
    const std::string film = subtitled_film(folder);
    Start();
    source.AddFiles(Paths({film}));
    ASSERT_EQ(source.FileList()->GetItemCount(), 1);
    // One after the other on the same row: the dialog opens on what the row's job takes.
    const struct {
        const char* name;
        const char* preferred;  // on the settings page
        int opens, item;
        std::vector<std::string> tokens;
    } cases[] = {
        {"none by default", "", 0, 0, {}},
        // Left as shown: the row follows the preferred language, now none.
        {"the preferred language's track", "eng", 1, 1, {"-burnsubs_track", "0"}},
        {"the file beside it", "", 0, 2, {"-burnsubs", folder.file("film.fr.srt")}},
        {"the file over the preferred language", "eng", 2, 2, {"-burnsubs", folder.file("film.fr.srt")}},
        {"none over the preferred language", "eng", 2, 0, {}},
        {"the track", "fre", 0, 1, {"-burnsubs_track", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipChoiceDialog dialog(source.Rows()[0], "", c.preferred);
        QComboBox* subtitles = dialog.findChild<QComboBox*>(QStringLiteral("subtitles"));
        ASSERT_NE(subtitles, nullptr);
        ASSERT_EQ(subtitles->count(), 3);
        EXPECT_EQ(subtitles->itemText(0), QStringLiteral("None"));
        EXPECT_EQ(subtitles->itemText(1), QStringLiteral("1: eng – Full (subrip)"));
        EXPECT_EQ(subtitles->itemText(2), QStringLiteral("File: film.fr.srt"));
        EXPECT_EQ(subtitles->currentIndex(), c.opens);
        subtitles->setCurrentIndex(c.item);
        emit dialog.findChild<QDialogButtonBox*>()->accepted();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        source.SetRowChoices(0, dialog.Choices(), dialog.Subtitles());
        const std::vector<ConversionJob> jobs = plan_jobs(Chosen(c.preferred), source.Rows());
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(burn_in_tokens(jobs[0].tokens), c.tokens);
    }
}

TEST_F(ClipChoicePage, PreferredSubtitleLanguageBurnsInTheTrackOfThatLanguage) {
    TempDir folder;
    const std::string film = subtitled_film(folder);
    Start();
    source.AddFiles(Paths({film, two_language_clip()}));
    ASSERT_EQ(source.FileList()->GetItemCount(), 2);
    // Offered on the settings page, "None" first and chosen on a first start.
    wizard.Next();
    ASSERT_EQ(wizard.ActivePage(), &settings);
    QComboBox* preferred = settings.Control<QComboBox>(SettingsPage::kPreferredSubtitleLanguageId);
    ASSERT_NE(preferred, nullptr);
    EXPECT_EQ(preferred->currentText(), QStringLiteral("None"));
    EXPECT_EQ(settings.Settings().preferred_subtitle_language, "");
    preferred->setCurrentText(QStringLiteral("en"));
    wizard.Back();
    EXPECT_EQ(settings.Settings().preferred_subtitle_language, "en");

    const struct {
        const char* preferred;
        std::vector<std::string> film_tokens;
    } cases[] = {
        {"en", {"-burnsubs_track", "0"}},
        {"eng", {"-burnsubs_track", "0"}},
        {"fre", {}},  // the file beside it is the user's to choose
        {"", {}},
    };
    // A dialog that only sets the part leaves the subtitles to the preferred language.
    {
        ClipChoiceDialog dialog(source.Rows()[0], "", "eng");
        dialog.findChildren<QLineEdit*>()[0]->setText(QStringLiteral("0.5"));
        emit dialog.findChild<QDialogButtonBox*>()->accepted();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        source.SetRowChoices(0, dialog.Choices(), dialog.Subtitles());
        EXPECT_EQ(source.Rows()[0].choices.start_us, 500000);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferred);
        const std::vector<ConversionJob> jobs = plan_jobs(Chosen(c.preferred), source.Rows());
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_EQ(burn_in_tokens(jobs[0].tokens), c.film_tokens);
        EXPECT_EQ(burn_in_tokens(jobs[1].tokens), std::vector<std::string>{}) << "a file without subtitle tracks";
    }
}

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

TEST_F(ClipChoicePage, PreviewShowsThePart) {
    Start();
    source.AddFiles(Paths({two_language_clip()}));
    source.SetRowChoices(0, {1000000, 3000000, -1});
    wizard.Next();
    ASSERT_EQ(wizard.ActivePage(), &settings);
    // A little into the part, as into a whole file: a tenth of its length.
    ASSERT_TRUE(settings.PreviewPosition().has_value());
    EXPECT_DOUBLE_EQ(*settings.PreviewPosition(), 1.2);
    wizard.Back();
    source.SetRowChoices(0, {});
    wizard.Next();
    EXPECT_FALSE(settings.PreviewPosition().has_value());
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

// A film whose first 3 s are letterboxed: choosing a part judges the bars over it.
TEST_F(ClipChoicePage, ChoosingAPartJudgesTheBlackBarsOverIt) {
    ClipSpec spec;
    spec.width = 320;
    spec.height = 180;
    spec.duration = 6.0;
    spec.audio = false;
    spec.bar_top = spec.bar_bottom = 24;
    spec.bars_until = 3.0;
    Start();
    source.AddFiles(Paths({fixture_clip("bars_title_sequence.avi", spec)}));
    ASSERT_EQ(source.FileList()->GetItemCount(), 1);
    EXPECT_EQ(source.Rows()[0].black_bars, BlackBars{});

    source.SetRowChoices(0, {0, 2000000, -1});
    EXPECT_EQ(source.Rows()[0].black_bars, (BlackBars{24, 24, 0, 0}));
    const std::vector<ConversionJob> jobs = plan_jobs(Chosen(""), source.Rows());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].picture.fitted.bars, (BlackBars{24, 24, 0, 0})) << jobs[0].arguments;

    source.SetRowChoices(0, {3000000, -1, -1});
    EXPECT_EQ(source.Rows()[0].black_bars, BlackBars{});
}

}  // namespace
