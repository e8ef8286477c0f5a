/*
 * Turns marker numbers and times into rectangles on the strip. Each time maps linearly onto a
 * track, the marker's box is centred on that x, and spreadCrowdedMarkers then pushes apart boxes
 * that would overlap. The overloads without a Track use the inset track. labelRect and
 * markerIndexAtPoint work on the rectangles prepareMarkerRects answers.
 */
#include "VideoMarkerLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace movara {

namespace {

// Moves markers apart so that no two lie closer than `pitch`, keeping their
// order along the track and each as near its own place as the others allow:
// a run of crowded markers is laid side by side, centred on where its members
// belong on average. A run of more than one marker is kept within
// [0, maxX]; a lone marker stays exactly where its time puts it.
void spreadCrowdedMarkers(QList<VideoMarkerLayout::Placed> &placed, int pitch, int maxX)
{
    // Sorting an index list leaves `placed` in entry order for callers; markers at the same anchor
    // fall back to their number, so equal times keep a fixed order.
    std::vector<int> order(size_t(placed.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (placed[a].anchorX != placed[b].anchorX)
            return placed[a].anchorX < placed[b].anchorX;
        return placed[a].position < placed[b].position;
    });

    struct Run
    {
        size_t first = 0; // into `order`
        int count = 0;
        // Subtracting k × pitch turns each member's wanted x into a wanted run start, so their
        // mean is the start that keeps the run as a whole nearest where its members belong.
        double sum = 0; // Σ (wanted x − k × pitch) over the run's k-th member
        double start = 0;
    };
    auto startOf = [&](const Run &r) {
        double s = r.sum / r.count;
        if (r.count > 1)
            s = std::max(0.0, std::min(s, double(maxX - (r.count - 1) * pitch)));
        return s;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < order.size(); ++i) {
        const double wanted = placed[order[i]].rect.x();
        Run run{i, 1, wanted, wanted};
        // A run overlaps the one before when that run's end passes the new start; a merge can move
        // the start left into the run before it, so the loop repeats. With pitch 23 and wanted x
        // 100 and 110: 123 > 110, so they merge with sum 100 + 110 − 23 = 187 and start 93.5, and
        // are drawn at 94 and 117.
        while (!runs.empty() && runs.back().start + runs.back().count * pitch > run.start) {
            const Run &before = runs.back();
            Run merged{before.first, before.count + run.count,
                       before.sum + run.sum - double(run.count) * before.count * pitch, 0};
            merged.start = startOf(merged);
            runs.pop_back();
            run = merged;
        }
        runs.push_back(run);
    }
    for (const Run &r : runs) {
        if (r.count == 1)
            continue;
        const int x0 = int(std::lround(r.start));
        for (int k = 0; k < r.count; ++k)
            placed[order[r.first + size_t(k)]].rect.moveLeft(x0 + k * pitch);
    }
}

} // namespace

VideoMarkerLayout::Track VideoMarkerLayout::insetTrack(int stripWidth)
{
    return {double(kInset), double(stripWidth - kInset)};
}

double VideoMarkerLayout::anchorX(double timeSeconds, double durationSeconds, const Track &track)
{
    const double f = timeSeconds / durationSeconds;
    return track.startX + f * (track.endX - track.startX);
}

QRect VideoMarkerLayout::markerRect(double timeSeconds, double durationSeconds, int stripWidth)
{
    return markerRect(timeSeconds, durationSeconds, insetTrack(stripWidth));
}

QRect VideoMarkerLayout::markerRect(double timeSeconds, double durationSeconds, const Track &track)
{
    const double x = std::floor(anchorX(timeSeconds, durationSeconds, track) - kMarkerWidth / 2.0);
    return QRect(int(x), 0, kMarkerWidth, kMarkerHeight);
}

QList<VideoMarkerLayout::Placed> VideoMarkerLayout::prepareMarkerRects(const QList<Entry> &entries,
                                                                       double durationSeconds,
                                                                       int stripWidth)
{
    return prepareMarkerRects(entries, durationSeconds, stripWidth, insetTrack(stripWidth));
}

QList<VideoMarkerLayout::Placed> VideoMarkerLayout::prepareMarkerRects(const QList<Entry> &entries,
                                                                       double durationSeconds,
                                                                       int stripWidth,
                                                                       const Track &track)
{
    QList<Placed> placed;
    // The negated test also rejects a NaN duration.
    if (!(durationSeconds > 0))
        return placed;
    for (const Entry &e : entries) {
        const double seconds = double(e.milliseconds) / 1000.0;
        const Placed p{e.position, markerRect(seconds, durationSeconds, track),
                       anchorX(seconds, durationSeconds, track)};
        auto same = std::find_if(placed.begin(), placed.end(),
                                 [&](const Placed &q) { return q.position == e.position; });
        // A repeated number overwrites the earlier entry in its slot, so the marker keeps the
        // first entry's index but the last one's place.
        if (same != placed.end())
            *same = p;
        else
            placed.append(p);
    }
    // maxX is the last left edge whose marker still ends inside the strip; it follows the strip
    // width even when a slider track is given.
    spreadCrowdedMarkers(placed, kMarkerWidth + kMarkerGap, stripWidth - kMarkerWidth);
    return placed;
}

QRect VideoMarkerLayout::labelRect(const QRect &markerRect, qint64 position)
{
    // The length is in characters, so a minus sign counts as one.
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
