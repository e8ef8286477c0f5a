/*
 * Tests StillImageMovieWriter: how it turns a picture's size into a frame size, the one-frame
 * Motion JPEG movie in mov format that it writes, and its console messages on failure. It also
 * tests loadImage, which reads still pictures. Written movies are checked with probeMovie and by
 * decoding the frame back, sampling both halves of a red-and-blue picture with a colour tolerance
 * for JPEG loss. loadImage is fed a JPEG with an orientation block added by hand, an animated GIF,
 * a JPEG cut in half, and bytes that are no image.
 */
#include "media/StillImageMovieWriter.h"
#include "support/PlayerFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace movara;
using movara::test::probeMovie;

namespace {

// Left half red, right half blue.
QImage twoColourImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // The right half takes width - width / 2 columns, so an odd width is fully covered: 641 gives
    // 320 red and 321 blue.
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

// Each channel may differ by up to tolerance, 24 by default, since JPEG compression shifts
// colours.
bool near(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A JPEG with an EXIF block that asks for the given orientation.
QByteArray jpegWithOrientation(const QImage &image, quint16 orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    // APP1 "Exif": big-endian TIFF header, one IFD entry 0x0112 (SHORT) = orientation.
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"
                                          "0001"
                                          "011200030000000100000000"
                                          "00000000");
    // The orientation goes into the entry high byte first, as the big-endian header requires.
    tiff[8 + 2 + 8] = char(orientation >> 8);
    tiff[8 + 2 + 9] = char(orientation & 0xff);
    QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment length counts its own two length bytes, hence the + 2.
    const int length = app1.size() + 2;
    QByteArray segment = QByteArray::fromHex("ffe1");
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(app1);
    // The new APP1 segment goes straight after the two-byte start-of-image marker, ahead of
    // everything the encoder wrote.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace

TEST(StillImageMovieWriter, FrameSizeTruncatesAndRejectsUnusableSizes)
{
    struct Case
    {
        QSizeF in;
        QSize out;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes are truncated, not rounded: 640.6 gives 640 and 1920.999 gives 1920. A side of 0.9,
    // zero, a negative value, NaN or 70000 gives an empty QSize.
    const Case cases[] = {
        {{640.6, 480.4}, {640, 480}},
        {{1.0, 1.0}, {1, 1}},
        {{1920.999, 1080.0}, {1920, 1080}},
        {{0.9, 100.0}, {}},
        {{100.0, 0.0}, {}},
        {{-5.0, 10.0}, {}},
        {{nan, 10.0}, {}},
        {{70000.0, 10.0}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StillImageMovieWriter::frameSizeFor(c.in), c.out)
            << c.in.width() << " x " << c.in.height();
}

TEST(StillImageMovieWriter, WritesOneMotionJpegFrameOfOneThirtiethSecond)
{
    QTemporaryDir dir;
    struct Case
    {
        QImage image;
        QSize expected;
    };
    QImage retina = twoColourImage(1922, 1441);
    // 1922 / 3 and 1441 / 3 are 640.67 and 480.33. The frame takes this device-independent size,
    // truncated to 640 x 480.
    retina.setDevicePixelRatio(3.0); // 640.67 x 480.33 device-independent
    const Case cases[] = {
        {twoColourImage(320, 192), {320, 192}},
        {twoColourImage(641, 481), {641, 481}}, // odd sizes survive chroma subsampling
        {retina, {640, 480}},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("still%1.mov").arg(n++));
        QString error;
        ASSERT_TRUE(StillImageMovieWriter::write(c.image, path, &error)) << error.toStdString();
        const test::ProbedMovie movie = probeMovie(path);
        ASSERT_TRUE(movie.ok);
        EXPECT_TRUE(movie.formatName.startsWith(QLatin1String("mov")));
        EXPECT_EQ(movie.videoCodec, QLatin1String("mjpeg"));
        EXPECT_EQ(QSize(movie.width, movie.height), c.expected);
        // One frame lasting 1/30 s, with no audio.
        EXPECT_EQ(movie.videoFrames, 1);
        EXPECT_NEAR(movie.videoSeconds, 1.0 / 30.0, 1e-6);
        EXPECT_FALSE(movie.hasAudio);

        const QList<QImage> frames = test::decodedFrames(path, 1);
        ASSERT_EQ(frames.size(), 1);
        const QImage &frame = frames.front();
        // Samples at a quarter and three quarters of the width stay clear of the red-blue seam,
        // where compression blends the colours.
        EXPECT_TRUE(near(frame.pixelColor(frame.width() / 4, frame.height() / 2), Qt::red));
        EXPECT_TRUE(near(frame.pixelColor(frame.width() * 3 / 4, frame.height() / 2), Qt::blue));
    }
}

TEST(StillImageMovieWriter, FailuresPrintTheirMessageAndLeaveNoFile)
{
    QStringList console;
    // The sink adds each console line to the local list. It is reset at the end because the lambda
    // holds a reference to that list, which is destroyed when the test returns.
    StillImageMovieWriter::setConsoleSink([&](const QString &line) { console << line; });
    QTemporaryDir dir;

    const QString emptyPath = dir.filePath(QStringLiteral("empty.mov"));
    // A null image fails, leaves no file and prints exactly one line carrying the return code in
    // brackets.
    EXPECT_FALSE(StillImageMovieWriter::write(QImage(), emptyPath));
    EXPECT_FALSE(QFile::exists(emptyPath));
    ASSERT_EQ(console.size(), 1);
    EXPECT_TRUE(console[0].startsWith(QLatin1String("Failed to create buffer (CV return code ")));
    EXPECT_TRUE(console[0].endsWith(QLatin1Char(')')));

    console.clear();
    const QString unwritable = dir.filePath(QStringLiteral("missing-folder/still.mov"));
    QString error;
    // A path inside a missing folder fails, sets error, leaves no file and prints one line.
    EXPECT_FALSE(StillImageMovieWriter::write(twoColourImage(16, 16), unwritable, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(unwritable));
    ASSERT_EQ(console.size(), 1);
    EXPECT_TRUE(console[0].startsWith(QLatin1String("Writer failed to start writing: ")));
    StillImageMovieWriter::setConsoleSink({});
}

TEST(StillImageMovieWriter, LoadImageAppliesOrientationTakesFirstFrameAndKeepsWhatDecodes)
{
    QTemporaryDir dir;

    // Orientation 6: the stored picture is turned a quarter clockwise to show.
    const QString rotated = dir.filePath(QStringLiteral("rotated.jpg"));
    {
        QFile file(rotated);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpegWithOrientation(twoColourImage(40, 20), 6));
    }
    QImage image = StillImageMovieWriter::loadImage(rotated);
    ASSERT_FALSE(image.isNull());
    // Orientation 6 turns the 40 x 20 picture into 20 x 40. The red left half becomes the top and
    // the blue right half the bottom, hence red at y 5 and blue at y 35.
    EXPECT_EQ(image.size(), QSize(20, 40));
    EXPECT_TRUE(near(image.pixelColor(10, 5), Qt::red));
    EXPECT_TRUE(near(image.pixelColor(10, 35), Qt::blue));

    // An animated GIF: red first, then blue for the rest.
    const QString gif = test::generatedMedia(
        QStringLiteral("red-then-blue.gif"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=red:s=32x32:r=10:d=0.1"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=blue:s=32x32:r=10:d=0.7"), QStringLiteral("-filter_complex"),
         QStringLiteral("[0:v][1:v]concat=n=2:v=1:a=0")});
    ASSERT_FALSE(gif.isEmpty());
    // The lavfi arguments give one red frame, 0.1 s at 10 fps, followed by seven blue ones. The
    // loaded image must be the red first frame, with a wider tolerance of 40.
    image = StillImageMovieWriter::loadImage(gif);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(near(image.pixelColor(16, 16), Qt::red, 40));

    // A JPEG cut off half way still gives the rows that arrived.
    QByteArray whole;
    {
        // Noise below the red top band makes the picture data outweigh the headers.
        QImage noisy(256, 256, QImage::Format_RGB32);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                noisy.setPixel(x, y,
                               y < 32
                                   ? qRgb(255, 0, 0)
                                   : qRgb((x * 37 + y * 91) % 256, (x * y) % 256, (x ^ y) % 256));
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        noisy.save(&buffer, "JPEG", 90);
    }
    const QString partial = dir.filePath(QStringLiteral("partial.jpg"));
    {
        QFile file(partial);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Only the first half of the bytes is written. The picture must keep its full 256 x 256
        // size, and the red band at the top, decoded first, must survive.
        file.write(whole.left(whole.size() / 2));
    }
    image = StillImageMovieWriter::loadImage(partial);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(256, 256));
    EXPECT_TRUE(near(image.pixelColor(8, 2), Qt::red));

    // Not an image at all.
    const QString garbage = dir.filePath(QStringLiteral("garbage.png"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A thousand copies of one byte are no image, so loadImage must answer a null image and a
        // non-empty error.
        file.write(QByteArray(1000, '\x5a'));
    }
    QString error;
    EXPECT_TRUE(StillImageMovieWriter::loadImage(garbage, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}
