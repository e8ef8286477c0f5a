// The player controllers and the two-viewer area: settings stored and
// mirrored when both viewers show one video, transforms and drawings,
// swapping, loading refusals, menu validation.
#include "MovieAreaFixture.h"
#include "playback/KLVOverlayView.h"
#include "playback/KLVSlider.h"

#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace movara;
using namespace movara::test;

// One detached video is shown in both viewers, so what one controller changes lands on the shared
// video, and the other viewer's player and controls follow; for example, a slider value of 40
// reads back as volume 0.4.
TEST_F(MovieAreaTest, SameVideoInBothViewersStaysConsistent)
{
    VideoRef v = loadSameVideoInBoth();
    auto *l = area->leftController();
    auto *r = area->rightController();

    l->volumeSlider()->setValue(40);
    EXPECT_FLOAT_EQ(r->movieView()->player()->volume(), 0.4f);
    EXPECT_EQ(r->volumeSlider()->value(), 40);

    l->toggleLooping();
    EXPECT_TRUE(v->playbackLoops());
    EXPECT_TRUE(r->movieView()->player()->loopPlayback());
    EXPECT_TRUE(r->loopingButton()->isChecked());

    addShape(l);
    addShape(r);
    // Turning with false gives -90 on the shared video, where true gives 90 in the next test.
    r->rotateVideo(false);
    EXPECT_EQ(v->playbackRotationAngle(), -90);
    // Rotation clears both viewers' drawings and gives their names back.
    EXPECT_TRUE(l->movieView()->drawingCanvas().isEmpty());
    EXPECT_TRUE(r->movieView()->drawingCanvas().isEmpty());
    // Each addShape took a name from the stack, and the empty list shows that rotation handed both
    // of them back.
    EXPECT_TRUE(stack.names.isEmpty());
    // Both lay the turned picture out: the container is taller than wide.
    for (auto *c : {l, r}) {
        const QSizeF s = c->movieView()->currentLayout().containerSize;
        EXPECT_GT(s.height(), s.width());
    }

    // A fresh shape is added after rotation, so the flip below can be seen to keep it.
    addShape(l);
    std::vector<std::pair<bool, bool>> flips;
    // Every emission is kept, so the check below needs only one of them to be left false, flipped
    // true.
    QObject::connect(area.get(), &MovieAreaViewController::flipMenuStateChanged,
                     [&](bool left, bool flipped) { flips.emplace_back(left, flipped); });
    area->flipLeftVideo();
    EXPECT_TRUE(v->playbackFlippedVertically());             // on its side: vertical flag
    EXPECT_FALSE(l->movieView()->drawingCanvas().isEmpty()); // flipping keeps drawings
    // Both viewers show the same video, so they end with the same player-layer transform.
    EXPECT_EQ(r->movieView()->playerLayerTransform(), l->movieView()->playerLayerTransform());
    EXPECT_NE(std::find(flips.begin(), flips.end(), std::pair{false, true}), flips.end());
}

TEST_F(MovieAreaTest, DifferentVideosDoNotFollowEachOther)
{
    const QString clip = fixturePath(Fixture::H264BFrames);
    // Two detached videos made from one file are separate objects, so the right viewer does not
    // follow the left one's rotation.
    VideoRef a = VideoRef::owned(KLVCDVideo::createDetached(clip));
    VideoRef b = VideoRef::owned(KLVCDVideo::createDetached(clip));
    ASSERT_EQ(area->loadIntoLeftPlayerMovie(a, QUrl::fromLocalFile(clip), 0.0, true), 0);
    ASSERT_EQ(area->loadIntoRightPlayerMovie(b, QUrl::fromLocalFile(clip), 0.0, true), 0);
    ASSERT_TRUE(waitSettled(*area->rightController()->movieView()));
    area->leftController()->rotateVideo(true);
    EXPECT_EQ(a->playbackRotationAngle(), 90);
    EXPECT_EQ(b->playbackRotationAngle(), 0);
}

TEST_F(MovieAreaTest, ControllerStateForStillImagesAndEmptyViewers)
{
    auto *l = area->leftController();
    // Nothing loaded: moving the playhead changes nothing, not even the slider.
    l->movePlayheadToProgress(0.7);
    // With no movie loaded the request is dropped, and the slider stays at 0 rather than 0.7.
    EXPECT_EQ(l->playheadSlider()->doubleValue(), 0.0);
    EXPECT_FALSE(l->playPauseButton()->isEnabled());

    const QString png = fixturePath(Fixture::StillPng);
    ASSERT_EQ(area->loadIntoLeftPlayerMovie(VideoRef::owned(KLVCDVideo::createDetached(png)),
                                            QUrl::fromLocalFile(png), 0.0, true),
              0);
    ASSERT_TRUE(waitSettled(*l->movieView()));
    // A still image has nothing to play or step, so playback, stepping and the playhead slider are
    // all disabled.
    EXPECT_FALSE(l->playPauseButton()->isEnabled());
    EXPECT_FALSE(l->stepForwardsButton()->isEnabled());
    EXPECT_FALSE(l->playheadSlider()->isEnabled());
    // The still image in the only viewer disables the keyboard commands.
    EXPECT_FALSE(validate(CommandId::playPauseActivePlayer).enabled);
}

TEST_F(MovieAreaTest, SoundOnlyViewersPlayAndScrubButHaveNoFramesToStep)
{
    // Left: an MP3 without a cover; right: an M4A with one.
    const std::pair<KLVMoviePlayerViewController *, Fixture> viewers[] = {
        {area->leftController(), Fixture::AudioOnlyMp3},
        {area->rightController(), Fixture::CoverM4a}};
    // Each viewer gets its own sound file and is checked the same way; SCOPED_TRACE names the
    // fixture in any failure.
    for (auto [c, kind] : viewers) {
        SCOPED_TRACE(factsOf(kind).name);
        const QString path = fixturePath(kind);
        const bool left = c == area->leftController();
        const VideoRef video = VideoRef::owned(KLVCDVideo::createDetached(path));
        ASSERT_EQ(left
                      ? area->loadIntoLeftPlayerMovie(video, QUrl::fromLocalFile(path), 0.0, true)
                      : area->loadIntoRightPlayerMovie(video, QUrl::fromLocalFile(path), 0.0, true),
                  0);
        ASSERT_TRUE(waitSettled(*c->movieView()));
        EXPECT_TRUE(c->playPauseButton()->isEnabled());
        EXPECT_TRUE(c->playheadSlider()->isEnabled());
        // Sound can be played and scrubbed, but with no frames the step buttons stay off.
        EXPECT_FALSE(c->stepForwardsButton()->isEnabled());
        EXPECT_FALSE(c->stepBackButton()->isEnabled());
        // The title panel names what it is.
        QStringList texts;
        for (const QLabel *label : c->topOverlayView()->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.join('|').contains("Audio only")) << texts.join('|').toStdString();

        c->movePlayheadToProgress(0.5);
        // Scrubbing to half moves both the player and the slider to 0.5, within 0.01.
        EXPECT_NEAR(c->movieView()->player()->progress(), 0.5, 0.01);
        EXPECT_NEAR(c->playheadSlider()->doubleValue(), 0.5, 0.01);
        c->playPause();
        EXPECT_TRUE(c->movieView()->movieIsPlaying());
        c->playPause();
    }
    // Saves a picture of the area only when the variable names a directory.
    if (!qEnvironmentVariableIsEmpty("MOVARA_SAVE_SCREENSHOTS"))
        area->view()->grab().save(qEnvironmentVariable("MOVARA_SAVE_SCREENSHOTS") +
                                  "/sound-only-viewers.png");

    // A video loaded over the sound steps again.
    const QString clip = fixturePath(Fixture::H264BFrames);
    ASSERT_EQ(area->loadIntoLeftPlayerMovie(VideoRef::owned(KLVCDVideo::createDetached(clip)),
                                            QUrl::fromLocalFile(clip), 0.0, true),
              0);
    ASSERT_TRUE(waitSettled(*area->leftController()->movieView()));
    // Loading a video into the left viewer over its sound turns stepping back on.
    EXPECT_TRUE(area->leftController()->stepForwardsButton()->isEnabled());
    EXPECT_TRUE(area->leftController()->stepBackButton()->isEnabled());
}

TEST_F(MovieAreaTest, LoadSeeksOnceReadyAndTimecodeFollowsThePreference)
{
    UserDefaults::standard().setValue(QStringLiteral("ShowTimecodesOnVideosUserDefault"), true);
    const QString clip = fixturePath(Fixture::H264BFrames);
    auto *r = area->rightController();
    ASSERT_EQ(area->loadIntoRightPlayerMovie(VideoRef::owned(KLVCDVideo::createDetached(clip)),
                                             QUrl::fromLocalFile(clip), 0.5, true),
              0);
    // Loading at 0.5 seeks once the movie is ready, and the slider passing 0.4 shows the seek has
    // happened before the test waits for settling.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->playheadSlider()->doubleValue() > 0.4; }, 5000));
    ASSERT_TRUE(waitSettled(*r->movieView()));
    EXPECT_EQ(r->movieView()->player()->frameSource()->requestedIndex(), 45);
    EXPECT_FALSE(r->timecodeContainerView()->isHidden());
    // At 30 frames a second, frame 45 is one second and 15 frames, which is how the label reads.
    EXPECT_EQ(r->timecodeLabel()->text(), QStringLiteral("00:01.15"));
    // Hides the container again after the preference set above had shown it.
    area->showTimecodes();
    EXPECT_TRUE(r->timecodeContainerView()->isHidden());
}

TEST_F(MovieAreaTest, UnplayableChoiceShowsTheAlertAndKeepsTheMovie)
{
    const QString clip = fixturePath(Fixture::H264BFrames);
    ASSERT_EQ(area->openFilesFromCommandLine({clip}), 1);
    auto *l = area->leftController();
    ASSERT_TRUE(waitSettled(*l->movieView()));
    const KLVCDVideo *shown = l->videoMO().get();
    for (Fixture bad : {Fixture::ZeroBytes, Fixture::TruncatedNoIndex, Fixture::Garbage}) {
        // Each unreadable file is offered to the left viewer as a library click, and each refusal
        // shows one alert, three in all.
        test.center.post(QStringLiteral("LibraryViewCtrlLeftPressedNotification"), {},
                         {{QStringLiteral("MovieFileName"), fixturePath(bad)}});
    }
    EXPECT_EQ(test.alerts.shown.size(), 3);
    EXPECT_TRUE(test.alerts.messages().front().startsWith(QStringLiteral("Cannot Play \"")));
    // The refusals leave the movie already shown in place, with the same video object and URL.
    EXPECT_EQ(l->videoMO().get(), shown);
    EXPECT_EQ(l->movieView()->movieURL(), QUrl::fromLocalFile(clip));
}

TEST_F(MovieAreaTest, CommandLineFillsLeftThenRight)
{
    const QString a = fixturePath(Fixture::H264BFrames);
    const QString b = fixturePath(Fixture::H264Ntsc);
    // Paths fill the left viewer, then the right, and the return counts the files loaded: two of
    // the three given.
    EXPECT_EQ(area->openFilesFromCommandLine({a, b, fixturePath(Fixture::StillPng)}), 2);
    EXPECT_EQ(area->leftController()->movieView()->movieURL(), QUrl::fromLocalFile(a));
    EXPECT_EQ(area->rightController()->movieView()->movieURL(), QUrl::fromLocalFile(b));
    // Files opened from the command line load as detached videos.
    EXPECT_TRUE(area->leftController()->videoMO().isDetached());
}

TEST_F(MovieAreaTest, SwapWithOneEmptyViewerMovesEverythingAcross)
{
    const QString clip = fixturePath(Fixture::H264BFrames);
    ASSERT_EQ(area->openFilesFromCommandLine({clip}), 1);
    auto *l = area->leftController();
    auto *r = area->rightController();
    ASSERT_TRUE(waitSettled(*l->movieView()));
    addShape(l);
    // The left viewer gets zoom level 3 and one shape, so the swap can be seen to carry both
    // across with the file.
    l->setZoomLevelIndex(3, false);
    area->swapVideoPanes();
    EXPECT_FALSE(l->movieView()->hasContent());
    // The emptied viewer shows its hint instead of content.
    EXPECT_TRUE(l->movieView()->hintIsShown());
    EXPECT_TRUE(r->movieView()->hasContent());
    EXPECT_EQ(r->movieView()->drawingCanvas().shapes().size(), 1u);
    EXPECT_EQ(r->movieView()->zoomLevelIndex(), 3);
    EXPECT_EQ(r->videoMO()->externalFilePath(), clip);
}

TEST_F(MovieAreaTest, MenuValidationFollowsTheViewers)
{
    // A name CommandTable does not know, such as somethingElse, counts as disabled.
    auto enabled = [&](const char *action) {
        const auto command = CommandTable::fromString(QString::fromLatin1(action));
        return command && test.commands.validate(*command).enabled;
    };
    // Empty.
    for (const char *a :
         {"exportMovie", "cloneAtoB", "cloneBtoA", "swapVideoPanes", "playPauseActivePlayer",
          "flipLeftVideo", "showRecordingHUD", "toggleActivePlayer", "somethingElse"})
        EXPECT_FALSE(enabled(a)) << a;
    // These display toggles are enabled even with both viewers empty.
    for (const char *a : {"toggleBlackAndWhiteMode", "showTimecodes", "showTempo"})
        EXPECT_TRUE(enabled(a)) << a;

    // A movie in the left viewer only.
    const QString clip = fixturePath(Fixture::H264BFrames);
    ASSERT_EQ(area->openFilesFromCommandLine({clip}), 1);
    // cloneBtoA takes the loaded left viewer as its source.
    EXPECT_TRUE(enabled("cloneBtoA"));
    EXPECT_FALSE(enabled("cloneAtoB")); // the right viewer is empty
    EXPECT_TRUE(enabled("flipLeftVideo"));
    EXPECT_FALSE(enabled("flipRightVideo"));
    EXPECT_TRUE(enabled("playPauseActivePlayer"));
    // Only one viewer holds a movie, so both cannot be made active.
    EXPECT_FALSE(enabled("makeBothPlayersActive"));

    // Black and white: checked state and the stored preference follow.
    area->toggleBlackAndWhiteMode();
    EXPECT_EQ(validate(CommandId::toggleBlackAndWhiteMode).checked, std::optional<bool>(true));
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("ShowVideosInBlackAndWhite")));
    // The mode reaches the right viewer even though it holds no movie.
    EXPECT_TRUE(area->rightController()->movieView()->blackAndWhiteModeIsEnabled());
}

TEST_F(MovieAreaTest, KeyboardCommandsGoToTheViewerPressedLast)
{
    const QString clip = fixturePath(Fixture::H264BFrames);
    ASSERT_EQ(area->openFilesFromCommandLine({clip, clip}), 2);
    auto *l = area->leftController()->movieView();
    auto *r = area->rightController()->movieView();
    ASSERT_TRUE(waitSettled(*l));
    ASSERT_TRUE(waitSettled(*r));
    // Before any click the left viewer takes keyboard steps, and one step asks for frame 1.
    area->stepForwardsInActivePlayer();
    EXPECT_EQ(l->player()->frameSource()->requestedIndex(), 1);
    // A click in the right viewer makes it the active one, so the next three steps land there (two
    // forward, one back, ending at frame 1), and the left viewer stays at 1.
    QTest::mouseClick(r, Qt::LeftButton);
    area->stepForwardsInActivePlayer();
    area->stepForwardsInActivePlayer();
    area->stepBackwardsInActivePlayer();
    EXPECT_EQ(r->player()->frameSource()->requestedIndex(), 1);
    EXPECT_EQ(l->player()->frameSource()->requestedIndex(), 1);
}

TEST_F(MovieAreaTest, ShiftTurnsTheRotateArrows)
{
    auto *l = area->leftController();
    EXPECT_EQ(l->rotateButtonImageName(), QStringLiteral("overlay_rotate_cw"));
    // Holding Shift turns both viewers' rotate images to counter-clockwise, and releasing it turns
    // them back.
    area->flagsChanged(Qt::ShiftModifier);
    EXPECT_EQ(l->rotateButtonImageName(), QStringLiteral("overlay_rotate_ccw"));
    EXPECT_EQ(area->rightController()->rotateButtonImageName(),
              QStringLiteral("overlay_rotate_ccw"));
    area->flagsChanged(Qt::NoModifier);
    EXPECT_EQ(l->rotateButtonImageName(), QStringLiteral("overlay_rotate_cw"));
}

TEST_F(MovieAreaTest, DeferredMoveWhoseDeadlineHasPassedStillMovesOnce)
{
    const QString clip = fixturePath(Fixture::H264BFrames);
    auto *l = area->leftController();
    ASSERT_EQ(l->movieView()->loadMovieAtURL(QUrl::fromLocalFile(clip), true), 0);
    // Not ready yet, and the deadline is already behind us.
    l->movePlayheadWhenReady(QDateTime::currentDateTimeUtc().addSecs(-1), 0.5);
    // A deadline that has already passed still moves to exactly 0.5 once the movie is ready,
    // landing on frame 45 just as a normal seek to half does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return l->playheadSlider()->doubleValue() == 0.5; }, 2000));
    ASSERT_TRUE(waitSettled(*l->movieView()));
    EXPECT_EQ(l->movieView()->player()->frameSource()->requestedIndex(), 45);
}

TEST_F(MovieAreaTest, LayoutChangesPublishTheVideoAreaOnScreen)
{
    QRect published;
    // Records the left-area rectangle from each resize notification posted for the area's view.
    test.center.addObserver(
        area->view(), QStringLiteral("SplitViewDidResizeNotification"), [&](const Notification &n) {
            published = n.userInfo.value(QStringLiteral("SplitViewLeftArea")).toRect();
        });
    area->view()->resize(900, 380);
    // Waits until a notification with a non-empty rectangle arrives after the resize.
    ASSERT_TRUE(QTest::qWaitFor([&] { return published.width() > 0; }, 2000));
    // From the left viewer's picture area to the right one's far edge.
    const QWidget *l = area->leftController()->movieView();
    const QWidget *r = area->rightController()->movieView();
    EXPECT_EQ(published.topLeft(), l->mapToGlobal(QPoint(0, 0)));
    // QRect::right() is left + width - 1, so the far edge is compared with the right view's last
    // pixel column.
    EXPECT_EQ(published.right(), r->mapToGlobal(QPoint(r->width() - 1, 0)).x());
    EXPECT_EQ(published.height(), l->height());
}
