/*
 * Draws the viewer's button icons in code. icon() strips the look suffix from the name, picks a
 * colour from the palette, and paints the shape for the remaining name twice: in that colour for
 * the normal state and dimmed for the disabled state. Shapes lie in a 22 × 22 point box; a name
 * with no matching shape gives a transparent icon.
 */
#include "ViewerIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace movara {

namespace {

// Most shapes are built into one path that is filled at the end; outlines are stroked straight
// away with a pen, after which pen and brush go back to filling for the triangle parts.
void drawShape(QPainter &p, const QString &base, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath path;
    if (base == QLatin1String("movie_play")) {
        path.moveTo(7, 4);
        path.lineTo(19, 11);
        path.lineTo(7, 18);
        path.closeSubpath();
    } else if (base == QLatin1String("movie_pause")) {
        path.addRoundedRect(QRectF(6, 4, 4, 14), 1, 1);
        path.addRoundedRect(QRectF(12, 4, 4, 14), 1, 1);
    } else if (base == QLatin1String("movie_back")) {
        path.addRoundedRect(QRectF(5, 5, 2.5, 12), 1, 1);
        path.moveTo(17, 5);
        path.lineTo(8.5, 11);
        path.lineTo(17, 17);
        path.closeSubpath();
    } else if (base == QLatin1String("movie_forward")) {
        path.addRoundedRect(QRectF(14.5, 5, 2.5, 12), 1, 1);
        path.moveTo(5, 5);
        path.lineTo(13.5, 11);
        path.lineTo(5, 17);
        path.closeSubpath();
    } else if (base.startsWith(QLatin1String("overlay_rotate"))) {
        const bool ccw = base.endsWith(QLatin1String("ccw"));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
        const QRectF arc(5, 5, 12, 12);
        // Qt angles are in sixteenths of a degree and positive spans run counter-clockwise: the
        // ccw icon starts at 200° and sweeps +280°, the cw icon starts at 60° and sweeps −280°.
        p.drawArc(arc, ccw ? 200 * 16 : 60 * 16, 280 * 16 * (ccw ? -1 : 1) * -1);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        if (ccw) {
            path.moveTo(2, 8);
            path.lineTo(9, 8);
            path.lineTo(5, 2);
        } else {
            path.moveTo(20, 8);
            path.lineTo(13, 8);
            path.lineTo(17, 2);
        }
        path.closeSubpath();
    } else if (base == QLatin1String("overlay_loop")) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawRoundedRect(QRectF(4, 6, 14, 10), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        path.moveTo(10, 3);
        path.lineTo(15, 6);
        path.lineTo(10, 9);
        path.closeSubpath();
    } else if (base == QLatin1String("overlay_volume_min") ||
               base == QLatin1String("overlay_volume_max")) {
        path.addRect(QRectF(3, 8, 4, 6));
        path.moveTo(7, 8);
        path.lineTo(12, 4);
        path.lineTo(12, 18);
        path.lineTo(7, 14);
        path.closeSubpath();
        if (base.endsWith(QLatin1String("max"))) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
            // Both waves run from −60° to +60°, on the speaker's right; the larger box gives the
            // outer wave.
            p.drawArc(QRectF(9, 6, 8, 10), -60 * 16, 120 * 16);
            p.drawArc(QRectF(8, 3, 12, 16), -60 * 16, 120 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
        }
    } else if (base == QLatin1String("overlay_zoom_min") ||
               base == QLatin1String("overlay_zoom_max")) {
        const double r = base.endsWith(QLatin1String("max")) ? 6.5 : 4;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 1.8));
        p.drawEllipse(QPointF(10, 10), r, r);
        p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
        // 0.7 is close to cos 45°, so the handle starts near the lens's rim on its lower-right
        // diagonal.
        p.drawLine(QPointF(10 + r * 0.7, 10 + r * 0.7), QPointF(19, 19));
        return;
    }
    p.drawPath(path);
}

} // namespace

QIcon ViewerIcons::icon(const QString &name, const QPalette &palette, bool onDarkPanel)
{
    QString base = name;
    const bool background = base.endsWith(QLatin1String("_background"));
    const bool alternate = base.endsWith(QLatin1String("_alternate"));
    if (background)
        base.chop(int(sizeof("_background")) - 1);
    if (alternate)
        base.chop(int(sizeof("_alternate")) - 1);

    // On a dark panel the normal colour is white whatever the palette; the background and pressed
    // looks replace it with palette colours.
    QColor colour =
        onDarkPanel ? QColor(Qt::white) : palette.color(QPalette::Active, QPalette::ButtonText);
    if (background)
        colour = palette.color(QPalette::Disabled, QPalette::ButtonText);
    if (alternate)
        colour = palette.color(QPalette::Active, QPalette::Highlight);

    // 44 × 44 device pixels at ratio 2 make a 22 × 22 point image drawn at double resolution.
    const qreal scale = 2.0;
    QPixmap pixmap(QSize(22, 22) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    {
        // The painter lives in its own scope so painting ends before the pixmap is handed to
        // QIcon.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        drawShape(p, base, colour);
    }
    QIcon icon(pixmap);
    // A disabled button draws the same shape in the palette's disabled colour.
    QPixmap disabled(QSize(22, 22) * scale);
    disabled.setDevicePixelRatio(scale);
    disabled.fill(Qt::transparent);
    {
        QPainter p(&disabled);
        p.setRenderHint(QPainter::Antialiasing);
        // On a dark panel the disabled look is white at alpha 90 of 255.
        QColor dim = onDarkPanel ? QColor(255, 255, 255, 90)
                                 : palette.color(QPalette::Disabled, QPalette::ButtonText);
        drawShape(p, base, dim);
    }
    icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

} // namespace movara
