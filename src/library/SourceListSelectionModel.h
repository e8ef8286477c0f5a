#pragma once
// The selection model of a SourceListControl. Every selection change made
// through the Qt selection API (clicks, keys, rubber bands, select() calls)
// is treated as a proposal and passes the source-list rules; selectRows()
// skips the proposal step and applies only the group rules; setRowsDirectly()
// applies nothing (used to carry the selection over a reload).
//
// Selections are whole rows of the single column. Main thread only.

#include <QItemSelectionModel>

namespace movara {

class SourceListControl;

class SourceListSelectionModel : public QItemSelectionModel
{
    Q_OBJECT
public:
    SourceListSelectionModel(SourceListControl &control, QAbstractItemModel *model);

    using QItemSelectionModel::select;
    void select(const QItemSelection &selection,
                QItemSelectionModel::SelectionFlags command) override;

    // Visible row numbers, ascending.
    QList<int> selectedRowNumbers() const;
    void selectRows(const QList<int> &rows, bool extend);
    void setRowsDirectly(const QList<int> &rows);

private:
    QList<int> requestedRows(const QItemSelection &selection,
                             QItemSelectionModel::SelectionFlags command) const;
    void apply(const QList<int> &rows);

    SourceListControl &m_control;
    bool m_direct = false;
};

} // namespace movara
