/*
 * Tests how a colour label is applied to library rows: which rows a selection plus a clicked row
 * targets, what label a row reports, and how applying the label saves each video in turn. The
 * store-backed tests create a temporary bundle with KLVStoreStack, insert videos and a lesson, and
 * read results through a second stack on the same bundle, so only saved values are seen. One case
 * holds an exclusive SQLite lock from another connection so that saves fail, then checks that the
 * errors are collected and logged and that every video is still labelled in memory.
 */
#include "library/ColorLabelApplier.h"

#include "store/KLVCDLesson.h"
#include "store/KLVCDVideo.h"
#include "store/KLVStoreStack.h"
#include "store/ManagedObjectContext.h"
#include "store/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace movara {
namespace {

// The expected lists show that targetRows returns sorted rows without duplicates and adds the
// clicked row unless it is -1. For example, {5,2} with 3 gives {2,3,5}, {2,5} with 5 gives {2,5},
// and nothing selected with -1 gives an empty list.
TEST(ColorLabelApplier, TargetRowsAreTheSelectionPlusTheClickedRow)
{
    struct Case
    {
        QList<int> selected;
        int clicked;
        QList<int> expected;
    };
    const QList<Case> cases = {
        {{}, 4, {4}},        {{2, 5}, 7, {2, 5, 7}}, {{5, 2}, 3, {2, 3, 5}},
        {{2, 5}, 5, {2, 5}}, {{6, 1}, -1, {1, 6}},   {{}, -1, {}},
    };
    for (const Case &c : cases) {
        QStringList trace;
        for (int row : c.selected)
            trace << QString::number(row);
        // The trace reads like "5,2 + 3", which names the case that failed.
        SCOPED_TRACE(trace.join(',').toStdString() + " + " + std::to_string(c.clicked));
        EXPECT_EQ(ColorLabelApplier::targetRows(c.selected, c.clicked), c.expected);
    }
}

// Each stored value is reported as it is, including 0 and 9, and a lesson or null gives -1.
TEST(ColorLabelApplier, CurrentLabelIsTheVideosOrNone)
{
    ManagedObjectContext ctx;
    auto *lesson = ctx.insertNewObject<KLVCDLesson>();
    const QList<std::pair<qint64, qint64>> stored = {{0, 0}, {4, 4}, {7, 7}, {9, 9}};
    for (const auto &[value, expected] : stored) {
        SCOPED_TRACE(value);
        auto *video = ctx.insertNewObject<KLVCDVideo>();
        video->setValue("metadataLabelColor", value);
        EXPECT_EQ(ColorLabelApplier::currentLabelForItem(video), expected);
    }
    EXPECT_EQ(ColorLabelApplier::currentLabelForItem(lesson), -1);
    EXPECT_EQ(ColorLabelApplier::currentLabelForItem(nullptr), -1);
}

// The two negative returns tell "no context" apart from "object not found", and neither equals any
// label the tests use.
qint64 storedLabel(const QString &bundlePath, const QString &uri)
{
    // A second stack on the same store reads what was written.
    KLVStoreStack other(bundlePath);
    ManagedObjectContext *ctx = other.managedObjectContext();
    if (!ctx)
        return -999;
    auto *video = qobject_cast<KLVCDVideo *>(ctx->objectWithURI(uri));
    return video ? video->metadataLabelColor() : -998;
}

TEST(ColorLabelApplier, EachVideoIsLabelledAndSaved)
{
    // 0 is included to show that clearing a label is saved like any other value.
    const QList<qint64> labels = {4, 0, 7, 1};
    for (qint64 label : labels) {
        SCOPED_TRACE(label);
        test::Bundle bundle;
        KLVStoreStack stack(bundle.path());
        ManagedObjectContext *ctx = stack.managedObjectContext();
        ASSERT_TRUE(ctx);
        QList<KLVCDVideo *> videos;
        for (int i = 0; i < 3; ++i) {
            auto *video = ctx->insertNewObject<KLVCDVideo>();
            video->setTitle(QStringLiteral("clip %1").arg(i));
            // Every video starts at 9, so none of them already has the label under test.
            video->setValue("metadataLabelColor", 9);
            videos.append(video);
        }
        auto *lesson = ctx->insertNewObject<KLVCDLesson>();
        auto *untouched = ctx->insertNewObject<KLVCDVideo>();
        untouched->setValue("metadataLabelColor", 2);
        // This first save puts everything on disk, so the only pending changes later are the ones
        // applyLabel makes.
        ASSERT_TRUE(ctx->save());

        // Each video is saved on its own, in row order: after each save the
        // store holds one more video with the label.
        QList<qint64> labelledAtEachSave;
        // Counts labelled videos straight from the store file at each didSave, which records how
        // many were stored after each save.
        QObject::connect(ctx, &ManagedObjectContext::didSave, [&] {
            labelledAtEachSave.append(test::queryInt(
                bundle.storeFile(),
                QStringLiteral("SELECT count(*) FROM Video WHERE metadataLabelColor = %1")
                    .arg(label)));
        });

        // A lesson and a null among the rows are passed over.
        const QList<ManagedObject *> rows = {videos[0], lesson, videos[1], nullptr, videos[2]};
        const ColorLabelApplier::Result result = ColorLabelApplier::applyLabel(label, rows);
        EXPECT_TRUE(result.ok());
        EXPECT_EQ(result.videosLabelled, 3);
        // No unsaved changes remain after the loop, so each label change was saved.
        EXPECT_FALSE(ctx->hasChanges());
        EXPECT_EQ(labelledAtEachSave, (QList<qint64>{1, 2, 3}));
        for (KLVCDVideo *video : videos) {
            EXPECT_EQ(video->metadataLabelColor(), label);
            EXPECT_EQ(storedLabel(bundle.path(), video->objectURI()), label);
        }
        // A video that is not among the rows keeps its stored label of 2.
        EXPECT_EQ(storedLabel(bundle.path(), untouched->objectURI()), 2);
    }
}

TEST(ColorLabelApplier, FailedSaveIsLoggedReportedAndTheLoopGoesOn)
{
    test::Bundle bundle;
    KLVStoreStack stack(bundle.path());
    ManagedObjectContext *ctx = stack.managedObjectContext();
    ASSERT_TRUE(ctx);
    auto *first = ctx->insertNewObject<KLVCDVideo>();
    auto *second = ctx->insertNewObject<KLVCDVideo>();
    ASSERT_TRUE(ctx->save());

    // Another connection holds the write lock while the label is applied.
    sqlite3 *other = nullptr;
    // A second connection, separate from the stack's, so that its exclusive transaction blocks the
    // stack's writes until the rollback.
    ASSERT_EQ(sqlite3_open(bundle.storeFile().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const ColorLabelApplier::Result result = ColorLabelApplier::applyLabel(5, {first, second});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_FALSE(result.ok());
    // videosLabelled counts videos whose label was set even though their save failed, so it is 2
    // while failures also holds 2 entries.
    EXPECT_EQ(result.videosLabelled, 2);
    EXPECT_EQ(result.failures.size(), 2);
    for (const StoreError &e : result.failures)
        EXPECT_TRUE(e.isError());
    EXPECT_TRUE(test::todaysLog().contains("Unable to save color change: "));
    EXPECT_EQ(first->metadataLabelColor(), 5);
    EXPECT_EQ(second->metadataLabelColor(), 5);
    // The objects in memory hold 5, but the store does not, because neither save got through.
    EXPECT_NE(storedLabel(bundle.path(), first->objectURI()), 5);

    // Once the store is free again, the next choice saves both.
    EXPECT_TRUE(ColorLabelApplier::applyLabel(3, {first, second}).ok());
    EXPECT_EQ(storedLabel(bundle.path(), first->objectURI()), 3);
    EXPECT_EQ(storedLabel(bundle.path(), second->objectURI()), 3);
}

TEST(ColorLabelApplier, VideoOfNoStoreIsAFailure)
{
    test::Bundle bundle; // keeps the log in a throw-away home
    // A detached video belongs to no store, so saving it must fail and be logged.
    auto detached = KLVCDVideo::createDetached(QStringLiteral("/tmp/none.mov"));
    const ColorLabelApplier::Result result = ColorLabelApplier::applyLabel(1, {detached.get()});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(test::todaysLog().contains("Unable to save color change: "));
}

} // namespace
} // namespace movara
