#pragma once
// What the library tree shows for a search: the child array of every tree
// item under a search query and the category flags, computed afresh from the
// records on every call (nothing is cached, so the answer always reflects the
// store as it is now). Without any criterion in the text, or in a group whose
// category is off, every item shows all its children.
//
// Every child array is sorted by sortString (ascending, plain string order;
// an absent sortString sorts first), then by title for equal keys.
//
// With criteria (see LibrarySearchQuery for how the text is read):
// - "STUDENTS" group: students whose name holds every name word. With a view
//   code or a media keyword, only those of them that keep at least one lesson.
// - Student: its lessons; with a view code or media keyword only the lessons
//   that keep at least one video. Name words never filter lessons or their
//   videos: they pick students by name.
// - Lesson: its videos of the view code and of the media kind ("PIC" images,
//   "VID" movies; "PIC" wins when both are typed).
// - "MODELS" and "OTHER" groups: their own videos whose titles hold every
//   name word, of the view and media kind; and their folders that have
//   something to show (below).
// - Model or other folder: when its title holds every name word, all its
//   videos; otherwise the videos whose titles hold every word; in both cases
//   only those of the view and media kind. A folder is listed when it shows at
//   least one video, or, with name words only, when its own title holds every
//   word (an empty folder found by name is still worth showing).
// - Videos filed directly under any group are filtered like the group's
//   folder videos (name, view, media).
// A folder is therefore never listed only to open onto nothing.
//
// Threads: main thread only, like the records. The filter keeps no
// reference to records between calls.

#include "library/LibrarySearchCategories.h"
#include "library/LibrarySearchQuery.h"

#include <QList>

namespace movara {

class KLVCDLesson;
class KLVCDSourceListItem;
class KLVCDStudent;
class KLVCDVideo;
class KLVCDVideoGroup;

class LibrarySearchFilter
{
public:
    LibrarySearchFilter(LibrarySearchQuery query, LibrarySearchCategories categories);

    const LibrarySearchQuery &query() const { return m_query; }
    const LibrarySearchCategories &categories() const { return m_categories; }

    // The children the tree shows under the item, sorted. Empty for a video,
    // for a group of unknown title and for nullptr.
    QList<KLVCDSourceListItem *> childrenOf(const KLVCDSourceListItem *item) const;

    // Every item the tree would show beneath and including the roots with
    // every row expanded, depth first in display order.
    QList<KLVCDSourceListItem *> shownItems(const QList<KLVCDSourceListItem *> &roots) const;

    // Whether the search applies to the item's group: by the item's kind
    // (student and lesson: students; model: models; other folder: other; a
    // group by its title). Items outside any group are not filtered.
    bool appliesTo(const KLVCDSourceListItem *item) const;

    // Whether a video passes the view code and media keyword, and (when
    // byName) the name words.
    bool videoPasses(const KLVCDVideo &video, bool byName) const;

    static void sortForDisplay(QList<KLVCDSourceListItem *> &items);

private:
    enum class Kind { Other, StudentsGroup, FolderGroup, Student, Lesson, Folder, Video };
    static Kind kindOf(const KLVCDSourceListItem *item);

    QList<KLVCDSourceListItem *> studentsGroupChildren(const KLVCDVideoGroup &group) const;
    QList<KLVCDSourceListItem *> studentChildren(const KLVCDSourceListItem &student) const;
    QList<KLVCDSourceListItem *> lessonChildren(const KLVCDSourceListItem &lesson) const;
    QList<KLVCDSourceListItem *> folderGroupChildren(const KLVCDVideoGroup &group) const;
    QList<KLVCDSourceListItem *> folderChildren(const KLVCDSourceListItem &folder) const;

    bool studentKeepsLesson(const KLVCDSourceListItem &lesson) const;
    bool lessonHasShownVideo(const KLVCDSourceListItem &lesson) const;
    bool folderIsListed(const KLVCDSourceListItem &folder) const;

    void appendShown(KLVCDSourceListItem *item, QList<KLVCDSourceListItem *> &out) const;

    LibrarySearchQuery m_query;
    LibrarySearchCategories m_categories;
};

} // namespace movara
