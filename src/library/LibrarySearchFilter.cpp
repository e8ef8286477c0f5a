/*
 * Works out, on each call, which children the library tree shows under an item for a search query
 * and the category flags. childrenOf is the entry point: it returns the raw children when the
 * query is not filtering or the item's category is off, and otherwise dispatches on kindOf to a
 * builder for each kind. The builders share videoPasses for the view, media and name tests, and
 * the listing predicates (studentKeepsLesson, lessonHasShownVideo, folderIsListed) apply those
 * same tests to decide whether a parent row is worth listing. Every result goes through
 * sortForDisplay, and shownItems walks childrenOf depth first.
 */
#include "LibrarySearchFilter.h"

#include "store/KLVCDLesson.h"
#include "store/KLVCDModel.h"
#include "store/KLVCDOtherFolder.h"
#include "store/KLVCDStudent.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"

#include <algorithm>

namespace movara {

namespace {

// The members of a to-many relationship that are tree items.
QList<KLVCDSourceListItem *> itemsOf(const KLVCDSourceListItem &item, const QString &key)
{
    // Relationship members that fail the qobject_cast below are left out rather than passed on to
    // the tree.
    QList<KLVCDSourceListItem *> items;
    const QList<ManagedObject *> objects = item.objects(key);
    items.reserve(objects.size());
    for (ManagedObject *o : objects)
        if (auto *i = qobject_cast<KLVCDSourceListItem *>(o))
            items.append(i);
    return items;
}

// Comparing the entity name here is what every later static_cast to KLVCDVideo relies on.
bool isVideo(const KLVCDSourceListItem &item)
{
    return item.entityName() == KLVCDVideo::kEntityName;
}

} // namespace

// The query and categories are stored by value, so a change in the search text or flags needs a
// new filter.
LibrarySearchFilter::LibrarySearchFilter(LibrarySearchQuery query,
                                         LibrarySearchCategories categories)
    : m_query(std::move(query)), m_categories(categories)
{
}

LibrarySearchFilter::Kind LibrarySearchFilter::kindOf(const KLVCDSourceListItem *item)
{
    const QString entity = item->entityName();
    if (entity == KLVCDVideo::kEntityName)
        return Kind::Video;
    if (entity == KLVCDModel::kEntityName || entity == KLVCDOtherFolder::kEntityName)
        return Kind::Folder;
    if (entity == KLVCDLesson::kEntityName)
        return Kind::Lesson;
    if (entity == KLVCDStudent::kEntityName)
        return Kind::Student;
    // Video groups are told apart by title; a group whose title matches none of the three known
    // titles falls through to Other.
    if (entity == KLVCDVideoGroup::kEntityName) {
        const QString title = item->title();
        if (title == KLVCDVideoGroup::studentsTitle())
            return Kind::StudentsGroup;
        if (title == KLVCDVideoGroup::modelsTitle() || title == KLVCDVideoGroup::otherTitle())
            return Kind::FolderGroup;
    }
    return Kind::Other;
}

bool LibrarySearchFilter::appliesTo(const KLVCDSourceListItem *item) const
{
    // nullptr, videos and groups of unknown title answer false, so childrenOf hands back their raw
    // children.
    if (!item)
        return false;
    const QString entity = item->entityName();
    if (entity == KLVCDStudent::kEntityName || entity == KLVCDLesson::kEntityName)
        return m_categories.students();
    if (entity == KLVCDModel::kEntityName)
        return m_categories.models();
    if (entity == KLVCDOtherFolder::kEntityName)
        return m_categories.other();
    if (entity == KLVCDVideoGroup::kEntityName) {
        const QString title = item->title();
        if (title == KLVCDVideoGroup::studentsTitle())
            return m_categories.students();
        if (title == KLVCDVideoGroup::modelsTitle())
            return m_categories.models();
        if (title == KLVCDVideoGroup::otherTitle())
            return m_categories.other();
    }
    return false;
}

void LibrarySearchFilter::sortForDisplay(QList<KLVCDSourceListItem *> &items)
{
    // Both keys are read once per item, so sortString() and title() are not called again for every
    // comparison.
    struct Keyed
    {
        QString sortString;
        QString title;
        KLVCDSourceListItem *item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (KLVCDSourceListItem *item : items)
        keyed.push_back({item->sortString(), item->title(), item});
    // QString::compare is case-sensitive and compares UTF-16 code units. Sort strings "b" and "a"
    // put "a" first; for equal sort strings, titles "Zed" and "Ann" put "Ann" first. stable_sort
    // keeps the input order when both keys are equal.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (const int c = a.sortString.compare(b.sortString); c != 0)
            return c < 0;
        return a.title.compare(b.title) < 0;
    });
    // Writes the sorted pointers back in place, so the caller's list object is reused.
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = keyed[size_t(i)].item;
}

bool LibrarySearchFilter::videoPasses(const KLVCDVideo &video, bool byName) const
{
    // The view check comes first: with view filter 3 active, a video of view 5 is rejected before
    // any keyword or name is looked at.
    if (m_query.isViewFilterActive() && video.metadataViewID() != m_query.viewFilterID())
        return false;
    // The picture keyword wins when both are typed.
    if (m_query.containsPictureFilterKeyword()) {
        if (!video.isImage())
            return false;
    } else if (m_query.containsVideoFilterKeyword()) {
        if (video.isImage())
            return false;
    }
    // With byName false the name words are ignored; this is used for lesson videos, whose names
    // never filter.
    return !byName || m_query.titleMatches(video.title());
}

QList<KLVCDSourceListItem *> LibrarySearchFilter::childrenOf(const KLVCDSourceListItem *item) const
{
    if (!item)
        return {};
    QList<KLVCDSourceListItem *> result;
    // This path covers an inactive search, a category that is switched off, and every item for
    // which appliesTo answers false.
    if (!m_query.isFiltering() || !appliesTo(item)) {
        result = item->children();
    } else {
        switch (kindOf(item)) {
        case Kind::StudentsGroup:
            // kindOf returns the group kinds only for the video-group entity name, which is what
            // this downcast relies on.
            result = studentsGroupChildren(static_cast<const KLVCDVideoGroup &>(*item));
            break;
        case Kind::FolderGroup:
            result = folderGroupChildren(static_cast<const KLVCDVideoGroup &>(*item));
            break;
        case Kind::Student:
            result = studentChildren(*item);
            break;
        case Kind::Lesson:
            result = lessonChildren(*item);
            break;
        case Kind::Folder:
            result = folderChildren(*item);
            break;
        case Kind::Video:
        case Kind::Other:
            result = item->children();
            break;
        }
    }
    // Sorting happens on both paths, so even unfiltered children come back in display order.
    sortForDisplay(result);
    return result;
}

QList<KLVCDSourceListItem *>
LibrarySearchFilter::studentsGroupChildren(const KLVCDVideoGroup &group) const
{
    QList<KLVCDSourceListItem *> result;
    for (KLVCDSourceListItem *student : itemsOf(group, QStringLiteral("students"))) {
        // Students are matched on their own title; their lessons are not searched for name words.
        if (!m_query.titleMatches(student->title()))
            continue;
        if (m_query.filtersByContent()) {
            const QList<KLVCDSourceListItem *> lessons = student->children();
            // Under a content filter, a student with no lesson that keeps a video is dropped, so
            // it never opens onto an empty list.
            if (std::none_of(
                    lessons.cbegin(), lessons.cend(),
                    [this](const KLVCDSourceListItem *l) { return studentKeepsLesson(*l); }))
                continue;
        }
        result.append(student);
    }
    // Videos filed directly under the group must pass the name words as well, unlike lesson
    // videos.
    for (KLVCDSourceListItem *video : itemsOf(group, QStringLiteral("videos")))
        if (isVideo(*video) && videoPasses(static_cast<const KLVCDVideo &>(*video), true))
            result.append(video);
    return result;
}

bool LibrarySearchFilter::studentKeepsLesson(const KLVCDSourceListItem &lesson) const
{
    // Without a content filter every lesson is kept, so studentChildren lists all of a student's
    // lessons.
    return !m_query.filtersByContent() || lessonHasShownVideo(lesson);
}

bool LibrarySearchFilter::lessonHasShownVideo(const KLVCDSourceListItem &lesson) const
{
    for (KLVCDSourceListItem *video : itemsOf(lesson, QStringLiteral("videos")))
        if (isVideo(*video) && videoPasses(static_cast<const KLVCDVideo &>(*video), false))
            return true;
    return false;
}

QList<KLVCDSourceListItem *>
LibrarySearchFilter::studentChildren(const KLVCDSourceListItem &student) const
{
    QList<KLVCDSourceListItem *> result;
    // This mirrors the test studentsGroupChildren applied when it listed the student.
    for (KLVCDSourceListItem *lesson : student.children())
        if (studentKeepsLesson(*lesson))
            result.append(lesson);
    return result;
}

QList<KLVCDSourceListItem *>
LibrarySearchFilter::lessonChildren(const KLVCDSourceListItem &lesson) const
{
    QList<KLVCDSourceListItem *> result;
    for (KLVCDSourceListItem *video : lesson.children())
        if (isVideo(*video) && videoPasses(static_cast<const KLVCDVideo &>(*video), false))
            result.append(video);
    return result;
}

QList<KLVCDSourceListItem *>
LibrarySearchFilter::folderGroupChildren(const KLVCDVideoGroup &group) const
{
    // Only the models title selects "models"; kindOf gives FolderGroup only for the models and
    // other titles, so the other group reads "otherFolders".
    const QString folderKey = group.title() == KLVCDVideoGroup::modelsTitle()
                                  ? QStringLiteral("models")
                                  : QStringLiteral("otherFolders");
    QList<KLVCDSourceListItem *> result;
    for (KLVCDSourceListItem *video : itemsOf(group, QStringLiteral("videos")))
        if (isVideo(*video) && videoPasses(static_cast<const KLVCDVideo &>(*video), true))
            result.append(video);
    for (KLVCDSourceListItem *folder : itemsOf(group, folderKey))
        if (folderIsListed(*folder))
            result.append(folder);
    return result;
}

bool LibrarySearchFilter::folderIsListed(const KLVCDSourceListItem &folder) const
{
    // hasNameWords is required because titleMatches answers true when there are no name words,
    // which would otherwise count every folder as found by name.
    const bool titleHoldsWords = m_query.hasNameWords() && m_query.titleMatches(folder.title());
    // A name-only search lists a folder whose title matches even if the folder holds no video.
    if (titleHoldsWords && !m_query.filtersByContent())
        return true;
    // Once the title has matched, videos are tested only on view and media; otherwise each video
    // must also carry the name words itself.
    for (KLVCDSourceListItem *video : itemsOf(folder, QStringLiteral("videos")))
        if (isVideo(*video) &&
            videoPasses(static_cast<const KLVCDVideo &>(*video), !titleHoldsWords))
            return true;
    return false;
}

QList<KLVCDSourceListItem *>
LibrarySearchFilter::folderChildren(const KLVCDSourceListItem &folder) const
{
    // A folder found by its own name shows all its videos; otherwise only
    // those found by theirs.
    const bool titleHoldsWords = m_query.hasNameWords() && m_query.titleMatches(folder.title());
    QList<KLVCDSourceListItem *> result;
    // This uses the same byName rule as folderIsListed, so a listed folder shows the videos that
    // justified listing it.
    for (KLVCDSourceListItem *video : folder.children())
        if (isVideo(*video) &&
            videoPasses(static_cast<const KLVCDVideo &>(*video), !titleHoldsWords))
            result.append(video);
    return result;
}

QList<KLVCDSourceListItem *>
LibrarySearchFilter::shownItems(const QList<KLVCDSourceListItem *> &roots) const
{
    QList<KLVCDSourceListItem *> out;
    // Null roots are skipped, so the output holds no null entries.
    for (KLVCDSourceListItem *root : roots)
        if (root)
            appendShown(root, out);
    return out;
}

void LibrarySearchFilter::appendShown(KLVCDSourceListItem *item,
                                      QList<KLVCDSourceListItem *> &out) const
{
    // Pre-order traversal: each item comes before its children, and the recursion is as deep as
    // the tree.
    out.append(item);
    for (KLVCDSourceListItem *child : childrenOf(item))
        appendShown(child, out);
}

} // namespace movara
