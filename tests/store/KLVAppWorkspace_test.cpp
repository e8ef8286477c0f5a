/*
 * Tests how KLVAppWorkspace finds, creates and moves the data bundle under a temporary home whose
 * defaults live in an INI file. The fixture wires a UserDefaults over that file into the
 * workspace, so each test steers the workspace by writing the bundle-path setting. Cases cover
 * creation and logging, symbolic links and the name without extension, and broken locations that
 * must stay untouched. Further cases cover a read-only parent, folders confined to the bundle, the
 * move out of Documents and lookup without creation.
 */
#include "platform/DefaultsKeys.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/KLVAppWorkspace.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

using namespace movara;

namespace {

struct WorkspaceFixture : ::testing::Test
{
    // Members are built in declaration order, so the home exists before the settings file inside
    // it is opened.
    test::TempHome home;
    UserDefaults defaults{
        std::make_unique<QSettings>(home.filePath("defaults.conf"), QSettings::IniFormat)};
    // Declared after defaults, so the reference it receives is already constructed.
    KLVAppWorkspace workspace{defaults};

    // Creates a folder, with any missing parents, under the home and returns its full path.
    QString mk(const QString &relative)
    {
        const QString p = home.filePath(relative);
        QDir().mkpath(p);
        return p;
    }
    // Makes a symbolic link, at a path relative to the home, to an absolute target; a failed link
    // aborts the test.
    void link(const QString &target, const QString &linkRelative)
    {
        ASSERT_TRUE(QFile::link(target, home.filePath(linkRelative)));
    }
    // Reads the log file for the current day; an absent or unreadable file reads as empty.
    QString todaysLog() const
    {
        QFile f(Log::logFilePathForDay(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(WorkspaceFixture, CreatesTheBundleOnceAndLogsTheLocationOnce)
{
    const QString folder = mk("Videos");
    const QString bundle = workspace.fullPathForDataBundleInFolder(folder, true, true);
    EXPECT_EQ(bundle, folder + "/Movara Data.movaradata");
    EXPECT_TRUE(QFileInfo(bundle).isDir());
    // A second call returns the same path without creating anything again; the log shows one
    // creation line and no "found" line.
    EXPECT_EQ(workspace.fullPathForDataBundleInFolder(folder, true, true), bundle);
    const QString log = todaysLog();
    EXPECT_EQ(log.count("Created Movara Data file at " + bundle), 1);
    EXPECT_EQ(log.count("Found Movara Data file at"), 0);
}

TEST_F(WorkspaceFixture, FollowsLinksAndAcceptsTheNameWithoutExtension)
{
    // A link to a bundle elsewhere, through a linked folder on the way.
    const QString elsewhere = mk("disk/library");
    // The bundle entry is a link whose target runs through another linked folder, and the answer
    // is the fully resolved target.
    mk("Videos");
    link(home.filePath("disk"), "diskLink");
    link(home.filePath("diskLink/library"), "Videos/Movara Data.movaradata");
    EXPECT_EQ(workspace.fullPathForDataBundleInFolder(home.filePath("Videos"), true, true),
              elsewhere);

    // An existing folder named without the extension is accepted as the bundle.
    const QString plain = mk("Other/Movara Data");
    EXPECT_EQ(workspace.fullPathForDataBundleInFolder(home.filePath("Other"), true, true), plain);
}

TEST_F(WorkspaceFixture, BrokenLocationsAnswerNothingAndTouchNothing)
{
    // A dangling link, two links pointing at each other and a plain file used as a folder each
    // make the lookup fail.
    mk("dangling");
    link(home.filePath("nowhere"), "dangling/Movara Data.movaradata");
    mk("loop");
    link(home.filePath("loop/b"), "loop/Movara Data.movaradata");
    link(home.filePath("loop/Movara Data.movaradata"), "loop/b");
    QFile blocker(home.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_TRUE(
        workspace.fullPathForDataBundleInFolder(home.filePath("dangling"), true, true).isEmpty());
    // The dangling link is kept and its target is not created.
    EXPECT_TRUE(QFileInfo(home.filePath("dangling/Movara Data.movaradata")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(home.filePath("nowhere")));

    EXPECT_TRUE(
        workspace.fullPathForDataBundleInFolder(home.filePath("loop"), true, true).isEmpty());
    // A plain file where a parent folder should be.
    EXPECT_TRUE(
        workspace.fullPathForDataBundleInFolder(home.filePath("blocked"), true, true).isEmpty());

    // A relative folder is refused instead of creating a bundle in the working directory.
    const QString cwd = QDir::currentPath();
    // Switching the working directory to the home makes any wrongly created relative folder show
    // up there; the old directory is restored afterwards.
    QDir::setCurrent(home.path());
    EXPECT_TRUE(workspace.fullPathForDataBundleInFolder("relative/folder", true, true).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.filePath("relative")));
    QDir::setCurrent(cwd);

    EXPECT_TRUE(todaysLog().contains("Failed to create Movara Data file at"));
}

TEST_F(WorkspaceFixture, ReadOnlyParentFolderFailsCleanly)
{
    // Root is not stopped by folder permissions, so the check would prove nothing there.
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    const QString parent = mk("readonly");
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_TRUE(workspace.fullPathForDataBundleInFolder(parent, true, true).isEmpty());
    // Write permission is restored so the temporary home can be removed.
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(WorkspaceFixture, FoldersAreCreatedOnlyInsideTheBundle)
{
    defaults.setValue(defaults::kBundlePath, mk("Videos"));
    const QString bundle = workspace.fullPathForDataBundle();
    ASSERT_FALSE(bundle.isEmpty());

    // Nested folders are created in one call, and an existing folder counts as success.
    EXPECT_TRUE(workspace.createBundleFolderNamed("STUDENTS/Jane Doe/2026-12-12"));
    EXPECT_TRUE(QFileInfo(bundle + "/STUDENTS/Jane Doe/2026-12-12").isDir());
    EXPECT_TRUE(workspace.createBundleFolderNamed("STUDENTS")); // existing: no failure

    // Parent references and absolute paths are refused, and nothing appears outside the bundle.
    for (const QString &hostile :
         {QString("../escaped"), QString("MODELS/../../escaped"), QString("/tmp/escaped-movara")}) {
        EXPECT_FALSE(workspace.createBundleFolderNamed(hostile)) << hostile.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath("Videos/escaped")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/escaped-movara"));

    // The import folder lies inside the bundle and is created when its path is asked for.
    EXPECT_EQ(workspace.temporaryImportFolderPath(), bundle + "/IMPORT");
    EXPECT_TRUE(QFileInfo(bundle + "/IMPORT").isDir());
}

TEST_F(WorkspaceFixture, MovesAnOldBundleFromDocumentsOnlyWhenNothingElseIsThere)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // The move is only tested with Documents inside the temporary home, so a real Documents folder
    // is never touched.
    ASSERT_TRUE(documents.startsWith(home.path()));

    // Nothing in Documents: nothing to do.
    EXPECT_EQ(workspace.moveDataBundleFromDocumentsIfNeeded().outcome,
              KLVAppWorkspace::DocumentsMoveResult::NotNeeded);

    // A bundle holding a file in Documents is the move candidate.
    QDir().mkpath(documents + "/Movara Data.movaradata");
    QFile marker(documents + "/Movara Data.movaradata/Movara Data.sql");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("x");
    marker.close();

    // The user chose a folder: leave Documents alone.
    defaults.setValue(defaults::kBundlePath, movies);
    EXPECT_EQ(workspace.moveDataBundleFromDocumentsIfNeeded().outcome,
              KLVAppWorkspace::DocumentsMoveResult::NotNeeded);
    // Removing the setting leaves the next case with only the bundle in Movies as the blocker.
    defaults.removeObjectForKey(defaults::kBundlePath);

    // A bundle already in Movies wins too.
    QDir().mkpath(movies + "/Movara Data");
    EXPECT_EQ(workspace.moveDataBundleFromDocumentsIfNeeded().outcome,
              KLVAppWorkspace::DocumentsMoveResult::NotNeeded);
    QDir(movies + "/Movara Data").removeRecursively();

    // With neither a chosen path nor a bundle in Movies, the whole bundle moves from Documents
    // into Movies with its contents.
    const auto moved = workspace.moveDataBundleFromDocumentsIfNeeded();
    EXPECT_EQ(moved.outcome, KLVAppWorkspace::DocumentsMoveResult::Moved);
    EXPECT_TRUE(QFileInfo::exists(movies + "/Movara Data.movaradata/Movara Data.sql"));
    EXPECT_FALSE(QFileInfo::exists(documents + "/Movara Data.movaradata"));
}

TEST_F(WorkspaceFixture, TheExistingBundleIsFoundLikeTheCreatedOneButNeverCreated)
{
    mk("Videos");
    mk("disk/library");
    mk("Other/Movara Data");
    mk("Empty");
    link(home.filePath("disk/library"), "Videos/Movara Data.movaradata");
    struct Case
    {
        const char *folder; // the bundle-path setting
        QString expected;
        bool exists;
    };
    // Lookup resolves links and the name without extension just as creation does; for an empty or
    // missing folder, it only returns where the bundle would be.
    const Case cases[] = {
        {"Videos", home.filePath("disk/library"), true},
        {"Other", home.filePath("Other/Movara Data"), true},
        {"Empty", home.filePath("Empty/Movara Data.movaradata"), false},
        {"Missing/Deeper", home.filePath("Missing/Deeper/Movara Data.movaradata"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        defaults.setValue(defaults::kBundlePath, home.filePath(c.folder));
        EXPECT_EQ(workspace.fullPathForExistingDataBundle(), c.expected);
        EXPECT_EQ(QFileInfo::exists(c.expected), c.exists);
    }
    // No folder was made for the missing case, and the empty folder stays empty.
    EXPECT_FALSE(QFileInfo::exists(home.filePath("Missing")));
    EXPECT_EQ(QDir(home.filePath("Empty")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{});
}
