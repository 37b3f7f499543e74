/*
 * Paints bitmap 136, the 500 x 100 banner at the top of each wizard page, with QPainter. It draws
 * a gradient background with waves, a tilted film strip, a phone with a play sign and three lines
 * of titles, in that order so that each layer covers the one before. load_bitmap paints the banner
 * at the asked device pixel ratio, clamped to 1 to 4, and keeps one image per ratio.
 */
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <map>

#include "dialog_templates.h"

namespace {

// Must equal the bitmap number the dialog templates ask for; any other number gives a null pixmap.
constexpr int kBannerId = 136;
constexpr int kWidth = 500;
constexpr int kHeight = 100;

void paint_background(QPainter& painter) {
    QLinearGradient base(0, 0, kWidth, kHeight);
    base.setColorAt(0.0, QColor(0x0a, 0x2a, 0x4f));
    base.setColorAt(0.55, QColor(0x12, 0x4e, 0x86));
    base.setColorAt(1.0, QColor(0x1d, 0x86, 0xb4));
    painter.fillRect(0, 0, kWidth, kHeight, base);

    // A white glow centred 10 above the top edge near the right end fades to nothing 260 away, so
    // the upper right is lightest.
    QRadialGradient glow(QPointF(400, -10), 260);
    glow.setColorAt(0.0, QColor(255, 255, 255, 70));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(0, 0, kWidth, kHeight, glow);

    // Two soft waves along the bottom edge.
    for (int wave = 0; wave < 2; ++wave) {
        QPainterPath path;
        // The first wave rises 18 above the bottom edge and the second 30; where both cover the
        // banner their faint whites add up into a brighter band.
        const double lift = 18.0 + wave * 12.0;
        path.moveTo(0, kHeight);
        path.lineTo(0, kHeight - lift);
        path.cubicTo(140, kHeight - lift - 26, 300, kHeight - lift + 24, kWidth, kHeight - lift - 10);
        path.lineTo(kWidth, kHeight);
        path.closeSubpath();
        painter.fillPath(path, QColor(255, 255, 255, wave == 0 ? 22 : 14));
    }
    // A faint line on the last pixel row marks the banner's lower edge against the page.
    painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
    painter.drawLine(0, kHeight - 1, kWidth, kHeight - 1);
}

void paint_film_strip(QPainter& painter) {
    painter.save();
    // The strip is drawn about its own centre, then moved to (46, 52) and turned 14 degrees
    // anticlockwise; save and restore keep the turn from reaching the phone and the titles.
    painter.translate(46, 52);
    painter.rotate(-14);
    const QRectF strip(-38, -22, 76, 44);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x0b, 0x16, 0x24, 220));
    painter.drawRoundedRect(strip, 4, 4);
    painter.setBrush(QColor(255, 255, 255, 200));
    // Seven holes 10.5 apart run along each long edge: the first starts at x -33 and the last at
    // 30, ending 3 inside the strip's right edge at 38.
    for (int hole = 0; hole < 7; ++hole) {
        const double x = strip.left() + 5 + hole * 10.5;
        painter.drawRoundedRect(QRectF(x, strip.top() + 3, 5, 4), 1, 1);
        painter.drawRoundedRect(QRectF(x, strip.bottom() - 7, 5, 4), 1, 1);
    }
    // The gradient is in the strip's turned coordinates, so both frames shade from top to bottom
    // along the tilt.
    QLinearGradient frame(0, -12, 0, 12);
    frame.setColorAt(0, QColor(0xf6, 0xb2, 0x3e));
    frame.setColorAt(1, QColor(0xe0, 0x5a, 0x2b));
    painter.setBrush(frame);
    painter.drawRect(QRectF(-33, -12, 30, 24));
    painter.drawRect(QRectF(3, -12, 30, 24));
    painter.restore();
}

void paint_phone(QPainter& painter) {
    const QRectF body(62, 16, 38, 68);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 70));
    // The shadow is the body's shape moved 2 right and 3 down and drawn first, so the body covers
    // all but its lower right fringe.
    painter.drawRoundedRect(body.translated(2, 3), 7, 7);
    QLinearGradient shell(body.topLeft(), body.bottomRight());
    shell.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    shell.setColorAt(1, QColor(0xb8, 0xc6, 0xd6));
    painter.setBrush(shell);
    painter.drawRoundedRect(body, 7, 7);

    // The screen is inset 4 at the sides and 9 from the top: 30 wide and 40 high, starting at (66,
    // 25).
    const QRectF screen(body.left() + 4, body.top() + 9, body.width() - 8, 40);
    QLinearGradient glass(screen.topLeft(), screen.bottomLeft());
    glass.setColorAt(0, QColor(0x1f, 0x9b, 0xd7));
    glass.setColorAt(1, QColor(0x0c, 0x3d, 0x73));
    painter.setBrush(glass);
    painter.drawRoundedRect(screen, 2, 2);

    // A triangle 15 wide and 18 high about the screen's centre, pointing right.
    QPainterPath play;
    const QPointF centre = screen.center();
    play.moveTo(centre + QPointF(-6, -9));
    play.lineTo(centre + QPointF(9, 0));
    play.lineTo(centre + QPointF(-6, 9));
    play.closeSubpath();
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawPath(play);

    painter.setBrush(QColor(0x4a, 0x5a, 0x6e));
    // A slot near the top and a round button 9 above the bottom, both centred across the body.
    painter.drawRoundedRect(QRectF(body.center().x() - 6, body.top() + 4, 12, 2), 1, 1);
    painter.drawEllipse(QPointF(body.center().x(), body.bottom() - 9), 4.5, 4.5);
}

void paint_titles(QPainter& painter) {
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(30);
    name.setBold(true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    painter.setFont(name);
    // The name alone is drawn twice: a dark copy one right and two down, then the white text over
    // it as a drop shadow.
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(QPointF(123, 45), QStringLiteral("Quillmere"));
    painter.setPen(Qt::white);
    painter.drawText(QPointF(122, 43), QStringLiteral("Quillmere"));

    QFont product(QStringLiteral("DejaVu Sans"));
    product.setPixelSize(19);
    painter.setFont(product);
    painter.setPen(QColor(0xbf, 0xe9, 0xff));
    painter.drawText(QPointF(123, 67), QStringLiteral("3GP Video Converter"));

    QFont tagline(QStringLiteral("DejaVu Sans"));
    tagline.setPixelSize(11);
    painter.setFont(tagline);
    painter.setPen(QColor(255, 255, 255, 190));
    painter.drawText(QPointF(124, 86), QStringLiteral("Videos for every phone: 3GP (MPEG-4) or MP4 (H.264)"));
}

QImage banner(double device_pixel_ratio) {
    // The image is the banner's size times the ratio in pixels, e.g. 750 x 150 at 1.5; with the
    // ratio set on it, the painters keep working in 500 x 100 logical units. RGB32 has no alpha,
    // and the background fill covers every pixel.
    QImage image(qRound(kWidth * device_pixel_ratio), qRound(kHeight * device_pixel_ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(device_pixel_ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint_background(painter);
    paint_film_strip(painter);
    paint_phone(painter);
    paint_titles(painter);
    // Ending the painter before the image is returned leaves it free to be copied and converted.
    painter.end();
    return image;
}

}  // namespace

QPixmap load_bitmap(int id, double device_pixel_ratio) {
    if (id != kBannerId) return {};
    // Drawn anew for every ratio rather than scaled, so that lines and letters stay sharp. Images,
    // not pixmaps, may outlive the application object.
    static std::map<double, QImage> cached;
    // A ratio outside 1 to 4 is drawn at the nearer bound, which also limits the cache keys: 0.5
    // gives the 500 x 100 image and 6 the 2000 x 400 one.
    const double ratio = std::clamp(device_pixel_ratio, 1.0, 4.0);
    auto found = cached.find(ratio);
    // Only a ratio not seen before paints a new banner; later calls convert the kept image into a
    // fresh pixmap.
    if (found == cached.end()) found = cached.emplace(ratio, banner(ratio)).first;
    return QPixmap::fromImage(found->second);
}
