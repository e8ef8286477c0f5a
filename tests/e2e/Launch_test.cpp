// Starts the real program with a fresh HOME and checks what a first launch
// leaves on disk and how it quits.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

QString movaraExecutable()
{
    return QStringLiteral(MOVARA_BINARY_DIR "/src/app/movara");
}

// A program run in its own temporary HOME; the directory member comes first, so the process is
// destroyed before the directory is removed.
struct Launch
{
    QTemporaryDir home;
    QProcess process;

    QString bundle() const { return home.filePath("Videos/Movara Data.movaradata"); }
    QString store() const { return bundle() + "/Movara Data.sql"; }
    QString todaysLog() const
    {
        // The log name carries today's date in yyyy-MM-dd form, computed at each call.
        return home.filePath(".local/share/Movara/Movara/Logs/Movara Log " +
                             QDate::currentDate().toString("yyyy-MM-dd") + ".log");
    }

    void start(const QStringList &arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        // With the XDG variables gone, the standard locations fall back to paths under the
        // temporary HOME.
        env.remove("XDG_CONFIG_HOME");
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CACHE_HOME");
        env.remove("XDG_VIDEOS_DIR");
        // Alerts are printed and answered with their first button instead of
        // waiting for a person.
        env.insert("MOVARA_AUTO_ANSWER_ALERTS", "1");
        process.setProcessEnvironment(env);
        // The program's standard error goes straight to the test's own, so its messages show in
        // the test log.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(movaraExecutable(), QStringList{"-platform", "offscreen"} + arguments);
        // An ASSERT inside a member only returns from start(); the test goes on and then fails at
        // its first wait.
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Polls for a file the program writes while it starts.
    bool waitForFile(const QString &path, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (QFile::exists(path))
                return true;
            // Once the program has exited, a final check catches a file written just before it
            // ended.
            if (process.state() == QProcess::NotRunning)
                return QFile::exists(path);
            QThread::msleep(50);
        }
        return false;
    }

    QString readLog() const
    {
        QFile f(todaysLog());
        // A missing log reads as an empty string, so the contains() checks fail instead of the
        // test stopping.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // An unreadable file gives an empty digest.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5);
}

} // namespace

TEST(Launch, FirstLaunchCreatesBundleStoreAndLogAndQuitsOnSigterm)
{
    Launch launch;
    launch.start();
    ASSERT_TRUE(launch.waitForFile(launch.store()))
        << "no store at " << launch.store().toStdString();
    ASSERT_TRUE(launch.waitForFile(launch.todaysLog()));
    // Let the event loop settle before asking it to quit.
    QThread::msleep(300);
    ::kill(pid_t(launch.process.processId()), SIGTERM);
    ASSERT_TRUE(launch.process.waitForFinished(20000));
    // A normal exit with status 0 after SIGTERM shows the program handles the signal and quits on
    // its own, not by being killed.
    EXPECT_EQ(launch.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launch.process.exitCode(), 0);

    QFile store(launch.store());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    // An SQLite database begins with the 16-byte header "SQLite format 3" plus its NUL; the
    // explicit length keeps that NUL in the compared bytes.
    EXPECT_EQ(store.read(16), QByteArray("SQLite format 3\0", 16));
    const QString log = launch.readLog();
    EXPECT_TRUE(log.contains("Application was launched and XIB loaded.")) << log.toStdString();
    EXPECT_TRUE(log.contains("Created Movara Data file at " + launch.bundle()))
        << log.toStdString();
}

TEST(Launch, AStoreThatIsNotADatabaseStopsTheProgramWithStatusOneAndIsLeftAlone)
{
    // Each content gets a fresh Launch, and with it a fresh HOME.
    for (const QByteArray &content :
         {QByteArray("this is not a database at all, just some text\n"),
          QByteArray("SQLite format 3\0\x10\x00", 18) /* truncated header */}) {
        Launch launch;
        QDir().mkpath(launch.bundle());
        QFile bad(launch.store());
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(content);
        bad.close();
        const QByteArray before = digest(launch.store());

        launch.start();
        ASSERT_TRUE(launch.process.waitForFinished(20000));
        EXPECT_EQ(launch.process.exitCode(), 1);
        // The bad store must be left byte for byte as written, and no SQLite rollback journal or
        // write-ahead log may appear beside it.
        EXPECT_EQ(digest(launch.store()), before);
        EXPECT_TRUE(launch.readLog().contains("Application was launched and XIB loaded."));
        EXPECT_FALSE(QFile::exists(launch.store() + "-journal"));
        EXPECT_FALSE(QFile::exists(launch.store() + "-wal"));
    }
}

TEST(ShippedProgram, CarriesNoTestScriptEntry)
{
    // The script runner is linked into the test build only; its environment
    // variable names it, so the bytes of each program tell.
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray shipped = bytesOf(movaraExecutable());
    const QByteArray testBuild = bytesOf(QStringLiteral(MOVARA_BINARY_DIR "/tests/movara-e2e"));
    ASSERT_FALSE(shipped.isEmpty());
    ASSERT_FALSE(testBuild.isEmpty());
    // The string being found in the test build shows the search works, so its absence from the
    // shipped program means something.
    EXPECT_TRUE(testBuild.contains("MOVARA_TEST_SCRIPT"));
    EXPECT_FALSE(shipped.contains("MOVARA_TEST_SCRIPT"));
    EXPECT_FALSE(shipped.contains("ViewerTestScript"));
}

TEST(Launch, HelpAndVersionPrintAndExit)
{
    const struct
    {
        const char *option;
        const char *expected;
    } cases[] = {{"--help", "[FILE [FILE]]"}, {"--version", "0.1.0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        p.setProcessEnvironment(env);
        p.start(movaraExecutable(), {"-platform", "offscreen", c.option});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(p.readAllStandardOutput().contains(c.expected));
        // Nothing was started: no library was made.
        EXPECT_FALSE(QFile::exists(home.filePath("Videos/Movara Data.movaradata")));
    }
}

TEST(Launch, ASignalWhileAnAlertIsOpenQuitsAtOnce)
{
    // Without the auto-answer switch the missing file's alert waits for a
    // person; the program says so on standard error just before.
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.remove("MOVARA_AUTO_ANSWER_ALERTS");
    env.remove("XDG_CONFIG_HOME");
    env.remove("XDG_DATA_HOME");
    p.setProcessEnvironment(env);
    const QString missing = home.filePath("no such swing.mp4");
    p.start(movaraExecutable(), {"-platform", "offscreen", missing});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray err;
    QElapsedTimer timer;
    timer.start();
    while (!err.contains("There is no such file") && timer.elapsed() < 20000 &&
           p.state() == QProcess::Running) {
        // Each wait is capped at 100 ms, so the loop sees the deadline and an early exit of the
        // program.
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("There is no such file")) << err.constData();
    QThread::msleep(300); // the alert's own event loop is running by now
    ASSERT_EQ(p.state(), QProcess::Running) << "the alert did not wait";

    ::kill(pid_t(p.processId()), SIGTERM);
    // The signal must end the program even while the alert's modal loop is running, with status 0
    // and no crash.
    ASSERT_TRUE(p.waitForFinished(10000)) << "still running after SIGTERM";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}
