#include "KLVShapeLayerAngle.h"

#include "AngleMeasurement.h"

namespace movara {

std::unique_ptr<KLVShapeLayer> KLVShapeLayerAngle::makeEmpty() const
{
    return std::make_unique<KLVShapeLayerAngle>();
}

void KLVShapeLayerAngle::extendDrawingToPoint(const QPointF &p)
{
    setLineIsDrawing(true);
    const QPointF m = scaleFromDisplayPointToMoviePoint(p);
    if (pointCount() < 2)
        setMidPoint(m);
    setEndPoint(m);
    setNeedsDisplay();
}

void KLVShapeLayerAngle::extendDrawingFromCenterToPoint(const QPointF &p)
{
    extendDrawingToPoint(p);
}

void KLVShapeLayerAngle::endDrawingFromCenterAtPoint(const QPointF &p)
{
    endDrawingAtPoint(p);
}

void KLVShapeLayerAngle::drawInContext()
{
    if (startAndEndCoincide()) {
        drawDot();
        return;
    }
    const QPointF p1 = scaleFromMoviePointToDisplayPoint(startPoint());
    const QPointF pm = scaleFromMoviePointToDisplayPoint(midPoint());
    const QPointF p2 = scaleFromMoviePointToDisplayPoint(endPoint());

    if (pointCount() == 1) {
        showLineAngleLabelForLineBetweenPoint1(p1, pm);
    } else if (!lineIsDrawing() && label()) {
        // A finished angle keeps the number it was measured with, as a
        // finished line does; only the label's place follows the points.
        // Measured again from the whole-number display points of another
        // canvas size it could read a degree more or less.
        DegreeLabel moved = *label();
        moved.origin = AngleMeasurement::angleLabelOrigin(p1, pm, p2, moved.size);
        setLabel(moved);
    } else {
        showLineAngleLabelForLineBetweenPoint1(p1, pm, p2);
    }

    QPainterPath path;
    path.moveTo(p1);
    if (pointCount() != 1)
        path.lineTo(pm);
    path.lineTo(p2);
    setPath(path);
}

} // namespace movara
