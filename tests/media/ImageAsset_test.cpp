/*
 * Checks ImageAsset's conversion of a still picture into a one-frame MJPEG movie. The movie is
 * written under TMPDIR with a UUID base name. It is shared by every request made while an asset
 * holding it is alive, and deleted when the last holder lets go. The fixture sends TMPDIR to a
 * private folder and captures the writer's console lines, so tests can count conversions and cache
 * hits by line prefix. Orientation metadata and animated GIFs are checked through the poster
 * frame, and inputs that are not decodable images must come back as plain, unconverted assets.
 */
#include "media/ImageAsset.h"
#include "media/PosterFrame.h"
#include "media/StillImageMovieWriter.h"
#include "support/MediaFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

using namespace movara;
using test::Fixture;
using test::fixturePath;

namespace {

// Points the temporary folder at a fresh directory and records the console.
class ImageAssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // m_tmp already exists here because members are built before SetUp; the old value is kept
        // so TearDown can restore TMPDIR.
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        // The sink is set on the class, not the fixture, so TearDown clears it again before this
        // lambda's captured this goes away.
        StillImageMovieWriter::setConsoleSink([this](const QString &line) { console << line; });
    }
    void TearDown() override
    {
        StillImageMovieWriter::setConsoleSink({});
        qputenv("TMPDIR", m_oldTmp);
    }
    QStringList temporaryMovies() const
    {
        return QDir(m_tmp.path()).entryList({QStringLiteral("*.mov")}, QDir::Files);
    }
    // Matches by prefix, so a message followed by a path or a duration still counts.
    int count(const QString &prefix) const
    {
        return int(std::count_if(console.begin(), console.end(),
                                 [&](const QString &line) { return line.startsWith(prefix); }));
    }
    // Inputs go into m_files, apart from m_tmp, so they are never counted among the temporary
    // movies.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    QStringList console;
    QTemporaryDir m_tmp;
    QTemporaryDir m_files;
    QByteArray m_oldTmp;
};

// Saves image as a JPEG at quality 95, then splices an APP1 segment carrying the Exif payload
// right after the two-byte start marker. The big-endian length counts its own two bytes plus the
// payload, hence the +2.
QByteArray jpegWithOrientation6(const QImage &image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    const QByteArray app1 = QByteArray("Exif\0\0", 6) +
                            QByteArray::fromHex("4d4d002a000000080001011200030000000100060000"
                                                "00000000");
    QByteArray segment = QByteArray::fromHex("ffe1");
    segment.append(char((app1.size() + 2) >> 8)).append(char((app1.size() + 2) & 0xff));
    return jpeg.left(2) + segment + app1 + jpeg.mid(2);
}

} // namespace

TEST_F(ImageAssetTest, AnImageBecomesOneCachedMovieFrameOwnedByItsAsset)
{
    const QUrl url = QUrl::fromLocalFile(fixturePath(Fixture::StillPng));
    MediaAssetPtr first = ImageAsset::assetConvertingImagesAtURL(url);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->isPlayable()) << first->errorString().toStdString();
    EXPECT_EQ(first->frameIndex().frameCount(), 1);
    // Exactly one frame at 30 fps.
    EXPECT_EQ(first->duration(), MediaTime(1, 30));
    EXPECT_EQ(first->displaySize(), QSize(320, 192));
    EXPECT_EQ(first->videoTrack()->codecName, QLatin1String("mjpeg"));
    const QStringList movies = temporaryMovies();
    ASSERT_EQ(movies.size(), 1);
    // The asset plays from the temporary movie, whose base name must parse as a UUID.
    EXPECT_EQ(QDir(m_tmp.path()).filePath(movies[0]), first->path());
    EXPECT_FALSE(QUuid::fromString(QFileInfo(movies[0]).completeBaseName()).isNull());

    // The picture survives the trip.
    EXPECT_EQ(test::frameNumberInPicture(PosterFrame::posterFrameAtTime(first, MediaTime::zero())),
              0);

    // A second request while the first asset is held converts nothing.
    MediaAssetPtr second = ImageAsset::assetConvertingImagesAtURL(url);
    // Same pointer, so the whole test so far has logged one conversion and one cache hit.
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(count(QStringLiteral("Converting to AVAsset took ")), 1);
    EXPECT_EQ(count(QStringLiteral("Got cached asset for image URL")), 1);

    // The movie goes with the last holder; the next request converts again.
    first.reset();
    // Dropping first leaves the movie in place because second still shares the asset; only the
    // second reset deletes it and logs one removal.
    EXPECT_EQ(temporaryMovies().size(), 1);
    second.reset();
    EXPECT_TRUE(temporaryMovies().isEmpty());
    EXPECT_EQ(count(QStringLiteral("Removing temporary image asset URL")), 1);
    MediaAssetPtr third = ImageAsset::assetConvertingImagesAtURL(url);
    ASSERT_TRUE(third && third->isPlayable());
    // The cache forgot the URL together with the asset, so this request converts anew: conversions
    // reach 2 while cache hits stay at 1.
    EXPECT_EQ(count(QStringLiteral("Converting to AVAsset took ")), 2);
    EXPECT_EQ(count(QStringLiteral("Got cached asset for image URL")), 1);
}

TEST_F(ImageAssetTest, OrientationAndFirstFrameAreTakenFromTheImage)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Left half red, right half blue: after conversion, red must be at the top and blue at the
    // bottom of the 20 by 40 frame.
    QPainter(&picture).fillRect(0, 0, 20, 20, Qt::red);
    const QString rotated = writeFile(QStringLiteral("turned.jpg"), jpegWithOrientation6(picture));
    MediaAssetPtr asset = ImageAsset::assetConvertingImagesAtURL(QUrl::fromLocalFile(rotated));
    ASSERT_TRUE(asset && asset->isPlayable());
    // The 40 by 20 picture is shown 20 by 40, so the Exif orientation is applied during
    // conversion.
    EXPECT_EQ(asset->displaySize(), QSize(20, 40));
    const QImage upright = PosterFrame::posterFrameAtTime(asset, MediaTime::zero());
    ASSERT_EQ(upright.size(), QSize(20, 40));
    EXPECT_GT(QColor(upright.pixel(10, 5)).red(), 200);
    EXPECT_GT(QColor(upright.pixel(10, 35)).blue(), 200);

    MediaAssetPtr gif = ImageAsset::assetConvertingImagesAtURL(
        QUrl::fromLocalFile(fixturePath(Fixture::AnimatedGif)));
    ASSERT_TRUE(gif && gif->isPlayable());
    // Only one frame is kept from the animated GIF, and it is the first, whose picture shows 0.
    EXPECT_EQ(gif->frameIndex().frameCount(), 1);
    EXPECT_EQ(test::frameNumberInPicture(PosterFrame::posterFrameAtTime(gif, MediaTime::zero())),
              0);
}

TEST_F(ImageAssetTest, EverythingElseOpensAsAPlainAssetWithoutConversion)
{
    const QString movie = fixturePath(Fixture::H264BFrames);
    // PNG signature and header bytes, then nothing a decoder can use.
    const QString brokenPng = writeFile(
        QStringLiteral("broken.png"),
        QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000040000000400802000000") +
            QByteArray(200, '\x07'));
    // The undecodable PNG's playability is left to the opener; every case must still skip
    // conversion.
    const struct
    {
        const char *what;
        QString path;
        std::optional<bool> playable; // unset: the opener's own judgement
    } cases[] = {
        {"a movie", movie, true},
        {"a missing image", m_files.filePath(QStringLiteral("gone.png")), false},
        {"an image that does not decode", brokenPng, std::nullopt},
        {"an empty file", fixturePath(Fixture::ZeroBytes), false},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so the zero counts below apply to this input alone.
        console.clear();
        MediaAssetPtr asset = ImageAsset::assetConvertingImagesAtURL(QUrl::fromLocalFile(c.path));
        ASSERT_TRUE(asset) << c.what;
        // The asset keeps the caller's path rather than a temporary movie, which shows no
        // conversion took place.
        EXPECT_EQ(asset->path(), c.path) << c.what;
        if (c.playable) {
            EXPECT_EQ(asset->isPlayable(), *c.playable) << c.what;
        }
        EXPECT_EQ(count(QStringLiteral("Got cached asset")), 0) << c.what;
        EXPECT_EQ(count(QStringLiteral("Converting to AVAsset took ")), 0) << c.what;
        // Nothing is cached under the URL either.
        EXPECT_FALSE(ImageAsset::imageAssetForURL(QUrl::fromLocalFile(c.path))) << c.what;
        EXPECT_TRUE(temporaryMovies().isEmpty()) << c.what;
    }
}
