// Opening a store for reading only: every record is read, and nothing on
// disk changes, whatever state the file is in.

#include "store/KLVCDVideo.h"
#include "store/ManagedObjectContext.h"
#include "store/SQLiteStore.h"

#include "StoreTestSupport.h"

#include <QDateTime>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace movara;

namespace {

// Writes a store of titled videos and closes it. ASSERT failures only return from this helper.
void makeStore(const test::Bundle &bundle, int videos)
{
    KLVStoreStack stack(bundle.path());
    ManagedObjectContext *ctx = stack.managedObjectContext();
    ASSERT_TRUE(ctx);
    for (int i = 0; i < videos; ++i)
        ctx->insertNewObject<KLVCDVideo>()->setTitle(QStringLiteral("video %1").arg(i));
    ASSERT_TRUE(ctx->save());
}

} // namespace

TEST(StoreReadOnly, ReadsEveryRecordAndRefusesToSave)
{
    test::Bundle bundle;
    makeStore(bundle, 3);
    // Moves the modification time back an hour, so a write in the same second as the fixture would
    // still change the time compared at the end.
    test::ageFile(bundle.storeFile());
    const QByteArray before = test::readAll(bundle.storeFile());
    const QDateTime mtime = test::modified(bundle.storeFile());
    {
        StoreError error;
        // On failure openReadOnly returns null and fills error.
        std::unique_ptr<SQLiteStore> store = SQLiteStore::openReadOnly(bundle.storeFile(), &error);
        ASSERT_TRUE(store) << error.description.toStdString();
        EXPECT_TRUE(store->isReadOnly());
        ManagedObjectContext ctx;
        // attachStore takes the store over; the moved-from pointer is left empty.
        ASSERT_TRUE(ctx.attachStore(std::move(store), &error));
        EXPECT_EQ(ctx.fetchObjects<KLVCDVideo>().size(), 3);

        // Both a changed record and a new one, so the save has updates and inserts to refuse.
        ctx.fetchObjects<KLVCDVideo>().first()->setTitle("changed");
        ctx.insertNewObject<KLVCDVideo>();
        // The refused save reports WriteFailed and still leaves no journal beside the store.
        EXPECT_FALSE(ctx.save(&error));
        EXPECT_EQ(error.code, StoreError::WriteFailed);
        EXPECT_EQ(test::filesBeside(bundle), QStringList{"Movara Data.sql"});
    }
    // After the context and the read-only store are destroyed, the bytes, the modification time
    // and the listing are all unchanged.
    EXPECT_TRUE(test::readAll(bundle.storeFile()) == before);
    EXPECT_EQ(test::modified(bundle.storeFile()), mtime);
    EXPECT_EQ(test::filesBeside(bundle), QStringList{"Movara Data.sql"});

    // A read-write stack may open it while the read-only one is open.
    StoreError error;
    // The reader stays open until the end of the test. This shows that a read-only store does not
    // stop a read-write stack from opening and saving.
    std::unique_ptr<SQLiteStore> reader = SQLiteStore::openReadOnly(bundle.storeFile(), &error);
    ASSERT_TRUE(reader);
    KLVStoreStack stack(bundle.path());
    ManagedObjectContext *ctx = stack.managedObjectContext();
    ASSERT_TRUE(ctx);
    ctx->insertNewObject<KLVCDVideo>();
    EXPECT_TRUE(ctx->save());
}

TEST(StoreReadOnly, UnusableFilesAreRefusedAndLeftUntouched)
{
    struct Case
    {
        const char *name;
        std::function<void(const test::Bundle &)> prepare;
        int code;
        const char *message; // part of the description
    };
    // Compared with the stack's opening: a missing file is CannotOpen because a read-only open
    // never creates one. A format-5 store is UnsupportedVersion because it is not migrated. WAL
    // mode is refused. A file with both format 8 and WAL mode gets NewerVersion, so the version
    // check outranks the WAL check.
    const QList<Case> cases = {
        {"no file", [](const test::Bundle &b) { QDir().mkpath(b.path()); }, StoreError::CannotOpen,
         "does not exist"},
        {"text file",
         [](const test::Bundle &b) {
             test::writeAll(b.storeFile(), QByteArray(300, 'x').prepend("not a database\n"));
         },
         StoreError::NotAStore, "is not a Movara database"},
        {"empty file", [](const test::Bundle &b) { test::writeAll(b.storeFile(), {}); },
         StoreError::NotAStore, "is not a Movara database"},
        {"overwritten pages",
         [](const test::Bundle &b) {
             makeStore(b, 300);
             QFile f(b.storeFile());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(4096 * 2);
             f.write(QByteArray(4096 * 3, '\xA5'));
         },
         StoreError::Damaged, "is damaged or incomplete"},
        {"newer version",
         [](const test::Bundle &b) {
             makeStore(b, 3);
             test::execSql(b.storeFile(), {"PRAGMA user_version = 7"});
         },
         StoreError::NewerVersion, "newer version of Movara (format 7"},
        {"previous version, not migrated",
         [](const test::Bundle &b) {
             QDir().mkpath(b.path());
             QStringList sql = SQLiteStore::schemaStatements();
             sql += {"ALTER TABLE VideoMarker RENAME COLUMN timeValueMilliseconds TO timeValue",
                     "ALTER TABLE Video ADD COLUMN markerTimescale INTEGER",
                     "INSERT INTO Metadata VALUES ('identifier', 'V5')", "PRAGMA user_version = 5"};
             test::execSql(b.storeFile(), sql);
         },
         StoreError::UnsupportedVersion, "has format 5 and must be upgraded"},
        {"missing table",
         [](const test::Bundle &b) {
             makeStore(b, 3);
             test::execSql(b.storeFile(), {"DROP TABLE VideoMarker"});
         },
         StoreError::Damaged, "is damaged or incomplete"},
        {"write-ahead log of a newer version",
         [](const test::Bundle &b) {
             makeStore(b, 2);
             sqlite3 *db = nullptr;
             ASSERT_EQ(sqlite3_open(b.storeFile().toUtf8().constData(), &db), SQLITE_OK);
             for (const char *sql : {"PRAGMA user_version = 8", "PRAGMA journal_mode = WAL"})
                 ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
             sqlite3_close(db);
         },
         StoreError::NewerVersion, "newer version of Movara (format 8"},
        {"write-ahead log",
         [](const test::Bundle &b) {
             makeStore(b, 2);
             // WAL mode stays recorded in the file after the connection closes, so a store still
             // at format 6 is refused only for its journal mode.
             test::execSql(b.storeFile(), {"PRAGMA journal_mode = WAL"});
         },
         StoreError::UnsupportedVersion, "write-ahead-log mode"},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::Bundle bundle;
        c.prepare(bundle);
        if (testing::Test::HasFatalFailure())
            return;
        // The "no file" case has nothing to age. Its listing comparison then shows that no file
        // was created.
        if (QFileInfo::exists(bundle.storeFile()))
            test::ageFile(bundle.storeFile());
        const QByteArray before = test::readAll(bundle.storeFile());
        const QDateTime mtime = test::modified(bundle.storeFile());
        const QStringList filesBefore = test::filesBeside(bundle);

        StoreError error;
        // Each failure returns null with both a code and a description.
        EXPECT_EQ(SQLiteStore::openReadOnly(bundle.storeFile(), &error), nullptr);
        EXPECT_EQ(error.code, c.code);
        EXPECT_TRUE(error.description.contains(c.message)) << error.description.toStdString();

        EXPECT_TRUE(test::readAll(bundle.storeFile()) == before) << "store file changed";
        EXPECT_EQ(test::modified(bundle.storeFile()), mtime);
        EXPECT_EQ(test::filesBeside(bundle), filesBefore);
    }
}

TEST(StoreReadOnly, StoreLockedByAWriterIsInUse)
{
    test::Bundle bundle;
    makeStore(bundle, 2);
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(bundle.storeFile().toUtf8().constData(), &other), SQLITE_OK);
    // While a writer holds the exclusive lock, a read-only open is refused as InUse too.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    StoreError error;
    EXPECT_EQ(SQLiteStore::openReadOnly(bundle.storeFile(), &error), nullptr);
    EXPECT_EQ(error.code, StoreError::InUse);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST(StoreReadOnly, UnfinishedSaveIsRefusedAndNotRolledBack)
{
    test::Bundle bundle;
    makeStore(bundle, 5);
    // Leaves a hot journal from a save killed half-way.
    ASSERT_NE(test::killSaveHalfWay(bundle.path()), -1);
    const QString journal = bundle.storeFile() + "-journal";
    ASSERT_TRUE(QFileInfo::exists(journal));
    const QByteArray before = test::readAll(bundle.storeFile());
    const QByteArray journalBefore = test::readAll(journal);

    StoreError error;
    // A read-only open refuses the hot journal as Damaged rather than rolling it back, because a
    // rollback would write to both files.
    EXPECT_EQ(SQLiteStore::openReadOnly(bundle.storeFile(), &error), nullptr);
    EXPECT_EQ(error.code, StoreError::Damaged);
    EXPECT_TRUE(error.description.contains("holds an unfinished save"))
        << error.description.toStdString();
    // Neither the store nor the journal changed.
    EXPECT_TRUE(test::readAll(bundle.storeFile()) == before);
    EXPECT_TRUE(test::readAll(journal) == journalBefore);

    // The application's own opening restores the last saved state, after
    // which the store reads.
    {
        // The scope closes the stack and its rollback before the read-only open.
        KLVStoreStack stack(bundle.path());
        ASSERT_TRUE(stack.managedObjectContext());
    }
    std::unique_ptr<SQLiteStore> store = SQLiteStore::openReadOnly(bundle.storeFile(), &error);
    ASSERT_TRUE(store) << error.description.toStdString();
    ManagedObjectContext ctx;
    ASSERT_TRUE(ctx.attachStore(std::move(store), &error));
    // All five committed videos are read, and none from the killed save.
    EXPECT_EQ(ctx.fetchObjects<KLVCDVideo>().size(), 5);
}
