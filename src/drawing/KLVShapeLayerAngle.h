#pragma once
// Two arms meeting at a vertex (midPoint), drawn in two gestures: the first
// arm start -> vertex while pointCount() is 1, then the second arm
// vertex -> end. The label shows the first arm's inclination while it is
// drawn and the included angle afterwards; it follows every redisplay while
// the angle is drawn, and once finished keeps its number (only its place
// follows the points).

#include "KLVShapeLayer.h"

namespace movara {

class KLVShapeLayerAngle : public KLVShapeLayer
{
public:
    // While the first arm is drawn (pointCount() 0 or 1) the vertex and the end
    // follow the point; on the second arm only the end does.
    void extendDrawingToPoint(const QPointF &p) override;
    void extendDrawingFromCenterToPoint(const QPointF &p) override;
    void endDrawingFromCenterAtPoint(const QPointF &p) override;

protected:
    void drawInContext() override;
    std::unique_ptr<KLVShapeLayer> makeEmpty() const override;
};

} // namespace movara
