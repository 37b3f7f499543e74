/*
 * Turns the English texts and figures the jobs produce into what the wizard shows: choice items,
 * byte sizes, size limits, batch progress, size plans and a row's outcome. Each known phrase goes
 * through QCoreApplication::translate under its own context, and numbers take the desktop locale's
 * decimal point with no group separator. SizeLimitFromShown goes the other way and turns a shown
 * or typed limit back into the jobs' spelling. Texts that match no known phrase are returned as
 * they came.
 */
#include "shown_texts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "planning/picture_plan.h"
#include "planning/size_limit.h"

namespace {

// The words among the jobs' choice lists; numbers and codec names stay as they are.
const char* const kChoiceWords[] = {
    QT_TRANSLATE_NOOP("Choices", "Same as source"), QT_TRANSLATE_NOOP("Choices", "Always landscape"),
    QT_TRANSLATE_NOOP("Choices", "LetterBox"),      QT_TRANSLATE_NOOP("Choices", "Pan & Scan"),
    QT_TRANSLATE_NOOP("Choices", "Stretch"),        QT_TRANSLATE_NOOP("Choices", "Keep both"),
    QT_TRANSLATE_NOOP("Choices", "Replace"),        QT_TRANSLATE_NOOP("Choices", "Skip"),
    QT_TRANSLATE_NOOP("Choices", "Mono"),           QT_TRANSLATE_NOOP("Choices", "Stereo"),
    QT_TRANSLATE_NOOP("Choices", "No limit"),       QT_TRANSLATE_NOOP("Choices", "24 (Film)"),
    QT_TRANSLATE_NOOP("Choices", "25 (PAL)"),       QT_TRANSLATE_NOOP("Choices", "30 (NTSC)"),
};

// The outcomes a row ends with (batch_worker's outcome_text()).
const char* const kOutcomes[] = {
    QT_TRANSLATE_NOOP("Outcome", "Completed"), QT_TRANSLATE_NOOP("Outcome", "Stopped"),
    QT_TRANSLATE_NOOP("Outcome", "Failed"),    QT_TRANSLATE_NOOP("Outcome", "Skipped"),
};
// Matched right after an outcome word; sizeof minus one is its length without the terminating
// null.
const char kWithWarning[] = " with a warning";

// Exact, case-sensitive comparison against each word in [begin, end).
bool listed(const char* const* begin, const char* const* end, const std::string& text) {
    return std::any_of(begin, end, [&text](const char* word) { return text == word; });
}

// Locale for shown numbers: the desktop's decimal point, with group separators left out.
QLocale number_locale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// "3.5" in the jobs' spelling becomes "3,5" where the desktop writes a decimal comma.
QString shown_decimals(const std::string& text) {
    QString shown = QString::fromStdString(text);
    // Every '.' is replaced, so "3.5" in a German locale reads "3,5" and a dot locale leaves the
    // text unchanged.
    return shown.replace(QLatin1Char('.'), number_locale().decimalPoint());
}

QString shown_number(double value) { return shown_decimals(short_number(value)); }

QString picture_text(const ConversionSettings& settings) {
    const PictureTarget target = picture_target(settings.picture_size, settings.file_format);
    return QStringLiteral("%1 x %2").arg(target.width).arg(target.height);
}

QString chosen_settings_text(const SizePlan& plan) {
    const ConversionSettings& s = plan.settings;
    // The codec name is taken from the file format's audio list, using the audio_format value as
    // the index.
    const std::string& audio = audio_format_choices(s.file_format).items[static_cast<size_t>(s.audio_format)];
    const QString picture =
        QCoreApplication::translate("SizePlan", "%1, %2 fps")
            .arg(picture_text(s), shown_number(std::round(plan.frames_per_second * 100) / 100));
    // The bit rate is kept as text and read with atof, so text that does not start with a number
    // shows as 0.
    const QString sound = QStringLiteral("%1 %2").arg(QString::fromStdString(audio), shown_number(std::atof(s.audio_bit_rate.c_str())));
    // An audio-only plan names only the sound, a video-only plan only the picture, and a plan with
    // both joins them with ", ".
    if (!plan.with_video) return sound;
    if (!plan.with_audio) return picture;
    return QStringLiteral("%1, %2").arg(picture, sound);
}

}  // namespace

QString ShownChoice(const std::string& item) {
    // Only the exact English words of kChoiceWords are translated.
    if (listed(std::begin(kChoiceWords), std::end(kChoiceWords), item))
        return QCoreApplication::translate("Choices", item.c_str());
    // Sizes of the size limit list: "3.5 MB".
    std::int64_t bytes = 0;
    // The "KMGB" check keeps plain numbers such as "22050" away from parse_size_limit; a limit
    // that parses is spelled again by ShownSizeLimit.
    if (item.find_first_of("KMGB") != std::string::npos && parse_size_limit(item, bytes)) return ShownSizeLimit(bytes);
    return QString::fromStdString(item);
}

QString ShownSize(std::int64_t bytes) {
    const QLocale locale = number_locale();
    const double value = static_cast<double>(bytes);
    // The int cast is only used below 1000, where it cannot overflow, and it feeds the plural form
    // of "%n byte(s)".
    if (const int few = static_cast<int>(bytes); bytes < 1000) return QCoreApplication::translate("Sizes", "%n byte(s)", nullptr, few);
    // Cut-offs sit at the rounding point so a unit never shows 1000: 999499 bytes reads "999 kB",
    // and 999500 falls through to "1.0 MB".
    if (value < 999500.0) return QCoreApplication::translate("Sizes", "%1 kB").arg(locale.toString(value / 1e3, 'f', 0));
    // Likewise, 999949999 bytes reads "999.9 MB" and 999950000 reads "1.00 GB".
    if (value < 999.95e6) return QCoreApplication::translate("Sizes", "%1 MB").arg(locale.toString(value / 1e6, 'f', 1));
    return QCoreApplication::translate("Sizes", "%1 GB").arg(locale.toString(value / 1e9, 'f', 2));
}

QString ShownSizeLimit(std::int64_t bytes) {
    // Zero or a negative limit means no limit.
    if (bytes <= 0) return QCoreApplication::translate("Choices", "No limit");
    return shown_decimals(size_limit_text(bytes));
}

std::string SizeLimitFromShown(const QString& shown) {
    const QString text = shown.trimmed();
    // The translated "No limit" is matched regardless of case and handed back in English, the
    // jobs' spelling.
    if (text.compare(QCoreApplication::translate("Choices", "No limit"), Qt::CaseInsensitive) == 0) return "No limit";
    QString spelled = text;
    // Typed with the desktop's decimal point, or with the jobs' own.
    spelled.replace(number_locale().decimalPoint(), QStringLiteral("."));
    return spelled.toStdString();
}

QString ShownBatchProgress(const BatchProgress& progress) {
    QStringList parts;
    // %n is the total, which picks the plural form, and %1 the files done: "3 of 8 files done".
    parts << QCoreApplication::translate("BatchProgress", "%1 of %n file(s) done", nullptr, progress.files_total)
                 .arg(progress.files_done);
    if (progress.files_failed > 0) parts << QCoreApplication::translate("BatchProgress", "%1 failed").arg(progress.files_failed);
    if (progress.files_stopped > 0) parts << QCoreApplication::translate("BatchProgress", "%1 stopped").arg(progress.files_stopped);
    if (progress.files_skipped > 0) parts << QCoreApplication::translate("BatchProgress", "%1 skipped").arg(progress.files_skipped);
    if (progress.files_not_started > 0)
        parts << QCoreApplication::translate("BatchProgress", "%1 not started").arg(progress.files_not_started);
    // A batch that has ended with files failed or stopped left work undone: a percentage of the
    // work that was left (100 % once those files left it) would read as if everything were done.
    const bool undone = progress.files_failed + progress.files_stopped + progress.files_not_started > 0;
    // The percentage is left out once every file has ended (by files_ended()) and some failed,
    // stopped or never started.
    if (!(undone && progress.files_ended() == progress.files_total)) {
        parts << QCoreApplication::translate("BatchProgress", "%1%").arg(progress.percent);
        // The time left is shown only when it is known (not negative) and files are still to end.
        if (progress.seconds_left >= 0 && progress.files_ended() < progress.files_total)
            parts << QCoreApplication::translate("BatchProgress", "about %1 left")
                         .arg(QString::fromStdString(clock_text(progress.seconds_left)));
    }
    return parts.join(QStringLiteral(", "));
}

QString ShownSizePlan(const SizePlan& plan) {
    const QString limit = ShownSizeLimit(plan.settings.max_size_bytes);
    switch (plan.fit) {
    // No limit gives an empty text, which also leaves the estimate's tooltip empty.
    case SizeFit::NoLimit: return {};
    case SizeFit::Fits: return QCoreApplication::translate("SizePlan", "fits %1 at %2").arg(limit, chosen_settings_text(plan));
    case SizeFit::AtHighestRate:
        return QCoreApplication::translate("SizePlan", "under %1 at the highest bit rate, about %2: %3")
            .arg(limit, ShownSize(plan.planned_bytes), chosen_settings_text(plan));
    case SizeFit::TooLong:
        return QCoreApplication::translate("SizePlan", "too long for %1 even at %2: at most %3 fits")
            .arg(limit, chosen_settings_text(plan),
                 QString::fromStdString(clock_text(static_cast<int>(std::min(std::floor(plan.longest_seconds), 1e9)))));
    case SizeFit::TooSmall:
        return QCoreApplication::translate("SizePlan", "%1 is too small for this file: even at %2 it needs about %3")
            .arg(limit, chosen_settings_text(plan), ShownSize(plan.needed_bytes));
    case SizeFit::UnknownLength:
        return QCoreApplication::translate("SizePlan", "the length of the file is unknown, so no size limit can be kept");
    }
    // Reached only for a fit value outside the cases above.
    return {};
}

QString ShownRowEnd(const std::string& text) {
    // Each outcome is tried as a prefix of the text, in the order of kOutcomes.
    for (const char* outcome : kOutcomes) {
        const std::string head = outcome;
        if (text.compare(0, head.size(), head) != 0) continue;
        std::string rest = text.substr(head.size());
        QString shown = QCoreApplication::translate("Outcome", outcome);
        // A " with a warning" after the outcome is shown as the whole translated phrase "Completed
        // with a warning", and the rest of the text is read after it.
        if (rest.compare(0, sizeof kWithWarning - 1, kWithWarning) == 0) {
            shown = QCoreApplication::translate("Outcome", "Completed with a warning");
            rest = rest.substr(sizeof kWithWarning - 1);
        }
        if (rest.empty()) return shown;
        // A note after ", " stays untranslated: "Failed, no sound" shows as the translated
        // "Failed" followed by ", no sound". Any other continuation tries the next outcome.
        if (rest.compare(0, 2, ", ") == 0) return shown + QString::fromStdString(rest);
    }
    return QString::fromStdString(text);
}
