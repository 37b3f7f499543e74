#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// Where the build puts the compiled translations among the program's resources.
const QString kTranslationFolder = QStringLiteral(":/i18n");

bool install(const QLocale& locale, const QString& name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(locale, name, QStringLiteral("_"), folder)) return false;
    // The application owns the translator from here on, through its parent.
    QCoreApplication::installTranslator(translator.release());
    return true;
}

}  // namespace

void InstallTranslations() {
    if (!QCoreApplication::instance()) return;
    install(QLocale(QLocale::English), QStringLiteral("quillmere"), kTranslationFolder);
    // The system locale's languages: LANGUAGE's list first, then LC_ALL, LC_MESSAGES or LANG.
    const QLocale desktop;
    // Without a wizard translation the buttons of the message boxes stay English too.
    if (install(desktop, QStringLiteral("quillmere"), kTranslationFolder))
        install(desktop, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
