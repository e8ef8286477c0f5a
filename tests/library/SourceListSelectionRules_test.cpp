/*
 * Table-driven checks of the source-list selection rules over a six-row list in which rows 0 and 3
 * are groups. They cover turning a requested selection into a final one, passing a proposed
 * selection through an owner callback, and stepping from a row to a neighbouring non-group row.
 */
#include "library/SourceListSelectionRules.h"

#include <gtest/gtest.h>

#include <set>

namespace movara {
namespace {

// Rows 0 and 3 are groups: G a b G c d
const std::set<int> kGroups{0, 3};
bool isGroup(int row)
{
    return kGroups.count(row) > 0;
}

struct ResolveCase
{
    const char *name;
    QList<int> requested;
    bool allowsEmpty;
    std::optional<QList<int>> expected;
};

TEST(SourceListSelectionRules, ResolveDropsGroupsAndGuardsEmptySelection)
{
    // For example, {0, 1, 3, 4} loses groups 0 and 3 and becomes {1, 4}. A request made only of
    // groups gives nullopt, so the selection stays as it is, and an empty request clears it only
    // when allowsEmpty is true.
    const ResolveCase cases[] = {
        {"plain rows", {1, 2}, true, QList<int>{1, 2}},
        {"groups dropped", {0, 1, 3, 4}, true, QList<int>{1, 4}},
        {"unsorted and repeated", {5, 2, 5}, true, QList<int>{2, 5}},
        {"only groups changes nothing", {0, 3}, true, std::nullopt},
        {"empty request clears when allowed", {}, true, QList<int>{}},
        {"empty request ignored when not allowed", {}, false, std::nullopt},
    };
    for (const ResolveCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SourceListSelectionRules::resolve(c.requested, isGroup, c.allowsEmpty),
                  c.expected);
    }
}

TEST(SourceListSelectionRules, ProposalStartingOnAGroupWithNothingSelectedIsEmpty)
{
    int asked = 0;
    // Counts its calls and keeps only the first proposed row, so the expectations show both
    // whether the owner was asked and what it returned.
    auto owner = [&asked](const QList<int> &proposal) -> std::optional<QList<int>> {
        ++asked;
        return proposal.mid(0, 1);
    };
    EXPECT_EQ(SourceListSelectionRules::filterProposal({}, {0, 1, 2}, isGroup, owner),
              QList<int>{});
    EXPECT_EQ(asked, 0);
    // With a selection the owner decides, even for a group.
    EXPECT_EQ(SourceListSelectionRules::filterProposal({1}, {3, 4}, isGroup, owner), QList<int>{3});
    EXPECT_EQ(asked, 1);
    // Without an owner's answer the proposal stands.
    EXPECT_EQ(SourceListSelectionRules::filterProposal({}, {1, 2}, isGroup, {}),
              (QList<int>{1, 2}));
}

TEST(SourceListSelectionRules, WalksSkipGroups)
{
    struct Case
    {
        int row, step;
        std::optional<int> next;
    };
    // From 2 going down, group 3 is skipped and 4 is reached. From 1 going up, only group 0 lies
    // ahead, so there is no row. From 5 going down, the step runs past the six rows.
    const Case nextCases[] = {
        {2, 1, 4}, {4, -1, 2}, {1, -1, std::nullopt}, {5, 1, std::nullopt}, {4, 1, 5},
    };
    for (const Case &c : nextCases) {
        SCOPED_TRACE(testing::Message() << c.row << " step " << c.step);
        EXPECT_EQ(SourceListSelectionRules::nextNonGroup(c.row, c.step, 6, isGroup), c.next);
    }
    // Row 1 has nothing above it: the only row above is group 0.
    EXPECT_EQ(SourceListSelectionRules::nonGroupAbove(3, isGroup), 2);
    EXPECT_EQ(SourceListSelectionRules::nonGroupAbove(0, isGroup), std::nullopt);
    EXPECT_EQ(SourceListSelectionRules::nonGroupAbove(1, isGroup), std::nullopt);
}

} // namespace
} // namespace movara
