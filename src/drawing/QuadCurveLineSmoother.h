#pragma once
// Midpoint quadratic smoothing: the curve runs through the midpoints of
// consecutive points and bends at the points themselves. It starts at the
// first point and ends at the midpoint of the last two; each curve piece after
// the first starts its own subpath where the previous one ended.

#include "LineSmoother.h"

namespace movara {

class QuadCurveLineSmoother : public LineSmoother
{
public:
    QPainterPath smoothedPath(const QList<QPointF> &points) const override;
};

} // namespace movara
