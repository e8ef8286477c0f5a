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

// The test build of the program: the shipped application plus the script
// runner (MOVARA_TEST_SCRIPT).
QString movaraProgramPath();
// The program as installed, without any test aid.
QString shippedProgramPath();

// What an end-to-end test needs and this machine lacks (the program,
// xvfb-run, or one of `tools`), or an empty string when nothing is missing.
QString missingForEndToEnd(const QStringList &tools = {});
// CI sets CI=true; there a missing piece fails a test instead of skipping it.
bool runningUnderCi();

// Blocks until the program quits (or two minutes pass, when it is killed).
ScriptedRun runScriptUnderXvfb(const QString &scriptPath, const QStringList &files);
// The same with the script's commands given as text, written to scriptPath
// first (a run that could not write it did not start).
ScriptedRun runScriptTextUnderXvfb(const QString &scriptPath, const QString &commands,
                                   const QStringList &files);

} // namespace movara::test

// Skips the test, saying why, when something it needs is missing; under CI
// the test fails instead, so a green run never hides a test that did not run.
#define MOVARA_REQUIRE_END_TO_END(...)                                                             \
    do {                                                                                           \
        const QString missing_ = movara::test::missingForEndToEnd(__VA_ARGS__);                    \
        if (!missing_.isEmpty()) {                                                                 \
            if (movara::test::runningUnderCi())                                                    \
                FAIL() << qPrintable(missing_);                                                    \
            else                                                                                   \
                GTEST_SKIP() << qPrintable(missing_);                                              \
        }                                                                                          \
    } while (0)
