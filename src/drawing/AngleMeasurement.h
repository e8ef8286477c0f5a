#pragma once
// Angle arithmetic, degree numbers and label placement for line and angle
// shapes. Every point is in display coordinates (origin bottom left, y up).
//
// Compass angles are in degrees, 0 straight up, growing clockwise on screen,
// in [0, 360); two equal points give NaN, which every function here accepts.

#include "DegreeOptions.h"

#include <QPointF>
#include <QSizeF>

namespace movara {

class AngleMeasurement
{
public:
    // Direction p1 -> p2 as a compass angle; NaN for equal points.
    static double compassAngle(const QPointF &p1, const QPointF &p2);
    // Angle between the arms vertex -> p1 and vertex -> p3, in [0, 180];
    // NaN when an arm has no length.
    static double includedAngle(const QPointF &p1, const QPointF &vertex, const QPointF &p3);

    // The whole number a line's label shows under the given preferences.
    static qint64 lineNumber(const QPointF &p1, const QPointF &p2, const DegreeOptions &options);
    // The whole number an angle's label shows; an arm without length shows 0.
    static qint64 angleNumber(const QPointF &p1, const QPointF &vertex, const QPointF &p3);

    // Nearest whole number, halves to even; NaN (and infinities) become 0.
    static qint64 roundHalfToEven(double value);

    // Bottom-left origin of a label of the given size beside p1, on the side
    // away from the line p1 -> p2.
    static QPointF lineLabelOrigin(const QPointF &p1, const QPointF &p2, const QSizeF &labelSize);
    // Bottom-left origin of a label beside the vertex, away from both arms.
    static QPointF angleLabelOrigin(const QPointF &p1, const QPointF &vertex, const QPointF &p3,
                                    const QSizeF &labelSize);

    // Gap between a label and the point it belongs to, in display points.
    static constexpr double kLabelGap = 5.0;
};

} // namespace movara
