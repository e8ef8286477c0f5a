/*
 * Locates the test and shipped builds, reports which end-to-end prerequisites are missing, and
 * runs the test build under xvfb-run with MOVARA_TEST_SCRIPT naming a script.
 * runScriptTextUnderXvfb writes that script first and then hands over to runScriptUnderXvfb.
 */
#include "ScriptedRun.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace movara::test {

QString movaraProgramPath()
{
    return QStringLiteral(MOVARA_BINARY_DIR "/tests/movara-e2e");
}

QString shippedProgramPath()
{
    return QStringLiteral(MOVARA_BINARY_DIR "/src/app/movara");
}

bool runningUnderCi()
{
    // Compared ignoring case, so CI=TRUE also counts; an unset CI reads as empty and gives false.
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString missingForEndToEnd(const QStringList &tools)
{
    QStringList missing;
    if (!QFileInfo(movaraProgramPath()).isExecutable())
        missing << QStringLiteral("the program is not built: %1").arg(movaraProgramPath());
    // xvfb-run is always checked before the given tools. For example, a built program with tools
    // {"ffprobe"} and no ffprobe installed gives "ffprobe is not installed".
    for (const QString &tool : QStringList{QStringLiteral("xvfb-run")} + tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << QStringLiteral("%1 is not installed").arg(tool);
    return missing.join(QStringLiteral("; "));
}

ScriptedRun runScriptUnderXvfb(const QString &scriptPath, const QStringList &files)
{
    ScriptedRun run;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty()) {
        run.output = "xvfb-run is needed for the end-to-end tests";
        return run;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MOVARA_TEST_SCRIPT"), scriptPath);
    // This process may carry QT_QPA_PLATFORM=offscreen from TestMain, so the child is switched to
    // xcb to draw on the virtual display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -a picks a free display number, so parallel runs do not collide.
    p.start(xvfb, QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                              QStringLiteral("-screen 0 1600x1000x24"), movaraProgramPath()} +
                      files);
    run.started = p.waitForStarted(10000);
    if (!run.started)
        return run;
    run.finished = p.waitForFinished(120000);
    // After a timeout the program is killed, and whatever it printed so far is still collected.
    if (!run.finished)
        p.kill();
    run.output = p.readAll();
    run.exitCode = p.exitCode();
    return run;
}

ScriptedRun runScriptTextUnderXvfb(const QString &scriptPath, const QString &commands,
                                   const QStringList &files)
{
    QFile f(scriptPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(commands.toUtf8()) < 0) {
        ScriptedRun run;
        run.output = "cannot write the script " + scriptPath.toUtf8();
        return run;
    }
    // Closed so the text is flushed before the program reads the script.
    f.close();
    return runScriptUnderXvfb(scriptPath, files);
}

} // namespace movara::test
