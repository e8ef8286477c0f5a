#pragma once
// A freehand stroke: timed samples in movie coordinates, thinned by time and
// distance while the pointer moves, drawn through a line smoother. It has no
// degree label and no centre mode; startPoint() and endPoint() are the first
// and last samples, (0, 0) when there are none, and cannot be set.

#include "KLVShapeLayer.h"
#include "LineSmoother.h"

#include <QList>

#include <functional>
#include <memory>

namespace movara {

class KLVShapeLayerScribble : public KLVShapeLayer
{
public:
    struct Sample
    {
        QPointF point; // movie coordinates
        double time;   // seconds on the shape's clock
        bool operator==(const Sample &) const = default;
    };

    // Seconds on a monotonic clock; replaceable so tests can step time.
    using Clock = std::function<double()>;

    KLVShapeLayerScribble();
    ~KLVShapeLayerScribble() override;

    QPointF startPoint() const override;
    void setStartPoint(const QPointF &) override {}
    QPointF endPoint() const override;
    void setEndPoint(const QPointF &) override {}

    const QList<Sample> &pointsInMovieScale() const { return m_samples; }
    double samplingFPS() const { return m_samplingFPS; }
    double distanceFilter() const { return m_distanceFilter; }

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setSmoother(std::unique_ptr<LineSmoother> smoother) { m_smoother = std::move(smoother); }

    // The first sample is recorded unconditionally.
    void startDrawingAtPoint(const QPointF &p) override;
    void startDrawingAtCenterPoint(const QPointF &p) override;
    // Records p when more than 1/samplingFPS s has passed since the last
    // sample and it lies more than distanceFilter movie units from it in x or y.
    void extendDrawingToPoint(const QPointF &p) override;
    void extendDrawingFromCenterToPoint(const QPointF &p) override;
    // Records p unconditionally.
    void endDrawingAtPoint(const QPointF &p) override;
    void endDrawingFromCenterAtPoint(const QPointF &p) override;

protected:
    void drawInContext() override;
    std::unique_ptr<KLVShapeLayer> makeEmpty() const override;
    void copyExtraInto(KLVShapeLayer &copy) const override;
    void mirrorHorizontally() override;

private:
    void appendSample(const QPointF &moviePoint, double time);

    QList<Sample> m_samples;
    double m_samplingFPS = 60.0;
    double m_distanceFilter = 4.0;
    std::unique_ptr<LineSmoother> m_smoother;
    Clock m_clock;
};

} // namespace movara
