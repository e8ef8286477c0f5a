#pragma once
// The library tree as the library shows it, without any search filter: the
// top groups ("STUDENTS", "MODELS", "OTHER" as stored) and below each item
// its children, every list in ascending sortString order.
//
// Order: sortString compared code unit by code unit, case-sensitive; an
// absent sortString sorts as the empty string. Items with equal keys keep the
// order they are given in; a group hands its own videos first, then its
// folders.
//
// Threads: main thread only (like the context it reads).

#include <QList>

namespace movara {

class KLVCDSourceListItem;
class ManagedObjectContext;

class LibraryTree
{
public:
    // The top groups of the context, sorted.
    static QList<KLVCDSourceListItem *> groups(const ManagedObjectContext &context);

    // The item's children, sorted: a student's lessons, a lesson's or a
    // folder's videos, a group's videos and folders together.
    static QList<KLVCDSourceListItem *> children(const KLVCDSourceListItem &item);

    // Sorts items by sortString (stable).
    static void sortBySortString(QList<KLVCDSourceListItem *> &items);
};

} // namespace movara
