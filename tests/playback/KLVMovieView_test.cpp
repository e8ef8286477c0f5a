// The movie view over generated clips: exact frames on screen after steps and
// seeks, the play/pause rules at the ends, refused files and drops.
#include "ViewerTestSupport.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace movara;
using namespace movara::test;

namespace {

class MovieViewTest : public testing::Test
{
protected:
    // The view is shown at 480x320 so that layout and painting take place, and
    // ZoomedPicturePansOnlyToItsEdges depends on exactly this size for its container and scroll
    // figures.
    void SetUp() override
    {
        view.resize(480, 320);
        // With this attribute, show() makes the widget visible and paintable while keeping it off
        // the desktop, so grab() and the painted-frame checks work with no window on screen.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        view.setZoomLevelIndex(0); // the whole picture, so the pattern is readable
    }
    // Returns true only if the fixture has a path, loadMovieAtURL returns 0 (success; these tests
    // see 1 for a refused file), and the view then settles. The && chain stops at the first
    // failure, so a fixture with no path never reaches the view.
    bool load(Fixture f)
    {
        const QString path = fixturePath(f);
        return !path.isEmpty() && view.loadMovieAtURL(QUrl::fromLocalFile(path), true) == 0 &&
               waitSettled(view);
    }
    TempHome home;
    // The settings are an INI file inside the test's temporary home, so each test starts with its
    // own defaults and leaves none behind.
    UserDefaults defaults{
        std::make_unique<QSettings>(home.filePath(QStringLiteral("d.ini")), QSettings::IniFormat)};
    TestServices test;
    // Members are built in declaration order, so the view is built after the services and defaults
    // it is given, and it is destroyed before them.
    KLVMovieView view{test.services(defaults)};
};

// Counts the callbacks the view sends. lastFraction starts at -1, so a test can tell a reported
// fraction of 0 apart from no report at all.
struct RecordingDelegate : KLVMovieViewDelegate
{
    int loads = 0, unloads = 0, reports = 0;
    double lastFraction = -1;
    void movieDidLoadIntoPlayer(const Notification &) override { ++loads; }
    void movieDidUnloadFromPlayer(const Notification &) override { ++unloads; }
    void playheadSliderDidChangeValue(const Notification &n) override
    {
        ++reports;
        // The notification's object is read as a double; PlaybackAdvancesAndReportsThePlayhead
        // expects a value above 0 once playback has moved.
        lastFraction = n.object.toDouble();
    }
};

} // namespace

TEST_F(MovieViewTest, StepsAndSeeksShowTheExactFrame)
{
    // The clip has B-frames, so its decode order differs from its display order; a frame shown
    // from the wrong position in that order would fail these exact-number checks.
    ASSERT_TRUE(load(Fixture::H264BFrames));
    // firstSourceFrame is the number drawn into the clip's first frame, so every expected frame
    // below is an offset from it and not from 0.
    const int first = factsOf(Fixture::H264BFrames).firstSourceFrame;
    EXPECT_EQ(paintedFrameNumber(view), first);
    for (int i = 0; i < 5; ++i)
        view.stepMovieForwards();
    // Five steps are issued back to back; the test waits for the view to settle before it reads
    // the frame, so it never sees one still in transit.
    ASSERT_TRUE(waitSettled(view));
    EXPECT_EQ(paintedFrameNumber(view), first + 5);
    view.stepMovieBackwards();
    view.stepMovieBackwards();
    ASSERT_TRUE(waitSettled(view));
    EXPECT_EQ(paintedFrameNumber(view), first + 3);
    // 30 fps: 2000 ms is frame 60; 1990 ms is still within frame 59.
    view.setPlayheadToMilliseconds(2000);
    ASSERT_TRUE(waitSettled(view));
    EXPECT_EQ(paintedFrameNumber(view), first + 60);
    // 1990 ms at 30 fps is 59.7 frames. The expected first + 59 shows that the time is truncated
    // to a frame; rounding would give 60.
    view.setPlayheadToMilliseconds(1990);
    ASSERT_TRUE(waitSettled(view));
    EXPECT_EQ(paintedFrameNumber(view), first + 59);
}

TEST_F(MovieViewTest, EndsOfTheClip)
{
    RecordingDelegate d;
    view.setDelegate(&d);
    ASSERT_TRUE(load(Fixture::H264BFrames));
    // Exactly one load callback is expected, so a delegate set before loading is told of the load
    // only once.
    EXPECT_EQ(d.loads, 1);
    // Stepping back at the start changes nothing but still reports.
    const int reports = d.reports;
    view.stepMovieBackwards();
    EXPECT_EQ(d.reports, reports + 1);
    // At the start, stepping back keeps the requested index at 0, yet the report count above still
    // rises by one.
    EXPECT_EQ(view.player()->frameSource()->requestedIndex(), 0);

    // Seeking past the end pauses and shows the last frame.
    view.playPauseMovie();
    EXPECT_TRUE(view.movieIsPlaying());
    // 60000 ms lies far past the clip. The seek pauses playback, and the expected index 89, the
    // last of 90 frames (3 s at 30 fps), shows that the seek is clamped to the last frame.
    view.setPlayheadToMilliseconds(60000);
    EXPECT_FALSE(view.movieIsPlaying());
    ASSERT_TRUE(waitSettled(view));
    EXPECT_EQ(view.player()->frameSource()->requestedIndex(), 89);

    // Playing from the end starts again at the beginning.
    view.player()->seekToTime(view.player()->duration());
    view.playPauseMovie();
    EXPECT_TRUE(view.movieIsPlaying());
    EXPECT_LT(view.player()->currentTime().seconds(), 0.5);
    // Stepping while playing pauses first.
    view.stepMovieForwards();
    EXPECT_FALSE(view.movieIsPlaying());
    // d is a local that dies when the test body ends, while the view lives until fixture teardown,
    // so the delegate is cleared first.
    view.setDelegate(nullptr);
}

TEST_F(MovieViewTest, PlaybackAdvancesAndReportsThePlayhead)
{
    RecordingDelegate d;
    view.setDelegate(&d);
    ASSERT_TRUE(load(Fixture::H264BFrames));
    view.playPauseMovie();
    // 400 ms of real playback is about 0.4 s of clip. The thresholds (more than 5 reports, over
    // 0.1 s played) are far below that, so a slow run still passes.
    QTest::qWait(400);
    view.playPauseMovie();
    EXPECT_FALSE(view.movieIsPlaying());
    EXPECT_GT(d.reports, 5);
    EXPECT_GT(d.lastFraction, 0.0);
    EXPECT_GT(view.player()->currentTime().seconds(), 0.1);
    view.setDelegate(nullptr);
}

TEST_F(MovieViewTest, UnplayableFilesLeaveTheMovieInPlace)
{
    ASSERT_TRUE(load(Fixture::H264BFrames));
    const QUrl shown = view.movieURL();
    // Empty, random and undecodable files each return 1, and the movie already shown keeps both
    // its URL and its video.
    for (Fixture bad : {Fixture::ZeroBytes, Fixture::Garbage, Fixture::UnsupportedCodec}) {
        SCOPED_TRACE(factsOf(bad).name);
        EXPECT_EQ(view.loadMovieAtURL(QUrl::fromLocalFile(fixturePath(bad)), true), 1);
        EXPECT_EQ(view.movieURL(), shown);
        EXPECT_TRUE(view.viewHasVideo());
    }
    // A path that does not exist is refused the same way, with 1 and the earlier URL kept.
    EXPECT_EQ(view.loadMovieAtURL(QUrl::fromLocalFile(QStringLiteral("/nonexistent/x.mp4")), true),
              1);
    EXPECT_EQ(view.movieURL(), shown);
}

TEST_F(MovieViewTest, SoundOnlyFilesPlayAndSayWhatTheyAre)
{
    // Without pictures the view says "Audio only", or shows the file's cover.
    for (const SoundOnlyFile &c : soundOnlyFixtures()) {
        SCOPED_TRACE(factsOf(c.kind).name);
        // Black and white is reset on each pass because the cover branch turns it on; a grey
        // picture left over would fail the next cover's colour check.
        view.setBlackAndWhiteModeEnabled(false);
        ASSERT_EQ(view.loadMovieAtURL(QUrl::fromLocalFile(fixturePath(c.kind)), true), 0);
        // Waits up to 10 s. viewHasVideo becomes true even for files without pictures, as the next
        // assertion confirms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.viewHasVideo(); }, 10000));
        ASSERT_FALSE(view.player()->hasPictures());

        // The transport works: it plays, pauses and seeks.
        view.playPauseMovie();
        QTest::qWait(200);
        EXPECT_GT(view.player()->currentTime().seconds(), 0.05);
        view.playPauseMovie();
        EXPECT_FALSE(view.movieIsPlaying());
        // setPlayheadTo takes a fraction of the duration, and progress must read back within 1 %.
        view.setPlayheadTo(0.5);
        EXPECT_NEAR(view.player()->progress(), 0.5, 0.01);

        QImage grab = view.grab().toImage();
        const QPoint centre(grab.width() / 2, grab.height() / 2);
        // If MOVARA_SAVE_SCREENSHOTS names a directory, each grab is saved there as
        // sound-only-<base>-<suffix>.png; if it is unset, nothing is written.
        if (!qEnvironmentVariableIsEmpty("MOVARA_SAVE_SCREENSHOTS"))
            grab.save(qEnvironmentVariable("MOVARA_SAVE_SCREENSHOTS") + "/sound-only-" +
                      QFileInfo(factsOf(c.kind).name).completeBaseName() + "-" +
                      QFileInfo(factsOf(c.kind).name).suffix() + ".png");
        if (c.cover) {
            // The cover fills the picture's place, its sides kept.
            EXPECT_TRUE(view.centeredText().isEmpty());
            // The expected width assumes a 64x48 cover fitted to the 320-pixel height: 320 × 64 /
            // 48 ≈ 426.7, which is narrower than the 480-pixel view.
            EXPECT_NEAR(view.movieBounds().width(), 320 * 64 / 48.0, 1.0);
            EXPECT_NEAR(view.movieBounds().height(), 320, 1.0);
            const QColor shown(grab.pixel(centre));
            const QColor cover = QColor::fromRgb(kCoverColour);
            // The three channel differences are summed and must stay at or under 24, which allows
            // for scaling and colour conversion; on failure the colour actually seen is printed.
            EXPECT_LE(std::abs(shown.red() - cover.red()) +
                          std::abs(shown.green() - cover.green()) +
                          std::abs(shown.blue() - cover.blue()),
                      24)
                << shown.name().toStdString();
            // With a cover about 427 wide centred in 480, roughly 26 pixels on each side stay
            // uncovered, so (2, 2) must be black background.
            EXPECT_EQ(QColor(grab.pixel(2, 2)), QColor(Qt::black)); // beside the cover
            // It is the picture: black and white applies to it too.
            view.setBlackAndWhiteModeEnabled(true);
            grab = view.grab().toImage();
            const QColor grey(grab.pixel(centre));
            // Equal red, green and blue mean the centre pixel is grey, so the black-and-white mode
            // reached the cover as well.
            EXPECT_EQ(grey.red(), grey.green());
            EXPECT_EQ(grey.green(), grey.blue());
        } else {
            EXPECT_EQ(view.centeredText(), QString("Audio only"));
            // White letters in a box at the middle of a black view.
            int white = 0;
            // Counts pixels lighter than 200 in a 121x41 box around the centre. More than 30 means
            // text was drawn there, and the corner check confirms the background around it is
            // black.
            for (int y = centre.y() - 20; y <= centre.y() + 20; ++y)
                for (int x = centre.x() - 60; x <= centre.x() + 60; ++x)
                    white += QColor(grab.pixel(x, y)).lightness() > 200;
            EXPECT_GT(white, 30);
            EXPECT_EQ(QColor(grab.pixel(2, 2)), QColor(Qt::black));
        }
    }
    // A video after them shows its frames, and no message.
    view.setBlackAndWhiteModeEnabled(false);
    // Loading a clip after the sound-only files must clear the message and paint frame 0.
    ASSERT_TRUE(load(Fixture::H264BFrames));
    EXPECT_TRUE(view.centeredText().isEmpty());
    EXPECT_EQ(paintedFrameNumber(view), 0);
}

TEST_F(MovieViewTest, StillImageIsImageContent)
{
    // A PNG counts as image content, and while it is shown the hint is hidden; clearMovie empties
    // the view and brings the hint back.
    ASSERT_TRUE(load(Fixture::StillPng));
    EXPECT_TRUE(view.contentIsImage());
    EXPECT_FALSE(view.hintIsShown());
    view.clearMovie();
    EXPECT_FALSE(view.hasContent());
    EXPECT_TRUE(view.hintIsShown());
}

TEST_F(MovieViewTest, FileDeletedWhileShownDoesNotCrash)
{
    const QString copy = home.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(QFile::copy(fixturePath(Fixture::H264BFrames), copy));
    ASSERT_EQ(view.loadMovieAtURL(QUrl::fromLocalFile(copy), true), 0);
    ASSERT_TRUE(waitSettled(view));
    // The file is removed only after the view has settled on it. The steps, seek and play that
    // follow pass if nothing crashes and the view still has content.
    ASSERT_TRUE(QFile::remove(copy));
    for (int i = 0; i < 40; ++i)
        view.stepMovieForwards();
    view.setPlayheadTo(0.9);
    view.playPauseMovie();
    QTest::qWait(200);
    view.playPauseMovie();
    EXPECT_TRUE(view.hasContent());
}

TEST_F(MovieViewTest, DropsOfOneMediaFileOnly)
{
    const QString clip = fixturePath(Fixture::H264BFrames);
    const QString text = home.filePath(QStringLiteral("notes.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a movie\n");
    f.close();

    QMimeData two, textFile, one, path;
    two.setUrls({QUrl::fromLocalFile(clip), QUrl::fromLocalFile(fixturePath(Fixture::StillPng))});
    textFile.setUrls({QUrl::fromLocalFile(text)});
    one.setUrls({QUrl::fromLocalFile(clip)});
    path.setText(text);
    // canAcceptDrag is static and judges the mime data alone. Two URLs, a text file and a
    // plain-text path are all rejected, and passing false as the second argument rejects even the
    // single clip.
    EXPECT_FALSE(KLVMovieView::canAcceptDrag(&two, true));
    EXPECT_FALSE(KLVMovieView::canAcceptDrag(&textFile, true));
    EXPECT_FALSE(KLVMovieView::canAcceptDrag(&path, true));
    EXPECT_FALSE(KLVMovieView::canAcceptDrag(&one, false));
    EXPECT_TRUE(KLVMovieView::canAcceptDrag(&one, true));

    EXPECT_FALSE(view.performDrop(&two, true));
    EXPECT_FALSE(view.performDrop(&textFile, true));
    EXPECT_FALSE(view.performDrop(&path, true));
    // The refused drops leave the freshly built view with no content.
    EXPECT_FALSE(view.hasContent());

    ASSERT_TRUE(view.performDrop(&one, true));
    // A dropped file is shown through a detached video object that holds the clip's own path, the
    // same kind KLVCDVideo::createDetached makes in the marker tests.
    EXPECT_TRUE(view.videoMO().isDetached());
    EXPECT_EQ(view.videoMO()->externalFilePath(), clip);
    ASSERT_TRUE(waitSettled(view));
}

TEST_F(MovieViewTest, DroppedImageDataIsWrittenAndRemovedAfterwards)
{
    QFile png(fixturePath(Fixture::StillPng));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    QMimeData data;
    // Only raw PNG bytes are offered, with no URL, so the view must write them to a file before it
    // can load them.
    data.setData(QStringLiteral("image/png"), png.readAll());
    ASSERT_TRUE(KLVMovieView::canAcceptDrag(&data, true));
    ASSERT_TRUE(view.performDrop(&data, true));
    const QString scratch = view.movieURL().toLocalFile();
    // The scratch file is written under the fixture's temporary home, which shows where the view
    // places such copies in these tests.
    EXPECT_TRUE(scratch.startsWith(home.path()));
    EXPECT_TRUE(QFile::exists(scratch));
    ASSERT_TRUE(waitSettled(view));
    EXPECT_TRUE(view.contentIsImage());
    // Loading something else removes the scratch copy.
    ASSERT_TRUE(load(Fixture::H264BFrames));
    EXPECT_FALSE(QFile::exists(scratch));

    QMimeData empty;
    empty.setData(QStringLiteral("image/tiff"), QByteArray());
    // Image data of zero length is refused.
    EXPECT_FALSE(view.performDrop(&empty, true));
}

TEST_F(MovieViewTest, RemovalNotificationClearsOnlyTheMatchingMovie)
{
    RecordingDelegate d;
    view.setDelegate(&d);
    ASSERT_TRUE(load(Fixture::H264BFrames));
    // A removal notification whose path does not match the shown movie is ignored; one with the
    // shown fixture's path clears the view and sends exactly one unload callback.
    test.center.post(QStringLiteral("RemoveMovieFromPlayerNotification"),
                     QStringLiteral("/some/other.mp4"));
    EXPECT_TRUE(view.hasContent());
    test.center.post(QStringLiteral("RemoveMovieFromPlayerNotification"),
                     fixturePath(Fixture::H264BFrames));
    EXPECT_FALSE(view.hasContent());
    EXPECT_EQ(d.unloads, 1);
    view.setDelegate(nullptr);
}

TEST_F(MovieViewTest, ZoomedPicturePansOnlyToItsEdges)
{
    ASSERT_TRUE(load(Fixture::H264BFrames));
    view.setZoomLevelIndex(4);
    const QSizeF c = view.currentLayout().containerSize;
    // 320x192 in 480x320: height-filled 533x320, at 250 % 1333x800.
    EXPECT_NEAR(c.width(), 1333, 1);
    EXPECT_NEAR(c.height(), 800, 1);
    // The requested point is far beyond the picture, so the offset is clamped to half the
    // overflow: (1333 − 480) / 2 ≈ 426.5 across and −(800 − 320) / 2 = −240 down.
    view.scrollToPoint({10000, -10000});
    EXPECT_NEAR(view.scrollOffset().x(), (c.width() - 480) / 2, 0.01);
    EXPECT_NEAR(view.scrollOffset().y(), -(c.height() - 320) / 2, 0.01);
    view.setZoomLevelIndex(0);
    // Going back to zoom index 0 resets the scroll offset to the origin.
    EXPECT_EQ(view.scrollOffset(), QPointF(0, 0));
}
