#pragma once
// The item model behind a SourceListControl: a mirror of the owner's tree,
// rebuilt whole by reload(), with the group rules (level-0 rows are groups:
// never selectable, never editable) applied in flags().
//
// The model asks the control's data source and delegate; it holds no item of
// its own. Main thread only.

#include "library/SourceListDataSource.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

namespace movara {

class SourceListModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit SourceListModel(SourceListControl &control);
    ~SourceListModel() override;

    // Asks the data source for the whole tree again (a model reset).
    void reload();

    SourceListItem itemForIndex(const QModelIndex &index) const;
    // The index of an item currently in the tree, or an invalid index.
    QModelIndex indexForItem(SourceListItem item) const;
    static bool isGroup(const QModelIndex &index);

    bool hasBadge(const QModelIndex &index) const;
    QString badgeText(const QModelIndex &index) const;
    std::optional<QGradientStops> gradient(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node
    {
        SourceListItem item = nullptr;
        Node *parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };
    void fill(Node &node);
    const Node *nodeFor(const QModelIndex &index) const;
    const Node *findNode(const Node &from, SourceListItem item) const;

    SourceListControl &m_control;
    std::unique_ptr<Node> m_root;
};

} // namespace movara
