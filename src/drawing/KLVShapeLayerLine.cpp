#include "KLVShapeLayerLine.h"

#include "AngleMeasurement.h"

#include <cmath>

namespace movara {

namespace {
// The head is sized for the line width every line starts with, not the one
// chosen later, so all arrow heads have the same size.
constexpr double kArrowHeadLineWidth = 2.0;
constexpr double kRadiansPerDegree = 0.017453292519943295;
} // namespace

KLVShapeLayerLine::KLVShapeLayerLine() : m_arrowHead(drawArrowHead())
{
}

QPainterPath KLVShapeLayerLine::drawArrowHead()
{
    const double w = kArrowHeadLineWidth;
    QPainterPath head;
    head.moveTo(0.0, 0.0);
    head.lineTo(-1.5 * w, -7.5 - w);
    head.lineTo(1.5 * w, -7.5 - w);
    head.closeSubpath();
    return head;
}

QTransform KLVShapeLayerLine::arrowHeadTransformWithAngle(double degrees, const QPointF &point)
{
    QTransform rotation;
    rotation.rotateRadians(degrees * kRadiansPerDegree);
    // QTransform products apply the left operand first.
    return rotation * QTransform::fromTranslate(point.x(), point.y());
}

std::unique_ptr<KLVShapeLayer> KLVShapeLayerLine::makeEmpty() const
{
    return std::make_unique<KLVShapeLayerLine>();
}

void KLVShapeLayerLine::drawInContext()
{
    if (startAndEndCoincide()) {
        drawDot();
        return;
    }
    const QPointF p1 = scaleFromMoviePointToDisplayPoint(startPoint());
    const QPointF p2 = scaleFromMoviePointToDisplayPoint(endPoint());

    if (lineIsDrawing()) {
        showLineAngleLabelForLineBetweenPoint1(p1, p2);
    } else if (displayAngle()) {
        if (label()) {
            // A finished line keeps its text; only its place follows the points.
            DegreeLabel moved = *label();
            moved.origin = AngleMeasurement::lineLabelOrigin(p1, p2, moved.size);
            setLabel(moved);
        } else {
            showLineAngleLabelForLineBetweenPoint1(p1, p2);
        }
    } else {
        removeLabel();
    }

    QPainterPath path;
    path.moveTo(p1);
    path.lineTo(p2);
    if (drawArrow()) {
        mutableStyle().lineJoin = Qt::MiterJoin;
        mutableStyle().lineCap = Qt::FlatCap;
        const double a = AngleMeasurement::compassAngle(p1, p2);
        // Distinct movie points can meet in one display point on a small
        // canvas; the line has no direction then and gets no head.
        if (std::isfinite(a))
            path.addPath(arrowHeadTransformWithAngle(-a, p2).map(m_arrowHead));
    }
    setPath(path);
}

} // namespace movara
