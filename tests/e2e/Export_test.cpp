// End to end: the real program opens two clips under a virtual X display,
// steps them, and through its test script exports a JPEG screenshot and
// prints to a PDF file. Both must hold the capture area exactly as the
// window shows it, with each viewer's frame in its place.
//
// Drawing a line needs mouse drawing, which the program does not have yet;
// the drawings' part of the picture is covered by the widget tests of the
// capture (it is the same widget rendering).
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

QJsonObject readJson(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object()
                                       : QJsonObject();
}

QRect rectOf(const QJsonObject &o)
{
    return QRect(o[QStringLiteral("x")].toInt(), o[QStringLiteral("y")].toInt(),
                 o[QStringLiteral("width")].toInt(), o[QStringLiteral("height")].toInt());
}

// The frame number inside `r` of a picture.
int frameShown(const QImage &picture, const QRect &r)
{
    const QImage crop = picture.copy(r.intersected(picture.rect()));
    return frameNumberInPicture(
        crop.scaled(320, 192, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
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
    const int object = pdf.indexOf("/Subtype /Image");
    if (object < 0)
        return {};
    const int dictStart = pdf.lastIndexOf("<<", object);
    const int streamWord = pdf.indexOf("stream", object);
    if (dictStart < 0 || streamWord < 0)
        return {};
    const QByteArray dict = pdf.mid(dictStart, streamWord - dictStart);
    int start = streamWord + 6;
    if (pdf.mid(start, 2) == "\r\n")
        start += 2;
    else if (pdf[start] == '\n')
        start += 1;
    const int end = pdf.indexOf("endstream", start);
    const QByteArray data = pdf.mid(start, end - start);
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
        QByteArray sized(4, '\0');
        const quint32 n = quint32(w) * quint32(h) * 3;
        sized[0] = char(n >> 24);
        sized[1] = char(n >> 16);
        sized[2] = char(n >> 8);
        sized[3] = char(n);
        const QByteArray rgb = qUncompress(sized + data);
        if (rgb.size() != int(n))
            return {};
        return QImage(reinterpret_cast<const uchar *>(rgb.constData()), w, h, w * 3,
                      QImage::Format_RGB888)
            .copy();
    }
    return {};
}

} // namespace

TEST(ExportEndToEnd, JpegAndPdfHoldTheViewersAsTheWindowShowsThem)
{
    if (!QFile::exists(movaraProgramPath()))
        GTEST_SKIP() << "the program is not built: " << qPrintable(movaraProgramPath());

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
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("wait-ready 30000\n"
                               "zoom left 0\nzoom right 0\n"
                               "step left 4\nstep right 9\n"
                               "capture-rect %1\n"
                               "grab %2\ndescribe %3\n"
                               "export-jpeg %4\nprint-pdf %5\nquit\n")
                    .arg(area, capture, layout, jpeg, pdf)
                    .toUtf8());
    }

    const movara::test::ScriptedRun run = movara::test::runScriptUnderXvfb(script, {a, b});
    ASSERT_TRUE(run.started) << run.output.constData();
    ASSERT_TRUE(run.finished) << run.output.constData();
    const QByteArray &output = run.output;
    if (output.contains("unknown command: capture-rect"))
        GTEST_SKIP() << "the program's test script does not run the export commands";
    EXPECT_EQ(run.exitCode, 0) << output.constData();

    const QRect captureArea = rectOf(readJson(area));
    const QJsonObject viewers = readJson(layout);
    const QImage window(capture);
    ASSERT_FALSE(window.isNull()) << output.constData();
    ASSERT_FALSE(captureArea.isEmpty());
    const QImage onScreen = window.copy(captureArea);
    // Each viewer's picture, relative to the capture area.
    const QRect left =
        rectOf(viewers[QStringLiteral("left")].toObject()).translated(-captureArea.topLeft());
    const QRect right =
        rectOf(viewers[QStringLiteral("right")].toObject()).translated(-captureArea.topLeft());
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
             QFile f(pdf);
             return f.open(QIODevice::ReadOnly) ? imageInPdf(f.readAll()) : QImage();
         }()},
    };
    for (const Case &c : cases) {
        ASSERT_FALSE(c.picture.isNull()) << c.what << "\n" << output.constData();
        EXPECT_EQ(c.picture.size(), onScreen.size()) << c.what;
        EXPECT_LT(meanDifference(c.picture, onScreen), 6.0) << c.what;
        EXPECT_EQ(frameShown(c.picture, left), leftFrame) << c.what;
        EXPECT_EQ(frameShown(c.picture, right), rightFrame) << c.what;
    }
}
