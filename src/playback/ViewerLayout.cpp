/*
 * Sizes the picture for a zoom level and rotation, bounds how far it can be panned, and places the
 * bottom overlay's controls. layout() sizes the picture with KLVGeometry's proportional fit; the
 * container size it answers is what clampPan and canPan take.
 */
#include "ViewerLayout.h"

#include "drawing/KLVGeometry.h"

#include <algorithm>
#include <cmath>

namespace movara {

bool ViewerLayout::isQuarterTurn(long long angle)
{
    return angle == 90 || angle == -90 || angle == 270 || angle == -270;
}

ViewerLayout::Result ViewerLayout::layout(QSizeF baseSize, QSizeF viewSize, int zoomIndex,
                                          long long rotationAngle)
{
    const int index = std::clamp(zoomIndex, 0, int(kZoomLevels.size()) - 1);
    if (baseSize.isEmpty())
        baseSize = viewSize;
    const bool rotated = isQuarterTurn(rotationAngle);
    const QRectF view(QPointF(0, 0), viewSize);
    const QRectF turnedView(QPointF(0, 0), rotated ? viewSize.transposed() : viewSize);
    const QRectF base(QPointF(0, 0), baseSize);

    QRectF fit;
    // Indexes 0 and 1 fit against the turned view, so a picture on its side is fitted to the
    // view's swapped sides.
    if (index == 0) {
        fit =
            KLVGeometry::proportionallyFitBaseRect(base, turnedView, KLVGeometry::FitInside, false);
    } else if (index == 1) {
        fit = KLVGeometry::proportionallyFitBaseRect(base, turnedView, KLVGeometry::MatchHeight,
                                                     false);
    } else {
        // Enlarged levels scale the height-filling size of the unturned view.
        fit = KLVGeometry::proportionallyFitBaseRect(base, view, KLVGeometry::MatchHeight, false);
        const int level = kZoomLevels[size_t(index)];
        // Sizes are floored to whole points: a fit of 1066.7 × 600 at level 150 becomes 1600 ×
        // 900.
        fit.setSize(QSizeF(std::floor(fit.width() / 100.0 * level),
                           std::floor(fit.height() / 100.0 * level)));
    }
    // The fit keeps the target's origin only when the sizes were equal; the
    // picture is always placed by its centre, so only the size matters.
    Result r;
    r.playerBounds = QRectF(QPointF(0, 0), fit.size());
    r.containerSize = rotated ? fit.size().transposed() : fit.size();
    return r;
}

QPointF ViewerLayout::clampPan(QPointF offset, QSizeF containerSize, QSizeF viewSize)
{
    const double dx = (containerSize.width() - viewSize.width()) / 2.0;
    const double dy = (containerSize.height() - viewSize.height()) / 2.0;
    double x = std::min(offset.x(), dx);
    // Where the container is not wider than the view, dx is zero or negative and the axis is
    // pinned to 0. A 1600 × 900 container in an 800 × 600 view allows ±400 and ±150, so (500,
    // −200) becomes (400, −150).
    x = containerSize.width() <= viewSize.width() ? 0.0 : std::max(x, -dx);
    double y = std::min(offset.y(), dy);
    y = containerSize.height() <= viewSize.height() ? 0.0 : std::max(y, -dy);
    return {x, y};
}

bool ViewerLayout::canPan(QSizeF containerSize, QSizeF viewSize)
{
    return containerSize.width() > viewSize.width() || containerSize.height() > viewSize.height();
}

std::vector<ViewerLayout::Span>
ViewerLayout::bottomOverlayRow(double panelWidth, const std::array<double, 6> &fixedWidths)
{
    double fixed = 0;
    for (double w : fixedWidths)
        fixed += w;
    // 90 covers the margins of 10 at each end and the seven gaps of 10 between eight controls; the
    // two sliders share what remains.
    const double half = (panelWidth - 90.0 - fixed) / 2.0;
    const double slider = std::max(0.0, std::min(half, 200.0));
    // A slider's width above 200 is split between the two ends, centring the row: a 700-point
    // panel with fixed widths summing 150 gives half 230, sliders of 200 and a start at 40,
    // leaving 40 on the right.
    double x = half > 200.0 ? 10.0 + (half - 200.0) : 10.0;
    // Order: fixed 0, slider, fixed 1, fixed 2, fixed 3, fixed 4, slider, fixed 5.
    const std::array<double, 8> widths{fixedWidths[0], slider,         fixedWidths[1],
                                       fixedWidths[2], fixedWidths[3], fixedWidths[4],
                                       slider,         fixedWidths[5]};
    std::vector<Span> row;
    row.reserve(widths.size());
    for (double w : widths) {
        row.push_back({x, w});
        x += w + 10.0;
    }
    return row;
}

} // namespace movara
