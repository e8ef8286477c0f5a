// The library search's child arrays over a small library in a temporary data
// bundle: every case is a search text with the tree it must leave visible
// (every row expanded), written as Label{child,child,...}. Lessons are
// labelled by their date string, untitled items by "#" and their sortString.
#include "library/LibrarySearchFilter.h"

#include "store/KLVCDLesson.h"
#include "store/KLVCDModel.h"
#include "store/KLVCDOtherFolder.h"
#include "store/KLVCDStudent.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"
#include "store/KLVStoreStack.h"
#include "store/ManagedObjectContext.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

using namespace movara;

namespace {

// Maps each view code in a search text to a metadataViewID. No video in build() uses 99, so "TV"
// leaves nothing. The views 0 and 7 that some videos use have no code at all.
const LibrarySearchQuery::ViewCodes kViewCodes = {{"FO", 1}, {"DL", 2}, {"OH", 3}, {"TV", 99}};

// Media kind is decided by the file name here; the real test reads content.
bool imageBySuffix(const QString &path)
{
    // Only the suffix counts here. build() names pictures .jpg and movies .mp4, so the `image`
    // flag given to video() is exactly what PIC and VID see.
    return path.endsWith(".jpg") || path.endsWith(".png");
}

// Owns a temporary home, the store stack opened on a data bundle inside it, and the stack's
// context pointer. The helpers insert records linked by named relationships, and each bundle path
// is built from the parent's path plus the child's sort key or file name.
class SearchLibrary
{
public:
    SearchLibrary() { open(); }

    // The context pointer is cleared and the old stack released before a new stack opens the same
    // bundle path. A second call therefore reads back what build() saved.
    void open()
    {
        m_context = nullptr;
        m_stack.reset();
        m_stack = std::make_unique<KLVStoreStack>(m_home.filePath("Movara Data.movaradata"));
        m_context = m_stack->managedObjectContext();
        EXPECT_NE(m_context, nullptr);
    }

    ManagedObjectContext &context() { return *m_context; }

    // A group's bundle path is its title. Its sort string ("0", "1", "2") sets the display order
    // STUDENTS, MODELS, OTHER.
    KLVCDVideoGroup *group(const QString &title, const QString &sort)
    {
        auto *g = m_context->insertNewObject<KLVCDVideoGroup>();
        g->setTitle(title);
        g->setBundlePath(title);
        g->setSortString(sort);
        return g;
    }

    // `entity` picks Student, Model or OtherFolder. A null title leaves the title unset, and
    // label() then shows "#" plus the sort key. The link to the group must succeed for the folder
    // to belong to it.
    KLVCDSourceListItem *folder(const QString &entity, KLVCDVideoGroup *g, const QString &title,
                                const QString &sort)
    {
        auto *f = static_cast<KLVCDSourceListItem *>(m_context->insertNewObject(entity));
        if (!title.isNull())
            f->setTitle(title);
        f->setSortString(sort);
        f->setBundlePath(g->bundlePath() + "/" + sort);
        EXPECT_TRUE(f->setObject("group", g));
        return f;
    }

    // The ISO date string serves as the title, the sort key and, at 10:00, the lesson date. The
    // lesson is attached to its student through the "student" relationship.
    KLVCDLesson *lesson(KLVCDSourceListItem *student, const QString &date)
    {
        auto *l = m_context->insertNewObject<KLVCDLesson>();
        l->setValue("title", date);
        l->setSortString(date);
        l->setLessonDate(QDateTime(QDate::fromString(date, Qt::ISODate), QTime(10, 0)));
        l->setBundlePath(student->bundlePath() + "/" + date);
        EXPECT_TRUE(l->setObject("student", student));
        return l;
    }

    // title: a null QString leaves the title absent.
    KLVCDVideo *video(KLVCDSourceListItem *owner, const QString &relationship, const QString &title,
                      const QString &sort, qint64 view, bool image)
    {
        auto *v = m_context->insertNewObject<KLVCDVideo>();
        if (!title.isNull())
            v->setTitle(title);
        v->setSortString(sort);
        // The file name is the sort key plus the suffix that imageBySuffix tests.
        v->setFileName(sort + (image ? ".jpg" : ".mp4"));
        v->setBundlePath(owner->bundlePath() + "/" + v->fileName());
        // This number is what a view code in the search text is compared with.
        v->setValue("metadataViewID", view);
        // The relationship names the parent: "lesson", "model" or "otherFolder" for a folder's
        // videos, and "videoGroup" for a loose video sitting directly in a group.
        EXPECT_TRUE(v->setObject(relationship, owner));
        return v;
    }

    // Builds three groups. Students has lessons, a student with no lessons and one loose picture.
    // Models has a folder with an uncoded view, an empty folder and one loose picture. Other has
    // titles with quotes, backslashes, a percent sign and query-like text, plus an untitled
    // folder. Saving at the end lets open() read the records back.
    void build()
    {
        auto *students = group("STUDENTS", "0");
        auto *models = group("MODELS", "1");
        auto *other = group("OTHER", "2");

        auto *anna = folder("Student", students, "Anna Berg", "Anna Berg");
        auto *march = lesson(anna, "2024-03-01");
        video(march, "lesson", "Driver face on", "a1", 1, false);
        video(march, "lesson", "Setup photo", "a2", 2, true);
        video(lesson(anna, "2024-04-01"), "lesson", "Putting stroke", "a3", 3, false);
        auto *jose = folder("Student", students, "José Núñez", "José Núñez");
        video(lesson(jose, "2024-05-01"), "lesson", "Iron down the line", "j1", 2, false);
        // A student with no lessons, found only by name.
        folder("Student", students, "Zoe Empty", "Zoe Empty");
        video(students, "videoGroup", "Loose driver pic", "s1", 1, true);

        auto *rory = folder("Model", models, "Rory", "Rory");
        video(rory, "model", "Iron swing", "r1", 2, false);
        video(rory, "model", "Finish pose", "r2", 1, true);
        auto *split = folder("Model", models, "Split", "Split");
        video(split, "model", "driver range", "p1", 1, false);
        video(split, "model", "iron practice", "p2", 3, false);
        auto *tiger = folder("Model", models, "Tiger", "Tiger");
        video(tiger, "model", "Driver swing", "t1", 1, false);
        video(tiger, "model", "Address", "t2", 2, true);
        video(tiger, "model", "Odd view", "t3", 7, false); // 7 has no view code
        folder("Model", models, "Vacant", "Vacant");
        video(models, "videoGroup", "Grip close-up", "g1", 3, true);

        auto *drills = folder("OtherFolder", other, "Drills", "Drills");
        video(drills, "otherFolder", "Alignment drill", "d1", 1, false);
        // View 0 has no view code either.
        video(drills, "otherFolder", "Tempo drill", "d2", 0, false);
        auto *quotes = folder("OtherFolder", other, R"(Quotes "and" \slashes)", "Quotes");
        video(quotes, "otherFolder", R"(Say "hi" \ back)", "q1", 2, false);
        video(quotes, "otherFolder", "100% effort", "q2", 1, true);
        // A title written like query syntax, so the tests can show that search words stay literal
        // text.
        video(quotes, "otherFolder", R"(ANY videos.title contains[cd] "*")", "q3", 3, false);
        // A null title makes an untitled folder, rendered as "#zNoTitle".
        auto *untitled = folder("OtherFolder", other, QString(), "zNoTitle");
        // One video has a null title and the next an empty one. Both render as "#" plus their sort
        // key.
        video(untitled, "otherFolder", QString(), "zv1", 1, false);
        video(untitled, "otherFolder", "", "zv2", 1, true);

        ASSERT_TRUE(m_context->save());
    }

    // Returns all groups in the order LibrarySearchFilter::sortForDisplay gives, which the
    // expected lists take as STUDENTS, MODELS, OTHER.
    QList<KLVCDSourceListItem *> roots() const
    {
        QList<KLVCDSourceListItem *> groups;
        for (auto *g : m_context->fetchObjects<KLVCDVideoGroup>())
            groups.append(g);
        LibrarySearchFilter::sortForDisplay(groups);
        return groups;
    }

    // Scans every record of `entity` and returns the first whose sortString matches, or nullptr if
    // none does. The cast assumes each fetched record is a source list item.
    KLVCDSourceListItem *item(const QString &entity, const QString &sortString) const
    {
        for (ManagedObject *o : m_context->fetch(entity))
            if (auto *i = static_cast<KLVCDSourceListItem *>(o); i->sortString() == sortString)
                return i;
        return nullptr;
    }

private:
    test::TempHome m_home;
    std::unique_ptr<KLVStoreStack> m_stack;
    ManagedObjectContext *m_context = nullptr;
};

// Lessons show their date sort key. Any other item with an empty or absent title shows "#" plus
// its sort key.
QString label(const KLVCDSourceListItem &item)
{
    if (item.entityName() == KLVCDLesson::kEntityName)
        return item.sortString();
    return item.title().isEmpty() ? "#" + item.sortString() : item.title();
}

// Writes the label, then the visible children in braces, separated by commas, recursing down the
// tree. An item with no visible children renders as its bare label, so a group that shows nothing
// still appears as, for example, "OTHER".
QString render(const LibrarySearchFilter &filter, const KLVCDSourceListItem &item)
{
    QStringList children;
    for (const KLVCDSourceListItem *child : filter.childrenOf(&item))
        children.append(render(filter, *child));
    return children.isEmpty() ? label(item) : label(item) + "{" + children.join(",") + "}";
}

// The image test is a static setting. It is installed before build() creates videos and cleared
// after each test so later tests start without it.
class LibrarySearchFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KLVCDVideo::setImageFileTest(&imageBySuffix);
        m_library.build();
    }
    void TearDown() override { KLVCDVideo::setImageFileTest({}); }

    // The three groups rendered, in display order.
    QStringList shown(const QString &text, LibrarySearchCategories categories = {}) const
    {
        // A new filter is built for every call. The default categories have all three flags on.
        const LibrarySearchFilter filter(LibrarySearchQuery(text, kViewCodes), categories);
        QStringList groups;
        for (const KLVCDSourceListItem *root : m_library.roots())
            groups.append(render(filter, *root));
        return groups;
    }

    SearchLibrary m_library;
};

// The unfiltered trees. They are expected for empty or blank text, and for any group whose
// category is off.
const QString kAllStudents = "STUDENTS{Anna Berg{2024-03-01{Driver face on,Setup photo},"
                             "2024-04-01{Putting stroke}},José Núñez{2024-05-01{Iron down the "
                             "line}},Zoe Empty,Loose driver pic}";
const QString kAllModels = "MODELS{Rory{Iron swing,Finish pose},Split{driver range,iron "
                           "practice},Tiger{Driver swing,Address,Odd view},Vacant,Grip close-up}";
const QString kAllOther = R"(OTHER{Drills{Alignment drill,Tempo drill},Quotes "and" \slashes{Say )"
                          R"("hi" \ back,100% effort,ANY videos.title contains[cd] "*"},)"
                          R"(#zNoTitle{#zv1,#zv2}})";

// Holds a description, a search text and the expected rendering of each of the three groups.
struct Case
{
    const char *what;
    QString text;
    QString students;
    QString models;
    QString other;
};

} // namespace

TEST_F(LibrarySearchFilterTest, SearchTextsShowTheseTrees)
{
    // The title of the folder with special characters, reused in many expected strings.
    const QString quotes = R"(Quotes "and" \slashes)";
    // Name words are matched against student names, folder titles and video titles, but never
    // lesson titles. Every word must occur in one title, ignoring case and accents. A folder or
    // student found by name shows all its contents, and an empty folder appears only when found
    // that way. A media keyword still filters a found folder's videos and hides containers without
    // a match. The first view code wins, and PIC overrides VID. Keywords and codes count only as
    // whole, case-exact words. Quotes, backslashes, percent signs, asterisks and query syntax are
    // plain characters.
    const QList<Case> cases = {
        {"no text", "", kAllStudents, kAllModels, kAllOther},
        {"white space only", " \t  ", kAllStudents, kAllModels, kAllOther},
        {"name word: folder videos and group videos by title", "driver",
         "STUDENTS{Loose driver pic}", "MODELS{Split{driver range},Tiger{Driver swing}}", "OTHER"},
        {"student found by name shows every lesson and video", "Anna",
         "STUDENTS{Anna Berg{2024-03-01{Driver face on,Setup photo},2024-04-01{Putting stroke}}}",
         "MODELS", "OTHER"},
        {"student found by name is listed without lessons", "zoe", "STUDENTS{Zoe Empty}", "MODELS",
         "OTHER"},
        {"student found by name without a picture is hidden under PIC", "jose PIC", "STUDENTS",
         "MODELS", "OTHER"},
        {"name words do not look into lessons", "putting", "STUDENTS", "MODELS", "OTHER"},
        {"name words ignore case", "DRIVER", "STUDENTS{Loose driver pic}",
         "MODELS{Split{driver range},Tiger{Driver swing}}", "OTHER"},
        {"folder found by its title shows all its videos", "tiger", "STUDENTS",
         "MODELS{Tiger{Driver swing,Address,Odd view}}", "OTHER"},
        {"empty folder found by its title is listed", "vacant", "STUDENTS", "MODELS{Vacant}",
         "OTHER"},
        {"words spread over several videos list no empty folder", "driver iron", "STUDENTS",
         "MODELS", "OTHER"},
        {"every word must be in one video's title", "driver swing", "STUDENTS",
         "MODELS{Tiger{Driver swing}}", "OTHER"},
        {"diacritics are ignored", "jose", "STUDENTS{José Núñez{2024-05-01{Iron down the line}}}",
         "MODELS", "OTHER"},
        {"accented and upper-case words", "NÚÑEZ",
         "STUDENTS{José Núñez{2024-05-01{Iron down the line}}}", "MODELS", "OTHER"},
        {"view code", "FO", "STUDENTS{Anna Berg{2024-03-01{Driver face on}},Loose driver pic}",
         "MODELS{Rory{Finish pose},Split{driver range},Tiger{Driver swing}}",
         "OTHER{Drills{Alignment drill}," + quotes + "{100% effort},#zNoTitle{#zv1,#zv2}}"},
        {"other view code", "DL",
         "STUDENTS{Anna Berg{2024-03-01{Setup photo}},José Núñez{2024-05-01{Iron down the line}}}",
         "MODELS{Rory{Iron swing},Tiger{Address}}", "OTHER{" + quotes + R"({Say "hi" \ back}})"},
        {"first of several view codes wins", "FO DL",
         "STUDENTS{Anna Berg{2024-03-01{Driver face on}},Loose driver pic}",
         "MODELS{Rory{Finish pose},Split{driver range},Tiger{Driver swing}}",
         "OTHER{Drills{Alignment drill}," + quotes + "{100% effort},#zNoTitle{#zv1,#zv2}}"},
        {"first of several view codes wins, other order", "DL FO",
         "STUDENTS{Anna Berg{2024-03-01{Setup photo}},José Núñez{2024-05-01{Iron down the line}}}",
         "MODELS{Rory{Iron swing},Tiger{Address}}", "OTHER{" + quotes + R"({Say "hi" \ back}})"},
        {"view code no video has", "TV", "STUDENTS", "MODELS", "OTHER"},
        {"view codes are case-sensitive: fo is a name word", "fo", "STUDENTS", "MODELS",
         "OTHER{" + quotes + "{100% effort}}"},
        {"pictures only; containers without one are hidden", "PIC",
         "STUDENTS{Anna Berg{2024-03-01{Setup photo}},Loose driver pic}",
         "MODELS{Rory{Finish pose},Tiger{Address},Grip close-up}",
         "OTHER{" + quotes + "{100% effort},#zNoTitle{#zv2}}"},
        {"movies only", "VID",
         "STUDENTS{Anna Berg{2024-03-01{Driver face on},2024-04-01{Putting stroke}},José "
         "Núñez{2024-05-01{Iron down the line}}}",
         "MODELS{Rory{Iron swing},Split{driver range,iron practice},Tiger{Driver swing,Odd view}}",
         "OTHER{Drills{Alignment drill,Tempo drill}," + quotes +
             R"({Say "hi" \ back,ANY videos.title contains[cd] "*"},#zNoTitle{#zv1}})"},
        {"PIC wins over VID", "VID PIC",
         "STUDENTS{Anna Berg{2024-03-01{Setup photo}},Loose driver pic}",
         "MODELS{Rory{Finish pose},Tiger{Address},Grip close-up}",
         "OTHER{" + quotes + "{100% effort},#zNoTitle{#zv2}}"},
        {"keywords are whole words: pic is a name word", "pic", "STUDENTS{Loose driver pic}",
         "MODELS", "OTHER"},
        {"keywords are whole words: EPIC and VIDEO are name words", "EPIC VIDEO", "STUDENTS",
         "MODELS", "OTHER"},
        {"view code and name word: students by name, lessons by view", "anna OH",
         "STUDENTS{Anna Berg{2024-04-01{Putting stroke}}}", "MODELS", "OTHER"},
        {"name word with view code filters the videos of folders", "FO driver",
         "STUDENTS{Loose driver pic}", "MODELS{Split{driver range},Tiger{Driver swing}}", "OTHER"},
        {"folder found by title still filtered by media", "Tiger PIC", "STUDENTS",
         "MODELS{Tiger{Address}}", "OTHER"},
        {"empty folder found by title is hidden under a media keyword", "vacant PIC", "STUDENTS",
         "MODELS", "OTHER"},
        {"quotes are literal", R"("hi")", "STUDENTS", "MODELS",
         "OTHER{" + quotes + R"({Say "hi" \ back}})"},
        {"a backslash is literal and finds the folder by title", R"(\)", "STUDENTS", "MODELS",
         "OTHER{" + quotes + R"({Say "hi" \ back,100% effort,ANY videos.title contains[cd] "*"}})"},
        {"percent sign is literal", "%", "STUDENTS", "MODELS",
         "OTHER{" + quotes + "{100% effort}}"},
        {"asterisk is no wildcard", "*", "STUDENTS", "MODELS",
         "OTHER{" + quotes + R"({ANY videos.title contains[cd] "*"}})"},
        {"query syntax is literal text", "contains[cd]", "STUDENTS", "MODELS",
         "OTHER{" + quotes + R"({ANY videos.title contains[cd] "*"}})"},
        {"an injected condition matches nothing", R"(") OR (title != ")", "STUDENTS", "MODELS",
         "OTHER"},
        {"an unbalanced quote still filters", R"(Say ")", "STUDENTS", "MODELS",
         "OTHER{" + quotes + R"({Say "hi" \ back}})"},
    };
    // For example, "anna OH" matches the student by name, then keeps only lessons holding a view-3
    // video, so just the April lesson and its putting video remain.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(c.text), (QStringList{c.students, c.models, c.other}))
            << "text: " << c.text.toStdString();
    }
}

// A group whose category flag is off is shown unfiltered. The search applies only to groups whose
// flag is on. For example, "TV" with only Other on empties Other and leaves the other two groups
// whole.
TEST_F(LibrarySearchFilterTest, AGroupWhoseCategoryIsOffShowsEverything)
{
    struct CategoryCase
    {
        const char *what;
        QString text;
        LibrarySearchCategories categories;
        QStringList expected;
    };
    const QList<CategoryCase> cases = {
        {"models off",
         "driver",
         {true, false, true},
         {"STUDENTS{Loose driver pic}", kAllModels, "OTHER"}},
        {"students off",
         "PIC",
         {false, true, true},
         {kAllStudents, "MODELS{Rory{Finish pose},Tiger{Address},Grip close-up}",
          R"(OTHER{Quotes "and" \slashes{100% effort},#zNoTitle{#zv2}})"}},
        {"only other on", "TV", {false, false, true}, {kAllStudents, kAllModels, "OTHER"}},
        {"all on", "TV", {}, {"STUDENTS", "MODELS", "OTHER"}},
    };
    for (const CategoryCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(c.text, c.categories), c.expected);
    }
}

TEST_F(LibrarySearchFilterTest, ItemsAskedOneByOneFollowTheirGroupsCategory)
{
    // The tree asks for each expanded item separately; a student or folder
    // asked directly is filtered by its own group's flag.
    auto *tiger = m_library.item("Model", "Tiger");
    auto *anna = m_library.item("Student", "Anna Berg");
    auto *march = m_library.item("Lesson", "2024-03-01");
    ASSERT_TRUE(tiger && anna && march);
    const LibrarySearchQuery pic("PIC", kViewCodes);
    const auto sorts = [](const QList<KLVCDSourceListItem *> &items) {
        QStringList s;
        for (auto *i : items)
            s.append(i->sortString());
        return s;
    };
    // With all categories on, PIC keeps only the model folder's picture t2. It keeps only the
    // student's March lesson, because that lesson holds the picture a2, and inside that lesson
    // only a2.
    const LibrarySearchFilter all(pic, {});
    EXPECT_EQ(sorts(all.childrenOf(tiger)), QStringList{"t2"});
    EXPECT_EQ(sorts(all.childrenOf(anna)), QStringList{"2024-03-01"});
    EXPECT_EQ(sorts(all.childrenOf(march)), QStringList{"a2"});

    const LibrarySearchFilter modelsOff(pic, {true, false, true});
    // With models off, the model folder is unfiltered. The March lesson belongs to the student
    // group and is still filtered.
    EXPECT_EQ(sorts(modelsOff.childrenOf(tiger)), (QStringList{"t1", "t2", "t3"}));
    EXPECT_EQ(sorts(modelsOff.childrenOf(march)), QStringList{"a2"});

    const LibrarySearchFilter studentsOff(pic, {false, true, true});
    // With students off, both the student's lessons and every video in the March lesson come back.
    EXPECT_EQ(sorts(studentsOff.childrenOf(anna)), (QStringList{"2024-03-01", "2024-04-01"}));
    EXPECT_EQ(sorts(studentsOff.childrenOf(march)), (QStringList{"a1", "a2"}));
}

// The fixture's video and a null item have no children. A group that is inserted but never saved
// holds a video titled with "driver", yet the filter reports it does not apply and lists no
// children under any text, including empty text. A null root gives no shown items.
TEST_F(LibrarySearchFilterTest, ItemsWithoutChildrenAnswerNone)
{
    auto *video = m_library.item("Video", "t1");
    ASSERT_TRUE(video);
    auto *stray = m_library.context().insertNewObject<KLVCDVideoGroup>();
    stray->setTitle("Elsewhere");
    auto *strayVideo = m_library.context().insertNewObject<KLVCDVideo>();
    strayVideo->setTitle("driver in a stray group");
    ASSERT_TRUE(strayVideo->setObject("videoGroup", stray));
    for (const QString text : {"", "driver", "PIC", "FO"}) {
        SCOPED_TRACE(text.toStdString());
        const LibrarySearchFilter filter(LibrarySearchQuery(text, kViewCodes), {});
        EXPECT_TRUE(filter.childrenOf(video).isEmpty());
        EXPECT_TRUE(filter.childrenOf(nullptr).isEmpty());
        EXPECT_TRUE(filter.childrenOf(stray).isEmpty());
        EXPECT_FALSE(filter.appliesTo(stray));
        EXPECT_TRUE(filter.shownItems({nullptr}).isEmpty());
    }
}

// shownItems walks the tree depth first, listing each parent before its children, roots included,
// in display order. With "DL" it yields exactly the items that render() would show.
TEST_F(LibrarySearchFilterTest, ShownItemsWalkTheTreeInDisplayOrder)
{
    const LibrarySearchFilter filter(LibrarySearchQuery("DL", kViewCodes), {});
    QStringList labels;
    for (const KLVCDSourceListItem *item : filter.shownItems(m_library.roots()))
        labels.append(label(*item));
    EXPECT_EQ(labels, (QStringList{"STUDENTS", "Anna Berg", "2024-03-01", "Setup photo",
                                   "José Núñez", "2024-05-01", "Iron down the line", "MODELS",
                                   "Rory", "Iron swing", "Tiger", "Address", "OTHER",
                                   R"(Quotes "and" \slashes)", R"(Say "hi" \ back)"}));
}

TEST_F(LibrarySearchFilterTest, TheFilterReadsTheRecordsAsTheyAreNow)
{
    // One filter is kept across unsaved edits. Each childrenOf call reads the titles as they stand
    // at that moment.
    const LibrarySearchFilter filter(LibrarySearchQuery("driver", kViewCodes), {});
    auto *models = m_library.item("VideoGroup", "1");
    auto *rory = m_library.item("Model", "Rory");
    ASSERT_TRUE(models && rory);
    EXPECT_EQ(render(filter, *models), "MODELS{Split{driver range},Tiger{Driver swing}}");
    // Renaming a video makes its folder appear without a new filter.
    static_cast<KLVCDVideo *>(m_library.item("Video", "r1"))->setTitle("Driver at dawn");
    // The renamed video now holds "driver", so its folder shows with that one video.
    EXPECT_EQ(render(filter, *models),
              "MODELS{Rory{Driver at dawn},Split{driver range},Tiger{Driver swing}}");
    // Renaming the folder shows all its videos.
    rory->setTitle("Rory the driver");
    // Once the folder's own title holds the word, all of its videos are listed.
    EXPECT_EQ(render(filter, *models), "MODELS{Rory the driver{Driver at dawn,Finish pose},"
                                       "Split{driver range},Tiger{Driver swing}}");
}

TEST_F(LibrarySearchFilterTest, EqualSortKeysKeepAStableOrderByTitle)
{
    auto *models = m_library.item("VideoGroup", "1");
    auto *tiger = m_library.item("Model", "Tiger");
    // Three videos share the sort key "same". They are added in the order b, a, c to show that the
    // title breaks the tie.
    for (const char *title : {"b same", "a same", "c same"})
        m_library.video(tiger, "model", title, "same", 1, false)->setSortString("same");
    // An absent sortString sorts first.
    m_library.video(tiger, "model", "no key", "x", 1, false)->setValue("sortString", QVariant());
    ASSERT_TRUE(models);
    for (const QString text : {"", "same", "FO"}) {
        SCOPED_TRACE(text.toStdString());
        const LibrarySearchFilter filter(LibrarySearchQuery(text, kViewCodes), {});
        QStringList titles;
        for (auto *v : filter.childrenOf(tiger))
            titles.append(v->title());
        // The folder's original three videos are removed from the list, so only the order of the
        // added videos is compared.
        titles.removeAll("Driver swing");
        titles.removeAll("Address");
        titles.removeAll("Odd view");
        // "same" matches only the three shared-key titles. For empty text and for "FO", which all
        // added videos match through view 1, the keyless video comes first.
        if (text == "same")
            EXPECT_EQ(titles, (QStringList{"a same", "b same", "c same"}));
        else
            EXPECT_EQ(titles, (QStringList{"no key", "a same", "b same", "c same"}));
    }
}

// This test has no fixture, so it sets and clears the image test itself. Renderings taken before
// and after reopening the store must be equal, which shows the filter gives the same results on
// the records read back from the saved bundle.
TEST(LibrarySearchFilterStored, ALibraryReadBackFromItsStoreFiltersAlike)
{
    KLVCDVideo::setImageFileTest(&imageBySuffix);
    SearchLibrary library;
    library.build();
    const auto shownFor = [&library](const QString &text) {
        const LibrarySearchFilter filter(LibrarySearchQuery(text, kViewCodes), {});
        QStringList groups;
        for (const KLVCDSourceListItem *root : library.roots())
            groups.append(render(filter, *root));
        return groups;
    };
    const QStringList texts = {"", "driver", "FO", "PIC", "VID", "anna OH", R"("hi")"};
    QList<QStringList> before;
    for (const QString &text : texts)
        before.append(shownFor(text));
    // Replaces the stack. The following renderings use records read from the saved bundle.
    library.open(); // a new stack reads the saved records
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(shownFor(texts[i]), before[i]);
    }
    KLVCDVideo::setImageFileTest({});
}
