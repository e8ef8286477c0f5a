// Exactness of seeks and steps on generated media: every test frame shows its
// own number, so each check reads back which frame is really on screen.
#include "media/CompactFrame.h"
#include "media/FrameSource.h"
#include "media/MediaAsset.h"
#include "media/VideoDecoder.h"
#include "support/MediaFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>
#include <QTransform>
#include <gtest/gtest.h>

using namespace movara;
using namespace movara::test;

namespace {

// Fixtures on which both the step test and the seek test expect exact results. They cover several
// codecs and frame rates, variable timing, an edit list, a transport stream, rotation, non-square
// pixels and audio that outlasts the video.
const Fixture kExactFixtures[] = {
    Fixture::H264BFrames, Fixture::H264Ntsc,      Fixture::H264Fps240,
    Fixture::H264Vfr,     Fixture::H264EditList,  Fixture::H264TransportStream,
    Fixture::Hevc10Bit,   Fixture::MjpegMov,      Fixture::Vp9Webm,
    Fixture::Rotate90,    Fixture::AnamorphicSar, Fixture::AudioLongerThanVideo,
};

// Presentation times of the decoded frames relative to the first, exactly as
// ffprobe reports them (independent of the engine).
struct ProbeTimes
{
    // Filled in ffprobe's frame output order and rebased so that the first entry is 0.
    std::vector<long long> pts; // relative to the first frame, in time base units
    // Left at 1/1 when ffprobe gives no time base or a malformed one.
    long long num = 1;
    long long den = 1;
    // Multiplying by num keeps the time exact in den units. For example, with a 1001/30000 base,
    // pts 2 becomes MediaTime(2002, 30000).
    MediaTime start(size_t i) const { return MediaTime(pts[i] * num, static_cast<int32_t>(den)); }
};

// Runs ffprobe twice, first for the stream time base and then for each frame's best-effort
// timestamp. If a run gives no output, the lists stay empty and the caller's frame-count assertion
// fails.
ProbeTimes ffprobeFrameTimes(const QString &path)
{
    ProbeTimes times;
    bool ok = false;
    QByteArray tb;
    const QByteArray streamInfo = runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
         QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=time_base"),
         QStringLiteral("-of"), QStringLiteral("default=nw=1"), path},
        &ok);
    // With nw=1 each line is a bare key=value pair, so mid(10) drops the 10-character "time_base="
    // prefix.
    for (const QByteArray &line : streamInfo.split('\n')) {
        if (line.startsWith("time_base="))
            tb = line.mid(10).trimmed();
    }
    // Anything other than exactly one slash leaves the 1/1 defaults in place.
    const QList<QByteArray> parts = tb.split('/');
    if (parts.size() == 2) {
        times.num = parts[0].toLongLong();
        times.den = parts[1].toLongLong();
    }
    const QByteArray out =
        runTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("frame=best_effort_timestamp"), QStringLiteral("-of"),
                 QStringLiteral("default=nw=1"), path},
                &ok);
    const QByteArray key("best_effort_timestamp=");
    // Each frame produces one matching line, so pts.size() is ffprobe's frame count and can be
    // compared with the engine's index.
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith(key))
            times.pts.push_back(line.mid(key.size()).trimmed().toLongLong());
    }
    // Rebasing to the first frame matches the engine, whose frame 0 starts at time zero even when
    // the stream starts later.
    const long long first = times.pts.empty() ? 0 : times.pts.front();
    for (long long &p : times.pts)
        p -= first;
    return times;
}

// The frame a seek to t must show: the last one starting at or before t.
int expectedIndex(const ProbeTimes &times, const MediaTime &t)
{
    // A linear scan that relies on ascending pts. Times before the first start give 0, and times
    // past the end give the last frame. With starts 0, 3000 and 9000 at 1/90000, 2999 gives 0 and
    // 3000 gives 1.
    int i = 0;
    while (i + 1 < static_cast<int>(times.pts.size()) &&
           times.start(static_cast<size_t>(i + 1)) <= t)
        ++i;
    return i;
}

// Reads the number drawn into the picture's luma plane. It returns -2 when nothing is shown, so
// any comparison with a real frame number fails.
int shownNumber(const FrameSource &source)
{
    const DecodedFramePtr f = source.currentFrame();
    return f ? frameNumberInPicture(f->lumaImage()) : -2;
}

} // namespace

// A forward walk compared frame by frame with ffmpeg's checksums, then a backward walk under a
// budget of a quarter of the bytes the forward walk cached.
TEST(FrameSource, StepsVisitEveryFrameBothWaysAndMatchFfmpeg)
{
    for (Fixture kind : kExactFixtures) {
        const FixtureFacts &facts = factsOf(kind);
        SCOPED_TRACE(facts.name);
        const QString path = fixturePath(kind);
        const MediaAssetPtr asset = MediaAsset::open(path);
        ASSERT_TRUE(asset->isPlayable());
        const QStringList reference = ffmpegFrameMd5s(path);
        ASSERT_EQ(reference.size(), asset->frameIndex().frameCount());

        FrameCache cache;
        FrameSource source(asset, &cache);
        // Waits for the frame shown on opening, before any step is made.
        ASSERT_TRUE(source.waitUntilShown());
        QStringList forward;
        int i = 0;
        // A do-while loop records frame 0 before the first step and stops when stepForward refuses
        // to move past the last frame.
        do {
            ASSERT_TRUE(source.waitUntilShown()) << "frame " << i;
            ASSERT_EQ(source.shownIndex(), i);
            // Index 0 shows the fixture's firstSourceFrame, so drawn numbers are offset from
            // indexes by that amount.
            ASSERT_EQ(shownNumber(source), facts.firstSourceFrame + i);
            forward << QString::fromLatin1(source.currentFrame()->md5Hex());
            ++i;
        } while (source.stepForward());
        EXPECT_FALSE(source.canStepForward());
        ASSERT_EQ(forward.size(), reference.size());
        for (int k = 0; k < forward.size(); ++k)
            ASSERT_EQ(forward[k], reference[k]) << "frame " << k;

        // Backwards from the last frame, with a cache too small to hold the
        // clip, so groups of pictures are decoded again on the way.
        cache.setBudget(cache.usedBytes() / 4 + 1);
        // After the forward walk the source already sits on the last frame. Going through 0 first
        // makes the move to the last frame a real seek rather than a repeat of the current
        // position.
        source.seekToIndex(0);
        source.seekToIndex(source.frameCount() - 1);
        int expected = source.frameCount() - 1;
        do {
            ASSERT_TRUE(source.waitUntilShown()) << "frame " << expected;
            ASSERT_EQ(source.shownIndex(), expected);
            ASSERT_EQ(shownNumber(source), facts.firstSourceFrame + expected);
            ASSERT_EQ(QString::fromLatin1(source.currentFrame()->md5Hex()).toStdString(),
                      reference[expected].toStdString());
            --expected;
        } while (source.stepBackward());
        // Stepping from the last frame down to 0, plus the one refused step, leaves expected at
        // -1.
        EXPECT_EQ(expected, -1);
        EXPECT_FALSE(source.canStepBackward());
        // At frame 0 only backward stepping is refused.
        EXPECT_TRUE(source.canStepForward());
    }
}

TEST(FrameSource, SeeksLandOnTheFrameHoldingTheTime)
{
    // A fixed seed makes the random times the same on every run.
    QRandomGenerator rng(20261212);
    for (Fixture kind : kExactFixtures) {
        const FixtureFacts &facts = factsOf(kind);
        SCOPED_TRACE(facts.name);
        const QString path = fixturePath(kind);
        const ProbeTimes probe = ffprobeFrameTimes(path);
        const MediaAssetPtr asset = MediaAsset::open(path);
        // Indexes are only comparable if ffprobe and the engine agree on the frame count.
        ASSERT_EQ(static_cast<int>(probe.pts.size()), asset->frameIndex().frameCount());
        const double duration = asset->videoDuration().seconds();

        FrameCache cache;
        FrameSource source(asset, &cache);
        // Edge times: -0.5 s must give frame 0, zero gives frame 0, and both the exact duration
        // and one second past it must give the last frame.
        std::vector<MediaTime> times{MediaTime(-1, 2), MediaTime::zero(), asset->videoDuration(),
                                     MediaTime::fromSeconds(duration + 1.0, 1000)};
        // Random times with microsecond resolution.
        for (int k = 0; k < 30; ++k)
            times.push_back(MediaTime::fromSeconds(rng.generateDouble() * duration, 1000000));
        // Exact frame starts and the smallest step before them.
        for (int k = 0; k < 6; ++k) {
            // Scaling by 1000 and subtracting 1 gives the time 1/(1000·timescale) before a frame
            // start. For example, 3000/90000 becomes 2999999/90000000, which must land on the
            // previous frame.
            const MediaTime s =
                probe.start(static_cast<size_t>(rng.bounded(static_cast<int>(probe.pts.size()))));
            times.push_back(s);
            times.push_back(MediaTime(s.value * 1000 - 1, s.timescale * 1000));
        }
        for (const MediaTime &time : times) {
            const double t = time.seconds();
            source.seekToTime(time);
            ASSERT_TRUE(source.waitUntilShown()) << "t=" << t;
            // The expected frame comes from ffprobe's timestamps, not from the engine's own index.
            const int want = expectedIndex(probe, time);
            EXPECT_EQ(source.shownIndex(), want) << "t=" << t;
            EXPECT_EQ(shownNumber(source), facts.firstSourceFrame + want) << "t=" << t;
            // A step right after a far seek crosses whatever the seek skipped.
            if (source.stepBackward()) {
                ASSERT_TRUE(source.waitUntilShown());
                // Checked only when stepBackward succeeds; at frame 0 it returns false.
                EXPECT_EQ(shownNumber(source), facts.firstSourceFrame + want - 1) << "t=" << t;
            }
        }
        // A fraction of 1.0 must land on the last frame.
        source.seekToFraction(1.0);
        ASSERT_TRUE(source.waitUntilShown());
        EXPECT_EQ(source.shownIndex(), source.frameCount() - 1);
        source.seekToFraction(0.5);
        ASSERT_TRUE(source.waitUntilShown());
        const MediaTime total = asset->videoDuration();
        // Half the duration is halved in integer units; a value of 46081 becomes 23040. The check
        // uses the probe's frame for that time.
        EXPECT_EQ(source.shownIndex(),
                  expectedIndex(probe, MediaTime(total.value / 2, total.timescale)));
    }
}

TEST(FrameSource, RapidStepsAddUpAndSignalTheShownFrame)
{
    const MediaAssetPtr asset = MediaAsset::open(fixturePath(Fixture::H264BFrames));
    FrameCache cache;
    FrameSource source(asset, &cache);
    int lastSignalled = -1;
    // The slot sees whichever frames are signalled, possibly intermediate ones, but each must
    // carry its index's time. Only the last index is kept.
    QObject::connect(&source, &FrameSource::frameReady, [&](int index, MediaTime time) {
        lastSignalled = index;
        EXPECT_EQ(time, asset->frameIndex().timeOfFrame(index));
    });
    // Requests faster than decoding: only the position asked for last counts.
    for (int k = 0; k < 60; ++k)
        source.stepForward();
    for (int k = 0; k < 7; ++k)
        source.stepBackward();
    // Starting from frame 0, 60 steps forward and 7 back add up to a request for 53, even though
    // none of these frames has been shown yet.
    EXPECT_EQ(source.requestedIndex(), 53);
    EXPECT_EQ(source.requestedTime(), asset->frameIndex().timeOfFrame(53));
    ASSERT_TRUE(source.waitUntilShown());
    EXPECT_EQ(shownNumber(source), 53);
    QElapsedTimer timer;
    timer.start();
    // The signal is delivered through the event loop, so events are pumped until 53 arrives or 5 s
    // pass.
    while (lastSignalled != 53 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(lastSignalled, 53);
}

// Two sources, with different codecs and bit depths, share a single cache whose budget comes from
// one frame of the first clip.
TEST(FrameSource, TwoViewersShareATightCache)
{
    const MediaAssetPtr a = MediaAsset::open(fixturePath(Fixture::H264BFrames));
    const MediaAssetPtr b = MediaAsset::open(fixturePath(Fixture::Hevc10Bit));
    VideoDecoder probe(a);
    const size_t frameBytes = probe.decodeFrame(0)->byteSize();
    // Forty frames' worth of budget, against 45 backward steps by each of two viewers, forces the
    // sources to evict each other's frames.
    FrameCache cache(frameBytes * 40);
    FrameSource left(a, &cache);
    FrameSource right(b, &cache);
    left.seekToIndex(a->frameIndex().frameCount() - 1);
    right.seekToIndex(b->frameIndex().frameCount() - 1);
    for (int k = 0; k < 45; ++k) {
        left.stepBackward();
        right.stepBackward();
        ASSERT_TRUE(left.waitUntilShown());
        ASSERT_TRUE(right.waitUntilShown());
        // The drawn number must equal the requested index, so neither viewer ever shows a frame
        // that was decoded or evicted for the other.
        EXPECT_EQ(shownNumber(left), left.requestedIndex());
        EXPECT_EQ(shownNumber(right), right.requestedIndex());
        EXPECT_LE(cache.usedBytes(), cache.budget());
    }
}

namespace {

// Polls every 10 ms for up to 30 s. It returns the final idle state, so a timeout returns false.
bool waitIdle(const FrameSource &source)
{
    QElapsedTimer timer;
    timer.start();
    while (!source.isIdle() && timer.elapsed() < 30000)
        QThread::msleep(10);
    return source.isIdle();
}

// Counts indexes held as a full frame or, unless fullOnly is set, as a compact copy. The || makes
// each index count at most once.
int framesHeld(const FrameCache &cache, const FrameSource &source, bool fullOnly)
{
    int held = 0;
    for (int i = 0; i < source.frameCount(); ++i) {
        held += cache.contains(source.cacheSourceId(), i) ||
                (!fullOnly && cache.containsCompact(source.cacheSourceId(), i));
    }
    return held;
}

} // namespace

TEST(FrameSource, AClipLargerThanTheBudgetIsWhollyHeldOnceIdle)
{
    // 8-bit and 10-bit pictures take different lossless codecs; copies are
    // made in decode order and expanded in any order.
    for (Fixture kind : {Fixture::H264BFrames, Fixture::Hevc10Bit}) {
        SCOPED_TRACE(factsOf(kind).name);
        const QString path = fixturePath(kind);
        const MediaAssetPtr asset = MediaAsset::open(path);
        const QStringList reference = ffmpegFrameMd5s(path);
        const int count = asset->frameIndex().frameCount();
        ASSERT_EQ(reference.size(), count);
        VideoDecoder probe(asset);
        FrameCompressor compressor;
        const DecodedFramePtr sample = probe.decodeFrame(count / 2);
        const size_t full = sample->byteSize();
        // The middle frame's compact size estimates every copy. The 3/2 factor below leaves margin
        // because compact sizes vary from frame to frame.
        const size_t compact = compressor.compress(*sample)->byteSize();
        // Full pictures for a third of the clip, and room for compact copies.
        FrameCache cache(full * static_cast<size_t>(count) / 3 +
                         compact * 3 / 2 * static_cast<size_t>(count));
        FrameSource source(asset, &cache);
        ASSERT_TRUE(source.waitUntilShown());
        // From the middle of the clip the source is left alone until it reports idle.
        source.seekToIndex(count / 2);
        ASSERT_TRUE(waitIdle(source));
        // Every frame is held in some form, but full frames fit for only a third of the clip, so
        // some indexes are compact-only.
        EXPECT_EQ(framesHeld(cache, source, false), count);
        EXPECT_LT(framesHeld(cache, source, true), count);
        EXPECT_LE(cache.usedBytes(), cache.budget());

        // Seeks anywhere and steps from there show exactly the decoded frames.
        QRandomGenerator rng(7);
        // Seeds differ per test; a fixed seed keeps the 25 seek targets the same from run to run.
        for (int k = 0; k < 25; ++k) {
            const int index = static_cast<int>(rng.bounded(count));
            source.seekToIndex(index);
            ASSERT_TRUE(source.waitUntilShown());
            ASSERT_EQ(source.shownIndex(), index);
            EXPECT_EQ(QString::fromLatin1(source.currentFrame()->md5Hex()), reference[index])
                << "frame " << index;
            // The previous frame may come from a compact copy, so its checksum must still match
            // ffmpeg's.
            if (source.stepBackward()) {
                ASSERT_TRUE(source.waitUntilShown());
                EXPECT_EQ(QString::fromLatin1(source.currentFrame()->md5Hex()),
                          reference[index - 1])
                    << "frame " << index - 1;
            }
        }
        EXPECT_LE(cache.usedBytes(), cache.budget());
        // What the seeks pushed out is held again once they pause.
        ASSERT_TRUE(waitIdle(source));
        // Frames evicted during the seeks are back in the cache once the source is idle again.
        EXPECT_EQ(framesHeld(cache, source, false), count);
    }
}

TEST(FrameSource, DisplayImagesStandUpright)
{
    // Rotated clips: turning the displayed picture back must give the stored
    // picture, so the frame number reads again.
    struct Case
    {
        Fixture kind;
        QSize shown;
        int turnBack;
    };
    // Quarter turns swap width and height relative to the unrotated 320x192 case. An all-zero
    // display matrix means no turn, and the anamorphic clip is widened to 640.
    const Case cases[] = {{Fixture::Rotate90, {192, 320}, -90},
                          {Fixture::Rotate270, {192, 320}, -270},
                          {Fixture::ZeroDisplayMatrix, {320, 192}, 0},
                          {Fixture::AnamorphicSar, {640, 192}, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(factsOf(c.kind).name);
        const MediaAssetPtr asset = MediaAsset::open(fixturePath(c.kind));
        FrameCache cache;
        FrameSource source(asset, &cache);
        source.seekToIndex(13);
        ASSERT_TRUE(source.waitUntilShown());
        const QImage shown = source.imageForDisplay(asset->displaySize());
        ASSERT_EQ(shown.size(), c.shown);
        // QTransform::rotate takes degrees; turning the shown image back must bring the number
        // upright again.
        EXPECT_EQ(frameNumberInPicture(shown.transformed(QTransform().rotate(c.turnBack))), 13);
        // Painting at another size scales the upright picture.
        EXPECT_EQ(source.imageForDisplay(c.shown / 2).size(), c.shown / 2);
    }
    // Stills: one frame, nothing to step to.
    for (Fixture kind : {Fixture::StillPng, Fixture::StillJpeg, Fixture::AnimatedGif,
                         Fixture::PngNamedMov, Fixture::PartialJpeg}) {
        SCOPED_TRACE(factsOf(kind).name);
        const MediaAssetPtr asset = MediaAsset::open(fixturePath(kind));
        ASSERT_TRUE(asset->isPlayable()) << asset->errorString().toStdString();
        FrameCache cache;
        FrameSource source(asset, &cache);
        ASSERT_TRUE(source.waitUntilShown());
        EXPECT_FALSE(source.canStepForward());
        EXPECT_FALSE(source.canStepBackward());
        EXPECT_EQ(source.imageForDisplay(QSize(160, 96)).size(), QSize(160, 96));
        // A partial JPEG only needs to be scaled to the requested size; its drawn number is not
        // read.
        if (kind != Fixture::PartialJpeg) {
            EXPECT_EQ(frameNumberInPicture(source.imageForDisplay(QSize())), 0);
        }
    }
}

TEST(FrameSource, DamagedMediaNeverHangs)
{
    for (Fixture kind : {Fixture::DamagedMp4, Fixture::TruncatedMp4}) {
        SCOPED_TRACE(factsOf(kind).name);
        const MediaAssetPtr asset = MediaAsset::open(fixturePath(kind));
        // A damaged asset that reports itself unplayable passes; the test only checks that
        // playable ones never hang.
        if (!asset->isPlayable())
            continue; // a clear failure is fine too
        FrameCache cache;
        FrameSource source(asset, &cache);
        int shown = 0;
        do {
            // Each wait is bounded at 10 s, so a stalled decode fails the wait instead of blocking
            // the test.
            if (source.waitUntilShown(10000)) {
                ++shown;
                // Whatever shows is never a frame from later in the clip.
                EXPECT_LE(source.shownIndex(), source.requestedIndex());
            }
        } while (source.stepForward());
        // The backward walk only has to return; the frames it shows are not checked.
        while (source.stepBackward())
            source.waitUntilShown(10000);
        // A playable damaged asset must show at least one frame.
        EXPECT_GT(shown, 0);
    }
}

TEST(MovaraCli, FramesMatchFfmpegAndErrorsExitNonZero)
{
    // The path comes from the MOVARA_BINARY_DIR build macro; the test is skipped when no
    // executable exists there.
    const QString cli = QStringLiteral(MOVARA_BINARY_DIR) + QStringLiteral("/tools/movara-cli");
    if (!QFileInfo(cli).isExecutable())
        GTEST_SKIP() << "movara-cli is not built";
    for (Fixture kind : {Fixture::H264BFrames, Fixture::H264EditList, Fixture::Hevc10Bit}) {
        const QString path = fixturePath(kind);
        const QStringList reference = ffmpegFrameMd5s(path);
        bool ok = false;
        QStringList forward, backward;
        // Every non-empty output line ends in a frame checksum, taken as the last space-separated
        // field.
        for (const QByteArray &line :
             runTool(cli, {QStringLiteral("frames"), path}, &ok).split('\n')) {
            if (!line.isEmpty())
                forward << QString::fromLatin1(line.split(' ').last());
        }
        ASSERT_TRUE(ok);
        EXPECT_TRUE(forward == reference) << factsOf(kind).name;
        for (const QByteArray &line :
             runTool(cli, {QStringLiteral("frames"), path, QStringLiteral("--reverse")}, &ok)
                 .split('\n')) {
            if (!line.isEmpty())
                backward.prepend(QString::fromLatin1(line.split(' ').last()));
        }
        EXPECT_TRUE(backward == reference) << factsOf(kind).name;
    }

    bool ok = false;
    // Three times in one call: 0.5 s, -1 s and 99 s. The first must print 7680/15360, -1 clamps to
    // 0, and the line for the far time is only counted.
    const QByteArray at = runTool(cli,
                                  {QStringLiteral("frames"), fixturePath(Fixture::H264BFrames),
                                   QStringLiteral("--at"), QStringLiteral("0.5,-1,99")},
                                  &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> lines = at.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("7680 15360 ")); // frame 15 of a 30 fps clip at 1/15360
    EXPECT_TRUE(lines[1].startsWith("0 15360 "));

    // Info on the 90-degree clip must report 192 as the display width, the short side after
    // rotation.
    const QJsonObject info =
        QJsonDocument::fromJson(
            runTool(cli, {QStringLiteral("info"), fixturePath(Fixture::Rotate90)}, &ok))
            .object();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(info[QStringLiteral("playable")].toBool());
    EXPECT_EQ(info[QStringLiteral("rotation")].toInt(), 90);
    EXPECT_EQ(info[QStringLiteral("frameCount")].toInt(), 30);
    EXPECT_EQ(info[QStringLiteral("displaySize")].toArray().at(0).toInt(), 192);

    // Each of these must exit with failure: garbage input, an empty file, a missing path, an
    // unparsable --at value, info without a path, and an unknown command.
    for (const QStringList &args :
         {QStringList{QStringLiteral("frames"), fixturePath(Fixture::Garbage)},
          QStringList{QStringLiteral("frames"), fixturePath(Fixture::ZeroBytes)},
          QStringList{QStringLiteral("frames"), QStringLiteral("/nonexistent.mp4")},
          QStringList{QStringLiteral("frames"), fixturePath(Fixture::H264BFrames),
                      QStringLiteral("--at"), QStringLiteral("x")},
          QStringList{QStringLiteral("info")}, QStringList{QStringLiteral("nonsense")}}) {
        runTool(cli, args, &ok);
        EXPECT_FALSE(ok) << args.join(QLatin1Char(' ')).toStdString();
    }
}
