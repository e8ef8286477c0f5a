/*
 * Keeps the playhead as an anchor: mutators re-anchor or reset the anchor clock, and currentTime()
 * derives the position from anchor, clock and rate, clamped to the duration.
 */
#include "media/PlaybackTimeline.h"

#include "media/PresentationClock.h"

#include <cmath>

namespace movara {

namespace {
// Media time is kept to the microsecond while playing; seeks keep the exact
// time they were given.
constexpr int32_t kMicroseconds = 1000000;
} // namespace

PlaybackTimeline::PlaybackTimeline(const PresentationClock *clock) : m_clock(clock)
{
    m_anchorClock = m_clock ? m_clock->seconds() : 0.0;
}

void PlaybackTimeline::setClock(const PresentationClock *clock)
{
    // The old clock is read here, so the position is fixed before the new clock's reading becomes
    // the anchor.
    reanchor();
    m_clock = clock;
    m_anchorClock = m_clock ? m_clock->seconds() : 0.0;
}

void PlaybackTimeline::setDuration(const MediaTime &duration)
{
    // Invalid or non-positive durations become zero; a playhead past a shortened duration is
    // pulled back by seek.
    m_duration = duration.isValid() && duration > MediaTime::zero() ? duration : MediaTime::zero();
    if (m_anchorTime > m_duration)
        seek(m_duration);
}

void PlaybackTimeline::setRate(double rate)
{
    if (!std::isfinite(rate) || rate < 0.0)
        rate = 0.0;
    // Re-anchoring at the old rate first keeps the time already played.
    reanchor();
    m_rate = rate;
}

void PlaybackTimeline::seek(const MediaTime &time)
{
    MediaTime t = time.isValid() ? time : MediaTime::zero();
    if (t < MediaTime::zero())
        t = MediaTime::zero();
    if (t > m_duration)
        t = m_duration;
    m_anchorTime = t;
    m_anchorClock = m_clock ? m_clock->seconds() : 0.0;
}

MediaTime PlaybackTimeline::currentTime() const
{
    if (m_rate <= 0.0 || !m_clock)
        return m_anchorTime;
    // A clock behind the anchor counts as zero elapsed. Example: anchor 2 s, clock 1.5 s later,
    // rate 2 gives 5 s.
    const double elapsed = std::max(0.0, m_clock->seconds() - m_anchorClock) * m_rate;
    MediaTime t = m_anchorTime + MediaTime::fromSeconds(elapsed, kMicroseconds);
    return t > m_duration ? m_duration : t;
}

bool PlaybackTimeline::advance()
{
    // A paused timeline never reports an end, even at the duration.
    if (m_rate <= 0.0 || currentTime() < m_duration)
        return false;
    if (m_loop) {
        seek(MediaTime::zero());
        m_rate = 1.0;
    } else {
        seek(m_duration);
        m_rate = 0.0;
    }
    return true;
}

void PlaybackTimeline::reanchor()
{
    m_anchorTime = currentTime();
    m_anchorClock = m_clock ? m_clock->seconds() : 0.0;
}

} // namespace movara
