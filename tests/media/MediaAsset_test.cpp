// Opening real files: frame index against ffprobe, track descriptions, and
// files that are broken in the ways files arrive broken.
#include "media/FrameSource.h"
#include "media/MediaAsset.h"
#include "media/MediaFileTypes.h"
#include "support/MediaFixtures.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <gtest/gtest.h>

#include <cmath>

using namespace movara;
using namespace movara::test;

namespace {

// An empty path is recorded as a test failure but still passed to open.
MediaAssetPtr openFixture(Fixture kind)
{
    const QString path = fixturePath(kind);
    EXPECT_FALSE(path.isEmpty());
    return MediaAsset::open(path);
}

// Points the temporary folder at a private one while alive, so files left
// behind by the code under test can be seen apart from other programs'.
class PrivateTempFolder
{
public:
    // m_dir is declared first, so it exists before TMPDIR is pointed at it; the previous value is
    // kept in m_old.
    PrivateTempFolder() : m_old(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    }
    // Restores TMPDIR before m_dir's own destructor removes the folder.
    ~PrivateTempFolder() { qputenv("TMPDIR", m_old); }
    QStringList entries() const
    {
        // Lists files and folders alike, excluding . and .., so a leftover of either kind shows
        // up.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

} // namespace

TEST(MediaAsset, FrameCountsAgreeWithFfprobe)
{
    for (const FixtureFacts &f : allFixtures()) {
        // Fixtures without video have no frames to compare and are skipped.
        if (!f.video)
            continue;
        SCOPED_TRACE(f.name);
        const QString path = fixturePath(f.kind);
        const MediaAssetPtr asset = MediaAsset::open(path);
        ASSERT_TRUE(asset->isPlayable()) << asset->errorString().toStdString();
        // ffprobe counts the frames on its own; the index must match it exactly, begin at time
        // zero and hold at least one keyframe.
        EXPECT_EQ(asset->frameIndex().frameCount(), ffprobeFrameCount(path));
        EXPECT_GE(asset->frameIndex().keyframeCount(), 1);
        EXPECT_EQ(asset->frameIndex().timeOfFrame(0), MediaTime::zero());
    }
}

TEST(MediaAsset, DescribesTracks)
{
    struct Case
    {
        Fixture kind;
        float frameRate;
        QSize natural;
        QSize display;
        int rotation;
        bool audio;
        int frameCount;
    };
    // Display size is natural size after rotation and pixel aspect: the 90 and 270 degree clips
    // turn 320x192 into 192x320, and the anamorphic clip widens to 640. Still images report frame
    // rate 0 and one frame. The NTSC rate, 30000/1001 or about 29.97, is compared within 0.01.
    const Case cases[] = {
        {Fixture::H264BFrames, 30, {320, 192}, {320, 192}, 0, true, 90},
        {Fixture::H264Ntsc, 30000.0f / 1001, {320, 192}, {320, 192}, 0, false, 60},
        {Fixture::H264Fps240, 240, {320, 192}, {320, 192}, 0, false, 240},
        {Fixture::H264EditList, 30, {320, 192}, {320, 192}, 0, false, 60},
        {Fixture::Rotate90, 30, {320, 192}, {192, 320}, 90, false, 30},
        {Fixture::Rotate270, 30, {320, 192}, {192, 320}, 270, false, 30},
        {Fixture::ZeroDisplayMatrix, 30, {320, 192}, {320, 192}, 0, false, 30},
        {Fixture::AnamorphicSar, 30, {320, 192}, {640, 192}, 0, false, 30},
        {Fixture::StillPng, 0, {320, 192}, {320, 192}, 0, false, 1},
        {Fixture::AnimatedGif, 0, {320, 192}, {320, 192}, 0, false, 1},
        {Fixture::PngNamedMov, 0, {320, 192}, {320, 192}, 0, false, 1},
    };
    for (const Case &c : cases) {
        const MediaAssetPtr asset = openFixture(c.kind);
        SCOPED_TRACE(factsOf(c.kind).name);
        ASSERT_TRUE(asset->isPlayable()) << asset->errorString().toStdString();
        EXPECT_NEAR(asset->frameRateOfFirstVisualTrack(), c.frameRate, 0.01);
        EXPECT_EQ(asset->naturalSizeOfFirstVisualTrack(), c.natural);
        EXPECT_EQ(asset->displaySize(), c.display);
        EXPECT_EQ(asset->videoTrack()->rotation, c.rotation);
        EXPECT_EQ(asset->hasAudio(), c.audio);
        EXPECT_EQ(asset->frameIndex().frameCount(), c.frameCount);
    }

    // At 240 fps the suggested rate is 30/240 = 0.125 and the longest frame time is 5 ms, the same
    // figures MediaTimeHelpers gives for rate 240.
    const MediaAssetPtr fast = openFixture(Fixture::H264Fps240);
    EXPECT_FLOAT_EQ(fast->suggestedPlaybackRate(), 0.125f);
    EXPECT_EQ(fast->maximumFrameTimeOfFirstVisualTrack(), 5);

    const MediaAssetPtr image = openFixture(Fixture::StillPng);
    EXPECT_TRUE(image->isImage());
    // A still image lasts one frame at 30 fps.
    EXPECT_EQ(image->duration(), MediaTime(1, 30));
}

TEST(MediaAsset, TimelineStartsAtFirstFrame)
{
    // A transport stream starts its clock at 1.4 s; the asset's timeline at 0.
    const MediaAssetPtr ts = openFixture(Fixture::H264TransportStream);
    ASSERT_TRUE(ts->isPlayable());
    EXPECT_GT(ts->startSeconds(), 1.0);
    // startSeconds keeps the container clock, while the frame index is rebased so frame 0 sits at
    // zero.
    EXPECT_EQ(ts->frameIndex().timeOfFrame(0), MediaTime::zero());
    EXPECT_NEAR(ts->duration().seconds(), 2.0, 0.01);

    // Audio longer than video: the asset lasts as long as its audio, the
    // frames as long as the video.
    const MediaAssetPtr longAudio = openFixture(Fixture::AudioLongerThanVideo);
    ASSERT_TRUE(longAudio->isPlayable());
    // videoDuration follows the 30 video frames at 1 s, while duration follows the 3 s audio.
    EXPECT_NEAR(longAudio->videoDuration().seconds(), 1.0, 0.01);
    EXPECT_NEAR(longAudio->duration().seconds(), 3.0, 0.05);
    EXPECT_EQ(longAudio->frameIndex().frameCount(), 30);

    const MediaAssetPtr audio = openFixture(Fixture::AudioOnly);
    EXPECT_TRUE(audio->isPlayable());
    EXPECT_TRUE(audio->hasAudio());
    // With no video track, the frame rate falls back to 0.
    EXPECT_EQ(audio->videoTrack(), nullptr);
    EXPECT_NEAR(audio->duration().seconds(), 1.0, 0.05);
    EXPECT_EQ(audio->frameRateOfFirstVisualTrack(), 0.0f);
}

TEST(MediaAsset, SoundOnlyFilesPlayWithoutVideoAndKeepTheirCover)
{
    // A cover is an attached picture: read as the cover, never as a video
    // track with frames.
    for (const SoundOnlyFile &c : soundOnlyFixtures()) {
        SCOPED_TRACE(factsOf(c.kind).name);
        const MediaAssetPtr asset = openFixture(c.kind);
        EXPECT_TRUE(asset->isPlayable()) << asset->errorString().toStdString();
        EXPECT_TRUE(asset->hasAudio());
        EXPECT_EQ(asset->videoTrack(), nullptr);
        EXPECT_TRUE(asset->frameIndex().isEmpty());
        // An MP3 runs on past 1 s by its encoder's delay and last frame.
        EXPECT_NEAR(asset->duration().seconds(), 1.0, 0.15);
        // A sound-only file still counts as audio-visual for MediaFileTypes.
        EXPECT_TRUE(MediaFileTypes::isAudioVisualFile(QUrl::fromLocalFile(asset->path())));
        // The cover is null exactly when the fixture carries none.
        EXPECT_EQ(asset->coverPicture().isNull(), !c.cover);
        if (c.cover) {
            EXPECT_EQ(asset->coverPicture().size(), QSize(64, 48));
            // The colour passes through the generator's YUV: within a step or two.
            const QColor shown = asset->coverPicture().pixelColor(32, 24);
            const QColor made = QColor::fromRgb(kCoverColour);
            // Absolute differences of red, green and blue are summed, and the total may be at most
            // 8.
            EXPECT_LE(std::abs(shown.red() - made.red()) + std::abs(shown.green() - made.green()) +
                          std::abs(shown.blue() - made.blue()),
                      8)
                << shown.name().toStdString();
        }
    }
    // Files with frames carry no cover here.
    EXPECT_TRUE(openFixture(Fixture::H264BFrames)->coverPicture().isNull());
    EXPECT_TRUE(openFixture(Fixture::StillPng)->coverPicture().isNull());
}

TEST(MediaAsset, BrokenFilesFailClearly)
{
    // Created first, so every open below puts its temporary files in the folder checked at the
    // end.
    const PrivateTempFolder temp;
    const Fixture broken[] = {Fixture::ZeroBytes, Fixture::Garbage, Fixture::TruncatedNoIndex,
                              Fixture::UnsupportedCodec};
    for (Fixture kind : broken) {
        SCOPED_TRACE(factsOf(kind).name);
        const MediaAssetPtr asset = openFixture(kind);
        EXPECT_FALSE(asset->isPlayable());
        EXPECT_FALSE(asset->errorString().isEmpty());
        // A failed asset has an empty frame index, never a partial one.
        EXPECT_EQ(asset->frameIndex().frameCount(), 0);
        // A frame source over it fails instead of hanging.
        FrameCache cache;
        FrameSource source(asset, &cache);
        // Each wait is capped at 5 s, so the source must report failure rather than block;
        // stepping fails too and no frame is current.
        EXPECT_FALSE(source.waitUntilShown(5000));
        EXPECT_FALSE(source.stepForward());
        EXPECT_EQ(source.currentFrame(), nullptr);
    }
    // A media header with timescale 0: either a clear failure or frames that
    // agree with ffprobe, never a crash.
    const QString zeroScale = fixturePath(Fixture::ZeroTimescale);
    const MediaAssetPtr zero = MediaAsset::open(zeroScale);
    if (zero->isPlayable()) {
        // std::max clamps a negative ffprobe count to 0 before comparing.
        EXPECT_EQ(zero->frameIndex().frameCount(), std::max(0, ffprobeFrameCount(zeroScale)));
        FrameCache cache;
        FrameSource source(zero, &cache);
        // Steps through every frame, waiting up to 5 s for each, to show that decoding to the end
        // does not crash.
        while (source.stepForward())
            source.waitUntilShown(5000);
    } else {
        EXPECT_FALSE(zero->errorString().isEmpty());
    }

    // A path that does not exist still yields an asset object, just unplayable and with an error.
    const MediaAssetPtr missing = MediaAsset::open(QStringLiteral("/nonexistent/clip.mp4"));
    EXPECT_FALSE(missing->isPlayable());
    EXPECT_FALSE(missing->errorString().isEmpty());

    // Nothing left behind in the temporary folder.
    EXPECT_TRUE(temp.entries().isEmpty());
}

TEST(MediaFileTypes, ContentDecidesOverName)
{
    struct Case
    {
        Fixture kind;
        bool image;
        bool audioVisual;
    };
    // The misnamed fixtures are judged by content: a PNG named .mov is an image, and an MP4 named
    // .png is audio-visual.
    const Case cases[] = {
        {Fixture::H264BFrames, false, true}, {Fixture::MjpegMov, false, true},
        {Fixture::Vp9Webm, false, true},     {Fixture::H264TransportStream, false, true},
        {Fixture::AudioOnly, false, true},   {Fixture::StillPng, true, false},
        {Fixture::StillJpeg, true, false},   {Fixture::AnimatedGif, true, false},
        {Fixture::PngNamedMov, true, false}, {Fixture::Mp4NamedPng, false, true},
    };
    for (const Case &c : cases) {
        const QUrl url = QUrl::fromLocalFile(fixturePath(c.kind));
        EXPECT_EQ(MediaFileTypes::isImageFile(url), c.image) << factsOf(c.kind).name;
        EXPECT_EQ(MediaFileTypes::isAudioVisualFile(url), c.audioVisual) << factsOf(c.kind).name;
    }
    const QUrl web(QStringLiteral("https://example.com/clip.mp4"));
    // A non-file URL has no type and is neither kind, and neither is a local path that does not
    // exist.
    EXPECT_TRUE(MediaFileTypes::fileUTI(web).isEmpty());
    EXPECT_FALSE(MediaFileTypes::isImageFile(web));
    EXPECT_FALSE(MediaFileTypes::isAudioVisualFile(web));
    const QUrl missing = QUrl::fromLocalFile(QStringLiteral("/nonexistent/clip.mp4"));
    EXPECT_FALSE(MediaFileTypes::isAudioVisualFile(missing));
    EXPECT_FALSE(MediaFileTypes::isImageFile(missing));
}

TEST(MediaAsset, OpensAsynchronouslyOnTheContextThread)
{
    const QString path = fixturePath(Fixture::H264BFrames);
    QObject context;
    MediaAssetPtr opened;
    Qt::HANDLE thread = nullptr;
    // The callback writes to locals by reference, so the loop below keeps them alive until it has
    // run.
    MediaAsset::openAsync(path, &context, [&](MediaAssetPtr asset) {
        opened = asset;
        thread = QThread::currentThreadId();
    });
    QElapsedTimer timer;
    timer.start();
    // Pumps events in 20 ms slices for up to 10 s until the callback delivers the asset.
    while (!opened && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isPlayable());
    // The callback ran on this thread, the context's thread, not on a worker.
    EXPECT_EQ(thread, QThread::currentThreadId());

    // A context that is gone gets no call.
    bool called = false;
    {
        // gone is destroyed at the end of this block while the open is still under way.
        QObject gone;
        MediaAsset::openAsync(path, &gone, [&](MediaAssetPtr) { called = true; });
    }
    // Waiting for the global pool and then processing events lets any queued callback run before
    // called is checked.
    QThreadPool::globalInstance()->waitForDone(10000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}
