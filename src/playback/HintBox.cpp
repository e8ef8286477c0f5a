#include "HintBox.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace movara {

HintBox::Colours HintBox::colours(bool dark)
{
    if (dark)
        return {QColor::fromRgbF(0.2f, 0.2f, 0.2f), QColor::fromRgbF(0.4f, 0.4f, 0.4f),
                QColor::fromRgbF(0.3f, 0.3f, 0.3f), QColor::fromRgbF(0.5f, 0.5f, 0.5f)};
    return {QColor::fromRgbF(0.572f, 0.591f, 0.628f), QColor::fromRgbF(0.739f, 0.763f, 0.811f),
            QColor::fromRgbF(0.2f, 0.2f, 0.2f), QColor::fromRgbF(1, 1, 1)};
}

QPainterPath HintBox::borderPath()
{
    // y-down box coordinates; the figure is symmetric in both axes.
    QPainterPath path;
    const double s = kBoxSize;
    const double edge = 10;
    // Four dashes per side, 22.5 long with gaps of 10, from 40 to 160.
    for (int i = 0; i < 4; ++i) {
        const double a = 40 + i * 32.5;
        const double b = a + 22.5;
        path.moveTo(a, edge);
        path.lineTo(b, edge); // bottom
        path.moveTo(a, s - edge);
        path.lineTo(b, s - edge); // top
        path.moveTo(edge, a);
        path.lineTo(edge, b); // left
        path.moveTo(s - edge, a);
        path.lineTo(s - edge, b); // right
    }
    // Corners: an arc of radius 10 centred 20 from both edges, with a stub of
    // 10 on each side, ending at 30 and 170.
    struct Corner
    {
        double cx, cy, startAngle; // Qt angles: degrees counter-clockwise from 3 o'clock
    };
    const Corner corners[] = {
        {20, 20, 90}, {s - 20, 20, 0}, {s - 20, s - 20, 270}, {20, s - 20, 180}};
    for (const Corner &c : corners) {
        const QRectF box(c.cx - 10, c.cy - 10, 20, 20);
        // Stubs run away from the corner along both edges.
        const double sx = c.cx < s / 2 ? 1 : -1;
        const double sy = c.cy < s / 2 ? 1 : -1;
        const double ex = c.cx < s / 2 ? edge : s - edge;
        const double ey = c.cy < s / 2 ? edge : s - edge;
        path.moveTo(ex, c.cy + sy * 10);
        path.lineTo(ex, c.cy);
        path.arcMoveTo(box, c.startAngle);
        path.arcTo(box, c.startAngle, 90);
        path.moveTo(c.cx, ey);
        path.lineTo(c.cx + sx * 10, ey);
    }
    return path;
}

void HintBox::paint(QPainter &painter, const QRectF &area, const QString &letter, bool dark)
{
    const Colours c = colours(dark);
    painter.save();
    painter.fillRect(area, c.background);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF origin(area.center().x() - kBoxSize / 2, area.center().y() - kBoxSize / 2);
    const QPainterPath border = borderPath();

    // Three copies one point apart give the engraved look: the lit edge below,
    // the shadowed edge above, the face on top of both.
    auto strokeAt = [&](double dy, const QColor &colour) {
        painter.save();
        painter.translate(origin + QPointF(0, dy));
        QPen pen(colour, 6);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(border);
        painter.restore();
    };
    strokeAt(-1, c.lightDrawing);
    strokeAt(1, c.darkDrawing);
    strokeAt(0, c.drawing);

    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(144);
    painter.setFont(font);
    const QRectF box(origin, QSizeF(kBoxSize, kBoxSize));
    auto letterAt = [&](double dy, const QColor &colour) {
        painter.setPen(colour);
        painter.drawText(box.translated(0, dy), Qt::AlignCenter, letter);
    };
    letterAt(-1, c.darkDrawing);
    letterAt(1, c.lightDrawing);
    letterAt(0, c.drawing);
    painter.restore();
}

} // namespace movara
