// The "Choose…" dialog of one source: the part of the clip to convert, with the picture at its
// start and at its end, the sound track and the subtitles burned in.
#pragma once

#include <QDialog>

#include <vector>

#include "planning/source_record.h"

class QComboBox;
class QLabel;
class QLineEdit;

class ClipChoiceDialog : public QDialog {
    Q_OBJECT

public:
    ClipChoiceDialog(const SourceRow& source, const std::string& preferred_language,
                     const std::string& preferred_subtitle_language = {}, QWidget* parent = nullptr);

    // The choices as the dialog shows them; valid once it was accepted. The subtitles count as
    // chosen for the file once the user picked other ones than the dialog first showed.
    ClipChoices Choices() const;
    // The subtitles the dialog shows: none, a track of the file or a subtitle file beside it.
    SubtitleChoice Subtitles() const;

private:
    // Reads both times; false, with the reason shown, when either cannot be read or the part is empty.
    bool ReadTimes(std::int64_t& start_us, std::int64_t& end_us) const;
    void UpdatePart();
    // Lists none, the file's subtitle tracks and the subtitle files beside it; shows `shown`.
    void FillSubtitles(const SubtitleChoice& shown);
    void ShowPicture(QLabel* label, std::int64_t at_us);
    void Accept();

    SourceRow source_;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLabel* start_picture_ = nullptr;
    QLabel* end_picture_ = nullptr;
    QLabel* length_ = nullptr;
    QComboBox* sound_ = nullptr;
    QComboBox* subtitles_ = nullptr;
    std::vector<SubtitleChoice> subtitle_items_;  // one per item of subtitles_
    int first_subtitles_ = 0;                     // the item shown when the dialog opened
};

// "eng – Commentary (ac3, 6 channels)": a sound track as the dialog lists it.
QString sound_track_text(const SoundTrack& track, int number);

// "eng – Signs (subrip, forced)": a subtitle track as the dialog lists it.
QString subtitle_track_text(const SubtitleTrack& track, int number);
