#pragma once
// A straight line from the start to the end point, optionally with an arrow
// head at the end, carrying a degree label (live while dragging; afterwards
// when displayAngle() is set).

#include "KLVShapeLayer.h"

#include <QTransform>

namespace movara {

class KLVShapeLayerLine : public KLVShapeLayer
{
public:
    KLVShapeLayerLine();

    // The arrow head: a closed triangle with its tip at the origin pointing up
    // (+y), 6 display points wide and 9.5 long. Its size is fixed; it does not
    // follow the line width or the zoom.
    const QPainterPath &arrowHead() const { return m_arrowHead; }
    static QPainterPath drawArrowHead();
    // Rotation by `degrees` (counter-clockwise in y-up display coordinates),
    // then translation to `point`. The line passes minus its compass angle so
    // that the head points along the line.
    static QTransform arrowHeadTransformWithAngle(double degrees, const QPointF &point);

protected:
    void drawInContext() override;
    std::unique_ptr<KLVShapeLayer> makeEmpty() const override;

private:
    QPainterPath m_arrowHead;
};

} // namespace movara
