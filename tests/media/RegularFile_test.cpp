/*
 * Tests the path checks and the final move of RegularFile. Inputs may be links to regular,
 * non-empty files. Destinations must be new names or regular files and are never followed through
 * links. Every refusal is a message that begins with the path and a colon. partialPathFor names a
 * hidden file beside the destination, and moveIntoPlace looks at the destination again before
 * renaming, leaving anything that appeared there in between untouched. The last test runs three
 * writers against good destinations, refused kinds and unusable input, checking that nothing
 * changes and no partial file remains.
 */
#include "media/PassthroughExportSession.h"
#include "media/PosterFrame.h"
#include "media/RegularFile.h"
#include "media/StillImageMovieWriter.h"
#include "support/FileKinds.h"
#include "support/MediaFixtures.h"
#include "support/PlayerFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace movara;

namespace {

using test::FileKind;
using test::makeFileKind;
using test::nameOf;
using test::partialFiles;
using test::stateOf;

// Creates or truncates the file at path and writes bytes. The assert inside returns from this
// helper only, so callers go on after a failed open.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QImage smallPicture()
{
    // A small fixed picture that every writer is expected to accept as usable input.
    QImage picture(32, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    return picture;
}

} // namespace

TEST(RegularFile, InputsMustBeNonEmptyRegularFilesFollowedThroughLinks)
{
    struct Case
    {
        FileKind kind;
        const char *problem; // part of the message; nullptr when readable
    };
    const Case cases[] = {
        {FileKind::Regular, nullptr},
        {FileKind::LinkToFile, nullptr},
        {FileKind::NewName, ": no such file"},
        {FileKind::DanglingLink, ": no such file"},
        {FileKind::Empty, ": the file is empty"},
        {FileKind::Directory, ": not a regular file (a directory)"},
        {FileKind::Fifo, ": not a regular file (a FIFO)"},
        {FileKind::Socket, ": not a regular file (a socket)"},
        {FileKind::NullDevice, ": not a regular file (a character device)"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = makeFileKind(c.kind, dir, QStringLiteral("input.mp4"));
        // problemReading answers an empty string when the file can be read. Otherwise it answers a
        // message that starts with the path and a colon.
        const QString problem = RegularFile::problemReading(path);
        if (!c.problem) {
            EXPECT_TRUE(problem.isEmpty()) << nameOf(c.kind) << ": " << problem.toStdString();
            continue;
        }
        EXPECT_TRUE(problem.startsWith(path + QLatin1Char(':'))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QLatin1String(c.problem)))
            << nameOf(c.kind) << ": " << problem.toStdString();
    }

    QTemporaryDir dir;
    const QString locked = makeFileKind(FileKind::Regular, dir, QStringLiteral("locked.mp4"));
    // Mode 0 removes every permission, so reading fails with EACCES. The message is the path, the
    // words "cannot be read" and the system's text for that errno.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    if (::geteuid() != 0) { // permissions do not stop root
        EXPECT_EQ(RegularFile::problemReading(locked), locked +
                                                           QStringLiteral(": cannot be read: ") +
                                                           RegularFile::systemReason(EACCES));
    }
    // A path that goes through a regular file as if it were a folder fails with ENOTDIR.
    const QString inFile =
        makeFileKind(FileKind::Regular, dir, QStringLiteral("plain")) + "/clip.mp4";
    EXPECT_EQ(RegularFile::problemReading(inFile),
              inFile + QStringLiteral(": cannot be read: ") + RegularFile::systemReason(ENOTDIR));
}

TEST(RegularFile, DestinationsMustBeNewNamesOrRegularFilesAndLinksAreNeverFollowed)
{
    struct Case
    {
        FileKind kind;
        const char *problem; // part of the message; nullptr when it may be replaced
    };
    const Case cases[] = {
        {FileKind::NewName, nullptr},
        {FileKind::Regular, nullptr},
        {FileKind::Empty, nullptr},
        {FileKind::Directory, ": not a regular file (a directory)"},
        {FileKind::Fifo, ": not a regular file (a FIFO)"},
        {FileKind::Socket, ": not a regular file (a socket)"},
        {FileKind::LinkToFile, ": not a regular file (a symbolic link)"},
        {FileKind::DanglingLink, ": not a regular file (a symbolic link)"},
        {FileKind::NullDevice, ": not a regular file (a character device)"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = makeFileKind(c.kind, dir, QStringLiteral("out.mov"));
        // Destination messages are compared exactly: the path followed directly by the problem
        // words. Links are refused even when they point at a regular file.
        const QString problem = RegularFile::problemReplacing(path);
        if (!c.problem) {
            EXPECT_TRUE(problem.isEmpty()) << nameOf(c.kind) << ": " << problem.toStdString();
            continue;
        }
        EXPECT_EQ(problem, path + QLatin1String(c.problem)) << nameOf(c.kind);
    }

    QTemporaryDir dir;
    // When the parent folder is missing, the message names that folder, not the file.
    const QString noFolder = dir.filePath(QStringLiteral("missing/out.mov"));
    EXPECT_EQ(RegularFile::problemReplacing(noFolder),
              noFolder + QStringLiteral(": the folder %1 does not exist")
                             .arg(dir.filePath(QStringLiteral("missing"))));
    const QString file = makeFileKind(FileKind::Regular, dir, QStringLiteral("plain"));
    EXPECT_EQ(RegularFile::problemReplacing(file + QStringLiteral("/out.mov")),
              file + QStringLiteral("/out.mov: cannot be written: ") +
                  RegularFile::systemReason(ENOTDIR));
    // An empty path is refused too.
    EXPECT_FALSE(RegularFile::problemReplacing(QString()).isEmpty());

    // The partial file is hidden beside the destination.
    const QString partial = RegularFile::partialPathFor(dir.filePath(QStringLiteral("out.mov")));
    // The partial file's folder equals the test directory, so it sits beside the destination.
    EXPECT_EQ(QFileInfo(partial).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(partial).fileName().startsWith(QLatin1String(".out.mov.")));
    // Each call yields a new name, so two calls for the same destination differ.
    EXPECT_NE(partial, RegularFile::partialPathFor(dir.filePath(QStringLiteral("out.mov"))));
}

// Whatever took the destination's place after the first check is looked at
// again right before the rename.
TEST(RegularFile, MovingIntoPlaceLooksAgainAndReplacesOnlyRegularFiles)
{
    struct Case
    {
        FileKind appeared; // at the destination between the check and the move
        bool moved;
    };
    const Case cases[] = {
        {FileKind::NewName, true},       {FileKind::Regular, true},
        {FileKind::Directory, false},    {FileKind::Fifo, false},
        {FileKind::Socket, false},       {FileKind::LinkToFile, false},
        {FileKind::DanglingLink, false}, {FileKind::NullDevice, false},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString destination = dir.filePath(QStringLiteral("out.mov"));
        // The destination is a new name when checked, so this check passes. Only afterwards are
        // the partial written and something placed at the destination.
        ASSERT_TRUE(RegularFile::problemReplacing(destination).isEmpty());
        const QString partial = RegularFile::partialPathFor(destination);
        writeAll(partial, "new contents");
        const QString placed = makeFileKind(c.appeared, dir, QStringLiteral("out.mov"));
        // stateOf snapshots what is at a path, so a refused move can be shown to change nothing,
        // including any link target.
        const std::string before = stateOf(placed);
        const std::string target = stateOf(dir.filePath(QStringLiteral("target")));

        QString error;
        // Only a new name or a regular file at the destination is replaced. Every other kind makes
        // moveIntoPlace return false with a not-a-regular-file message.
        EXPECT_EQ(RegularFile::moveIntoPlace(partial, placed, &error), c.moved)
            << nameOf(c.appeared);
        if (c.moved) {
            EXPECT_EQ(stateOf(placed), "file: new contents") << nameOf(c.appeared);
        } else {
            EXPECT_TRUE(error.startsWith(placed + QStringLiteral(": not a regular file (")))
                << nameOf(c.appeared) << ": " << error.toStdString();
            EXPECT_EQ(stateOf(placed), before) << nameOf(c.appeared);
        }
        // A link's target is never written or created.
        EXPECT_EQ(stateOf(dir.filePath(QStringLiteral("target"))), target) << nameOf(c.appeared);
        // No partial file remains in either outcome, whether it was renamed into place or the move
        // was refused.
        EXPECT_TRUE(partialFiles(dir).isEmpty()) << nameOf(c.appeared);
    }
}

// Every writer of the engine goes through the same checks: the same kinds are
// refused with the same words, before anything is written, and a failed
// write leaves a regular file at the destination as it was.
TEST(RegularFile, EveryWriterRefusesTheSameDestinationsAndKeepsWhatIsThere)
{
    const QString clip = test::fixturePath(test::Fixture::H264BFrames);
    ASSERT_FALSE(clip.isEmpty());
    struct Writer
    {
        const char *name;
        // Writes to `out` (from a usable input or an unusable one); answers the error.
        std::function<QString(const QString &out, bool usableInput)> write;
    };
    // Each writer answers an empty string on success and its error otherwise. usableInput false
    // swaps in the Garbage fixture or a null QImage to make the write fail.
    const Writer writers[] = {
        {"stream copy",
         [&](const QString &out, bool usableInput) {
             PassthroughExportSession session(
                 usableInput ? clip : test::fixturePath(test::Fixture::Garbage), out);
             session.setTimeRange(0, 500, 1000);
             return session.exportSynchronously() == PassthroughExportSession::Status::Completed
                        ? QString()
                        : session.errorString();
         }},
        {"still-image movie",
         [](const QString &out, bool usableInput) {
             QString error;
             return StillImageMovieWriter::write(usableInput ? smallPicture() : QImage(), out,
                                                 &error)
                        ? QString()
                        : error;
         }},
        {"poster PNG",
         [](const QString &out, bool usableInput) {
             QString error;
             return PosterFrame::writePng(usableInput ? smallPicture() : QImage(), out, &error)
                        ? QString()
                        : error;
         }},
    };
    const FileKind refused[] = {FileKind::Directory,  FileKind::Fifo,         FileKind::Socket,
                                FileKind::LinkToFile, FileKind::DanglingLink, FileKind::NullDevice};

    for (const Writer &writer : writers) {
        // A new name and an existing regular file both end up holding more than 100 bytes, and no
        // partial file remains.
        for (FileKind kind : {FileKind::NewName, FileKind::Regular}) {
            QTemporaryDir dir;
            const QString out = makeFileKind(kind, dir, QStringLiteral("out"));
            const QString error = writer.write(out, true);
            EXPECT_TRUE(error.isEmpty())
                << writer.name << " to a " << nameOf(kind) << ": " << error.toStdString();
            EXPECT_GT(QFileInfo(out).size(), 100) << writer.name << " to a " << nameOf(kind);
            EXPECT_TRUE(partialFiles(dir).isEmpty()) << writer.name;
        }
        // Each refused kind fails with the same not-a-regular-file words, and neither the
        // destination nor any link target changes.
        for (FileKind kind : refused) {
            QTemporaryDir dir;
            const QString out = makeFileKind(kind, dir, QStringLiteral("out"));
            const std::string before = stateOf(out);
            const std::string target = stateOf(dir.filePath(QStringLiteral("target")));
            const QString error = writer.write(out, true);
            EXPECT_TRUE(error.startsWith(out + QStringLiteral(": not a regular file (")))
                << writer.name << " to a " << nameOf(kind) << ": " << error.toStdString();
            EXPECT_EQ(stateOf(out), before) << writer.name << " to a " << nameOf(kind);
            EXPECT_EQ(stateOf(dir.filePath(QStringLiteral("target"))), target) << writer.name;
            EXPECT_TRUE(partialFiles(dir).isEmpty()) << writer.name;
        }
        QTemporaryDir dir;
        const QString kept = makeFileKind(FileKind::Regular, dir, QStringLiteral("out"));
        // With unusable input the write fails, and the existing regular file keeps the old
        // contents that makeFileKind gave it.
        EXPECT_FALSE(writer.write(kept, false).isEmpty()) << writer.name;
        EXPECT_EQ(stateOf(kept), "file: old contents") << writer.name;
        EXPECT_TRUE(partialFiles(dir).isEmpty()) << writer.name;
    }
    // The null-device cases expect the words "a character device". lstat, which does not follow
    // links, confirms that /dev/null is one on this host.
    struct stat null = {};
    ASSERT_EQ(::lstat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}
