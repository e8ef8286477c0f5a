/*
 * Exercises the store's entity classes through a ManagedObjectContext, mostly in memory and with
 * table-driven cases. The tests cover how source-list items report children through their
 * relationships, and how relationship setters refuse wrong destinations and keep inverse sides in
 * step. They also check how a video's markers are found by time window, position and order, and
 * how playback settings become a layer transform. The rest cover how file locations are kept
 * inside the bundle and how deletion follows ownership. One test uses a store stack on disk, so
 * saving and the SQL table can be checked as well.
 */
#include "store/KLVCDImportData.h"
#include "store/KLVCDLesson.h"
#include "store/KLVCDModel.h"
#include "store/KLVCDOtherFolder.h"
#include "store/KLVCDStudent.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"
#include "store/KLVCDVideoMarker.h"
#include "store/ManagedObjectContext.h"

#include "StoreTestSupport.h"

#include <QImage>

using namespace movara;

namespace {

// Turns a list into a set, so tests can compare children or markers without depending on their
// order.
template <typename T> QSet<T *> asSet(const QList<T *> &list)
{
    return QSet<T *>(list.cbegin(), list.cend());
}

// Inserts a marker with a position number and a time and attaches it through the video's "markers"
// to-many key; the expectation fails the calling test if the attach is refused.
KLVCDVideoMarker *addMarker(ManagedObjectContext &ctx, KLVCDVideo *video, qint64 position,
                            qint64 ms)
{
    auto *m = ctx.insertNewObject<KLVCDVideoMarker>();
    m->setPosition(position);
    m->setTimeValueMilliseconds(ms);
    EXPECT_TRUE(video->addObject("markers", m));
    return m;
}

} // namespace

TEST(Entities, GroupChildrenFollowTheTitle)
{
    ManagedObjectContext ctx;
    // Each case gives a group title, the folder entity that title accepts and the to-many key that
    // holds those folders.
    struct Case
    {
        QString title;
        QString folderEntity; // empty: no folders
        QString folderKey;
    };
    const QList<Case> cases = {{"STUDENTS", "Student", "students"},
                               {"MODELS", "Model", "models"},
                               {"OTHER", "OtherFolder", "otherFolders"},
                               {"Elsewhere", "", ""}};
    // All cases share one context, but each starts from a freshly inserted group, so earlier cases
    // add nothing to its children.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        auto *group = ctx.insertNewObject<KLVCDVideoGroup>();
        group->setTitle(c.title);
        EXPECT_FALSE(group->hasChildren());
        EXPECT_TRUE(group->children().isEmpty());

        auto *video = ctx.insertNewObject<KLVCDVideo>();
        ASSERT_TRUE(video->setObject("videoGroup", group));
        if (c.folderEntity.isEmpty()) {
            // An unknown title has no children, not even its own videos.
            EXPECT_FALSE(group->hasChildren());
            EXPECT_TRUE(group->children().isEmpty());
            continue;
        }
        EXPECT_TRUE(group->hasChildren());
        // insertNewObject by entity name returns the base object type; the cast relies on each
        // folder entity in the table being a source-list item.
        auto *folder = static_cast<KLVCDSourceListItem *>(ctx.insertNewObject(c.folderEntity));
        ASSERT_TRUE(group->addObject(c.folderKey, folder));
        // A known group's children combine its folders and its videos, so both the new folder and
        // the video filed earlier must appear.
        EXPECT_EQ(asSet(group->children()), (QSet<KLVCDSourceListItem *>{folder, video}));
        // The folder belongs to this group only.
        EXPECT_EQ(folder->object("group"), group);
    }
}

TEST(Entities, FoldersListTheirContentAsChildren)
{
    ManagedObjectContext ctx;
    auto *student = ctx.insertNewObject<KLVCDStudent>();
    auto *lesson = ctx.insertNewObject<KLVCDLesson>();
    auto *model = ctx.insertNewObject<KLVCDModel>();
    auto *other = ctx.insertNewObject<KLVCDOtherFolder>();
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    for (KLVCDSourceListItem *item :
         QList<KLVCDSourceListItem *>{student, lesson, model, other, video})
        EXPECT_FALSE(item->hasChildren()) << item->entityName().toStdString();

    // Setting only the to-one side is enough for the student's inverse to-many list to show the
    // lesson.
    ASSERT_TRUE(lesson->setObject("student", student));
    EXPECT_EQ(student->children(), QList<KLVCDSourceListItem *>{lesson});
    ASSERT_TRUE(video->setObject("lesson", lesson));
    EXPECT_EQ(lesson->children(), QList<KLVCDSourceListItem *>{video});

    // Re-filing the video keeps both inverse sides in step.
    ASSERT_TRUE(video->setObject("model", model));
    ASSERT_TRUE(video->setObject("lesson", nullptr));
    EXPECT_FALSE(lesson->hasChildren());
    EXPECT_EQ(model->children(), QList<KLVCDSourceListItem *>{video});
    // Adding from the to-many side of the other folder is reflected in the video's to-one
    // accessor; a video itself never has children.
    ASSERT_TRUE(other->addObject("videos", video));
    EXPECT_EQ(video->otherFolder(), other);
    EXPECT_FALSE(video->hasChildren());
    EXPECT_TRUE(video->children().isEmpty());

    // Destinations of the wrong entity are refused.
    EXPECT_FALSE(video->setObject("lesson", model));
    // A video is not a lesson, so the to-many key refuses it just as the to-one key refused the
    // model.
    EXPECT_FALSE(student->addObject("lessons", video));

    // Plain key-value access reaches relationships too.
    ASSERT_TRUE(video->setValue("lesson", QVariant::fromValue(lesson)));
    EXPECT_EQ(video->value("lesson").value<ManagedObject *>(), lesson);
    EXPECT_FALSE(video->setValue("lesson", QVariant::fromValue(model)));
    auto *second = ctx.insertNewObject<KLVCDVideo>();
    // Setting the whole to-many list through setValue replaces its members: the first video drops
    // out of the lesson, as the checks from the video side show.
    ASSERT_TRUE(lesson->setValue("videos", QVariant::fromValue(QList<ManagedObject *>{second})));
    EXPECT_EQ(lesson->value("videos").value<QList<ManagedObject *>>(),
              QList<ManagedObject *>{second});
    EXPECT_EQ(video->lesson(), nullptr);
    EXPECT_EQ(second->lesson(), lesson);
    // A managed object given to an attribute key is refused.
    EXPECT_FALSE(video->setValue("playbackVolume", QVariant::fromValue(lesson)));
}

TEST(Entities, ExpansionAndBadges)
{
    ManagedObjectContext ctx;
    // A new item starts expanded; setting the collapsed flag turns isExpanded off.
    auto *item = ctx.insertNewObject<KLVCDModel>();
    EXPECT_TRUE(item->isExpanded());
    item->setCollapsed(true);
    EXPECT_FALSE(item->isExpanded());

    // A badge value of -1 reads as no badge, while zero counts as a badge just as seven does.
    for (const auto &[badge, expected] :
         QList<std::pair<qint64, bool>>{{-1, false}, {0, true}, {7, true}}) {
        item->setBadgeValue(badge);
        EXPECT_EQ(item->hasBadge(), expected) << badge;
    }
}

TEST(Entities, LessonShowsItsDateInMediumStyle)
{
    ManagedObjectContext ctx;
    auto *lesson = ctx.insertNewObject<KLVCDLesson>();
    // Writing the title key stores the raw string without setting a lesson date, and title() stays
    // empty until a date exists.
    lesson->setValue("title", "2026-12-05"); // stored: the date string
    EXPECT_TRUE(lesson->title().isEmpty());

    // Once a date is set, both the accessor and key-value reading give the medium-style form of
    // the date alone, while primitiveValue still shows the stored string.
    lesson->setLessonDate(QDateTime(QDate(2026, 12, 5), QTime(10, 0)));
    const QString expected = KLVCDLesson::mediumDateString(QDate(2026, 12, 5));
    EXPECT_EQ(lesson->title(), expected);
    EXPECT_EQ(lesson->value("title").toString(), expected);
    EXPECT_EQ(lesson->primitiveValue("title").toString(), "2026-12-05");

    // With an explicit US English locale the form is abbreviated month, day and year; the German
    // check only asks for the year and abbreviated month and forbids the weekday name, so
    // punctuation does not matter.
    EXPECT_EQ(KLVCDLesson::mediumDateString(QDate(2026, 12, 5),
                                            QLocale(QLocale::English, QLocale::UnitedStates)),
              "Dec 5, 2026");
    const QString german = KLVCDLesson::mediumDateString(
        QDate(2026, 12, 5), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(german.contains("2026") && german.contains("Dez")) << german.toStdString();
    EXPECT_FALSE(german.contains("Samstag")) << german.toStdString();
}

TEST(Entities, MarkerWithinTheFrameAtAPosition)
{
    ManagedObjectContext ctx;
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    KLVCDVideoMarker *m = addMarker(ctx, video, 1, 1000);

    struct Case
    {
        qint64 ms, frame, position;
        bool found;
    };
    // One marker sits at 1000 ms and position 1. A query matches when its start is at or before
    // 1000 and start plus frame reaches past it: 961 + 40 = 1001 matches, 960 + 40 = 1000 does
    // not. A frame of zero or less matches only an exact start, so 999 with frame 0 misses. The
    // position must also agree.
    const QList<Case> cases = {
        {1000, 40, 1, true}, {1000, 0, 1, true},  {960, 40, 1, false},  {961, 40, 1, true},
        {999, 0, 1, false},  {1000, -5, 1, true}, {1000, 40, 2, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(video->markerWithMilliseconds(c.ms, c.frame, c.position), c.found ? m : nullptr)
            << c.ms << " f=" << c.frame << " p=" << c.position;
    EXPECT_EQ(video->markerAtPosition(1), m);
    EXPECT_EQ(video->markerAtPosition(2), nullptr);
    EXPECT_DOUBLE_EQ(m->timeValueInSeconds(), 1.0);
    // 1000 ms converts to 1.0 seconds and to a media time of value 1000 on a timescale of 1000.
    EXPECT_EQ(m->timeValueCMTime(), (KLVCDVideoMarker::MediaTimeValue{1000, 1000}));
}

TEST(Entities, MarkerPlacementKeepsPositionsInTimeOrder)
{
    ManagedObjectContext ctx;
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    addMarker(ctx, video, 1, 500);
    addMarker(ctx, video, 3, 1500);

    struct Case
    {
        qint64 position, ms;
        bool valid;
    };
    // Markers sit at position 1 (500 ms) and 3 (1500 ms). A position is accepted when no
    // smaller-numbered marker lies later and no larger-numbered one earlier: 4 at 1000 fails
    // because 3 is at 1500, and 2 at 1600 fails because 3 lies earlier.
    const QList<Case> cases = {
        {2, 1000, true},  // between 1 and 3
        {4, 1000, false}, // marker 3 lies later with a smaller number
        {1, 500, true},   // a marker at the same time does not count
        {1, 1000, true},  // moving marker 1 later, still before 3
        {3, 400, false},  // marker 1 lies later with a smaller number
        {3, 1500, true},  {0, 100, true}, {5, 2000, true}, {2, 1600, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(video->markerWithPosition(c.position, c.ms), c.valid)
            << "p=" << c.position << " at " << c.ms;
}

TEST(Entities, NextAndPreviousMarker)
{
    ManagedObjectContext ctx;
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    // On a video without markers both searches return null.
    EXPECT_EQ(video->nextMarkerAfterMilliseconds(0, 0), nullptr);
    EXPECT_EQ(video->previousMarkerBeforeMilliseconds(10000), nullptr);

    // Markers are added out of position order, so the sorted-by-position result below shows real
    // sorting.
    KLVCDVideoMarker *m2 = addMarker(ctx, video, 2, 800);
    KLVCDVideoMarker *m1 = addMarker(ctx, video, 1, 200);
    KLVCDVideoMarker *m3 = addMarker(ctx, video, 3, 1400);

    // The search starts after t + f: 0 + 40 finds the 200 ms marker, 200 + 0 skips it because a
    // marker exactly at the bound is excluded, and 1400 + 40 leaves nothing.
    EXPECT_EQ(video->nextMarkerAfterMilliseconds(0, 40), m1);
    EXPECT_EQ(video->nextMarkerAfterMilliseconds(200, 0), m2);
    // t + f equal to a marker's time does not return that marker.
    EXPECT_EQ(video->nextMarkerAfterMilliseconds(760, 40), m3);
    EXPECT_EQ(video->nextMarkerAfterMilliseconds(1400, 40), nullptr);

    // The backward search is strict as well: at 1400 it returns the 800 ms marker, and it returns
    // the 1400 ms marker only from 1401 on.
    EXPECT_EQ(video->previousMarkerBeforeMilliseconds(1400), m2);
    EXPECT_EQ(video->previousMarkerBeforeMilliseconds(1401), m3);
    EXPECT_EQ(video->previousMarkerBeforeMilliseconds(200), nullptr);

    EXPECT_EQ(video->markersSortedByPosition(), (QList<KLVCDVideoMarker *>{m1, m2, m3}));
    // Both range queries leave out the marker exactly at 800 ms.
    EXPECT_EQ(asSet(video->markersAfterMilliseconds(800)), (QSet<KLVCDVideoMarker *>{m3}));
    EXPECT_EQ(asSet(video->markersBeforeMilliseconds(800)), (QSet<KLVCDVideoMarker *>{m1}));
    // Only the 1400 ms marker lies past 1000 ms, so the predicate has exactly one match.
    EXPECT_EQ(video->markerMatchingPredicate(
                  [](const KLVCDVideoMarker &m) { return m.timeValueMilliseconds() > 1000; }),
              m3);
}

TEST(Entities, RemoveAllMarkersDeletesSavesAndNotifies)
{
    // A temporary bundle on disk gives the stack a real SQL store, so the removal can be checked
    // in the file as well as in memory.
    test::Bundle bundle;
    KLVStoreStack stack(bundle.path());
    ManagedObjectContext *ctx = stack.managedObjectContext();
    ASSERT_TRUE(ctx);
    auto *video = ctx->insertNewObject<KLVCDVideo>();
    auto *other = ctx->insertNewObject<KLVCDVideo>();
    addMarker(*ctx, video, 1, 100);
    addMarker(*ctx, video, 2, 200);
    addMarker(*ctx, other, 1, 100);
    // Saving first means that any later change state comes only from removeAllMarkers.
    ASSERT_TRUE(ctx->save());

    test::ChangedKeys changed(video);
    // The call deletes this video's markers, reports a "markers" change and saves by itself, which
    // is why hasChanges is false without another save.
    video->removeAllMarkers();
    EXPECT_TRUE(video->markers().isEmpty());
    EXPECT_TRUE(changed.keys.contains("markers"));
    EXPECT_FALSE(ctx->hasChanges()); // saved
    // Only the other video's marker survives, both in the context and in the VideoMarker table.
    EXPECT_EQ(ctx->fetch("VideoMarker").size(), 1);
    EXPECT_EQ(test::queryInt(bundle.storeFile(), "SELECT count(*) FROM VideoMarker"), 1);
}

TEST(Entities, LayerTransformRotatesThenMirrorsOneWay)
{
    ManagedObjectContext ctx;
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    // Where the unit vectors to the right (1,0) and down (0,1) of a y-down
    // picture end up on screen.
    struct Case
    {
        int angle;
        bool flipH, flipV;
        QPoint right, down;
    };
    // Angles are in degrees. The expected vectors equal mirroring in picture coordinates first and
    // then turning: at 90 with a horizontal flip, right (1,0) mirrors to (-1,0) and turns to
    // (0,1).
    const QList<Case> cases = {
        {0, false, false, {1, 0}, {0, 1}},
        {90, false, false, {0, -1}, {1, 0}}, // counter-clockwise: right turns up
        {-90, false, false, {0, 1}, {-1, 0}},
        {180, false, false, {-1, 0}, {0, -1}},
        {0, true, false, {-1, 0}, {0, 1}},
        {0, false, true, {1, 0}, {0, -1}},
        {90, true, false, {0, 1}, {1, 0}},
        {90, true, true, {0, 1}, {1, 0}}, // both flags: the horizontal mirror only
        {270, false, true, {0, 1}, {1, 0}},
    };
    // One video is reused, and all three settings are written in each case so none carries over.
    for (const Case &c : cases) {
        video->setPlaybackRotationAngle(c.angle);
        video->setPlaybackFlippedHorizontally(c.flipH);
        video->setPlaybackFlippedVertically(c.flipV);
        const QTransform t = video->layerTransform();
        // toPoint rounds, so tiny floating errors from right-angle sines and cosines do not break
        // the comparison.
        EXPECT_EQ(t.map(QPointF(1, 0)).toPoint(), c.right) << c.angle << c.flipH << c.flipV;
        EXPECT_EQ(t.map(QPointF(0, 1)).toPoint(), c.down) << c.angle << c.flipH << c.flipV;
    }
}

TEST(Entities, FileLocationsStayInsideTheBundle)
{
    ManagedObjectContext ctx;
    // The context's bundle path is the root against which each video's relative path and poster
    // file name are resolved.
    ctx.setBundlePath("/data/Movara Data.movaradata");
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    // With no path set, the video has no file location and is not an image.
    EXPECT_TRUE(video->fullFileLocation().isEmpty());
    EXPECT_FALSE(video->isImage());

    video->setBundlePath("MODELS/Tiger/swing.mov");
    video->setPosterImageFileName("MODELS/Tiger/swing.png");
    EXPECT_EQ(video->fullFileLocation(),
              QUrl::fromLocalFile("/data/Movara Data.movaradata/MODELS/Tiger/swing.mov"));
    EXPECT_EQ(video->fullPathToPosterFrame(),
              "/data/Movara Data.movaradata/MODELS/Tiger/swing.png");

    // Parent references and an absolute path make both resolvers return empty rather than a
    // location outside the bundle.
    for (const char *escaping : {"../outside.mov", "MODELS/../../outside.mov", "/etc/passwd"}) {
        video->setBundlePath(escaping);
        video->setPosterImageFileName(escaping);
        EXPECT_TRUE(video->fullFileLocation().isEmpty()) << escaping;
        EXPECT_TRUE(video->fullPathToPosterFrame().isEmpty()) << escaping;
    }

    // A detached video points at its outside file and takes neutral settings.
    auto detached = KLVCDVideo::createDetached("/elsewhere/clip.mp4");
    // The returned handle owns the detached video, and its absolute path is used as given.
    EXPECT_EQ(detached->fullFileLocation(), QUrl::fromLocalFile("/elsewhere/clip.mp4"));
    EXPECT_EQ(detached->managedObjectContext(), nullptr);
    EXPECT_FALSE(detached->playbackLoops());
    EXPECT_EQ(detached->playbackRotationAngle(), 0);
    EXPECT_EQ(detached->playbackVolume(), 0.0);
    // Even unset, the flip attribute reads back as a valid primitive on a detached video.
    EXPECT_TRUE(detached->primitiveValue("playbackFlippedHorizontally").isValid());
    EXPECT_TRUE(detached->objectURI().isEmpty());
    EXPECT_FALSE(ctx.fetch("Video").contains(detached.get()));
    // insertObject refuses the detached video, so it never joins a context and keeps an empty
    // object URI.
    EXPECT_FALSE(ctx.insertObject(detached.get())); // never stored
}

TEST(Entities, IsImageAsksTheFileTestOnceByContent)
{
    // Files live under a temporary home that serves as the bundle root.
    test::TempHome home;
    ManagedObjectContext ctx;
    ctx.setBundlePath(home.path());
    // A PNG saved under a movie name and filler bytes under an image name show that the check
    // reads content, not the extension.
    QImage(8, 8, QImage::Format_RGB32).save(home.filePath("still.mov"), "PNG"); // name lies
    test::writeAll(home.filePath("movie.png"), QByteArray(64, 'x'));

    auto *still = ctx.insertNewObject<KLVCDVideo>();
    still->setBundlePath("still.mov");
    auto *movie = ctx.insertNewObject<KLVCDVideo>();
    movie->setBundlePath("movie.png");
    EXPECT_TRUE(still->isImage());
    EXPECT_FALSE(movie->isImage());

    int calls = 0;
    // The replacement test calls everything an image and counts its calls; one call across two
    // isImage queries shows the result is cached per video.
    KLVCDVideo::setImageFileTest([&calls](const QString &) {
        ++calls;
        return true;
    });
    auto *fresh = ctx.insertNewObject<KLVCDVideo>();
    fresh->setBundlePath("movie.png");
    EXPECT_TRUE(fresh->isImage());
    EXPECT_TRUE(fresh->isImage());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(movie->isImage()); // cached before the test changed
    // Clearing the test restores the default content check for later tests in the same process.
    KLVCDVideo::setImageFileTest({});
}

TEST(Entities, DeletingFollowsOwnership)
{
    ManagedObjectContext ctx;
    auto *group = ctx.insertNewObject<KLVCDVideoGroup>();
    auto *student = ctx.insertNewObject<KLVCDStudent>();
    auto *lesson = ctx.insertNewObject<KLVCDLesson>();
    auto *video = ctx.insertNewObject<KLVCDVideo>();
    auto *importRow = ctx.insertNewObject<KLVCDImportData>();
    // Ownership runs group, student, lesson, video, marker; the import row only points at the
    // lesson.
    ASSERT_TRUE(group->addObject("students", student));
    ASSERT_TRUE(student->addObject("lessons", lesson));
    ASSERT_TRUE(lesson->addObject("videos", video));
    addMarker(ctx, video, 1, 10);
    // The import row's parent must be a folder, so a lesson is accepted and a video refused.
    ASSERT_TRUE(importRow->setObject("parentObject", lesson));
    EXPECT_FALSE(importRow->setObject("parentObject", video)); // not a folder
    ASSERT_TRUE(ctx.save());

    test::ChangedKeys changed(group);
    // Deleting the student removes everything below it, including the marker. It drops the group's
    // link with a single "students" change and only clears the import row's parent.
    ctx.deleteObject(student);
    EXPECT_TRUE(student->isDeleted() && lesson->isDeleted() && video->isDeleted());
    EXPECT_TRUE(ctx.fetch("VideoMarker").isEmpty());
    EXPECT_TRUE(group->objects("students").isEmpty());
    EXPECT_EQ(changed.keys, QStringList{"students"});
    EXPECT_FALSE(group->isDeleted());
    EXPECT_EQ(importRow->parentObject(), nullptr);
    EXPECT_FALSE(importRow->isDeleted());
    // The four deletions are the student, lesson, video and marker.
    EXPECT_EQ(ctx.deletedObjects().size(), 4);
}
