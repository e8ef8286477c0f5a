// Marker commands of one viewer against a real store: the placement rule,
// toggling and moving, navigation with the frame allowance, the menu title's
// one-frame look-up, and that every change is saved at once.
#include "playback/MarkerCommands.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoMarker.h"
#include "store/KLVStoreStack.h"
#include "support/TempHome.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace movara;

namespace {

// Host double that stores what the commands do: every jump target in order, plus counts of
// refreshes and beeps. The playhead and frame allowance are plain fields that each test sets.
struct FakeViewer : MarkerCommands::Host
{
    KLVCDVideo *video = nullptr;
    qint64 playhead = 0;
    qint64 allowance = 0;
    QList<qint64> jumps;
    int refreshes = 0;

    KLVCDVideo *markerVideo() const override { return video; }
    qint64 playheadMilliseconds() const override { return playhead; }
    qint64 frameAllowanceMilliseconds() const override { return allowance; }
    void jumpToMilliseconds(qint64 ms) override { jumps.append(ms); }
    void videoMarkersDidChange() override { ++refreshes; }
    void beep() override { ++beeps; }
    int beeps = 0;
};

class MarkerCommandsTest : public testing::Test
{
protected:
    // The video is inserted and saved before any test runs, so afterwards only marker commands can
    // leave unsaved changes, which the hasChanges check in the placement test relies on.
    void SetUp() override
    {
        stack = std::make_unique<KLVStoreStack>(home.filePath("Movara Data.movaradata"));
        ctx = stack->managedObjectContext();
        ASSERT_TRUE(ctx);
        viewer.video = ctx->insertNewObject<KLVCDVideo>();
        ASSERT_TRUE(ctx->save());
    }

    // Moves the fake playhead to ms and then issues the toggle for marker n, returning the
    // command's outcome.
    MarkerCommands::Outcome at(qint64 ms, qint64 n)
    {
        viewer.playhead = ms;
        return commands.addOrRemoveVideoMarkerAtCurrentTimeWithPosition(n);
    }
    // Number → time of the video's markers.
    QMap<qint64, qint64> markers() const
    {
        QMap<qint64, qint64> result;
        for (KLVCDVideoMarker *m : viewer.video->markers())
            result.insert(m->position(), m->timeValueMilliseconds());
        return result;
    }
    // The markers as a second stack opened on the same store file reads them.
    QMap<qint64, qint64> storedMarkers() const
    {
        // A second stack is opened fresh on the same file at each call, so it sees only what has
        // been saved and nothing that is pending in ctx.
        KLVStoreStack other(home.filePath("Movara Data.movaradata"));
        QMap<qint64, qint64> result;
        for (auto *m : other.managedObjectContext()->fetchObjects<KLVCDVideoMarker>())
            result.insert(m->position(), m->timeValueMilliseconds());
        return result;
    }

    test::TempHome home;
    std::unique_ptr<KLVStoreStack> stack;
    ManagedObjectContext *ctx = nullptr;
    FakeViewer viewer;
    MarkerCommands commands{viewer};
};

using Outcome = MarkerCommands::Outcome;
using Markers = QMap<qint64, qint64>;

} // namespace

TEST_F(MarkerCommandsTest, PlacementKeepsNumbersInTimeOrderAndRefusalsOnlyBeep)
{
    ASSERT_EQ(at(100, 1), Outcome::Set);
    ASSERT_EQ(at(900, 3), Outcome::Set);
    EXPECT_EQ(at(500, 2), Outcome::Set); // between 1 and 3
    // Numbers have to rise with time: marker 2 at 500 lies between 1 at 100 and 3 at 900.
    const Markers good{{1, 100}, {2, 500}, {3, 900}};
    EXPECT_EQ(markers(), good);
    EXPECT_EQ(viewer.beeps, 0);

    struct Refused
    {
        qint64 ms, n;
    };
    // 4 before 3's time; 1 after 2; moving 2 past 3.
    for (const Refused &r : {Refused{500, 4}, Refused{600, 1}, Refused{950, 2}}) {
        SCOPED_TRACE(testing::Message() << "marker " << r.n << " at " << r.ms);
        const int before = viewer.beeps, refreshes = viewer.refreshes;
        // Each refusal beeps once, sends no refresh, leaves the markers unchanged and leaves
        // nothing unsaved.
        EXPECT_EQ(at(r.ms, r.n), Outcome::Refused);
        EXPECT_EQ(viewer.beeps, before + 1);
        EXPECT_EQ(viewer.refreshes, refreshes);
        EXPECT_EQ(markers(), good);
        EXPECT_FALSE(ctx->hasChanges());
    }
    EXPECT_EQ(storedMarkers(), good);
}

TEST_F(MarkerCommandsTest, SameTimeTogglesAnotherTimeMovesEachSavedAtOnce)
{
    int markerSignals = 0;
    QObject::connect(viewer.video, &ManagedObject::valueChanged, [&](const QString &key) {
        if (key == QLatin1String("markers"))
            ++markerSignals;
    });

    // Each call saves at once: storedMarkers reads the result back from a separate stack straight
    // after each change.
    EXPECT_EQ(at(200, 1), Outcome::Set);
    EXPECT_EQ(storedMarkers(), (Markers{{1, 200}}));
    EXPECT_EQ(at(200, 1), Outcome::Cleared);
    EXPECT_EQ(storedMarkers(), Markers());
    EXPECT_EQ(at(200, 1), Outcome::Set);
    EXPECT_EQ(at(350, 1), Outcome::Moved);
    EXPECT_EQ(markers(), (Markers{{1, 350}}));
    EXPECT_EQ(storedMarkers(), (Markers{{1, 350}}));
    EXPECT_EQ(ctx->fetchObjects<KLVCDVideoMarker>().size(), 1); // the old one is deleted
    // Four refreshes, one each for set, clear, set and move.
    EXPECT_EQ(viewer.refreshes, 4);
    // The check is at least 4 rather than exactly 4, because the video may signal more than once
    // per change.
    EXPECT_GE(markerSignals, 4); // observers of the video hear of every change
    EXPECT_EQ(viewer.beeps, 0);

    commands.clearAllVideoMarkers();
    EXPECT_EQ(markers(), Markers());
    EXPECT_EQ(storedMarkers(), Markers());
    // Clearing all markers sends exactly one more refresh and empties the store as well.
    EXPECT_EQ(viewer.refreshes, 5);
}

TEST_F(MarkerCommandsTest, NavigationAllowsOneFrameAfterThePlayhead)
{
    at(1000, 1);
    at(1030, 2);
    at(2000, 3);
    struct Case
    {
        qint64 playhead, allowance;
        qint64 next, previous; // where the jumps land (0: no such marker, start)
        bool hasNext, hasPrevious;
    };
    // With the 34 ms allowance, markers up to playhead + 34 count as the current frame when going
    // forwards, so from 1000 the 1030 marker is passed over. With an allowance of 0, only later
    // markers count. With no marker ahead, next jumps to 0.
    const Case cases[] = {
        {1000, 34, 2000, 0, true, false}, // 30 fps: 1030 lies within the frame and is skipped
        {1000, 0, 1030, 0, true, false},  // no frame rate: only later markers count
        {1030, 34, 2000, 1000, true, true},
        {2000, 34, 0, 1030, false, true}, // past the last marker: next goes to the start
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.playhead << " ms, allowance " << c.allowance);
        viewer.playhead = c.playhead;
        viewer.allowance = c.allowance;
        viewer.jumps.clear();
        EXPECT_EQ(commands.hasVideoMarkerAfterCurrentPosition(), c.hasNext);
        EXPECT_EQ(commands.hasVideoMarkerBeforeCurrentPosition(), c.hasPrevious);
        commands.goToNextVideoMarker();
        commands.goToPreviousVideoMarker();
        EXPECT_EQ(viewer.jumps, (QList<qint64>{c.next, c.previous}));
    }
}

TEST_F(MarkerCommandsTest, MenuOffersClearingWithinTheFrameWhileTheToggleNeedsTheExactTime)
{
    at(1000, 1);
    viewer.allowance = 34;
    viewer.playhead = 990; // marker 1 lies within [990, 1024)
    // The look-up for the menu uses the window [playhead, playhead + allowance), which here is
    // [990, 1024). Marker 1 at 1000 falls inside it; at 1024 the window is [1024, 1058), so the
    // marker is no longer found.
    EXPECT_TRUE(commands.hasMarkerAtCurrentTimeWithPosition(1));
    EXPECT_FALSE(commands.hasMarkerAtCurrentTimeWithPosition(2));
    EXPECT_EQ(MarkerCommands::menuTitle(1, true), "Clear Marker 1");
    EXPECT_EQ(MarkerCommands::menuTitle(12, false), "Set Marker 12");
    viewer.playhead = 1024;
    EXPECT_FALSE(commands.hasMarkerAtCurrentTimeWithPosition(1));

    // The toggle clears a marker only at its exact time, so toggling at 990 moves marker 1 from
    // 1000 to 990.
    EXPECT_EQ(at(990, 1), Outcome::Moved);
    EXPECT_EQ(markers(), (Markers{{1, 990}}));
}

TEST_F(MarkerCommandsTest, EmptyViewerBeepsAndAVideoOutsideTheLibraryKeepsMarkersInMemory)
{
    viewer.video = nullptr;
    // With no video, the toggle returns NoVideo and beeps, while next and clear-all do nothing and
    // record no jump.
    EXPECT_EQ(at(100, 1), Outcome::NoVideo);
    EXPECT_EQ(viewer.beeps, 1);
    EXPECT_FALSE(commands.hasVideoMarkers());
    commands.goToNextVideoMarker();
    commands.clearAllVideoMarkers();
    EXPECT_TRUE(viewer.jumps.isEmpty());

    auto detached = KLVCDVideo::createDetached(home.filePath("clip.mp4"));
    viewer.video = detached.get();
    EXPECT_EQ(at(100, 1), Outcome::Set);
    EXPECT_EQ(at(400, 4), Outcome::Set);
    // Marker 5 at 300 would come before marker 4 at 400. This refusal is the second beep counted
    // below, after the NoVideo beep.
    EXPECT_EQ(at(300, 5), Outcome::Refused); // the order rule holds here too
    EXPECT_EQ(at(200, 1), Outcome::Moved);
    EXPECT_EQ(at(200, 1), Outcome::Cleared);
    EXPECT_EQ(markers(), (Markers{{4, 400}}));
    EXPECT_EQ(viewer.beeps, 2);
    EXPECT_EQ(storedMarkers(), Markers()); // nothing reaches the store
    commands.clearAllVideoMarkers();
    EXPECT_EQ(markers(), Markers());
}
