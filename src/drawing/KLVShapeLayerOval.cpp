#include "KLVShapeLayerOval.h"

namespace movara {

std::unique_ptr<KLVShapeLayer> KLVShapeLayerOval::makeEmpty() const
{
    return std::make_unique<KLVShapeLayerOval>();
}

void KLVShapeLayerOval::drawInContext()
{
    if (startAndEndCoincide()) {
        drawDot();
        return;
    }
    const QPointF p1 = scaleFromMoviePointToDisplayPoint(startPoint());
    const QPointF p2 = scaleFromMoviePointToDisplayPoint(endPoint());
    QPainterPath path;
    // A negative extent spans the same rectangle from the other side.
    path.addEllipse(QRectF(p1, p2).normalized());
    setPath(path);
}

} // namespace movara
