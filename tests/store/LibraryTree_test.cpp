// The library tree's order: groups and every child list by sortString.

#include "store/KLVCDLesson.h"
#include "store/KLVCDModel.h"
#include "store/KLVCDOtherFolder.h"
#include "store/KLVCDStudent.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"
#include "store/LibraryTree.h"
#include "store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using namespace movara;

namespace {

// Collects each item's title in list order, so a whole ordering can be checked with one EXPECT_EQ.
QStringList titles(const QList<KLVCDSourceListItem *> &items)
{
    QStringList result;
    for (const KLVCDSourceListItem *item : items)
        result.append(item->title());
    return result;
}

// Inserts a T into the context with a title and a sortString. The sortString goes through setValue
// with a QVariant, so an invalid QVariant can be passed to leave the key absent.
template <typename T>
T *item(ManagedObjectContext &ctx, const QString &title, const QVariant &sortString)
{
    T *object = ctx.insertNewObject<T>();
    object->setTitle(title);
    object->setValue(QStringLiteral("sortString"), sortString);
    return object;
}

} // namespace

TEST(LibraryTree, GroupsAreSortedBySortStringNotByTitle)
{
    ManagedObjectContext ctx;
    // The three possible orders all differ: by insertion OTHER, STUDENTS, MODELS; by title MODELS,
    // OTHER, STUDENTS; by sortString STUDENTS, MODELS, OTHER. Only a sort on sortString gives the
    // expected list.
    item<KLVCDVideoGroup>(ctx, KLVCDVideoGroup::otherTitle(), "2");
    item<KLVCDVideoGroup>(ctx, KLVCDVideoGroup::studentsTitle(), "0");
    item<KLVCDVideoGroup>(ctx, KLVCDVideoGroup::modelsTitle(), "1");
    EXPECT_EQ(titles(LibraryTree::groups(ctx)), (QStringList{"STUDENTS", "MODELS", "OTHER"}));
}

TEST(LibraryTree, ChildrenAreSortedBySortString)
{
    // Each row: the sortStrings given to the children in insertion order
    // (an invalid QVariant leaves it absent) and the titles expected, where
    // a child's title is its insertion index.
    struct Case
    {
        const char *name;
        QVariantList sortStrings;
        QStringList expected;
    };
    // Worked orders: {"b","B","a","A"} gives A, B, a, b (indices 3,1,2,0), which is character-code
    // order. {"a","10","9","1"} gives "1","10","9","a", a text comparison in which "10" comes
    // before "9". Equal keys keep their insertion order, so the sort must be stable.
    const QList<Case> cases = {
        {"ascending", {"b", "a", "c"}, {"1", "0", "2"}},
        {"case-sensitive, upper case first", {"b", "B", "a", "A"}, {"3", "1", "2", "0"}},
        {"digits before letters", {"a", "10", "9", "1"}, {"3", "1", "2", "0"}},
        {"absent and empty sort first, in given order",
         {"a", QVariant(), "", "a"},
         {"1", "2", "0", "3"}},
        {"equal keys keep their order", {"x", "x", "x"}, {"0", "1", "2"}},
        {"dates and times",
         {"2024-03-07 10:00:00", "2024-03-07 09:30:00", "2023-12-31"},
         {"2", "1", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context for each case keeps one case's objects out of another's children.
        ManagedObjectContext ctx;
        auto *lesson = ctx.insertNewObject<KLVCDLesson>();
        auto *model = ctx.insertNewObject<KLVCDModel>();
        auto *student = ctx.insertNewObject<KLVCDStudent>();
        // Each sort string goes to three new children: a video under the lesson, a video under the
        // model and a lesson under the student. Each child is titled with its index i.
        for (int i = 0; i < c.sortStrings.size(); ++i) {
            const QString title = QString::number(i);
            ASSERT_TRUE(
                lesson->addObject("videos", item<KLVCDVideo>(ctx, title, c.sortStrings[i])));
            ASSERT_TRUE(model->addObject("videos", item<KLVCDVideo>(ctx, title, c.sortStrings[i])));
            ASSERT_TRUE(
                student->addObject("lessons", item<KLVCDLesson>(ctx, title, c.sortStrings[i])));
        }
        EXPECT_EQ(titles(LibraryTree::children(*lesson)), c.expected);
        EXPECT_EQ(titles(LibraryTree::children(*model)), c.expected);
        // The student's children are checked by their sort strings, which are mapped back through
        // the expected indices, rather than by their titles.
        QStringList lessonSorts;
        for (KLVCDSourceListItem *l : LibraryTree::children(*student))
            lessonSorts.append(l->sortString());
        QStringList expectedSorts;
        for (const QString &i : c.expected)
            expectedSorts.append(c.sortStrings[i.toInt()].toString());
        EXPECT_EQ(lessonSorts, expectedSorts);
    }
}

TEST(LibraryTree, GroupVideosAndFoldersAreSortedTogetherVideosFirstOnTies)
{
    struct Case
    {
        const char *group;
        const char *folderEntity;
        const char *folderKey;
    };
    const Case cases[] = {
        {"MODELS", "Model", "models"},
        {"OTHER", "OtherFolder", "otherFolders"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group);
        ManagedObjectContext ctx;
        // The group's title decides which folder relation supplies its children: MODELS uses
        // models, OTHER uses otherFolders.
        auto *group = item<KLVCDVideoGroup>(ctx, c.group, "1");
        for (const auto &[title, sort] :
             {std::pair{"folder Tempo", "Tempo"}, std::pair{"folder Alpha", "Alpha"},
              std::pair{"folder Same", "Same"}}) {
            // Inserting by entity name gives a generic object, which is cast to
            // KLVCDSourceListItem so its title and sort string can be set.
            auto *folder = static_cast<KLVCDSourceListItem *>(ctx.insertNewObject(c.folderEntity));
            folder->setTitle(title);
            folder->setSortString(sort);
            ASSERT_TRUE(group->addObject(c.folderKey, folder));
        }
        for (const auto &[title, sort] :
             {std::pair{"video Pitch", "Pitch"}, std::pair{"video Same", "Same"}})
            ASSERT_TRUE(group->addObject("videos", item<KLVCDVideo>(ctx, title, sort)));
        // Folders and videos are merged into one order: Alpha, Pitch, Same, Same, Tempo. On the
        // tie at "Same" the video comes first, although the folders were added before the videos.
        EXPECT_EQ(titles(LibraryTree::children(*group)),
                  (QStringList{"folder Alpha", "video Pitch", "video Same", "folder Same",
                               "folder Tempo"}));
    }
}

TEST(LibraryTree, GroupWithAnUnknownTitleAndVideosHaveNoChildren)
{
    ManagedObjectContext ctx;
    // "ELSEWHERE" matches none of the known group titles, so its videos are not listed. A video
    // has no children at all.
    auto *group = item<KLVCDVideoGroup>(ctx, "ELSEWHERE", "3");
    auto *video = item<KLVCDVideo>(ctx, "v", "v");
    ASSERT_TRUE(group->addObject("videos", video));
    EXPECT_TRUE(LibraryTree::children(*group).isEmpty());
    EXPECT_TRUE(LibraryTree::children(*video).isEmpty());
}
