/*
 * Mirrors the data source's tree as a snapshot of Nodes built on reload(), each holding its item,
 * parent and row, with QModelIndex internal pointers aimed at those Nodes. Structure questions
 * (index, parent, rowCount) are answered from the snapshot, while text, icons, badges, gradients
 * and flags are asked of the data source and delegate on each call through the control.
 */
#include "library/SourceListModel.h"

#include "library/SourceListControl.h"
#include "library/SourceListDelegate.h"

#include <QFont>
#include <QPalette>

#include <limits>

namespace movara {

SourceListModel::SourceListModel(SourceListControl &control)
    : QAbstractItemModel(&control), m_control(control), m_root(std::make_unique<Node>())
{
}

SourceListModel::~SourceListModel() = default;

void SourceListModel::reload()
{
    // The reset wraps the rebuild because replacing m_root frees every Node that existing indexes
    // point to.
    beginResetModel();
    m_root = std::make_unique<Node>();
    fill(*m_root);
    endResetModel();
}

void SourceListModel::fill(Node &node)
{
    SourceListDataSource *source = m_control.dataSource();
    if (!source)
        return;
    // The root always lists its children; other items only when expandable.
    if (node.parent) {
        // An unanswered question counts as expandable, so children are asked for; only an explicit
        // false makes a leaf.
        const std::optional<bool> expandable = source->isItemExpandable(m_control, node.item);
        if (expandable && !*expandable)
            return;
    }
    const int count = source->numberOfChildrenOfItem(m_control, node.item);
    // Recursion builds the whole tree at once, so a deep data source is asked about every item on
    // each reload.
    for (int i = 0; i < count; ++i) {
        auto child = std::make_unique<Node>();
        child->item = source->child(m_control, i, node.item);
        child->parent = &node;
        child->row = i;
        fill(*child);
        node.children.push_back(std::move(child));
    }
}

const SourceListModel::Node *SourceListModel::nodeFor(const QModelIndex &index) const
{
    // An invalid index stands for the invisible root, which is how top-level rows get their
    // parent.
    if (!index.isValid())
        return m_root.get();
    return static_cast<const Node *>(index.internalPointer());
}

SourceListItem SourceListModel::itemForIndex(const QModelIndex &index) const
{
    return index.isValid() ? nodeFor(index)->item : nullptr;
}

const SourceListModel::Node *SourceListModel::findNode(const Node &from, SourceListItem item) const
{
    // Depth-first, so if the same item appears twice the first one in pre-order wins.
    for (const auto &child : from.children) {
        if (child->item == item)
            return child.get();
        if (const Node *found = findNode(*child, item))
            return found;
    }
    return nullptr;
}

QModelIndex SourceListModel::indexForItem(SourceListItem item) const
{
    // nullptr (the root) never gets a valid index.
    const Node *node = item ? findNode(*m_root, item) : nullptr;
    return node ? createIndex(node->row, 0, const_cast<Node *>(node)) : QModelIndex();
}

bool SourceListModel::isGroup(const QModelIndex &index)
{
    return index.isValid() && !index.parent().isValid();
}

bool SourceListModel::hasBadge(const QModelIndex &index) const
{
    SourceListDataSource *source = m_control.dataSource();
    if (!source || !index.isValid())
        return false;
    return source->itemHasBadge(m_control, itemForIndex(index)).value_or(false);
}

QString SourceListModel::badgeText(const QModelIndex &index) const
{
    if (!hasBadge(index))
        return {};
    SourceListDataSource *source = m_control.dataSource();
    const SourceListItem item = itemForIndex(index);
    if (source->answersBadgeStrings())
        return source->badgeStringForItem(m_control, item).value_or(QString());
    // An unanswered numeric value shows the decimal text of qint64's maximum.
    return QString::number(
        source->badgeValueForItem(m_control, item).value_or(std::numeric_limits<qint64>::max()));
}

std::optional<QGradientStops> SourceListModel::gradient(const QModelIndex &index) const
{
    SourceListDataSource *source = m_control.dataSource();
    if (!source || !index.isValid())
        return std::nullopt;
    return source->backgroundGradientForItem(m_control, itemForIndex(index));
}

QModelIndex SourceListModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *node = nodeFor(parent);
    // Only column 0 exists; any other column or an out-of-range row gives an invalid index.
    if (column != 0 || row < 0 || row >= int(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex SourceListModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const Node *parentNode = nodeFor(index)->parent;
    // Top-level rows report an invalid parent, so isGroup() can tell them apart.
    if (!parentNode || parentNode == m_root.get())
        return {};
    return createIndex(parentNode->row, 0, const_cast<Node *>(parentNode));
}

int SourceListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeFor(parent)->children.size());
}

int SourceListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant SourceListModel::data(const QModelIndex &index, int role) const
{
    SourceListDataSource *source = m_control.dataSource();
    if (!source || !index.isValid())
        return {};
    const SourceListItem item = itemForIndex(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return source->objectValueForItem(m_control, item).value_or(QVariant());
    case Qt::DecorationRole:
        if (source->itemHasIcon(m_control, item).value_or(false))
            return source->iconForItem(m_control, item).value_or(QIcon());
        return {};
    case Qt::FontRole:
        // Group headings take the control's font in bold and the palette's placeholder-text brush,
        // so they stand apart from items.
        if (isGroup(index)) {
            QFont font = m_control.font();
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        if (isGroup(index))
            return m_control.palette().brush(QPalette::PlaceholderText);
        return {};
    default:
        return {};
    }
}

bool SourceListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    SourceListDataSource *source = m_control.dataSource();
    // Checking flags() first makes groups and rows the delegate or data source refuses to edit
    // reject edits.
    if (!source || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (!source->setObjectValue(m_control, value, itemForIndex(index)))
        return false;
    // Emitted only after the data source accepts, so views refresh just for edits that took
    // effect.
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags SourceListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Groups are enabled but never selectable or editable.
    if (isGroup(index))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled;
    SourceListDelegate *delegate = m_control.delegate();
    SourceListDataSource *source = m_control.dataSource();
    const SourceListItem item = itemForIndex(index);
    // Rows are selectable unless the delegate explicitly says no; without a delegate every
    // non-group row is selectable.
    if (!delegate || delegate->shouldSelectItem(m_control, item).value_or(true))
        result |= Qt::ItemIsSelectable;
    // Editing needs a data source that takes edits and no explicit refusal from the delegate.
    if (source && source->takesObjectValues() &&
        (!delegate || delegate->shouldEditItem(m_control, item).value_or(true)))
        result |= Qt::ItemIsEditable;
    return result;
}

} // namespace movara
