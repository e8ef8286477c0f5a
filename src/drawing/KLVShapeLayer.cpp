#include "KLVShapeLayer.h"

#include "AngleMeasurement.h"

#include <cmath>

namespace movara {

KLVShapeLayer::KLVShapeLayer() = default;
KLVShapeLayer::~KLVShapeLayer() = default;

void KLVShapeLayer::setBounds(const QSizeF &bounds)
{
    m_bounds = bounds;
    setNeedsDisplay();
}

void KLVShapeLayer::setDegreeOptionsSource(DegreeOptionsSource source)
{
    m_degreeOptions = std::move(source);
}

DegreeOptions KLVShapeLayer::degreeOptions() const
{
    return m_degreeOptions ? m_degreeOptions() : DegreeOptions{};
}

void KLVShapeLayer::startDrawingAtPoint(const QPointF &p)
{
    m_lineIsDrawing = true;
    const QPointF m = scaleFromDisplayPointToMoviePoint(p);
    setStartPoint(m);
    setMidPoint(m);
    setEndPoint(m);
}

void KLVShapeLayer::startDrawingAtCenterPoint(const QPointF &p)
{
    // The first point is the centre because midPoint holds it.
    startDrawingAtPoint(p);
}

void KLVShapeLayer::extendDrawingToPoint(const QPointF &p)
{
    m_lineIsDrawing = true;
    setEndPoint(scaleFromDisplayPointToMoviePoint(p));
    setNeedsDisplay();
}

void KLVShapeLayer::extendDrawingFromCenterToPoint(const QPointF &p)
{
    m_lineIsDrawing = true;
    const QPointF end = scaleFromDisplayPointToMoviePoint(p);
    setEndPoint(end);
    setStartPoint(m_midPoint - (end - m_midPoint));
    setNeedsDisplay();
}

void KLVShapeLayer::endDrawingAtPoint(const QPointF &p)
{
    m_lineIsDrawing = false;
    setEndPoint(scaleFromDisplayPointToMoviePoint(p));
    fixDisplayAngleAtEnd();
    // The live label measured the last pointer position, which need not be
    // where the drag ends: the finished shape is measured afresh here and
    // keeps that number from then on.
    m_label.reset();
    setNeedsDisplay();
    dotIfCollapsed();
}

void KLVShapeLayer::endDrawingFromCenterAtPoint(const QPointF &p)
{
    m_lineIsDrawing = false;
    const QPointF end = scaleFromDisplayPointToMoviePoint(p);
    setEndPoint(end);
    setStartPoint(2.0 * m_midPoint - end);
    fixDisplayAngleAtEnd();
    m_label.reset();
    setNeedsDisplay();
    dotIfCollapsed();
}

void KLVShapeLayer::fixDisplayAngleAtEnd()
{
    m_displayAngle = degreeOptions().showLineDegrees != m_invertAngleDisplaySetting;
}

void KLVShapeLayer::drawDotAtPoint(const QPointF &)
{
    m_dotRadius = m_style.lineWidth;
    m_style.lineWidth = 1.0;
    m_style.fillColor = m_style.strokeColor;
    setEndPoint(startPoint());
    setNeedsDisplay();
}

void KLVShapeLayer::dotIfCollapsed()
{
    if (m_dotRadius == 0.0 && startAndEndCoincide())
        drawDotAtPoint();
}

QPointF KLVShapeLayer::scaleFromDisplayPointToMoviePoint(const QPointF &display) const
{
    return mapping().toMovie(display);
}

QPointF KLVShapeLayer::scaleFromMoviePointToDisplayPoint(const QPointF &movie) const
{
    return mapping().toDisplay(movie);
}

void KLVShapeLayer::mirrorHorizontally()
{
    const double w = m_movieSize.width();
    m_startPoint.setX(w - m_startPoint.x());
    m_midPoint.setX(w - m_midPoint.x());
    m_endPoint.setX(w - m_endPoint.x());
}

void KLVShapeLayer::layoutDrawingForVideo(bool flippedHorizontally, bool flippedVertically)
{
    mirrorHorizontally();
    // At most one flag changes per call: the flip command mirrors left to right
    // on screen whichever flag it toggles.
    if (flippedHorizontally != m_layerFlippedHorizontal)
        m_layerFlippedHorizontal = !m_layerFlippedHorizontal;
    else if (flippedVertically != m_layerFlippedVertical)
        m_layerFlippedVertical = !m_layerFlippedVertical;
    setNeedsDisplay();
}

std::unique_ptr<KLVShapeLayer> KLVShapeLayer::makeEmpty() const
{
    return std::make_unique<KLVShapeLayer>();
}

std::unique_ptr<KLVShapeLayer> KLVShapeLayer::copy() const
{
    std::unique_ptr<KLVShapeLayer> c = makeEmpty();
    c->m_startPoint = m_startPoint;
    c->m_midPoint = m_midPoint;
    c->m_endPoint = m_endPoint;
    c->m_drawArrow = m_drawArrow;
    c->m_pointCount = m_pointCount;
    c->m_invertAngleDisplaySetting = m_invertAngleDisplaySetting;
    c->m_movieSize = m_movieSize;
    c->m_dotRadius = m_dotRadius;
    c->m_layerFlippedHorizontal = m_layerFlippedHorizontal;
    c->m_layerFlippedVertical = m_layerFlippedVertical;
    c->m_displayAngle = m_displayAngle;
    // The style goes along so that a copy looks like its original.
    c->m_style = m_style;
    c->m_degreeOptions = m_degreeOptions;
    // A copy shows what its original shows, measurement included: a finished
    // shape's number was taken over its own picture when it was drawn, and
    // the canvas a copy first lands on (another viewer, perhaps still laid
    // out for the video it showed before) may have other proportions, which
    // would turn the same movie points into another angle. The bounds and
    // path go along so that the copy is whole before it is laid out again.
    c->m_bounds = m_bounds;
    c->m_path = m_path;
    c->m_label = m_label;
    copyExtraInto(*c);
    return c;
}

double KLVShapeLayer::distanceBetweenPoint1(const QPointF &p1, const QPointF &p2)
{
    const double dx = p2.x() - p1.x();
    const double dy = p2.y() - p1.y();
    return std::sqrt(dx * dx + dy * dy);
}

double KLVShapeLayer::lineAngleBetweenPoint1(const QPointF &p1, const QPointF &p2) const
{
    return AngleMeasurement::compassAngle(p1, p2);
}

double KLVShapeLayer::lineAngleBetweenPoint1(const QPointF &p1, const QPointF &p2,
                                             const QPointF &p3) const
{
    return AngleMeasurement::includedAngle(p1, p2, p3);
}

qint64 KLVShapeLayer::formattedLineAngleBetweenPoint1(const QPointF &p1, const QPointF &p2) const
{
    return AngleMeasurement::lineNumber(p1, p2, degreeOptions());
}

qint64 KLVShapeLayer::formattedLineAngleBetweenPoint1(const QPointF &p1, const QPointF &p2,
                                                      const QPointF &p3) const
{
    return AngleMeasurement::angleNumber(p1, p2, p3);
}

void KLVShapeLayer::showLineAngleLabelForLineBetweenPoint1(const QPointF &p1, const QPointF &p2)
{
    DegreeLabel label = DegreeLabel::forNumber(formattedLineAngleBetweenPoint1(p1, p2));
    label.origin = AngleMeasurement::lineLabelOrigin(p1, p2, label.size);
    m_label = label;
}

void KLVShapeLayer::showLineAngleLabelForLineBetweenPoint1(const QPointF &p1, const QPointF &p2,
                                                           const QPointF &p3)
{
    DegreeLabel label = DegreeLabel::forNumber(formattedLineAngleBetweenPoint1(p1, p2, p3));
    label.origin = AngleMeasurement::angleLabelOrigin(p1, p2, p3, label.size);
    m_label = label;
}

bool KLVShapeLayer::startAndEndCoincide() const
{
    return CanvasMapping::roundPoint(startPoint()) == CanvasMapping::roundPoint(endPoint());
}

void KLVShapeLayer::drawDot()
{
    const QPointF c = CanvasMapping::roundPoint(scaleFromMoviePointToDisplayPoint(endPoint()));
    const double d = m_dotRadius;
    QPainterPath dot;
    dot.addEllipse(QRectF(CanvasMapping::roundCoordinate(c.x() - d * 0.5),
                          CanvasMapping::roundCoordinate(c.y() - d * 0.5), d, d));
    m_path = dot;
    m_label.reset();
}

void KLVShapeLayer::drawInContext()
{
    drawDot();
}

} // namespace movara
