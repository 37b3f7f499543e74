#include "language_choice.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLocale>

#include "planning/language_codes.h"

namespace {

constexpr const char* COMMON_LANGUAGES[] = {"eng", "fre", "ger", "spa", "ita", "por", "dut", "swe", "dan", "nor",
                                            "fin", "pol", "cze", "hun", "rus", "ukr", "gre", "tur", "ara", "heb",
                                            "hin", "jpn", "chi", "kor", "tha", "vie"};

QString language_item(const char* code) {
    const QString text = QString::fromLatin1(code);
    const QLocale::Language language = QLocale::codeToLanguage(text);
    if (language == QLocale::AnyLanguage) return text;
    return QStringLiteral("%1 (%2)").arg(text, QLocale::languageToString(language));
}

}  // namespace

void fill_languages(QComboBox* combo) {
    if (!combo) return;
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItem(QCoreApplication::translate("SettingsPage", "The file's default"));
    for (const char* code : COMMON_LANGUAGES) combo->addItem(language_item(code));
    combo->setToolTip(QCoreApplication::translate(
        "SettingsPage", "The sound track in this language where a file has one, else the file's default track. "
                        "Type any ISO 639 code, e.g. fr, fre or fra."));
}

std::string shown_language(const QComboBox* combo) {
    if (!combo) return {};
    const std::string word = combo->currentText().trimmed().section(QLatin1Char(' '), 0, 0).toStdString();
    return is_known_language(word) ? word : std::string();
}
