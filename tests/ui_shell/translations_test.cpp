// The wizard's translations: English plural forms under any locale, the shipped languages
// complete and loaded from the program's resources, sizes in the desktop's number format; the
// About box names the licence.
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <string>

#include "dialog.h"
#include "dialog_templates.h"
#include "planning/presets.h"
#include "shown_texts.h"

namespace {

// Sets the number format of QLocale() for one test.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

// The translator's own text: QCoreApplication::translate() puts the count in for "%n" later.
std::string translated(const QTranslator& translator, const char* context, const char* text, int n = -1) {
    return translator.translate(context, text, nullptr, n).replace(QLatin1String("%n"), QString::number(n)).toStdString();
}

}  // namespace

TEST(Translations, EnglishCountsOneFileAndManyFiles) {
    // Installed by the tests' main as by the program's, whatever the locale.
    EXPECT_EQ(QCoreApplication::translate("BatchSummary", "%n file(s) were converted into %1", nullptr, 1),
              "1 file was converted into %1");
    EXPECT_EQ(QCoreApplication::translate("BatchSummary", "%n file(s) were converted into %1", nullptr, 2),
              "2 files were converted into %1");
    EXPECT_EQ(ShownSize(1), "1 byte");
    EXPECT_EQ(ShownSize(999), "999 bytes");
}

TEST(Translations, EveryLanguageIsCompleteAndLoads) {
    const struct {
        const char* language;
        const char* cancel;
        const char* one_file;
        const char* two_files;
    } languages[] = {
        {"de", "Abbrechen", "1 Datei wurde nach %1 umgewandelt", "2 Dateien wurden nach %1 umgewandelt"},
        {"fr", "Annuler", "1 fichier a été converti dans %1", "2 fichiers ont été convertis dans %1"},
        {"es", "Cancelar", "Se convirtió 1 archivo en %1", "Se convirtieron 2 archivos en %1"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        QFile source(QStringLiteral(TRANSLATIONS_DIR "/quillmere_%1.ts").arg(QLatin1String(l.language)));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray ts = source.readAll();
        EXPECT_EQ(ts.count("type=\"unfinished\""), 0) << "untranslated texts";
        EXPECT_EQ(ts.count("type=\"vanished\"") + ts.count("type=\"obsolete\""), 0) << "texts the program no longer has";
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/quillmere_%1.qm").arg(QLatin1String(l.language))));
        EXPECT_EQ(translated(translator, "DialogTemplate", "Cancel"), l.cancel);
        EXPECT_EQ(translated(translator, "BatchSummary", "%n file(s) were converted into %1", 1), l.one_file);
        EXPECT_EQ(translated(translator, "BatchSummary", "%n file(s) were converted into %1", 2), l.two_files);
        // The preset list translates a built-in's name at run time: a name missing from the
        // translation tools' list would stay English.
        for (const Preset& preset : built_in_presets())
            EXPECT_FALSE(translator.translate("Presets", preset.name.c_str()).isEmpty()) << preset.name;
    }
}

TEST(Translations, SizesAndLimitsFollowTheDesktopsDecimalPoint) {
    {
        const DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(ShownSize(3'456'789), "3,5 MB");
        EXPECT_EQ(ShownSize(12'345'678'901), "12,35 GB");
        EXPECT_EQ(ShownSizeLimit(3'500'000), "3,5 MB");
        // Typed either way, read back in the jobs' own spelling.
        EXPECT_EQ(SizeLimitFromShown(" 2,5 MB "), "2.5 MB");
        EXPECT_EQ(SizeLimitFromShown("2.5 MB"), "2.5 MB");
    }
    const DefaultLocale c(QLocale::c());
    EXPECT_EQ(ShownSize(3'456'789), "3.5 MB");
    EXPECT_EQ(ShownSize(123'456), "123 kB");
    EXPECT_EQ(ShownSizeLimit(0), "No limit");
    EXPECT_EQ(SizeLimitFromShown("no limit"), "No limit");
}

TEST(Translations, RowEndsAndBatchFiguresAreWordedWhole) {
    EXPECT_EQ(ShownRowEnd("Completed"), "Completed");
    EXPECT_EQ(ShownRowEnd("Completed with a warning, HDR converted to SDR"), "Completed with a warning, HDR converted to SDR");
    EXPECT_EQ(ShownRowEnd("Failed"), "Failed");
    EXPECT_EQ(ShownRowEnd("Completedness"), "Completedness");
    BatchProgress progress;
    progress.files_total = 8;
    progress.files_done = 3;
    progress.files_failed = 1;
    progress.percent = 42;
    progress.seconds_left = 65;
    EXPECT_EQ(ShownBatchProgress(progress).toStdString(), batch_progress_text(progress));
    progress.files_total = 1;
    progress.files_done = 0;
    progress.files_failed = 0;
    EXPECT_EQ(ShownBatchProgress(progress).toStdString(), batch_progress_text(progress));
}

// Run by CTest under a German desktop: the layout tests beside it then lay out German texts.
TEST(Translations, TheDesktopsLanguageIsShown) {
    if (!QLocale().uiLanguages().value(0).startsWith(QLatin1String("de"))) GTEST_SKIP() << "not a German desktop";
    EXPECT_EQ(QCoreApplication::translate("DialogTemplate", "Cancel"), "Abbrechen");
    EXPECT_EQ(ShownChoice("No limit"), "Keine Grenze");
}

TEST(AboutBox, NamesTheLicence) {
    platform::Dialog about(dialog_template(140));
    ASSERT_TRUE(about.Create(nullptr));
    QStringList texts;
    for (const QLabel* label : about.Window()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("License: GNU GPL, version 3 or later"))) << texts.join(QLatin1Char('|')).toStdString();
    about.DestroyWindow();
}
