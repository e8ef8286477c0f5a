// End to end: the real program under a virtual X display opens a clip, the
// script presses the right viewer, sets markers 1, 4 and 7 from the keyboard
// at 0, 800 and 1067 ms, and reads the tempo shown under the viewer.
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

#include "support/ScriptedRun.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

using namespace movara::test;

TEST(MarkersEndToEnd, KeysSetMarkersOneFourSevenAndTheTempoShows)
{
    MOVARA_REQUIRE_END_TO_END();

    TempHome home;
    const QString clip = fixturePath(Fixture::H264BFrames); // 30 fps, 3 s
    ASSERT_FALSE(clip.isEmpty());
    {
        // The tempo read-out is a preference, off by default.
        QDir().mkpath(home.filePath(".config/Movara"));
        QSettings settings(home.filePath(".config/Movara/Movara.conf"), QSettings::IniFormat);
        settings.setValue("ShowTempoOnVideosUserDefault", true);
    }
    const QString tempo = home.filePath("tempo.txt");
    const QString capture = home.filePath("capture.png");
    const QString script = home.filePath("script.txt");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The clip opens in the left viewer. Seeks are fractions of 3 s.
        f.write(QStringLiteral("wait-ready 30000\n"
                               "press-viewer left\n"
                               "seek left 0\nkey 1\n"
                               "seek left 0.2666667\nkey 4\n"
                               "seek left 0.3556667\nkey 7\n"
                               "tempo left %1\ngrab %2\nquit\n")
                    .arg(tempo, capture)
                    .toUtf8());
    }
    const movara::test::ScriptedRun run = movara::test::runScriptUnderXvfb(script, {clip});
    ASSERT_TRUE(run.started) << run.output.constData();
    ASSERT_TRUE(run.finished) << run.output.constData();
    const QByteArray &output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output.constData();

    QFile shown(tempo);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly)) << output.constData();
    EXPECT_EQ(shown.readAll(), QByteArray("Tempo 3.0 : 1 (24/8)"));
    if (!qEnvironmentVariableIsEmpty("MOVARA_SAVE_SCREENSHOTS"))
        QFile::copy(capture, qEnvironmentVariable("MOVARA_SAVE_SCREENSHOTS") + "/markers-e2e.png");
}
