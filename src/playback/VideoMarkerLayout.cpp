#include "VideoMarkerLayout.h"

#include <cmath>

namespace movara {

QRect VideoMarkerLayout::markerRect(double timeSeconds, double durationSeconds, int stripWidth)
{
    const double f = timeSeconds / durationSeconds;
    const double x = std::floor(f * double(stripWidth - 2 * kInset) + kInset - kMarkerWidth / 2.0);
    return QRect(int(x), 0, kMarkerWidth, kMarkerHeight);
}

QList<VideoMarkerLayout::Placed> VideoMarkerLayout::prepareMarkerRects(const QList<Entry> &entries,
                                                                       double durationSeconds,
                                                                       int stripWidth)
{
    QList<Placed> placed;
    if (!(durationSeconds > 0))
        return placed;
    for (const Entry &e : entries) {
        const QRect r = markerRect(double(e.milliseconds) / 1000.0, durationSeconds, stripWidth);
        bool replaced = false;
        for (Placed &p : placed) {
            if (p.position == e.position) {
                p.rect = r;
                replaced = true;
            }
        }
        if (!replaced)
            placed.append({e.position, r});
    }
    return placed;
}

QRect VideoMarkerLayout::labelRect(const QRect &markerRect, qint64 position)
{
    const int dx = QString::number(position).size() > 1 ? -1 : 0;
    return markerRect.translated(dx, kLabelDrop);
}

int VideoMarkerLayout::markerIndexAtPoint(const QList<Placed> &placed, const QPoint &point)
{
    for (int i = 0; i < placed.size(); ++i)
        if (placed[i].rect.contains(point))
            return i;
    return -1;
}

} // namespace movara
