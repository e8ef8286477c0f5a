/*
 * Checks how KLVStoreStack opens a data bundle. The bundle is created lazily on the first context
 * request, and a format-5 store is migrated in place to format 6. A file that cannot be used is
 * refused with a StoreError code, a logged description and no change on disk; this covers damaged,
 * foreign, too old and too new files, a newer store whose log has not been checkpointed, and a
 * locked store. A bundle folder that cannot be created only leaves the stack without a context. A
 * save killed half-way is rolled back from its journal on the next opening.
 */
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoMarker.h"
#include "store/ManagedObjectContext.h"
#include "store/SQLiteStore.h"

#include "StoreTestSupport.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace movara;

namespace {

// Writes a store with a few saved videos and closes it.
void makeStore(const test::Bundle &bundle, int videos)
{
    // The 200-character notes make each row large, so 300 videos give a file above the 40000 bytes
    // the truncation case asserts. The stack closes the store when it goes out of scope. ASSERT
    // failures here only return from this helper; callers detect them with HasFatalFailure.
    KLVStoreStack stack(bundle.path());
    ManagedObjectContext *ctx = stack.managedObjectContext();
    ASSERT_TRUE(ctx);
    for (int i = 0; i < videos; ++i) {
        auto *v = ctx->insertNewObject<KLVCDVideo>();
        v->setTitle(QStringLiteral("video %1").arg(i));
        v->setNotes(QString(200, QLatin1Char('n')));
    }
    ASSERT_TRUE(ctx->save());
}

} // namespace

TEST(StoreOpening, FirstOpenCreatesTheBundleAndAnEmptyStore)
{
    test::Bundle bundle;
    KLVStoreStack stack(bundle.path());
    // Constructing the stack touches no disk. The bundle and the store file appear only on the
    // first managedObjectContext call.
    EXPECT_FALSE(QFileInfo::exists(bundle.path())); // opened lazily
    ManagedObjectContext *ctx = stack.managedObjectContext();
    ASSERT_TRUE(ctx);
    // Later calls return the same context rather than opening again.
    EXPECT_EQ(stack.managedObjectContext(), ctx);
    EXPECT_FALSE(stack.databaseMigrationNeeded());
    EXPECT_FALSE(stack.storeLoadFailed());
    EXPECT_EQ(ctx->bundlePath(), bundle.path());
    EXPECT_EQ(stack.storeFilePath(), bundle.storeFile());
    // Only the store file is left beside it: opening leaves no journal or lock file behind.
    EXPECT_EQ(test::filesBeside(bundle), QStringList{"Movara Data.sql"});
    // New stores are written at format 6. Format 5 is migrated (next test), while 4 and 7 are
    // refused.
    EXPECT_EQ(test::queryInt(bundle.storeFile(), "PRAGMA user_version"), 6);
    EXPECT_TRUE(ctx->fetch("VideoGroup").isEmpty());
}

TEST(StoreOpening, Version5StoreMigratesMarkerTimesInPlace)
{
    test::Bundle bundle;
    // sqlite3_open creates the file but not its folder.
    QDir().mkpath(bundle.path());
    // The previous format: marker times in units of the video's timescale.
    QStringList sql = SQLiteStore::schemaStatements();
    sql += {"ALTER TABLE VideoMarker RENAME COLUMN timeValueMilliseconds TO timeValue",
            "ALTER TABLE Video ADD COLUMN markerTimescale INTEGER",
            "INSERT INTO Metadata VALUES ('identifier', 'V5-STORE')",
            "INSERT INTO Video (pk, title, markerTimescale) VALUES (1, 'a', 600)",
            "INSERT INTO Video (pk, title, markerTimescale) VALUES (2, 'b', NULL)",
            "INSERT INTO Video (pk, title, markerTimescale) VALUES (3, 'c', 0)",
            "INSERT INTO Video (pk, title, markerTimescale) VALUES (4, 'd', 30)",
            "INSERT INTO VideoMarker (pk, position, timeValue, video) VALUES (10, 1, 1234, 1)",
            "INSERT INTO VideoMarker (pk, position, timeValue, video) VALUES (11, 2, 0, 1)",
            "INSERT INTO VideoMarker (pk, position, timeValue, video) VALUES (12, 3, NULL, 1)",
            "INSERT INTO VideoMarker (pk, position, timeValue, video) VALUES (13, 1, 900, 2)",
            "INSERT INTO VideoMarker (pk, position, timeValue, video) VALUES (14, 1, 900, 3)",
            "INSERT INTO VideoMarker (pk, position, timeValue, video) VALUES (15, 1, 1000, 4)",
            "INSERT INTO VideoMarker (pk, position, timeValue, video) VALUES (16, 1, 50, NULL)",
            "PRAGMA user_version = 5"};
    test::execSql(bundle.storeFile(), sql);

    {
        KLVStoreStack stack(bundle.path());
        ManagedObjectContext *ctx = stack.managedObjectContext();
        ASSERT_TRUE(ctx) << stack.error().description.toStdString();
        EXPECT_TRUE(stack.databaseMigrationNeeded());
        // The migration is written to the store while opening, so the context starts with no
        // unsaved changes.
        EXPECT_FALSE(ctx->hasChanges());
        // Worked values: 1234 at timescale 600 is 2056.67 ms and is expected as 2056; 1000 at 30
        // is 33333.33 ms and is expected as 33333. Fractions are therefore dropped. A NULL or zero
        // timescale, a NULL time and a marker without a video all give 0. Each URI joins the
        // Metadata identifier, the entity and "p" plus the primary key.
        const QHash<QString, qint64> expected = {{"x-movara://V5-STORE/VideoMarker/p10", 2056},
                                                 {"x-movara://V5-STORE/VideoMarker/p11", 0},
                                                 {"x-movara://V5-STORE/VideoMarker/p12", 0},
                                                 {"x-movara://V5-STORE/VideoMarker/p13", 0},
                                                 {"x-movara://V5-STORE/VideoMarker/p14", 0},
                                                 {"x-movara://V5-STORE/VideoMarker/p15", 33333},
                                                 {"x-movara://V5-STORE/VideoMarker/p16", 0}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            auto *m = static_cast<KLVCDVideoMarker *>(ctx->objectWithURI(it.key()));
            ASSERT_TRUE(m) << it.key().toStdString();
            EXPECT_EQ(m->timeValueMilliseconds(), it.value()) << it.key().toStdString();
        }
        auto *first = static_cast<KLVCDVideo *>(ctx->objectWithURI("x-movara://V5-STORE/Video/p1"));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->markers().size(), 3);
        EXPECT_EQ(first->markerAtPosition(1)->timeValueMilliseconds(), 2056);
        bool ok = true;
        // markerTimescale no longer exists on migrated records, so value() reports not ok.
        first->value("markerTimescale", &ok);
        EXPECT_FALSE(ok);
    }
    // After the stack closes, the file itself reports format 6.
    EXPECT_EQ(test::queryInt(bundle.storeFile(), "PRAGMA user_version"), 6);

    // A second opening finds format 6 and does no migration.
    KLVStoreStack again(bundle.path());
    ASSERT_TRUE(again.managedObjectContext());
    EXPECT_FALSE(again.databaseMigrationNeeded());
}

TEST(StoreOpening, UnusableStoreFilesAreRefusedAndLeftUntouched)
{
    struct Case
    {
        const char *name;
        std::function<void(const test::Bundle &)> prepare;
        int code; // the StoreError code
    };
    // Each case builds one kind of unusable file and names the code expected. A readable SQLite
    // file without the store's tables is NotAStore, but a store with one table dropped is Damaged.
    // Format 4 is too old and 7 is too new.
    const QList<Case> cases = {
        {"text file",
         [](const test::Bundle &b) {
             test::writeAll(b.storeFile(), QByteArray(300, 'x').prepend("not a database\n"));
         },
         StoreError::NotAStore},
        {"empty file", [](const test::Bundle &b) { test::writeAll(b.storeFile(), {}); },
         StoreError::NotAStore},
        {"header only",
         [](const test::Bundle &b) {
             // Sixteen bytes: the SQLite header string and its terminating NUL, with no page data
             // after it.
             test::writeAll(b.storeFile(), QByteArray("SQLite format 3\0", 16));
         },
         StoreError::NotAStore},
        {"truncated",
         [](const test::Bundle &b) {
             makeStore(b, 300);
             QFile f(b.storeFile());
             // Halving a file larger than 40000 bytes cuts off pages the schema still points to.
             ASSERT_GT(f.size(), 40000);
             ASSERT_TRUE(f.resize(f.size() / 2));
         },
         StoreError::Damaged},
        {"overwritten pages",
         [](const test::Bundle &b) {
             makeStore(b, 300);
             QFile f(b.storeFile());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Overwrites 12288 bytes from offset 8192, that is three 4096-byte pages starting at
             // the third, with one filler byte.
             f.seek(4096 * 2);
             f.write(QByteArray(4096 * 3, '\xA5'));
         },
         StoreError::Damaged},
        {"newer version",
         [](const test::Bundle &b) {
             makeStore(b, 3);
             test::execSql(b.storeFile(), {"PRAGMA user_version = 7"});
         },
         StoreError::NewerVersion},
        {"older than the oldest migratable version",
         [](const test::Bundle &b) {
             makeStore(b, 3);
             test::execSql(b.storeFile(), {"PRAGMA user_version = 4"});
         },
         StoreError::UnsupportedVersion},
        {"foreign database",
         [](const test::Bundle &b) {
             QDir().mkpath(b.path());
             test::execSql(b.storeFile(), {"CREATE TABLE songs (name TEXT)"});
         },
         StoreError::NotAStore},
        {"missing table",
         [](const test::Bundle &b) {
             makeStore(b, 3);
             test::execSql(b.storeFile(), {"DROP TABLE VideoMarker"});
         },
         StoreError::Damaged},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::Bundle bundle;
        c.prepare(bundle);
        // An ASSERT in prepare only leaves the lambda. A failed fixture is caught here and ends
        // the whole test, rather than opening the stack on a half-built file.
        if (testing::Test::HasFatalFailure())
            return;
        // Snapshots the bytes and the folder listing, to prove the refused opening wrote nothing
        // and created no journal or lock.
        const QByteArray before = test::readAll(bundle.storeFile());
        const QStringList filesBefore = test::filesBeside(bundle);

        KLVStoreStack stack(bundle.path());
        EXPECT_EQ(stack.managedObjectContext(), nullptr);
        EXPECT_TRUE(stack.storeLoadFailed());
        // errorMessageText is static and the same for every code; only the informative text
        // carries the case's description.
        EXPECT_EQ(KLVStoreStack::errorMessageText(), "Unable to load the database.");
        EXPECT_EQ(stack.error().code, c.code);
        const QString description = stack.error().description;
        EXPECT_FALSE(description.isEmpty());
        EXPECT_EQ(stack.errorInformativeText(),
                  "The database is either corrupt or was created or updated by a newer version of "
                  "this application. Please contact support to assist with this error.\n\nError: " +
                      description);
        // The same description is written to today's log.
        EXPECT_TRUE(
            test::todaysLog().contains("KLVStoreStack:managedObjectContext " + description));

        EXPECT_TRUE(test::readAll(bundle.storeFile()) == before) << "store file changed";
        EXPECT_EQ(test::filesBeside(bundle), filesBefore);
    }
}

TEST(StoreOpening, NewerVersionNamesTheFormats)
{
    test::Bundle bundle;
    makeStore(bundle, 1);
    // Any format above 6 is NewerVersion, not just 7.
    test::execSql(bundle.storeFile(), {"PRAGMA user_version = 9"});
    KLVStoreStack stack(bundle.path());
    EXPECT_EQ(stack.managedObjectContext(), nullptr);
    EXPECT_EQ(stack.error().code, StoreError::NewerVersion);
    EXPECT_TRUE(stack.error().description.contains("newer version"));
}

TEST(StoreOpening, NewerStoreWithPendingWriteAheadLogIsNotCheckpointedInto)
{
    test::Bundle bundle;
    makeStore(bundle, 2);
    // A newer writer in WAL mode left committed pages in its log.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(bundle.storeFile().toUtf8().constData(), &db), SQLITE_OK);
    // Together with wal_autocheckpoint = 0, this keeps the committed changes, including
    // user_version 7, in the -wal file instead of copying them into the store file. The newer
    // version is therefore visible only to a reader that applies the log.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    for (const char *sql : {"PRAGMA journal_mode = WAL", "PRAGMA wal_autocheckpoint = 0",
                            "PRAGMA user_version = 7", "UPDATE Video SET notes = 'newer'"})
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
    ASSERT_TRUE(QFileInfo(bundle.storeFile() + "-wal").size() > 0);
    const QByteArray before = test::readAll(bundle.storeFile());
    const QByteArray logBefore = test::readAll(bundle.storeFile() + "-wal");

    KLVStoreStack stack(bundle.path());
    EXPECT_EQ(stack.managedObjectContext(), nullptr);
    EXPECT_EQ(stack.error().code, StoreError::NewerVersion);
    // Both the store and its log are unchanged: refusing neither checkpointed nor discarded the
    // newer writer's pages.
    EXPECT_TRUE(test::readAll(bundle.storeFile()) == before);
    EXPECT_TRUE(test::readAll(bundle.storeFile() + "-wal") == logBefore);
}

TEST(StoreOpening, LockedStoreIsReportedAsInUseAndLeftAlone)
{
    test::Bundle bundle;
    makeStore(bundle, 2);
    const QByteArray before = test::readAll(bundle.storeFile());
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(bundle.storeFile().toUtf8().constData(), &other), SQLITE_OK);
    // Another connection holds an exclusive lock, so the stack must report InUse instead of
    // reading.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    KLVStoreStack stack(bundle.path());
    EXPECT_EQ(stack.managedObjectContext(), nullptr);
    EXPECT_EQ(stack.error().code, StoreError::InUse);
    // The lock is released only after the stack has given up.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(test::readAll(bundle.storeFile()) == before);
}

TEST(StoreOpening, BundleThatCannotBeCreatedLeavesNoContextButIsNotFatal)
{
    test::TempHome home;
    // A plain file named blocker sits where the bundle's parent folder should be, so the folder
    // cannot be created.
    test::writeAll(home.filePath("blocker"), "a file where a folder should go");
    KLVStoreStack stack(home.filePath("blocker/Movara Data.movaradata"));
    EXPECT_EQ(stack.managedObjectContext(), nullptr);
    // storeLoadFailed stays false: a bundle that cannot be created is only logged and is kept
    // apart from a store that cannot be loaded.
    EXPECT_FALSE(stack.storeLoadFailed());
    EXPECT_TRUE(test::todaysLog().contains(
        "Error creating bundle at " + home.filePath("blocker/Movara Data.movaradata") + " : "));
}

TEST(StoreOpening, ProcessKilledMidSaveLeavesTheLastCommittedState)
{
    test::Bundle bundle;
    makeStore(bundle, 5);
    const QByteArray committed = test::readAll(bundle.storeFile());

    // The child process pauses in mid-save after 2500 rows and is killed there.
    const int status = test::killSaveHalfWay(bundle.path());
    ASSERT_NE(status, -1);
    // The child died by signal rather than through exit code 2 or 3, so the save never finished.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(QFileInfo::exists(bundle.storeFile() + "-journal")); // a hot journal
    // A hot journal and a changed store file show that the killed transaction had already written
    // into the store.
    EXPECT_NE(test::readAll(bundle.storeFile()), committed);         // the file was half-written

    // Opening must roll back from the journal before reading the records.
    KLVStoreStack stack(bundle.path());
    ManagedObjectContext *ctx = stack.managedObjectContext();
    ASSERT_TRUE(ctx) << stack.error().description.toStdString();
    const QList<KLVCDVideo *> videos = ctx->fetchObjects<KLVCDVideo>();
    EXPECT_EQ(videos.size(), 5);
    for (KLVCDVideo *v : videos)
        EXPECT_TRUE(v->title().startsWith("video ")) << v->title().toStdString();
    // Counts the rows with raw SQLite as well, independently of the context.
    EXPECT_EQ(test::queryInt(bundle.storeFile(), "SELECT count(*) FROM Video"), 5);
    // The rollback removes the hot journal.
    EXPECT_FALSE(QFileInfo::exists(bundle.storeFile() + "-journal"));

    // And the store takes new saves.
    ctx->insertNewObject<KLVCDVideo>();
    // A save after the recovery succeeds.
    EXPECT_TRUE(ctx->save());
}
