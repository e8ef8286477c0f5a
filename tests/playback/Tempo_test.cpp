// The tempo rule: frame counts between markers 1, 4 and 7, the fallback to
// 100 counts per second, the cases without a tempo, and the log lines.
#include "platform/Log.h"
#include "playback/VQVideoAssetTempoGenerator.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoMarker.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace movara;
using Tempo = VQVideoAssetTempoGenerator;

namespace {

QString todaysLog()
{
    // Reads the log file for today's date, or gives an empty string when the file cannot be
    // opened.
    QFile f(Log::logFilePathForDay(QDate::currentDate()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(Tempo, FramesBetweenMarkersOneFourAndSeven)
{
    using Ms = std::optional<qint64>;
    const Ms none;
    struct Case
    {
        const char *what;
        double rate;
        Ms m1, m4, m7;
        QString text; // empty: no tempo
    };
    // Each row gives a rate and the times in ms of markers 1, 4 and 7, where an absent time means
    // that marker is missing. In the first row, 800 ms at 30 fps is 24 frames and the next 267 ms
    // is about 8, so 24/8 reads 3.0 : 1. With rate 0 the same times count as hundredths, 80 and
    // 26, and 80/26 ≈ 3.08 shows as 3.1. In the NTSC row, 30/11 ≈ 2.73 shows as 2.7.
    const Case cases[] = {
        {"the swing at 30 fps", 30, 0, 800, 1067, "Tempo 3.0 : 1 (24/8)"},
        // 1160 ms is 29 frames at 25 fps although 25 × 1.16 s falls just
        // short of 29 in binary floating point.
        {"whole-frame spans count exactly", 25, 0, 1160, 1400, "Tempo 4.8 : 1 (29/6)"},
        // Frame 7 after marker 4 lies at 233.3 ms, stored as 233.
        {"times rounded to ms", 30, 100, 800, 1033, "Tempo 3.0 : 1 (21/7)"},
        // Frames 30 and 41 of a 30000/1001 clip lie at 1001 and 1367.7 ms,
        // stored as 1001 and 1368; the rate comes in single precision.
        {"NTSC rate", double(float(30000.0 / 1001.0)), 0, 1001, 1368, "Tempo 2.7 : 1 (30/11)"},
        {"240 fps, times rounded to ms", 240, 0, 271, 304, "Tempo 8.1 : 1 (65/8)"},
        {"unknown rate counts hundredths", 0, 0, 800, 1067, "Tempo 3.1 : 1 (80/26)"},
        {"4 and 7 in one frame", 30, 0, 800, 820, ""},
        {"4 and 7 at one time", 30, 0, 800, 800, ""},
        {"1 and 4 at one time", 30, 500, 500, 900, ""},
        {"segments running backwards", 30, 900, 500, 1200, ""},
        {"no marker 7", 30, 0, 800, none, ""},
        {"no marker 1", 30, none, 800, 1067, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A missing tempo is compared as an empty string, which matches the rows whose text is
        // empty.
        const auto tempo = Tempo::tempoForMarkers(c.rate, c.m1, c.m4, c.m7);
        EXPECT_EQ((tempo ? Tempo::displayText(*tempo) : QString()).toStdString(),
                  c.text.toStdString());
    }
    // Runs the first row again to check the frame counts and ratio behind its text.
    const auto swing = Tempo::tempoForMarkers(30, 0, 800, 1067);
    ASSERT_TRUE(swing);
    EXPECT_EQ(swing->firstSegmentFrames, 24);
    EXPECT_EQ(swing->secondSegmentFrames, 8);
    EXPECT_DOUBLE_EQ(swing->ratio(), 3.0);
    // Only checks that some placeholder text exists.
    EXPECT_FALSE(Tempo::noTempoPlaceholder().isEmpty());
}

TEST(Tempo, LogsTheFallbackAndBothCounts)
{
    test::TempHome home;
    // Rate 0 takes the fallback, which logs itself and both segment counts with six decimals.
    Tempo::tempoForMarkers(0, 0, 800, 1067);
    const QString log = todaysLog();
    EXPECT_TRUE(log.contains("FPS for video could not be determined - falling back to 1/100ths "
                             "of a second for tempo display"));
    EXPECT_TRUE(log.contains("Tempo description first segment frame count: 80.000000"));
    EXPECT_TRUE(log.contains("Tempo description second segment frame count: 26.000000"));
}

TEST(Tempo, VideoFileGivesTheRateAndAFileWithoutPicturesHasNoTempo)
{
    test::TempHome home;
    auto video = KLVCDVideo::createDetached(test::fixturePath(test::Fixture::H264BFrames));
    std::vector<std::unique_ptr<KLVCDVideoMarker>> owned;
    // Markers at positions 1, 4 and 7 get the swing row's times, so the text computed from the
    // file's rate matches that row's 3.0 : 1 (24/8).
    for (auto [position, ms] : {std::pair{1, 0}, {4, 800}, {7, 1067}}) {
        owned.push_back(std::make_unique<KLVCDVideoMarker>());
        owned.back()->setPosition(position);
        owned.back()->setTimeValueMilliseconds(ms);
        ASSERT_TRUE(video->addObject("markers", owned.back().get()));
    }
    // value_or shows a missing description as none in a failure message.
    EXPECT_EQ(Tempo::tempoDescriptionForVideo(video.get()).value_or("none"),
              "Tempo 3.0 : 1 (24/8)");

    // A file without pictures, a missing file and a null video each give no description.
    video->setExternalFilePath(test::fixturePath(test::Fixture::AudioOnly));
    EXPECT_FALSE(Tempo::tempoDescriptionForVideo(video.get()));
    video->setExternalFilePath(home.filePath("missing.mp4"));
    EXPECT_FALSE(Tempo::tempoDescriptionForVideo(video.get()));
    EXPECT_FALSE(Tempo::tempoDescriptionForVideo(nullptr));
}
