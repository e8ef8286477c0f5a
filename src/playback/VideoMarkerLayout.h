#pragma once
// Geometry of the marker strip, free of widgets so it can be checked alone.
//
// Coordinates are the strip's own, in points, x to the right and y down from
// the strip's top-left corner; the strip is kMarkerHeight high, so a marker's
// rectangle spans the whole height.
//
// Times map onto a track: the x where the start of the video lies and the x
// where its end lies. Under a viewer the track is the span of the playhead
// slider's knob centre, so a marker sits under the knob at the marker's time.
// Without a slider (insetTrack) a marker at the start of the video is
// centred kInset points from the left edge, one at the end kInset points
// from the right edge.
//
// Markers closer together than their width would cover each other's
// numbers; such a group is spread out side by side, kMarkerGap apart, around
// where its members belong, and each marker's tip still points at its own
// time (Placed::anchorX).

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
    // Room left between markers that had to be moved apart.
    static constexpr int kMarkerGap = 2;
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
        // Where the marker is drawn (and hit).
        QRect rect;
        // The x of the marker's time on the track; the marker's tip points
        // there. Within a point of rect's centre unless the marker was moved
        // aside for a neighbour.
        double anchorX = 0;
    };
    struct Track
    {
        double startX = 0; // x of the video's start
        double endX = 0;   // x of the video's end
    };

    // The track between the insets of a strip `stripWidth` wide.
    static Track insetTrack(int stripWidth);
    // The x of a time on the track. Only meaningful for a duration above 0.
    static double anchorX(double timeSeconds, double durationSeconds, const Track &track);

    // x = floor(anchor − 10.5); the rectangle is (x, 0, 21, 29). With the
    // inset track: x = floor(time ÷ duration × (width − 44) + 22 − 10.5).
    // Only meaningful for a duration above 0.
    static QRect markerRect(double timeSeconds, double durationSeconds, int stripWidth);
    static QRect markerRect(double timeSeconds, double durationSeconds, const Track &track);

    // Rectangles for the entries in their order; empty unless the duration is
    // above 0. Entries sharing a number keep the last one's place, as a map
    // from number to rectangle would. Markers that would overlap are spread
    // apart; a spread group stays inside the strip's width.
    static QList<Placed> prepareMarkerRects(const QList<Entry> &entries, double durationSeconds,
                                            int stripWidth);
    static QList<Placed> prepareMarkerRects(const QList<Entry> &entries, double durationSeconds,
                                            int stripWidth, const Track &track);

    // Where the number is drawn: the marker's rectangle 3 points lower, and 1
    // point further left for numbers of more than one digit.
    static QRect labelRect(const QRect &markerRect, qint64 position);

    // The index of the first entry (in `placed` order) whose rectangle holds
    // the point; -1 for none.
    static int markerIndexAtPoint(const QList<Placed> &placed, const QPoint &point);
};

} // namespace movara
