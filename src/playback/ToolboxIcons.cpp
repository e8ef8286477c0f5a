/*
 * Draws the toolbox's button icons into transparent pixmaps. drawIcon() supplies a 20-point canvas
 * at twice the pixel density, and each public function hands it a painting callback. Glyphs and
 * outlines use the palette's button-text colour, so icons match the palette they were built with.
 */
#include "ToolboxIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace movara {

namespace {

constexpr qreal kScale = 2.0; // drawn at twice the size for high-density screens

QIcon drawIcon(const std::function<void(QPainter &)> &paint)
{
    // A 40 × 40 pixel map at device pixel ratio 2, so the callback draws in 20 × 20 point
    // coordinates.
    QPixmap pixmap(QSize(ToolboxIcons::kSize, ToolboxIcons::kSize) * kScale);
    pixmap.setDevicePixelRatio(kScale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return QIcon(pixmap);
}

QPen glyphPen(const QPalette &palette, qreal width = 1.6)
{
    return QPen(palette.color(QPalette::ButtonText), width, Qt::SolidLine, Qt::RoundCap,
                Qt::RoundJoin);
}

void drawArrowHead(QPainter &p, QPointF tip, QPointF from)
{
    // The head is a filled triangle 5.5 long and 6.4 wide, pointing from `from` to `tip` along the
    // unit direction u and its normal n. A zero-length direction draws nothing, which avoids
    // dividing by zero.
    const QPointF d = tip - from;
    const qreal len = std::hypot(d.x(), d.y());
    if (len <= 0)
        return;
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - u * 5.5 + n * 3.2);
    head.lineTo(tip - u * 5.5 - n * 3.2);
    head.closeSubpath();
    // Filled with the pen's colour so the head matches the shaft.
    p.fillPath(head, p.pen().color());
}

} // namespace

QIcon ToolboxIcons::toolIcon(int toolId, const QPalette &palette)
{
    return drawIcon([&](QPainter &p) {
        p.setPen(glyphPen(palette));
        // Cases draw on the 20-point grid with (10, 10) as the centre. Unknown ids fall through to
        // default and leave the icon blank.
        switch (toolId) {
        case 1: { // hand: a move cross, the picture can be dragged
            p.drawLine(QPointF(10, 3), QPointF(10, 17));
            p.drawLine(QPointF(3, 10), QPointF(17, 10));
            drawArrowHead(p, {10, 2}, {10, 10});
            drawArrowHead(p, {10, 18}, {10, 10});
            drawArrowHead(p, {2, 10}, {10, 10});
            drawArrowHead(p, {18, 10}, {10, 10});
            break;
        }
        case 2:
            p.drawLine(QPointF(4, 16), QPointF(16, 4));
            break;
        case 3:
            // The shaft ends inside the arrow head drawn at (17, 3), so the filled head covers the
            // shaft's round end.
            p.drawLine(QPointF(4, 16), QPointF(14.5, 5.5));
            drawArrowHead(p, {17, 3}, {4, 16});
            break;
        case 4:
            p.drawRect(QRectF(3.5, 5.5, 13, 9));
            break;
        case 5:
            p.drawEllipse(QRectF(3, 5, 14, 10));
            break;
        case 6: { // two arms from a vertex with the arc between them
            const QPointF vertex(4, 16);
            p.drawLine(vertex, QPointF(17, 16));
            p.drawLine(vertex, QPointF(14, 4));
            p.setPen(glyphPen(palette, 1.1));
            // Qt arc angles are in sixteenths of a degree. This arc spans 0° to 50°, on a radius-7
            // circle about the vertex, from the lower arm up to the slanted one.
            p.drawArc(QRectF(vertex.x() - 7, vertex.y() - 7, 14, 14), 0, 50 * 16);
            break;
        }
        case 7: {
            QPainterPath wave;
            wave.moveTo(3, 13);
            wave.cubicTo(6, 3, 9, 3, 10, 10);
            wave.cubicTo(11, 17, 15, 16, 17, 7);
            p.drawPath(wave);
            break;
        }
        default:
            break;
        }
    });
}

QIcon ToolboxIcons::thicknessIcon(double width, const QPalette &palette)
{
    return drawIcon([&](QPainter &p) {
        // The width is clamped to 0.5 to 8 points, so the bar always shows and stays inside the
        // icon.
        p.setPen(glyphPen(palette, std::clamp(width, 0.5, 8.0)));
        p.drawLine(QPointF(4, 10), QPointF(16, 10));
    });
}

QIcon ToolboxIcons::colorSwatch(const QColor &color, double buttonAlpha, const QPalette &palette)
{
    return drawIcon([&](QPainter &p) {
        // An invalid colour fills as transparent, leaving only the outline.
        QColor fill = color.isValid() ? color : QColor(Qt::transparent);
        // The button alpha scales the colour's own alpha: a colour at alpha 0.5 on a button at 0.5
        // fills at 0.25.
        fill.setAlphaF(float(std::clamp(buttonAlpha, 0.0, 1.0) * fill.alphaF()));
        p.setBrush(fill);
        QColor edge = palette.color(QPalette::ButtonText);
        edge.setAlphaF(0.45f);
        p.setPen(QPen(edge, 1.0));
        p.drawRoundedRect(QRectF(3.5, 3.5, 13, 13), 3, 3);
    });
}

} // namespace movara
