// End to end: the real program opens two clips given on its command line
// under a virtual X display, steps both viewers through its test script, and
// the window's pixels must show the expected frame in each viewer.
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

#include "support/ScriptedRun.h"
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace movara::test;

namespace {

// The frame number shown inside a viewer's picture rectangle of the capture.
int frameShown(const QImage &capture, const QJsonObject &viewer)
{
    const QRect r(viewer[QStringLiteral("x")].toInt(), viewer[QStringLiteral("y")].toInt(),
                  viewer[QStringLiteral("width")].toInt(),
                  viewer[QStringLiteral("height")].toInt());
    const QImage crop = capture.copy(r.intersected(capture.rect()));
    return frameNumberInPicture(
        crop.scaled(320, 192, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

TEST(ViewersEndToEnd, TwoClipsFromTheCommandLineStepToTheExpectedFrames)
{
    MOVARA_REQUIRE_END_TO_END();

    TempHome home; // the program's settings, data bundle and logs stay in here
    const QString a = fixturePath(Fixture::H264BFrames);
    const QString b = fixturePath(Fixture::H264Ntsc);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());

    const QString capture = home.filePath(QStringLiteral("capture.png"));
    const QString layout = home.filePath(QStringLiteral("layout.json"));
    const QString script = home.filePath(QStringLiteral("script.txt"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Zoom to the whole picture so the frame pattern is wholly visible;
        // step forwards and backwards in both viewers.
        f.write(QStringLiteral("wait-ready 30000\n"
                               "zoom left 0\nzoom right 0\n"
                               "step left 7\nstep left -2\n"
                               "step right 12\nstep right -1\nstep right 3\n"
                               "grab %1\ndescribe %2\nquit\n")
                    .arg(capture, layout)
                    .toUtf8());
    }

    const movara::test::ScriptedRun run = movara::test::runScriptUnderXvfb(script, {a, b});
    ASSERT_TRUE(run.started) << run.output.constData();
    ASSERT_TRUE(run.finished) << run.output.constData();
    const QByteArray &output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output.constData();

    QFile layoutFile(layout);
    ASSERT_TRUE(layoutFile.open(QIODevice::ReadOnly)) << output.constData();
    const QJsonObject viewers = QJsonDocument::fromJson(layoutFile.readAll()).object();
    const QImage image(capture);
    ASSERT_FALSE(image.isNull());

    const int firstA = factsOf(Fixture::H264BFrames).firstSourceFrame;
    const int firstB = factsOf(Fixture::H264Ntsc).firstSourceFrame;
    EXPECT_EQ(frameShown(image, viewers[QStringLiteral("left")].toObject()), firstA + 5);
    EXPECT_EQ(frameShown(image, viewers[QStringLiteral("right")].toObject()), firstB + 14);
}
