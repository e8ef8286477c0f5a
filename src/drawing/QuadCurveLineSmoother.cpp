/*
 * Builds the path piece by piece: each piece runs from one midpoint to the next, bending toward
 * the point between them.
 */
#include "QuadCurveLineSmoother.h"

namespace movara {

namespace {
QPointF midpoint(const QPointF &a, const QPointF &b)
{
    return (a + b) / 2.0;
}
} // namespace

QPainterPath QuadCurveLineSmoother::smoothedPath(const QList<QPointF> &points) const
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points[0]);
    // A single point yields only a moveTo, and an empty list yields an empty path.
    if (points.size() >= 2)
        path.quadTo(points[0], midpoint(points[0], points[1]));
    for (qsizetype i = 2; i < points.size(); ++i) {
        path.moveTo(midpoint(points[i - 2], points[i - 1]));
        path.quadTo(points[i - 1], midpoint(points[i - 1], points[i]));
    }
    return path;
}

} // namespace movara
