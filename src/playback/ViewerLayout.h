#pragma once
// The viewer's geometry rules, free of widgets so they can be tested on their
// own: where the picture goes for a zoom level, how far it may be panned, and
// how the bottom overlay panel lines up its controls.
//
// Units are display points in Qt's widget space (y down). The pan offset is
// the visible rectangle's origin relative to the centred position: (0, 0)
// shows the middle of the picture, positive x shows more of its right side.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <vector>

namespace movara {

class ViewerLayout
{
public:
    // Zoom levels by index: -1 fits the whole picture, 0 fills the height,
    // the others are per cent of the height-filling size.
    static constexpr std::array<int, 5> kZoomLevels{-1, 0, 150, 200, 250};
    static constexpr int kDefaultZoomIndex = 1;

    // A rotation that turns the picture on its side (±90, ±270 degrees).
    static bool isQuarterTurn(long long angle);

    struct Result
    {
        // The picture's rectangle before the video's rotation and flips, with
        // its origin at (0, 0) (the fit result).
        QRectF playerBounds;
        // The container: the area the turned picture covers, centred in the view.
        QSizeF containerSize;
    };

    // The layout for a picture of `baseSize` (as shown upright; an empty size
    // without a movie, which uses the view's size) in a view of `viewSize`,
    // at zoom index `zoomIndex` (clamped to the levels), with the video's
    // rotation in degrees.
    static Result layout(QSizeF baseSize, QSizeF viewSize, int zoomIndex, long long rotationAngle);

    // Keeps a pan offset inside the container: within ±(container − view) ÷ 2
    // on each axis, and 0 on an axis where the container is not larger.
    static QPointF clampPan(QPointF offset, QSizeF containerSize, QSizeF viewSize);

    // Whether the container sticks out of the view somewhere (panning possible).
    static bool canPan(QSizeF containerSize, QSizeF viewSize);

    // The bottom overlay panel's row: volume-min image, volume slider,
    // volume-max image, looping button, rotate button, zoom-min image, zoom
    // slider, zoom-max image, 10 points apart. `fixedWidths` holds the widths
    // of the six fixed controls in that order (images and buttons). Answers
    // the x position and width of all eight controls, left to right.
    struct Span
    {
        double x = 0;
        double width = 0;
    };
    static std::vector<Span> bottomOverlayRow(double panelWidth,
                                              const std::array<double, 6> &fixedWidths);
};

} // namespace movara
