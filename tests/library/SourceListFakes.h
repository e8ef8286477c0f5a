/*
 * Test doubles for the source-list control: a data source that answers every query from a tree of
 * FakeNode, and a delegate that logs each notification and answers only the questions a test has
 * set up. An item is the address of a FakeNode, and a null item means the root, whose children are
 * the groups. Tests build the tree through root and add(), fetch items by title, then read back
 * edits, calls and menuItems to see what the control did.
 */
#pragma once
// A small tree for source-list tests: nodes own their children; a node's
// address is its item. Groups are the root's children.

#include "library/SourceListControl.h"
#include "library/SourceListDelegate.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace movara::test {

// Each optional field left empty makes the matching data-source query return no answer, so tests
// can tell a missing value from a zero or false one.
struct FakeNode
{
    QString title;
    std::optional<QString> badgeString;
    std::optional<qint64> badgeValue;
    bool hasBadge = false;
    std::optional<QGradientStops> gradient;
    std::optional<QIcon> icon;
    std::vector<std::unique_ptr<FakeNode>> children;

    // The returned pointer stays valid as more children are added: the vector may reallocate, but
    // it holds unique_ptrs, so the node itself never moves.
    FakeNode *add(const QString &childTitle)
    {
        children.push_back(std::make_unique<FakeNode>());
        children.back()->title = childTitle;
        return children.back().get();
    }
    // Searches depth-first, checking a node before its children, so with duplicate titles the
    // first match in that order wins.
    FakeNode *find(const QString &wanted)
    {
        if (title == wanted)
            return this;
        for (auto &c : children) {
            if (FakeNode *found = c->find(wanted))
                return found;
        }
        return nullptr;
    }
};

class FakeDataSource : public SourceListDataSource
{
public:
    FakeNode root;
    std::vector<std::pair<QString, QVariant>> edits;

    // A null item maps to the root, so queries for the top level are answered from the root's
    // children, the groups.
    FakeNode *node(SourceListItem item) { return item ? static_cast<FakeNode *>(item) : &root; }
    // A title that is not in the tree yields null, which node() then reads as the root.
    SourceListItem item(const QString &title) { return root.find(title); }

    int numberOfChildrenOfItem(SourceListControl &, SourceListItem item) override
    {
        return int(node(item)->children.size());
    }
    SourceListItem child(SourceListControl &, int index, SourceListItem item) override
    {
        // There is no bounds check, so index must lie in [0, numberOfChildrenOfItem).
        return node(item)->children[size_t(index)].get();
    }
    std::optional<QVariant> objectValueForItem(SourceListControl &, SourceListItem item) override
    {
        return node(item)->title;
    }
    bool takesObjectValues() const override { return true; }
    // Logs the old title with the new value before renaming, so a test can see which node was
    // edited and to what, and always reports success.
    bool setObjectValue(SourceListControl &, const QVariant &value, SourceListItem item) override
    {
        edits.emplace_back(node(item)->title, value);
        node(item)->title = value.toString();
        return true;
    }
    std::optional<bool> itemHasBadge(SourceListControl &, SourceListItem item) override
    {
        return node(item)->hasBadge;
    }
    std::optional<qint64> badgeValueForItem(SourceListControl &, SourceListItem item) override
    {
        return node(item)->badgeValue;
    }
    // Read by answersBadgeStrings(), which returns false unless a test sets this.
    bool textBadges = false;
    bool answersBadgeStrings() const override { return textBadges; }
    std::optional<QString> badgeStringForItem(SourceListControl &, SourceListItem item) override
    {
        return node(item)->badgeString;
    }
    std::optional<QGradientStops> backgroundGradientForItem(SourceListControl &,
                                                            SourceListItem item) override
    {
        return node(item)->gradient;
    }
    // Always gives a definite answer, derived from whether an icon is set, whereas hasBadge is
    // kept apart from badgeValue and badgeString.
    std::optional<bool> itemHasIcon(SourceListControl &, SourceListItem item) override
    {
        return node(item)->icon.has_value();
    }
    std::optional<QIcon> iconForItem(SourceListControl &, SourceListItem item) override
    {
        return node(item)->icon;
    }
};

// Records every handler call; implements only the handlers it is given.
class RecordingDelegate : public SourceListDelegate
{
public:
    // Handlers implementsHandler() reports as present; a handler listed twice does no harm.
    std::vector<SourceListHandler> implemented;
    // Every notification, in the order it arrived, with the handler that received it.
    std::vector<std::pair<SourceListHandler, Notification>> calls;
    // Keyed by item address; an item not in the map gets no answer instead of false.
    std::map<SourceListItem, bool> alwaysExpanded;
    std::map<SourceListItem, int> heights;
    std::set<SourceListItem> refuseExpand;
    std::set<SourceListItem> unselectable;
    std::function<std::optional<QList<int>>(const QList<int> &)> proposal;

    // Returned for every context-menu event; menuItems logs which item each event was for.
    QMenu *menu = nullptr;
    std::vector<SourceListItem> menuItems;
    QMenu *menuForEvent(SourceListControl &, QContextMenuEvent *, SourceListItem item) override
    {
        menuItems.push_back(item);
        return menu;
    }
    std::optional<int> heightOfRowByItem(SourceListControl &, SourceListItem item) override
    {
        auto it = heights.find(item);
        return it == heights.end() ? std::nullopt : std::optional<int>(it->second);
    }
    std::optional<bool> shouldExpandItem(SourceListControl &, SourceListItem item) override
    {
        // Only ever answers false, for items in refuseExpand; for all others it gives no opinion.
        return refuseExpand.count(item) ? std::optional<bool>(false) : std::nullopt;
    }
    std::optional<bool> shouldSelectItem(SourceListControl &, SourceListItem item) override
    {
        return unselectable.count(item) ? std::optional<bool>(false) : std::nullopt;
    }
    std::optional<QList<int>> selectionIndexesForProposedSelection(SourceListControl &,
                                                                   const QList<int> &rows) override
    {
        // With no proposal function set, the delegate gives no answer and the proposed rows stand.
        return proposal ? proposal(rows) : std::nullopt;
    }

    bool implementsHandler(SourceListHandler h) const override
    {
        return std::find(implemented.begin(), implemented.end(), h) != implemented.end();
    }
    std::optional<bool> isGroupAlwaysExpanded(SourceListControl &, SourceListItem item) override
    {
        auto it = alwaysExpanded.find(item);
        return it == alwaysExpanded.end() ? std::nullopt : std::optional<bool>(it->second);
    }
    void sourceListSelectionIsChanging(const Notification &n) override
    {
        calls.emplace_back(SourceListHandler::SelectionIsChanging, n);
    }
    void sourceListSelectionDidChange(const Notification &n) override
    {
        calls.emplace_back(SourceListHandler::SelectionDidChange, n);
    }
    void sourceListItemWillExpand(const Notification &n) override
    {
        calls.emplace_back(SourceListHandler::ItemWillExpand, n);
    }
    void sourceListItemDidExpand(const Notification &n) override
    {
        calls.emplace_back(SourceListHandler::ItemDidExpand, n);
    }
    void sourceListItemWillCollapse(const Notification &n) override
    {
        calls.emplace_back(SourceListHandler::ItemWillCollapse, n);
    }
    void sourceListItemDidCollapse(const Notification &n) override
    {
        calls.emplace_back(SourceListHandler::ItemDidCollapse, n);
    }
    void sourceListDeleteKeyPressedOnRows(const Notification &n) override
    {
        calls.emplace_back(SourceListHandler::DeleteKeyPressedOnRows, n);
    }
    // The handler kinds from calls, in order, so a test can compare whole sequences of
    // notifications.
    std::vector<SourceListHandler> kinds() const
    {
        std::vector<SourceListHandler> result;
        for (const auto &c : calls)
            result.push_back(c.first);
        return result;
    }
};

} // namespace movara::test
