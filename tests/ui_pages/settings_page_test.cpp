// The settings page: its choices and defaults, the audio format's dependent lists, the volume
// number, the refusal of an empty output folder, and the folder history in the profile.
#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <filesystem>
#include <map>

#include "cell_list_ctrl.h"
#include "fixtures.h"
#include "history_combo.h"
#include "profile.h"
#include "planning/video_quality.h"
#include "wizard_fixture.h"

namespace {

using Profile = std::map<int, std::string>;  // entry position -> folder

// History entries live under this prefix plus their position; the bare prefix holds the current
// folder.
const QString kSection = QStringLiteral("Settings");
const QString kPrefix = QStringLiteral("OutputPathHistoryCombo");

// Writes only the positions given, so a case can leave a gap.
void write_entries(const Profile& entries) {
    for (const auto& [position, folder] : entries)
        platform::WriteProfileString(kSection, kPrefix + QString::number(position), QString::fromStdString(folder));
}

// Scans positions 0 to 11, past the ten the history keeps, so a write beyond the tenth would show
// as an extra entry; empty texts count as absent.
Profile read_entries() {
    Profile entries;
    for (int position = 0; position < 12; ++position) {
        const QString value = platform::GetProfileString(kSection, kPrefix + QString::number(position));
        if (!value.isEmpty()) entries[position] = value.toStdString();
    }
    return entries;
}

class Settings : public PagesWizard {
protected:
    // Shows the settings page (the source list needs a row for "Next >").
    void ShowSettingsPage() {
        Start();
        // The clip goes in through the file dialog, as a user adds it.
        AddThroughDialog(Paths({fixture_clip("settings.avi", ClipSpec{})}));
        wizard.Next();
        ASSERT_EQ(wizard.ActivePage(), &settings);
    }
    QComboBox* Combo(int id) const { return settings.Control<QComboBox>(id); }
    // Collects every item's text in order, so a whole list can be compared at once.
    QStringList Items(int id) const {
        QStringList items;
        for (int i = 0; i < Combo(id)->count(); ++i) items << Combo(id)->itemText(i);
        return items;
    }
    QString Chosen(int id) const { return Combo(id)->currentText(); }
};

TEST_F(Settings, FreshStartShowsTheDefaults) {
    ShowSettingsPage();
    const std::map<int, QString> expected{
        {SettingsPage::kFileFormatId, "3GPP"},       {SettingsPage::kAudioFormatId, "AAC-LC"},
        {SettingsPage::kSampleRateId, "22050"},      {SettingsPage::kAudioBitRateId, "48"},
        {SettingsPage::kChannelsId, "Stereo"},       {SettingsPage::kPictureSizeId, "176 x 144 QCIF"},
        {SettingsPage::kFrameRateId, "15"},          {SettingsPage::kVideoBitRateId, "200"},
        {SettingsPage::kZoomModeId, "LetterBox"},    {SettingsPage::kOrientationId, "Same as source"},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(Chosen(id), text) << id;
    // Joining with commas lets the whole list be checked in one comparison.
    EXPECT_EQ(Items(SettingsPage::kFrameRateId).join(","), "5,10,12,15,18,20,22,24 (Film),25 (PAL),30 (NTSC)");
    EXPECT_EQ(Items(SettingsPage::kZoomModeId).join(","), "LetterBox,Pan & Scan,Stretch");
    // The sample rates are a fixed list, while the folder box takes typed paths.
    EXPECT_FALSE(Combo(SettingsPage::kSampleRateId)->isEditable());
    EXPECT_TRUE(settings.FolderBox()->isEditable());
    // A first start outputs into the user's videos folder.
    EXPECT_EQ(settings.FolderBox()->currentText().toStdString(), VideosFolder());
    EXPECT_EQ(Chosen(SettingsPage::kExistingFilesId), "Keep both");
    EXPECT_EQ(Items(SettingsPage::kExistingFilesId).join(","), "Keep both,Replace,Skip");
    EXPECT_EQ(Chosen(SettingsPage::kBlackBarCropId), "Automatic");
    EXPECT_EQ(Items(SettingsPage::kBlackBarCropId).join(","), "Automatic,Off");

    const QSlider* volume = settings.Control<QSlider>(SettingsPage::kVolumeId);
    EXPECT_EQ(volume->minimum(), -200);
    EXPECT_EQ(volume->maximum(), 200);
    // A page step of 20 crosses the 400-wide range from -200 to 200 in 20 steps.
    EXPECT_EQ(volume->pageStep(), 20);
    EXPECT_EQ(volume->value(), 0);
    EXPECT_EQ(settings.GetDlgItemText(SettingsPage::kVolumeTextId), "0");
    EXPECT_EQ(Buttons(), "110");
}

// A new audio format rebuilds its dependent lists with that format's defaults, so the first items
// picked just before are replaced by 22050 and Stereo on the way back.
TEST_F(Settings, AudioFormatResetsItsListsAndTheVolumeShowsItsNumber) {
    ShowSettingsPage();
    Combo(SettingsPage::kSampleRateId)->setCurrentIndex(0);
    Combo(SettingsPage::kChannelsId)->setCurrentIndex(0);

    Combo(SettingsPage::kAudioFormatId)->setCurrentIndex(1);
    EXPECT_EQ(Items(SettingsPage::kSampleRateId), QStringList{"8000"});
    EXPECT_EQ(Items(SettingsPage::kChannelsId), QStringList{"Mono"});
    // AMR-NB offers eight bit rates and picks 12.200.
    EXPECT_EQ(Items(SettingsPage::kAudioBitRateId).size(), 8);
    EXPECT_EQ(Chosen(SettingsPage::kAudioBitRateId), "12.200");

    Combo(SettingsPage::kAudioFormatId)->setCurrentIndex(0);
    EXPECT_EQ(Chosen(SettingsPage::kSampleRateId), "22050");
    EXPECT_EQ(Chosen(SettingsPage::kAudioBitRateId), "48");
    EXPECT_EQ(Chosen(SettingsPage::kChannelsId), "Stereo");

    QSlider* volume = settings.Control<QSlider>(SettingsPage::kVolumeId);
    // Both ends and a value between are echoed as plain numbers, the minimum with its minus sign.
    volume->setValue(-200);
    EXPECT_EQ(settings.GetDlgItemText(SettingsPage::kVolumeTextId), "-200");
    volume->setValue(45);
    EXPECT_EQ(settings.GetDlgItemText(SettingsPage::kVolumeTextId), "45");
}

// Quality steps are appended after the twelve rates, hence mid(12); the "Kbps" unit goes blank
// while a step is chosen.
TEST_F(Settings, Mp4OffersQualityStepsAfterTheRatesThatStayThroughSizeChanges) {
    ShowSettingsPage();
    EXPECT_FALSE(Items(SettingsPage::kVideoBitRateId).join(",").contains("Quality")) << "3GP keeps its rates";
    Combo(SettingsPage::kFileFormatId)->setCurrentText("MP4 (H.264 + AAC)");
    EXPECT_EQ(Items(SettingsPage::kVideoBitRateId).mid(12),
              (QStringList{"Quality: Compact", "Quality: Standard", "Quality: High", "Quality: Very high"}));
    EXPECT_EQ(settings.GetDlgItemText(SettingsPage::kVideoBitRateUnitId), "Kbps");

    Combo(SettingsPage::kVideoBitRateId)->setCurrentText("Quality: High");
    EXPECT_EQ(settings.GetDlgItemText(SettingsPage::kVideoBitRateUnitId), "");
    // A new picture size keeps the chosen quality step.
    Combo(SettingsPage::kPictureSizeId)->setCurrentText("640 x 360");
    EXPECT_EQ(Chosen(SettingsPage::kVideoBitRateId), "Quality: High");
    settings.FolderBox()->setEditText(QString::fromStdString(output.path()));
    // 0 lets the page be left; -1, as in the size-limit test, keeps the user on it.
    ASSERT_EQ(settings.OnNext(), 0);
    EXPECT_EQ(settings.Settings().quality_factor, quality_levels()[2].factor);
    EXPECT_EQ(settings.Settings().video_bit_rate, "1000") << "the size's rate, should the user go back to rates";

    // Back in 3GPP the unit returns and the quality factor is 0 again.
    Combo(SettingsPage::kFileFormatId)->setCurrentText("3GPP");
    EXPECT_EQ(settings.GetDlgItemText(SettingsPage::kVideoBitRateUnitId), "Kbps");
    ASSERT_EQ(settings.OnNext(), 0);
    EXPECT_EQ(settings.Settings().quality_factor, 0);
}

// Picks made in 3GPP do not carry over: MP4 brings its own defaults, and 3GPP2 afterwards brings
// its defaults rather than the earlier picks.
TEST_F(Settings, FileFormatSwitchesTheListsAndTheirDefaults) {
    ShowSettingsPage();
    Combo(SettingsPage::kPictureSizeId)->setCurrentIndex(2);
    Combo(SettingsPage::kVideoBitRateId)->setCurrentIndex(13);
    Combo(SettingsPage::kZoomModeId)->setCurrentIndex(1);

    Combo(SettingsPage::kFileFormatId)->setCurrentText("MP4 (H.264 + AAC)");
    EXPECT_EQ(Items(SettingsPage::kPictureSizeId),
              (QStringList{"320 x 240", "480 x 360", "640 x 360", "854 x 480", "1280 x 720"}));
    EXPECT_EQ(Chosen(SettingsPage::kPictureSizeId), "1280 x 720");
    EXPECT_EQ(Chosen(SettingsPage::kVideoBitRateId), "2500");
    // Item 11 is the last rate before the quality steps that start at 12.
    EXPECT_EQ(Items(SettingsPage::kVideoBitRateId)[11], "4000");
    EXPECT_EQ(Chosen(SettingsPage::kFrameRateId), "Same as source");
    EXPECT_EQ(Items(SettingsPage::kAudioFormatId), QStringList{"AAC-LC"});
    EXPECT_EQ(Items(SettingsPage::kSampleRateId), (QStringList{"44100", "48000"}));
    EXPECT_EQ(Chosen(SettingsPage::kAudioBitRateId), "128");
    EXPECT_EQ(Chosen(SettingsPage::kChannelsId), "Stereo");
    EXPECT_EQ(Chosen(SettingsPage::kZoomModeId), "Pan & Scan");

    // Each picture size brings its own rate: 640 x 360 gives 1000.
    Combo(SettingsPage::kPictureSizeId)->setCurrentText("640 x 360");
    EXPECT_EQ(Chosen(SettingsPage::kVideoBitRateId), "1000");
    settings.FolderBox()->setEditText(QString::fromStdString(output.path()));
    ASSERT_EQ(settings.OnNext(), 0);
    EXPECT_EQ(settings.Settings().file_format, FILE_FORMAT_MP4);
    // picture_size is the position in MP4's list, where 640 x 360 is item 2.
    EXPECT_EQ(settings.Settings().picture_size, 2);
    EXPECT_EQ(settings.Settings().video_bit_rate, "1000");
    EXPECT_EQ(settings.Settings().frame_rate, FRAME_RATE_SAME_AS_SOURCE);
    EXPECT_EQ(settings.Settings().sample_rate, "44100");

    Combo(SettingsPage::kFileFormatId)->setCurrentText("3GPP2");
    EXPECT_EQ(Items(SettingsPage::kPictureSizeId), (QStringList{"128 x 96 SubQCIF", "176 x 144 QCIF", "352 x 288", "320 x 240"}));
    EXPECT_EQ(Chosen(SettingsPage::kPictureSizeId), "176 x 144 QCIF");
    EXPECT_EQ(Chosen(SettingsPage::kVideoBitRateId), "200");
    EXPECT_EQ(Chosen(SettingsPage::kFrameRateId), "15");
    EXPECT_EQ(Items(SettingsPage::kAudioFormatId), (QStringList{"AAC-LC", "AMR-NB"}));
    EXPECT_EQ(Chosen(SettingsPage::kSampleRateId), "22050");
    EXPECT_EQ(Chosen(SettingsPage::kAudioBitRateId), "48");
}

TEST_F(Settings, NextTakesTheControlsIntoTheSettings) {
    ShowSettingsPage();
    // AMR-NB and bit-rate item 2 give "5.900" below.
    Combo(SettingsPage::kAudioFormatId)->setCurrentIndex(1);
    Combo(SettingsPage::kAudioBitRateId)->setCurrentIndex(2);
    Combo(SettingsPage::kPictureSizeId)->setCurrentIndex(2);
    Combo(SettingsPage::kFrameRateId)->setCurrentIndex(9);
    Combo(SettingsPage::kVideoBitRateId)->setCurrentIndex(13);
    Combo(SettingsPage::kZoomModeId)->setCurrentIndex(1);
    // The file format changes last; the values checked below are what remain after that switch.
    Combo(SettingsPage::kFileFormatId)->setCurrentIndex(1);
    settings.Control<QSlider>(SettingsPage::kVolumeId)->setValue(-120);
    settings.FolderBox()->setEditText(QString::fromStdString(output.path()));

    EXPECT_EQ(settings.OnNext(), 0);
    const ConversionSettings& chosen = settings.Settings();
    EXPECT_EQ(chosen.output_folder, output.path());
    EXPECT_EQ(chosen.file_format, 1);
    EXPECT_EQ(chosen.audio_format, AUDIO_AMR_NB);
    EXPECT_EQ(chosen.sample_rate, "8000");
    EXPECT_EQ(chosen.audio_bit_rate, "5.900");
    EXPECT_EQ(chosen.channels, 0);
    EXPECT_EQ(chosen.volume, -120);
    EXPECT_EQ(chosen.picture_size, 2);
    EXPECT_EQ(chosen.frame_rate, 9);
    EXPECT_EQ(chosen.video_bit_rate, "1200");
    EXPECT_EQ(chosen.zoom_mode, ZoomMode::PanAndScan);
}

// A size limit, chosen or typed in decimal units, takes the video bit rate out of the user's hands;
// a text that is no size keeps the user on the page.
TEST_F(Settings, SizeLimitTakesOverTheVideoBitRate) {
    // A valid folder is typed first, so any refusal comes from the size text alone.
    ShowSettingsPage();
    settings.FolderBox()->setEditText(QString::fromStdString(output.path()));
    QComboBox* limit = Combo(SettingsPage::kSizeLimitId);
    EXPECT_EQ(Items(SettingsPage::kSizeLimitId),
              QStringList({"No limit", "300 KB", "600 KB", "1 MB", "3.5 MB", "10 MB", "16 MB", "25 MB", "50 MB", "100 MB"}));
    EXPECT_EQ(Chosen(SettingsPage::kSizeLimitId), "No limit");
    EXPECT_TRUE(Combo(SettingsPage::kVideoBitRateId)->isEnabled());
    EXPECT_TRUE(settings.GetDlgItemText(SettingsPage::kSizeLimitNoteId).contains("KB = 1000 bytes, MB = 1,000,000 bytes"));

    // Each row holds typed text, OnNext's result, the byte count expected, and whether the rate
    // box stays enabled; "2.5M" reads as 2.5 × 1,000,000 = 2,500,000, and "lots" is refused with
    // one message box and leaves that 2,500,000 in place.
    const struct {
        const char* typed;
        int next;
        std::int64_t bytes;
        bool bit_rate_enabled;
    } cases[] = {{"300 KB", 0, 300000, false}, {"2.5M", 0, 2500000, false}, {"lots", -1, 2500000, false}, {"No limit", 0, 0, true}};
    for (const auto& c : cases) {
        // Cleared for each row, so the count covers only that row.
        boxes.clear();
        limit->setCurrentText(c.typed);
        EXPECT_EQ(settings.OnNext(), c.next) << c.typed;
        EXPECT_EQ(settings.Settings().max_size_bytes, c.bytes) << c.typed;
        EXPECT_EQ(boxes.size(), c.next == 0 ? 0u : 1u) << c.typed;
        // The rate box and note are checked only when the size was accepted.
        if (c.next == 0) {
            EXPECT_EQ(Combo(SettingsPage::kVideoBitRateId)->isEnabled(), c.bit_rate_enabled) << c.typed;
            EXPECT_EQ(settings.GetDlgItemText(SettingsPage::kSizeLimitNoteId).contains("sets the video bit rate"),
                      !c.bit_rate_enabled) << c.typed;
        }
    }
}

TEST_F(Settings, AnEmptyFolderKeepsTheUserOnThePage) {
    ShowSettingsPage();
    // Blank text counts as no folder, the same as empty.
    for (const char* typed : {"", "   "}) {
        boxes.clear();
        // Counters start from zero and the dialog answers as cancelled for each text.
        folder_dialogs = 0;
        folder_answer.reset();
        settings.FolderBox()->setEditText(typed);

        wizard.Next();

        EXPECT_EQ(wizard.ActivePage(), &settings) << '"' << typed << '"';
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Please choose the folder to output!");
        EXPECT_EQ(boxes[0].type, platform::MB_OK);
        // Besides the message, the folder dialog opens once by itself.
        EXPECT_EQ(folder_dialogs, 1);
        EXPECT_EQ(settings.FolderBox()->currentText(), typed) << "a cancelled dialog changes nothing";
    }
    // A folder chosen in that dialog lands in the box; the user still goes on with "Next >".
    folder_answer = QString::fromStdString(output.path());
    settings.FolderBox()->setEditText("");
    wizard.Next();
    // Even with the folder filled in by the dialog, this press stays on the page.
    EXPECT_EQ(wizard.ActivePage(), &settings);
    EXPECT_EQ(settings.FolderBox()->currentText().toStdString(), output.path());
}

// A new folder may lie several levels deep; one that cannot hold files is explained while the
// user can still change it, instead of failing every file of the batch.
TEST_F(Settings, NextCreatesANewFolderOrSaysWhyItCannotBeUsed) {
    ShowSettingsPage();
    // A plain file named "taken" makes "taken/phone" impossible to create.
    write_random_file(output.file("taken"), 10);

    settings.FolderBox()->setEditText(QString::fromStdString(output.file("taken/phone")));
    wizard.Next();
    EXPECT_EQ(wizard.ActivePage(), &settings);
    ASSERT_EQ(boxes.size(), 1u);
    // This refusal shows an exclamation icon, unlike the plain one for an empty folder.
    EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(output.file("taken/phone")))) << boxes[0].text.toStdString();
    // No folder dialog opens here, unlike the empty case.
    EXPECT_EQ(folder_dialogs, 0);

    const std::string nested = output.file("new folder/phone clips");
    settings.FolderBox()->setEditText(QString::fromStdString(nested));
    wizard.Next();
    EXPECT_EQ(wizard.ActivePage(), &conversion);
    ASSERT_TRUE(WaitForBatchEnd());
    ASSERT_EQ(boxes.size(), 2u);
    // The summary gives the count and the folder, then a blank line and each output name followed
    // by an em dash.
    EXPECT_TRUE(boxes[1].text.startsWith(QString::fromStdString("1 file was converted into " + nested + "\n\nsettings.3gp \u2014 ")))
        << boxes[1].text.toStdString();
    EXPECT_EQ(conversion.ConversionList()->GetCellText(0, ConversionPage::kProgressColumn), "Completed");
    EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/settings.3gp"));
}

TEST_F(Settings, SelectPutsTheChosenFolderIntoTheBoxAndCancelChangesNothing) {
    ShowSettingsPage();
    QPushButton* select = settings.Control<QPushButton>(SettingsPage::kSelectFolderId);
    folder_answer = QString::fromStdString(output.path());
    select->click();
    EXPECT_EQ(settings.FolderBox()->currentText().toStdString(), output.path());
    folder_answer.reset();
    select->click();
    EXPECT_EQ(settings.FolderBox()->currentText().toStdString(), output.path());
    // Both clicks opened the dialog, though only the first changed the box.
    EXPECT_EQ(folder_dialogs, 2);
}

// One history scenario: the positions stored beforehand, how many the box lists, what is left in
// the box and by which button, and the profile afterwards including the current folder.
struct HistoryCase {
    const char* name;
    Profile stored;
    int loaded;         // entries the folder box lists
    std::string typed;  // the folder box's text when the page is left; "@" stands for a temporary folder
    bool leave_by_next;  // else by "< Back"
    Profile expected;
    std::string expected_current;
};

void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.name; }

class FolderHistory : public Settings, public ::testing::WithParamInterface<HistoryCase> {
protected:
    std::string Resolved(std::string text) const {
        // Only the first "@" is replaced, which is all any case uses.
        if (const size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, output.path());
        return text;
    }
    Profile Resolved(const Profile& entries) const {
        Profile resolved;
        for (const auto& [position, folder] : entries) resolved[position] = Resolved(folder);
        return resolved;
    }
};

TEST_P(FolderHistory, IsLoadedOnEntryAndSavedOnLeaving) {
    const HistoryCase& c = GetParam();
    write_entries(Resolved(c.stored));
    ShowSettingsPage();
    EXPECT_EQ(settings.FolderBox()->count(), c.loaded);

    settings.FolderBox()->setEditText(QString::fromStdString(Resolved(c.typed)));
    if (c.leave_by_next) {
        wizard.Next();
        EXPECT_EQ(wizard.ActivePage(), &conversion);
        ASSERT_TRUE(WaitForBatchEnd());
        // Only a finished Next has a current folder in the settings to compare.
        EXPECT_EQ(settings.Settings().output_folder, Resolved(c.expected_current));
    } else {
        wizard.Back();
        EXPECT_EQ(wizard.ActivePage(), &source);
    }

    EXPECT_EQ(read_entries(), Resolved(c.expected));
    // The bare prefix key holds the folder that was current on leaving.
    EXPECT_EQ(platform::GetProfileString(kSection, kPrefix).toStdString(), Resolved(c.expected_current));
}

// A full history, /clips/0 to /clips/9 at positions 0 to 9.
Profile ten_entries() {
    Profile entries;
    for (int position = 0; position < 10; ++position) entries[position] = "/clips/" + std::to_string(position);
    return entries;
}

// "/new" on top pushes /clips/0 to /clips/8 down one place and drops /clips/9.
Profile new_then_nine() {
    Profile entries{{0, "/new"}};
    for (int position = 1; position < 10; ++position) entries[position] = "/clips/" + std::to_string(position - 1);
    return entries;
}

// The gap at position 2 stops loading after two entries: an empty box leaves the profile
// untouched, while a new folder rewrites positions 0 to 2 and clears /d.
INSTANTIATE_TEST_SUITE_P(
    Page, FolderHistory,
    ::testing::Values(
        HistoryCase{"TypedFolderIsTrimmed", {}, 0, "  @/clips out  ", true, {{0, "@/clips out"}}, "@/clips out"},
        HistoryCase{"ChosenEntryMovesToTheTop",
                    {{0, "/a"}, {1, "/b"}, {2, "/c"}, {3, "/d"}}, 4, "/d", false,
                    {{0, "/d"}, {1, "/a"}, {2, "/b"}, {3, "/c"}}, "/d"},
        HistoryCase{"OldestEntryDropsOut", ten_entries(), 10, "/new", false, new_then_nine(), "/new"},
        HistoryCase{"EmptyBoxKeepsEntriesBeyondAGap",
                    {{0, "/a"}, {1, "/b"}, {3, "/d"}}, 2, "", false,
                    {{0, "/a"}, {1, "/b"}, {3, "/d"}}, ""},
        HistoryCase{"NewFolderSweepsEntriesBeyondAGap",
                    {{0, "/a"}, {1, "/b"}, {3, "/d"}}, 2, "/c", false,
                    {{0, "/c"}, {1, "/a"}, {2, "/b"}}, "/c"}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

}  // namespace
