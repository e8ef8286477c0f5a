/*
 * Connects a QTreeView to a SourceListModel, a SourceListSelectionModel and a row delegate it
 * creates itself, and passes the view's events to the owner through NotificationCenter posts and
 * SourceListDelegate questions. Visible row numbers are worked out afresh on each call by walking
 * indexBelow() from the first top-level index. Expansion goes through expandItem()/collapseItem(),
 * which ask the delegate and post the will notification, while onExpanded()/onCollapsed() post the
 * rest; m_routedExpansion and m_silentExpansion tell those handlers who started the change.
 * reloadData() rebuilds the model and then restores expansion and selection around it.
 */
#include "library/SourceListControl.h"

#include "library/SourceListDelegate.h"
#include "library/SourceListModel.h"
#include "library/SourceListRowDelegate.h"
#include "library/SourceListSelectionModel.h"
#include "library/SourceListSelectionRules.h"
#include "platform/NotificationCenter.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

namespace movara {

SourceListControl::SourceListControl(NotificationCenter &center, QWidget *parent)
    : QTreeView(parent), m_center(center), m_model(new SourceListModel(*this)),
      m_selection(new SourceListSelectionModel(*this, m_model)),
      m_rowDelegate(new SourceListRowDelegate(*this))
{
    setModel(m_model);
    setSelectionModel(m_selection);
    setItemDelegate(m_rowDelegate);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Expansion goes through expandItem()/collapseItem() so that the owner is
    // asked first; a double click is left to editing.
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(false);
    QTreeView::setIconSize(QSize(kDefaultIconSide, kDefaultIconSide));
    // Every expand or collapse, whoever starts it, ends in these handlers, which post the did
    // notifications.
    connect(this, &QTreeView::expanded, this, &SourceListControl::onExpanded);
    connect(this, &QTreeView::collapsed, this, &SourceListControl::onCollapsed);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
            [this] { post(kSelectionDidChange); });
}

SourceListControl::~SourceListControl()
{
    // Unsubscribing here means no notification can reach the delegate through a lambda that
    // outlives the control.
    for (quint64 token : std::as_const(m_delegateTokens))
        m_center.removeObserver(token);
}

void SourceListControl::setDataSource(SourceListDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void SourceListControl::setDelegate(SourceListDelegate *delegate)
{
    // Dropping the old tokens first means switching delegates never leaves the previous one
    // subscribed; passing nullptr only unsubscribes.
    for (quint64 token : std::as_const(m_delegateTokens))
        m_center.removeObserver(token);
    m_delegateTokens.clear();
    m_delegate = delegate;
    if (!delegate)
        return;
    struct Subscription
    {
        SourceListHandler handler;
        const char *name;
        void (SourceListDelegate::*method)(const Notification &);
    };
    // Each entry pairs a handler the delegate may report with the notification name and the member
    // to call, so one loop handles all seven subscriptions.
    static const Subscription kSubscriptions[] = {
        {SourceListHandler::SelectionIsChanging, kSelectionIsChanging,
         &SourceListDelegate::sourceListSelectionIsChanging},
        {SourceListHandler::SelectionDidChange, kSelectionDidChange,
         &SourceListDelegate::sourceListSelectionDidChange},
        {SourceListHandler::ItemWillExpand, kItemWillExpand,
         &SourceListDelegate::sourceListItemWillExpand},
        {SourceListHandler::ItemDidExpand, kItemDidExpand,
         &SourceListDelegate::sourceListItemDidExpand},
        {SourceListHandler::ItemWillCollapse, kItemWillCollapse,
         &SourceListDelegate::sourceListItemWillCollapse},
        {SourceListHandler::ItemDidCollapse, kItemDidCollapse,
         &SourceListDelegate::sourceListItemDidCollapse},
        {SourceListHandler::DeleteKeyPressedOnRows, kDeleteKeyPressedOnRows,
         &SourceListDelegate::sourceListDeleteKeyPressedOnRows},
    };
    // The same QVariant form of the control that post() uses as the notification object.
    const QVariant self = QVariant::fromValue<QObject *>(this);
    for (const Subscription &s : kSubscriptions) {
        // A handler the delegate does not report is never subscribed, so an override of it is
        // never called.
        if (!delegate->implementsHandler(s.handler))
            continue;
        auto method = s.method;
        m_delegateTokens.append(m_center.addObserver(
            this, QString::fromLatin1(s.name),
            [delegate, method](const Notification &note) { (delegate->*method)(note); }, self));
    }
}

void SourceListControl::setIconSize(const QSize &size)
{
    QSize scaled = size;
    // Only icons taller than the row are scaled, keeping the aspect ratio; e.g. 40x32 with row
    // height 20 becomes qRound(40*20/32) = 25 wide, so 25x20.
    if (size.height() > m_rowHeight && size.height() > 0) {
        scaled = QSize(qRound(qreal(size.width()) * m_rowHeight / size.height()), m_rowHeight);
    }
    QTreeView::setIconSize(scaled);
}

void SourceListControl::setRowHeight(int height)
{
    m_rowHeight = height;
    // Forces the view to lay out again so rows pick up the new height.
    doItemsLayout();
}

int SourceListControl::numberOfGroups() const
{
    return m_model->rowCount();
}

bool SourceListControl::isGroupItem(SourceListItem item) const
{
    return levelForItem(item) == 0;
}

int SourceListControl::levelForItem(SourceListItem item) const
{
    // indexForItem searches the model tree, so this costs a walk of the tree plus one step per
    // ancestor.
    QModelIndex index = m_model->indexForItem(item);
    if (!index.isValid())
        return -1;
    int level = 0;
    // Counts ancestors below the invisible root: a group gives 0 and a child of a group gives 1.
    while ((index = index.parent()).isValid())
        ++level;
    return level;
}

bool SourceListControl::isItemExpanded(SourceListItem item) const
{
    return isExpanded(m_model->indexForItem(item));
}

QModelIndexList SourceListControl::visibleRows() const
{
    QModelIndexList rows;
    // indexBelow() skips the children of collapsed items, so only rows currently shown are listed;
    // each row-number query repeats this walk.
    for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = indexBelow(index))
        rows.append(index);
    return rows;
}

int SourceListControl::numberOfRows() const
{
    return int(visibleRows().size());
}

QModelIndex SourceListControl::indexForRow(int row) const
{
    const QModelIndexList rows = visibleRows();
    // An out-of-range row gives an invalid index, so itemAtRow() answers nullptr and isGroupRow()
    // false.
    return row >= 0 && row < rows.size() ? rows[row] : QModelIndex();
}

int SourceListControl::rowForIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    // Gives -1 when the index is not among the shown rows, for example under a collapsed parent.
    return int(visibleRows().indexOf(index.siblingAtColumn(0)));
}

SourceListItem SourceListControl::itemAtRow(int row) const
{
    return m_model->itemForIndex(indexForRow(row));
}

int SourceListControl::rowForItem(SourceListItem item) const
{
    return rowForIndex(m_model->indexForItem(item));
}

bool SourceListControl::isGroupRow(int row) const
{
    return SourceListModel::isGroup(indexForRow(row));
}

int SourceListControl::rowHeightForIndex(const QModelIndex &index) const
{
    if (m_delegate && index.isValid()) {
        // const_cast is needed because the delegate questions take a non-const control.
        if (std::optional<int> height = m_delegate->heightOfRowByItem(
                const_cast<SourceListControl &>(*this), m_model->itemForIndex(index)))
            return *height;
    }
    return m_rowHeight;
}

QList<int> SourceListControl::selectedRowIndexes() const
{
    return m_selection->selectedRowNumbers();
}

void SourceListControl::selectRowIndexes(const QList<int> &rows, bool extend)
{
    m_selection->selectRows(rows, extend);
}

void SourceListControl::selectionIsChanging()
{
    post(kSelectionIsChanging);
}

void SourceListControl::post(const char *name, const QVariantMap &userInfo)
{
    m_center.post(QString::fromLatin1(name), QVariant::fromValue<QObject *>(this), userInfo);
}

QVariantMap SourceListControl::itemInfo(const QModelIndex &index) const
{
    return {
        {QString::fromLatin1(kItemKey), QVariant::fromValue<void *>(m_model->itemForIndex(index))}};
}

bool SourceListControl::isAlwaysExpandedGroup(const QModelIndex &index) const
{
    if (!m_delegate || !SourceListModel::isGroup(index))
        return false;
    // An unanswered question counts as not always expanded.
    return m_delegate
        ->isGroupAlwaysExpanded(const_cast<SourceListControl &>(*this),
                                m_model->itemForIndex(index))
        .value_or(false);
}

bool SourceListControl::mayCollapse(const QModelIndex &index) const
{
    // An always-expanded group refuses to collapse before the delegate is even asked.
    if (isAlwaysExpandedGroup(index))
        return false;
    if (!m_delegate)
        return true;
    return m_delegate
        ->shouldCollapseItem(const_cast<SourceListControl &>(*this), m_model->itemForIndex(index))
        .value_or(true);
}

void SourceListControl::expandItem(SourceListItem item)
{
    const QModelIndex index = m_model->indexForItem(item);
    // Skips items not in the tree, already expanded or without children, so no notification is
    // posted for a no-op.
    if (!index.isValid() || isExpanded(index) || !m_model->hasChildren(index))
        return;
    if (m_delegate && !m_delegate->shouldExpandItem(*this, item).value_or(true))
        return;
    // The will notification goes out before expand(); the flag then stops onExpanded() from
    // posting it a second time.
    post(kItemWillExpand, itemInfo(index));
    m_routedExpansion = true;
    expand(index);
    m_routedExpansion = false;
}

void SourceListControl::collapseItem(SourceListItem item)
{
    const QModelIndex index = m_model->indexForItem(item);
    // mayCollapse() covers both always-expanded groups and a delegate veto.
    if (!index.isValid() || !isExpanded(index) || !mayCollapse(index))
        return;
    post(kItemWillCollapse, itemInfo(index));
    m_routedExpansion = true;
    collapse(index);
    m_routedExpansion = false;
}

void SourceListControl::onExpanded(const QModelIndex &index)
{
    // Silent expansions are restores the owner already knows about, so nothing is posted.
    if (m_silentExpansion)
        return;
    // Expansions made through QTreeView's own API were not announced ahead.
    if (!m_routedExpansion)
        post(kItemWillExpand, itemInfo(index));
    post(kItemDidExpand, itemInfo(index));
}

void SourceListControl::onCollapsed(const QModelIndex &index)
{
    if (m_silentExpansion)
        return;
    // A collapse made through QTreeView's own API bypassed collapseItem()'s check, so it is
    // checked here after the fact.
    if (!m_routedExpansion && !mayCollapse(index)) {
        // Collapsed through QTreeView's own API against the rules: undo it.
        m_silentExpansion = true;
        // Done silently so that undoing the collapse posts no expand notifications and nothing is
        // posted for the refused collapse.
        expand(index);
        m_silentExpansion = false;
        return;
    }
    if (!m_routedExpansion)
        post(kItemWillCollapse, itemInfo(index));
    post(kItemDidCollapse, itemInfo(index));
}

void SourceListControl::expandSilently(const QModelIndex &index)
{
    m_silentExpansion = true;
    expand(index);
    m_silentExpansion = false;
}

void SourceListControl::reloadData()
{
    QSet<SourceListItem> expandedItems;
    // Items are recorded by pointer because indexes die with the reset; only shown rows are
    // checked, so an expanded item under a collapsed parent is not recorded.
    for (const QModelIndex &index : visibleRows()) {
        if (isExpanded(index))
            expandedItems.insert(m_model->itemForIndex(index));
    }
    const QList<int> selectedRows = m_selection->selectedRowNumbers();

    m_model->reload();

    // Restoring earlier expansion posts nothing because observers already saw it happen.
    m_silentExpansion = true;
    for (SourceListItem item : std::as_const(expandedItems)) {
        const QModelIndex index = m_model->indexForItem(item);
        if (index.isValid())
            expand(index);
    }
    m_silentExpansion = false;

    if (m_delegate) {
        for (int i = 0; i < m_model->rowCount(); ++i) {
            const QModelIndex group = m_model->index(i, 0);
            if (!isExpanded(group) && isAlwaysExpandedGroup(group))
                expand(group);
        }
    }

    // The selection is carried over by row number, as before the reload.
    const int rowCount = numberOfRows();
    QList<int> carried;
    // Rows past the new end are dropped; e.g. selected {3, 7} with 5 rows now shown leaves {3}.
    for (int row : selectedRows) {
        if (row < rowCount)
            carried.append(row);
    }
    m_selection->setRowsDirectly(carried);

    auto isGroup = [this](int row) { return isGroupRow(row); };
    if (carried.isEmpty()) {
        if (m_allowsEmptySelection)
            return;
        // With an empty selection not allowed, SourceListSelectionRules is asked with start -1 and
        // step 1, and the row it gives (if any) is selected.
        if (std::optional<int> first =
                SourceListSelectionRules::nextNonGroup(-1, 1, rowCount, isGroup))
            m_selection->setRowsDirectly({*first});
        return;
    }
    // Only the first carried row is checked; if it is a group, the whole selection is replaced by
    // the non-group row above it or cleared.
    if (isGroupRow(carried.first())) {
        const std::optional<int> above =
            SourceListSelectionRules::nonGroupAbove(carried.first(), isGroup);
        m_selection->setRowsDirectly(above ? QList<int>{*above} : QList<int>());
    }
}

void SourceListControl::keyPressEvent(QKeyEvent *event)
{
    const QList<int> selected = m_selection->selectedRowNumbers();
    // With nothing selected, no key is handled here.
    if (selected.isEmpty()) {
        QTreeView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        QVariantList rows;
        for (int row : selected)
            rows.append(row);
        // The selected row numbers are posted as a QVariantList of ints, and the key is consumed
        // without deleting anything.
        post(kDeleteKeyPressedOnRows, {{QString::fromLatin1(kRowsKey), rows}});
        event->accept();
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Plain Up/Down with one row selected skips group rows; a multiple selection or Shift
        // falls through to QTreeView.
        if (selected.size() == 1 && !(event->modifiers() & Qt::ShiftModifier)) {
            const int step = event->key() == Qt::Key_Up ? -1 : 1;
            auto isGroup = [this](int row) { return isGroupRow(row); };
            if (std::optional<int> next = SourceListSelectionRules::nextNonGroup(
                    selected.first(), step, numberOfRows(), isGroup)) {
                const QModelIndex index = indexForRow(*next);
                m_selection->selectRows({*next}, false);
                // NoUpdate moves the current index along with the selection without selecting
                // again.
                m_selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                scrollTo(index);
            }
            // Consumed even when no non-group row lies in that direction, so the selection stays
            // put.
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const QModelIndex current = currentIndex();
        if (current.isValid() && m_model->hasChildren(current) &&
            isExpanded(current) == (event->key() == Qt::Key_Left)) {
            const SourceListItem item = m_model->itemForIndex(current);
            event->key() == Qt::Key_Left ? collapseItem(item) : expandItem(item);
            event->accept();
            return;
        }
        break;
    }
    default:
        break;
    }
    QTreeView::keyPressEvent(event);
}

void SourceListControl::mousePressEvent(QMouseEvent *event)
{
    // A press on the disclosure area goes through the owner's rules.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && m_model->hasChildren(index)) {
        const QRect cell = visualRect(index);
        const int x = event->position().toPoint().x();
        // The disclosure area is the indentation-wide strip just left of the item's cell; e.g. a
        // cell starting at x 40 with indentation 20 catches presses at x 20 to 39.
        if (x < cell.left() && x >= cell.left() - indentation()) {
            const SourceListItem item = m_model->itemForIndex(index);
            isExpanded(index) ? collapseItem(item) : expandItem(item);
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void SourceListControl::contextMenuEvent(QContextMenuEvent *event)
{
    // A click on empty space gives an invalid index, so the delegate is asked with a nullptr item.
    const SourceListItem item = m_model->itemForIndex(indexAt(event->pos()));
    QMenu *menu = m_delegate ? m_delegate->menuForEvent(*this, event, item) : nullptr;
    if (!menu)
        menu = m_fallbackMenu;
    if (menu)
        menu->exec(event->globalPos());
}

void SourceListControl::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // Group rows never get a gradient.
    if (!SourceListModel::isGroup(index)) {
        if (const std::optional<QGradientStops> stops = m_model->gradient(index)) {
            // Inset by one pixel on each side so the rounded shape sits inside the row.
            const QRectF rect = QRectF(option.rect).adjusted(1, 1, -1, -1);
            // 90 degrees: the first stop at the bottom of the row.
            QLinearGradient gradient(rect.bottomLeft(), rect.topLeft());
            gradient.setStops(*stops);
            QPainterPath path;
            path.addRoundedRect(rect, kGradientCornerRadius, kGradientCornerRadius);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            // Drawn before QTreeView::drawRow so the row's own painting lands on top of the
            // gradient; save/restore keeps the antialiasing hint from affecting later painting.
            painter->fillPath(path, gradient);
            painter->restore();
        }
    }
    QTreeView::drawRow(painter, option, index);
}

void SourceListControl::drawBranches(QPainter *painter, const QRect &rect,
                                     const QModelIndex &index) const
{
    // Always-expanded groups show no disclosure control, matching mayCollapse() refusing to
    // collapse them.
    if (isAlwaysExpandedGroup(index))
        return;
    QTreeView::drawBranches(painter, rect, index);
}

} // namespace movara
