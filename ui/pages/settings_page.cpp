/*
 * Runs the conversion settings page of the wizard: fills the choice lists, shows the remembered
 * choices, keeps dependent lists in step, draws a preview picture and stores everything when the
 * page is left. OnInitDialog fills the lists, connects the handlers, then loads and shows the
 * remembered settings and finally sets up the presets. The file format combo refills the audio,
 * picture size, frame rate and video bit rate lists through FillFormatChoices, and the audio
 * format combo refills the sample rate, audio bit rate and channel lists. settings_ holds the
 * choices last taken from the controls by ShownSettings, and shown_format_ records whose lists the
 * combos hold. OnNext checks the size limit, the output folder and the ticked files before the
 * wizard moves on.
 */
#include "settings_page.h"

#include <QCoreApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QSlider>
#include <QSpinBox>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "file_dialogs.h"
#include "frame_grab.h"
#include "history_combo.h"
#include "language_choice.h"
#include "message_box.h"
#include "picture_preview.h"
#include "preset_chooser.h"
#include "preview_frame_loader.h"
#include "quality_choice.h"
#include "remembered_settings.h"
#include "shown_texts.h"
#include "planning/size_limit.h"
#include "source_files_page.h"
#include "wizard_dialog.h"

namespace {

// The same profile section as the remembered settings, with the folder history under its own
// prefix.
const QString kHistorySection = QStringLiteral("Settings");
const QString kHistoryPrefix = QStringLiteral("OutputPathHistoryCombo");

constexpr int kVolumePageStep = 20;

void select_text(QComboBox* combo, const std::string& text) {
    if (!combo) return;
    // An exact match on the item text. Text that is not in the list leaves the current selection
    // unchanged.
    if (const int position = combo->findText(QString::fromStdString(text), Qt::MatchExactly); position >= 0) {
        combo->setCurrentIndex(position);
    }
}

void select_position(QComboBox* combo, int position) {
    // Positions outside the list, such as 4 in a 3-item list, are ignored, and the current
    // selection stays.
    if (combo && position >= 0 && position < combo->count()) combo->setCurrentIndex(position);
}

void fill(QComboBox* combo, const ChoiceList& choices) {
    if (!combo) return;
    // Signals are blocked while the list is cleared and refilled, so no handler runs on the empty
    // list or on the default selection. Callers that need the follow-up work call it themselves,
    // as FillFormatChoices does.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const std::string& item : choices.items) combo->addItem(ShownChoice(item));
    combo->setCurrentIndex(choices.default_index);
}

// Creates the output folder with every level that is missing, so that a new folder typed here
// works however deep it lies. Answers why the folder cannot take the converted files, or nothing.
// Where the preview of a row with a chosen part looks: a little into the part. Nothing (a little
// into the file) without one.
std::optional<double> part_preview_position(const SourceRow& row) {
    if (!row.choices.has_range()) return std::nullopt;
    const double start = static_cast<double>(row.choices.start_us) / 1e6;
    // An end_us below 0 means the part runs to the end of the file. For example, start_us
    // 10,000,000 and end_us 40,000,000 give 10 s and 40 s, and the preview lies at 10 +
    // preview_position(30).
    const double end = row.choices.end_us >= 0 ? static_cast<double>(row.choices.end_us) / 1e6 : row.duration_seconds();
    // max keeps the length at 0 when the end lies before the start.
    return start + preview_position(std::max(0.0, end - start));
}

std::optional<std::error_code> unusable_output_folder(const std::string& folder) {
    const std::filesystem::path path(folder);
    std::error_code error;
    // create_directories does not report an error for a folder that already exists, so this one
    // call both creates the absent levels and accepts existing folders.
    std::filesystem::create_directories(path, error);
    if (error) return error;
    // When the path exists as a file, is_directory is false without an error; not_a_directory is
    // reported then.
    if (!std::filesystem::is_directory(path, error)) return error ? error : std::make_error_code(std::errc::not_a_directory);
    // Write permission is needed to create the converted files and execute permission to reach
    // them. errno from access gives the reason, such as permission denied.
    if (access(folder.c_str(), W_OK | X_OK) != 0) return std::error_code(errno, std::generic_category());
    return std::nullopt;
}

QString unusable_folder_message(const std::string& folder, const std::error_code& error) {
    // The folder is shown with native separators, and the system's error text appears in
    // parentheses.
    return QCoreApplication::translate("SettingsPage", "The converted files cannot be written to this folder:\n\n%1\n(%2)")
        .arg(QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(folder))),
             QString::fromLocal8Bit(error.message()));
}

// A combo that is not there reads as position 0 here and as empty text in selected_text.
int selected_position(const QComboBox* combo) { return combo ? combo->currentIndex() : 0; }

std::string selected_text(const QComboBox* combo) { return combo ? combo->currentText().toStdString() : std::string(); }

}  // namespace

SettingsPage::SettingsPage() : WizardPage(137) {}

SettingsPage::~SettingsPage() = default;

CHistoryCombo* SettingsPage::FolderBox() const { return Control<CHistoryCombo>(kOutputFolderId); }

QComboBox* SettingsPage::Combo(int id) const { return Control<QComboBox>(id); }

PicturePreview* SettingsPage::Preview() const { return Control<PicturePreview>(kPreviewId); }

// Both give nothing until OnInitDialog creates the loader.
QString SettingsPage::PreviewSource() const { return loader_ ? loader_->Path() : QString(); }

std::optional<double> SettingsPage::PreviewPosition() const { return loader_ ? loader_->Position() : std::nullopt; }

QWidget* SettingsPage::CreateControl(const platform::ControlTemplate& control, QWidget* parent) {
    if (control.id == kPreviewId) return new PicturePreview(parent);  // the parent owns it
    if (control.id == kSizeLimitId || control.id == kPreferredLanguageId || control.id == kPreferredSubtitleLanguageId) {
        // A typed limit or language code, not a folder history.
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // These combos take typed text. NoInsert keeps what is typed out of the list items, so the
        // lists keep only the offered choices.
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    return WizardPage::CreateControl(control, parent);
}

bool SettingsPage::OnInitDialog() {
    // The lists are filled before any handler is connected.
    FillChoices();
    if (QComboBox* format = Combo(kFileFormatId)) {
        // Connected before the preview handler below. Qt calls slots in connection order, so the
        // preview is redrawn after the dependent lists are refilled.
        QObject::connect(format, &QComboBox::currentIndexChanged, Window(),
                         [this](int position) { ApplyFileFormat(position); });
    }
    loader_ = new PreviewFrameLoader(Window());  // the window owns it
    // When reading finishes, the picture (or the error text) is shown and redrawn with the current
    // choices.
    loader_->on_loaded = [this](const QString&, const PreviewPicture& picture, const QString& error) {
        if (PicturePreview* preview = Preview()) {
            preview->SetPicture(picture, tr("No picture can be read from this file (%1).").arg(error));
        }
        UpdatePreview();
    };
    for (int id : {kFileFormatId, kPictureSizeId, kZoomModeId, kOrientationId, kBlackBarCropId}) {
        if (QComboBox* combo = Combo(id)) {
            QObject::connect(combo, &QComboBox::currentIndexChanged, Window(), [this] { UpdatePreview(); });
        }
    }
    if (QComboBox* audio = Combo(kAudioFormatId)) {
        QObject::connect(audio, &QComboBox::currentIndexChanged, Window(),
                         [this](int position) { ApplyAudioFormat(position); });
    }
    if (QComboBox* size = Combo(kPictureSizeId)) {
        QObject::connect(size, &QComboBox::currentIndexChanged, Window(),
                         [this](int position) { ApplyPictureSize(position); });
    }
    if (QComboBox* rates = Combo(kVideoBitRateId)) {
        rates->setToolTip(QualityChoiceTip());
        QObject::connect(rates, &QComboBox::currentIndexChanged, Window(),
                         [this] { SetDlgItemText(kVideoBitRateUnitId, BitRateUnit(Combo(kVideoBitRateId))); });
    }
    if (QComboBox* limit = Combo(kSizeLimitId)) {
        limit->setToolTip(tr("Every file comes out no larger than this. KB = 1000 bytes, MB = 1,000,000 bytes; "
                             "type another size, e.g. 2.5 MB or 800 KB."));
        // currentTextChanged also fires while the user types, so the note and the bit rate list's
        // enabled state follow each keystroke.
        QObject::connect(limit, &QComboBox::currentTextChanged, Window(), [this] { ShowSizeLimit(); });
    }
    if (QSlider* volume = Control<QSlider>(kVolumeId)) {
        volume->setRange(VOLUME_MIN, VOLUME_MAX);
        volume->setPageStep(kVolumePageStep);
        volume->setValue(0);
        QObject::connect(volume, &QSlider::valueChanged, Window(), [this](int value) { ShowVolume(value); });
        // Called directly because setValue(0) ran before the connection and fired no handler.
        ShowVolume(volume->value());
    }
    // The range is set before ShowChoices, so the remembered count is accepted; QSpinBox clamps
    // any value outside its range.
    if (QSpinBox* jobs = Control<QSpinBox>(kSimultaneousJobsId)) jobs->setRange(1, MaxSimultaneousJobs());
    // Shown after every handler is connected, so selecting the remembered file format and audio
    // format refills their dependent lists before those lists' own items are selected.
    settings_ = LoadRememberedSettings();
    ShowChoices(settings_, RememberedSimultaneousJobs());
    // Done last, so showing the remembered choices does not refresh a chooser that does not exist
    // yet.
    ConnectPresets();
    return true;
}

void SettingsPage::ConnectPresets() {
    // The chooser reads the current choices through ShownSettings and applies a picked preset
    // through ShowChoices. The job count in the spin box is kept, because presets do not hold it.
    presets_ = std::make_unique<PresetChooser>(
        Window(),
        PresetChooser::Controls{Combo(kPresetId), Control<QPushButton>(kSavePresetId), Control<QPushButton>(kRenamePresetId),
                                Control<QPushButton>(kDeletePresetId)},
        [this] { return ShownSettings(); },
        [this](const ConversionSettings& chosen) {
            const QSpinBox* jobs = Control<QSpinBox>(kSimultaneousJobsId);
            ShowChoices(chosen, jobs ? jobs->value() : RememberedSimultaneousJobs());
        });
    const auto refresh = [this] { presets_->Refresh(); };
    // Only these controls refresh the chooser. Existing files, black bar crop and the languages do
    // not.
    for (int id : {kFileFormatId, kAudioFormatId, kSampleRateId, kAudioBitRateId, kChannelsId, kPictureSizeId, kFrameRateId,
                   kVideoBitRateId, kZoomModeId, kOrientationId}) {
        if (QComboBox* combo = Combo(id)) QObject::connect(combo, &QComboBox::currentIndexChanged, Window(), refresh);
    }
    if (QComboBox* limit = Combo(kSizeLimitId)) QObject::connect(limit, &QComboBox::currentTextChanged, Window(), refresh);
    if (QSlider* volume = Control<QSlider>(kVolumeId)) QObject::connect(volume, &QSlider::valueChanged, Window(), refresh);
    if (QCheckBox* loudness = Control<QCheckBox>(kEvenLoudnessId)) QObject::connect(loudness, &QCheckBox::toggled, Window(), refresh);
    presets_->Load();
}

void SettingsPage::ShowChoices(const ConversionSettings& chosen, int simultaneous_jobs) {
    // The file format and the audio format refill lists of their own: they go first.
    select_position(Combo(kFileFormatId), chosen.file_format);
    // Selecting the file format can refill the audio format list through ApplyFileFormat.
    // Selecting the audio format then refills the sample rate, bit rate and channel lists before
    // they are selected by text.
    select_position(Combo(kAudioFormatId), chosen.audio_format);
    select_text(Combo(kSampleRateId), chosen.sample_rate);
    select_text(Combo(kAudioBitRateId), chosen.audio_bit_rate);
    select_position(Combo(kChannelsId), chosen.channels);
    if (QSlider* volume = Control<QSlider>(kVolumeId)) volume->setValue(chosen.volume);
    if (QCheckBox* loudness = Control<QCheckBox>(kEvenLoudnessId)) loudness->setChecked(chosen.loudness != 0);
    // With MP4, selecting the picture size may put in the default video bit rate; the bit rate
    // text selected just after overrides it.
    select_position(Combo(kPictureSizeId), chosen.picture_size);
    select_position(Combo(kFrameRateId), chosen.frame_rate);
    select_text(Combo(kVideoBitRateId), chosen.video_bit_rate);
    // Runs after the bit rate text, so the quality factor is the last selection made on that
    // combo.
    if (is_mp4_format(chosen.file_format)) SelectQualityFactor(Combo(kVideoBitRateId), chosen.quality_factor);
    select_position(Combo(kZoomModeId), static_cast<int>(chosen.zoom_mode));
    select_position(Combo(kOrientationId), static_cast<int>(chosen.orientation));
    select_position(Combo(kExistingFilesId), static_cast<int>(chosen.existing_files));
    select_position(Combo(kBlackBarCropId), static_cast<int>(chosen.black_bar_crop));
    // The global ShownSizeLimit turns a byte count into shown text. It is a different function
    // from this class's ShownSizeLimit, which reads the box.
    if (QComboBox* limit = Combo(kSizeLimitId)) limit->setCurrentText(::ShownSizeLimit(chosen.max_size_bytes));
    show_language(Combo(kPreferredLanguageId), chosen.preferred_language);
    show_language(Combo(kPreferredSubtitleLanguageId), chosen.preferred_subtitle_language);
    // Called directly to update the note and the bit rate list's enabled state for the new text.
    ShowSizeLimit();
    if (QSpinBox* jobs = Control<QSpinBox>(kSimultaneousJobsId)) jobs->setValue(simultaneous_jobs);
}

void SettingsPage::FillChoices() {
    fill(Combo(kFileFormatId), file_format_choices());
    // shown_format_ is taken from the filled combo before the dependent lists are filled from it.
    shown_format_ = selected_position(Combo(kFileFormatId));
    FillFormatChoices();
    fill(Combo(kZoomModeId), zoom_mode_choices());
    fill(Combo(kOrientationId), orientation_choices());
    fill(Combo(kExistingFilesId), existing_files_choices());
    fill(Combo(kBlackBarCropId), black_bar_crop_choices());
    fill(Combo(kSizeLimitId), size_limit_choices());
    fill_languages(Combo(kPreferredLanguageId));
    fill_subtitle_languages(Combo(kPreferredSubtitleLanguageId));
}

void SettingsPage::FillFormatChoices() {
    fill(Combo(kAudioFormatId), audio_format_choices(shown_format_));
    // The audio lists follow the default item of the refilled audio format list. This call is
    // needed because fill sent no signal.
    ApplyAudioFormat(selected_position(Combo(kAudioFormatId)));
    fill(Combo(kPictureSizeId), picture_size_choices(shown_format_));
    fill(Combo(kFrameRateId), frame_rate_choices(shown_format_));
    fill(Combo(kVideoBitRateId), video_bit_rate_choices(shown_format_));
    // With MP4, the quality levels are appended after the bit rates in the same list.
    if (is_mp4_format(shown_format_)) AppendQualityLevels(Combo(kVideoBitRateId));
    SetDlgItemText(kVideoBitRateUnitId, BitRateUnit(Combo(kVideoBitRateId)));
    // Picks the bit rate that suits the default picture size, again because fill sent no signal.
    ApplyPictureSize(selected_position(Combo(kPictureSizeId)));
    // The 3GP formats are always landscape.
    if (QComboBox* orientation = Combo(kOrientationId)) orientation->setEnabled(is_mp4_format(shown_format_));
}

void SettingsPage::ApplyFileFormat(int file_format) {
    // Switching between two formats on the same side of is_mp4_format only updates shown_format_,
    // and the current picks stay.
    const bool same_lists = is_mp4_format(shown_format_) == is_mp4_format(file_format);
    shown_format_ = file_format;
    if (!same_lists) FillFormatChoices();
}

void SettingsPage::ApplyPictureSize(int picture_size) {
    if (!is_mp4_format(shown_format_)) return;
    // A chosen quality suits every size.
    if (QComboBox* rates = Combo(kVideoBitRateId); rates && ShownQualityFactor(rates) == 0)
        rates->setCurrentText(QString::fromStdString(default_video_bit_rate(shown_format_, picture_size)));
}

void SettingsPage::ApplyAudioFormat(int audio_format) {
    // Each list is reset to its default item for this audio format under the shown file format.
    const AudioChoices& choices = audio_choices(audio_format, shown_format_);
    fill(Combo(kSampleRateId), choices.sample_rates);
    fill(Combo(kAudioBitRateId), choices.audio_bit_rates);
    fill(Combo(kChannelsId), choices.channels);
}

std::optional<std::int64_t> SettingsPage::ShownSizeLimit() const {
    const QComboBox* box = Combo(kSizeLimitId);
    // Without the box, the saved limit is used.
    if (!box) return settings_.max_size_bytes;
    std::int64_t bytes = 0;
    // SizeLimitFromShown turns the shown text back into the stored form before parsing. Text that
    // does not parse gives nothing, and OnNext refuses it.
    if (!parse_size_limit(SizeLimitFromShown(box->currentText()), bytes)) return std::nullopt;
    return bytes;
}

void SettingsPage::ShowSizeLimit() {
    const std::optional<std::int64_t> limit = ShownSizeLimit();
    // Text that does not parse counts as no limit here, so the bit rate list stays enabled while
    // the note asks for a size.
    const bool limited = limit.value_or(0) > 0;
    if (QComboBox* rates = Combo(kVideoBitRateId)) rates->setEnabled(!limited);
    const QString units = tr("KB = 1000 bytes, MB = 1,000,000 bytes.");
    // There are three notes: a prompt for text that does not parse, the bit rate note for a limit
    // above 0, and only the units when there is no limit.
    SetDlgItemText(kSizeLimitNoteId, !limit   ? tr("Type a size such as 800 KB or 2.5 MB.") + QLatin1Char(' ') + units
                                     : limited ? tr("The limit sets the video bit rate of each file.") + QLatin1Char(' ') + units
                                               : units);
}

void SettingsPage::ShowVolume(int volume) { SetDlgItemText(kVolumeTextId, QString::number(volume)); }

void SettingsPage::OnCommand(int id) {
    if (id == kSelectFolderId) {
        SelectFolder();
        return;
    }
    WizardPage::OnCommand(id);
}

void SettingsPage::SelectFolder() {
    CHistoryCombo* box = FolderBox();
    // The folder in use, which the profile keeps from one run to the next.
    const QString current = box ? box->currentText().trimmed() : QString();
    // An empty box starts the browser at the default folder. Cancelling leaves the box as it was.
    const std::optional<QString> folder = platform::BrowseForFolder(Window(), current.isEmpty() ? DefaultOutputFolder() : current);
    if (box && folder) box->setEditText(*folder);
}

void SettingsPage::OnActivate() {
    if (CHistoryCombo* box = FolderBox()) {
        // Reloaded each time the page is shown.
        box->LoadHistory(kHistorySection, kHistoryPrefix);
        // The default folder is filled in only when both the history and the edit text are empty,
        // so a typed folder is never replaced.
        if (box->count() == 0 && box->currentText().isEmpty()) box->setEditText(DefaultOutputFolder());
    }
    if (wizard()) wizard()->EnableBack(true);
    ShowChosenFile();
}

void SettingsPage::ShowChosenFile() {
    // Page 0 is expected to be the source files page; any other page gives no file.
    const auto* source = wizard() ? dynamic_cast<const SourceFilesPage*>(wizard()->PageAt(0)) : nullptr;
    QString path;
    BlackBars bars;
    std::optional<double> at;
    const auto show = [&](const SourceRow& row) {
        path = QFile::decodeName(QByteArray::fromStdString(row.path));
        bars = row.black_bars;
        at = part_preview_position(row);
    };
    // The row the user selected on the first page, else the first one to be converted.
    if (const std::optional<SourceRow> selected = source ? source->SelectedRow() : std::nullopt) {
        show(*selected);
    } else if (source) {
        for (const SourceRow& row : source->Rows()) {
            if (!row.ticked) continue;
            show(row);
            break;
        }
    }
    // The black bars are passed on every activation, even when the picture is not read again.
    if (PicturePreview* preview = Preview()) preview->SetBlackBars(bars);
    // Reading is skipped when the same file at the same position is already loaded or being read.
    // An empty path always goes through, so the preview shows the "tick a file" text.
    if (!loader_ || (path == loader_->Path() && at == loader_->Position() && !path.isEmpty())) return;
    loader_->Load(path, at);
    if (PicturePreview* preview = Preview()) {
        preview->SetPicture({}, path.isEmpty() ? tr("Tick a file on the first page to see its picture here.")
                                               : tr("Reading the picture..."));
    }
    UpdatePreview();
}

void SettingsPage::UpdatePreview() {
    PicturePreview* preview = Preview();
    if (!preview) return;
    // The preview is drawn from the controls as they are now, not from settings_, so it follows
    // changes that have not been taken in yet.
    preview->SetSettings(ShownSettings());
    SetDlgItemText(kPreviewCaptionId, preview->Caption());
}

bool SettingsPage::OnDeactivate() {
    if (CHistoryCombo* box = FolderBox()) box->SaveHistory();
    // The controls are taken into settings_ before saving; without this, the profile would get the
    // choices from when the page was last left.
    UpdateData();
    SaveRememberedSettings(settings_);
    if (presets_) presets_->Remember();
    if (const QSpinBox* jobs = Control<QSpinBox>(kSimultaneousJobsId)) SaveSimultaneousJobs(jobs->value());
    return true;
}

int SettingsPage::OnNext() {
    UpdateData();
    // Checked first: the size limit text must parse before anything else is looked at.
    if (!ShownSizeLimit()) {
        platform::MessageBox(Window(),
                             tr("\"%1\" is not a file size. Type it as 800 KB, 2.5 MB or 1.5 GB "
                                "(KB = 1000 bytes, MB = 1,000,000 bytes), or choose \"%2\".")
                                 .arg(QString::fromStdString(selected_text(Combo(kSizeLimitId))), ::ShownSizeLimit(0)),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return -1;
    }
    // settings_ has just been refreshed by UpdateData, so this is the folder the box shows,
    // trimmed.
    if (settings_.output_folder.empty()) {
        platform::MessageBox(Window(), tr("Please choose the folder to output!"), platform::MB_OK);
        SelectFolder();
        return -1;
    }
    // Found out here, where the user can still change the folder, instead of as a failure of
    // every file of the batch.
    if (const std::optional<std::error_code> error = unusable_output_folder(settings_.output_folder)) {
        platform::MessageBox(Window(), unusable_folder_message(settings_.output_folder, *error),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return -1;
    }
    const auto* source = wizard() ? dynamic_cast<const SourceFilesPage*>(wizard()->PageAt(0)) : nullptr;
    // A true answer from ExplainNothingTicked keeps the page (-1). Without the source page, the
    // wizard goes on.
    return source && source->ExplainNothingTicked(Window()) ? -1 : 0;
}

ConversionSettings SettingsPage::ShownSettings() const {
    // Starts from settings_, so fields with no control of their own keep their last values.
    ConversionSettings shown = settings_;
    const CHistoryCombo* box = FolderBox();
    // The trimmed folder is turned into a file name in the local encoding.
    shown.output_folder = box ? QFile::encodeName(box->currentText().trimmed()).toStdString() : std::string();
    shown.file_format = selected_position(Combo(kFileFormatId));
    shown.audio_format = selected_position(Combo(kAudioFormatId));
    shown.sample_rate = selected_text(Combo(kSampleRateId));
    shown.audio_bit_rate = selected_text(Combo(kAudioBitRateId));
    shown.channels = selected_position(Combo(kChannelsId));
    if (const QSlider* volume = Control<QSlider>(kVolumeId)) shown.volume = volume->value();
    if (const QCheckBox* loudness = Control<QCheckBox>(kEvenLoudnessId))
        shown.loudness = !loudness->isChecked() ? 0 : settings_.loudness != 0 ? settings_.loudness : LOUDNESS_DEFAULT;
    shown.picture_size = selected_position(Combo(kPictureSizeId));
    shown.frame_rate = selected_position(Combo(kFrameRateId));
    shown.video_bit_rate = selected_text(Combo(kVideoBitRateId));
    shown.quality_factor = is_mp4_format(shown.file_format) ? ShownQualityFactor(Combo(kVideoBitRateId)) : 0;
    // With a quality level chosen, the combo text is a level, not a rate, so the default bit rate
    // for the format and size is stored instead. For example, MP4 with quality factor 23 stores
    // default_video_bit_rate(format, size).
    if (shown.quality_factor > 0) shown.video_bit_rate = default_video_bit_rate(shown.file_format, shown.picture_size);
    shown.zoom_mode = static_cast<ZoomMode>(selected_position(Combo(kZoomModeId)));
    shown.orientation = static_cast<Orientation>(selected_position(Combo(kOrientationId)));
    shown.existing_files = static_cast<ExistingFiles>(selected_position(Combo(kExistingFilesId)));
    shown.black_bar_crop = static_cast<BlackBarCrop>(selected_position(Combo(kBlackBarCropId)));
    // Text that does not parse keeps the previous limit, so settings_ always holds a valid byte
    // count.
    shown.max_size_bytes = ShownSizeLimit().value_or(settings_.max_size_bytes);
    shown.preferred_language = shown_language(Combo(kPreferredLanguageId));
    shown.preferred_subtitle_language = shown_language(Combo(kPreferredSubtitleLanguageId));
    return shown;
}

// The only place where the controls are taken into settings_; OnDeactivate and OnNext call it.
void SettingsPage::UpdateData() { settings_ = ShownSettings(); }
