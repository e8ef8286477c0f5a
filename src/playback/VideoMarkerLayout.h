#pragma once
// Geometry of the marker strip, free of widgets so it can be checked alone.
//
// Coordinates are the strip's own, in points, x to the right and y down from
// the strip's top-left corner; the strip is kMarkerHeight high, so a marker's
// rectangle spans the whole height. A marker at the start of the video is
// centred kInset points from the left edge, one at the end kInset points from
// the right edge.

#include <QList>
#include <QRect>
#include <QString>

namespace movara {

class VideoMarkerLayout
{
public:
    static constexpr int kMarkerWidth = 21;
    static constexpr int kMarkerHeight = 29;
    static constexpr int kInset = 22;
    // How far the number sits below the centre of its marker.
    static constexpr int kLabelDrop = 3;

    struct Entry
    {
        qint64 position = 0;     // the marker number
        qint64 milliseconds = 0; // the marker's time
    };
    struct Placed
    {
        qint64 position = 0;
        QRect rect;
    };

    // x = floor(time ÷ duration × (width − 44) + 22 − 10.5); the rectangle is
    // (x, 0, 21, 29). Only meaningful for a duration above 0.
    static QRect markerRect(double timeSeconds, double durationSeconds, int stripWidth);

    // Rectangles for the entries in their order; empty unless the duration is
    // above 0. Entries sharing a number keep the last one's rectangle, as a
    // map from number to rectangle would.
    static QList<Placed> prepareMarkerRects(const QList<Entry> &entries, double durationSeconds,
                                            int stripWidth);

    // Where the number is drawn: the marker's rectangle 3 points lower, and 1
    // point further left for numbers of more than one digit.
    static QRect labelRect(const QRect &markerRect, qint64 position);

    // The index of the first entry (in `placed` order) whose rectangle holds
    // the point; -1 for none.
    static int markerIndexAtPoint(const QList<Placed> &placed, const QPoint &point);
};

} // namespace movara
