/*
 * Runs the built movara-cli tool as a child process and checks its poster, still-to-movie and trim
 * commands. A successful run must produce the expected frame, codec or length. Every bad
 * invocation must exit normally with a non-zero status, print a "movara-cli: " message on stderr
 * and leave the temporary folder empty. Both tests skip when the tool has not been built.
 */
#include "support/MediaFixtures.h"
#include "support/PlayerFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace movara;
using test::Fixture;
using test::fixturePath;

namespace {

struct CliRun
{
    bool exitedNormally = false;
    int status = -1;
    QByteArray err;
};

// Waits up to 60 s. On timeout, or when the process never starts, it kills and reaps the process
// and returns the defaults: exitedNormally false and status -1, which fail the callers' checks.
CliRun cli(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(MOVARA_BINARY_DIR "/tools/movara-cli"), args);
    CliRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitedNormally = process.exitStatus() == QProcess::NormalExit;
    run.status = process.exitCode();
    run.err = process.readAllStandardError();
    return run;
}

// Tests skip instead of failing when the binary is missing or not executable.
bool cliBuilt()
{
    return QFileInfo(QStringLiteral(MOVARA_BINARY_DIR "/tools/movara-cli")).isExecutable();
}

} // namespace

TEST(MovaraCliExport, WritesPostersStillMoviesAndTrims)
{
    if (!cliBuilt())
        GTEST_SKIP() << "movara-cli is not built";
    QTemporaryDir dir;
    const QString clip = fixturePath(Fixture::H264BFrames); // 30 fps, 90 numbered frames

    const QString poster = dir.filePath(QStringLiteral("poster.png"));
    // --at 1.0 is 1 s at 30 fps, so frame 30; --normalized 0.5 is half of 90 frames, so frame 45.
    // --normalized 7 lies beyond 1, and the test expects it to land on the last frame, 89.
    for (const auto &[option, value, frame] :
         {std::tuple{"--at", "1.0", 30}, std::tuple{"--normalized", "0.5", 45},
          std::tuple{"--normalized", "7", 89}}) {
        const CliRun run = cli({QStringLiteral("poster"), clip, QString::fromLatin1(option),
                                QString::fromLatin1(value), QStringLiteral("--out"), poster});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(test::frameNumberInPicture(QImage(poster)), frame) << option << " " << value;
    }

    const QString still = dir.filePath(QStringLiteral("still.mov"));
    // Turns the animated GIF fixture into a movie, which the test expects to hold a single MJPEG
    // frame.
    ASSERT_EQ(cli({QStringLiteral("still-to-movie"), fixturePath(Fixture::AnimatedGif),
                   QStringLiteral("--out"), still})
                  .status,
              0);
    const test::ProbedMovie stillMovie = test::probeMovie(still);
    EXPECT_EQ(stillMovie.videoCodec, QLatin1String("mjpeg"));
    EXPECT_EQ(stillMovie.videoFrames, 1);

    const QString trimmed = dir.filePath(QStringLiteral("trimmed.mov"));
    ASSERT_EQ(cli({QStringLiteral("trim"), clip, QStringLiteral("--from"), QStringLiteral("1"),
                   QStringLiteral("--to"), QStringLiteral("2"), QStringLiteral("--out"), trimmed})
                  .status,
              0);
    const test::ProbedMovie trimmedMovie = test::probeMovie(trimmed);
    EXPECT_TRUE(trimmedMovie.formatName.startsWith(QLatin1String("mov")));
    // Trimming from 1 s to 2 s should leave about one second, within 0.15 s.
    EXPECT_NEAR(trimmedMovie.videoSeconds, 1.0, 0.15);
    // Counts the three outputs; poster.png is overwritten on each loop pass, and hidden files are
    // counted so that stray temporary files would also fail the check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(MovaraCliExport, BadInputFailsWithAMessageAndWritesNothing)
{
    if (!cliBuilt())
        GTEST_SKIP() << "movara-cli is not built";
    QTemporaryDir dir;
    const QString clip = fixturePath(Fixture::H264BFrames);
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString png = QStringLiteral("--out");
    // The cases cover unreadable inputs, a 3.5 s time past the 3 s clip, a nan time, --at together
    // with --normalized, a missing output option, a missing input, an output in a folder that does
    // not exist, a reversed or out-of-range trim, an output path equal to the input, and an
    // unknown option.
    const QList<QStringList> cases = {
        {QStringLiteral("poster"), fixturePath(Fixture::ZeroBytes), QStringLiteral("--at"),
         QStringLiteral("0"), png, out},
        {QStringLiteral("poster"), fixturePath(Fixture::Garbage), QStringLiteral("--at"),
         QStringLiteral("0"), png, out},
        {QStringLiteral("poster"), fixturePath(Fixture::TruncatedNoIndex), QStringLiteral("--at"),
         QStringLiteral("0"), png, out},
        {QStringLiteral("poster"), clip, QStringLiteral("--at"), QStringLiteral("3.5"), png, out},
        {QStringLiteral("poster"), clip, QStringLiteral("--at"), QStringLiteral("nan"), png, out},
        {QStringLiteral("poster"), clip, QStringLiteral("--at"), QStringLiteral("1"),
         QStringLiteral("--normalized"), QStringLiteral("0.5"), png, out},
        {QStringLiteral("poster"), clip, QStringLiteral("--at"), QStringLiteral("1")},
        {QStringLiteral("poster"), dir.filePath(QStringLiteral("missing.mp4")),
         QStringLiteral("--at"), QStringLiteral("0"), png, out},
        {QStringLiteral("poster"), clip, QStringLiteral("--at"), QStringLiteral("1"), png,
         dir.filePath(QStringLiteral("no/such/folder.png"))},
        {QStringLiteral("still-to-movie"), clip, png, out},
        {QStringLiteral("still-to-movie"), fixturePath(Fixture::Garbage), png, out},
        {QStringLiteral("trim"), fixturePath(Fixture::Garbage), QStringLiteral("--from"),
         QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1"), png, out},
        {QStringLiteral("trim"), clip, QStringLiteral("--from"), QStringLiteral("2"),
         QStringLiteral("--to"), QStringLiteral("1"), png, out},
        {QStringLiteral("trim"), clip, QStringLiteral("--from"), QStringLiteral("5"),
         QStringLiteral("--to"), QStringLiteral("6"), png, out},
        {QStringLiteral("trim"), clip, QStringLiteral("--from"), QStringLiteral("0"),
         QStringLiteral("--to"), QStringLiteral("1"), png, clip},
        {QStringLiteral("trim"), clip, QStringLiteral("--from"), QStringLiteral("0"),
         QStringLiteral("--bogus"), QStringLiteral("1"), png, out},
    };
    for (const QStringList &args : cases) {
        const CliRun run = cli(args);
        const std::string what = args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.exitedNormally) << what;
        EXPECT_NE(run.status, 0) << what;
        EXPECT_TRUE(run.err.contains("movara-cli: ")) << what;
        // The folder must stay empty after every case, so a failed command may not leave a partial
        // file behind.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << what;
    }
    // One case names the clip itself as the output; its frame count must still be 90 after all
    // cases have run.
    EXPECT_EQ(test::ffprobeFrameCount(clip), 90); // the input survived
}
