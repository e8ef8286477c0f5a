/*
 * Pure rules on visible row numbers. The group test and the owner query come in as callables, so
 * no view or model is needed. filterProposal() and resolve() are applied in that order to a user's
 * request, and the two scans find the nearest non-group row in a given direction.
 */
#include "library/SourceListSelectionRules.h"

#include <algorithm>

namespace movara {

QList<int> SourceListSelectionRules::filterProposal(const QList<int> &current,
                                                    const QList<int> &proposal,
                                                    const IsGroup &isGroup,
                                                    const AskOwner &askOwner)
{
    // The lowest proposed row decides whether the request starts on a group. For example, with
    // nothing selected and [0, 1, 2] proposed where row 0 is a group, the result is empty, and
    // resolve() refuses it unless empty selection is allowed. When something is already selected,
    // group rows pass through here and resolve() drops them.
    if (current.isEmpty() && !proposal.isEmpty() &&
        isGroup(*std::min_element(proposal.begin(), proposal.end())))
        return {};
    if (askOwner) {
        // An owner answer of nullopt keeps the proposal. Any list the owner returns replaces it,
        // and resolve() still removes groups from it afterwards.
        if (std::optional<QList<int>> answer = askOwner(proposal))
            return *answer;
    }
    return proposal;
}

std::optional<QList<int>> SourceListSelectionRules::resolve(const QList<int> &requested,
                                                            const IsGroup &isGroup,
                                                            bool allowsEmptySelection)
{
    // Returning no value means the selection is left unchanged, which is different from returning
    // an empty list.
    if (requested.isEmpty())
        return allowsEmptySelection ? std::optional<QList<int>>(QList<int>()) : std::nullopt;
    QList<int> rows;
    for (int row : requested) {
        if (!isGroup(row) && !rows.contains(row))
            rows.append(row);
    }
    // A request made up only of groups returns no value, so the current selection stays.
    if (rows.isEmpty())
        return std::nullopt;
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::optional<int> SourceListSelectionRules::nonGroupAbove(int row, const IsGroup &isGroup)
{
    for (int r = row - 1; r >= 0; --r) {
        if (!isGroup(r))
            return r;
    }
    return std::nullopt;
}

std::optional<int> SourceListSelectionRules::nextNonGroup(int row, int step, int rowCount,
                                                          const IsGroup &isGroup)
{
    // The scan starts one step away from row. For example, with row 3, step -1, row 2 a group and
    // row 1 not, the result is 1.
    for (int r = row + step; r >= 0 && r < rowCount; r += step) {
        if (!isGroup(r))
            return r;
    }
    return std::nullopt;
}

} // namespace movara
