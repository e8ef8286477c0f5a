#include "media/RegularFile.h"
#include "media/VQMovieFileHelper.h"
#include "platform/Log.h"
#include "support/TempHome.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace movara;

namespace {

QString logText()
{
    QFile f(Log::logFilePathForDay(QDate::currentDate()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Keeps one file from being removed while it lives: its folder is made
// read-only for an ordinary user; root, whom permissions do not stop, gets
// the file marked immutable instead. `expected` is the errno a removal then
// meets, 0 when this machine offers neither.
struct StuckFile
{
    explicit StuckFile(const QString &file)
        : m_file(QFile::encodeName(file)),
          m_folder(QFile::encodeName(QFileInfo(file).absolutePath()))
    {
        if (::geteuid() != 0) {
            if (::chmod(m_folder.constData(), 0555) == 0)
                expected = EACCES;
            return;
        }
        if (setImmutable(true))
            expected = EPERM;
    }
    ~StuckFile()
    {
        if (::geteuid() != 0)
            ::chmod(m_folder.constData(), 0755);
        else if (expected != 0)
            setImmutable(false);
    }
    StuckFile(const StuckFile &) = delete;
    StuckFile &operator=(const StuckFile &) = delete;

    int expected = 0;

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(m_file.constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    }

    QByteArray m_file;
    QByteArray m_folder;
};

} // namespace

TEST(VQMovieFileHelper, ScratchPathsAreExactlyTwoLevelsIntoImport)
{
    test::TempHome home;
    const QString import = home.filePath(QStringLiteral("bundle/IMPORT"));
    struct Case
    {
        QString path;
        bool scratch;
    };
    const Case cases[] = {
        {import + QStringLiteral("/X/file.mov"), true},
        {import + QStringLiteral("/X/Y/file.mov"), false},
        {import + QStringLiteral("/file.mov"), false},
        {home.filePath(QStringLiteral("bundle/Other/X/file.mov")), false},
        {import + QStringLiteral("/X/../X/file.mov"), true},
        {import + QStringLiteral("/../IMPORT/X/file.mov"), true},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VQMovieFileHelper::fileIsInTemporaryFolderWithPath(c.path, import), c.scratch)
            << c.path.toStdString();
    EXPECT_FALSE(VQMovieFileHelper::fileRequiresDifferentExtensionForPlayback(import + "/a.avi"));
}

TEST(VQMovieFileHelper, CopiesRemovesAndCleansUp)
{
    test::TempHome home;
    const QString import = home.filePath(QStringLiteral("bundle/IMPORT"));
    const QString source = home.filePath(QStringLiteral("Videos/swing.final.avi"));
    writeFile(source, "movie bytes");

    // The IMPORT folder is made on demand; the copy keeps the base name.
    const QString copy =
        VQMovieFileHelper::renameFileInTemporaryFolderToFixPlaybackWithPath(source, import);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(copy.endsWith(QStringLiteral("/swing.final.m4v")));
    EXPECT_TRUE(VQMovieFileHelper::fileIsInTemporaryFolderWithPath(copy, import));
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("movie bytes"));
    copied.close();

    // A missing source gives no copy, a log line and no empty folder.
    const int foldersBefore = QDir(import).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    EXPECT_TRUE(VQMovieFileHelper::renameFileInTemporaryFolderToFixPlaybackWithPath(
                    home.filePath(QStringLiteral("missing.mov")), import)
                    .isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("Error renaming extension of video: ")));
    EXPECT_EQ(QDir(import).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), foldersBefore);

    // Removing a scratch file takes its UUID folder; a file elsewhere stays.
    const QString uuidFolder = QFileInfo(copy).absolutePath();
    VQMovieFileHelper::removeTemporaryFileAtPath(copy, import);
    EXPECT_FALSE(QFileInfo::exists(uuidFolder));
    EXPECT_TRUE(QFileInfo::exists(import));
    VQMovieFileHelper::removeTemporaryFileAtPath(source, import);
    EXPECT_TRUE(QFileInfo::exists(source));

    // At quit the whole folder goes; a second time there is only a log line.
    writeFile(import + QStringLiteral("/A/b.mov"), "x");
    VQMovieFileHelper::removeAllTemporaryVideoFiles(import);
    EXPECT_FALSE(QFileInfo::exists(import));
    VQMovieFileHelper::removeAllTemporaryVideoFiles(import);
    EXPECT_TRUE(
        logText().contains(QStringLiteral("Error removing temporary import files in directory: ")));

    // A folder that is not an IMPORT folder is never removed whole.
    const QString videos = home.filePath(QStringLiteral("Videos"));
    VQMovieFileHelper::removeAllTemporaryVideoFiles(videos);
    EXPECT_TRUE(QFileInfo::exists(source));
    VQMovieFileHelper::removeAllTemporaryVideoFiles(QString());
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST(VQMovieFileHelper, RemovalFailuresNameThePathAndTheSystemsReason)
{
    test::TempHome home;
    const QString import = home.filePath(QStringLiteral("bundle/IMPORT"));
    const QString stuckPath = import + QStringLiteral("/A/stuck.mov");
    const QString prefix = QStringLiteral("Error removing temporary import files in directory: ");
    writeFile(stuckPath, "x");
    writeFile(import + QStringLiteral("/B/gone.mov"), "x");
    {
        StuckFile stuck(stuckPath);
        if (stuck.expected == 0)
            GTEST_SKIP() << "no way to keep a file from being removed here";
        const QString line =
            prefix + QStringLiteral("cannot remove %1: %2")
                         .arg(stuckPath, RegularFile::systemReason(stuck.expected));

        // What can go goes; the one failure is logged with its own reason.
        VQMovieFileHelper::removeAllTemporaryVideoFiles(import);
        EXPECT_TRUE(logText().contains(line)) << logText().toStdString();
        EXPECT_FALSE(QFileInfo::exists(import + QStringLiteral("/B")));
        EXPECT_TRUE(QFileInfo::exists(stuckPath));
        EXPECT_FALSE(logText().contains(RegularFile::systemReason(ENOENT)));

        VQMovieFileHelper::removeTemporaryFileAtPath(stuckPath, import);
        EXPECT_EQ(logText().count(line), 2);
    }

    // Once nothing holds it, all of it goes without a word.
    const QString before = logText();
    VQMovieFileHelper::removeAllTemporaryVideoFiles(import);
    EXPECT_FALSE(QFileInfo::exists(import));
    EXPECT_EQ(logText(), before);

    // A missing folder is reported as missing.
    VQMovieFileHelper::removeAllTemporaryVideoFiles(import);
    EXPECT_TRUE(logText().contains(
        prefix +
        QStringLiteral("cannot remove %1: %2").arg(import, RegularFile::systemReason(ENOENT))));
}

TEST(VQMovieFileHelper, RemovalTakesLinksAwayWithoutFollowingThem)
{
    test::TempHome home;
    const QString import = home.filePath(QStringLiteral("bundle/IMPORT"));
    const QString videos = home.filePath(QStringLiteral("Videos"));
    const QString kept = videos + QStringLiteral("/keep.mov");
    writeFile(kept, "the user's own");
    auto link = [](const QString &target, const QString &at) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData());
    };

    // Nothing there: a quit has nothing to remove.
    EXPECT_FALSE(VQMovieFileHelper::temporaryFolderExists(import));
    EXPECT_FALSE(VQMovieFileHelper::temporaryFolderExists(QString()));

    // A scratch folder that is a link to the user's videos.
    ASSERT_TRUE(QDir().mkpath(import));
    EXPECT_TRUE(VQMovieFileHelper::temporaryFolderExists(import));
    ASSERT_EQ(link(videos, import + QStringLiteral("/L")), 0);
    VQMovieFileHelper::removeTemporaryFileAtPath(import + QStringLiteral("/L/keep.mov"), import);
    EXPECT_FALSE(QFileInfo(import + QStringLiteral("/L")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(kept));

    // The IMPORT folder itself a link, to the videos or to nothing.
    for (const QString &target : {videos, home.filePath(QStringLiteral("nowhere"))}) {
        ASSERT_TRUE(QDir(import).removeRecursively());
        ASSERT_EQ(link(target, import), 0);
        EXPECT_TRUE(VQMovieFileHelper::temporaryFolderExists(import)) << target.toStdString();
        VQMovieFileHelper::removeAllTemporaryVideoFiles(import);
        EXPECT_FALSE(VQMovieFileHelper::temporaryFolderExists(import)) << target.toStdString();
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("the user's own"));
    }
    EXPECT_FALSE(logText().contains(QStringLiteral("Error removing temporary import files")));
}
