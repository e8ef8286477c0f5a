#pragma once
// How a shape's path is stroked and filled, and its shadow.

#include <QColor>
#include <QPointF>

namespace movara {

struct ShapeStyle
{
    QColor strokeColor = QColor::fromRgbF(1, 1, 1, 1);
    // Transparent except for dots, so open and closed outlines stay unfilled.
    QColor fillColor = QColor::fromRgbF(1, 1, 1, 0);
    // Display points.
    double lineWidth = 2.0;
    Qt::PenJoinStyle lineJoin = Qt::MiterJoin;
    Qt::PenCapStyle lineCap = Qt::FlatCap;
    // Ratio of miter length to line width beyond which a join is bevelled.
    double miterLimit = 10.0;

    QColor shadowColor = QColor::fromRgbF(0, 0, 0, 1);
    // Display points, y up: (1, -1) falls right and down on screen.
    QPointF shadowOffset = {0.0, -3.0};
    // Blur radius in display points.
    double shadowRadius = 3.0;
    // 0 draws no shadow.
    double shadowOpacity = 0.0;

    // The style every newly drawn shape receives: the chosen colour and width,
    // round joins and caps, and a tight shadow in the colour that contrasts
    // with the line colour under the given luminance trigger.
    static ShapeStyle drawingStyle(const QColor &lineColor, double lineWidth, double shadowTrigger);

    bool operator==(const ShapeStyle &) const = default;
};

} // namespace movara
