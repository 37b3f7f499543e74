/*
 * Fills the settings page's language boxes with a fixed first entry followed by common ISO 639
 * codes, each labelled with its language name where QLocale knows the code, and moves a code
 * between a box and a plain string. show_language puts a stored code into a box, and
 * shown_language reads it back as the first word of the box's text, so a listed item such as "code
 * (Name)" and a code typed by hand both give the bare code.
 */
#include "language_choice.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLocale>

#include "planning/language_codes.h"

namespace {

constexpr const char* COMMON_LANGUAGES[] = {"eng", "fre", "ger", "spa", "ita", "por", "dut", "swe", "dan", "nor",
                                            "fin", "pol", "cze", "hun", "rus", "ukr", "gre", "tur", "ara", "heb",
                                            "hin", "jpn", "chi", "kor", "tha", "vie"};

// Labels a code with QLocale's name for it; a code QLocale does not map gives AnyLanguage and is
// shown bare, so the first word of every item is always the code itself.
QString language_item(const char* code) {
    const QString text = QString::fromLatin1(code);
    const QLocale::Language language = QLocale::codeToLanguage(text);
    if (language == QLocale::AnyLanguage) return text;
    return QStringLiteral("%1 (%2)").arg(text, QLocale::languageToString(language));
}

// The box's first entry, then the common languages, with the tooltip.
void fill_language_list(QComboBox* combo, const QString& first, const QString& tip) {
    if (!combo) return;
    // Blocks the box's signals so clearing and refilling it reports no index changes to whatever
    // listens.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItem(first);
    for (const char* code : COMMON_LANGUAGES) combo->addItem(language_item(code));
    combo->setToolTip(tip);
}

}  // namespace

void fill_languages(QComboBox* combo) {
    fill_language_list(combo, QCoreApplication::translate("SettingsPage", "The file's default"),
                       QCoreApplication::translate(
                           "SettingsPage", "The sound track in this language where a file has one, else the file's "
                                           "default track. Type any ISO 639 code, e.g. fr, fre or fra."));
}

void fill_subtitle_languages(QComboBox* combo) {
    fill_language_list(combo, QCoreApplication::translate("SettingsPage", "None"),
                       QCoreApplication::translate(
                           "SettingsPage", "Burns the subtitle track in this language into the picture where a file "
                                           "has one; a file's own choice in its Choose… dialog comes first. Type any "
                                           "ISO 639 code, e.g. en, eng."));
}

void show_language(QComboBox* combo, const std::string& code) {
    if (!combo) return;
    // MatchStartsWith lets a bare stored code find its labelled item "code (Name)"; with no listed
    // match the code is set as the box's text as it stands.
    const int listed = combo->findText(QString::fromStdString(code), Qt::MatchStartsWith);
    if (code.empty()) combo->setCurrentIndex(0);
    else if (listed >= 0) combo->setCurrentIndex(listed);
    else combo->setCurrentText(QString::fromStdString(code));
}

std::string shown_language(const QComboBox* combo) {
    if (!combo) return {};
    // Takes the text up to the first space, so "fre (French)" gives "fre"; a word that
    // is_known_language rejects gives an empty string.
    const std::string word = combo->currentText().trimmed().section(QLatin1Char(' '), 0, 0).toStdString();
    return is_known_language(word) ? word : std::string();
}
