/*
 * Drives PlaybackTimeline with a hand-set PresentationClock, so each check reads the playhead at
 * an exact clock reading. The playhead is media time. It advances by the rate times the clock time
 * elapsed since the last change. Rate changes and clock swaps carry on from the current playhead
 * without a jump. Seeks clamp to zero and the duration. Reaching the end either pauses there or,
 * with looping, restarts from zero at rate 1.
 */
#include "media/PlaybackTimeline.h"
#include "media/PresentationClock.h"

#include <gtest/gtest.h>

#include <limits>

using namespace movara;

namespace {

class ManualClock : public PresentationClock
{
public:
    double seconds() const override { return now; }
    // Starts away from zero, so the first check shows that media time counts from the timeline's
    // own start, not from the clock's reading.
    double now = 100.0;
};

double at(const PlaybackTimeline &timeline)
{
    return timeline.currentTime().seconds();
}

} // namespace

TEST(PlaybackTimeline, MediaTimeAdvancesByTheRateWithoutJumpsOnChanges)
{
    ManualClock clock;
    PlaybackTimeline timeline(&clock);
    timeline.setDuration(MediaTime(10, 1));
    EXPECT_DOUBLE_EQ(at(timeline), 0.0);

    timeline.setRate(0.125); // a 240 fps clip shown at 30 fps
    clock.now += 1.0;
    EXPECT_NEAR(at(timeline), 0.125, 1e-6);

    timeline.setRate(1.0);
    EXPECT_NEAR(at(timeline), 0.125, 1e-6);
    clock.now += 0.5;
    EXPECT_NEAR(at(timeline), 0.625, 1e-6);

    timeline.setRate(0.0);
    clock.now += 3.0;
    EXPECT_NEAR(at(timeline), 0.625, 1e-6);

    // Another clock takes over where the old one left the playhead.
    ManualClock other;
    other.now = -50.0;
    timeline.setRate(2.0);
    // The rate is set before the swap. The new clock reads -50, yet media time continues from
    // 0.625 at rate 2, so one second on it gives 0.625 + 2 = 2.625.
    timeline.setClock(&other);
    other.now += 1.0;
    EXPECT_NEAR(at(timeline), 2.625, 1e-6);

    // Rates that make no sense pause.
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        // Negative, NaN and infinite rates each leave the timeline not playing.
        timeline.setRate(bad);
        EXPECT_FALSE(timeline.isPlaying()) << bad;
    }
}

TEST(PlaybackTimeline, SeeksAreExactAndClampedToTheMovie)
{
    ManualClock clock;
    PlaybackTimeline timeline(&clock);
    timeline.setDuration(MediaTime(3003, 1000));
    const struct
    {
        MediaTime to;
        MediaTime expected;
    } cases[] = {
        {MediaTime(1001, 30000), MediaTime(1001, 30000)},
        {MediaTime(-5, 1), MediaTime::zero()},
        {MediaTime(4, 1), MediaTime(3003, 1000)},
        {MediaTime::invalid(), MediaTime::zero()},
    };
    // Each seek is compared as an exact rational time. 1001/30000 stays as given, -5 s clamps to
    // zero, 4 s clamps to the 3003/1000 duration, and an invalid time lands at zero.
    for (const auto &c : cases) {
        timeline.seek(c.to);
        EXPECT_EQ(timeline.currentTime(), c.expected) << c.to.value << "/" << c.to.timescale;
    }
}

TEST(PlaybackTimeline, TheEndPausesOrLoopsAtRateOne)
{
    for (bool loop : {false, true}) {
        ManualClock clock;
        PlaybackTimeline timeline(&clock);
        timeline.setDuration(MediaTime(1, 1));
        timeline.setLoopPlayback(loop);
        timeline.setRate(0.125);
        // At rate 0.125, 7.9 s of clock is 0.9875 s of media, short of the 1 s end, so advance
        // reports nothing. The next 0.2 s reaches 1.0125 s, past it.
        clock.now += 7.9; // 0.9875 s of media
        EXPECT_FALSE(timeline.advance());
        clock.now += 0.2;
        EXPECT_TRUE(timeline.advance()) << loop;
        if (loop) {
            // Looping restarts at zero and sets the rate to 1 although it was 0.125, so 0.25 s of
            // clock then gives 0.25 s of media.
            EXPECT_EQ(timeline.currentTime(), MediaTime::zero());
            EXPECT_DOUBLE_EQ(timeline.rate(), 1.0);
            clock.now += 0.25;
            EXPECT_NEAR(at(timeline), 0.25, 1e-6);
        } else {
            // Without looping, the playhead stops exactly on the duration and stays paused, and a
            // later advance reports no second end.
            EXPECT_EQ(timeline.currentTime(), MediaTime(1, 1));
            EXPECT_FALSE(timeline.isPlaying());
            clock.now += 5.0;
            EXPECT_FALSE(timeline.advance());
            EXPECT_EQ(timeline.currentTime(), MediaTime(1, 1));
        }
    }
}
