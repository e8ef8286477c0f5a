#pragma once
// Mapping between movie coordinates and a drawing canvas's display coordinates.
//
// Movie coordinates span 0..movieSize in each axis and are where shape points
// are stored; display coordinates are the canvas's own points with the origin
// at the bottom left and y growing upwards. The two axes scale independently.
// Every mapped coordinate is narrowed to single precision and rounded to a
// whole number, halves away from zero, so stored points are whole numbers.

#include <QPointF>
#include <QSizeF>

namespace movara {

class CanvasMapping
{
public:
    CanvasMapping() = default;
    CanvasMapping(const QSizeF &movieSize, const QSizeF &canvasSize)
        : m_movieSize(movieSize), m_canvasSize(canvasSize)
    {
    }

    QSizeF movieSize() const { return m_movieSize; }
    QSizeF canvasSize() const { return m_canvasSize; }

    // Display point (y up) to movie point, and back. An axis without a positive
    // movie extent maps one to one both ways, so a shape drawn before the movie
    // size is known keeps its points; a collapsed canvas (extent 0) shows every
    // point at 0 and maps its points one to one rather than dividing by zero.
    QPointF toMovie(const QPointF &display) const;
    QPointF toDisplay(const QPointF &movie) const;

    // A value narrowed to float and rounded to the nearest whole number,
    // halves away from zero.
    static double roundCoordinate(double value);
    static QPointF roundPoint(const QPointF &p);

    // Converts between y-up display points and y-down points of a surface of
    // the given height (a widget, an image); the conversion is its own inverse.
    static QPointF flipY(const QPointF &p, double height) { return {p.x(), height - p.y()}; }

private:
    QSizeF m_movieSize;
    QSizeF m_canvasSize;
};

} // namespace movara
