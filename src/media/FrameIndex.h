#pragma once
// Every displayable frame of one video stream in presentation order, built
// from the demuxed packets without decoding. Frame i is addressed by its
// presentation timestamp in the stream's time base; nothing here derives a
// time from a frame rate.
//
// The asset's timeline starts at the first frame: time(i) = (pts(i) - pts(0))
// expressed as a MediaTime whose timescale is the time base denominator.
//
// Immutable once built; shared read-only between threads (hold it through
// std::shared_ptr<const FrameIndex>).

#include "media/MediaTime.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace movara {

class FrameIndex
{
public:
    struct Frame
    {
        int64_t pts = 0;       // presentation timestamp, stream time base
        int64_t duration = 0;  // stream time base; gap to the next frame, or the packet's
        bool keyframe = false; // the packet can start decoding
    };

    // A packet decoding may start from: every packet flagged as a keyframe,
    // including pre-roll keyframes that are decoded but never shown.
    struct SeekPoint
    {
        int64_t pts = 0;
        int64_t dts = 0;
    };

    FrameIndex() = default;

    // Builds an index from packet facts in decode order. Packets flagged as
    // discarded count only as seek points. timeBaseNum/Den is the stream's
    // time base; the timescale of reported times is timeBaseDen (values are
    // multiplied by timeBaseNum).
    struct Packet
    {
        int64_t pts = INT64_MIN; // INT64_MIN when unknown
        int64_t dts = INT64_MIN;
        int64_t duration = 0;
        bool keyframe = false;
        bool discard = false;
    };
    static FrameIndex fromPackets(const std::vector<Packet> &packets, int timeBaseNum,
                                  int timeBaseDen);

    bool isEmpty() const { return m_frames.empty(); }
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    int keyframeCount() const { return m_keyframeCount; }

    const Frame &frame(int index) const { return m_frames[static_cast<size_t>(index)]; }
    const std::vector<Frame> &frames() const { return m_frames; }
    const std::vector<SeekPoint> &seekPoints() const { return m_seekPoints; }

    int timeBaseNum() const { return m_tbNum; }
    int timeBaseDen() const { return m_tbDen; }
    int32_t timescale() const { return m_tbDen; }

    // Presentation time of frame i on the asset's timeline (first frame at 0).
    MediaTime timeOfFrame(int index) const;
    // End of the last frame's display interval on the asset's timeline.
    MediaTime duration() const;
    // pts of the first frame, stream time base.
    int64_t originPts() const { return m_frames.empty() ? 0 : m_frames.front().pts; }

    // The frame whose display interval contains t: the last frame starting at
    // or before t; times before the first frame give 0, times after the last
    // give the last. -1 when the index is empty or t is invalid.
    int indexForTime(const MediaTime &t) const;

    // The frame whose pts equals the given stream pts exactly, or -1.
    int indexForPts(int64_t pts) const;

    // The seek point decoding must start from so that frame i comes out
    // right: the last seek point whose pts is at or before frame i's pts
    // (the first one when none is). -1 when there are no seek points.
    int seekPointForFrame(int index) const;

    // The index of the first displayable frame at or after a seek point's
    // pts (where a decode started there begins to produce frames).
    int firstFrameAtOrAfterPts(int64_t pts) const;

private:
    std::vector<Frame> m_frames;
    std::vector<SeekPoint> m_seekPoints; // ordered by pts
    int m_keyframeCount = 0;
    int m_tbNum = 1;
    int m_tbDen = 1;
};

} // namespace movara
