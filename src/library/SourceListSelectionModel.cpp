/*
 * Routes every Qt selection change through the source-list rules, working in visible row numbers.
 * select() turns a Qt selection and its flags into the full list of rows being asked for. It
 * filters that list (an empty result when nothing is selected and the request starts on a group,
 * otherwise an optional rewrite by the owner), then resolves it (groups are dropped, and a request
 * may be refused). apply() tells the control first and then writes the rows with
 * setRowsDirectly(). That final write raises m_direct so that the overridden select() passes it
 * straight to Qt instead of running the rules again.
 */
#include "library/SourceListSelectionModel.h"

#include "library/SourceListControl.h"
#include "library/SourceListDelegate.h"
#include "library/SourceListSelectionRules.h"

#include <algorithm>

namespace movara {

SourceListSelectionModel::SourceListSelectionModel(SourceListControl &control,
                                                   QAbstractItemModel *model)
    : QItemSelectionModel(model, &control), m_control(control)
{
}

// selectedRows(0) yields one index per fully selected row. Rows that the control maps to a
// negative number are skipped. The list is sorted so it can be compared directly with other sorted
// row lists.
QList<int> SourceListSelectionModel::selectedRowNumbers() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectedRows(0)) {
        const int row = m_control.rowForIndex(index);
        if (row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int>
SourceListSelectionModel::requestedRows(const QItemSelection &selection,
                                        QItemSelectionModel::SelectionFlags command) const
{
    // A Clear flag starts from nothing, otherwise the current rows are the base. For example,
    // ClearAndSelect on row 5 while rows 2 and 3 are selected yields [5].
    QList<int> rows = (command & Clear) ? QList<int>() : selectedRowNumbers();
    // Ranges are walked by hand: QItemSelection::indexes() leaves out rows
    // that are not selectable, and a click on a group must still count as a
    // request for that group so that the rules can refuse it.
    QModelIndexList indexes;
    for (const QItemSelectionRange &range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            indexes.append(model()->index(r, 0, range.parent()));
    }
    for (const QModelIndex &index : indexes) {
        const int row = m_control.rowForIndex(index);
        if (row < 0)
            continue;
        // Select and Deselect are checked before Toggle. For example, Toggle on row 4 with [2, 4]
        // selected yields [2], and on row 6 it yields [2, 4, 6].
        const bool present = rows.contains(row);
        if ((command & Select) && !present)
            rows.append(row);
        else if ((command & Deselect) && present)
            rows.removeAll(row);
        else if (command & Toggle)
            present ? void(rows.removeAll(row)) : rows.append(row);
    }
    // Sorting lets select() compare this list with selectedRowNumbers() by plain equality.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SourceListSelectionModel::select(const QItemSelection &selection,
                                      QItemSelectionModel::SelectionFlags command)
{
    // NoUpdate only moves the current index, and m_direct marks the write made by
    // setRowsDirectly(). Both go to Qt unchanged.
    if (m_direct || command == NoUpdate) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    const QList<int> current = selectedRowNumbers();
    const QList<int> requested = requestedRows(selection, command);
    // A request that changes nothing returns here, before the owner is asked.
    if (requested == current)
        return;
    auto isGroup = [this](int row) { return m_control.isGroupRow(row); };
    SourceListDelegate *delegate = m_control.delegate();
    // With no delegate, ask stays empty and filterProposal() keeps the proposal as it is.
    SourceListSelectionRules::AskOwner ask;
    if (delegate) {
        ask = [this, delegate](const QList<int> &proposal) {
            return delegate->selectionIndexesForProposedSelection(m_control, proposal);
        };
    }
    const QList<int> proposal =
        SourceListSelectionRules::filterProposal(current, requested, isGroup, ask);
    // When resolve() returns no value, the selection stays exactly as it was.
    if (std::optional<QList<int>> rows =
            SourceListSelectionRules::resolve(proposal, isGroup, m_control.allowsEmptySelection()))
        apply(*rows);
}

// selectRows() skips filterProposal(), so the owner is not asked, but groups are still dropped.
// With extend, the new rows are added to the current ones without duplicates.
void SourceListSelectionModel::selectRows(const QList<int> &rows, bool extend)
{
    QList<int> requested = extend ? selectedRowNumbers() : QList<int>();
    for (int row : rows) {
        if (!requested.contains(row))
            requested.append(row);
    }
    auto isGroup = [this](int row) { return m_control.isGroupRow(row); };
    if (std::optional<QList<int>> result =
            SourceListSelectionRules::resolve(requested, isGroup, m_control.allowsEmptySelection()))
        apply(*result);
}

void SourceListSelectionModel::apply(const QList<int> &rows)
{
    // An unchanged result returns without telling the control.
    if (rows == selectedRowNumbers())
        return;
    // The control is told before the selection actually changes.
    m_control.selectionIsChanging();
    setRowsDirectly(rows);
}

void SourceListSelectionModel::setRowsDirectly(const QList<int> &rows)
{
    QItemSelection selection;
    // Rows that map to no valid index are left out silently.
    for (int row : rows) {
        const QModelIndex index = m_control.indexForRow(row);
        if (index.isValid())
            selection.select(index, index);
    }
    // m_direct is raised around this call so that the overridden select() forwards it directly.
    // ClearAndSelect | Rows replaces the whole selection with whole rows.
    m_direct = true;
    QItemSelectionModel::select(selection, ClearAndSelect | Rows);
    m_direct = false;
}

} // namespace movara
