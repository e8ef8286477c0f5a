// The export rules that need no window: the capture rectangle, the printed
// page and the picture's place on it, the e-mail subject and the save
// dialog's extension.
#include "export/CaptureArea.h"
#include "export/EmailSubject.h"
#include "export/ExportDialogs.h"
#include "export/ExportSavePanel.h"
#include "export/ScreenshotPrintView.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace movara;

TEST(CaptureAreaTest, BothViewersOrOneWidenedTowardTheCollapsedSide)
{
    const QRect left(10, 40, 400, 300);
    const QRect right(422, 40, 380, 300);
    const int divider = 12;
    struct Case
    {
        bool leftCollapsed, rightCollapsed;
        QRect expected;
    };
    const Case cases[] = {
        {false, false, QRect(10, 40, 792, 300)},
        {true, false, QRect(410, 40, 392, 300)},
        {false, true, QRect(10, 40, 412, 300)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            CaptureArea::recordingArea(left, right, c.leftCollapsed, c.rightCollapsed, divider),
            c.expected)
            << c.leftCollapsed << c.rightCollapsed;
}

TEST(PrintPageTest, PageRectangleTakesTheWiderSideMarginOffTheWidth)
{
    struct Case
    {
        QRectF imageable;
        QSizeF paper;
        QRectF expected;
    };
    const Case cases[] = {
        // Equal margins: the imageable bounds themselves.
        {QRectF(36, 36, 720, 540), QSizeF(792, 612), QRectF(36, 36, 720, 540)},
        // Left 50, right 20: 30 off the width, so the right margin is 50 too.
        {QRectF(50, 18, 722, 576), QSizeF(792, 612), QRectF(50, 18, 692, 576)},
        // Left 20, right 50: 30 off the width, origin kept.
        {QRectF(20, 18, 722, 576), QSizeF(792, 612), QRectF(20, 18, 692, 576)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScreenshotPrintView::rectForPage(c.imageable, c.paper), c.expected)
            << c.imageable.x();
}

TEST(PrintPageTest, PictureIsFittedCentredAtTheTopWithSixteenPointsFree)
{
    const QRectF page(36, 36, 720, 540);
    // A picture twice as wide as tall fills the width, at the top.
    EXPECT_EQ(ScreenshotPrintView::imageRectOnPage(QSizeF(1600, 800), page),
              QRectF(36, 36, 720, 360));
    // A tall picture is limited by the height less 16 points and centred.
    const QRectF tall = ScreenshotPrintView::imageRectOnPage(QSizeF(100, 200), page);
    EXPECT_DOUBLE_EQ(tall.height(), 524.0);
    EXPECT_DOUBLE_EQ(tall.width(), 262.0);
    EXPECT_DOUBLE_EQ(tall.center().x(), page.center().x());
    EXPECT_DOUBLE_EQ(tall.top(), 36.0);
    // A picture exactly the size of the space left is drawn at that size.
    EXPECT_EQ(ScreenshotPrintView::imageRectOnPage(QSizeF(720, 524), page),
              QRectF(36, 36, 720, 524));
}

TEST(PrintPageTest, DrawsThePictureAndLeavesTheRestOfThePageBlank)
{
    // A page of 792 x 612 points painted 1:1 into an image.
    QImage page(792, 612, QImage::Format_RGB32);
    page.fill(Qt::white);
    QImage picture(800, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.setDevicePixelRatio(2.0); // 400 x 200 points, all pixels kept
    const ScreenshotPrintView view(QRectF(QPointF(0, 0), picture.deviceIndependentSize()), picture);
    {
        QPainter painter(&page);
        view.drawRect(painter, QRectF(36, 36, 720, 540));
    }
    EXPECT_EQ(page.pixelColor(40, 40), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(750, 390), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(400, 400), QColor(Qt::white)); // below the picture
    EXPECT_EQ(page.pixelColor(20, 100), QColor(Qt::white));  // margin

    // Without a picture the page stays blank.
    page.fill(Qt::white);
    const ScreenshotPrintView empty{QRectF(), QImage()};
    QPainter painter(&page);
    empty.drawRect(painter, QRectF(36, 36, 720, 540));
    painter.end();
    EXPECT_EQ(page.pixelColor(40, 40), QColor(Qt::white));
}

TEST(EmailSubjectTest, ComponentsBelowTheBundleCapitalisedAndJoined)
{
    const QString bundle = QStringLiteral("/home/jo/Videos/Movara Data.movaradata");
    struct Case
    {
        QString path, bundle, expected;
    };
    const Case cases[] = {
        {bundle + "/students/jane doe/2019-05-02/swing.mov", bundle,
         "Movara Export - Students | Jane Doe | 2019-05-02 | Swing.mov"},
        // Outside the bundle the whole path stays.
        {"/Users/me/Desktop/clip.mov", bundle, "Movara Export - Users | Me | Desktop | Clip.mov"},
        // A bundle path given with a trailing slash.
        {bundle + "/models/tiger/SWING FACE-ON.MP4", bundle + "/",
         "Movara Export - Models | Tiger | Swing Face-on.mp4"},
        // A sibling folder whose name starts like the bundle is not inside it.
        {bundle + "-old/clip.mov", bundle,
         "Movara Export - Home | Jo | Videos | Movara Data.movaradata-old | Clip.mov"},
        // Doubled slashes make no empty components.
        {"/tmp//clip.mov", bundle, "Movara Export - Tmp | Clip.mov"},
        // Nothing below the bundle: the prefix alone.
        {bundle, bundle, "Movara Export - Home | Jo | Videos | Movara Data.movaradata"},
        {QString(), bundle, "Movara Export - "},
        {"/tmp/clip.mov", QString(), "Movara Export - Tmp | Clip.mov"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EmailSubject::subjectForPath(c.path, c.bundle), c.expected)
            << c.path.toStdString();
}

TEST(ExportSavePanelTest, AnswerAlwaysCarriesTheAllowedExtension)
{
    struct Case
    {
        QString path, extension, expected;
    };
    const Case cases[] = {
        {"/tmp/Movara Image Export", "jpg", "/tmp/Movara Image Export.jpg"},
        {"/tmp/shot.JPG", "jpg", "/tmp/shot.JPG"},
        {"/tmp/clip.mp4", "mov", "/tmp/clip.mp4.mov"},
        {"/tmp/clip", "", "/tmp/clip"},
        {"", "mov", ""}, // cancelled
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExportSavePanel::withExtension(c.path, c.extension), c.expected);

    // Whatever the dialog answers carries the extension.
    struct Dialogs : ExportDialogs
    {
        QString chooseSavePath(QWidget *, const QString &, const QString &name,
                               const QString &) override
        {
            return "/tmp/x/" + name.left(5);
        }
        bool runPrintDialog(QPrinter &, QWidget *) override { return false; }
    } dialogs;
    EXPECT_EQ(ExportSavePanel::chooseSavePath(dialogs, nullptr, "t", "swing.mov", "mov"),
              "/tmp/x/swing.mov");
}
