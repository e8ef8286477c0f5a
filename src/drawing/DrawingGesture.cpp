/*
 * Turns press, drag, release and hover events into the drawing of one shape at a time on a
 * DrawingCanvas. press makes the shape for the tool, or continues an angle awaiting its third
 * point, and remembers it by address and name. drag and move extend it, release either collapses
 * it to a dot or finishes it, and reset forgets it. Every event looks the shape up again through
 * shapeInProgress, so a shape removed from the canvas mid-gesture quietly ends the gesture.
 * Holding shift snaps points about a base point converted from movie to display coordinates.
 */
#include "DrawingGesture.h"

#include "AngleMeasurement.h"
#include "DrawingCanvas.h"
#include "KLVShapeLayerAngle.h"
#include "KLVShapeLayerLine.h"
#include "KLVShapeLayerOval.h"
#include "KLVShapeLayerRectangle.h"
#include "KLVShapeLayerScribble.h"

#include <cmath>

namespace movara {

namespace {

// Line and Arrow share one class and differ only in the arrow flag. Hand yields no shape, and
// press returns before it would ever ask for one.
std::unique_ptr<KLVShapeLayer> makeShape(DrawingTool tool)
{
    switch (tool) {
    case DrawingTool::Line:
    case DrawingTool::Arrow: {
        auto line = std::make_unique<KLVShapeLayerLine>();
        line->setDrawArrow(tool == DrawingTool::Arrow);
        return line;
    }
    case DrawingTool::Rectangle:
        return std::make_unique<KLVShapeLayerRectangle>();
    case DrawingTool::Oval:
        return std::make_unique<KLVShapeLayerOval>();
    case DrawingTool::Angle:
        return std::make_unique<KLVShapeLayerAngle>();
    case DrawingTool::Scribble:
        return std::make_unique<KLVShapeLayerScribble>();
    case DrawingTool::Hand:
        break;
    }
    return nullptr;
}

bool isAngle(const KLVShapeLayer &shape)
{
    return dynamic_cast<const KLVShapeLayerAngle *>(&shape) != nullptr;
}

// Lines, arrows and angles snap by direction; boxes and strokes to squares.
bool isLineLike(const KLVShapeLayer &shape)
{
    return isAngle(shape) || dynamic_cast<const KLVShapeLayerLine *>(&shape) != nullptr;
}

} // namespace

QPointF DrawingGesture::squarePoint(const QPointF &b, const QPointF &p)
{
    // Both offsets become the larger one, keeping the side of b that p is on, with ties going to
    // the minus side: b (0,0) and p (3,-5) give (5,-5).
    const double m = std::max(std::abs(p.x() - b.x()), std::abs(p.y() - b.y()));
    return {p.x() > b.x() ? b.x() + m : b.x() - m, p.y() > b.y() ? b.y() + m : b.y() - m};
}

QPointF DrawingGesture::shiftConstrainedPoint(bool lineLike, const QPointF &b, const QPointF &p)
{
    if (!lineLike)
        return squarePoint(b, p);
    const double a = AngleMeasurement::compassAngle(b, p);
    const QPointF vertical(b.x(), p.y());
    const QPointF horizontal(p.x(), b.y());
    // Equal points have no direction; the vertical point then equals p itself.
    if (std::isnan(a))
        return vertical;
    // Octants around the compass, centred on the axes and the diagonals.
    static constexpr double kBounds[] = {22.5, 67.5, 112.5, 157.5, 202.5, 247.5, 292.5, 337.5};
    // Even octants hold the axes (0 and 4 vertical, 2 and 6 horizontal) and odd octants the
    // diagonals, so i % 4 picks the snap. For example, 100 degrees stops at i 2 and keeps only the
    // horizontal move. Angles above 337.5 run past the table to vertical.
    for (int i = 0; i < 8; ++i) {
        if (a <= kBounds[i]) {
            switch (i % 4) {
            case 0:
                return vertical;
            case 2:
                return horizontal;
            default:
                return squarePoint(b, p);
            }
        }
    }
    return vertical;
}

KLVShapeLayer *DrawingGesture::shapeInProgress() const
{
    if (!m_shape)
        return nullptr;
    // Compare the name too: a removed shape's address may be reused by a new one.
    for (const auto &shape : m_canvas.shapes())
        if (shape.get() == m_shape && shape->name() == m_shapeName)
            return m_shape;
    return nullptr;
}

bool DrawingGesture::awaitsThirdPoint() const
{
    const KLVShapeLayer *shape = shapeInProgress();
    return shape && isAngle(*shape) && shape->pointCount() == 2;
}

void DrawingGesture::reset()
{
    // Forgets the shape only; the shape stays on the canvas as drawn.
    m_shape = nullptr;
    m_shapeName.clear();
}

QPointF DrawingGesture::snapped(const KLVShapeLayer &shape, const QPointF &p, bool atRelease,
                                GestureModifiers m) const
{
    if (!m.shift)
        return p;
    // Shape points are stored in movie coordinates, so the base is converted before it is compared
    // with the display point p. Drawing from the centre snaps about the centre while dragging, but
    // about the start point at release.
    QPointF base = shape.startPoint();
    if (isAngle(shape) && shape.pointCount() == 2)
        base = shape.midPoint(); // the second arm turns about the vertex
    else if (m.fromCentre && !atRelease)
        base = shape.midPoint();
    return shiftConstrainedPoint(isLineLike(shape), shape.scaleFromMoviePointToDisplayPoint(base),
                                 p);
}

void DrawingGesture::press(DrawingTool tool, const QPointF &p, GestureModifiers m,
                           const NewShapeSetup &setup)
{
    if (tool == DrawingTool::Hand)
        return;
    KLVShapeLayer *shape = shapeInProgress();
    // Only an angle waiting for its end is continued; anything else in
    // progress is left on the canvas as it is.
    if (!(tool == DrawingTool::Angle && shape && isAngle(*shape))) {
        // A new shape is named by the callback when one is given, then styled and added on top.
        // Its name is read back after adding, so later lookups match what the canvas holds.
        std::unique_ptr<KLVShapeLayer> fresh = makeShape(tool);
        if (setup.nameForNewShape)
            fresh->setName(setup.nameForNewShape());
        fresh->setStyle(setup.style);
        shape = m_canvas.addShape(std::move(fresh));
        m_shape = shape;
        m_shapeName = shape->name();
    }
    // Movie size and flips are reapplied on every press, including a continued angle.
    shape->setMovieSize(setup.movieSize);
    shape->setLayerFlippedHorizontal(setup.flippedHorizontally);
    shape->setLayerFlippedVertical(setup.flippedVertically);

    if (tool == DrawingTool::Angle) {
        // An angle's first press starts it with one point. Its later press, for the third point,
        // extends it with the unsnapped press point.
        if (shape->pointCount() != 0) {
            shape->extendDrawingToPoint(p);
        } else {
            shape->startDrawingAtPoint(p);
            shape->setPointCount(1);
        }
    } else if (m.fromCentre) {
        shape->startDrawingAtCenterPoint(p);
    } else {
        shape->startDrawingAtPoint(p);
    }
}

void DrawingGesture::drag(const QPointF &point, GestureModifiers m)
{
    KLVShapeLayer *shape = shapeInProgress();
    if (!shape)
        return;
    const QPointF p = snapped(*shape, point, false, m);
    if (m.fromCentre)
        shape->extendDrawingFromCenterToPoint(p);
    else
        shape->extendDrawingToPoint(p);
}

void DrawingGesture::release(const QPointF &point, GestureModifiers m)
{
    KLVShapeLayer *shape = shapeInProgress();
    if (!shape)
        return;
    // The click test runs in movie units, within 1 in each axis of the start point. Start
    // (100,100) and release (101,99) give a dot and end the gesture.
    const QPointF moviePoint = shape->scaleFromDisplayPointToMoviePoint(point);
    const QPointF start = shape->startPoint();
    if (std::abs(moviePoint.x() - start.x()) <= 1 && std::abs(moviePoint.y() - start.y()) <= 1) {
        shape->drawDotAtPoint(point);
        reset();
        return;
    }
    const QPointF p = snapped(*shape, point, true, m);
    // After its first arm an angle stays in progress with two points, so hover moves and the next
    // press carry on with the same shape.
    if (isAngle(*shape) && shape->pointCount() == 1) {
        shape->extendDrawingToPoint(p);
        shape->setPointCount(2);
        return;
    }
    // The invert setting comes from the modifiers held at release, just before the shape is
    // finished.
    shape->setInvertAngleDisplaySetting(m.invertDegrees);
    if (m.fromCentre)
        shape->endDrawingFromCenterAtPoint(p);
    else
        shape->endDrawingAtPoint(p);
    reset();
}

void DrawingGesture::move(DrawingTool tool, const QPointF &p, GestureModifiers m)
{
    if (tool != DrawingTool::Angle)
        return;
    const KLVShapeLayer *shape = shapeInProgress();
    // Hover matters only while an angle has one or two points; it lets the angle's free end follow
    // the pointer between clicks.
    if (shape && isAngle(*shape) && (shape->pointCount() == 1 || shape->pointCount() == 2))
        drag(p, m);
}

} // namespace movara
