#pragma once
// A tree control for a library pane: level-0 rows are group headings (never
// selected, never edited), rows may show an icon, a count-or-text badge and a
// rounded background gradient, and the owner answers through a
// SourceListDataSource and a SourceListDelegate.
//
// Rows are addressed either by item (the data source's opaque pointers) or by
// visible row number: the position among the rows currently shown, counting
// from 0 at the top, as in the "rows" of SourceListDeleteKeyPressedOnRows.
//
// Notifications go through the NotificationCenter handed in at construction,
// with the control as object; item notifications carry the item (void*) under
// "NSObject". Main thread only; delivery is synchronous.
//
// Ownership: the data source and the delegate are not owned and must outlive
// the control or be replaced (set to nullptr) before they go; the
// notification centre must outlive the control.
//
// Expansion: clicks on the disclosure area and Left/Right go through
// expandItem()/collapseItem(). Calls to QTreeView's own expand()/collapse()
// are announced after the fact (will and did together), and a collapse the
// rules forbid is undone silently.

#include "library/SourceListDataSource.h"

#include <QTreeView>

namespace movara {

class NotificationCenter;
class SourceListDelegate;
class SourceListModel;
class SourceListRowDelegate;
class SourceListSelectionModel;

class SourceListControl : public QTreeView
{
    Q_OBJECT
public:
    static constexpr const char *kSelectionIsChanging = "SourceListSelectionIsChanging";
    static constexpr const char *kSelectionDidChange = "SourceListSelectionDidChange";
    static constexpr const char *kItemWillExpand = "SourceListItemWillExpand";
    static constexpr const char *kItemDidExpand = "SourceListItemDidExpand";
    static constexpr const char *kItemWillCollapse = "SourceListItemWillCollapse";
    static constexpr const char *kItemDidCollapse = "SourceListItemDidCollapse";
    static constexpr const char *kDeleteKeyPressedOnRows = "SourceListDeleteKeyPressedOnRows";
    static constexpr const char *kItemKey = "NSObject";
    static constexpr const char *kRowsKey = "rows";
    static constexpr int kDefaultRowHeight = 20;
    static constexpr int kDefaultIconSide = 16;
    static constexpr qreal kGradientCornerRadius = 8.0;

    explicit SourceListControl(NotificationCenter &center, QWidget *parent = nullptr);
    ~SourceListControl() override;

    // Stores the data source and reloads.
    void setDataSource(SourceListDataSource *dataSource);
    SourceListDataSource *dataSource() const { return m_dataSource; }
    // Unsubscribes the previous delegate from every notification of this
    // control, then subscribes the new one to the handlers it implements.
    void setDelegate(SourceListDelegate *delegate);
    SourceListDelegate *delegate() const { return m_delegate; }

    // Scaled down proportionally when taller than the row height. Hides the
    // non-virtual QAbstractItemView::setIconSize: call it on the control.
    void setIconSize(const QSize &size);
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);
    bool allowsEmptySelection() const { return m_allowsEmptySelection; }
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }
    // Shown on a right click when the delegate offers no menu; not owned.
    void setFallbackMenu(QMenu *menu) { m_fallbackMenu = menu; }

    SourceListModel *sourceListModel() const { return m_model; }
    int numberOfGroups() const;
    bool isGroupItem(SourceListItem item) const;
    // -1 for items not in the tree.
    int levelForItem(SourceListItem item) const;
    bool isItemExpanded(SourceListItem item) const;

    int numberOfRows() const;
    SourceListItem itemAtRow(int row) const;
    int rowForItem(SourceListItem item) const;
    QModelIndex indexForRow(int row) const;
    int rowForIndex(const QModelIndex &index) const;
    bool isGroupRow(int row) const;
    int rowHeightForIndex(const QModelIndex &index) const;

    QList<int> selectedRowIndexes() const;
    // Group rows are dropped from the request; see SourceListSelectionRules.
    void selectRowIndexes(const QList<int> &rows, bool extend);

    // Asks the owner before expanding or collapsing and posts the will/did
    // notifications; an always-expanded group never collapses.
    void expandItem(SourceListItem item);
    void collapseItem(SourceListItem item);

    // Rebuilds the rows from the data source, keeps expanded items expanded
    // and the selected row numbers selected, expands the groups the delegate
    // wants always expanded, then moves a selection off a group row to the
    // nearest non-group row above (or clears it).
    // Virtual so that a library tree can restore its own stored expansion
    // after calling this.
    virtual void reloadData();

    // Called by the selection model just before a selection change it applies.
    void selectionIsChanging();

protected:
    // Expands without asking the owner or posting anything: for restoring a
    // state the owner already holds.
    void expandSilently(const QModelIndex &index);

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect,
                      const QModelIndex &index) const override;

private:
    void post(const char *name, const QVariantMap &userInfo = {});
    QVariantMap itemInfo(const QModelIndex &index) const;
    bool isAlwaysExpandedGroup(const QModelIndex &index) const;
    bool mayCollapse(const QModelIndex &index) const;
    void onExpanded(const QModelIndex &index);
    void onCollapsed(const QModelIndex &index);
    QModelIndexList visibleRows() const;

    NotificationCenter &m_center;
    SourceListModel *m_model;
    SourceListSelectionModel *m_selection;
    SourceListRowDelegate *m_rowDelegate;
    SourceListDataSource *m_dataSource = nullptr;
    SourceListDelegate *m_delegate = nullptr;
    QList<quint64> m_delegateTokens;
    QMenu *m_fallbackMenu = nullptr;
    int m_rowHeight = kDefaultRowHeight;
    bool m_allowsEmptySelection = true;
    // Set while the control itself expands or collapses, so that the
    // signal handlers post only the "did" notification (or nothing).
    bool m_routedExpansion = false;
    bool m_silentExpansion = false;
};

} // namespace movara
