// An editable combo box that keeps the history of its texts in the application's profile and
// completes the text from that history while the user types. Entries are compared byte for byte
// (file names on this platform tell letter case apart).
#pragma once

#include <QComboBox>
#include <QString>

class CHistoryCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 10;

    explicit CHistoryCombo(QWidget* parent = nullptr);

    // Empties the list, then reads the entries "<prefix>0", "<prefix>1", ... of section up to the
    // first missing or empty one (at most kMaxEntries). With restore_current_text, reads the key
    // current_key (the prefix itself when empty): a value equal to an entry selects it, any other
    // non-empty value becomes the edit text.
    void LoadHistory(const QString& section, const QString& key_prefix,
                     bool restore_current_text = true, const QString& current_key = {});

    // With add_current_text and a non-empty text: the trimmed text becomes entry 0 (an equal
    // entry further down is removed, entries beyond kMaxEntries dropped) and is selected. Then
    // writes the entries to the keys LoadHistory read, deletes the keys that follow up to the
    // first missing or empty one, and writes the box's text to the current-text key.
    void SaveHistory(bool add_current_text = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CompleteFromHistory(const QString& typed);

    QString section_;
    QString key_prefix_;
    QString current_key_;
    bool last_key_deleted_ = false;
};
