/*
 * Runs Player and PlayerItem against fixture files, with a hand-set clock and a Qt event loop. A
 * PlayerItem settles its status after its constructor returns, and frames arrive through the
 * framePresented signal, so checks spin the event loop until the expected state appears. Harness
 * records the last presented index, the number of playedToEnd signals and every emitted rate. Its
 * tick moves the clock, calls advance once and waits for the frame due. The tests cover frame
 * choice and dropped-frame counts, stepping, the end of the movie, and damaged or odd files.
 */
#include "media/FrameCache.h"
#include "media/Player.h"
#include "media/PresentationClock.h"
#include "support/MediaFixtures.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace movara;
using test::Fixture;
using test::fixturePath;

namespace {

class ManualClock : public PresentationClock
{
public:
    double seconds() const override { return now; }
    double now = 0.0;
};

// Runs the event loop until `done` holds or 10 s have passed.
template <typename Predicate> bool spinUntil(Predicate done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The 1 ms poll checks done between events. The single-shot timer ends the loop after 10 s, so
    // a state that never comes fails the check instead of hanging. The final done() call makes a
    // timeout return false.
    poll.start(1);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// cache and clock are declared before player, so they are destroyed after it. The player is given
// the clock's address, and its item is built with the cache.
struct Harness
{
    FrameCache cache;
    ManualClock clock;
    Player player;
    // Stays -1 until the first framePresented signal arrives.
    int shown = -1;
    int ends = 0;
    QList<float> rates;

    explicit Harness(const QString &path)
    {
        player.setClockForTesting(&clock);
        QObject::connect(&player, &Player::framePresented,
                         [this](int index, const MediaTime &) { shown = index; });
        QObject::connect(&player, &Player::playedToEnd, [this] { ++ends; });
        QObject::connect(&player, &Player::rateChanged, [this](float r) { rates << r; });
        player.replaceCurrentItem(new PlayerItem(MediaAsset::open(path), cache));
    }
    bool ready()
    {
        return spinUntil(
            [this] { return player.currentItem()->status() == PlayerItem::Status::ReadyToPlay; });
    }
    // Moves the clock, runs one presentation step and waits for the frame due.
    int tick(double seconds, int expected)
    {
        clock.now += seconds;
        player.advance();
        spinUntil([&] { return shown == expected; });
        // On a timeout, the last shown index is returned anyway, so the caller's comparison
        // reports what did arrive.
        return shown;
    }
};

} // namespace

TEST(PlayerItem, BecomesReadyOrFailsAfterTheConstructorReturns)
{
    FrameCache cache;
    PlayerItem good(MediaAsset::open(test::fixturePath(test::Fixture::H264BFrames)), cache);
    PlayerItem bad(MediaAsset::open(test::fixturePath(test::Fixture::Garbage)), cache);
    // Right after construction both items are still Unknown, and the outcome comes later while the
    // event loop runs.
    EXPECT_EQ(good.status(), PlayerItem::Status::Unknown);
    EXPECT_EQ(bad.status(), PlayerItem::Status::Unknown);
    ASSERT_TRUE(spinUntil([&] {
        return good.status() != PlayerItem::Status::Unknown &&
               bad.status() != PlayerItem::Status::Unknown;
    }));
    EXPECT_EQ(good.status(), PlayerItem::Status::ReadyToPlay);
    EXPECT_TRUE(good.errorString().isEmpty());
    EXPECT_EQ(bad.status(), PlayerItem::Status::Failed);
    EXPECT_FALSE(bad.errorString().isEmpty());
    // A failed item has no frame source.
    EXPECT_EQ(bad.frameSource(), nullptr);
}

TEST(Player, PresentsFramesOnTheClockAndCountsTheSkippedOnes)
{
    // 30 fps, 90 frames.
    Harness h(test::fixturePath(test::Fixture::H264BFrames));
    ASSERT_TRUE(h.ready());
    const double frame = 1.0 / 30.0;

    h.player.play();
    // After 1.5 frame times the playhead is inside frame 1. One more frame time reaches 2.5, which
    // is frame 2.
    EXPECT_EQ(h.tick(frame * 1.5, 1), 1);
    EXPECT_EQ(h.tick(frame, 2), 2);
    EXPECT_EQ(h.player.droppedFrameCount(), 0);
    // The clock ran 4 frames further before the next step: 3 frames skipped.
    EXPECT_EQ(h.tick(frame * 4, 6), 6);
    // Frames 3, 4 and 5 were due but never presented, giving 3 dropped, while frames 1, 2 and 6
    // make the 3 presented.
    EXPECT_EQ(h.player.droppedFrameCount(), 3);
    EXPECT_EQ(h.player.presentedFrameCount(), 3);

    // At 0.125, eight clock frames make one movie frame; nothing is skipped.
    h.player.resetFrameCounts();
    h.player.setRate(0.125f);
    // From 6.5 frames, each 8-frame clock tick adds one movie frame at 0.125: 7.5, 8.5, 9.5, 10.5.
    // These are shown as frames 7 to 10, ending at 10.5 frame times.
    for (int i = 7; i <= 10; ++i)
        EXPECT_EQ(h.tick(frame * 8, i), i);
    EXPECT_EQ(h.player.droppedFrameCount(), 0);
    EXPECT_NEAR(h.player.currentTime().seconds(), frame * 10.5, 1e-3);

    // Stepping pauses and moves the playhead to the frame's time.
    EXPECT_TRUE(h.player.stepByCount(-2));
    // Two back from frame 10 is frame 8, and the playhead lands on its start, 8 frame times, not
    // mid-frame.
    EXPECT_EQ(h.player.rate(), 0.0f);
    EXPECT_TRUE(spinUntil([&] { return h.shown == 8; }));
    EXPECT_NEAR(h.player.currentTime().seconds(), frame * 8, 1e-6);
    // The playhead stays put while paused.
    h.clock.now += 5.0;
    h.player.advance();
    EXPECT_NEAR(h.player.currentTime().seconds(), frame * 8, 1e-6);
}

TEST(Player, TheEndPausesOnTheLastFrameOrLoopsAtRateOne)
{
    for (bool loop : {false, true}) {
        Harness h(test::fixturePath(test::Fixture::H264BFrames));
        ASSERT_TRUE(h.ready());
        h.player.setLoopPlayback(loop);
        const MediaTime duration = h.player.duration();
        // The seek puts the playhead 0.05 s before the end, in a 1000 timescale. At rate 0.5, 0.2
        // s of clock is 0.1 s of media, so one advance passes the end.
        h.player.seekToTime(MediaTime::fromSeconds(duration.seconds() - 0.05, 1000));
        h.player.setRate(0.5f);
        h.clock.now += 0.2; // 0.1 s of media: past the end
        h.player.advance();
        EXPECT_EQ(h.ends, 1) << loop;
        if (loop) {
            EXPECT_EQ(h.player.rate(), 1.0f);
            EXPECT_EQ(h.player.currentTime(), MediaTime::zero());
            // Looping shows frame 0 and then runs at rate 1, so 1.5 frame times later frame 1 is
            // due.
            EXPECT_TRUE(spinUntil([&] { return h.shown == 0; }));
            EXPECT_EQ(h.tick(1.0 / 30.0 * 1.5, 1), 1); // and plays on at rate 1.0
        } else {
            EXPECT_EQ(h.player.rate(), 0.0f);
            EXPECT_EQ(h.player.currentTime(), duration);
            // Without looping, the last of the 90 frames, index 89, stays shown, and a further
            // advance past the end emits no second playedToEnd.
            EXPECT_TRUE(spinUntil([&] { return h.shown == 89; }));
            h.clock.now += 1.0;
            h.player.advance();
            EXPECT_EQ(h.ends, 1);
        }
        // rateChanged fired for setRate(0.5) and once more at the end: 1 when looping and 0 when
        // pausing. The seek emitted none.
        EXPECT_EQ(h.rates, loop ? (QList<float>{0.5f, 1.0f}) : (QList<float>{0.5f, 0.0f}));
    }
}

TEST(Player, DamagedAndOddFilesEndReadyOrFailedAndPlayToTheirEnd)
{
    const Fixture kinds[] = {Fixture::ZeroBytes,        Fixture::TruncatedMp4,
                             Fixture::TruncatedNoIndex, Fixture::Garbage,
                             Fixture::UnsupportedCodec, Fixture::DamagedMp4,
                             Fixture::AudioOnly,        Fixture::AudioLongerThanVideo};
    for (Fixture kind : kinds) {
        const char *name = test::factsOf(kind).name;
        Harness h(fixturePath(kind));
        PlayerItem *item = h.player.currentItem();
        ASSERT_TRUE(spinUntil([&] { return item->status() != PlayerItem::Status::Unknown; }))
            << name;
        // A failed item must stay inert: play and a 100 s clock jump neither end playback nor move
        // the playhead off zero.
        if (item->status() == PlayerItem::Status::Failed) {
            EXPECT_FALSE(item->errorString().isEmpty()) << name;
            h.player.play(); // nothing to play; must not start the clock
            h.clock.now += 100.0;
            h.player.advance();
            EXPECT_EQ(h.ends, 0) << name;
            EXPECT_EQ(h.player.currentTime(), MediaTime::zero()) << name;
            continue;
        }
        // Ready: plays on to the asset's end, which for sound longer than the
        // picture is the end of the sound, showing the last picture.
        h.player.play();
        // Steps of 0.05 s, at most 200 of them, give up to 10 s of clock, and the loop stops at
        // the first playedToEnd.
        for (int i = 0; i < 200 && h.ends == 0; ++i) {
            h.clock.now += 0.05;
            h.player.advance();
        }
        EXPECT_EQ(h.ends, 1) << name;
        EXPECT_EQ(h.player.currentTime(), h.player.duration()) << name;
        // The last frame is asked for; a damaged end shows the last one that decodes.
        const int last = item->asset()->frameIndex().frameCount() - 1;
        EXPECT_EQ(item->frameSource()->requestedIndex(), last) << name;
        EXPECT_TRUE(spinUntil([&] { return item->frameSource()->isIdle(); })) << name;
        EXPECT_GE(item->frameSource()->shownIndex(), 0) << name;
    }
}
