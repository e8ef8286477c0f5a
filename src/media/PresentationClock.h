#pragma once
// The clock that paces playback: seconds on a monotonic scale whose origin
// means nothing. The player reads it to turn elapsed time into media time.
// Implementations: WallClock (steady clock, used when there is no audio to
// follow), the audio output's played position (AudioOutput), and manual
// clocks in tests.
//
// Threads: seconds() must be safe to call from any thread.

#include <QElapsedTimer>

namespace movara {

class PresentationClock
{
public:
    virtual ~PresentationClock() = default;
    virtual double seconds() const = 0;
};

class WallClock : public PresentationClock
{
public:
    WallClock() { m_timer.start(); }
    double seconds() const override { return m_timer.nsecsElapsed() / 1e9; }

private:
    QElapsedTimer m_timer;
};

} // namespace movara
