/*
 * A widget that paints a source picture the way a conversion with the current settings would write
 * it: the written frame is filled black, the kept part of the source is scaled into its place, and
 * a null picture is replaced by a centred message. Each setter stores its input and schedules a
 * repaint, and Geometry, Layout and Caption work everything out afresh from the stored picture,
 * settings and black bars on each call.
 */
#include "picture_preview.h"

#include <QCoreApplication>

#include <QPainter>
#include <QPalette>

namespace {

// Room between the written picture and the widget's edges.
constexpr int kMargin = 2;

}  // namespace

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) {
    // The frame is centred and need not cover the whole widget, so Qt must paint the background
    // behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAccessibleName(QCoreApplication::translate("PicturePreview", "Preview"));
}

void PicturePreview::SetPicture(const PreviewPicture& picture, const QString& message) {
    picture_ = picture;
    // The message is kept only for a null picture, so setting a real picture clears it.
    message_ = picture.isNull() ? message : QString();
    update();
}

void PicturePreview::SetSettings(const ConversionSettings& settings) {
    settings_ = settings;
    update();
}

void PicturePreview::SetBlackBars(const BlackBars& bars) {
    bars_ = bars;
    update();
}

PreviewGeometry PicturePreview::Geometry() const {
    if (picture_.isNull()) return {};
    return preview_geometry(settings_, picture_.shape, bars_);
}

PreviewLayout PicturePreview::Layout() const {
    // The layout is worked out in the box inside the margins and then shifted by the margin into
    // widget coordinates.
    PreviewLayout layout = preview_layout(Geometry(), QSizeF(width() - 2 * kMargin, height() - 2 * kMargin));
    layout.frame.translate(kMargin, kMargin);
    layout.picture.translate(kMargin, kMargin);
    return layout;
}

QString PicturePreview::Caption() const {
    if (picture_.isNull()) return {};
    return preview_caption(Geometry(), picture_.shape.width, picture_.shape.height);
}

void PicturePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignCenter | Qt::TextWordWrap,
                         message_);
        return;
    }
    const PreviewGeometry geometry = Geometry();
    const PreviewLayout layout = Layout();
    // The engine's pad bands are black.
    painter.fillRect(layout.frame, Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Only the kept source rectangle is drawn, stretched into the picture rectangle; the black
    // fill stays visible around it as the bands.
    painter.drawImage(layout.picture, picture_.image, QRectF(geometry.source_kept));
    painter.setPen(palette().color(QPalette::Mid));
    // Grown by half a pixel on each side so the one-pixel outline lies around the frame rather
    // than over its edge pixels.
    painter.drawRect(layout.frame.adjusted(-0.5, -0.5, 0.5, 0.5));
}
