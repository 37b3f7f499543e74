/*
 * A dialog for choosing which part of one source file to convert, with its sound track and its
 * subtitles, starting from the choices stored in the SourceRow. UpdatePart parses the start and
 * end fields whenever editing of either finishes, checks them against the duration, shows the
 * part's length and grabs a picture at each end; Accept repeats the same checks before closing.
 * The subtitle combo's items are mirrored index for index in subtitle_items_, so the combo's index
 * selects a SubtitleChoice. Choices merges the edited values into a copy of the stored choices.
 */
#include "clip_choice_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "frame_grab.h"
#include "planning/source_selection.h"

namespace {

constexpr int kPictureWidth = 176;

std::int64_t source_duration_us(const SourceRow& source) {
    // Falls back to the duration in seconds when duration_us is not positive: 12.5 s gives
    // 12,500,000 µs.
    return source.duration_us > 0 ? source.duration_us : static_cast<std::int64_t>(source.duration_seconds() * 1e6);
}

QString time_field(std::int64_t us) { return QString::fromStdString(time_text(us)); }

// The grabbed pixels upright and in their shown proportions, at the dialog's picture width.
QPixmap picture_pixmap(const GrabbedPicture& picture) {
    // The QImage reads picture.pixels in place as rows of width*4 bytes; transformed() makes the
    // image that the pixmap is built from.
    QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                 picture.width * 4, QImage::Format_RGB32);
    QImage upright = image.transformed(QTransform().rotate(picture.shape.rotation));
    // A zero or negative part of the ratio falls back to square pixels.
    const double pixel_aspect = picture.shape.pixel_aspect_den > 0 && picture.shape.pixel_aspect_num > 0
                                    ? picture.shape.pixel_aspect()
                                    : 1.0;
    const double aspect = upright.width() * pixel_aspect / std::max(1, upright.height());
    // Example: an upright 720×576 picture with pixels 16/15 wide has aspect 720·16/15/576 ≈ 1.333,
    // so the height is int(176 / 1.333 + 0.5) = 132.
    const int height = std::max(1, static_cast<int>(kPictureWidth / aspect + 0.5));
    // The height already carries the shown proportions, so the scale must not keep the stored
    // ones.
    return QPixmap::fromImage(upright.scaled(kPictureWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// "2: eng – Original": a track's number, language and title.
QString track_heading(int number, const std::string& language, const std::string& title) {
    QString text = QStringLiteral("%1: ").arg(number);
    text += language.empty() ? ClipChoiceDialog::tr("unknown language") : QString::fromStdString(language);
    if (!title.empty()) text += QStringLiteral(" – ") + QString::fromStdString(title);
    return text;
}

QString with_details(QString text, const QStringList& details) {
    if (!details.isEmpty()) text += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

}  // namespace

QString sound_track_text(const SoundTrack& track, int number) {
    QStringList details;
    if (!track.codec.empty()) details << QString::fromStdString(track.codec);
    // %n picks the singular or plural form for the channel count.
    if (track.channels > 0) details << ClipChoiceDialog::tr("%n channel(s)", nullptr, track.channels);
    if (track.commentary) details << ClipChoiceDialog::tr("commentary");
    if (track.hearing_impaired) details << ClipChoiceDialog::tr("for the hard of hearing");
    if (track.is_default) details << ClipChoiceDialog::tr("default");
    return with_details(track_heading(number, track.language, track.title), details);
}

QString subtitle_track_text(const SubtitleTrack& track, int number) {
    QStringList details;
    if (!track.codec.empty()) details << QString::fromStdString(track.codec);
    if (track.forced) details << ClipChoiceDialog::tr("forced");
    return with_details(track_heading(number, track.language, track.title), details);
}

ClipChoiceDialog::ClipChoiceDialog(const SourceRow& source, const std::string& preferred_language,
                                   const std::string& preferred_subtitle_language, QWidget* parent)
    : QDialog(parent), source_(source) {
    setWindowTitle(tr("Choose what to convert"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QString::fromStdString(source.path), this);
    name->setWordWrap(true);
    layout->addWidget(name);

    auto* times = new QGridLayout;
    start_ = new QLineEdit(time_field(source.choices.start_us), this);
    const std::int64_t duration = source_duration_us(source);
    // A negative stored end stands for the file's end and shows the duration here; Choices writes
    // -1 back when the end reaches the duration.
    end_ = new QLineEdit(time_field(source.choices.end_us >= 0 ? source.choices.end_us : duration), this);
    start_picture_ = new QLabel(this);
    end_picture_ = new QLabel(this);
    times->addWidget(new QLabel(tr("Start:"), this), 0, 0);
    times->addWidget(start_, 0, 1);
    times->addWidget(new QLabel(tr("End:"), this), 0, 2);
    times->addWidget(end_, 0, 3);
    times->addWidget(start_picture_, 1, 0, 1, 2);
    times->addWidget(end_picture_, 1, 2, 1, 2);
    layout->addLayout(times);
    length_ = new QLabel(this);
    layout->addWidget(length_);

    auto* form = new QFormLayout;
    sound_ = new QComboBox(this);
    for (size_t i = 0; i < source.tracks.sound.size(); ++i)
        sound_->addItem(sound_track_text(source.tracks.sound[i], static_cast<int>(i) + 1));
    if (sound_->count() == 0) sound_->addItem(tr("none"));
    // With one track or none there is nothing to choose; the "none" item fills an empty list.
    sound_->setEnabled(source.tracks.sound.size() > 1);
    // A negative answer from chosen_sound_track selects the first item.
    sound_->setCurrentIndex(std::max(0, chosen_sound_track(source, preferred_language)));
    form->addRow(tr("Sound track:"), sound_);
    subtitles_ = new QComboBox(this);
    subtitles_->setObjectName(QStringLiteral("subtitles"));
    // subtitles_ must exist before FillSubtitles adds items to it.
    FillSubtitles(chosen_subtitles(source, preferred_subtitle_language));
    form->addRow(tr("Subtitles:"), subtitles_);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // OK goes through Accept, which may keep the dialog open, instead of straight to accept().
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(start_, &QLineEdit::editingFinished, this, [this] { UpdatePart(); });
    connect(end_, &QLineEdit::editingFinished, this, [this] { UpdatePart(); });
    // The first call fills the length label and both pictures before the dialog is shown.
    UpdatePart();
}

bool ClipChoiceDialog::ReadTimes(std::int64_t& start_us, std::int64_t& end_us) const {
    // Parsing stops at the start when it fails, leaving end_us as the caller set it.
    return parse_time_text(start_->text().trimmed().toStdString(), start_us) &&
           parse_time_text(end_->text().trimmed().toStdString(), end_us);
}

void ClipChoiceDialog::UpdatePart() {
    std::int64_t start = 0, end = 0;
    const std::int64_t duration = source_duration_us(source_);
    if (!ReadTimes(start, end)) {
        length_->setText(tr("Give the times as seconds, minutes:seconds or hours:minutes:seconds."));
        return;
    }
    // An unknown duration (0) skips this check and the clamp below.
    if (duration > 0 && start >= duration) {
        length_->setText(tr("The start is past the end of the file (%1).").arg(time_field(duration)));
        return;
    }
    if (end <= start) {
        length_->setText(tr("The end must come after the start."));
        return;
    }
    // Example: a 60 s file with start 10 s and end 90 s gives a length of 50 s.
    const std::int64_t last = duration > 0 ? std::min(end, duration) : end;
    length_->setText(tr("Length of the part: %1").arg(time_field(last - start)));
    ShowPicture(start_picture_, start);
    // The last picture lies just before the end.
    ShowPicture(end_picture_, std::max<std::int64_t>(start, last - 40000));
}

void ClipChoiceDialog::ShowPicture(QLabel* label, std::int64_t at_us) {
    GrabbedPicture picture;
    // grab_picture takes seconds; a source without a video stream shows text in place of a
    // picture.
    if (!source_.streams.video || !grab_picture(source_.path, at_us / 1e6, picture)) {
        label->setText(tr("(no picture)"));
        return;
    }
    label->setPixmap(picture_pixmap(picture));
}

void ClipChoiceDialog::FillSubtitles(const SubtitleChoice& shown) {
    const auto add = [this](const SubtitleChoice& choice, const QString& text) {
        // Pushing and adding together keep subtitle_items_ and the combo's items at the same
        // indices.
        subtitle_items_.push_back(choice);
        subtitles_->addItem(text);
    };
    const auto add_file = [&add](const std::string& path) {
        // Track -1 with a path marks an external file; the item shows only its file name.
        add({-1, path}, tr("File: %1").arg(QString::fromStdString(std::filesystem::path(path).filename().string())));
    };
    // The default choice at index 0 stands for no subtitles.
    add({}, tr("None"));
    for (size_t i = 0; i < source_.tracks.subtitles.size(); ++i)
        add({static_cast<int>(i), {}}, subtitle_track_text(source_.tracks.subtitles[i], static_cast<int>(i) + 1));
    for (const SubtitleFile& file : source_.subtitle_files) add_file(file.path);
    const auto is_shown = [&shown](const SubtitleChoice& item) { return item.track == shown.track && item.file == shown.file; };
    // A file chosen elsewhere (the batch mode takes any) is listed too.
    if (std::none_of(subtitle_items_.begin(), subtitle_items_.end(), is_shown) && !shown.file.empty()) add_file(shown.file);
    const auto listed = std::find_if(subtitle_items_.begin(), subtitle_items_.end(), is_shown);
    // A shown choice that matches no item falls back to index 0, "None". first_subtitles_ is kept
    // so Choices can tell whether the user moved the selection.
    first_subtitles_ = listed == subtitle_items_.end() ? 0 : static_cast<int>(listed - subtitle_items_.begin());
    subtitles_->setCurrentIndex(first_subtitles_);
    // Only "None" listed means nothing to choose.
    subtitles_->setEnabled(subtitle_items_.size() > 1);
}

SubtitleChoice ClipChoiceDialog::Subtitles() const {
    const int item = subtitles_->currentIndex();
    // An index outside the items, such as -1 for an empty combo, gives the default choice.
    return item >= 0 && item < static_cast<int>(subtitle_items_.size()) ? subtitle_items_[static_cast<size_t>(item)]
                                                                          : SubtitleChoice{};
}

ClipChoices ClipChoiceDialog::Choices() const {
    ClipChoices choices = source_.choices;
    std::int64_t start = 0, end = 0;
    // Times that do not parse leave the stored start and end as they were.
    if (ReadTimes(start, end)) {
        const std::int64_t duration = source_duration_us(source_);
        choices.start_us = start;
        // An end at or past a known duration is stored as -1, the file's end.
        choices.end_us = duration > 0 && end >= duration ? -1 : end;
    }
    const int track = sound_->currentIndex();
    const int listed = static_cast<int>(source_.tracks.sound.size());
    // With fewer than two tracks the combo is disabled and the stored track stays.
    if (listed > 1 && track >= 0 && track < listed) choices.sound_track = track;
    // Once set, subtitles_chosen stays true; otherwise it becomes true only when the selection
    // differs from the first one shown.
    choices.subtitles_chosen = choices.subtitles_chosen || subtitles_->currentIndex() != first_subtitles_;
    return choices;
}

void ClipChoiceDialog::Accept() {
    // UpdatePart runs first so the label tells why OK left the dialog open.
    UpdatePart();
    std::int64_t start = 0, end = 0;
    const std::int64_t duration = source_duration_us(source_);
    // The same three checks as UpdatePart; any failure leaves the dialog open.
    if (!ReadTimes(start, end) || end <= start || (duration > 0 && start >= duration)) return;
    accept();
}
