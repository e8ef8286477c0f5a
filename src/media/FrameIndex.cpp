/*
 * Turns demuxed packet facts into a presentation-ordered frame list and a pts-ordered seek point
 * list, so lookups by time, pts or seek point are binary searches. fromPackets fills in missing
 * timestamps, sorts both lists and rewrites each frame's duration as the gap to the next; the
 * query methods assume those sorted lists and measure time from the first frame's pts.
 */
#include "media/FrameIndex.h"

#include <algorithm>

namespace movara {

namespace {
// Same sentinel the Packet struct uses for an unknown timestamp.
constexpr int64_t kUnknown = INT64_MIN;
}

FrameIndex FrameIndex::fromPackets(const std::vector<Packet> &packets, int timeBaseNum,
                                   int timeBaseDen)
{
    FrameIndex index;
    // A non-positive part of the time base falls back to 1/1, so later multiplications never use
    // zero or a negative denominator.
    if (timeBaseNum <= 0 || timeBaseDen <= 0) {
        timeBaseNum = 1;
        timeBaseDen = 1;
    }
    index.m_tbNum = timeBaseNum;
    index.m_tbDen = timeBaseDen;

    int64_t previous = kUnknown;
    int64_t previousDuration = 0;
    index.m_frames.reserve(packets.size());
    for (const Packet &p : packets) {
        // Presentation time is the truth; fall back to the decode time, and
        // for streams without either, to the previous time plus its duration.
        int64_t ts = p.pts != kUnknown ? p.pts : p.dts;
        if (ts == kUnknown)
            ts = previous == kUnknown ? 0 : previous + std::max<int64_t>(previousDuration, 1);
        previous = ts;
        previousDuration = p.duration;
        // Discarded keyframes still become seek points; the dts falls back to the chosen time.
        if (p.keyframe)
            index.m_seekPoints.push_back({ts, p.dts != kUnknown ? p.dts : ts});
        if (p.discard)
            continue;
        index.m_frames.push_back({ts, p.duration, p.keyframe});
    }

    // Stable sort keeps decode order among frames with equal pts.
    std::stable_sort(index.m_frames.begin(), index.m_frames.end(),
                     [](const Frame &a, const Frame &b) { return a.pts < b.pts; });
    std::stable_sort(index.m_seekPoints.begin(), index.m_seekPoints.end(),
                     [](const SeekPoint &a, const SeekPoint &b) { return a.pts < b.pts; });

    const size_t n = index.m_frames.size();
    for (size_t i = 0; i < n; ++i) {
        Frame &f = index.m_frames[i];
        if (f.keyframe)
            ++index.m_keyframeCount;
        if (i + 1 < n && index.m_frames[i + 1].pts > f.pts) {
            // A frame followed by one with the same pts keeps its packet duration.
            f.duration = index.m_frames[i + 1].pts - f.pts;
        } else if (i + 1 == n && f.duration <= 0) {
            // Example: pts 0, 3000, 6000 with last duration 0 gives the last frame 3000, copied
            // from the already rewritten previous gap.
            f.duration = i > 0 ? index.m_frames[i - 1].duration : 1;
            if (f.duration <= 0)
                f.duration = 1;
        }
    }
    return index;
}

MediaTime FrameIndex::timeOfFrame(int index) const
{
    if (index < 0 || index >= frameCount())
        return MediaTime::invalid();
    // Example: time base 1/90000, pts 93000, origin 3000 gives 90000/90000, one second.
    return MediaTime((m_frames[static_cast<size_t>(index)].pts - originPts()) * m_tbNum, m_tbDen);
}

MediaTime FrameIndex::duration() const
{
    if (m_frames.empty())
        return MediaTime::zero();
    const Frame &last = m_frames.back();
    return MediaTime((last.pts + std::max<int64_t>(last.duration, 0) - originPts()) * m_tbNum,
                     m_tbDen);
}

int FrameIndex::indexForTime(const MediaTime &t) const
{
    if (m_frames.empty() || !t.isValid())
        return -1;
    const int64_t origin = originPts();
    // First frame whose time is after t; the one before it holds t.
    auto after = std::upper_bound(
        m_frames.begin(), m_frames.end(), t, [&](const MediaTime &time, const Frame &f) {
            // Compares value/timescale with (pts-origin)*num/den by cross-multiplying in 128 bits,
            // avoiding division and 64-bit overflow.
            const __int128 frameSide =
                static_cast<__int128>(f.pts - origin) * m_tbNum * time.timescale;
            const __int128 timeSide = static_cast<__int128>(time.value) * m_tbDen;
            return timeSide < frameSide;
        });
    const int i = static_cast<int>(after - m_frames.begin()) - 1;
    // A time before the first frame makes upper_bound return the first element, so the clamp
    // yields 0.
    return std::max(i, 0);
}

int FrameIndex::indexForPts(int64_t pts) const
{
    auto it = std::lower_bound(m_frames.begin(), m_frames.end(), pts,
                               [](const Frame &f, int64_t p) { return f.pts < p; });
    // Only an exact pts match counts; the nearest frame is not returned.
    if (it == m_frames.end() || it->pts != pts)
        return -1;
    return static_cast<int>(it - m_frames.begin());
}

int FrameIndex::seekPointForFrame(int index) const
{
    if (m_seekPoints.empty())
        return -1;
    // Out-of-range indices map to the first seek point rather than -1.
    if (index < 0 || index >= frameCount())
        return 0;
    const int64_t pts = m_frames[static_cast<size_t>(index)].pts;
    auto after = std::upper_bound(m_seekPoints.begin(), m_seekPoints.end(), pts,
                                  [](int64_t p, const SeekPoint &s) { return p < s.pts; });
    const int i = static_cast<int>(after - m_seekPoints.begin()) - 1;
    // A frame before every seek point also gets seek point 0.
    return std::max(i, 0);
}

int FrameIndex::firstFrameAtOrAfterPts(int64_t pts) const
{
    auto it = std::lower_bound(m_frames.begin(), m_frames.end(), pts,
                               [](const Frame &f, int64_t p) { return f.pts < p; });
    // Returns frameCount() when pts lies past every frame.
    return static_cast<int>(it - m_frames.begin());
}

} // namespace movara
