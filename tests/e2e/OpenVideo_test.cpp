// End to end: Ctrl+O opens the desktop's file dialog; a path typed into it
// with the real keyboard loads that file into the left viewer (none is
// active yet) as a video of its own, and the right viewer stays empty.
#include "support/CaptureChecks.h"
#include "support/MediaFixtures.h"
#include "support/ScriptedRun.h"
#include "support/TempHome.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace movara::test;

TEST(OpenVideoEndToEnd, CtrlOTypesAPathIntoTheFileDialogAndTheLeftViewerShowsIt)
{
    MOVARA_REQUIRE_END_TO_END(QStringList{QStringLiteral("xdotool")});

    TempHome home;
    const QString clip = fixturePath(Fixture::H264BFrames);
    ASSERT_FALSE(clip.isEmpty());
    const QString layout = home.filePath(QStringLiteral("layout.json"));
    const QString script = home.filePath(QStringLiteral("script.txt"));
    // The typing waits for the dialog's window, which only maps once the
    // shortcut has opened it.
    const QString commands =
        QStringLiteral("wait-ready 30000\n"
                       "run-detached xdotool search --sync --onlyvisible --name 'Open Video' "
                       "windowfocus --sync sleep 0.5 type --delay 15 '%1'; xdotool key Return\n"
                       // Without a window manager nothing gives the window the
                       // keyboard: focus it, as a click would.
                       "xdotool search --onlyvisible --name ^Movara$ windowfocus --sync "
                       "key ctrl+o\n"
                       "wait-content left 30000\n"
                       "wait-ready 30000\n"
                       "describe %2\nquit\n")
            .arg(clip, layout);
    const ScriptedRun run = runScriptTextUnderXvfb(script, commands, {});
    ASSERT_TRUE(run.started) << run.output.constData();
    ASSERT_TRUE(run.finished) << run.output.constData();
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();

    const QJsonObject viewers = readJsonFile(layout);
    const QJsonObject left = viewers[QStringLiteral("left")].toObject();
    const QJsonObject right = viewers[QStringLiteral("right")].toObject();
    EXPECT_EQ(left[QStringLiteral("file")].toString(), clip) << run.output.constData();
    EXPECT_GE(left[QStringLiteral("index")].toInt(), 0);
    EXPECT_TRUE(right[QStringLiteral("file")].toString().isEmpty());
}
