// The second wizard page (template 137): the conversion settings as controls, the volume with its
// number, and the output folder with its history in the profile.
#pragma once

#include <QCoreApplication>
#include <cstdint>
#include <memory>
#include <optional>

#include "planning/conversion_settings.h"
#include "wizard_page.h"

class CHistoryCombo;
class PresetChooser;
class PicturePreview;
class PreviewFrameLoader;
class QComboBox;
class QSlider;
class QSpinBox;

class SettingsPage : public WizardPage {
    Q_DECLARE_TR_FUNCTIONS(SettingsPage)

public:
    static constexpr int kOutputFolderId = 1027;
    static constexpr int kFileFormatId = 1028;
    static constexpr int kSelectFolderId = 1029;
    static constexpr int kVolumeId = 1031;
    static constexpr int kAudioFormatId = 1032;
    static constexpr int kSampleRateId = 1033;
    static constexpr int kAudioBitRateId = 1034;
    static constexpr int kChannelsId = 1035;
    static constexpr int kPictureSizeId = 1036;
    static constexpr int kFrameRateId = 1037;
    static constexpr int kVideoBitRateId = 1038;
    static constexpr int kZoomModeId = 1039;
    static constexpr int kVolumeTextId = 1040;
    static constexpr int kPreviewId = 1050;
    static constexpr int kPreviewCaptionId = 1051;
    static constexpr int kExistingFilesId = 1042;
    static constexpr int kSimultaneousJobsId = 1043;
    static constexpr int kOrientationId = 1046;
    static constexpr int kSizeLimitId = 1044;
    static constexpr int kSizeLimitNoteId = 1045;
    static constexpr int kPresetId = 1052;
    static constexpr int kSavePresetId = 1053;
    static constexpr int kRenamePresetId = 1054;
    static constexpr int kDeletePresetId = 1055;
    static constexpr int kPreferredLanguageId = 1056;
    static constexpr int kBlackBarCropId = 1057;
    static constexpr int kPreferredSubtitleLanguageId = 1070;
    static constexpr int kVideoBitRateUnitId = 1063;
    static constexpr int kEvenLoudnessId = 1065;

    SettingsPage();
    ~SettingsPage() override;

    // The choices as last taken from the controls when the page was left (those remembered in
    // the profile, or the defaults, before that; the output folder then empty).
    const ConversionSettings& Settings() const { return settings_; }

    // Loads the folder history from the profile (on a first start the box shows the user's
    // videos folder); enables "< Back"; starts reading the preview picture of the first ticked
    // file of the source files page.
    void OnActivate() override;
    // Takes the controls into the settings and keeps them and the folder history in the
    // profile; always agrees.
    bool OnDeactivate() override;
    // Takes the controls into the settings; with no output folder tells the user, opens the
    // folder choice and stays (-1). Otherwise creates the folder with its missing parents and
    // goes on (0), or, when the folder cannot be made or written to, says why and stays (-1).
    int OnNext() override;

    CHistoryCombo* FolderBox() const;
    // The preview of the first ticked file, drawn with the chosen picture size, zoom mode, file
    // format and orientation; it follows every change of those at once.
    PicturePreview* Preview() const;
    // The source file the preview shows or is reading; empty when no file is ticked.
    QString PreviewSource() const;
    // Where in that file the preview's picture lies: a little into the row's part; nothing (a
    // little into the file) without a part.
    std::optional<double> PreviewPosition() const;
    // The "Preset:" list and its buttons; null before the page window exists.
    PresetChooser* Presets() const { return presets_.get(); }

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    QWidget* CreateControl(const platform::ControlTemplate& control, QWidget* parent) override;

private:
    void FillChoices();
    // Creates the preset chooser over its controls and has every choice refresh it.
    void ConnectPresets();
    // Refills every list that depends on the file format with the shown format's lists.
    void FillFormatChoices();
    // Refills the dependent lists with their defaults when the new format has other lists.
    void ApplyFileFormat(int file_format);
    // Selects the items of `chosen` in the lists, the volume and the number of files at once.
    void ShowChoices(const ConversionSettings& chosen, int simultaneous_jobs);
    void ApplyAudioFormat(int audio_format);
    // With MP4, selects the video bit rate that suits the picture size.
    void ApplyPictureSize(int picture_size);
    void ShowVolume(int volume);
    // With a limit the video bit rate is worked out per file: its list is disabled and the note
    // says so; the note always gives the units.
    void ShowSizeLimit();
    // The size limit the box shows, or nothing when its text is not a size.
    std::optional<std::int64_t> ShownSizeLimit() const;
    void SelectFolder();
    void UpdateData();
    QComboBox* Combo(int id) const;
    void ShowChosenFile();
    void UpdatePreview();
    // The choices as the controls show them now (UpdateData keeps them).
    ConversionSettings ShownSettings() const;

    ConversionSettings settings_;
    int shown_format_ = FILE_FORMAT_3GPP;  // the file format whose lists the controls hold
    PreviewFrameLoader* loader_ = nullptr;  // owned by the page window
    std::unique_ptr<PresetChooser> presets_;
};
