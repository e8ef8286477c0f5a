// The export commands over a real two-viewer area: enabled only with content,
// the movie export sheet's panes and buttons, copies and e-mail through a
// stand-in xdg-email, JPEG screenshots and printing to a PDF file.
#include "ExportAreaFixture.h"
#include "export/ExportDialogs.h"
#include "export/ExportMovieWindowController.h"
#include "export/ExportSavePanel.h"
#include "export/MailHandoff.h"
#include "export/MovieExportController.h"
#include "export/ScreenshotExporter.h"
#include "export/ScreenshotPrintView.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "playback/KLVMovieView.h"
#include "playback/MovieAreaViewController.h"
#include "shell/MovieAreaCapture.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace movara;
using namespace movara::test;

namespace {

// Polls for up to 15 seconds until the view has a player and video, and until its frame source, if
// it has one, shows the frame it was last asked for. A view without a frame source counts as
// settled as soon as it has video. The result is false on timeout, and callers turn that into a
// failed ASSERT.
bool waitSettled(KLVMovieView &view)
{
    return QTest::qWaitFor(
        [&] {
            ViewerPlayer *p = view.player();
            if (!p || !view.viewHasVideo())
                return false;
            FrameSource *s = p->frameSource();
            return !s || (s->shownIndex() >= 0 && s->shownIndex() == s->requestedIndex());
        },
        15000);
}

// A file that cannot be opened reads as an empty array, so a missing output compares unequal to a
// non-empty clip instead of failing here.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Failures are checked by counting "Error: " lines in the log file for the current date, which is
// read again on every call so it includes lines written since the last read.
QString todaysLog()
{
    return QString::fromUtf8(readFile(Log::logFilePathForDay(QDate::currentDate())));
}

// Mean absolute difference per channel of two pictures of one size (0..255).
double meanDifference(const QImage &a, const QImage &b)
{
    // Both pictures are converted to RGB32, so a decoded JPEG and a widget grab in another format
    // can be compared pixel by pixel.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // A size mismatch returns the largest possible mean, 255, so it fails any "less than"
    // threshold the callers use.
    if (x.size() != y.size())
        return 255;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // The sum is divided by three channels times the pixel count. For example, a 2 by 1 pair that
    // differs by 30 in red at one pixel gives 30 / 6 = 5.
    return sum / (3.0 * x.width() * x.height());
}

// Answers the save and print dialogs as the test says, and counts them.
struct ScriptedDialogs : ExportDialogs
{
    // Each save dialog call is recorded as "name|ext", for example "swing.mp4|mp4", so tests check
    // both the proposed name and the extension.
    QStringList savePanelCalls;
    // Returned by the next save dialog. An empty string acts as a cancelled dialog.
    QString savePanelAnswer;
    QString pdfPath;
    // The orientation the printer had when the print dialog was reached, read before the output
    // settings are changed.
    QPageLayout::Orientation printerOrientation = QPageLayout::Portrait;
    int printDialogs = 0;

    QString chooseSavePath(QWidget *, const QString &, const QString &name,
                           const QString &ext) override
    {
        savePanelCalls << name + "|" + ext;
        return savePanelAnswer;
    }
    // Sends the print to a PDF file at pdfPath and accepts without showing anything, so the caller
    // goes on to print into that file.
    bool runPrintDialog(QPrinter &printer, QWidget *) override
    {
        printerOrientation = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        ++printDialogs;
        return true;
    }
};

class ExportCommandsTest : public ExportAreaTest
{
protected:
    // The area is 1000 by 400 here instead of the fixture's default height of 420.
    ExportCommandsTest() : ExportAreaTest(QSize(1000, 400)) {}
    void SetUp() override
    {
        ExportAreaTest::SetUp();
        // The dialogs and the test hold the same PDF path, so the print goes to the file the test
        // later reads.
        dialogs.pdfPath = pdfPath = home.filePath("print.pdf");
    }
    // The e-mail alerts, as "message informative".
    QStringList alerts() const
    {
        QStringList result;
        for (const Alert &a : test.alerts.shown)
            result << a.messageText + " " + a.informativeText;
        return result;
    }
    void load(bool left, const QString &path)
    {
        const VideoRef video = VideoRef::owned(KLVCDVideo::createDetached(path));
        const QUrl url = QUrl::fromLocalFile(path);
        KLVMoviePlayerViewController *c = left ? area->leftController() : area->rightController();
        // Loads at time 0.0 and expects 0 back. A fatal failure here returns only from this
        // helper, so the calling test carries on after it.
        ASSERT_EQ(left ? area->loadIntoLeftPlayerMovie(video, url, 0.0, true)
                       : area->loadIntoRightPlayerMovie(video, url, 0.0, true),
                  0);
        // Waits until the chosen viewer shows the frame it asked for, so the capture and the sheet
        // see settled content.
        ASSERT_TRUE(waitSettled(*c->movieView()));
    }
    // A copy of a fixture clip under `name` in the temporary home.
    QString clipNamed(const QString &relative, Fixture kind = Fixture::H264BFrames)
    {
        // Any earlier copy is removed first because QFile::copy does not overwrite. The parent
        // folders are made so names such as "clips/swing.mp4" work.
        const QString path = home.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixturePath(kind), path));
        return path;
    }
    ExportMovieWindowController *openSheet()
    {
        // Each call replaces the controller in `exporter`, which destroys the previous controller
        // and its sheet.
        exporter = std::make_unique<MovieExportController>(dialogs, test.alerts);
        // The lambda reads the bundlePath member when the controller asks for it, so a test can
        // set bundlePath at any point before the sheet uses it.
        exporter->setBundlePathProvider([this] { return bundlePath; });
        exporter->exportMovie(*capture, area->view());
        // Null when exportMovie opened no sheet, as happens with empty viewers.
        return exporter->sheetController();
    }
    // Puts a recording xdg-email first on PATH; answers the file it writes.
    QString installMailStandIn()
    {
        // Writes an executable shell script named xdg-email into a bin folder in the temporary
        // home.
        const QString bin = home.filePath("bin");
        QDir().mkpath(bin);
        const QString record = home.filePath("xdg-email.args");
        QFile script(bin + "/xdg-email");
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line to record + ".tmp" and then renames that
        // file to record. The record therefore appears complete, and a wait on its existence never
        // reads a half-written file.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                     QFile::encodeName(record) + ".tmp\"\nmv \"" + QFile::encodeName(record) +
                     ".tmp\" \"" + QFile::encodeName(record) + "\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // The previous PATH is kept in oldPath. The e-mail test puts PATH back through
        // PathRestorer.
        oldPath = qgetenv("PATH");
        // Prepending the bin folder makes this script the first xdg-email found on PATH.
        qputenv("PATH", QFile::encodeName(bin) + ":" + oldPath);
        return record;
    }

    ScriptedDialogs dialogs;
    QString pdfPath;
    QByteArray oldPath;
    QString bundlePath;
};

// Captures PATH when constructed and sets it back when destroyed, so a test that changes PATH
// restores it even when an ASSERT returns early.
struct PathRestorer
{
    QByteArray path = qgetenv("PATH");
    ~PathRestorer() { qputenv("PATH", path); }
};

} // namespace

TEST_F(ExportCommandsTest, EmptyViewersDisableEverythingAndCallsWriteNothing)
{
    EXPECT_FALSE(MovieExportController::validateExportToolbarItem(*capture));
    EXPECT_FALSE(ScreenshotExporter::canExport(*capture));
    dialogs.savePanelAnswer = home.filePath("shot.jpg");
    EXPECT_FALSE(
        ScreenshotExporter::exportScreenshot(*capture, area->view(), dialogs, test.alerts));
    // printDocument returns nothing and asks for its dialog on a later event loop turn, as the
    // printing test shows. Processing events gives it that turn before printDialogs is checked.
    ScreenshotExporter::printDocument(*capture, area->view(), dialogs);
    QCoreApplication::processEvents();
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_TRUE(dialogs.savePanelCalls.isEmpty());
    EXPECT_EQ(dialogs.printDialogs, 0);
    EXPECT_FALSE(QFile::exists(dialogs.savePanelAnswer));
    EXPECT_FALSE(QFile::exists(pdfPath));

    // Content in the right viewer alone is enough to enable the export toolbar item.
    load(false, fixturePath(Fixture::H264BFrames));
    EXPECT_TRUE(MovieExportController::validateExportToolbarItem(*capture));
}

TEST_F(ExportCommandsTest, SheetPanesFollowTheViewersAndThePreselection)
{
    const QString leftClip = clipNamed("left.mp4");
    const QString rightClip = clipNamed("right.mp4");

    // Only the right viewer: pane A chosen, pane B disabled.
    load(false, rightClip);
    // With only the right viewer loaded, pane A holds the right viewer's player, as checked below.
    ExportMovieWindowController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->sheetIsOpen());
    EXPECT_TRUE(sheet->sheetWindow()->isVisible());
    EXPECT_TRUE(sheet->paneButtonOn(ExportMovieWindowController::Pane::A));
    EXPECT_FALSE(sheet->paneButtonEnabled(ExportMovieWindowController::Pane::B));
    EXPECT_EQ(sheet->playerInA(), area->rightController()->movieView()->player());
    // Selecting the disabled pane B is ignored, so the right clip stays selected.
    sheet->selectMoviePane(ExportMovieWindowController::Pane::B); // disabled: no change
    EXPECT_EQ(sheet->selectedMovieLocation(), QUrl::fromLocalFile(rightClip));
    sheet->cancelSheet();
    EXPECT_FALSE(sheet->sheetIsOpen());

    // Both viewers: the left one is pane B; a remembered URL picks its pane
    // once and is cleared.
    load(true, leftClip);
    // The controller is built by hand instead of through openSheet, so the remembered URL is in
    // place before exportMovie reads it.
    exporter = std::make_unique<MovieExportController>(dialogs, test.alerts);
    exporter->setLastSelectedExportedMovieURL(QUrl::fromLocalFile(rightClip));
    exporter->exportMovie(*capture, area->view());
    sheet = exporter->sheetController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->locationForMovieInB(), QUrl::fromLocalFile(leftClip));
    EXPECT_EQ(sheet->locationForMovieInA(), QUrl::fromLocalFile(rightClip));
    EXPECT_EQ(sheet->selectedMovieLocation(), QUrl::fromLocalFile(rightClip));
    // The remembered URL selects pane A once and is then cleared from the controller.
    EXPECT_TRUE(exporter->lastSelectedExportedMovieURL().isEmpty());
    sheet->selectMoviePane(ExportMovieWindowController::Pane::B);
    EXPECT_FALSE(sheet->paneButtonOn(ExportMovieWindowController::Pane::A));
    EXPECT_EQ(sheet->selectedMovieLocation(), QUrl::fromLocalFile(leftClip));
    // A URL that matches neither pane leaves the selection unchanged.
    sheet->selectMovieAtURL(QUrl::fromLocalFile("/elsewhere.mov")); // unknown: no change
    EXPECT_EQ(sheet->selectedMovieLocation(), QUrl::fromLocalFile(leftClip));
}

TEST_F(ExportCommandsTest, SaveACopyKeepsTheExtensionAndLogsFailures)
{
    const QString clip = clipNamed("clips/swing.mp4");
    load(false, clip);
    ExportMovieWindowController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);

    // Cancel in the save dialog: the sheet stays open.
    dialogs.savePanelAnswer.clear();
    // With an empty answer the copy is cancelled. The dialog was offered the clip's file name and
    // its extension.
    sheet->videoSaveToFile();
    EXPECT_EQ(dialogs.savePanelCalls, QStringList{"swing.mp4|mp4"});
    EXPECT_TRUE(sheet->sheetIsOpen());

    // A name without the extension gets it; the copy is exact; the sheet closes.
    QDir().mkpath(home.filePath("out"));
    // The answer has no extension, so ".mp4" is appended. The space in the name is kept.
    dialogs.savePanelAnswer = home.filePath("out/for jane");
    int ended = -1;
    QObject::connect(sheet, &ExportMovieWindowController::sheetEnded,
                     [&](int code) { ended = code; });
    sheet->videoSaveToFile();
    // On a successful copy, sheetEnded is emitted with code 1 and the sheet closes.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(readFile(home.filePath("out/for jane.mp4")), readFile(clip));

    // A copy onto the source itself and a read-only destination are logged
    // and the sheet closes; the source is untouched.
    const QByteArray original = readFile(clip);
    // There are two failing destinations: the source file itself, and a path under /proc where no
    // file can be made.
    for (const QString &dest : {clip, QStringLiteral("/proc/movara-export.mp4")}) {
        sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        dialogs.savePanelAnswer = dest;
        sheet->videoSaveToFile();
        EXPECT_FALSE(sheet->sheetIsOpen());
    }
    EXPECT_EQ(readFile(clip), original);
    // Each failed copy writes one "Error: " line, so there are two at this point.
    EXPECT_EQ(todaysLog().count("Error: "), 2) << todaysLog().toStdString();

    // The file deleted since it was loaded.
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The clip is removed after the sheet opened, so the sheet still offers it while the copy
    // finds no source.
    ASSERT_TRUE(QFile::remove(clip));
    dialogs.savePanelAnswer = home.filePath("out/again.mp4");
    sheet->videoSaveToFile();
    EXPECT_FALSE(QFile::exists(dialogs.savePanelAnswer));
    // The missing source adds a third "Error: " line, and no copy appears.
    EXPECT_EQ(todaysLog().count("Error: "), 3);
}

TEST_F(ExportCommandsTest, EmailHandsSubjectAndAttachmentToXdgEmail)
{
    PathRestorer restorePath;
    // With the bundle path set, the e-mail subject is built from the path components below the
    // bundle, as the expected subject shows.
    const QString bundle = home.filePath("Videos/Movara Data.movaradata");
    bundlePath = bundle;
    const QString inBundle = bundle + "/students/jane doe/2019-05-02/swing.mp4";
    QDir().mkpath(QFileInfo(inBundle).absolutePath());
    ASSERT_TRUE(QFile::copy(fixturePath(Fixture::H264BFrames), inBundle));
    load(false, inBundle);

    const QString record = installMailStandIn();
    ExportMovieWindowController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The hand-off closes the sheet. The script runs in a separate process, so the test waits up
    // to 10 seconds for its record.
    sheet->videoEmail();
    EXPECT_FALSE(sheet->sheetIsOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 10000));
    // One argument per line. Skipping empty parts drops the trailing newline.
    const QStringList args = QString::fromUtf8(readFile(record)).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(args, (QStringList{"--utf8", "--subject",
                                 "Movara Export - Students | Jane Doe | 2019-05-02 | Swing.mp4",
                                 "--attach", inBundle}));
    EXPECT_TRUE(alerts().isEmpty());

    // Without xdg-email the user is told so.
    qputenv("PATH", QFile::encodeName(home.filePath("empty-bin")));
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->videoEmail();
    EXPECT_FALSE(sheet->sheetIsOpen());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(alerts()[0].contains("xdg-email")) << alerts()[0].toStdString();

    // A file deleted since it was loaded is logged and not handed on.
    QFile::remove(record);
    // Puts the script's folder back on PATH ahead of the original PATH.
    qputenv("PATH", QFile::encodeName(home.filePath("bin")) + ":" + restorePath.path);
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QFile::remove(inBundle));
    sheet->videoEmail();
    EXPECT_TRUE(todaysLog().contains("Error: ")) << todaysLog().toStdString();
    // Waits 200 ms so that any late launch would have had time to write the record before its
    // absence is checked.
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(record));
}

TEST_F(ExportCommandsTest, JpegShowsTheViewersAsTheWidgetsPaintThem)
{
    // The left viewer gets video and the right viewer a still picture, so both kinds are in the
    // capture.
    load(true, fixturePath(Fixture::H264BFrames));
    load(false, fixturePath(Fixture::StillPng));
    QWidget *window = area->view()->window();

    struct Case
    {
        const char *what;
        QList<int> sizes;
        QRect expected; // in window coordinates
    };
    const QWidget *lv = area->leftController()->movieView();
    const QWidget *rv = area->rightController()->movieView();
    // A widget's rectangle in window coordinates, matching the rectangle that `expected` is given
    // in.
    auto frameOf = [&](const QWidget *v) { return QRect(v->mapTo(window, QPoint()), v->size()); };

    // The first pass shows both viewers. The second collapses the left viewer.
    for (int collapse = 0; collapse < 2; ++collapse) {
        if (collapse) {
            // Sizes {0, 1000} collapse the left pane of the splitter. Processing events lets the
            // new layout take effect before the capture.
            area->movieSplitView()->setSizes({0, 1000});
            QCoreApplication::processEvents();
        }
        // When collapsed, the capture is the right viewer widened to the left by one divider
        // thickness. Otherwise it spans from the left viewer's top-left to the right viewer's
        // bottom-right, including the divider between them.
        const QRect expected = collapse
                                   ? frameOf(rv).adjusted(-KLVSplitView::kDividerThickness, 0, 0, 0)
                                   : QRect(frameOf(lv).topLeft(), frameOf(rv).bottomRight());
        // The answer has no extension, so the file written is shot0.jpg or shot1.jpg. The check
        // after the loop confirms that nothing was written under the bare name.
        dialogs.savePanelAnswer = home.filePath(QStringLiteral("shot%1").arg(collapse));
        ASSERT_TRUE(
            ScreenshotExporter::exportScreenshot(*capture, area->view(), dialogs, test.alerts));
        EXPECT_EQ(dialogs.savePanelCalls.last(), "Movara Image Export|jpg");
        const QImage jpeg(dialogs.savePanelAnswer + ".jpg", "JPEG");
        ASSERT_FALSE(jpeg.isNull()) << collapse;
        const QImage screen = window->grab(expected).toImage();
        EXPECT_EQ(jpeg.size(), screen.size()) << collapse;
        // A mean below 4 of 255 per channel leaves room for JPEG compression error while still
        // catching a wrong region.
        EXPECT_LT(meanDifference(jpeg, screen), 4.0) << collapse;
        // The pictures are in it, not a blank area.
        EXPECT_GT(meanDifference(jpeg, QImage(jpeg.size(), QImage::Format_RGB32)), 10.0);
    }
    EXPECT_FALSE(QFile::exists(home.filePath("shot0")));

    // A folder that cannot be written, a name taken by a folder: logged,
    // nothing written, no success, and the user is told which file and why.
    const QString taken = home.filePath("taken.jpg");
    // A folder named taken.jpg means the answer "taken" plus ".jpg" names a folder, not a file
    // that can be written.
    ASSERT_TRUE(QDir().mkpath(taken));
    for (const QString &answer : {QStringLiteral("/proc/movara-shot"), home.filePath("taken")}) {
        SCOPED_TRACE(answer.toStdString());
        test.alerts.shown.clear();
        dialogs.savePanelAnswer = answer;
        EXPECT_FALSE(
            ScreenshotExporter::exportScreenshot(*capture, area->view(), dialogs, test.alerts));
        // isFile is used instead of exists because the taken.jpg folder does exist.
        EXPECT_FALSE(QFileInfo(answer + ".jpg").isFile());
        EXPECT_TRUE(todaysLog().contains("Error: ")) << todaysLog().toStdString();
        ASSERT_EQ(test.alerts.shown.size(), 1);
        const Alert &alert = test.alerts.shown.front();
        // The message names the file. The informative text holds the full path, followed by more
        // than four further characters that carry the system's reason.
        EXPECT_TRUE(alert.messageText.contains(QFileInfo(answer).fileName() + ".jpg"))
            << alert.messageText.toStdString();
        EXPECT_TRUE(alert.informativeText.contains(answer + ".jpg"));
        // The system's reason follows the path.
        EXPECT_GT(alert.informativeText.size(), (answer + ".jpg").size() + 4)
            << alert.informativeText.toStdString();
    }
}

TEST_F(ExportCommandsTest, PrintingWritesOneLandscapePdfPageWithThePicture)
{
    load(false, fixturePath(Fixture::H264BFrames));
    // Nothing is printed during this call. The dialog runs on a later turn of the event loop,
    // which the next two lines check.
    ScreenshotExporter::printDocument(*capture, area->view(), dialogs);
    EXPECT_EQ(dialogs.printDialogs, 0); // on the next turn of the event loop
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.printDialogs == 1; }, 5000));
    // The printer is set to landscape before the dialog is reached.
    EXPECT_EQ(dialogs.printerOrientation, QPageLayout::Landscape);
    const QByteArray pdf = readFile(pdfPath);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QSize captured = ScreenshotExporter::videoAreaScreenshotImage(*capture).size();
    // The PDF embeds the picture with a width equal to the captured screenshot's pixel width, so
    // no pixels are dropped.
    EXPECT_TRUE(pdf.contains("/Width " + QByteArray::number(captured.width()))) << captured.width();
    // Matches "/Type /Page" followed by a newline, carriage return or space, so "/Type /Pages" is
    // not counted. Exactly one page is expected.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
              1);
}

TEST(ScreenshotPrintViewTest, HighDensityPictureKeepsAllItsPixelsInThePdf)
{
    QTemporaryDir dir;
    // 1600 by 800 pixels at a device pixel ratio of 2 is 800 by 400 in device-independent units.
    // The view's rectangle uses those units, yet the PDF must still hold all the pixels.
    QImage picture(1600, 800, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.setDevicePixelRatio(2.0);
    const ScreenshotPrintView view(QRectF(QPointF(0, 0), picture.deviceIndependentSize()), picture);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("p.pdf"));
    ASSERT_TRUE(view.renderTo(printer));
    const QByteArray pdf = readFile(dir.filePath("p.pdf"));
    EXPECT_TRUE(pdf.contains("/Width 1600"));
    EXPECT_TRUE(pdf.contains("/Height 800"));
}
