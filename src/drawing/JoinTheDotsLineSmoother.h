#pragma once
// A polyline through every point, without smoothing.

#include "LineSmoother.h"

namespace movara {

class JoinTheDotsLineSmoother : public LineSmoother
{
public:
    QPainterPath smoothedPath(const QList<QPointF> &points) const override;
};

} // namespace movara
