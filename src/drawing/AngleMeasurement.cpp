/*
 * Turns pairs and triples of display points into compass directions, included angles and the whole
 * degree numbers their labels show. It also picks where a label sits so that it clears the drawn
 * lines. compassAngle is the base: includedAngle and lineLabelOrigin build on it, and angleNumber
 * builds on it through includedAngle. lineNumber reads atanDegrees directly, with its own choice
 * of axis. A degenerate input flows through as NaN and becomes 0 only in roundHalfToEven.
 */
#include "AngleMeasurement.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace movara {

namespace {

// atan of a quotient, both taken in single precision, in degrees.
double atanDegrees(double numerator, double denominator)
{
    // Dividing in float makes a zero denominator give plus or minus infinity, so atan answers plus
    // or minus 90 degrees rather than failing.
    const float quotient = static_cast<float>(numerator) / static_cast<float>(denominator);
    const float radians = std::atan(quotient);
    return static_cast<double>(radians) * 180.0 / std::numbers::pi;
}

} // namespace

double AngleMeasurement::compassAngle(const QPointF &p1, const QPointF &p2)
{
    const double dx = p2.x() - p1.x();
    const double dy = p2.y() - p1.y();
    // dx / dy: 0 straight up, +-infinity for a horizontal line, NaN for no line.
    double a = atanDegrees(dx, dy);
    // atan covers only -90 to 90, and this quadrant fix-up lifts it onto the compass: dx 1, dy -1
    // gives atan -45, plus 180 is 135 (down and right); dx -1, dy 1 gives -45 plus 360, which is
    // 315.
    if (dy < 0.0)
        a += 180.0;
    else if (dx < 0.0)
        a += 360.0;
    return a;
}

double AngleMeasurement::includedAngle(const QPointF &p1, const QPointF &vertex, const QPointF &p3)
{
    const double a1 = compassAngle(vertex, p1);
    const double a2 = compassAngle(vertex, p3);
    // Both compass angles are already non-negative. A difference over 180 is measured the other
    // way round, so 10 and 350 give 340 and then 20.
    double d = std::fabs(std::fabs(a1) - std::fabs(a2));
    if (d > 180.0)
        d = 180.0 - (d - 180.0);
    return d;
}

qint64 AngleMeasurement::roundHalfToEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The default floating-point rounding mode rounds halves to even.
    return static_cast<qint64>(std::nearbyint(value));
}

qint64 AngleMeasurement::lineNumber(const QPointF &p1, const QPointF &p2,
                                    const DegreeOptions &options)
{
    const double dx = p2.x() - p1.x();
    const double dy = p2.y() - p1.y();
    // Nearest-axis mode starts from the angle to the vertical (dx/dy); otherwise the angle is
    // taken to the horizontal (dy/dx). Both lie in -90..90 before rounding.
    qint64 a = options.toNearestAxis ? roundHalfToEven(atanDegrees(dx, dy))
                                     : roundHalfToEven(atanDegrees(dy, dx));
    if (options.toNearestAxis) {
        // Beyond 45 the other axis is nearer: 63 from the vertical becomes 27, and a horizontal
        // line's 90 becomes 0.
        if (a > 45)
            a = 90 - a;
        if (a < -45)
            a = -90 - a;
    }
    if (a < 0 && !options.negativeAmounts)
        a = -a;
    return a;
}

qint64 AngleMeasurement::angleNumber(const QPointF &p1, const QPointF &vertex, const QPointF &p3)
{
    return roundHalfToEven(includedAngle(p1, vertex, p3));
}

QPointF AngleMeasurement::lineLabelOrigin(const QPointF &p1, const QPointF &p2,
                                          const QSizeF &labelSize)
{
    const double w = labelSize.width();
    const double h = labelSize.height();
    // Each quarter of the compass puts the label on the side opposite the line. Heading up (up to
    // 45, or past 315) puts it below p1, right puts it left, down puts it above, and left puts it
    // right.
    const double a = compassAngle(p1, p2);
    // Comparisons with NaN are false, so a line without length falls to the
    // last branch (below the point).
    if (a <= 45.0)
        return {p1.x() - w / 2.0, p1.y() - h - kLabelGap};
    if (a <= 135.0)
        return {p1.x() - w - kLabelGap, p1.y() - h / 2.0};
    if (a <= 225.0)
        return {p1.x() - w / 2.0, p1.y() + kLabelGap};
    if (a <= 315.0)
        return {p1.x() + kLabelGap, p1.y() - h / 2.0};
    return {p1.x() - w / 2.0, p1.y() - h - kLabelGap};
}

QPointF AngleMeasurement::angleLabelOrigin(const QPointF &p1, const QPointF &vertex,
                                           const QPointF &p3, const QSizeF &labelSize)
{
    const double w = labelSize.width();
    const double h = labelSize.height();
    const double x2 = vertex.x();
    const double y2 = vertex.y();
    // When both arm ends are right of the vertex the label goes left, and when both are at or left
    // of it the label goes right. Only arms on opposite sides reach the vertical tests.
    if (p1.x() > x2 && p3.x() > x2)
        return {x2 - w - kLabelGap, y2 - h / 2.0};
    if (p1.x() <= x2 && p3.x() <= x2)
        return {x2 + kLabelGap, y2 - h / 2.0};
    const bool firstUp = p1.y() > y2;
    const bool secondUp = p3.y() > y2;
    // Both arms above put the label below the vertex and both below put it above; mixed arms fall
    // back to below and to the left.
    if (firstUp && secondUp)
        return {x2 - w / 2.0, y2 - h - kLabelGap};
    if (!firstUp && !secondUp)
        return {x2 - w / 2.0, y2 + kLabelGap};
    return {x2 - w - kLabelGap, y2 - h - kLabelGap};
}

} // namespace movara
