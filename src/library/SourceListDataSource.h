#pragma once
// What a source list asks its owner about the tree it shows. Items are opaque
// pointers owned by the data source; nullptr stands for the invisible root.
// Every item must stay alive until the next reloadData() of the control.
//
// Only the two child questions are required. Each optional question answers
// an empty optional (or false for the setters) when the owner does not answer
// it, and the control then uses its documented default.

#include <QGradientStops>
#include <QIcon>
#include <QString>
#include <QVariant>

#include <optional>

namespace movara {

class SourceListControl;
using SourceListItem = void *;

class SourceListDataSource
{
public:
    virtual ~SourceListDataSource() = default;

    virtual int numberOfChildrenOfItem(SourceListControl &sourceList, SourceListItem item) = 0;
    virtual SourceListItem child(SourceListControl &sourceList, int index, SourceListItem item) = 0;

    // The row's text.
    virtual std::optional<QVariant> objectValueForItem(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    // An in-place edit; answers false when the owner does not take edits, in
    // which case no row is editable.
    virtual bool setObjectValue(SourceListControl &, const QVariant &, SourceListItem)
    {
        return false;
    }
    virtual bool takesObjectValues() const { return false; }
    virtual std::optional<bool> isItemExpandable(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> itemHasBadge(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    virtual std::optional<qint64> badgeValueForItem(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    // Textual badges: when answersBadgeStrings() is true, badgeStringForItem
    // is asked (only for items that have a badge) instead of the numeric
    // value, and an empty answer shows a badge without text.
    virtual bool answersBadgeStrings() const { return false; }
    virtual std::optional<QString> badgeStringForItem(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    // Stops run from the bottom of the row (position 0) to its top (position 1).
    virtual std::optional<QGradientStops> backgroundGradientForItem(SourceListControl &,
                                                                    SourceListItem)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> itemHasIcon(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    virtual std::optional<QIcon> iconForItem(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
};

} // namespace movara
