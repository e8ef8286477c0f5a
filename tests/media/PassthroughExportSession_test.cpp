/*
 * Exercises PassthroughExportSession, which copies a time range of a movie into a new file without
 * re-encoding, and its trimTimeRange helper. A generated three-second clip is exported with and
 * without a range. The output is then probed and decoded so its container, codec, audio, rotation,
 * length and first pictures can be compared with the source frames. runAsync drives the
 * asynchronous path through a local event loop and collects progress values; other cases call
 * exportSynchronously. Failures, cancellation and an existing destination must leave the folder
 * holding only what was there before.
 */
#include "media/MediaAsset.h"
#include "media/PassthroughExportSession.h"
#include "media/PosterFrame.h"
#include "support/MediaFixtures.h"
#include "support/PlayerFixtures.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace movara;
using Status = PassthroughExportSession::Status;

namespace {

// 3 s at 30 fps, a key frame every 30 frames, B-frames, AAC audio, shown a
// quarter turn clockwise.
QString sourceClip()
{
    // Encoded first, then stream-copied into a second file that adds rotate=270 metadata; if
    // either step yields an empty path, sourceClip returns empty, which callers assert against.
    const QString plain = test::generatedMedia(
        QStringLiteral("export-source.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=s=160x96:r=30:d=3"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=f=440:d=3"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"),
         QStringLiteral("30"), QStringLiteral("-bf"), QStringLiteral("2"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
         QStringLiteral("aac"), QStringLiteral("-shortest")});
    if (plain.isEmpty())
        return {};
    return test::generatedMedia(QStringLiteral("export-source-rotated.mp4"),
                                {QStringLiteral("-i"), plain, QStringLiteral("-c"),
                                 QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                                 QStringLiteral("rotate=270")});
}

QStringList leftovers(const QTemporaryDir &dir)
{
    // Hidden and system files are included, so a dot-named temporary left by the session is seen
    // too.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

Status runAsync(PassthroughExportSession &session, QList<double> *progress = nullptr)
{
    QEventLoop loop;
    // Stays Waiting if finished never arrives before the 60 s timer quits the loop.
    Status result = Status::Waiting;
    // loop is the context of both connections, so they end when loop is destroyed on return, and
    // no later signal reaches freed locals.
    QObject::connect(&session, &PassthroughExportSession::finished, &loop, [&](Status s) {
        result = s;
        loop.quit();
    });
    if (progress)
        QObject::connect(&session, &PassthroughExportSession::progressChanged, &loop,
                         [progress](double p) { progress->append(p); });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // Started only after the connections exist, so no progress or finished signal is missed.
    session.exportAsynchronously();
    loop.exec();
    return result;
}

} // namespace

TEST(PassthroughExportSession, CopiesTheRangeStartingExactlyAtItsFirstFrame)
{
    const QString source = sourceClip();
    ASSERT_FALSE(source.isEmpty());
    const QList<QImage> sourceFrames = test::decodedFrames(source, 90);
    ASSERT_EQ(sourceFrames.size(), 90);

    struct Case
    {
        int64_t startMs, endMs;
        int firstFrame;    // source frame shown first
        double minSeconds; // at least the range
    };
    // 1.0 s is a key frame; 1.51 s lies inside frame 45's interval, between
    // key frames, so the copy needs pre-roll hidden by the edit list.
    const Case cases[] = {{1000, 2000, 30, 0.99}, {1510, 2500, 45, 0.95}, {0, 400, 0, 0.39}};
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("trimmed.tmp"));
        PassthroughExportSession session(source, out);
        session.setTimeRange(c.startMs, c.endMs, 1000);
        QList<double> progress;
        ASSERT_EQ(runAsync(session, &progress), Status::Completed)
            << session.errorString().toStdString();
        // Only the destination remains in the folder, and the .tmp name does not keep the probe
        // from seeing a QuickTime-family format.
        EXPECT_EQ(leftovers(dir), QStringList{QStringLiteral("trimmed.tmp")});
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_DOUBLE_EQ(progress.back(), 1.0);
        // Progress never moves backwards and ends at exactly 1.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

        const test::ProbedMovie movie = test::probeMovie(out);
        ASSERT_TRUE(movie.ok);
        EXPECT_TRUE(movie.formatName.startsWith(QLatin1String("mov")));
        EXPECT_EQ(movie.videoCodec, QLatin1String("h264"));
        EXPECT_TRUE(movie.hasAudio);
        EXPECT_EQ(movie.rotation, 90);
        EXPECT_GE(movie.videoSeconds, c.minSeconds);
        // The video may be no shorter than minSeconds and no longer than the range plus 0.15 s.
        EXPECT_LE(movie.videoSeconds, (c.endMs - c.startMs) / 1000.0 + 0.15);

        const QList<QImage> copied = test::decodedFrames(out, 2);
        ASSERT_EQ(copied.size(), 2);
        // Pictures are compared exactly with decoded source frames, so any pre-roll frames must
        // stay hidden.
        EXPECT_EQ(copied[0], sourceFrames[c.firstFrame]) << "range from " << c.startMs;
        EXPECT_EQ(copied[1], sourceFrames[c.firstFrame + 1]);
    }
}

TEST(PassthroughExportSession, FailureAndCancellationLeaveNothingAtTheDestination)
{
    const QString source = sourceClip();
    ASSERT_FALSE(source.isEmpty());
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.mp4"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x17'));
    }
    // Subtitles only: nothing the movie can hold.
    const QString subtitles = dir.filePath(QStringLiteral("subtitles.srt"));
    {
        QFile file(subtitles);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:00,000 --> 00:00:02,000\nFore!\n\n");
    }
    const QString out = dir.filePath(QStringLiteral("out.mov"));

    struct Case
    {
        const char *what;
        QString source;
        int64_t start, end;
        const char *reason; // part of the error
        // Left empty, the shared out path is used.
        QString destination = {};
    };
    // Each failure must state its reason in errorString: besides bad inputs, the empty range 1000
    // to 1000 and a range starting past the 3 s clip are refused.
    const Case failures[] = {
        {"unreadable source", garbage, 0, 1000, "Cannot open"},
        {"missing source", dir.filePath(QStringLiteral("nope.mp4")), 0, 1000, "Cannot open"},
        {"empty range", source, 1000, 1000, "empty"},
        {"range past the end", source, 5000, 6000, "holds no frames"},
        {"no track to copy", subtitles, 0, 1000, "no audio or video track"},
        {"missing destination folder", source, 0, 1000, "does not exist",
         dir.filePath(QStringLiteral("missing/out.mov"))},
    };
    for (const Case &c : failures) {
        const QString destination = c.destination.isEmpty() ? out : c.destination;
        PassthroughExportSession session(c.source, destination);
        session.setTimeRange(c.start, c.end, 1000);
        EXPECT_EQ(runAsync(session), Status::Failed) << c.what;
        EXPECT_TRUE(session.errorString().contains(QLatin1String(c.reason)))
            << c.what << ": " << session.errorString().toStdString();
        // A failed attempt leaves no file at the destination.
        EXPECT_FALSE(QFile::exists(destination)) << c.what;
    }

    // A failed export leaves an existing destination as it was.
    {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    // garbage cannot be opened, and out already holds bytes that must survive unchanged.
    PassthroughExportSession failing(garbage, out);
    EXPECT_EQ(failing.exportSynchronously(), Status::Failed);
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    kept.close();
    QFile::remove(out);

    // Cancelled in the middle of the copy, and before the worker ran.
    PassthroughExportSession midway(source, out);
    // Cancels from inside a progress handler while exportSynchronously runs; progress is delivered
    // during the synchronous call, which then returns Cancelled.
    QObject::connect(&midway, &PassthroughExportSession::progressChanged, &midway,
                     [&midway](double p) {
                         if (p > 0.2)
                             midway.cancelExport();
                     });
    EXPECT_EQ(midway.exportSynchronously(), Status::Cancelled);
    PassthroughExportSession early(source, out);
    // Cancelled before runAsync starts the export.
    early.cancelExport();
    EXPECT_EQ(runAsync(early), Status::Cancelled);
    // out.mov is absent: it was removed by hand above, and neither cancelled export left it
    // behind.
    EXPECT_EQ(leftovers(dir),
              (QStringList{QStringLiteral("garbage.mp4"), QStringLiteral("subtitles.srt")}));
}

TEST(PassthroughExportSession, WithoutARangeTheWholeMovieIsCopied)
{
    const QString source = sourceClip();
    ASSERT_FALSE(source.isEmpty());
    const QList<QImage> sourceFrames = test::decodedFrames(source, 90);
    ASSERT_EQ(sourceFrames.size(), 90);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("whole.mov"));
    PassthroughExportSession session(source, out);
    QList<double> progress;
    ASSERT_EQ(runAsync(session, &progress), Status::Completed)
        << session.errorString().toStdString();
    EXPECT_EQ(leftovers(dir), QStringList{QStringLiteral("whole.mov")});
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    const test::ProbedMovie movie = test::probeMovie(out);
    ASSERT_TRUE(movie.ok);
    EXPECT_TRUE(movie.hasAudio);
    EXPECT_EQ(movie.rotation, 90);
    EXPECT_NEAR(movie.videoSeconds, 3.0, 0.05);
    // Asking for 91 frames yields 90, showing the copy holds no extra frame.
    const QList<QImage> copied = test::decodedFrames(out, 91);
    ASSERT_EQ(copied.size(), 90);
    int differing = 0;
    // Every decoded frame must match its source frame exactly.
    for (int i = 0; i < 90; ++i)
        differing += copied[i] != sourceFrames[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

TEST(PassthroughExportSession, TrimRangeFromSliderPercentagesIsNeverEmpty)
{
    const MediaTime threeSeconds(90, 30);
    // In thirtieths of a second over 90 frames, 33.3% is 29.97, truncated to 29, and 66.6% is
    // 59.94, truncated to 59. Equal knobs widen to one second: 50% gives 45 to 75, while 0 and 100
    // keep that second inside the movie. A 15-frame movie is taken whole, and percentages beyond
    // the ends clamp to 0 and 90.
    const struct
    {
        double low, high;
        MediaTime duration;
        int64_t start, end;
    } cases[] = {
        {0, 100, threeSeconds, 0, 90},
        {33.3, 66.6, threeSeconds, 29, 59},   // truncated, not rounded
        {50, 50, threeSeconds, 45, 75},       // one second from the knobs
        {100, 100, threeSeconds, 60, 90},     // the last second
        {0, 0, threeSeconds, 0, 30},          // the first second
        {100, 100, MediaTime(15, 30), 0, 15}, // shorter than a second: all of it
        {-20, 140, threeSeconds, 0, 90},      // clamped to the movie
    };
    for (const auto &c : cases) {
        const auto range = PassthroughExportSession::trimTimeRange(c.low, c.high, c.duration);
        EXPECT_EQ(range.start, MediaTime(c.start, 30)) << c.low << " " << c.high;
        EXPECT_EQ(range.end, MediaTime(c.end, 30)) << c.low << " " << c.high;
        // The range keeps the duration's timescale of 30.
        EXPECT_EQ(range.start.timescale, 30);
    }
}

TEST(PassthroughExportSession, RangesAreOnTheMoviesTimelineWhateverTheContainerClock)
{
    // A transport stream whose clock starts at 1.4 s, and an MP4 that starts
    // with hidden pre-roll frames. Each picture shows its frame number.
    for (test::Fixture kind : {test::Fixture::H264TransportStream, test::Fixture::H264EditList}) {
        const QString source = test::fixturePath(kind);
        const MediaAssetPtr original = MediaAsset::open(source);
        ASSERT_TRUE(original && original->isPlayable());
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("part.mov"));
        PassthroughExportSession session(source, out);
        // Half a second to one second on the movie's own timeline, whatever the container's first
        // timestamp is.
        session.setTimeRange(MediaTime(1, 2), MediaTime(1, 1));
        ASSERT_EQ(session.exportSynchronously(), Status::Completed)
            << session.errorString().toStdString();

        // 0.5 s at 30 fps gives the 15 frames the copy is expected to hold.
        const MediaAssetPtr copy = MediaAsset::open(out);
        ASSERT_TRUE(copy && copy->isPlayable());
        // 15 frames, and at most a couple more that B-frames before the end
        // refer to.
        EXPECT_GE(copy->frameIndex().frameCount(), 15) << test::factsOf(kind).name;
        EXPECT_LE(copy->frameIndex().frameCount(), 17) << test::factsOf(kind).name;
        for (int frame : {0, 14}) {
            // Frame times in the copy start at zero, so adding the range start 1/2 gives the same
            // instant in the original, and both pictures must show the same frame number.
            const MediaTime inCopy = copy->frameIndex().timeOfFrame(frame);
            EXPECT_EQ(test::frameNumberInPicture(PosterFrame::posterFrameAtTime(copy, inCopy)),
                      test::frameNumberInPicture(
                          PosterFrame::posterFrameAtTime(original, MediaTime(1, 2) + inCopy)))
                << test::factsOf(kind).name << " frame " << frame;
        }
    }
}
