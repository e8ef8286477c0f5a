#pragma once
// What a source list asks its owner about behaviour, and the notification
// handlers the owner may implement. Every question is optional: an empty
// optional (or nullptr) means "not answered" and the control uses its default.
//
// Notification handlers: the control subscribes exactly the handlers for which
// implementsHandler() answers true, so an owner that overrides a handler must
// also report it there.

#include "library/SourceListDataSource.h"
#include "platform/NotificationCenter.h"

#include <QColor>
#include <QList>

class QContextMenuEvent;
class QMenu;

namespace movara {

enum class SourceListHandler {
    SelectionIsChanging,
    SelectionDidChange,
    ItemWillExpand,
    ItemDidExpand,
    ItemWillCollapse,
    ItemDidCollapse,
    DeleteKeyPressedOnRows,
};

class SourceListDelegate
{
public:
    virtual ~SourceListDelegate() = default;

    // Asked for group rows only.
    virtual std::optional<bool> isGroupAlwaysExpanded(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> shouldExpandItem(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> shouldCollapseItem(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> shouldSelectItem(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    // Rows are visible row numbers, ascending.
    virtual std::optional<QList<int>> selectionIndexesForProposedSelection(SourceListControl &,
                                                                           const QList<int> &)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> shouldEditItem(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    virtual std::optional<int> heightOfRowByItem(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    // The menu stays owned by the delegate.
    virtual QMenu *menuForEvent(SourceListControl &, QContextMenuEvent *, SourceListItem)
    {
        return nullptr;
    }
    virtual std::optional<QColor> badgeBackgroundColorForItem(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }
    virtual std::optional<QColor> badgeTextColorForItem(SourceListControl &, SourceListItem)
    {
        return std::nullopt;
    }

    virtual bool implementsHandler(SourceListHandler) const { return false; }
    virtual void sourceListSelectionIsChanging(const Notification &) {}
    virtual void sourceListSelectionDidChange(const Notification &) {}
    virtual void sourceListItemWillExpand(const Notification &) {}
    virtual void sourceListItemDidExpand(const Notification &) {}
    virtual void sourceListItemWillCollapse(const Notification &) {}
    virtual void sourceListItemDidCollapse(const Notification &) {}
    virtual void sourceListDeleteKeyPressedOnRows(const Notification &) {}
};

} // namespace movara
