/*
 * Checks how PosterFrame maps a fraction of the duration to a media time, and how it extracts a
 * still picture at a given time. The fixture pictures carry their own frame numbers, so
 * test::frameNumberInPicture tells which frame came back. A rotated fixture checks the orientation
 * of the returned picture. Five bad requests must each give a null image, an error string and one
 * line in the day's log.
 */
#include "media/PosterFrame.h"
#include "platform/Log.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

using namespace movara;
using test::Fixture;
using test::fixturePath;

TEST(PosterFrame, NormalizedTimeClampsAndTruncatesInTheDurationsTimescale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        MediaTime duration;
        double p;
        MediaTime expected;
    } cases[] = {
        {MediaTime(3003, 1000), 0.5, MediaTime(1501, 1000)},
        {MediaTime(3003, 1000), 1.0, MediaTime(3003, 1000)},
        {MediaTime(3003, 1000), 2.0, MediaTime(3003, 1000)},
        {MediaTime(3003, 1000), -0.5, MediaTime(0, 1000)},
        {MediaTime(3003, 1000), nan, MediaTime(0, 1000)},
        {MediaTime(7, 30), 0.99, MediaTime(6, 30)},
    };
    // Results keep the duration's timescale and are truncated, not rounded: 0.5 × 3003 = 1501.5
    // gives 1501, and 0.99 × 7 = 6.93 gives 6. Fractions above 1 clamp to the duration, and
    // negative or NaN fractions give 0.
    for (const auto &c : cases) {
        const MediaTime t = PosterFrame::normalizedTime(c.duration, c.p);
        EXPECT_EQ(t.value, c.expected.value) << c.p;
        EXPECT_EQ(t.timescale, c.expected.timescale) << c.p;
    }
}

TEST(PosterFrame, AnswersTheFrameHoldingTheTimeOrLogsWhyNot)
{
    test::TempHome home;
    // 30 fps, 90 frames; each picture shows its frame number.
    const MediaAssetPtr asset = MediaAsset::open(fixturePath(Fixture::H264BFrames));
    ASSERT_TRUE(asset && asset->isPlayable());
    const struct
    {
        MediaTime time;
        int frame;
    } cases[] = {
        {MediaTime::zero(), 0},      {MediaTime(1, 1), 30},
        {MediaTime(1049, 1000), 31}, // inside frame 31's interval
        {MediaTime(2999, 1000), 89}, {asset->duration(), 89},
    };
    // At 30 fps, 1.049 s is 31.47 frame times, inside frame 31. 2.999 s is frame 89, and the
    // duration itself, 3 s, also maps to the last frame, 89, not to a 90th.
    for (const auto &c : cases) {
        const QImage picture = PosterFrame::posterFrameAtTime(asset, c.time);
        EXPECT_EQ(test::frameNumberInPicture(picture), c.frame) << c.time.seconds();
    }
    // Half the 3 s duration is 1.5 s, which is frame 45.
    EXPECT_EQ(test::frameNumberInPicture(PosterFrame::posterFrameAtNormalizedTime(asset, 0.5)), 45);

    // Upright as shown: the stored 320 x 192 picture is turned a quarter.
    const QImage upright = PosterFrame::posterFrameAtTime(
        MediaAsset::open(fixturePath(Fixture::Rotate90)), MediaTime(1, 2));
    EXPECT_EQ(upright.size(), QSize(192, 320));

    const MediaAssetPtr garbage = MediaAsset::open(fixturePath(Fixture::Garbage));
    // Each of the five refusals must give a null image and a non-empty error.
    for (const auto &[what, a, t] : {std::tuple{"past the end", asset, MediaTime(4, 1)},
                                     std::tuple{"before the start", asset, MediaTime(-1, 30)},
                                     std::tuple{"invalid time", asset, MediaTime::invalid()},
                                     std::tuple{"unplayable asset", garbage, MediaTime::zero()},
                                     std::tuple{"no asset", MediaAssetPtr(), MediaTime::zero()}}) {
        QString error;
        EXPECT_TRUE(PosterFrame::posterFrameAtTime(a, t, &error).isNull()) << what;
        EXPECT_FALSE(error.isEmpty()) << what;
    }
    QFile log(Log::logFilePathForDay(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The exact count of 5 expects the current day's log to hold one line for each failure above
    // and no others.
    EXPECT_EQ(log.readAll().count("Poster frame failed with error: "), 5);
}
