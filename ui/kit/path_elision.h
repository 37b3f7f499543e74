// Fitting a file path into a narrow cell: the file name is what tells files apart, so the folder
// gives way first.
#pragma once

#include <QFontMetrics>
#include <QString>

// The path as it fits in `width` pixels of `metrics`: the whole path when it fits; otherwise the
// file name whole, after as much of the folder as fits, whole folder names from both ends around
// "…" ("/home/…/clips/trip.avi", then "…/trip.avi"); a name too long even for that keeps its
// beginning and its extension ("…/a_lo…n.avi").
QString elide_path(const QString& path, const QFontMetrics& metrics, int width);
