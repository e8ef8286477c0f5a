/*
 * Tests MediaTime's rational arithmetic, rounding and comparison, then MediaTimeHelpers'
 * frame-rate, size, allowance, playback-rate, time-string and progress functions. Most checks are
 * tables of inputs and expected outputs, so each row is a worked example, and a changed rounding
 * rule shows up as a failing row.
 */
#include "media/MediaAsset.h"
#include "media/MediaTime.h"
#include "media/MediaTimeHelpers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace movara;

TEST(MediaTime, MillisecondsRoundHalvesAwayFromZero)
{
    struct Case
    {
        MediaTime time;
        int64_t ms;
    };
    // Half a millisecond rounds away from zero both ways: 3/2000 s is 1.5 ms, giving 2, and
    // -5/10000 s is -0.5 ms, giving -1. A time with timescale 0 yields 0 ms.
    const Case cases[] = {
        {{3, 2000}, 2},                     // 1.5 ms
        {{-3, 2000}, -2},                   // -1.5 ms
        {{1, 3}, 333},                      // 333.33 ms
        {{2, 3}, 667},                      // 666.67 ms
        {{45300, 600}, 75500},              // 75.5 s
        {{1001, 30000}, 33},                // one NTSC frame, 33.3667 ms
        {{5, 10000}, 1},                    // 0.5 ms
        {{-5, 10000}, -1},     {{0, 0}, 0}, // invalid
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.time.milliseconds(), c.ms) << c.time.value << "/" << c.time.timescale;
    EXPECT_EQ(MediaTime::fromMilliseconds(1234), MediaTime(1234, 1000));
    EXPECT_EQ(MediaTime::fromMilliseconds(1234).timescale, 1000);
}

TEST(MediaTime, ConversionsAndExactComparison)
{
    EXPECT_DOUBLE_EQ(MediaTime(45300, 600).seconds(), 75.5);
    EXPECT_TRUE(std::isnan(MediaTime::invalid().seconds()));
    EXPECT_EQ(MediaTime::fromSeconds(2.25, 600), MediaTime(1350, 600));
    // -0.0025 s at timescale 1000 is -2.5 ticks, which rounds to -3.
    EXPECT_EQ(MediaTime::fromSeconds(-0.0025, 1000).value, -3); // half away from zero
    EXPECT_FALSE(MediaTime::fromSeconds(std::numeric_limits<double>::infinity(), 600).isValid());
    EXPECT_FALSE(MediaTime::fromSeconds(1.0, 0).isValid());
    // 1001/30000 converts exactly to 3003/90000, and 1/3 s at timescale 1000 is 333.33, giving
    // 333.
    EXPECT_EQ(MediaTime(1001, 30000).convertScale(90000).value, 3003);
    EXPECT_EQ(MediaTime(1, 3).convertScale(1000).value, 333);
    EXPECT_FALSE(MediaTime(1, 0).convertScale(1000).isValid());

    // Equal instants in different timescales compare equal; no rounding through doubles.
    EXPECT_EQ(MediaTime(1001, 30000), MediaTime(3003, 90000));
    // 2^32 + 2^-30 seconds: a double cannot tell it from 2^32.
    EXPECT_GT(MediaTime(4611686018427387905LL, 1073741824), MediaTime(4294967296LL, 1));
    EXPECT_GT(MediaTime(1, 1), MediaTime(999999, 1000000));
    // An invalid time orders before every valid one, even a negative one.
    EXPECT_LT(MediaTime::invalid(), MediaTime(-5, 1));
    // 1/30 is 2/60, so the sum is 3/60.
    EXPECT_EQ(MediaTime(1, 30) + MediaTime(1, 60), MediaTime(3, 60));
    EXPECT_EQ(MediaTime(1, 2) - MediaTime(1, 4), MediaTime(1, 4));
}

namespace {
// Sets only rate, timescale and size; every other field keeps its default.
VisualTrack track(float nominal, int32_t timescale, QSize size = QSize(320, 240))
{
    VisualTrack t;
    t.nominalFrameRate = nominal;
    t.naturalTimescale = timescale;
    t.naturalSize = size;
    return t;
}
} // namespace

TEST(MediaTimeHelpers, FrameRateFromTracks)
{
    struct Case
    {
        std::vector<VisualTrack> tracks;
        float rate;
    };
    // With nominal rate 0, the rate comes from the timescale: in these rows 1000 to 6000 give
    // timescale/100, while 600, 999 and 6001 give 0. A nonzero nominal rate is used as it stands.
    const Case cases[] = {
        {{}, 0.0f},
        {{track(0, 600)}, 0.0f},
        {{track(0, 3000)}, 30.0f},
        {{track(0, 6000)}, 60.0f},
        {{track(0, 1000)}, 10.0f},
        {{track(0, 999)}, 0.0f},
        {{track(0, 6001)}, 0.0f},
        {{track(0, 90000), track(25, 600)}, 25.0f}, // first track with a nominal rate
        {{track(240, 240000)}, 240.0f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(MediaTimeHelpers::frameRate(c.tracks), c.rate);

    // The first non-empty natural size wins, and no tracks give 0x0.
    EXPECT_EQ(
        MediaTimeHelpers::naturalSize({track(0, 600, QSize(0, 0)), track(0, 600, QSize(640, 360))}),
        QSize(640, 360));
    EXPECT_EQ(MediaTimeHelpers::naturalSize({}), QSize(0, 0));
}

TEST(MediaTimeHelpers, FrameAllowanceAndPlaybackRate)
{
    struct Case
    {
        float rate;
        int allowanceMs;
        float playbackRate;
    };
    // The allowance is 1000/rate rounded up: 30 fps gives 33.3, so 34, and 120 gives 8.33, so 9;
    // zero or negative rates give 0. Rates up to 60 play at 1.0, and above that at 30/rate, so 120
    // gives 0.25 and 61 gives 30/61.
    const Case cases[] = {
        {30, 34, 1.0f},     {25, 40, 1.0f}, {60, 17, 1.0f}, {120, 9, 0.25f},      {240, 5, 0.125f},
        {29.97f, 34, 1.0f}, {0, 0, 1.0f},   {-5, 0, 1.0f},  {61, 17, 30.0f / 61},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MediaTimeHelpers::frameAllowanceMs(c.rate), c.allowanceMs) << c.rate;
        EXPECT_FLOAT_EQ(MediaTimeHelpers::suggestedPlaybackRate(c.rate), c.playbackRate) << c.rate;
    }
    // A track with rate 0 and timescale 600: no rate, no allowance, normal speed.
    const float rate = MediaTimeHelpers::frameRate({track(0, 600)});
    EXPECT_EQ(MediaTimeHelpers::frameAllowanceMs(rate), 0);
    EXPECT_FLOAT_EQ(MediaTimeHelpers::suggestedPlaybackRate(rate), 1.0f);
}

TEST(MediaTimeHelpers, TimeStrings)
{
    struct Case
    {
        MediaTime time;
        float rate;
        const char *text;
    };
    // After the seconds comes the frame within the second, two digits below 100 fps and three at
    // 120. So 75.5 s at 30 fps shows frame 15, and 2.25 s at 120 fps shows 030. 599/600 s at 60
    // fps is frame 59.9, shown as 59, so the frame is truncated; rate 0 shows .00.
    const Case cases[] = {
        {{45300, 600}, 30, "01:15.15"},
        {{1350, 600}, 120, "00:02.030"},
        {{2250, 1000}, 120, "00:02.030"},
        {{0, 600}, 30, "00:00.00"},
        {{1350, 600}, 0, "00:02.00"},
        {{3600 * 600, 600}, 25, "60:00.00"}, // minutes are not wrapped into hours
        {{599, 600}, 60, "00:00.59"},
        {{3003 * 10, 30000}, 29.97f, "00:01.00"},
        {{0, 0}, 30, ""}, // not finite
    };
    for (const Case &c : cases)
        EXPECT_EQ(MediaTimeHelpers::timeString(c.time, c.rate), QString::fromLatin1(c.text))
            << c.time.value << "/" << c.time.timescale << " at " << c.rate;

    // Progress is time over duration; a zero or invalid duration gives 0 instead of a division.
    EXPECT_DOUBLE_EQ(MediaTimeHelpers::progress({300, 600}, {1200, 600}), 0.25);
    EXPECT_DOUBLE_EQ(MediaTimeHelpers::progress({300, 600}, {0, 600}), 0.0);
    EXPECT_DOUBLE_EQ(MediaTimeHelpers::progress({300, 600}, MediaTime::invalid()), 0.0);
}
