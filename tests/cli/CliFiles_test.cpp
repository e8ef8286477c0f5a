// movara-cli as a script sees it: what each command does with inputs it
// cannot read and outputs it may not replace. Exit status, the one line on
// standard error, and what is left on disk afterwards.

#include "support/FileKinds.h"
#include "support/MediaFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace movara;
using test::FileKind;
using test::Fixture;
using test::fixturePath;
using test::makeFileKind;
using test::nameOf;
using test::stateOf;

namespace {

// Path of the built tool. The macro is joined to the suffix as adjacent string literals, so it
// must expand to a string literal.
const QString kCli = QStringLiteral(MOVARA_BINARY_DIR "/tools/movara-cli");

// Outcome of one run. finished stays false and status stays -1 when the tool ran past the timeout,
// so every ASSERT_TRUE(run.finished) fails instead of reading leftover output.
struct CliRun
{
    bool finished = false;
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs movara-cli; `stdoutFile` (if given) receives standard output instead.
CliRun cli(const QStringList &args, const QString &stdoutFile = {})
{
    QProcess process;
    // With a file set, QProcess sends standard output there, so run.out stays empty; the /dev/full
    // case relies on this.
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(kCli, args);
    CliRun run;
    // Waits at most 60 seconds. On timeout the process is killed and reaped, and the untouched
    // CliRun is returned.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash gives CrashExit, so finished is false even though exitCode() is still read into
    // status.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Builds the command line for failure messages. For example, {"info", "a.mp4"} gives "movara-cli
// info a.mp4". Arguments are joined with single spaces and not quoted.
std::string shown(const QStringList &args)
{
    return "movara-cli " + args.join(QLatin1Char(' ')).toStdString();
}

// A command line of one verb, given its input and its output.
struct Verb
{
    // Also compared as a string in the outputs test to choose the still image as input for
    // still-to-movie.
    const char *name;
    // Builds the argument list from an input path and an output path. Verbs that print to standard
    // output ignore the second.
    std::function<QStringList(const QString &input, const QString &out)> args;
};

// info and frames read only the input; their out argument is dropped.
const Verb kInfo{"info", [](const QString &in, const QString &) {
                     return QStringList{QStringLiteral("info"), in};
                 }};
const Verb kFrames{"frames", [](const QString &in, const QString &) {
                       return QStringList{QStringLiteral("frames"), in};
                   }};
// poster takes the time 0.5 via --at and writes to --out.
const Verb kPoster{"poster", [](const QString &in, const QString &out) {
                       return QStringList{QStringLiteral("poster"), in,
                                          QStringLiteral("--at"),   QStringLiteral("0.5"),
                                          QStringLiteral("--out"),  out};
                   }};
// trim keeps the span from 0 to 1 and writes it to --out.
const Verb kTrim{"trim", [](const QString &in, const QString &out) {
                     return QStringList{QStringLiteral("trim"),   in,
                                        QStringLiteral("--from"), QStringLiteral("0"),
                                        QStringLiteral("--to"),   QStringLiteral("1"),
                                        QStringLiteral("--out"),  out};
                 }};
// still-to-movie turns one image into a movie at --out.
const Verb kStill{
    "still-to-movie", [](const QString &in, const QString &out) {
        return QStringList{QStringLiteral("still-to-movie"), in, QStringLiteral("--out"), out};
    }};

} // namespace

// Each verb meets each unreadable input. It must exit with status 1, print nothing on standard
// output and exactly one line on standard error, and leave the input's folder listing as it was.
TEST(MovaraCliFiles, InputsThatCannotBeReadFailWithOneMessageAndWriteNothing)
{
    ASSERT_TRUE(QFileInfo(kCli).isExecutable()) << kCli.toStdString();
    const QString empty = fixturePath(Fixture::ZeroBytes);
    const QString garbage = fixturePath(Fixture::Garbage);
    // Stops before the loops if a fixture path came back empty, since every case below would then
    // test the wrong thing.
    ASSERT_FALSE(empty.isEmpty());
    ASSERT_FALSE(garbage.isEmpty());

    // make returns the path to pass. It is either built inside the case's own temporary folder or
    // a shared fixture outside it.
    struct Input
    {
        const char *what;
        std::function<QString(const QTemporaryDir &)> make;
        // The message after "movara-cli: PATH"; nullptr when each command
        // words the engine's reason its own way.
        const char *message;
    };
    // The missing file is only named, never created. Its folder is empty before the run, and it
    // must stay empty.
    const Input inputs[] = {
        {"empty file", [&](const QTemporaryDir &) { return empty; }, ": the file is empty"},
        {"missing file",
         [](const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("missing.mp4")); },
         ": no such file"},
        {"directory",
         [](const QTemporaryDir &dir) {
             return makeFileKind(FileKind::Directory, dir, QStringLiteral("folder.mp4"));
         },
         ": not a regular file (a directory)"},
        {"FIFO",
         [](const QTemporaryDir &dir) {
             return makeFileKind(FileKind::Fifo, dir, QStringLiteral("pipe.mp4"));
         },
         ": not a regular file (a FIFO)"},
        {"garbage", [&](const QTemporaryDir &) { return garbage; }, nullptr},
    };
    for (const Verb &verb : {kInfo, kFrames, kPoster, kTrim, kStill}) {
        for (const Input &input : inputs) {
            // A fresh folder per verb and input, so one command's leftovers cannot hide or cause
            // another's.
            QTemporaryDir dir;
            const QString path = input.make(dir);
            const QString out = dir.filePath(QStringLiteral("out"));
            // Taken after the input is made but before the run. Hidden and system entries are
            // included, so a dot-named partial file would show up as a difference.
            const QStringList before = QDir(dir.path())
                                           .entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot);
            const QStringList args = verb.args(path, out);
            const CliRun run = cli(args);

            ASSERT_TRUE(run.finished) << shown(args);
            EXPECT_EQ(run.status, 1) << shown(args);
            EXPECT_TRUE(run.out.isEmpty()) << shown(args) << ": " << run.out.toStdString();
            // Decoded with the local 8-bit codec so it can be compared with the QString path.
            const QString err = QString::fromLocal8Bit(run.err);
            if (input.message) {
                EXPECT_EQ(err, QStringLiteral("movara-cli: ") + path +
                                   QLatin1String(input.message) + QLatin1Char('\n'))
                    << shown(args);
            } else {
                // For garbage the wording differs per command, so only the frame is checked: the
                // prefix, the path somewhere in the text, and one newline, at the very end.
                EXPECT_TRUE(err.startsWith(QLatin1String("movara-cli: ")) && err.contains(path) &&
                            err.count(QLatin1Char('\n')) == 1 && err.endsWith(QLatin1Char('\n')))
                    << shown(args) << ": " << err.toStdString();
            }
            // Same listing flags as before, so any file the command created or removed, including
            // out, fails the comparison.
            EXPECT_EQ(QDir(dir.path())
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot),
                      before)
                << shown(args);
        }
    }

    // Permissions do not stop root, so this case needs an ordinary user.
    if (::geteuid() != 0) {
        // A copy of a playable clip with every permission bit cleared, so opening it fails and the
        // tool must report the system's reason.
        QTemporaryDir dir;
        const QString locked = dir.filePath(QStringLiteral("locked.mp4"));
        ASSERT_TRUE(QFile::copy(fixturePath(Fixture::H264BFrames), locked));
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
        for (const Verb &verb : {kInfo, kFrames, kPoster, kTrim, kStill}) {
            const QStringList args = verb.args(locked, dir.filePath(QStringLiteral("out")));
            const CliRun run = cli(args);
            EXPECT_EQ(run.status, 1) << shown(args);
            // Compared as bytes against encodeName, so a temporary path with non-ASCII characters
            // matches the tool's output exactly.
            EXPECT_EQ(run.err, "movara-cli: " + QFile::encodeName(locked) +
                                   ": cannot be read: Permission denied\n")
                << shown(args);
            // A refused read must not leave even an empty output file.
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out")))) << shown(args);
        }
    }
}

// The writing verbs get each kind of output path. A new name or an existing regular file is
// written. Every other kind is refused with its exact message and left as it was.
TEST(MovaraCliFiles, OutputsReplaceOnlyNewNamesAndRegularFiles)
{
    ASSERT_TRUE(QFileInfo(kCli).isExecutable()) << kCli.toStdString();
    const QString clip = fixturePath(Fixture::H264BFrames);
    const QString still = fixturePath(Fixture::StillPng);
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_FALSE(still.isEmpty());

    struct Output
    {
        FileKind kind;
        // Both link kinds are refused, even the one pointing at a regular file, so a link is never
        // followed to write elsewhere.
        const char *refusal; // after "movara-cli: OUT"; nullptr when written
    };
    const Output outputs[] = {
        {FileKind::NewName, nullptr},
        {FileKind::Regular, nullptr},
        {FileKind::Directory, ": not a regular file (a directory)"},
        {FileKind::Fifo, ": not a regular file (a FIFO)"},
        {FileKind::LinkToFile, ": not a regular file (a symbolic link)"},
        {FileKind::DanglingLink, ": not a regular file (a symbolic link)"},
        {FileKind::NullDevice, ": not a regular file (a character device)"},
    };
    for (const Verb &verb : {kTrim, kStill, kPoster}) {
        // still-to-movie needs an image; trim and poster read the clip.
        const QString input = QLatin1String(verb.name) == QLatin1String(kStill.name) ? still : clip;
        for (const Output &output : outputs) {
            QTemporaryDir dir;
            // Creates out as the given kind inside the case's folder and returns its path.
            const QString out = makeFileKind(output.kind, dir, QStringLiteral("out"));
            // Snapshot compared after a refusal. A second snapshot is taken of "target", the name
            // the links' check below watches.
            const std::string before = stateOf(out);
            const std::string target = stateOf(dir.filePath(QStringLiteral("target")));
            const QStringList args = verb.args(input, out);
            const CliRun run = cli(args);
            ASSERT_TRUE(run.finished) << shown(args);

            if (!output.refusal) {
                EXPECT_EQ(run.status, 0) << shown(args) << ": " << run.err.toStdString();
                EXPECT_TRUE(run.err.isEmpty()) << shown(args);
                // Success must give a real file, not a symlink, larger than 100 bytes, so an empty
                // or nearly empty result fails.
                EXPECT_TRUE(QFileInfo(out).isFile() && !QFileInfo(out).isSymLink());
                EXPECT_GT(QFileInfo(out).size(), 100) << shown(args);
            } else {
                EXPECT_EQ(run.status, 1) << shown(args);
                EXPECT_EQ(QString::fromLocal8Bit(run.err), QStringLiteral("movara-cli: ") + out +
                                                               QLatin1String(output.refusal) +
                                                               QLatin1Char('\n'))
                    << shown(args);
                EXPECT_EQ(stateOf(out), before) << shown(args);
            }
            // A link's target is neither written nor created.
            EXPECT_EQ(stateOf(dir.filePath(QStringLiteral("target"))), target) << shown(args);
            // No partial file may remain, whether the command wrote its output or refused.
            EXPECT_TRUE(test::partialFiles(dir).isEmpty()) << shown(args);
        }
    }
    // lstat does not follow links, so this confirms that /dev/null itself is a character device.
    // The NullDevice refusal text above assumes that.
    struct stat null = {};
    ASSERT_EQ(::lstat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// Each command here gets its input but cannot hand over a result, and each must exit with status 1
// instead of claiming success.
TEST(MovaraCliFiles, ResultsThatCannotBeDeliveredAreFailures)
{
    ASSERT_TRUE(QFileInfo(kCli).isExecutable()) << kCli.toStdString();
    const QString clip = fixturePath(Fixture::H264BFrames);
    ASSERT_FALSE(clip.isEmpty());

    // Standard output on a full disk.
    if (QFileInfo(QStringLiteral("/dev/full")).exists()) {
        // Every write to /dev/full fails with ENOSPC. info and frames print to standard output, so
        // their results cannot be delivered. The block runs only where that device exists.
        for (const Verb &verb : {kInfo, kFrames}) {
            // The output argument is unused by these verbs, so an empty one is passed.
            const QStringList args = verb.args(clip, {});
            const CliRun run = cli(args, QStringLiteral("/dev/full"));
            EXPECT_EQ(run.status, 1) << shown(args);
            EXPECT_EQ(run.err, "movara-cli: cannot write to standard output: No space left on "
                               "device\n")
                << shown(args);
        }
    }

    // A file the engine opens but cannot play is not described as if it were.
    const QString unsupported = fixturePath(Fixture::UnsupportedCodec);
    ASSERT_FALSE(unsupported.isEmpty());
    // A clip whose codec the engine cannot play must yield no description on standard output.
    for (const Verb &verb : {kInfo, kFrames}) {
        const QStringList args = verb.args(unsupported, {});
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, 1) << shown(args);
        EXPECT_TRUE(run.out.isEmpty()) << shown(args);
        // Only the text up to "(" is fixed; the reason inside the parentheses is not checked.
        EXPECT_TRUE(run.err.startsWith("movara-cli: " + QFile::encodeName(unsupported) +
                                       ": cannot be played ("))
            << shown(args) << ": " << run.err.toStdString();
    }

    // An empty list of times asks for nothing that can be shown.
    const QStringList noTimes{QStringLiteral("frames"), clip, QStringLiteral("--at"),
                              QStringLiteral(",")};
    // "--at ," is a list holding no times. The exit must be 1 with empty standard output; standard
    // error is not checked.
    const CliRun run = cli(noTimes);
    EXPECT_EQ(run.status, 1) << shown(noTimes);
    EXPECT_TRUE(run.out.isEmpty()) << shown(noTimes);
}
