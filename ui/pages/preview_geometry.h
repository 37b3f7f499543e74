// What a job makes of a source picture, worked out with the jobs' own arithmetic (fit_picture) so
// that the preview shows what will be written. Plain geometry: no widget needed.
#pragma once

#include <QMargins>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include "planning/conversion_settings.h"
#include "black_bars.h"
#include "picture_shape.h"

struct PreviewGeometry {
    QRect source_kept;           // the part of the source the job keeps, in source pixels
    QSize coded;                 // the written picture, bands included
    QRect picture;               // where the kept part lands in the written picture
    double display_ratio = 1.0;  // width / height at which players show the written picture
    double source_pixel_aspect = 1.0;  // width of one source pixel against its height
    QMargins bars_cropped;       // the black bars the job takes off the source first
};

// The geometry of a job for a source of this shape (its size above 0) with these black bars baked
// in (SourceRow::black_bars), in its upright pixels.
PreviewGeometry preview_geometry(const ConversionSettings& settings, const PictureShape& source,
                                 const BlackBars& bars = {});
// The same for source_width x source_height square pixels.
PreviewGeometry preview_geometry(const ConversionSettings& settings, int source_width, int source_height);

// The written picture fitted into a box at its display shape and centred (`frame`), and the
// kept source picture inside it (`picture`); what lies in the frame outside the picture is bands.
struct PreviewLayout {
    QRectF frame;
    QRectF picture;
};
PreviewLayout preview_layout(const PreviewGeometry& geometry, const QSizeF& box);

// One line for the user: the written size and what happened to the picture's shape, e.g.
// "176 x 144: bands above and below"; "black bars cropped" where the job takes bars off.
QString preview_caption(const PreviewGeometry& geometry, int source_width, int source_height);
