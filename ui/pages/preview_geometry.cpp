/*
 * Turns a conversion's planned picture into rectangles the preview can draw and a one-line
 * caption. preview_geometry runs plan_picture on the settings, source shape and black bars and
 * records which source rectangle survives cropping, where it lands in the written frame, the
 * frame's size and its display ratio. preview_layout then scales that frame into a widget box, and
 * preview_caption compares the rectangles with the source to name what the job changes.
 */
#include "preview_geometry.h"

#include <QCoreApplication>

#include <QStringList>

#include <cmath>

#include "planning/command_builder.h"

namespace {

// Rounding to even sizes changes a shape by up to a few hundredths; that is not worth a word.
constexpr double kShapeTolerance = 0.03;

// "-aspect" texts are "width:height"; anything else leaves the picture's own shape.
double aspect_ratio(const std::string& aspect, const QSize& coded) {
    // "16:9" gives 16 / 9 = 1.78; text without exactly one colon, or with a part that is not a
    // positive number, falls back to the coded size's ratio, such as 176 / 144 = 1.22, and a zero
    // coded height gives 1.0.
    const QStringList parts = QString::fromStdString(aspect).split(QLatin1Char(':'));
    if (parts.size() == 2) {
        bool width_ok = false, height_ok = false;
        const double width = parts[0].toDouble(&width_ok);
        const double height = parts[1].toDouble(&height_ok);
        if (width_ok && height_ok && width > 0 && height > 0) return width / height;
    }
    return coded.height() > 0 ? static_cast<double>(coded.width()) / coded.height() : 1.0;
}

}  // namespace

PreviewGeometry preview_geometry(const ConversionSettings& settings, const PictureShape& source, const BlackBars& bars) {
    const PicturePlan plan = plan_picture(settings, source, bars);
    const FittedPicture& fitted = plan.fitted;
    const BlackBars& cropped = fitted.bars;
    PreviewGeometry geometry;
    // The engine takes the crop bands and the black bars off the source and off the "-s" size,
    // scales what is left to that size and adds the pad bands around it.
    const int left = fitted.crop + cropped.left, top = fitted.crop_top_bottom + cropped.top;
    // across and down add both crop bands and both bars: crop 8 with bars of 4 left and 6 right
    // gives left 12 and across 26, so a 640-wide source keeps 614 pixels from x = 12.
    const int across = 2 * fitted.crop + cropped.left + cropped.right;
    const int down = 2 * fitted.crop_top_bottom + cropped.top + cropped.bottom;
    geometry.source_kept = QRect(left, top, source.width - across, source.height - down);
    // The scaled picture sits after the pad bands, its size the fitted size less the same crop
    // bands and bars.
    geometry.picture = QRect(fitted.pad_left_right, fitted.pad, fitted.width - across, fitted.height - down);
    geometry.coded = QSize(fitted.frame_width(), fitted.frame_height());
    // The frame's display ratio comes from the plan's aspect text, else from its coded shape.
    geometry.display_ratio = aspect_ratio(plan.target.aspect, geometry.coded);
    geometry.source_pixel_aspect = source.pixel_aspect();
    geometry.bars_cropped = QMargins(cropped.left, cropped.top, cropped.right, cropped.bottom);
    return geometry;
}

PreviewGeometry preview_geometry(const ConversionSettings& settings, int source_width, int source_height) {
    return preview_geometry(settings, square_picture(source_width, source_height));
}

PreviewLayout preview_layout(const PreviewGeometry& geometry, const QSizeF& box) {
    PreviewLayout layout;
    // An empty coded size or box gives empty rectangles.
    if (geometry.coded.isEmpty() || box.isEmpty()) return layout;
    // Tries full height first and narrows to full width when that is too wide: a 400 x 300 box at
    // 16:9 gives 533 wide, too wide, so 400 x 225, centred 37.5 from the top.
    QSizeF frame(box.height() * geometry.display_ratio, box.height());
    if (frame.width() > box.width()) frame = QSizeF(box.width(), box.width() / geometry.display_ratio);
    layout.frame = QRectF(QPointF((box.width() - frame.width()) / 2, (box.height() - frame.height()) / 2), frame);
    // Separate x and y scales stretch the coded frame to its display shape, so written pixels that
    // are not square are shown at the ratio players use.
    const double x_scale = frame.width() / geometry.coded.width();
    const double y_scale = frame.height() / geometry.coded.height();
    const QRect& picture = geometry.picture;
    layout.picture = QRectF(layout.frame.left() + picture.x() * x_scale, layout.frame.top() + picture.y() * y_scale,
                            picture.width() * x_scale, picture.height() * y_scale);
    return layout;
}

QString preview_caption(const PreviewGeometry& geometry, int source_width, int source_height) {
    QStringList changes;
    // QRect::bottom() is top + height - 1, hence the - 1: a picture filling 144 rows of a 144-row
    // frame ends at 143 and leaves no band.
    if (geometry.picture.top() > 0 || geometry.picture.bottom() < geometry.coded.height() - 1) {
        changes << QCoreApplication::translate("PreviewCaption", "bands above and below");
    }
    if (geometry.picture.left() > 0 || geometry.picture.right() < geometry.coded.width() - 1) {
        changes << QCoreApplication::translate("PreviewCaption", "bands at the sides");
    }
    const QMargins& bars = geometry.bars_cropped;
    if (!bars.isNull())
        changes << QCoreApplication::translate("PreviewCaption", "black bars cropped");
    // Compared with the source less the cropped bars, so taking bars off does not count as cutting
    // sides.
    if (geometry.source_kept.width() < source_width - bars.left() - bars.right())
        changes << QCoreApplication::translate("PreviewCaption", "sides cut off");
    if (geometry.source_kept.height() < source_height - bars.top() - bars.bottom())
        changes << QCoreApplication::translate("PreviewCaption", "top and bottom cut off");
    // Shown shape of the kept part against its own shape: Stretch changes it.
    const QRect& kept = geometry.source_kept;
    const QRect& picture = geometry.picture;
    if (!kept.isEmpty() && !picture.isEmpty()) {
        // The kept part's shown width over height: the frame's display ratio scaled by the
        // picture's share of the frame across against its share down.
        const double shown = geometry.display_ratio * picture.width() * geometry.coded.height() /
                             (static_cast<double>(picture.height()) * geometry.coded.width());
        const double own = kept.width() * geometry.source_pixel_aspect / kept.height();
        // e.g. shown 1.33 against own 1.78 gives 0.75, 25 percent off and beyond the 3 percent
        // tolerance.
        if (std::abs(shown / own - 1.0) > kShapeTolerance) changes << QCoreApplication::translate("PreviewCaption", "shape changed to fit");
    }
    if (changes.isEmpty()) changes << QCoreApplication::translate("PreviewCaption", "whole picture");
    // The changes found are joined with commas after the coded size.
    return QCoreApplication::translate("PreviewCaption", "%1 x %2: %3").arg(geometry.coded.width()).arg(geometry.coded.height()).arg(changes.join(QStringLiteral(", ")));
}
