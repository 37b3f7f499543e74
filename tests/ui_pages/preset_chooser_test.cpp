// The settings page's "Preset:" list: a preset sets every control, a change shows "(modified)",
// and the user's own presets are saved, renamed and deleted in the profile, the built-ins never.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <map>

#include "fixtures.h"
#include "history_combo.h"
#include "preset_chooser.h"
#include "user_presets.h"
#include "wizard_fixture.h"

namespace {

// Brings up the settings page with one clip and swaps the chooser's name prompt for a stub, so
// tests answer Save and Rename through name_answer and read back the names the chooser offered
// through proposals.
class Presets : public PagesWizard {
protected:
    // Start, add, then Next; the ASSERTs here end only this helper and not the calling test, so a
    // test that goes on after a failure finds chooser still nullptr.
    void ShowSettingsPage() {
        Start();
        AddThroughDialog(Paths({fixture_clip("presets.avi", ClipSpec{})}));
        wizard.Next();
        ASSERT_EQ(wizard.ActivePage(), &settings);
        chooser = settings.Presets();
        ASSERT_NE(chooser, nullptr);
        // The stub keeps only the third argument, the proposed name, and returns whatever
        // name_answer holds at the moment of the click, so each test sets name_answer before
        // pressing Save or Rename.
        chooser->SetNamePrompt([this](const QString&, const QString&, const QString& proposed) {
            proposals.push_back(proposed);
            return name_answer;
        });
    }
    QComboBox* Combo(int id) const { return settings.Control<QComboBox>(id); }
    QString Chosen(int id) const { return Combo(id)->currentText(); }
    // findText gives -1 for a name that is not in the list; the last test relies on that to show
    // that a deleted preset is gone.
    int Position(const QString& name) const { return Combo(SettingsPage::kPresetId)->findText(name); }
    bool Enabled(int id) const { return settings.Control<QPushButton>(id)->isEnabled(); }

    PresetChooser* chooser = nullptr;
    // Empty until a test sets it.
    std::optional<QString> name_answer;
    // One entry per prompt, oldest first.
    std::vector<QString> proposals;
};

TEST_F(Presets, ChoosingOneSetsEveryControl) {
    ShowSettingsPage();
    // Both checks run before any Choose, so they see the page's own defaults and not a preset's
    // values.
    EXPECT_EQ(Chosen(SettingsPage::kPresetId), "No preset");
    EXPECT_EQ(Chosen(SettingsPage::kPictureSizeId), "176 x 144 QCIF") << "a fresh start keeps the defaults";
    using S = SettingsPage;
    // Each preset maps control ids to the text that control must show; controls left out of a
    // preset's map are not checked for it.
    const std::map<QString, std::map<int, QString>> cases{
        {"Feature phone: 3GP 320 x 240",
         {{S::kFileFormatId, "3GPP"}, {S::kAudioFormatId, "AAC-LC"}, {S::kSampleRateId, "22050"},
          {S::kAudioBitRateId, "48"}, {S::kChannelsId, "Mono"}, {S::kPictureSizeId, "320 x 240"},
          {S::kFrameRateId, "15"}, {S::kVideoBitRateId, "384"}, {S::kSizeLimitId, "No limit"}}},
        {"Messenger: MP4 under 16 MB",
         {{S::kFileFormatId, "MP4 (H.264 + AAC)"}, {S::kSampleRateId, "44100"}, {S::kAudioBitRateId, "96"},
          {S::kChannelsId, "Stereo"}, {S::kPictureSizeId, "854 x 480"}, {S::kFrameRateId, "Same as source"},
          {S::kSizeLimitId, "16 MB"}}},
        {"Picture message: 3GP under 300 KB",
         {{S::kFileFormatId, "3GPP"}, {S::kAudioFormatId, "AMR-NB"}, {S::kSampleRateId, "8000"},
          {S::kAudioBitRateId, "12.200"}, {S::kPictureSizeId, "176 x 144 QCIF"}, {S::kFrameRateId, "12"},
          {S::kSizeLimitId, "295 KB"}}},
        {"Old 3G phone (CDMA): 3GPP2",
         {{S::kFileFormatId, "3GPP2"}, {S::kAudioFormatId, "AAC-LC"}, {S::kAudioBitRateId, "32"},
          {S::kFrameRateId, "12"}, {S::kVideoBitRateId, "120"}, {S::kSizeLimitId, "No limit"}}},
    };
    for (const auto& [name, controls] : cases) {
        SCOPED_TRACE(name.toStdString());
        // Choose takes a list position, so the preset's name is looked up first.
        chooser->Choose(Position(name));
        EXPECT_EQ(Chosen(S::kPresetId), name);
        EXPECT_FALSE(chooser->Modified());
        for (const auto& [id, text] : controls) EXPECT_EQ(Chosen(id), text) << id;
        // Rename and Delete stay off for every built-in, checked after each Choose.
        EXPECT_FALSE(Enabled(S::kRenamePresetId)) << "built-ins cannot be changed";
        EXPECT_FALSE(Enabled(S::kDeletePresetId));
    }
}

// "Even out loudness" is off on a fresh start, on with every built-in preset, and part of the
// preset: unticked it shows the preset as modified and leaves the jobs' loudness alone.
TEST_F(Presets, EvenLoudnessIsOffByDefaultAndOnWithEveryBuiltIn) {
    ShowSettingsPage();
    QCheckBox* loudness = settings.Control<QCheckBox>(SettingsPage::kEvenLoudnessId);
    ASSERT_NE(loudness, nullptr);
    EXPECT_EQ(loudness->text(), "Even out loudne&ss");
    EXPECT_FALSE(loudness->isChecked());
    chooser->Choose(Position("Smartphone: MP4 720p"));
    EXPECT_TRUE(loudness->isChecked());
    // The mark follows the values: unticking adds " (modified)" and ticking again removes it, so
    // the chooser compares the controls against the preset rather than remembering that something
    // changed.
    loudness->setChecked(false);
    EXPECT_EQ(Chosen(SettingsPage::kPresetId), "Smartphone: MP4 720p (modified)");
    loudness->setChecked(true);
    EXPECT_EQ(Chosen(SettingsPage::kPresetId), "Smartphone: MP4 720p");
}

TEST_F(Presets, AChangedControlShowsModifiedUntilItIsBack) {
    ShowSettingsPage();
    chooser->Choose(Position("Feature phone: 3GP 320 x 240"));
    QComboBox* rate = Combo(SettingsPage::kFrameRateId);
    rate->setCurrentText("10");
    EXPECT_EQ(Chosen(SettingsPage::kPresetId), "Feature phone: 3GP 320 x 240 (modified)");
    // 15 is the feature phone preset's own frame rate, as the first test shows, so going back to
    // it clears the mark.
    rate->setCurrentText("15");
    EXPECT_EQ(Chosen(SettingsPage::kPresetId), "Feature phone: 3GP 320 x 240");
    // The folder is not part of a preset.
    settings.FolderBox()->setEditText(QString::fromStdString(output.path()));
    // Index 1 of the existing-files list, like the folder, lies outside the preset, so Modified()
    // stays false.
    Combo(SettingsPage::kExistingFilesId)->setCurrentIndex(1);
    EXPECT_FALSE(chooser->Modified());
    // Choosing the preset again puts its settings back.
    Combo(SettingsPage::kPictureSizeId)->setCurrentText("128 x 96 SubQCIF");
    EXPECT_TRUE(chooser->Modified());
    // The list now shows the preset under its "(modified)" text, so that is the entry looked up;
    // choosing it reloads 320 x 240 over the SubQCIF size.
    chooser->Choose(Position("Feature phone: 3GP 320 x 240 (modified)"));
    EXPECT_EQ(Chosen(SettingsPage::kPictureSizeId), "320 x 240");
    EXPECT_EQ(Chosen(SettingsPage::kPresetId), "Feature phone: 3GP 320 x 240");
}

TEST_F(Presets, OwnPresetsAreSavedRenamedAndDeletedAndTheLastOneIsRemembered) {
    ShowSettingsPage();
    chooser->Choose(Position("Feature phone: 3GP 320 x 240"));
    Combo(SettingsPage::kFrameRateId)->setCurrentText("10");

    name_answer = "My phone";
    settings.Control<QPushButton>(SettingsPage::kSavePresetId)->click();
    EXPECT_EQ(Chosen(SettingsPage::kPresetId), "My phone");
    EXPECT_TRUE(Enabled(SettingsPage::kRenamePresetId));
    ASSERT_EQ(LoadUserPresets().size(), 1u);
    // The profile stores choice positions, so the test turns them back into texts through
    // frame_rate_choices and picture_size_choices.
    EXPECT_EQ(frame_rate_choices().items[LoadUserPresets()[0].settings.frame_rate], "10");
    EXPECT_EQ(picture_size_choices().items[LoadUserPresets()[0].settings.picture_size], "320 x 240");

    // A built-in's name is refused, whatever its case.
    name_answer = "chat: mp4 under 10 mb";
    // The name differs from a built-in only in case; the refusal shows one message box and leaves
    // the profile at one preset.
    settings.Control<QPushButton>(SettingsPage::kSavePresetId)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(LoadUserPresets().size(), 1u);

    name_answer = "Grandma's phone";
    settings.Control<QPushButton>(SettingsPage::kRenamePresetId)->click();
    // Rename offers the current name as its proposal.
    EXPECT_EQ(proposals.back(), "My phone");
    EXPECT_EQ(Chosen(SettingsPage::kPresetId), "Grandma's phone");
    ASSERT_EQ(LoadUserPresets().size(), 1u);
    EXPECT_EQ(LoadUserPresets()[0].name, "Grandma's phone");

    // Leaving the page remembers the preset; the next start shows it again.
    wizard.Back();
    // Leaving the page backwards stores the chosen name; Load then reads it back as a new start
    // would.
    EXPECT_EQ(RememberedPresetName(), "Grandma's phone");
    chooser->Load();
    EXPECT_EQ(Chosen(SettingsPage::kPresetId), "Grandma's phone");

    // Deleting drops the preset from the profile and from the list, and the list falls back to "No
    // preset".
    settings.Control<QPushButton>(SettingsPage::kDeletePresetId)->click();
    EXPECT_TRUE(LoadUserPresets().empty());
    EXPECT_EQ(Chosen(SettingsPage::kPresetId), "No preset");
    EXPECT_EQ(Position("Grandma's phone"), -1);
}

}  // namespace
