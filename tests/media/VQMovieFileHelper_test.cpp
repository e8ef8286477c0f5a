#include "media/VQMovieFileHelper.h"
#include "platform/Log.h"
#include "support/TempHome.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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
