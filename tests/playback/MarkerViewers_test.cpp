// Markers in the two-viewer area: commands reach only the active viewers,
// keys set markers at the playhead, both viewers of one video follow each
// change, syncing acts once per video, and the tempo shows under the viewer.
#include "MarkerTestCommands.h"
#include "ViewerTestSupport.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "playback/ActiveViewerCommands.h"
#include "playback/MarkerCommands.h"
#include "playback/MovieAreaViewController.h"
#include "playback/VQVideoAssetTempoGenerator.h"
#include "playback/VQVideoMarkerView.h"
#include "playback/ViewerMarkerSupport.h"
#include "store/KLVCDVideoMarker.h"
#include "store/KLVStoreStack.h"
#include "support/TempHome.h"
#include "support/TestServices.h"

#include <QDir>
#include <QLabel>
#include <QMap>
#include <gtest/gtest.h>

using namespace movara;
using namespace movara::test;

namespace {

// Fixture with one stored video loaded into both the left and the right viewer, so a marker change
// made through either viewer lands on the same KLVCDVideo and shows in both strips.
class MarkerViewersTest : public testing::Test
{
protected:
    // Order matters: the standard defaults are installed before the services are built from them,
    // and the video is saved in the store before either viewer loads it from its bundle path.
    void SetUp() override
    {
        defaults = std::make_unique<UserDefaults>(std::make_unique<QSettings>(
            home.filePath(QStringLiteral("d.ini")), QSettings::IniFormat));
        UserDefaults::setStandard(defaults.get());
        const QString bundle = home.filePath("Movara Data.movaradata");
        ASSERT_TRUE(QDir().mkpath(bundle + "/MODELS"));
        ASSERT_TRUE(QFile::copy(fixturePath(Fixture::H264BFrames), bundle + "/MODELS/swing.mp4"));
        stack = std::make_unique<KLVStoreStack>(bundle);
        ctx = stack->managedObjectContext();
        ASSERT_TRUE(ctx);
        video = ctx->insertNewObject<KLVCDVideo>();
        video->setBundlePath("MODELS/swing.mp4");
        ASSERT_TRUE(ctx->save());

        area = std::make_unique<MovieAreaViewController>(test.services(*defaults));
        area->view()->resize(1000, 420);
        area->view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(area->view()));
        // Keys reach the window's shortcuts only while it is the active one.
        area->view()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(area->view()));
        const QUrl url = video->fullFileLocation();
        ASSERT_EQ(area->loadIntoLeftPlayerMovie(VideoRef::borrowed(video), url, 0.0, true), 0);
        ASSERT_EQ(area->loadIntoRightPlayerMovie(VideoRef::borrowed(video), url, 0.0, true), 0);
        ASSERT_TRUE(waitSettled(*area->leftController()->movieView()));
        ASSERT_TRUE(waitSettled(*area->rightController()->movieView()));
        // Loading moves the playhead once the player is ready, from a 10 ms
        // retry timer; let that move happen before the tests seek.
        for (KLVMoviePlayerViewController *c : {area->leftController(), area->rightController()})
            ASSERT_TRUE(QTest::qWaitFor(
                [c] { return c->movieView()->player()->status() != ViewerPlayer::Unknown; }));
        QTest::qWait(50);
        ASSERT_TRUE(waitSettled(*area->leftController()->movieView()));
        ASSERT_TRUE(waitSettled(*area->rightController()->movieView()));
    }
    // The area goes first, while the standard defaults it was built with are still installed; the
    // remaining members then go in reverse order of declaration.
    void TearDown() override
    {
        area.reset();
        UserDefaults::setStandard(nullptr);
    }

    // Marker number to time in milliseconds; QMap keeps keys sorted, so comparisons do not depend
    // on the order the store returns markers in.
    QMap<qint64, qint64> markers() const
    {
        QMap<qint64, qint64> result;
        for (KLVCDVideoMarker *m : video->markers())
            result.insert(m->position(), m->timeValueMilliseconds());
        return result;
    }
    // An ASSERT failing here ends only this helper, not the calling test, so later checks still
    // run on an unsettled viewer.
    void seek(KLVMoviePlayerViewController *c, qint64 ms)
    {
        c->movieView()->setPlayheadToMilliseconds(ms);
        ASSERT_TRUE(waitSettled(*c->movieView()));
    }
    // Presses a key in the window, as the user would.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(area->view()->window(), key, modifiers);
        QCoreApplication::processEvents();
    }
    // Empty when the tempo box is hidden or has no label named tempoLabel, which keeps "not shown"
    // apart from the generator's placeholder text.
    QString tempoShown(KLVMoviePlayerViewController *c)
    {
        QWidget *box = c->tempoContainerView();
        auto *label = box->findChild<QLabel *>(QStringLiteral("tempoLabel"));
        return box->isVisible() && label ? label->text() : QString();
    }

    TempHome home;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<KLVStoreStack> stack;
    ManagedObjectContext *ctx = nullptr;
    KLVCDVideo *video = nullptr;
    TestServices test;
    std::unique_ptr<MovieAreaViewController> area;
};

using Markers = QMap<qint64, qint64>;

} // namespace

// Until a viewer is clicked no viewer is active, so both the direct call and the key for marker 2
// leave the store empty, although validation still titles the command.
TEST_F(MarkerViewersTest, MarkerCommandsReachNoViewerUntilOneIsActive)
{
    auto valid = [&](const char *a) {
        return test.commands.validate(*CommandTable::fromString(a));
    };
    area->addOrRemoveVideoMarker(1);
    press(Qt::Key_2);
    EXPECT_EQ(markers(), Markers());
    EXPECT_EQ(valid("addOrRemoveVideoMarker:1").title, QString("Set Marker 1"));

    // Active player numbers as these tests use them: 1 is left, 2 is right, 0 is both synced.
    QTest::mouseClick(area->rightController()->movieView(), Qt::LeftButton);
    EXPECT_EQ(area->activePlayer(), 2);
    EXPECT_TRUE(area->rightController()->isActivePlayer());
    EXPECT_FALSE(area->leftController()->isActivePlayer());
    EXPECT_EQ(valid("makeBothPlayersActive").title, QString("Sync Viewers"));
    // Disabled because the video has no markers yet.
    EXPECT_FALSE(valid("clearAllVideoMarkers").enabled);

    seek(area->rightController(), 800);
    press(Qt::Key_4);
    EXPECT_EQ(markers(), (Markers{{4, 800}}));
    // No pending changes right after the key means the marker was written to the store at once.
    EXPECT_FALSE(ctx->hasChanges()); // saved at once
    EXPECT_EQ(valid("addOrRemoveVideoMarker:4").title, QString("Clear Marker 4"));
    EXPECT_TRUE(valid("clearAllVideoMarkers").enabled);
    // With the playhead at 800 ms on the only marker, there is no earlier marker to go to.
    EXPECT_TRUE(valid("goToPreviousVideoMarker").enabled == false);

    // Marker 1 after marker 4 breaks the order: a beep, nothing else.
    seek(area->rightController(), 1000);
    press(Qt::Key_1);
    // Marker numbers must rise with time; 1 at 1000 ms after 4 at 800 ms is refused with one beep.
    EXPECT_EQ(test.alerts.beeps, 1);
    EXPECT_EQ(markers(), (Markers{{4, 800}}));

    // The left viewer shows the same video: its strip follows.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    const auto left = area->leftController()->markerSupport()->strip()->markerRects();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.front().position, 4);

    // Previous marker from the keyboard jumps the active viewer only.
    press(Qt::Key_BracketLeft);
    ASSERT_TRUE(waitSettled(*area->rightController()->movieView()));
    EXPECT_EQ(area->rightController()->currentPlayheadPosition().milliseconds(), 800);
    // The left viewer, which is not active, stays at 0 ms.
    EXPECT_EQ(area->leftController()->currentPlayheadPosition().milliseconds(), 0);

    // Ctrl+Shift+M clears every marker of the video.
    press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(markers(), Markers());
}

// Syncing two viewers of one video must not run a marker toggle twice, and unsyncing must give
// back the viewer that was active before.
TEST_F(MarkerViewersTest, SyncedViewersOfOneVideoToggleItsMarkerOnceAndUnsyncReturns)
{
    QTest::mouseClick(area->leftController()->movieView(), Qt::LeftButton);
    // Sync Viewers (a menu item: its keys are the menu bar's).
    EXPECT_TRUE(test.commands.perform({CommandId::makeBothPlayersActive}));
    EXPECT_EQ(area->activePlayer(), 0);
    // The viewer active before syncing (left, 1) is remembered for the return at the end.
    EXPECT_EQ(area->preLockPlayer(), 1);
    EXPECT_EQ(test.commands.validate({CommandId::makeBothPlayersActive}).title,
              QString("Unsync Viewers"));

    seek(area->leftController(), 500);
    seek(area->rightController(), 500);
    press(Qt::Key_2);
    // Toggling once per viewer would set marker 2 and then clear it again; a single entry shows
    // the command ran once for the shared video.
    EXPECT_EQ(markers(), (Markers{{2, 500}})); // set once, not set and cleared again

    // Steps move both; play starts both and pauses both.
    EXPECT_TRUE(test.commands.perform({CommandId::stepForwardsInActivePlayer}));
    ASSERT_TRUE(waitSettled(*area->leftController()->movieView()));
    ASSERT_TRUE(waitSettled(*area->rightController()->movieView()));
    // One step from 500 ms asks both viewers' frame sources for the same frame.
    EXPECT_EQ(area->leftController()->movieView()->player()->frameSource()->requestedIndex(), 16);
    EXPECT_EQ(area->rightController()->movieView()->player()->frameSource()->requestedIndex(), 16);
    area->playPauseActivePlayer();
    EXPECT_TRUE(area->leftController()->movieView()->movieIsPlaying());
    EXPECT_TRUE(area->rightController()->movieView()->movieIsPlaying());
    // The second call pauses both viewers, just as the first one started both.
    area->playPauseActivePlayer();
    EXPECT_FALSE(area->leftController()->movieView()->movieIsPlaying());
    EXPECT_FALSE(area->rightController()->movieView()->movieIsPlaying());

    EXPECT_TRUE(test.commands.perform({CommandId::makeBothPlayersActive}));
    EXPECT_EQ(area->activePlayer(), 1);
}

TEST_F(MarkerViewersTest, TempoReadOutFollowsThePreferenceAndTheMarkers)
{
    QTest::mouseClick(area->rightController()->movieView(), Qt::LeftButton);
    for (auto [key, ms] : {std::pair{Qt::Key_1, 0}, {Qt::Key_4, 800}, {Qt::Key_7, 1067}}) {
        seek(area->rightController(), ms);
        press(key);
    }
    EXPECT_EQ(markers(), (Markers{{1, 0}, {4, 800}, {7, 1067}}));
    // With markers 1, 4 and 7 set but the preference off, the tempo box stays hidden.
    EXPECT_EQ(tempoShown(area->rightController()), QString()); // the preference is off

    defaults->setValue(defaults::kShowTempoOnVideos, true);
    // Changing the value alone is not enough; viewers refresh when the notification names the
    // changed key.
    test.center.post("PreferencesDidChangeNotification", {},
                     {{"Key", defaults::kShowTempoOnVideos}});
    QCoreApplication::processEvents();
    EXPECT_EQ(tempoShown(area->rightController()), QString("Tempo 3.0 : 1 (24/8)"));
    // Both viewers show the same text because they share the video and its markers.
    EXPECT_EQ(tempoShown(area->leftController()), QString("Tempo 3.0 : 1 (24/8)"));

    // Marker 7 cleared: the placeholder.
    press(Qt::Key_7);
    QCoreApplication::processEvents();
    EXPECT_EQ(tempoShown(area->leftController()), VQVideoAssetTempoGenerator::noTempoPlaceholder());
    if (!qEnvironmentVariableIsEmpty("MOVARA_SAVE_SCREENSHOTS"))
        area->view()->grab().save(qEnvironmentVariable("MOVARA_SAVE_SCREENSHOTS") +
                                  "/marker-viewers.png");
}

TEST_F(MarkerViewersTest, ScriptCommandsPressAViewerTypeKeysAndReadTheTempo)
{
    using Outcome = MarkerTestCommands::Outcome;
    QWidget *window = area->view()->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    defaults->setValue(defaults::kShowTempoOnVideos, true);
    // Splits the script line on single spaces and expects no error text for every line run this
    // way.
    auto run = [&](const QString &line) {
        QString error;
        const Outcome o =
            MarkerTestCommands::run(area.get(), window, line.split(QLatin1Char(' ')), &error);
        QCoreApplication::processEvents();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return o;
    };
    // "press-viewer right" activates the right viewer, as a click on it does.
    EXPECT_EQ(run("press-viewer right"), Outcome::Done);
    EXPECT_EQ(area->activePlayer(), 2);
    for (auto [key, ms] : {std::pair{"1", 0}, {"4", 800}, {"7", 1067}}) {
        seek(area->rightController(), ms);
        EXPECT_EQ(run(QStringLiteral("key %1").arg(key)), Outcome::Done);
    }
    const QString out = home.filePath("tempo.txt");
    // The tempo text is written to the file as the bare string, without a trailing newline.
    EXPECT_EQ(run("tempo right " + out), Outcome::Done);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Tempo 3.0 : 1 (24/8)"));

    // A key nothing takes is an error of the script, not a silent no-op.
    QString error;
    // Called directly rather than through run, because run would flag the expected error as a
    // failure.
    EXPECT_EQ(MarkerTestCommands::run(area.get(), window, {"key", "Ctrl+Shift+F12"}, &error),
              Outcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    // A command word this handler does not take comes back as NotMine, so another handler can try
    // it.
    EXPECT_EQ(run("zoom left 0"), Outcome::NotMine);
}
