/*
 * Builds the rectangle outline in display coordinates from the start and end points, or a dot when
 * they coincide.
 */
#include "KLVShapeLayerRectangle.h"

namespace movara {

std::unique_ptr<KLVShapeLayer> KLVShapeLayerRectangle::makeEmpty() const
{
    return std::make_unique<KLVShapeLayerRectangle>();
}

void KLVShapeLayerRectangle::drawInContext()
{
    if (startAndEndCoincide()) {
        drawDot();
        return;
    }
    const QPointF p1 = scaleFromMoviePointToDisplayPoint(startPoint());
    const QPointF p2 = scaleFromMoviePointToDisplayPoint(endPoint());
    QPainterPath path;
    path.moveTo(p1);
    // Corners are visited in order around the outline, so any drag direction works without
    // normalising.
    path.lineTo(p1.x(), p2.y());
    path.lineTo(p2);
    path.lineTo(p2.x(), p1.y());
    path.closeSubpath();
    setPath(path);
}

} // namespace movara
