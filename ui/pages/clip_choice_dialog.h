// The "Choose…" dialog of one source: the part of the clip to convert, with the picture at its
// start and at its end, and the sound track.
#pragma once

#include <QDialog>

#include "planning/source_record.h"

class QComboBox;
class QLabel;
class QLineEdit;

class ClipChoiceDialog : public QDialog {
    Q_OBJECT

public:
    ClipChoiceDialog(const SourceRow& source, const std::string& preferred_language, QWidget* parent = nullptr);

    // The choices as the dialog shows them; valid once it was accepted.
    ClipChoices Choices() const;

private:
    // Reads both times; false, with the reason shown, when either cannot be read or the part is empty.
    bool ReadTimes(std::int64_t& start_us, std::int64_t& end_us) const;
    void UpdatePart();
    void ShowPicture(QLabel* label, std::int64_t at_us);
    void Accept();

    SourceRow source_;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLabel* start_picture_ = nullptr;
    QLabel* end_picture_ = nullptr;
    QLabel* length_ = nullptr;
    QComboBox* sound_ = nullptr;
};

// "eng – Commentary (ac3, 6 channels)": a sound track as the dialog lists it.
QString sound_track_text(const SoundTrack& track, int number);
