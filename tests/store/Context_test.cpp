/*
 * Tests the record store by saving records through a KLVStoreStack on a temporary bundle,
 * reopening them in a new stack, and comparing every value and relationship. Other tests check
 * that object URIs change from temporary to permanent on save, that change tracking ignores writes
 * which change nothing, that a save writes only the columns that changed, and how undo behaves,
 * including after a record is deleted. The manager's fetch, delete and save are checked along with
 * their log lines and failure paths. Some tests use a default-constructed context with no bundle;
 * the rest query the bundle's SQLite file directly to see what reached disk.
 */
#include "store/KLVCDImportData.h"
#include "store/KLVCDLesson.h"
#include "store/KLVCDStudent.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"
#include "store/KLVCDVideoMarker.h"
#include "store/KLVCoreDataManager.h"
#include "store/ManagedObjectContext.h"

#include "StoreTestSupport.h"

#include <QUndoStack>

using namespace movara;

TEST(Context, SavedRecordsComeBackWithEveryValueAndRelationship)
{
    // The inner block destroys its stack before the second one opens the same file, so only the
    // URI strings carry over between them.
    test::Bundle bundle;
    const QDateTime lessonDate = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 589), Qt::UTC);
    // The length 9 is passed explicitly so the embedded zero bytes are kept; a QByteArray built
    // from a const char* alone stops at the first zero.
    const QByteArray thumbnail("\x00\x01\x02 tiff", 9);
    QStringList uris;
    {
        KLVStoreStack stack(bundle.path());
        ManagedObjectContext *ctx = stack.managedObjectContext();
        ASSERT_TRUE(ctx);
        auto *group = ctx->insertNewObject<KLVCDVideoGroup>();
        group->setTitle("STUDENTS");
        group->setSortString("0");
        auto *student = ctx->insertNewObject<KLVCDStudent>();
        // The non-ASCII forename and surname check that text round-trips through the store
        // unchanged.
        student->setAbForename(QString::fromUtf8("Zoë"));
        student->setAbSurname(QString::fromUtf8("Ångström 李"));
        // Read back below as hasBadge() true and isExpanded() false.
        student->setBadgeValue(0);
        student->setCollapsed(true);
        ASSERT_TRUE(group->addObject("students", student));
        auto *lesson = ctx->insertNewObject<KLVCDLesson>();
        lesson->setLessonDate(lessonDate);
        ASSERT_TRUE(lesson->setObject("student", student));
        auto *video = ctx->insertNewObject<KLVCDVideo>();
        video->setPlaybackVolume(0.75);
        video->setPlaybackRotationAngle(-270);
        video->setPlaybackLoops(true);
        video->setValue("metadataClubID", 12);
        video->setExtensibleProperty(QVariantList{1, "two"}, "list");
        ASSERT_TRUE(video->setObject("lesson", lesson));
        auto *marker = ctx->insertNewObject<KLVCDVideoMarker>();
        marker->setPosition(2);
        // 9000000000 is above the 32-bit maximum of 2147483647, so reading it back intact shows
        // the value is stored as 64 bits.
        marker->setTimeValueMilliseconds(Q_INT64_C(9000000000));
        ASSERT_TRUE(video->addObject("markers", marker));
        auto *row = ctx->insertNewObject<KLVCDImportData>();
        row->setValue("thumbnailImage", thumbnail);
        row->setValue("toImport", false);
        ASSERT_TRUE(row->setObject("parentObject", lesson));
        ASSERT_TRUE(ctx->save());
        // URIs are taken after the save so they are the permanent ones, which a separate stack can
        // resolve.
        for (ManagedObject *o : QList<ManagedObject *>{group, student, lesson, video, marker, row})
            uris.append(o->objectURI());
    }

    KLVStoreStack stack(bundle.path());
    ManagedObjectContext *ctx = stack.managedObjectContext();
    ASSERT_TRUE(ctx);
    EXPECT_FALSE(ctx->hasChanges());
    QList<ManagedObject *> found;
    for (const QString &uri : uris) {
        found.append(ctx->objectWithURI(uri));
        ASSERT_TRUE(found.last()) << uri.toStdString();
    }
    // The casts rely on uris following the order of the list above: group, student, lesson, video,
    // marker, row.
    auto *group = static_cast<KLVCDVideoGroup *>(found[0]);
    auto *student = static_cast<KLVCDStudent *>(found[1]);
    auto *lesson = static_cast<KLVCDLesson *>(found[2]);
    auto *video = static_cast<KLVCDVideo *>(found[3]);
    auto *marker = static_cast<KLVCDVideoMarker *>(found[4]);
    auto *row = static_cast<KLVCDImportData *>(found[5]);

    EXPECT_EQ(group->children(), QList<KLVCDSourceListItem *>{student});
    EXPECT_EQ(student->abSurname(), QString::fromUtf8("Ångström 李"));
    EXPECT_TRUE(student->hasBadge());
    EXPECT_FALSE(student->isExpanded());
    EXPECT_EQ(student->group(), group);
    EXPECT_EQ(lesson->lessonDate(), lessonDate);
    EXPECT_EQ(lesson->student(), student);
    EXPECT_EQ(video->lesson(), lesson);
    EXPECT_EQ(video->playbackVolume(), 0.75);
    EXPECT_EQ(video->playbackRotationAngle(), -270);
    EXPECT_TRUE(video->playbackLoops());
    EXPECT_FALSE(video->playbackFlippedVertically());
    // The flag was never set: the getter reads false, and no stored value was created for it.
    EXPECT_FALSE(
        video->primitiveValue("playbackFlippedVertically").isValid()); // absent stays absent
    EXPECT_EQ(video->metadataClubID(), 12);
    EXPECT_EQ(video->extensiblePropertyForKey("list"), (QVariantList{1, "two"}));
    EXPECT_EQ(video->markers(), QList<KLVCDVideoMarker *>{marker});
    EXPECT_EQ(marker->timeValueMilliseconds(), Q_INT64_C(9000000000));
    EXPECT_EQ(row->primitiveValue("thumbnailImage").toByteArray(), thumbnail);
    EXPECT_EQ(row->parentObject(), lesson);
    EXPECT_EQ(row->primitiveValue("toImport"), QVariant(false));
}

TEST(Context, ObjectURIsResolveBeforeAndAfterSaving)
{
    ManagedObjectContext ctx;
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    // Before saving, the URI is temporary but still resolves within the same context.
    const QString temporary = video->objectURI();
    EXPECT_FALSE(video->hasPermanentID());
    EXPECT_EQ(ctx.objectWithURI(temporary), video);
    ASSERT_TRUE(ctx.save());
    const QString permanent = video->objectURI();
    EXPECT_NE(permanent, temporary);
    EXPECT_TRUE(permanent.startsWith("x-movara://" + ctx.storeIdentifier() + "/Video/p"));
    EXPECT_EQ(ctx.objectWithURI(permanent), video);

    // A URI with a different store, the wrong entity name, nothing after the scheme, or no scheme
    // at all must resolve to nullptr.
    QString foreign = permanent;
    foreign.replace(ctx.storeIdentifier(), "OTHER-STORE");
    QString wrongEntity = permanent;
    wrongEntity.replace("/Video/", "/Lesson/");
    for (const QString &uri : {foreign, wrongEntity, QString("x-movara://"), QString("nonsense")})
        EXPECT_EQ(ctx.objectWithURI(uri), nullptr) << uri.toStdString();

    ctx.deleteObject(video);
    EXPECT_EQ(ctx.objectWithURI(permanent), nullptr);
}

TEST(Context, HasChangesOnlyForRealDifferences)
{
    ManagedObjectContext ctx;
    EXPECT_FALSE(ctx.hasChanges());
    auto *student = ctx.insertNewObject<KLVCDStudent>();
    auto *lesson = ctx.insertNewObject<KLVCDLesson>();
    student->setTitle("Ann Lee");
    EXPECT_TRUE(ctx.hasChanges());
    ASSERT_TRUE(ctx.save());
    EXPECT_FALSE(ctx.hasChanges());

    // Setting the same value records no change, and setting a value back to its saved state clears
    // the change again; changedValues lists only the keys that differ.
    student->setTitle("Ann Lee");
    EXPECT_FALSE(ctx.hasChanges());
    student->setTitle("Ann Lea");
    EXPECT_EQ(ctx.updatedObjects(), QList<ManagedObject *>{student});
    EXPECT_EQ(student->changedValues(), (QVariantMap{{"title", "Ann Lea"}}));
    student->setTitle("Ann Lee");
    EXPECT_FALSE(ctx.hasChanges());

    // Linking the lesson to the student leaves only the lesson in updatedObjects, not the student.
    ASSERT_TRUE(lesson->setObject("student", student));
    EXPECT_EQ(ctx.updatedObjects(), QList<ManagedObject *>{lesson});
    ASSERT_TRUE(ctx.save());
    ctx.deleteObject(lesson);
    EXPECT_EQ(ctx.deletedObjects(), QList<ManagedObject *>{lesson});
    EXPECT_TRUE(ctx.hasChanges());
}

TEST(Context, SaveWritesOnlyChangedColumns)
{
    test::Bundle bundle;
    KLVStoreStack stack(bundle.path());
    ManagedObjectContext *ctx = stack.managedObjectContext();
    ASSERT_TRUE(ctx);
    auto *video = ctx->insertNewObject<KLVCDVideo>();
    video->setTitle("before");
    video->setValue("metadataLabelColor", 1);
    ASSERT_TRUE(ctx->save());

    // Another writer changes a column this context does not touch.
    test::execSql(bundle.storeFile(), {"UPDATE Video SET metadataLabelColor = 5"});
    video->setTitle("after");
    ASSERT_TRUE(ctx->save());
    EXPECT_EQ(test::queryInt(bundle.storeFile(), "SELECT metadataLabelColor FROM Video"), 5);
    EXPECT_EQ(
        test::queryInt(bundle.storeFile(), "SELECT count(*) FROM Video WHERE title = 'after'"), 1);
}

TEST(Context, UndoWalksAttributeChangesBackAndForth)
{
    ManagedObjectContext ctx;
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    ASSERT_TRUE(ctx.save());
    // states[0] is the title right after the save; each of the three setTitle calls adds its own
    // undo step.
    const QStringList states = {"", "first", "second", "third"};
    for (int i = 1; i < states.size(); ++i)
        video->setTitle(states[i]);
    QUndoStack *undo = ctx.undoStack();
    // Undoing from "third" back to the saved "" leaves the context with no changes, and redo
    // replays the titles in order.
    for (int i = states.size() - 1; i > 0; --i) {
        EXPECT_EQ(video->title(), states[i]);
        undo->undo();
    }
    EXPECT_EQ(video->title(), "");
    EXPECT_FALSE(ctx.hasChanges());
    for (int i = 1; i < states.size(); ++i) {
        undo->redo();
        EXPECT_EQ(video->title(), states[i]);
    }

    // After the history is cleared, undo does nothing and the title stays "third".
    ctx.clearUndoHistory();
    EXPECT_FALSE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(video->title(), "third");

    // A deleted record is left alone by its old undo steps.
    video->setTitle("x");
    ctx.deleteObject(video);
    // The title step recorded before the deletion no longer changes the deleted record.
    undo->undo();
    EXPECT_EQ(video->title(), "x");
}

TEST(Context, UndoNeverPointsARecordBackAtAMovedFile)
{
    ManagedObjectContext ctx;
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    video->setBundlePath("MODELS/A/swing.mov");
    ASSERT_TRUE(ctx.save());
    // Clears the history so the rename is the only thing left to undo.
    ctx.clearUndoHistory();

    // A rename moves the file and records the new paths along with a title.
    video->setTitle("renamed");
    video->setFileName("renamed.mov");
    video->setBundlePath("MODELS/A/renamed.mov");
    video->setPosterImageFileName("MODELS/A/renamed.png");
    // A single undo restores the title but leaves the three path fields at the renamed file, and
    // leaves nothing further to undo.
    ctx.undoStack()->undo();
    EXPECT_EQ(video->title(), "");
    EXPECT_EQ(video->bundlePath(), "MODELS/A/renamed.mov");
    EXPECT_EQ(video->fileName(), "renamed.mov");
    EXPECT_EQ(video->posterImageFileName(), "MODELS/A/renamed.png");
    EXPECT_FALSE(ctx.undoStack()->canUndo());
}

TEST(Context, ManagerFetchesDeletesAndSavesWithLogLines)
{
    test::Bundle bundle;
    KLVStoreStack stack(bundle.path());
    ManagedObjectContext *ctx = stack.managedObjectContext();
    ASSERT_TRUE(ctx);
    KLVCoreDataManager manager(ctx);

    // Two rows are waiting and one is to be imported; the predicate keeps rows whose toImport is
    // false, so it finds 2.
    for (bool toImport : {false, false, true})
        ctx->insertNewObject<KLVCDImportData>()->setValue("toImport", toImport);
    const auto waiting = manager.retrieveManagedObjectsFromEntityNamed(
        "ImportData", [](const ManagedObject &o) { return !o.value("toImport").toBool(); });
    ASSERT_TRUE(waiting.has_value());
    EXPECT_EQ(waiting->size(), 2);

    StoreError error;
    // An unknown entity makes the fetch return no value, fills the error with UnknownEntity and a
    // description, and makes delete return false.
    EXPECT_FALSE(manager.retrieveManagedObjectsFromEntityNamed("Nope", {}, &error).has_value());
    EXPECT_EQ(error.code, StoreError::UnknownEntity);
    EXPECT_FALSE(error.description.isEmpty());
    EXPECT_FALSE(manager.deleteAllObjectsFromManagedObjectContextNamed("Nope", {}, &error));

    EXPECT_TRUE(manager.saveCoreData());
    // Deleted rows drop out of fetches at once, but reach the file only with the next save.
    EXPECT_TRUE(manager.deleteAllObjectsFromManagedObjectContextNamed("ImportData"));
    EXPECT_TRUE(ctx->fetch("ImportData").isEmpty());
    EXPECT_TRUE(ctx->hasChanges()); // deleted, not yet saved
    EXPECT_TRUE(manager.saveCoreData());
    EXPECT_EQ(test::queryInt(bundle.storeFile(), "SELECT count(*) FROM ImportData"), 0);

    // Saving with no changes still returns true and writes the cancel line to the log.
    EXPECT_TRUE(manager.saveCoreData());
    EXPECT_TRUE(test::todaysLog().contains("Cancelling save due to MOC not having any changes."));

    ctx->insertNewObject<KLVCDVideo>();
    // A commit handler that returns false cancels the save: it returns false, logs the reason and
    // leaves the changes pending.
    manager.setCommitEditingHandler([] { return false; });
    EXPECT_FALSE(manager.saveCoreData());
    EXPECT_TRUE(
        test::todaysLog().contains("Unable to commit the pendig changes so saving was cancelled."));
    EXPECT_TRUE(ctx->hasChanges());
}

TEST(Context, FailedSaveKeepsChangesPendingAndIsLogged)
{
    test::Bundle bundle;
    KLVStoreStack stack(bundle.path());
    ManagedObjectContext *ctx = stack.managedObjectContext();
    ASSERT_TRUE(ctx);
    KLVCoreDataManager manager(ctx);
    auto *video = ctx->insertNewObject<KLVCDVideo>();
    video->setTitle("pending");

    // Another connection holds the write lock for the whole save attempt.
    sqlite3 *other = nullptr;
    // A second connection holding BEGIN EXCLUSIVE keeps the write lock, so the save fails, logs
    // the error, keeps the changes pending and leaves the video with its temporary ID.
    ASSERT_EQ(sqlite3_open(bundle.storeFile().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(manager.saveCoreData());
    EXPECT_TRUE(test::todaysLog().contains("Error saving context: "));
    EXPECT_TRUE(ctx->hasChanges());
    EXPECT_FALSE(video->hasPermanentID());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Once the lock is released, a retry writes exactly one row and leaves no changes pending.
    EXPECT_TRUE(manager.saveCoreData());
    EXPECT_FALSE(ctx->hasChanges());
    EXPECT_EQ(
        test::queryInt(bundle.storeFile(), "SELECT count(*) FROM Video WHERE title = 'pending'"),
        1);
}
