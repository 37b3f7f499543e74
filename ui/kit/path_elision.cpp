/*
 * Shortens a path to a pixel width by trying forms from longest to shortest: the whole path; the
 * leading folder, "…", as many trailing folders as fit and the name; the same without the leading
 * folder; "…/name"; and finally "…/" with the name itself elided in the middle. Only '/' is
 * treated as a separator.
 */
#include "path_elision.h"

#include <QStringList>

namespace {

const QString kEllipsis = QString(QChar(0x2026));

bool fits(const QString& text, const QFontMetrics& metrics, int width) { return metrics.horizontalAdvance(text) <= width; }

}  // namespace

QString elide_path(const QString& path, const QFontMetrics& metrics, int width) {
    if (fits(path, metrics, width)) return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash there is no name to keep, so the whole text is elided in the middle.
    if (slash < 0) return metrics.elidedText(path, Qt::ElideMiddle, width);
    const QString name = path.mid(slash + 1);
    const QString short_form = kEllipsis + QLatin1Char('/') + name;
    if (!fits(short_form, metrics, width)) {
        const QString lead = kEllipsis + QLatin1Char('/');
        // The name gets the width left after "…/".
        return lead + metrics.elidedText(name, Qt::ElideMiddle, width - metrics.horizontalAdvance(lead));
    }
    // The first folder (after the root) tells home from removable media and is kept when there
    // is room; then as many folders before the name as fit.
    const QStringList folders = path.left(slash).split(QLatin1Char('/'));
    // Example: "/home/u/clips/trip.avi" splits its folders into ["", "home", "u", "clips"]; the
    // empty first part marks an absolute path, so the head is "/home/". A relative "a/b/c.txt"
    // keeps just "a/".
    const qsizetype head_count = folders.value(0).isEmpty() ? 2 : 1;
    const auto longest = [&](const QString& lead) {
        QString tail = QLatin1Char('/') + name;
        QString best = lead + kEllipsis + tail;
        // An empty result tells the caller this lead does not fit; with an empty lead the form is
        // "…/name", which fit above, so the last call always returns text.
        if (!fits(best, metrics, width)) return QString();
        // Folders are added from the one nearest the name back towards the head, and never include
        // the head, so no folder appears twice.
        for (qsizetype kept = folders.size() - 1; kept >= head_count; --kept) {
            const QString longer = QLatin1Char('/') + folders[kept] + tail;
            if (!fits(lead + kEllipsis + longer, metrics, width)) break;
            tail = longer;
            best = lead + kEllipsis + tail;
        }
        return best;
    };
    if (folders.size() > head_count) {
        const QString with_head = longest(folders.mid(0, head_count).join(QLatin1Char('/')) + QLatin1Char('/'));
        if (!with_head.isEmpty()) return with_head;
    }
    return longest(QString());
}
