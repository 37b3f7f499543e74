/*
 * Keeps an editable combo box's entries in the application's profile under numbered keys and
 * completes typed text from them. LoadHistory records the section, prefix and current-text key
 * that SaveHistory later writes to, so SaveHistory needs an earlier LoadHistory: without one the
 * prefix is empty and it returns at once. The event filter notes whether the last key pressed in
 * the line edit was Delete or Backspace, and the textEdited handler reads that flag to decide
 * whether to complete.
 */
#include "history_combo.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "profile.h"

namespace {

// Keys of a history that lost entries are swept up to here at most.
constexpr int kLastSweptKey = 999;

}  // namespace

CHistoryCombo::CHistoryCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Enter never adds the text to the list; entries arrive only through SaveHistory, which puts
    // them first and drops duplicates.
    setInsertPolicy(QComboBox::NoInsert);
    // Our own completion replaces Qt's, which ignores letter case.
    setCompleter(nullptr);
    // The filter sees each key before the line edit handles it, so the flag is already set when
    // textEdited fires for that key.
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CHistoryCombo::CompleteFromHistory);
}

void CHistoryCombo::LoadHistory(const QString& section, const QString& key_prefix, bool restore_current_text,
                                const QString& current_key) {
    section_ = section;
    key_prefix_ = key_prefix;
    current_key_ = current_key.isEmpty() ? key_prefix : current_key;
    clear();
    for (int position = 0; position < kMaxEntries; ++position) {
        const QString entry = platform::GetProfileString(section_, key_prefix_ + QString::number(position));
        // Loading stops at the first gap: with "x0" and "x1" set and "x2" missing, a stored "x3"
        // is never read.
        if (entry.isEmpty()) break;
        addItem(entry);
    }
    // Adding items makes the first entry current and shows its text; this empties the field unless
    // a current text is restored below.
    setEditText(QString());
    if (!restore_current_text) return;
    const QString current = platform::GetProfileString(section_, current_key_);
    if (current.isEmpty()) return;
    const int found = findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0) {
        setCurrentIndex(found);
    } else {
        setEditText(current);
    }
}

void CHistoryCombo::SaveHistory(bool add_current_text) {
    if (key_prefix_.isEmpty()) return;
    const QString text = currentText().trimmed();
    // An empty entry would read as the end of the history and hide every entry after it.
    if (add_current_text && !text.isEmpty()) {
        const int earlier = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (earlier >= 0) removeItem(earlier);
        // Move-to-front: entries [b, a, c] saved with text "a" become [a, b, c].
        insertItem(0, text);
        while (count() > kMaxEntries) removeItem(count() - 1);
        setCurrentIndex(0);
        setEditText(text);
    }
    const int entries = count();
    for (int position = 0; position < entries; ++position) {
        platform::WriteProfileString(section_, key_prefix_ + QString::number(position), itemText(position));
    }
    // Deletes stale numbered keys beyond the current count, stopping at the first missing one or
    // at kLastSweptKey. Example: 3 entries over stored x0..x5 rewrite x0..x2, delete x3, x4, x5
    // and stop at x6.
    for (int position = entries; position <= kLastSweptKey; ++position) {
        const QString key = key_prefix_ + QString::number(position);
        if (platform::GetProfileString(section_, key).isEmpty()) break;
        platform::DeleteProfileKey(section_, key);
    }
    // The box's untrimmed text is stored even when add_current_text is false, so LoadHistory can
    // restore it.
    platform::WriteProfileString(section_, current_key_, currentText());
}

bool CHistoryCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        last_key_deleted_ = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    }
    // The event is passed on, not consumed.
    return QComboBox::eventFilter(watched, event);
}

void CHistoryCombo::CompleteFromHistory(const QString& typed) {
    // Completing after a deletion would put the deleted selection straight back; an empty text
    // would match every entry.
    if (last_key_deleted_ || typed.isEmpty()) return;
    // The first match wins, and SaveHistory keeps the most recent entry at position 0.
    for (int position = 0; position < count(); ++position) {
        const QString entry = itemText(position);
        if (!entry.startsWith(typed, Qt::CaseSensitive)) continue;
        // Keep the user's text and select only what the entry adds, so typing on replaces it.
        lineEdit()->setText(entry);
        // Example: typed "/ho" and entry "/home/a" give the text "/home/a" with "me/a" (from 3,
        // length 4) selected.
        lineEdit()->setSelection(typed.size(), entry.size() - typed.size());
        return;
    }
}
