/*
 * Builds a straight-segment path through the points in order; no points give an empty path, a
 * single point only a move.
 */
#include "JoinTheDotsLineSmoother.h"

namespace movara {

QPainterPath JoinTheDotsLineSmoother::smoothedPath(const QList<QPointF> &points) const
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points[0]);
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

} // namespace movara
