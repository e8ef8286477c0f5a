/*
 * Builds the library pane and answers the source list's data-source and delegate questions from
 * the store's records. The constructor lays out the tree, wires its key and expansion hooks and
 * the two-item context menu, then loads the root before it sets the data source. Child lists are
 * fetched on demand and cached per item in m_children, and the cache is refreshed whenever the
 * tree asks for a count. Expand and collapse changes are saved to the store as they happen. A
 * chosen video leaves through notifications posted on the services' notification center.
 */
#include "library/LibraryViewController.h"

#include "library/ColorLabels.h"
#include "platform/AlertPresenter.h"
#include "platform/LibraryNotifications.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "store/KLVAppWorkspace.h"
#include "store/KLVCDLesson.h"
#include "store/KLVCDModel.h"
#include "store/KLVCDOtherFolder.h"
#include "store/KLVCDStudent.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"
#include "store/KLVCoreDataManager.h"
#include "store/LibraryTree.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace movara {

namespace nn = notifications;

namespace {

// Returns the first name the theme knows, or a null icon when it knows none, so callers can pick
// their own fallback.
QIcon themed(std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
        if (!icon.isNull())
            return icon;
    }
    return {};
}

// A themed icon, or the style's standard one where the theme has none.
QIcon themedIcon(std::initializer_list<const char *> names, QStyle::StandardPixmap fallback)
{
    const QIcon icon = themed(names);
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

// Drawn stand-ins for the movie and picture icons where the theme has none:
// the style's own candidates (a play triangle) read as disclosure triangles.
QIcon drawnMediaIcon(bool picture)
{
    // The pixmap is filled with transparency first, because a new QPixmap starts with undefined
    // contents.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (picture) {
        p.setPen(QPen(QColor(90, 90, 90), 2));
        p.setBrush(QColor(150, 200, 240));
        p.drawRoundedRect(QRectF(3, 6, 26, 20), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 210, 60));
        p.drawEllipse(QPointF(22, 12), 3, 3);
        p.setBrush(QColor(80, 160, 80));
        p.drawPolygon(QPolygonF{QPointF(4, 25), QPointF(13, 14), QPointF(20, 21), QPointF(23, 18),
                                QPointF(28, 25)});
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 66));
        p.drawRoundedRect(QRectF(3, 5, 26, 22), 3, 3);
        p.setBrush(Qt::white);
        // Five sprocket holes 5 px apart along the top and bottom edges: x runs 5.5, 10.5 … 25.5,
        // so the last hole ends at 28, inside the strip's right edge at 29.
        for (int i = 0; i < 5; ++i) {
            p.drawRect(QRectF(5.5 + i * 5, 7, 2.5, 2.5));
            p.drawRect(QRectF(5.5 + i * 5, 22.5, 2.5, 2.5));
        }
        p.setBrush(QColor(120, 170, 220));
        p.drawRect(QRectF(5, 11.5, 22, 9));
    }
    // The painter is ended before the pixmap is wrapped in an icon, so the drawing is complete.
    p.end();
    return QIcon(pixmap);
}

QIcon mediaIcon(bool picture)
{
    // Only the theme name is tried; where it is missing, the drawn icon is used and the style's
    // icon is never asked for.
    const QIcon icon = themed({picture ? "image-x-generic" : "video-x-generic"});
    return icon.isNull() ? drawnMediaIcon(picture) : icon;
}

} // namespace

LibraryViewController::LibraryViewController(const AppServices &services,
                                             KLVCoreDataManager *manager,
                                             KLVAppWorkspace &workspace, QObject *parent)
    : QObject(parent), m_services(services), m_manager(manager), m_workspace(workspace)
{
    // The view starts with no parent; the destructor deletes it only if no window has adopted it.
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("libraryPane"));
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new KLVSourceList(m_services.center, m_view);
    layout->addWidget(m_list);
    m_list->setAllowsEmptySelection(true);
    // Keys pressed in the tree load the selection with fromMenu false, so the focus is left where
    // it is.
    m_list->setViewerKeyHandler([this](Viewer viewer) { loadSelectionIntoPlayer(viewer, false); });
    // The tree restores each row's expansion from the record's stored flag; a null item counts as
    // collapsed.
    m_list->setStoredExpansion(
        [](SourceListItem item) { return item && record(item)->isExpanded(); });
    m_list->setDelegate(this);

    m_shortcutMenu = new QMenu(m_view);
    m_shortcutMenu->setObjectName(QStringLiteral("shortcutMenu"));
    m_showOnLeft = m_shortcutMenu->addAction(tr("Show in Left Viewer (B)"));
    m_showOnLeft->setObjectName(QStringLiteral("showOnLeftMenuItem"));
    m_showOnLeft->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    m_showOnRight = m_shortcutMenu->addAction(tr("Show in Right Viewer (A)"));
    m_showOnRight->setObjectName(QStringLiteral("showOnRightMenuItem"));
    m_showOnRight->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
    // Shown beside the items as a hint; the tree's own keys do the work.
    for (QAction *item : {m_showOnLeft, m_showOnRight})
        item->setShortcutContext(Qt::WidgetShortcut);
    // The menu actions act on the row remembered by menuForRow, not on the current selection.
    connect(m_showOnLeft, &QAction::triggered, this,
            [this] { loadVideoIntoPlayerViaContextMenu(m_clickedRow, Viewer::Left); });
    connect(m_showOnRight, &QAction::triggered, this,
            [this] { loadVideoIntoPlayerViaContextMenu(m_clickedRow, Viewer::Right); });

    // The root is filled before the data source is set, so any question the tree asks once it has
    // a source finds items to answer with.
    loadAllLibraryItems(false);
    m_list->setDataSource(this);
}

LibraryViewController::~LibraryViewController()
{
    // The hooks capture this, so they are cleared while the tree may still live on in its window
    // after the controller is gone.
    if (m_list) {
        m_list->setViewerKeyHandler({});
        m_list->setStoredExpansion({});
        m_list->setDelegate(nullptr);
        m_list->setDataSource(nullptr);
    }
    // A view never put into a window is still ours.
    if (m_view && !m_view->parent())
        delete m_view;
}

KLVCDSourceListItem *LibraryViewController::record(SourceListItem item)
{
    // Tree items are the records' own pointers, so this cast only restores their type; null stays
    // null.
    return static_cast<KLVCDSourceListItem *>(item);
}

KLVCDVideo *LibraryViewController::videoOf(SourceListItem item)
{
    // Null for an absent item and for any record that is not a video.
    return item ? qobject_cast<KLVCDVideo *>(record(item)) : nullptr;
}

void LibraryViewController::createLibraryHeaders()
{
    if (!m_manager || !m_manager->context())
        return;
    struct Header
    {
        QString title;
        const char *sortString;
        const char *failure;
    };
    const Header headers[] = {
        {KLVCDVideoGroup::studentsTitle(), "0",
         "Error retrieving the students item from the VideoGroup entity."},
        {KLVCDVideoGroup::modelsTitle(), "1",
         "Error retrieving the models item from the VideoGroup entity."},
        {KLVCDVideoGroup::otherTitle(), "2",
         "Error retrieving the other item from the VideoGroup entity."},
    };
    // Each group is looked up by title. A failed fetch is logged and ends the loop, so any later
    // groups are not created on this pass.
    for (const Header &h : headers) {
        const QString title = h.title;
        const auto found = m_manager->retrieveManagedObjectsFromEntityNamed(
            KLVCDVideoGroup::kEntityName, [title](const ManagedObject &o) {
                return o.value(QStringLiteral("title")).toString() == title;
            });
        if (!found) {
            Log::logToFile(QString::fromLatin1(h.failure));
            return;
        }
        // A group that already exists is left untouched.
        if (!found->isEmpty())
            continue;
        // A new group uses its title as its bundle path and gets a folder of that name; the save
        // happens before the folder is created.
        auto *group = m_manager->context()->insertNewObject<KLVCDVideoGroup>();
        group->setTitle(title);
        group->setBundlePath(title);
        group->setSortString(QString::fromLatin1(h.sortString));
        m_manager->saveCoreData();
        m_workspace.createBundleFolderNamed(title);
    }
}

void LibraryViewController::loadAllLibraryItems(bool reload)
{
    // Both caches are emptied even without a store, so the tree then shows nothing.
    m_libraryItems.clear();
    m_children.clear();
    if (m_manager && m_manager->context()) {
        createLibraryHeaders();
        // By default the fetch matches MODELS alone; with setShowsAllGroups(true) it matches all
        // three titles.
        QStringList shown{KLVCDVideoGroup::modelsTitle()};
        if (m_showsAllGroups)
            shown = {KLVCDVideoGroup::studentsTitle(), KLVCDVideoGroup::modelsTitle(),
                     KLVCDVideoGroup::otherTitle()};
        StoreError error;
        const auto groups = m_manager->retrieveManagedObjectsFromEntityNamed(
            KLVCDVideoGroup::kEntityName,
            [shown](const ManagedObject &o) {
                return shown.contains(o.value(QStringLiteral("title")).toString());
            },
            &error);
        if (groups) {
            for (ManagedObject *o : *groups)
                m_libraryItems.append(static_cast<KLVCDSourceListItem *>(o));
            // The root is sorted by sortString, so the groups come out as STUDENTS, MODELS, OTHER
            // for "0", "1", "2", whatever order the fetch returns.
            LibraryTree::sortBySortString(m_libraryItems);
        } else {
            // A failed fetch leaves the root empty; the error is logged and shown in a modal
            // warning.
            Log::logToFile(QStringLiteral("%1:%2 Error loading groups: %3")
                               .arg(QStringLiteral("LibraryViewController"),
                                    QStringLiteral("loadAllLibraryItems:"), error.description));
            m_services.alerts.runModal({Alert::Warning,
                                        tr("Error loading groups: %1").arg(error.description),
                                        {},
                                        {tr("OK")}});
        }
    }
    if (reload && m_list)
        m_list->reloadData();
}

const QList<KLVCDSourceListItem *> &LibraryViewController::childrenOf(SourceListItem item)
{
    // The list is computed on the first request and reused until numberOfChildrenOfItem or
    // loadAllLibraryItems clears it.
    auto it = m_children.find(item);
    if (it == m_children.end())
        it = m_children.insert(item, LibraryTree::children(*record(item)));
    return *it;
}

int LibraryViewController::numberOfChildrenOfItem(SourceListControl &, SourceListItem item)
{
    // A null item stands for the root.
    if (!item)
        return int(m_libraryItems.size());
    // Asked before the children themselves: the list is made afresh here.
    m_children.remove(item);
    return int(childrenOf(item).size());
}

SourceListItem LibraryViewController::child(SourceListControl &, int index, SourceListItem item)
{
    const QList<KLVCDSourceListItem *> &list = item ? childrenOf(item) : m_libraryItems;
    // An index outside the list gives null instead of reading out of range.
    return index >= 0 && index < list.size() ? list[index] : nullptr;
}

std::optional<QVariant> LibraryViewController::objectValueForItem(SourceListControl &,
                                                                  SourceListItem item)
{
    return item ? QVariant(record(item)->title()) : QVariant();
}

bool LibraryViewController::setObjectValue(SourceListControl &, const QVariant &value,
                                           SourceListItem item)
{
    if (!item)
        return false;
    // The new title is set on the record but not saved here; shouldEditItem returns false, so the
    // tree offers no editing.
    record(item)->setTitle(value.toString());
    return true;
}

std::optional<bool> LibraryViewController::isItemExpandable(SourceListControl &,
                                                            SourceListItem item)
{
    // Only records that report children can expand; null cannot.
    return item && record(item)->hasChildren();
}

std::optional<bool> LibraryViewController::itemHasBadge(SourceListControl &, SourceListItem item)
{
    // A view index without a code in the lookups shows nothing rather than an
    // empty pill.
    const KLVCDVideo *video = videoOf(item);
    // View 0 means no view and shows no badge. Otherwise the first lookup row with the video's
    // index decides: with rows (3, "FR") and (3, ""), a video of view 3 shows a badge.
    if (!video || video->metadataViewID() == 0)
        return false;
    for (const auto &[index, code] : std::as_const(m_viewCodes))
        if (index == video->metadataViewID())
            return !code.isEmpty();
    return false;
}

std::optional<QString> LibraryViewController::badgeStringForItem(SourceListControl &,
                                                                 SourceListItem item)
{
    const KLVCDVideo *video = videoOf(item);
    if (!video)
        return std::nullopt;
    // Returns the first matching code, the same row itemHasBadge checks; unlike that method, view
    // 0 is looked up here as well.
    for (const auto &[index, code] : std::as_const(m_viewCodes))
        if (index == video->metadataViewID())
            return code;
    return std::nullopt;
}

std::optional<QGradientStops> LibraryViewController::backgroundGradientForItem(SourceListControl &,
                                                                               SourceListItem item)
{
    const KLVCDVideo *video = videoOf(item);
    // Label 0 means no label. A label whose gradient comes back empty also keeps the default
    // background.
    if (!video || video->metadataLabelColor() == 0)
        return std::nullopt;
    const QGradientStops stops = ColorLabels::rowGradientForLabel(video->metadataLabelColor());
    return stops.isEmpty() ? std::nullopt : std::optional<QGradientStops>(stops);
}

std::optional<bool> LibraryViewController::itemHasIcon(SourceListControl &, SourceListItem item)
{
    if (!item)
        return false;
    const KLVCDSourceListItem *r = record(item);
    // Students, lessons, model and other folders, and videos get an icon; any other record gets
    // none.
    return qobject_cast<const KLVCDStudent *>(r) || qobject_cast<const KLVCDLesson *>(r) ||
           qobject_cast<const KLVCDModel *>(r) || qobject_cast<const KLVCDOtherFolder *>(r) ||
           qobject_cast<const KLVCDVideo *>(r);
}

std::optional<QIcon> LibraryViewController::iconForItem(SourceListControl &, SourceListItem item)
{
    if (!item)
        return std::nullopt;
    const KLVCDSourceListItem *r = record(item);
    if (qobject_cast<const KLVCDStudent *>(r))
        return themedIcon({"avatar-default", "user-identity", "im-user"}, QStyle::SP_DirHomeIcon);
    if (qobject_cast<const KLVCDLesson *>(r))
        return themedIcon({"x-office-calendar", "office-calendar", "view-calendar"},
                          QStyle::SP_FileDialogDetailedView);
    if (qobject_cast<const KLVCDModel *>(r) || qobject_cast<const KLVCDOtherFolder *>(r))
        return themedIcon({"folder"}, QStyle::SP_DirIcon);
    // A video shows the picture icon when isImage() is true and the movie icon otherwise.
    if (const auto *video = qobject_cast<const KLVCDVideo *>(r))
        return mediaIcon(video->isImage());
    return std::nullopt;
}

QMenu *LibraryViewController::menuForEvent(SourceListControl &control, QContextMenuEvent *event,
                                           SourceListItem item)
{
    // Without both an item and an event the menu is prepared for row -1, so both of its items are
    // disabled.
    return menuForRow(item && event ? control.rowForItem(item) : -1);
}

QMenu *LibraryViewController::menuForRow(int row)
{
    // The row is remembered for the menu actions and replaced the next time a menu is prepared.
    m_clickedRow = row;
    const bool video = canLoadRowIntoPlayer(row);
    m_showOnLeft->setEnabled(video);
    m_showOnRight->setEnabled(video);
    return m_shortcutMenu;
}

bool LibraryViewController::implementsHandler(SourceListHandler handler) const
{
    // Only expand and collapse are handled; both are used to store the row's state.
    return handler == SourceListHandler::ItemDidExpand ||
           handler == SourceListHandler::ItemDidCollapse;
}

void LibraryViewController::sourceListItemDidExpand(const Notification &note)
{
    setCollapsed(note, false);
}

void LibraryViewController::sourceListItemDidCollapse(const Notification &note)
{
    setCollapsed(note, true);
}

void LibraryViewController::setCollapsed(const Notification &note, bool collapsed)
{
    // The item arrives as a void * in the notification's user info, under the control's item key.
    const auto item =
        note.userInfo.value(QString::fromLatin1(SourceListControl::kItemKey)).value<void *>();
    if (!item || !m_manager || !m_manager->context())
        return;
    // Each change is saved at once, so the stored expansion restored on the next reload matches
    // what the user last did.
    record(item)->setCollapsed(collapsed);
    m_manager->saveCoreData();
}

bool LibraryViewController::canLoadSelectionIntoPlayer() const
{
    if (!m_list)
        return false;
    const QList<int> rows = m_list->selectedRowIndexes();
    // Exactly one selected row, and it must hold a video; no selection or several rows give false.
    return rows.size() == 1 && videoOf(m_list->itemAtRow(rows.first()));
}

bool LibraryViewController::canLoadRowIntoPlayer(int row) const
{
    // Row -1 and rows that hold no video give false.
    return m_list && row >= 0 && videoOf(m_list->itemAtRow(row));
}

void LibraryViewController::loadSelectionIntoPlayer(Viewer viewer, bool fromMenu)
{
    if (!canLoadSelectionIntoPlayer())
        return;
    // The search field gives up the focus (the keyboard path has it in the tree).
    if (fromMenu)
        m_list->setFocus();
    // canLoadSelectionIntoPlayer has just checked that the single selected row holds a video, so
    // videoOf does not return null here.
    handVideoToViewer(*videoOf(m_list->itemAtRow(m_list->selectedRowIndexes().first())), viewer);
}

void LibraryViewController::loadVideoIntoPlayerViaContextMenu(int row, Viewer viewer)
{
    if (!canLoadRowIntoPlayer(row))
        return;
    m_list->setFocus();
    handVideoToViewer(*videoOf(m_list->itemAtRow(row)), viewer);
}

QString LibraryViewController::fullPathForVideo(const KLVCDVideo &video) const
{
    // A record without a path would otherwise name the bundle folder itself.
    if (video.bundlePath().isEmpty())
        return {};
    // Otherwise the video's bundle path is joined to the data bundle's full path.
    return KLVAppWorkspace::pathInsideBundle(m_workspace.fullPathForDataBundle(),
                                             video.bundlePath());
}

void LibraryViewController::handVideoToViewer(KLVCDVideo &video, Viewer viewer)
{
    // The path may be empty; the record itself goes along as a QObject pointer.
    const QVariantMap info{
        {nn::kMovieFileNameKey, fullPathForVideo(video)},
        {nn::kVideoManagedObjectKey, QVariant::fromValue<QObject *>(&video)},
    };
    // The viewer decides which of the two notifications is posted, with no object and the info
    // map.
    m_services.center.post(viewer == Viewer::Left ? nn::kLibraryViewCtrlLeftPressed
                                                  : nn::kLibraryViewCtrlRightPressed,
                           {}, info);
    // The escape notification always follows the hand-off to either viewer.
    m_services.center.post(nn::kLibraryViewEscapePressed);
}

} // namespace movara
