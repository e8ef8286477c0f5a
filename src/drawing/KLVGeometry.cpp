/*
 * Stateless helpers: a proportional fit of one rectangle into another, a shadow colour chosen by
 * luminance, and a stroke kept inside a path's outline by clipping.
 */
#include "KLVGeometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace movara {

QRectF KLVGeometry::proportionallyFitBaseRect(const QRectF &base, const QRectF &target, int fitType,
                                              bool recalcOrigin)
{
    const double w = base.width();
    const double h = base.height();
    const double W = target.width();
    const double H = target.height();
    if (w == W && h == H)
        return target;
    // The negated comparisons also reject a NaN width or height.
    if (fitType < Fill || fitType > MatchHeight || !(w > 0.0) || !(h > 0.0))
        return QRectF(0, 0, 0, 0);

    const double sx = W / w;
    const double sy = H / h;
    double s = 0.0;
    // Which axis the result's free space lies in when centred: true centres
    // vertically (origin.y), false horizontally (origin.x).
    bool centreVertically = false;
    // Worked with base 200x100 in target 400x400 (sx 2, sy 4): Fill takes 4, giving 800x400
    // centred horizontally at x -200; FitInside takes 2, giving 400x200 centred vertically at y
    // 100.
    switch (fitType) {
    case Fill:
        s = sx < sy ? sy : sx;
        centreVertically = !(sx < sy);
        break;
    case FitInside:
        s = sx < sy ? sx : sy;
        centreVertically = sx < sy;
        break;
    case MatchWidth:
        s = sx;
        centreVertically = !(sx >= sy);
        break;
    case MatchHeight:
        s = sy;
        centreVertically = sx >= sy;
        break;
    }

    QRectF result(0.0, 0.0, w * s, h * s);
    if (recalcOrigin) {
        if (centreVertically)
            result.moveTop((H - h * s) / 2.0);
        else
            result.moveLeft((W - w * s) / 2.0);
    }
    return result;
}

QColor KLVGeometry::contrastingShadowColor(const QColor &color, double trigger)
{
    if (!color.isValid())
        return QColor::fromRgbF(0, 0, 0, 1);
    const QColor rgb = color.toRgb();
    const float luminance =
        static_cast<float>(0.3 * rgb.redF() + 0.59 * rgb.greenF() + 0.11 * rgb.blueF());
    if (static_cast<double>(luminance) >= trigger)
        return QColor::fromRgbF(0, 0, 0, rgb.alphaF());
    return QColor::fromRgbF(1, 1, 1, 0.5);
}

void KLVGeometry::strokeInside(QPainter &painter, const QPainterPath &path, const QPen &pen,
                               const QRectF &clip)
{
    // save and restore keep the added clips from reaching the caller's later painting.
    painter.save();
    QPen doubled(pen);
    // Half of a centred stroke falls outside the path and is clipped away, so doubling the width
    // leaves the pen's own width visible inside.
    doubled.setWidthF(pen.widthF() * 2.0);
    painter.setClipPath(path, Qt::IntersectClip);
    if (clip.width() > 0.0 && clip.height() > 0.0)
        painter.setClipRect(clip, Qt::IntersectClip);
    painter.strokePath(path, doubled);
    painter.restore();
}

} // namespace movara
