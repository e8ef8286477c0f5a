#pragma once
// The media-time arithmetic of a player: where the playhead is, given a clock,
// a rate and the last point where the two were tied together (the anchor).
// While playing, media time = anchor time + (clock − anchor clock) × rate.
// Any change of rate, position or clock re-anchors first, so the playhead
// never jumps.
//
// The end of the movie: advance() notices when the playhead has reached the
// duration. Without looping the playhead stops at the duration and the rate
// becomes 0. With looping it goes back to 0 and plays on at rate 1.0 (the
// rate chosen when play started is not applied again).
//
// Threads: not thread-safe; the player's thread (the main thread) owns it.
// The clock is not owned and must outlive the timeline (or be replaced).

#include "media/MediaTime.h"

namespace movara {

class PresentationClock;

class PlaybackTimeline
{
public:
    explicit PlaybackTimeline(const PresentationClock *clock);

    // Switches clocks without moving the playhead.
    void setClock(const PresentationClock *clock);
    const PresentationClock *clock() const { return m_clock; }

    void setDuration(const MediaTime &duration);
    MediaTime duration() const { return m_duration; }

    // 0 pauses; playback is forward only, so negative and non-finite rates
    // count as 0.
    void setRate(double rate);
    double rate() const { return m_rate; }
    bool isPlaying() const { return m_rate > 0.0; }

    // Moves the playhead, clamped to 0…duration.
    void seek(const MediaTime &time);
    MediaTime currentTime() const;

    void setLoopPlayback(bool loop) { m_loop = loop; }
    bool loopPlayback() const { return m_loop; }

    // Call regularly while playing: true when the playhead reached the end
    // since the last call (the end has then been handled as described above).
    bool advance();

private:
    void reanchor();

    const PresentationClock *m_clock;
    MediaTime m_duration = MediaTime::zero();
    MediaTime m_anchorTime = MediaTime::zero();
    double m_anchorClock = 0.0;
    double m_rate = 0.0;
    bool m_loop = false;
};

} // namespace movara
