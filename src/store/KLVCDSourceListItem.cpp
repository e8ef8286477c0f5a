/*
 * Turns a to-many relationship into tree items; qobject_cast silently skips members that are not
 * source-list items.
 */
#include "KLVCDSourceListItem.h"

namespace movara {

QList<KLVCDSourceListItem *> KLVCDSourceListItem::itemsOf(const QString &key) const
{
    QList<KLVCDSourceListItem *> items;
    for (ManagedObject *o : objects(key))
        if (auto *item = qobject_cast<KLVCDSourceListItem *>(o))
            items.append(item);
    return items;
}

} // namespace movara
