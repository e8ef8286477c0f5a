#pragma once
// The library pane: the library tree (KLVSourceList) over the store's groups,
// folders and videos, its context menu, the stored expansion of each row, and
// handing a chosen video to the left or right viewer.
//
// The controller answers the tree's data-source and delegate questions. Tree
// items are the store's records themselves (KLVCDSourceListItem *), every
// child list in sortString order. Loading the root first makes sure the three
// groups exist ("STUDENTS", "MODELS", "OTHER", sortString "0", "1", "2"),
// each created with its folder in the data bundle when missing. The root lists
// the "MODELS" group alone unless setShowsAllGroups(true).
//
// Handing a video to a viewer posts "LibraryViewCtrlLeftPressedNotification"
// or "LibraryViewCtrlRightPressedNotification" (object nil; user info
// "MovieFileName": the data bundle's path joined with the video's bundlePath,
// empty when the video names no file inside the bundle; "VideoManagedObject":
// the record as QObject *), then "LibraryViewEscapePressedNotification".
//
// Without a store (no manager, or a manager without a context) the tree stays
// empty and nothing is written.
//
// Ownership: the view is created here; once put into a window it belongs to
// that window, and the controller never touches it after it is gone. The
// services, the manager and the workspace must outlive the controller.
// Main thread only.

#include "library/KLVSourceList.h"
#include "library/SourceListDataSource.h"
#include "library/SourceListDelegate.h"
#include "platform/AppServices.h"

#include <QHash>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPair>
#include <QPointer>

class QAction;
class QWidget;

namespace movara {

class KLVAppWorkspace;
class KLVCDSourceListItem;
class KLVCDVideo;
class KLVCoreDataManager;

class LibraryViewController : public QObject, public SourceListDataSource, public SourceListDelegate
{
    Q_OBJECT
public:
    using Viewer = KLVSourceList::Viewer;

    // Loads the library at once (creating missing groups).
    LibraryViewController(const AppServices &services, KLVCoreDataManager *manager,
                          KLVAppWorkspace &workspace, QObject *parent = nullptr);
    ~LibraryViewController() override;

    QWidget *view() const { return m_view; }
    KLVSourceList *libraryList() const { return m_list; }

    // The root as last loaded, sorted.
    const QList<KLVCDSourceListItem *> &libraryItems() const { return m_libraryItems; }
    // Whether the root shows all three groups (the coaching tools) or
    // "MODELS" alone (this edition's default). Takes effect on the next load.
    void setShowsAllGroups(bool all) { m_showsAllGroups = all; }

    // The "metadataView" lookup rows: each "Index" with its "Code". A video's
    // badge shows the code of the first row whose index is its view.
    void setMetadataViewCodes(const QList<QPair<qint64, QString>> &rows) { m_viewCodes = rows; }

    // Makes sure the three groups exist, then fetches the root; with
    // `reload` the tree is reloaded (restoring the stored expansion).
    void loadAllLibraryItems(bool reload);
    void refreshLibrary() { loadAllLibraryItems(true); }
    void createLibraryHeaders();

    // Selection-based hand-off (exactly one selected row holding a video).
    bool canLoadSelectionIntoPlayer() const;
    void loadVideoIntoLeftPlayer() { loadSelectionIntoPlayer(Viewer::Left, true); }
    void loadVideoIntoRightPlayer() { loadSelectionIntoPlayer(Viewer::Right, true); }
    // Clicked-row hand-off of the context menu; the row is a visible row.
    bool canLoadRowIntoPlayer(int row) const;
    void loadVideoIntoPlayerViaContextMenu(int row, Viewer viewer);
    // The context menu as last shown for a row, or nullptr.
    QMenu *shortcutMenu() const { return m_shortcutMenu; }
    QAction *showOnLeftMenuItem() const { return m_showOnLeft; }
    QAction *showOnRightMenuItem() const { return m_showOnRight; }
    // Prepares the context menu for a clicked row (-1: none): enables its
    // items and remembers the row for them.
    QMenu *menuForRow(int row);

    // The file a video's record names inside the data bundle; empty when it
    // names none there.
    QString fullPathForVideo(const KLVCDVideo &video) const;

    // SourceListDataSource
    int numberOfChildrenOfItem(SourceListControl &, SourceListItem item) override;
    SourceListItem child(SourceListControl &, int index, SourceListItem item) override;
    std::optional<QVariant> objectValueForItem(SourceListControl &, SourceListItem item) override;
    bool setObjectValue(SourceListControl &, const QVariant &value, SourceListItem item) override;
    bool takesObjectValues() const override { return true; }
    std::optional<bool> isItemExpandable(SourceListControl &, SourceListItem item) override;
    std::optional<bool> itemHasBadge(SourceListControl &, SourceListItem item) override;
    bool answersBadgeStrings() const override { return true; }
    std::optional<QString> badgeStringForItem(SourceListControl &, SourceListItem item) override;
    std::optional<QGradientStops> backgroundGradientForItem(SourceListControl &,
                                                            SourceListItem item) override;
    std::optional<bool> itemHasIcon(SourceListControl &, SourceListItem item) override;
    std::optional<QIcon> iconForItem(SourceListControl &, SourceListItem item) override;

    // SourceListDelegate
    std::optional<bool> isGroupAlwaysExpanded(SourceListControl &, SourceListItem) override
    {
        return false;
    }
    std::optional<bool> shouldEditItem(SourceListControl &, SourceListItem) override
    {
        return false;
    }
    QMenu *menuForEvent(SourceListControl &, QContextMenuEvent *event,
                        SourceListItem item) override;
    bool implementsHandler(SourceListHandler handler) const override;
    void sourceListItemDidExpand(const Notification &note) override;
    void sourceListItemDidCollapse(const Notification &note) override;

private:
    void loadSelectionIntoPlayer(Viewer viewer, bool fromMenu);
    void handVideoToViewer(KLVCDVideo &video, Viewer viewer);
    void setCollapsed(const Notification &note, bool collapsed);
    const QList<KLVCDSourceListItem *> &childrenOf(SourceListItem item);
    static KLVCDSourceListItem *record(SourceListItem item);
    static KLVCDVideo *videoOf(SourceListItem item);

    AppServices m_services;
    KLVCoreDataManager *m_manager;
    KLVAppWorkspace &m_workspace;
    QPointer<QWidget> m_view;
    QPointer<KLVSourceList> m_list;
    QPointer<QMenu> m_shortcutMenu;
    QAction *m_showOnLeft = nullptr;
    QAction *m_showOnRight = nullptr;
    int m_clickedRow = -1;
    QList<KLVCDSourceListItem *> m_libraryItems;
    // Each item's sorted children, computed when the tree asks for their
    // number and reused for the questions about each child that follow.
    QHash<SourceListItem, QList<KLVCDSourceListItem *>> m_children;
    QList<QPair<qint64, QString>> m_viewCodes;
    bool m_showsAllGroups = false;
};

} // namespace movara
