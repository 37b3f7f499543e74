// Paths in narrow cells keep their file name and lose folders first.
#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "path_elision.h"

namespace {

// The single-character ellipsis that elide_path puts where text was dropped; every expected string
// below is built from it.
const QString kEllipsis = QString(QChar(0x2026));

// Each case's width is exactly the advance of its expected string, so the result must keep as much
// as fits. Folders go from the left, after the first one, while the file name stays whole. The
// last case drops the first folder too.
TEST(PathElision, FolderGivesWayBeforeTheFileName) {
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/home/user/videos/holidays/2026/a_mpeg4_mp3_640x480.avi");
    const QString name = QStringLiteral("a_mpeg4_mp3_640x480.avi");
    // The narrowest layout that still shows the whole name: ellipsis, slash, name.
    const int name_width = metrics.horizontalAdvance(kEllipsis + QLatin1Char('/') + name);
    const struct {
        int width;
        QString expected;
    } cases[] = {
        {metrics.horizontalAdvance(path), path},
        {metrics.horizontalAdvance(QStringLiteral("/home/") + kEllipsis + QStringLiteral("/holidays/2026/") + name),
         QStringLiteral("/home/") + kEllipsis + QStringLiteral("/holidays/2026/") + name},
        {metrics.horizontalAdvance(QStringLiteral("/home/") + kEllipsis + QStringLiteral("/2026/") + name),
         QStringLiteral("/home/") + kEllipsis + QStringLiteral("/2026/") + name},
        {name_width, kEllipsis + QLatin1Char('/') + name},
    };
    // Both the text and its width are checked, so a right string that overflows still fails. The
    // width is streamed to name the failing case.
    for (const auto& c : cases) {
        const QString shown = elide_path(path, metrics, c.width);
        EXPECT_EQ(shown.toStdString(), c.expected.toStdString()) << c.width;
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width);
    }
}

TEST(PathElision, NameTooLongKeepsItsBeginningAndExtension) {
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/media/card/a_very_long_recording_name_from_the_phone.mp4");
    const int name_width = metrics.horizontalAdvance(QStringLiteral("a_very_long_recording_name_from_the_phone.mp4"));
    // All three widths are at most the name's own advance, so the name plus the ellipsis-slash
    // prefix never fits. Even at name_width the name itself must be cut.
    for (int width : {name_width / 2, name_width * 3 / 4, name_width}) {
        const QString shown = elide_path(path, metrics, width);
        // The prefix, the name's first letter and the extension all survive, so the cut falls
        // inside the name.
        EXPECT_TRUE(shown.startsWith(kEllipsis + QStringLiteral("/a"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("mp4"))) << shown.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
    }
    // A bare name has no folder to give.
    const QString bare = elide_path(QStringLiteral("a_very_long_recording_name.mp4"), metrics, 60);
    // With no slash in the input, no folder prefix may appear in the result.
    EXPECT_FALSE(bare.contains(QLatin1Char('/')));
    EXPECT_LE(metrics.horizontalAdvance(bare), 60);
}

}  // namespace
