/*
 * Produces the sorted lists the library tree shows. Groups come from fetching group records, and
 * children come from each item's children(). Both pass through a stable sort on sortString.
 */
#include "LibraryTree.h"

#include "store/KLVCDSourceListItem.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"
#include "store/ManagedObjectContext.h"

#include <algorithm>

namespace movara {

QList<KLVCDSourceListItem *> LibraryTree::groups(const ManagedObjectContext &context)
{
    QList<KLVCDSourceListItem *> result;
    for (ManagedObject *o : context.fetch(KLVCDVideoGroup::kEntityName))
        result.append(static_cast<KLVCDSourceListItem *>(o));
    sortBySortString(result);
    return result;
}

QList<KLVCDSourceListItem *> LibraryTree::children(const KLVCDSourceListItem &item)
{
    QList<KLVCDSourceListItem *> result = item.children();
    // The partition is stable, so videos and folders each keep their order; the later stable sort
    // then leaves videos ahead of folders whenever their sortString values are equal.
    if (item.entityName() == KLVCDVideoGroup::kEntityName)
        // The group's own videos ahead of its folders, before sorting.
        std::stable_partition(result.begin(), result.end(), [](const KLVCDSourceListItem *child) {
            return child->entityName() == KLVCDVideo::kEntityName;
        });
    sortBySortString(result);
    return result;
}

void LibraryTree::sortBySortString(QList<KLVCDSourceListItem *> &items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const KLVCDSourceListItem *a, const KLVCDSourceListItem *b) {
                         // QString's operator< compares UTF-16 code units, case-sensitively.
                         return a->sortString() < b->sortString();
                     });
}

} // namespace movara
