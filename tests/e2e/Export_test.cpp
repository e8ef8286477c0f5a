// End to end: the real program opens two clips under a virtual X display,
// steps them, a line is drawn over the left one with the real pointer, and
// through its test script it exports a JPEG screenshot and prints to a PDF
// file. Both must hold the capture area exactly as the window shows it,
// with each viewer's frame and the red line in their places.
#include "support/CaptureChecks.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

#include "support/ScriptedRun.h"
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

using namespace movara::test;

namespace {

// The frame number inside `r` of a picture.
int frameShown(const QImage &picture, const QRect &r)
{
    // Clipping the rectangle to the picture keeps a viewer that reaches past the capture's edge
    // from producing a crop with an area outside the image.
    const QImage crop = picture.copy(r.intersected(picture.rect()));
    // The crop is scaled to a fixed 320×192, ignoring aspect, whatever size the viewer drew it,
    // before the frame number is read from it.
    return frameNumberInPicture(
        crop.scaled(320, 192, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Mean absolute difference per colour channel, from 0 to 255: a single pixel whose red alone is
// off by 30 adds 30 to the sum and counts as 10 once divided over its three channels.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // Pictures of different sizes, or a null one, score the maximum of 255, so any threshold check
    // fails.
    if (x.size() != y.size() || x.isNull())
        return 255;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

// The one picture a printed page carries: the first image object's stream
// (JPEG, or deflated RGB samples).
QImage imageInPdf(const QByteArray &pdf)
{
    // Only the first image object is read; the dictionary is taken as the nearest "<<" before it,
    // running up to the word "stream".
    const int object = pdf.indexOf("/Subtype /Image");
    if (object < 0)
        return {};
    const int dictStart = pdf.lastIndexOf("<<", object);
    const int streamWord = pdf.indexOf("stream", object);
    if (dictStart < 0 || streamWord < 0)
        return {};
    const QByteArray dict = pdf.mid(dictStart, streamWord - dictStart);
    // The data begins after the six letters of "stream" and the line end that follows, which may
    // be CRLF or a bare LF.
    int start = streamWord + 6;
    if (pdf.mid(start, 2) == "\r\n")
        start += 2;
    else if (pdf[start] == '\n')
        start += 1;
    const int end = pdf.indexOf("endstream", start);
    const QByteArray data = pdf.mid(start, end - start);
    // Reads the number after a key in the dictionary, cutting at the first blank and then at a
    // '/': "/Width 640/Height 480" gives 640 for "/Width". A missing key gives 0.
    auto number = [&](const char *key) {
        const int i = dict.indexOf(key);
        return i < 0 ? 0
                     : dict.mid(i + int(strlen(key)))
                           .trimmed()
                           .split(' ')
                           .value(0)
                           .split('/')
                           .value(0)
                           .trimmed()
                           .toInt();
    };
    if (dict.contains("/DCTDecode"))
        return QImage::fromData(data, "JPEG");
    if (dict.contains("/FlateDecode")) {
        const int w = number("/Width");
        const int h = number("/Height");
        // qUncompress wants the expected length as four big-endian bytes in front of a zlib
        // stream, which is what a Flate stream is; for 640×480 RGB that is 921600.
        QByteArray sized(4, '\0');
        const quint32 n = quint32(w) * quint32(h) * 3;
        sized[0] = char(n >> 24);
        sized[1] = char(n >> 16);
        sized[2] = char(n >> 8);
        sized[3] = char(n);
        const QByteArray rgb = qUncompress(sized + data);
        // Data that does not inflate to exactly three bytes per pixel, such as another colour
        // space or bit depth, yields a null image.
        if (rgb.size() != int(n))
            return {};
        // QImage over borrowed bytes does not own them; copy() gives the result its own buffer
        // before rgb goes away.
        return QImage(reinterpret_cast<const uchar *>(rgb.constData()), w, h, w * 3,
                      QImage::Format_RGB888)
            .copy();
    }
    // Any other filter yields a null image, which the test reports as a failure.
    return {};
}

} // namespace

TEST(ExportEndToEnd, JpegAndPdfHoldTheViewersAsTheWindowShowsThem)
{
    MOVARA_REQUIRE_END_TO_END();

    TempHome home;
    const QString a = fixturePath(Fixture::H264BFrames);
    const QString b = fixturePath(Fixture::H264Ntsc);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());

    const QString capture = home.filePath(QStringLiteral("capture.png"));
    const QString layout = home.filePath(QStringLiteral("layout.json"));
    const QString area = home.filePath(QStringLiteral("area.json"));
    const QString jpeg = home.filePath(QStringLiteral("export shot.jpg"));
    const QString pdf = home.filePath(QStringLiteral("print.pdf"));
    const QString script = home.filePath(QStringLiteral("script.txt"));
    // The line runs from (0.2, 0.8) to (0.8, 0.2) of the left picture, so every point on it has x
    // + y = 1; the points checked below, (0.35, 0.65) and (0.65, 0.35), lie on it.
    const QString commands = QStringLiteral("wait-ready 30000\n"
                                            "zoom left 0\nzoom right 0\n"
                                            "step left 4\nstep right 9\n"
                                            "tool 2\n"
                                            "mouse left down 0.2 0.8\nmouse left move 0.5 0.5\n"
                                            "mouse left up 0.8 0.2\n"
                                            "capture-rect %1\n"
                                            "grab %2\ndescribe %3\n"
                                            "export-jpeg %4\nprint-pdf %5\nquit\n")
                                 .arg(area, capture, layout, jpeg, pdf);
    const ScriptedRun run = runScriptTextUnderXvfb(script, commands, {a, b});
    ASSERT_TRUE(run.started) << run.output.constData();
    ASSERT_TRUE(run.finished) << run.output.constData();
    const QByteArray &output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output.constData();

    const QRect captureArea = rectFromJson(readJsonFile(area));
    const QJsonObject viewers = readJsonFile(layout);
    const QImage window(capture);
    ASSERT_FALSE(window.isNull()) << output.constData();
    ASSERT_FALSE(captureArea.isEmpty());
    // The layout rectangles are in window coordinates; moving them by the capture area's top left
    // puts them in the crop and the exports: a viewer at (10, 50) with the area at (0, 40) lands
    // at (10, 10).
    const QImage onScreen = window.copy(captureArea);
    // Each viewer's picture, relative to the capture area.
    const QRect left =
        rectFromJson(viewers[QStringLiteral("left")].toObject()).translated(-captureArea.topLeft());
    const QRect right = rectFromJson(viewers[QStringLiteral("right")].toObject())
                            .translated(-captureArea.topLeft());
    // The steps of 4 and 9 in the script count from each clip's first source frame.
    const int leftFrame = factsOf(Fixture::H264BFrames).firstSourceFrame + 4;
    const int rightFrame = factsOf(Fixture::H264Ntsc).firstSourceFrame + 9;
    ASSERT_EQ(frameShown(onScreen, left), leftFrame);
    ASSERT_EQ(frameShown(onScreen, right), rightFrame);

    struct Case
    {
        const char *what;
        QImage picture;
    };
    const Case cases[] = {
        {"jpeg", QImage(jpeg, "JPEG")},
        {"pdf",
         [&] {
             // The PDF is read when the table is built; a file that cannot be opened becomes a
             // null image, reported with the program's output below.
             QFile f(pdf);
             return f.open(QIODevice::ReadOnly) ? imageInPdf(f.readAll()) : QImage();
         }()},
    };
    // Points on the line, relative to the capture area.
    const QPoint onLine[] = {
        left.topLeft() + QPoint(qRound(0.35 * left.width()), qRound(0.65 * left.height())),
        left.topLeft() + QPoint(qRound(0.65 * left.width()), qRound(0.35 * left.height())),
    };
    // The window itself must show the line first, so a failure in an export is not blamed on
    // drawing that never happened.
    for (const QPoint &p : onLine)
        ASSERT_TRUE(drawingRedNear(onScreen, p)) << "the window shows no line at " << p.x();
    for (const Case &c : cases) {
        ASSERT_FALSE(c.picture.isNull()) << c.what << "\n" << output.constData();
        for (const QPoint &p : onLine)
            EXPECT_TRUE(drawingRedNear(c.picture, p)) << c.what << ": no line at " << p.x();
        EXPECT_EQ(c.picture.size(), onScreen.size()) << c.what;
        // The threshold of 6 leaves room for JPEG compression noise while still catching a shifted
        // or rescaled picture.
        EXPECT_LT(meanDifference(c.picture, onScreen), 6.0) << c.what;
        EXPECT_EQ(frameShown(c.picture, left), leftFrame) << c.what;
        EXPECT_EQ(frameShown(c.picture, right), rightFrame) << c.what;
    }
}
