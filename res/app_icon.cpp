/*
 * Draws the program's icon from the banner art. application_icon_tile crops the film strip and
 * phone out of bitmap 136, scales the crop to fill a square and clips it to rounded corners, and
 * application_icon puts six tile sizes into one QIcon.
 */
#include <QPainter>
#include <QPainterPath>

#include "dialog_templates.h"

namespace {

// The part of the banner that holds the film strip and the phone.
const QRect kArtwork(2, 6, 104, 88);

}  // namespace

QPixmap application_icon_tile(int size) {
    QPixmap icon(size, size);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    painter.setClipPath(rounded);
    const QPixmap artwork = load_bitmap(136).copy(kArtwork);
    // Expanding fills the whole tile: at 128 the 104 x 88 crop becomes about 151 x 128, drawn from
    // x -11 so that the overflow is cut evenly.
    const QPixmap scaled = artwork.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawPixmap((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return icon;
}

QIcon application_icon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(application_icon_tile(size));
    return icon;
}
