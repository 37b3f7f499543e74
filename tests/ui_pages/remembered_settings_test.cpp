// Every choice of the settings page lives on into the next run through the profile; a stored
// text that no longer fits its list leaves the default; a first start points the output folder
// at the user's videos folder, and the dialogs open where the user was last.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <filesystem>
#include <functional>
#include <map>

#include "fixtures.h"
#include "history_combo.h"
#include "profile.h"
#include "planning/video_quality.h"
#include "remembered_settings.h"
#include "wizard_fixture.h"

namespace {

// Section that holds every key these helpers read and write.
const QString kSection = QStringLiteral("Settings");

// Reads the raw stored text of a key, so a test sees exactly what was written rather than what the
// loader makes of it.
QString stored(const char* key) { return platform::GetProfileString(kSection, QString::fromLatin1(key)); }

// Plants raw text under a key before loading, including texts the page itself would never write.
void store(const char* key, const QString& value) { platform::WriteProfileString(kSection, QString::fromLatin1(key), value); }

// A second run of the program: a wizard of its own over the same profile.
struct NextRun {
    // Pages of their own, separate objects from the fixture's pages, so the only thing the two
    // runs share is the profile.
    SourceFilesPage source;
    SettingsPage settings;
    ConversionPage conversion;
    WizardDialog wizard;

    NextRun() {
        // Sources, settings, conversion in that order, so one wizard.Next() from the first page
        // lands on the settings page.
        wizard.AddPage(source, 136);
        wizard.AddPage(settings, 137);
        wizard.AddPage(conversion, 138);
    }
    // Destroys the window so a test that builds a NextRun leaves none open when it ends.
    ~NextRun() { wizard.DestroyWindow(); }

    // The clip is added straight to the source page instead of through the file dialog; the
    // assertions abort the test if the window fails or the settings page is not reached.
    void ShowSettings(const std::string& clip) {
        ASSERT_TRUE(wizard.Create(nullptr));
        source.AddFiles(Paths({clip}));
        wizard.Next();
        ASSERT_EQ(wizard.ActivePage(), &settings);
    }
    // Compares by shown text, which is also the form the profile keeps, not by index.
    QString Chosen(int id) const { return settings.Control<QComboBox>(id)->currentText(); }
};

class Remembered : public PagesWizard {
protected:
    // Takes the user's path: the clip goes in through the file dialog, then "Next >" is pressed.
    void ShowSettingsPage() {
        Start();
        AddThroughDialog(Paths({clip}));
        wizard.Next();
        ASSERT_EQ(wizard.ActivePage(), &settings);
    }
    // Picks an item by its text and fails with that text when the list lacks it, so a renamed item
    // shows up as a clear failure rather than an unchanged choice.
    void Choose(int id, const QString& text) {
        QComboBox* combo = settings.Control<QComboBox>(id);
        const int position = combo->findText(text);
        ASSERT_GE(position, 0) << text.toStdString();
        combo->setCurrentIndex(position);
    }

    // One clip made from a default ClipSpec; both runs of a test list or convert this same file.
    std::string clip = fixture_clip("remembered.avi", ClipSpec{});
};

// MP4 keeps a quality factor rather than a rate: the third level, index 2 of Compact, Standard,
// High, Very high, must come back from the loader and show as "Quality: High" on a fresh page.
TEST_F(Remembered, Mp4QualityIsShownAtTheNextStart) {
    ConversionSettings chosen;
    apply_file_format(chosen, FILE_FORMAT_MP4);
    chosen.quality_factor = quality_levels()[2].factor;
    SaveRememberedSettings(chosen);
    EXPECT_EQ(LoadRememberedSettings().quality_factor, chosen.quality_factor);
    NextRun next;
    next.ShowSettings(clip);
    EXPECT_EQ(next.Chosen(SettingsPage::kVideoBitRateId), "Quality: High");
}

// Every kind of control is changed, a whole conversion runs and the window is destroyed before the
// profile is read, so the values must be stored by then.
TEST_F(Remembered, ChoicesMadeBeforeAConversionAreShownAtTheNextStart) {
    ShowSettingsPage();
    Choose(SettingsPage::kAudioFormatId, "AMR-NB");
    Choose(SettingsPage::kAudioBitRateId, "7.950");
    Choose(SettingsPage::kPictureSizeId, "128 x 96 SubQCIF");
    Choose(SettingsPage::kFrameRateId, "12");
    Choose(SettingsPage::kVideoBitRateId, "96");
    Choose(SettingsPage::kZoomModeId, "Stretch");
    Choose(SettingsPage::kFileFormatId, "3GPP2");
    Choose(SettingsPage::kExistingFilesId, "Skip");
    Choose(SettingsPage::kBlackBarCropId, "Off");
    // The size box takes typed text; "2.5 MB" is not one of its listed items and is still kept as
    // typed.
    settings.Control<QComboBox>(SettingsPage::kSizeLimitId)->setCurrentText("2.5 MB");
    // Item 2 of the subtitle list is picked by its own text; the profile is expected to keep only
    // the "fre" code checked below.
    Choose(SettingsPage::kPreferredSubtitleLanguageId, settings.Control<QComboBox>(SettingsPage::kPreferredSubtitleLanguageId)->itemText(2));
    settings.Control<QSlider>(SettingsPage::kVolumeId)->setValue(3);
    settings.Control<QCheckBox>(SettingsPage::kEvenLoudnessId)->setChecked(true);
    settings.Control<QSpinBox>(SettingsPage::kSimultaneousJobsId)->setValue(1);
    // The batch has to end before the window goes, or the conversion would be cut off under the
    // test.
    ConvertInto(output.path());
    ASSERT_TRUE(WaitForBatchEnd());
    wizard.DestroyWindow();

    // Kept by item text.
    EXPECT_EQ(stored(kAudioFormatKey), "AMR-NB");
    EXPECT_EQ(stored(kPictureSizeKey), "128 x 96 SubQCIF");
    EXPECT_EQ(stored(kFrameRateKey), "12");
    EXPECT_EQ(stored(kVolumeKey), "3");
    EXPECT_EQ(stored(kExistingFilesKey), "Skip");
    EXPECT_EQ(stored(kBlackBarCropKey), "Off");
    EXPECT_EQ(stored(kSimultaneousJobsKey), "1");
    EXPECT_EQ(stored(kMaxSizeKey), "2.5 MB");
    // This key has no named constant, so its literal text is checked.
    EXPECT_EQ(stored("PreferredSubtitleLanguage"), "fre");

    NextRun next;
    next.ShowSettings(clip);
    // Sample rate 8000 and Mono were never picked; they come with AMR-NB, whose lists hold only
    // those items.
    const std::map<int, QString> expected{
        {SettingsPage::kFileFormatId, "3GPP2"},           {SettingsPage::kAudioFormatId, "AMR-NB"},
        {SettingsPage::kSampleRateId, "8000"},            {SettingsPage::kAudioBitRateId, "7.950"},
        {SettingsPage::kChannelsId, "Mono"},              {SettingsPage::kPictureSizeId, "128 x 96 SubQCIF"},
        {SettingsPage::kFrameRateId, "12"},               {SettingsPage::kVideoBitRateId, "96"},
        {SettingsPage::kZoomModeId, "Stretch"},           {SettingsPage::kExistingFilesId, "Skip"},
        {SettingsPage::kSizeLimitId, "2.5 MB"},           {SettingsPage::kBlackBarCropId, "Off"},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(next.Chosen(id), text) << id;
    EXPECT_EQ(next.settings.Control<QSlider>(SettingsPage::kVolumeId)->value(), 3);
    EXPECT_TRUE(next.settings.Control<QCheckBox>(SettingsPage::kEvenLoudnessId)->isChecked());
    // The checked even-loudness box is expected to set a loudness target of -16 in the settings.
    EXPECT_EQ(next.settings.Settings().loudness, -16);
    EXPECT_EQ(next.settings.GetDlgItemText(SettingsPage::kVolumeTextId), "3");
    EXPECT_EQ(next.settings.Control<QSpinBox>(SettingsPage::kSimultaneousJobsId)->value(), 1);
    // The folder typed before the conversion comes back as the box's text in the next run.
    EXPECT_EQ(next.settings.FolderBox()->currentText().toStdString(), output.path());
    // The builder sees them before the page is left.
    EXPECT_EQ(next.settings.Settings().existing_files, ExistingFiles::Skip);
    EXPECT_EQ(next.settings.Settings().audio_bit_rate, "7.950");
    EXPECT_EQ(next.settings.Settings().preferred_subtitle_language, "fre");
    // The combo shows a longer text that begins with the code kept in the profile.
    EXPECT_TRUE(next.Chosen(SettingsPage::kPreferredSubtitleLanguageId).startsWith("fre"));
}

// "< Back" saves as well; the audio format, never touched, is still written with its default
// "AAC-LC", so unchanged controls are stored too.
TEST_F(Remembered, LeavingThePageBackwardsKeepsTheChoicesToo) {
    ShowSettingsPage();
    Choose(SettingsPage::kChannelsId, "Mono");
    Choose(SettingsPage::kSampleRateId, "44100");
    Choose(SettingsPage::kExistingFilesId, "Replace");
    wizard.Back();
    EXPECT_EQ(stored(kChannelsKey), "Mono");
    EXPECT_EQ(stored(kSampleRateKey), "44100");
    EXPECT_EQ(stored(kExistingFilesKey), "Replace");
    EXPECT_EQ(stored(kAudioFormatKey), "AAC-LC");
}

// A profile preset for the loader: keys with raw texts, and how the expected result differs from a
// default ConversionSettings.
struct StoredCase {
    const char* name;
    std::map<const char*, QString> stored;
    std::function<void(ConversionSettings&)> expected_change;  // from the defaults
};

// Prints just the name, so gtest reports the case by name instead of a byte dump.
void PrintTo(const StoredCase& c, std::ostream* out) { *out << c.name; }

class StoredChoices : public PagesWizard, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredChoices, AreRestoredInOrderAndIgnoredWhenNotInTheirList) {
    // The map orders keys by pointer value, not by text, so the writing order is arbitrary and the
    // loader must not depend on it.
    for (const auto& [key, value] : GetParam().stored) store(key, value);
    ConversionSettings expected;
    GetParam().expected_change(expected);
    const ConversionSettings loaded = LoadRememberedSettings();
    EXPECT_EQ(loaded.file_format, expected.file_format);
    EXPECT_EQ(loaded.audio_format, expected.audio_format);
    EXPECT_EQ(loaded.sample_rate, expected.sample_rate);
    EXPECT_EQ(loaded.audio_bit_rate, expected.audio_bit_rate);
    EXPECT_EQ(loaded.channels, expected.channels);
    EXPECT_EQ(loaded.volume, expected.volume);
    EXPECT_EQ(loaded.picture_size, expected.picture_size);
    EXPECT_EQ(loaded.frame_rate, expected.frame_rate);
    EXPECT_EQ(loaded.video_bit_rate, expected.video_bit_rate);
    EXPECT_EQ(loaded.zoom_mode, expected.zoom_mode);
    EXPECT_EQ(loaded.orientation, expected.orientation);
    EXPECT_EQ(loaded.existing_files, expected.existing_files);
    EXPECT_EQ(loaded.output_folder, "");
}

INSTANTIATE_TEST_SUITE_P(
    Profile, StoredChoices,
    ::testing::Values(
        StoredCase{"NothingStoredGivesTheDefaults", {}, [](ConversionSettings&) {}},
        StoredCase{"AudioFormatComesBeforeItsLists",
                   {{kSampleRateKey, "8000"}, {kAudioBitRateKey, "5.150"}, {kAudioFormatKey, "AMR-NB"}},
                   [](ConversionSettings& s) {
                       // AMR-NB's defaults come first; 8000 is its only sample rate and 5.150 is
                       // in its bit-rate list, so only the bit rate moves, although the format key
                       // sorts in no fixed place among the others.
                       apply_audio_format(s, AUDIO_AMR_NB);
                       s.audio_bit_rate = "5.150";
                   }},
        StoredCase{"TextsOfTheOtherAudioFormatAreIgnored",
                   {{kAudioFormatKey, "AMR-NB"}, {kSampleRateKey, "22050"}, {kChannelsKey, "Stereo"}, {kAudioBitRateKey, "48"}},
                   [](ConversionSettings& s) { apply_audio_format(s, AUDIO_AMR_NB); }},
        StoredCase{"UnknownTextsAndBadNumbersAreIgnored",
                   {{kFileFormatKey, "3GPP9"}, {kFrameRateKey, "13"}, {kVideoBitRateKey, "200 "}, {kZoomModeKey, "letterbox"},
                    {kVolumeKey, "201"}, {kExistingFilesKey, "Ask"}, {kPictureSizeKey, ""}},
                   [](ConversionSettings&) {}},
        StoredCase{"FileFormatComesFirstAndDecidesTheLists",
                   {{kAudioFormatKey, "AMR-NB"}, {kPictureSizeKey, "128 x 96 SubQCIF"}, {kFileFormatKey, "MP4 (H.264 + AAC)"},
                    {kVolumeKey, "12"}},
                   [](ConversionSettings& s) {
                       // The file format is applied first: AMR-NB and SubQCIF are not in MP4's
                       // lists and fall back to MP4's defaults, while the volume has no list and
                       // stays at 12.
                       apply_file_format(s, FILE_FORMAT_MP4);
                       s.volume = 12;
                   }},
        StoredCase{"EveryListByItsText",
                   {{kFileFormatKey, "3GPP2"}, {kChannelsKey, "Mono"}, {kVolumeKey, "-200"}, {kPictureSizeKey, "352 x 288"},
                    {kFrameRateKey, "30 (NTSC)"}, {kVideoBitRateKey, "1200"}, {kZoomModeKey, "Pan & Scan"},
                    {kExistingFilesKey, "Replace"}, {kSampleRateKey, "48000"}, {kAudioBitRateKey, "16"},
                    {kOrientationKey, "Always landscape"}},
                   [](ConversionSettings& s) {
                       // These are positions in the 3GPP2 lists: picture size 2 is "352 x 288",
                       // frame rate 9 is "30 (NTSC)" in the ten-item list, and channels 0 is Mono.
                       s.file_format = 1;
                       s.channels = 0;
                       // -200 is the slider's lowest value and is kept, while 201 in the case
                       // above lies outside and is dropped.
                       s.volume = -200;
                       s.picture_size = 2;
                       s.frame_rate = 9;
                       s.video_bit_rate = "1200";
                       s.zoom_mode = ZoomMode::PanAndScan;
                       s.orientation = Orientation::AlwaysLandscape;
                       s.existing_files = ExistingFiles::Replace;
                       s.sample_rate = "48000";
                       s.audio_bit_rate = "16";
                   }}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST_F(Remembered, FilesAtOnceRunsFromOneToTheCoresAndMissingMeansAllCores) {
    const int cores = MaxSimultaneousJobs();
    const struct {
        const char* stored;
        int expected;
    } cases[] = {{"", cores}, {"0", cores}, {"1", 1}, {"-3", cores}, {"many", cores}, {"100000", cores}};
    for (const auto& c : cases) {
        store(kSimultaneousJobsKey, c.stored);
        EXPECT_EQ(RememberedSimultaneousJobs(), c.expected) << c.stored;
    }
    // The last stored text, "100000", also shows as the core count in the page's spin box.
    ShowSettingsPage();
    const QSpinBox* jobs = settings.Control<QSpinBox>(SettingsPage::kSimultaneousJobsId);
    EXPECT_EQ(jobs->minimum(), 1);
    EXPECT_EQ(jobs->maximum(), cores);
    EXPECT_EQ(jobs->value(), cores);
}

TEST_F(Remembered, FirstStartOutputsIntoTheVideosFolderAndTheFolderDialogStartsThere) {
    ShowSettingsPage();
    EXPECT_EQ(settings.FolderBox()->currentText().toStdString(), VideosFolder());
    EXPECT_EQ(settings.Control<QComboBox>(SettingsPage::kExistingFilesId)->currentText(), "Keep both");

    // With no answer the folder dialog acts as cancelled, so the click only records where it
    // opened.
    folder_answer.reset();
    settings.Control<QPushButton>(SettingsPage::kSelectFolderId)->click();
    ASSERT_EQ(folder_starts.size(), 1u);
    EXPECT_EQ(folder_starts[0].toStdString(), VideosFolder());

    // "Next >" makes the folder that is not there yet.
    settings.FolderBox()->setEditText(QString::fromStdString(VideosFolder()));
    wizard.Next();
    ASSERT_TRUE(WaitForBatchEnd());
    // The output takes the clip's base name with ".3gp", the 3GPP default.
    EXPECT_TRUE(std::filesystem::is_regular_file(VideosFolder() + "/remembered.3gp"));
}

// The first dialog has no folder to start in; the second starts in the folder of the clip just
// chosen, and a new run, sharing only the profile, starts there as well.
TEST_F(Remembered, FileDialogOpensInTheFolderOfTheFilesChosenLast) {
    Start();
    AddThroughDialog(Paths({clip}));
    AddThroughDialog(Paths({clip}));
    ASSERT_EQ(open_requests.size(), 2u);
    EXPECT_EQ(open_requests[0].directory, "");
    const QString clip_folder = QFileInfo(QString::fromStdString(clip)).absolutePath();
    EXPECT_EQ(open_requests[1].directory, clip_folder);

    NextRun next;
    // Only the window is created, so the click on Add gives the third recorded request.
    ASSERT_TRUE(next.wizard.Create(nullptr));
    next.source.Control<QPushButton>(SourceFilesPage::kAddId)->click();
    ASSERT_EQ(open_requests.size(), 3u);
    EXPECT_EQ(open_requests[2].directory, clip_folder);
}

}  // namespace
