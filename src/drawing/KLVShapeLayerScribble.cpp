/*
 * Records a freehand stroke as timed samples in movie coordinates and turns them into a smoothed
 * display path. Each start, end and centre variant leads to either endDrawingAtPoint or
 * extendDrawingToPoint. The first and last samples are therefore always kept, while those in
 * between are thinned by the clock and the distance filter. The default clock is one process-wide
 * timer, and copies share the same clock function. Mirroring flips the stored samples in place.
 */
#include "KLVShapeLayerScribble.h"

#include "QuadCurveLineSmoother.h"

#include <QElapsedTimer>

#include <cmath>

namespace movara {

namespace {
double monotonicSeconds()
{
    // Started on the first call and kept for the process, so every scribble reads seconds from one
    // origin; only differences between sample times are used.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}
} // namespace

KLVShapeLayerScribble::KLVShapeLayerScribble()
    : m_smoother(std::make_unique<QuadCurveLineSmoother>()), m_clock(&monotonicSeconds)
{
}

KLVShapeLayerScribble::~KLVShapeLayerScribble() = default;

QPointF KLVShapeLayerScribble::startPoint() const
{
    return m_samples.isEmpty() ? QPointF(0, 0) : m_samples.first().point;
}

QPointF KLVShapeLayerScribble::endPoint() const
{
    return m_samples.isEmpty() ? QPointF(0, 0) : m_samples.last().point;
}

void KLVShapeLayerScribble::appendSample(const QPointF &moviePoint, double time)
{
    m_samples.append({moviePoint, time});
}

void KLVShapeLayerScribble::startDrawingAtPoint(const QPointF &p)
{
    // Starting records the point unconditionally, exactly as ending does.
    endDrawingAtPoint(p);
}

void KLVShapeLayerScribble::startDrawingAtCenterPoint(const QPointF &p)
{
    startDrawingAtPoint(p);
}

void KLVShapeLayerScribble::extendDrawingToPoint(const QPointF &p)
{
    const QPointF m = scaleFromDisplayPointToMoviePoint(p);
    const double t = m_clock();
    if (m_samples.isEmpty()) {
        appendSample(m, t);
        setNeedsDisplay();
        return;
    }
    const Sample &last = m_samples.last();
    // At 60 fps the gap must exceed about 0.0167 s: a sample at 1.000 s followed by one at 1.010 s
    // drops the second, however far it moved.
    if (t - last.time <= 1.0 / m_samplingFPS)
        return;
    // Either axis is enough: with filter 4 and the last sample at (0, 0), a move to (5, 1) is
    // kept, while one to (3, 3) is dropped.
    if (std::fabs(m.x() - last.point.x()) > m_distanceFilter ||
        std::fabs(m.y() - last.point.y()) > m_distanceFilter) {
        appendSample(m, t);
        setNeedsDisplay();
    }
}

void KLVShapeLayerScribble::extendDrawingFromCenterToPoint(const QPointF &p)
{
    extendDrawingToPoint(p);
}

void KLVShapeLayerScribble::endDrawingAtPoint(const QPointF &p)
{
    appendSample(scaleFromDisplayPointToMoviePoint(p), m_clock());
    setNeedsDisplay();
}

void KLVShapeLayerScribble::endDrawingFromCenterAtPoint(const QPointF &p)
{
    endDrawingAtPoint(p);
}

void KLVShapeLayerScribble::drawInContext()
{
    // Nothing is drawn before the first sample.
    if (m_samples.isEmpty())
        return;
    if (startAndEndCoincide()) {
        drawDot();
        return;
    }
    QList<QPointF> points;
    points.reserve(m_samples.size());
    for (const Sample &s : m_samples)
        points.append(scaleFromMoviePointToDisplayPoint(s.point));
    // Samples are converted to display points only at draw time, so a canvas resize reshapes the
    // stroke while the stored movie coordinates stay unchanged.
    setPath(m_smoother->smoothedPath(points));
}

std::unique_ptr<KLVShapeLayer> KLVShapeLayerScribble::makeEmpty() const
{
    return std::make_unique<KLVShapeLayerScribble>();
}

void KLVShapeLayerScribble::copyExtraInto(KLVShapeLayer &copy) const
{
    // The cast relies on the copy being a scribble; the smoother is not copied, so the copy keeps
    // whatever smoother it already has.
    auto &scribble = static_cast<KLVShapeLayerScribble &>(copy);
    scribble.m_samples = m_samples;
    scribble.m_clock = m_clock;
}

void KLVShapeLayerScribble::mirrorHorizontally()
{
    // The samples are the scribble's points; mirror them like the three points
    // of the other shapes so the stroke stays on the flipped picture.
    const double w = movieSize().width();
    // In a movie 640 wide, a sample at x 100 moves to x 540.
    for (Sample &s : m_samples)
        s.point.setX(w - s.point.x());
}

} // namespace movara
