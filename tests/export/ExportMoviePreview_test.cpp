// The movie export sheet's previews show each viewer's picture as the viewer
// does: turned by the video's playback rotation and mirrored by its flips.
#include "ExportAreaFixture.h"
#include "export/ExportDialogs.h"
#include "export/ExportMoviePreview.h"
#include "export/ExportMovieWindowController.h"
#include "export/MovieExportController.h"
#include "platform/UserDefaults.h"
#include "playback/KLVMovieView.h"
#include "playback/MovieAreaViewController.h"
#include "shell/MovieAreaCapture.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"
#include "support/TestServices.h"

#include <QDialog>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace movara;
using namespace movara::test;

namespace {

// Cancels every save dialog and refuses every print dialog, so opening the sheet here never writes
// or prints anything.
struct NoDialogs : ExportDialogs
{
    QString chooseSavePath(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    bool runPrintDialog(QPrinter &, QWidget *) override { return false; }
};

// The part of a grab inside `rect`, small and grey, to compare pictures of
// different sizes by their layout.
QImage coarse(const QImage &grab, const QRectF &rect)
{
    // The rectangle is clipped to the grab first, so a picture rectangle that reaches past the
    // grab copies no area outside it. Scaling to 48 by 48 without keeping the aspect ratio lets
    // pictures of different sizes be compared by layout, and grey drops colour differences.
    return grab.copy(rect.toAlignedRect().intersected(grab.rect()))
        .scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

// Mean absolute difference of two grey pictures of one size (0..255).
double meanDifference(const QImage &a, const QImage &b)
{
    // A size mismatch returns 255, the largest possible mean, so it fails every "less than" check.
    if (a.size() != b.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    // The sum of grey-level differences divided by the pixel count, for example 2304 pixels after
    // coarse.
    return sum / (a.width() * a.height());
}

class ExportMoviePreviewTest : public ExportAreaTest
{
protected:
    // Unlike the wait in the export commands test, a view without a frame source never counts as
    // settled here.
    bool settled(KLVMovieView &view)
    {
        return QTest::qWaitFor(
            [&] {
                ViewerPlayer *p = view.player();
                FrameSource *s = p ? p->frameSource() : nullptr;
                return s && view.viewHasVideo() && s->shownIndex() >= 0 &&
                       s->shownIndex() == s->requestedIndex();
            },
            15000);
    }
    ExportMoviePreview *previewOf(ExportMovieWindowController *sheet, ViewerPlayer *player)
    {
        // Searches every ExportMoviePreview child of the sheet window for the one bound to
        // `player`, and returns null when none is.
        for (ExportMoviePreview *p : sheet->sheetWindow()->findChildren<ExportMoviePreview *>())
            if (p->player() == player)
                return p;
        return nullptr;
    }

    NoDialogs dialogs;
};

} // namespace

TEST_F(ExportMoviePreviewTest, PreviewTurnsAndMirrorsThePictureAsTheViewerDoes)
{
    const QString clip = fixturePath(Fixture::H264BFrames);
    const VideoRef video = VideoRef::owned(KLVCDVideo::createDetached(clip));
    KLVMoviePlayerViewController *c = area->leftController();
    ASSERT_EQ(area->loadIntoLeftPlayerMovie(video, QUrl::fromLocalFile(clip), 0.0, true), 0);
    KLVMovieView *view = c->movieView();
    ASSERT_TRUE(settled(*view));
    // Frame 89 (bits 0, 3, 4 and 6 lit): no turn or mirror looks like another.
    view->setPlayheadToMilliseconds(2967);
    ASSERT_TRUE(settled(*view));
    ASSERT_EQ(view->player()->frameSource()->shownIndex(), 89);
    // Zoom index 0 shows the whole picture, so the viewer grab and the preview show the same
    // content.
    c->setZoomLevelIndex(0, false); // the whole picture in the viewer

    struct Case
    {
        int rotation;
        bool horizontal, vertical;
    };
    // The first case must be upright, because every later case is compared with the picture stored
    // from it.
    const Case cases[] = {{0, false, false},   {90, false, false},  {-90, false, false},
                          {180, false, false}, {270, false, false}, {0, true, false},
                          {0, false, true},    {90, true, false},   {-90, false, true}};
    QImage upright;
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rotation " << k.rotation << ", flipped "
                     << (k.horizontal ? "left-right " : "") << (k.vertical ? "top-bottom" : ""));
        video->setPlaybackRotationAngle(k.rotation);
        video->setPlaybackFlippedHorizontally(k.horizontal);
        video->setPlaybackFlippedVertically(k.vertical);
        // Applies the new rotation and flips to the viewer. Processing events lets any repaint or
        // new frame request start.
        c->updateVideoDisplayWithCurrentTransformsAndUpdateDrawings(true);
        QCoreApplication::processEvents();
        // A new transform may ask for the frame again; compare once it shows.
        ASSERT_TRUE(settled(*view));
        ASSERT_EQ(view->player()->frameSource()->shownIndex(), 89);

        // What the sheet is handed: the transform the viewer paints with.
        EXPECT_EQ(capture->leftViewer().transform, view->playerLayerTransform());

        // A new controller for each case replaces the previous one and its cancelled sheet.
        exporter = std::make_unique<MovieExportController>(dialogs, test.alerts);
        exporter->exportMovie(*capture, area->view());
        ExportMovieWindowController *sheet = exporter->sheetController();
        ASSERT_NE(sheet, nullptr);
        ExportMoviePreview *preview = previewOf(sheet, view->player());
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->pictureTransform(), view->playerLayerTransform());
        QCoreApplication::processEvents();

        const QImage viewerGrab = view->grab().toImage();
        const QImage shown = coarse(viewerGrab, view->containerRect());
        // The picture's place in the preview is computed from the asset's display size, the
        // preview's transform and the preview's rectangle.
        const QRectF picture =
            ExportMoviePreview::pictureRect(QSizeF(view->player()->asset().displaySize()),
                                            preview->pictureTransform(), preview->rect());
        // The preview's picture has the viewer's shape, turned or not...
        const QSizeF container = view->containerRect().size();
        // Aspect ratios must agree within 0.02. For example, a 90 degree turn makes both the
        // container and the picture taller than they are wide.
        EXPECT_NEAR(picture.width() / picture.height(), container.width() / container.height(),
                    0.02);
        // ...and the same picture in it.
        const QImage previewGrab = preview->grab().toImage();
        // After coarse, the preview's picture may differ from the viewer's by less than 12 grey
        // levels on average.
        EXPECT_LT(meanDifference(coarse(previewGrab, picture), shown), 12);
        // Outside it the preview is black.
        EXPECT_EQ(QColor(previewGrab.pixel(0, 0)), QColor(Qt::black));

        // The frame is one where each case looks different from upright.
        if (upright.isNull()) {
            upright = shown;
        } else {
            EXPECT_GT(meanDifference(shown, upright), 40);
        }

        // Only the case turned by 90 degrees and flipped left to right is saved, and only when the
        // variable is set.
        if (!qEnvironmentVariableIsEmpty("MOVARA_SAVE_SCREENSHOTS") && k.rotation == 90 &&
            k.horizontal) {
            const QString dir = qEnvironmentVariable("MOVARA_SAVE_SCREENSHOTS");
            sheet->sheetWindow()->grab().save(dir + "/export-movie-sheet-turned.png");
            viewerGrab.save(dir + "/export-movie-viewer-turned.png");
        }
        sheet->cancelSheet();
    }
}

TEST_F(ExportMoviePreviewTest, SoundOnlyPanesShowTheCoverOrSayAudioOnly)
{
    // Left (pane B): an MP3 with a cover; right (pane A): audio without one.
    const std::pair<bool, Fixture> loads[] = {{true, Fixture::CoverMp3},
                                              {false, Fixture::AudioOnlyMkv}};
    // Each viewer only needs to report video. Settling is not waited for, because these loads need
    // not have a frame source.
    for (auto [left, kind] : loads) {
        const QString path = fixturePath(kind);
        const VideoRef video = VideoRef::owned(KLVCDVideo::createDetached(path));
        const QUrl url = QUrl::fromLocalFile(path);
        ASSERT_EQ(left ? area->loadIntoLeftPlayerMovie(video, url, 0.0, true)
                       : area->loadIntoRightPlayerMovie(video, url, 0.0, true),
                  0);
        KLVMovieView *view = (left ? area->leftController() : area->rightController())->movieView();
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->viewHasVideo(); }, 10000));
    }
    exporter = std::make_unique<MovieExportController>(dialogs, test.alerts);
    exporter->exportMovie(*capture, area->view());
    ExportMovieWindowController *sheet = exporter->sheetController();
    ASSERT_NE(sheet, nullptr);
    QCoreApplication::processEvents();

    ExportMoviePreview *withCover = previewOf(sheet, area->leftController()->movieView()->player());
    ASSERT_NE(withCover, nullptr);
    const QImage coverGrab = withCover->grab().toImage();
    // The centre pixel must be within 24 of kCoverColour, summed over the red, green and blue
    // channels.
    const QColor shown(coverGrab.pixel(coverGrab.width() / 2, coverGrab.height() / 2));
    const QColor cover = QColor::fromRgb(kCoverColour);
    EXPECT_LE(std::abs(shown.red() - cover.red()) + std::abs(shown.green() - cover.green()) +
                  std::abs(shown.blue() - cover.blue()),
              24)
        << shown.name().toStdString();
    // Fitted with its sides kept: black beside a 4:3 cover in a wider pane.
    EXPECT_EQ(QColor(coverGrab.pixel(1, coverGrab.height() / 2)), QColor(Qt::black));

    ExportMoviePreview *bare = previewOf(sheet, area->rightController()->movieView()->player());
    ASSERT_NE(bare, nullptr);
    const QImage bareGrab = bare->grab().toImage();
    // Counts light pixels, with lightness above 200, in a 121 by 31 box around the centre. More
    // than 30 means text is drawn there and not an empty pane.
    int white = 0;
    const QPoint centre(bareGrab.width() / 2, bareGrab.height() / 2);
    for (int y = centre.y() - 15; y <= centre.y() + 15; ++y)
        for (int x = centre.x() - 60; x <= centre.x() + 60; ++x)
            white += QColor(bareGrab.pixel(x, y)).lightness() > 200;
    EXPECT_GT(white, 30);
    if (!qEnvironmentVariableIsEmpty("MOVARA_SAVE_SCREENSHOTS"))
        sheet->sheetWindow()->grab().save(qEnvironmentVariable("MOVARA_SAVE_SCREENSHOTS") +
                                          "/export-movie-sheet-sound-only.png");
    sheet->cancelSheet();
}
