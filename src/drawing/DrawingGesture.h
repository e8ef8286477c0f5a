#pragma once
// Turns the pointer gestures of one viewer into shapes on its drawing canvas:
// press, drag and release draw with the chosen tool; Alt draws from the
// centre, Shift snaps line-like shapes to 45-degree steps and boxes to
// squares, Ctrl at release reverses the "show line degrees" preference for
// that line. A click that moves at most one movie unit leaves a dot. The
// angle takes two gestures: drag the first arm, release, then the second arm
// follows the pointer until the next click.
//
// Points are canvas display points (origin bottom left, y up), already
// rounded to whole numbers by the caller. The hand tool draws nothing.
//
// The shape in progress lives on the canvas from the press on; the gesture
// only remembers which one it is and checks it is still there before each
// use, so a shape removed mid-gesture (a cleared viewer, "remove last
// drawing") simply ends the gesture.
//
// Threads: main thread only.

#include "DrawingTools.h"
#include "ShapeStyle.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>

namespace movara {

class DrawingCanvas;
class KLVShapeLayer;

struct GestureModifiers
{
    bool shift = false;         // snap
    bool fromCentre = false;    // Alt: draw from the centre
    bool invertDegrees = false; // Ctrl at release: reverse the line-degree preference
};

// What a new shape needs to know about the video it is drawn over.
struct NewShapeSetup
{
    QSizeF movieSize;
    bool flippedHorizontally = false;
    bool flippedVertically = false;
    ShapeStyle style;
    // Names each new shape; unnamed shapes when empty.
    std::function<QString()> nameForNewShape;
};

class DrawingGesture
{
public:
    explicit DrawingGesture(DrawingCanvas &canvas) : m_canvas(canvas) {}

    void press(DrawingTool tool, const QPointF &p, GestureModifiers m, const NewShapeSetup &setup);
    void drag(const QPointF &p, GestureModifiers m);
    void release(const QPointF &p, GestureModifiers m);
    // Pointer movement without a button: only an angle waiting for its third
    // point follows it.
    void move(DrawingTool tool, const QPointF &p, GestureModifiers m);

    // The shape being drawn, or null.
    KLVShapeLayer *shapeInProgress() const;
    // An angle has its first arm and waits for the click that places its end.
    bool awaitsThirdPoint() const;
    // Forgets the shape in progress (it stays on the canvas as it is).
    void reset();

    // The corner of the square on the base towards p: both sides as long as
    // the larger of p's distances from the base.
    static QPointF squarePoint(const QPointF &base, const QPointF &p);
    // p snapped about the base: vertical, horizontal or diagonal (whichever
    // is nearest) for line-like shapes, the square point for boxes and
    // freehand strokes.
    static QPointF shiftConstrainedPoint(bool lineLike, const QPointF &base, const QPointF &p);

private:
    QPointF snapped(const KLVShapeLayer &shape, const QPointF &p, bool atRelease,
                    GestureModifiers m) const;

    DrawingCanvas &m_canvas;
    KLVShapeLayer *m_shape = nullptr;
    QString m_shapeName;
};

} // namespace movara
