#include "CanvasMapping.h"

#include <cmath>

namespace movara {

namespace {

bool usable(double extent)
{
    return extent > 0.0 && std::isfinite(extent);
}

// Movie units per display point along one axis. Without a usable movie
// extent (size not known yet) or canvas extent (collapsed viewer) points are
// kept as they are: dividing would store infinities or collapse the drawing.
double movieScale(double movieExtent, double canvasExtent)
{
    if (!usable(movieExtent) || !usable(canvasExtent))
        return 1.0;
    return movieExtent / canvasExtent;
}

// Display points per movie unit; a collapsed canvas maps everything to 0.
double displayScale(double movieExtent, double canvasExtent)
{
    if (!usable(movieExtent) || !std::isfinite(canvasExtent))
        return 1.0;
    return canvasExtent / movieExtent;
}

} // namespace

double CanvasMapping::roundCoordinate(double value)
{
    return static_cast<double>(std::round(static_cast<float>(value)));
}

QPointF CanvasMapping::roundPoint(const QPointF &p)
{
    return {roundCoordinate(p.x()), roundCoordinate(p.y())};
}

QPointF CanvasMapping::toMovie(const QPointF &display) const
{
    return {roundCoordinate(display.x() * movieScale(m_movieSize.width(), m_canvasSize.width())),
            roundCoordinate(display.y() * movieScale(m_movieSize.height(), m_canvasSize.height()))};
}

QPointF CanvasMapping::toDisplay(const QPointF &movie) const
{
    return {roundCoordinate(movie.x() * displayScale(m_movieSize.width(), m_canvasSize.width())),
            roundCoordinate(movie.y() * displayScale(m_movieSize.height(), m_canvasSize.height()))};
}

} // namespace movara
