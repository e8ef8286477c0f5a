#pragma once
// Turns an ordered list of display points into a path.

#include <QList>
#include <QPainterPath>
#include <QPointF>

namespace movara {

class LineSmoother
{
public:
    virtual ~LineSmoother() = default;
    virtual QPainterPath smoothedPath(const QList<QPointF> &points) const = 0;
};

} // namespace movara
