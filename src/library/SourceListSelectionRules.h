#pragma once
// The selection rules of a source list on visible row numbers, apart from any
// view so that they can be checked as tables.

#include <QList>

#include <functional>
#include <optional>

namespace movara {

class SourceListSelectionRules
{
public:
    using IsGroup = std::function<bool(int row)>;
    using AskOwner = std::function<std::optional<QList<int>>(const QList<int> &proposal)>;

    // A proposal made by the user (a click, a key, a drag across rows). With
    // nothing selected, a proposal that starts on a group row becomes empty;
    // otherwise the owner may rewrite it (no answer keeps it).
    static QList<int> filterProposal(const QList<int> &current, const QList<int> &proposal,
                                     const IsGroup &isGroup, const AskOwner &askOwner);

    // The rows a selection request ends with, or none when the request changes
    // nothing. Group rows are dropped. An empty request is ignored when empty
    // selection is not allowed; a request that held only groups selects
    // nothing new and leaves the selection as it is.
    static std::optional<QList<int>> resolve(const QList<int> &requested, const IsGroup &isGroup,
                                             bool allowsEmptySelection);

    // The row a reload leaves selected when the first selected row is a group:
    // the nearest non-group row above it, or none.
    static std::optional<int> nonGroupAbove(int row, const IsGroup &isGroup);
    // The next non-group row from row in direction step (+1 or -1) within
    // [0, rowCount), or none.
    static std::optional<int> nextNonGroup(int row, int step, int rowCount, const IsGroup &isGroup);
};

} // namespace movara
