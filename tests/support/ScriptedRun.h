#pragma once
// Runs the real program under a virtual X display with a test script
// (MOVARA_TEST_SCRIPT) and the given files on its command line.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace movara::test {

struct ScriptedRun
{
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QByteArray output; // standard output and error together
};

QString movaraProgramPath();

// Blocks until the program quits (or two minutes pass, when it is killed).
ScriptedRun runScriptUnderXvfb(const QString &scriptPath, const QStringList &files);
// The same with the script's commands given as text, written to scriptPath
// first (a run that could not write it did not start).
ScriptedRun runScriptTextUnderXvfb(const QString &scriptPath, const QString &commands,
                                   const QStringList &files);

} // namespace movara::test
