/*
 * Builds the main window: a horizontal split of the library pane and the movie area, a toolbar
 * made from the command table, and the commands for drawn items and the library pane. The
 * controller owns both the window and the movie area controller, and deletes them in that order.
 * The split's own handle puts every divider drag through the library constraints. Toolbar items
 * take their enabled state, check marks and titles from the dispatcher after each performed
 * command, each change of the movie area's validation, each signalled divider move and each
 * showing of the window. The drawn-item stack is a list of generated layer names, handed to the
 * movie area and trimmed by the remove commands.
 */
#include "MainWindowController.h"

#include "library/LibraryViewController.h"
#include "platform/CommandDispatcher.h"
#include "platform/NotificationCenter.h"
#include "playback/MovieAreaViewController.h"
#include "playback/PlaybackNotifications.h"
#include "playback/SplitConstraints.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace movara {

namespace nn = notifications;

namespace {

// Overrides the splitter's own dragging: it remembers where in the handle the press landed, and
// moves the divider only through constrainedPosition.
class MainSplitHandle : public QSplitterHandle
{
public:
    MainSplitHandle(Qt::Orientation o, KLVMainWindowSplitView *parent)
        : QSplitterHandle(o, parent), m_split(parent)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            m_grab = e->position().x();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        // The pointer mapped into the splitter, minus the grab offset, is the proposed library
        // width.
        const int proposed = int(mapToParent(e->position()).x() - m_grab);
        m_split->setDividerPosition(m_split->constrainedPosition(proposed));
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        // A double click collapses the library pane (or brings it back).
        if (!m_split->resizingIsAllowed())
            return;
        // Toggles between collapsed and a fixed 250, not the remembered width that showHideLibrary
        // restores.
        m_split->setDividerPosition(m_split->dividerPosition() == 0 ? 250 : 0);
    }

private:
    KLVMainWindowSplitView *m_split;
    double m_grab = 0;
};

// Icons for desktops whose theme lacks the toolbar's freedesktop names.
QIcon toolbarIcon(const char *themeName, QStyle *style)
{
    const QString name = QString::fromLatin1(themeName);
    // The save icon is the fallback for any name not listed below.
    QStyle::StandardPixmap fallback = QStyle::SP_DialogSaveButton;
    if (name == QLatin1String("view-sidetree"))
        fallback = QStyle::SP_FileDialogListView;
    else if (name == QLatin1String("object-flip-horizontal"))
        fallback = QStyle::SP_BrowserReload;
    else if (name == QLatin1String("color-management"))
        fallback = QStyle::SP_DesktopIcon;
    // The desktop theme's icon wins whenever the theme has the name.
    return QIcon::fromTheme(name, style->standardIcon(fallback));
}

} // namespace

KLVMainWindow::KLVMainWindow(QWidget *parent) : QMainWindow(parent)
{
}

void KLVMainWindow::changeEvent(QEvent *event)
{
    // Base handling runs first; the controller turns both signals into the same redraw
    // notification.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        emit activationChanged();
    else if (event->type() == QEvent::WindowStateChange)
        emit minimizedChanged();
}

KLVMainWindowSplitView::KLVMainWindowSplitView(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("MainWindowSplitView"));
    setChildrenCollapsible(true);
    // A one-pixel handle, whose width setDividerPosition subtracts from the panes' share.
    setHandleWidth(1);
}

QSplitterHandle *KLVMainWindowSplitView::createHandle()
{
    // Every handle is a MainSplitHandle, so drags always pass through the library constraints.
    return new MainSplitHandle(orientation(), this);
}

int KLVMainWindowSplitView::dividerPosition() const
{
    const QList<int> s = sizes();
    // The first pane's size is the library width; a splitter with no panes counts as collapsed.
    return s.isEmpty() ? 0 : s.front();
}

void KLVMainWindowSplitView::setDividerPosition(int position)
{
    // The width left for the two panes. E.g. a 1280-pixel split with a 1-pixel handle gives 1279,
    // so position 2000 becomes sizes {1279, 0} and -5 becomes {0, 1279}, collapsed.
    const int total = width() - handleWidth();
    // std::max keeps the upper bound at 0 or more when the split is narrower than its handle,
    // since clamp needs the lower bound not above the upper.
    position = std::clamp(position, 0, std::max(0, total));
    setSizes({position, total - position});
}

int KLVMainWindowSplitView::constrainedPosition(int proposed) const
{
    // SplitConstraints decides the result from the proposal, the full width, the current position
    // and the lock flag.
    return int(SplitConstraints::constrainLibraryPosition(proposed, width(), dividerPosition(),
                                                          m_resizingIsAllowed));
}

MainWindowController::MainWindowController(const AppServices &services, QObject *parent)
    : QObject(parent), m_services(services)
{
    // Created without a parent: the destructor deletes it, and the QPointer turns null if the
    // window is deleted first.
    m_window = new KLVMainWindow;
    m_window->setObjectName(QStringLiteral("MainWindow"));
    m_window->setWindowTitle(QCoreApplication::applicationName());
    m_window->resize(1280, 800);
    m_window->setMinimumSize(900, 520);
    // The filter watches for close and show; see eventFilter.
    m_window->installEventFilter(this);
    m_window->setUnifiedTitleAndToolBarOnMac(false);

    m_splitView = new KLVMainWindowSplitView(m_window);
    m_libraryView = new QWidget(m_splitView);
    m_libraryView->setObjectName(QStringLiteral("LibraryView"));
    m_libraryView->setMinimumWidth(0);
    auto *libraryLayout = new QVBoxLayout(m_libraryView);
    libraryLayout->setContentsMargins(0, 0, 0, 0);
    m_libraryView->setAutoFillBackground(true);
    m_libraryView->setBackgroundRole(QPalette::Base);

    // A child of this controller whose view goes into the right pane; this controller serves as
    // its drawn-item stack.
    m_movieArea = new MovieAreaViewController(services, this);
    m_movieArea->setDrawnItemStack(this);
    m_movieAreaView = new QWidget(m_splitView);
    m_movieAreaView->setObjectName(QStringLiteral("MovieAreaView"));
    auto *areaLayout = new QVBoxLayout(m_movieAreaView);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(m_movieArea->view());

    m_splitView->addWidget(m_libraryView);
    m_splitView->addWidget(m_movieAreaView);
    // Only the library pane may collapse; the movie area can never be dragged to zero.
    m_splitView->setCollapsible(0, true);
    m_splitView->setCollapsible(1, false);
    // The library keeps its width when the window is resized.
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    // Initial widths filling the 1280-pixel window: 250 for the library, the rest for the movie
    // area.
    m_splitView->setSizes({250, 1030});
    m_window->setCentralWidget(m_splitView);
    connect(m_splitView, &QSplitter::splitterMoved, this, [this](int pos) {
        // A nonzero position is remembered as the open width, so a collapse to 0 keeps the last
        // width for showHideLibrary to restore.
        if (pos > 0)
            m_bodyDividerPosition = pos;
        updateToolbarState();
    });

    buildToolbar();

    registerCommands();
    // Activation and minimizing both post the redraw notification.
    auto redraw = [this] { m_services.center.post(nn::kCustomViewsNeedRedrawing); };
    connect(m_window, &KLVMainWindow::activationChanged, this, redraw);
    connect(m_window, &KLVMainWindow::minimizedChanged, this, redraw);
    connect(m_movieArea, &MovieAreaViewController::validationStateChanged, this,
            &MainWindowController::updateToolbarState);
    connect(&m_services.commands, &CommandDispatcher::performed, this,
            &MainWindowController::updateToolbarState);
    // The first pass; buildToolbar leaves every item disabled until this runs.
    updateToolbarState();
}

MainWindowController::~MainWindowController()
{
    // If the window is already gone, nothing is deleted here and the movie area controller goes
    // with this object as its child.
    if (m_window) {
        m_window->removeEventFilter(this);
        // The movie area's view lives in the window; let the controller go first.
        delete m_movieArea;
        m_movieArea = nullptr;
        // Deleting the window also deletes the split view, both panes and the toolbar, which are
        // all parented to it.
        delete m_window;
    }
}

void MainWindowController::buildToolbar()
{
    m_homeToolbar = new QToolBar(tr("Toolbar"), m_window);
    m_homeToolbar->setObjectName(QStringLiteral("homeToolbar"));
    m_homeToolbar->setMovable(false);
    m_homeToolbar->setFloatable(false);
    m_homeToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_homeToolbar->setIconSize(QSize(18, 18));
    // Rows are laid out in table order; a Space row is an expanding spacer that pushes the later
    // items to the right.
    for (const ToolbarRow &row : CommandTable::toolbarRows()) {
        switch (row.kind) {
        case ToolbarRow::Kind::Separator:
            m_homeToolbar->addSeparator();
            break;
        case ToolbarRow::Kind::Space: {
            auto *spacer = new QWidget(m_homeToolbar);
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            m_homeToolbar->addWidget(spacer);
            break;
        }
        case ToolbarRow::Kind::Item: {
            QAction *item = m_homeToolbar->addAction(toolbarIcon(row.themeIcon, m_window->style()),
                                                     row.title());
            // The object name comes from the row when it gives one, else from the command's string
            // form.
            item->setObjectName(row.objectName ? QString::fromLatin1(row.objectName)
                                               : CommandTable::toString(row.command));
            item->setCheckable(row.checkable);
            item->setEnabled(false);
            const Command command = row.command;
            connect(item, &QAction::triggered, this,
                    [this, command] { m_services.commands.perform(command); });
            m_toolbarItems.append({item, command});
            break;
        }
        }
    }
    m_window->addToolBar(Qt::TopToolBarArea, m_homeToolbar);
}

void MainWindowController::updateToolbarState()
{
    for (const auto &[item, command] : std::as_const(m_toolbarItems)) {
        const UIValidation v = m_services.commands.validate(command);
        item->setEnabled(v.enabled);
        if (item->isCheckable())
            item->setChecked(v.checked.value_or(false));
        if (v.title)
            item->setText(*v.title);
    }
}

void MainWindowController::registerCommands()
{
    CommandDispatcher &d = m_services.commands;
    // Both remove commands are enabled only while the stack holds a name; the int argument is
    // ignored.
    const auto drawn = [this](int) { return UIValidation{!m_drawingLayerStack.isEmpty(), {}, {}}; };
    d.add(
        CommandId::removeLastStackItem, this, [this](int) { removeLastStackItem(); }, drawn);
    d.add(
        CommandId::removeAllStackItems, this, [this](int) { removeAllStackItems(); }, drawn);
    d.add(
        CommandId::showHideLibrary, this, [this](int) { showHideLibrary(); },
        [this](int) {
            // The title follows the pane: Show Library when it is collapsed, Hide Library when it
            // is open.
            return UIValidation{m_enableShowHideMenuItem,
                                {},
                                libraryIsCollapsed() ? tr("Show Library") : tr("Hide Library")};
        });
}

void MainWindowController::setLibraryPane(QWidget *libraryWidget)
{
    // A null widget is ignored; otherwise the widget is added to the left pane's layout, and any
    // widgets already there stay.
    if (!libraryWidget)
        return;
    m_libraryView->layout()->addWidget(libraryWidget);
}

void MainWindowController::setLibraryViewController(LibraryViewController *controller)
{
    // Installing null or the current controller again does nothing; otherwise the previous
    // controller is deleted before the new one is adopted.
    if (!controller || controller == m_libraryController)
        return;
    delete m_libraryController;
    m_libraryController = controller;
    controller->setParent(this);
    setLibraryPane(controller->view());
    // Viewer switching stands aside while the tree has the keyboard.
    QPointer<KLVSourceList> list = controller->libraryList();
    // The list is held by QPointer, so once it is deleted the check answers false instead of
    // touching freed memory.
    m_movieArea->setFirstResponderIsOutlineView([list] { return list && list->hasFocus(); });
}

LibraryViewController *MainWindowController::libraryViewController() const
{
    return m_libraryController;
}

void MainWindowController::refreshLibraryData()
{
    if (m_libraryController)
        m_libraryController->refreshLibrary();
}

void MainWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

QString MainWindowController::getLayerNameAndAddLayerToStack()
{
    // The counter rises before each use and never goes down, so names start at LayerNumber1 and
    // stay unique even after removals.
    ++m_drawingLayerStackCounter;
    const QString name = QStringLiteral("LayerNumber%1").arg(m_drawingLayerStackCounter);
    m_drawingLayerStack.append(name);
    return name;
}

void MainWindowController::removeStackItemNamed(const QString &name)
{
    // Every copy of the name goes; an unknown name leaves the list unchanged.
    m_drawingLayerStack.removeAll(name);
}

void MainWindowController::removeLastStackItem()
{
    // The newest drawing still shown in a visible viewer goes.
    for (qsizetype i = m_drawingLayerStack.size() - 1; i >= 0; --i) {
        if (m_movieArea->removeShapeNamedFromShownViewers(m_drawingLayerStack[i])) {
            m_drawingLayerStack.removeAt(i);
            updateToolbarState();
            return;
        }
    }
}

void MainWindowController::removeAllStackItems()
{
    // Only the names the movie area reports as removed leave the stack, so drawings in hidden
    // viewers stay listed.
    for (const QString &name : m_movieArea->removeAllShapesFromShownViewers())
        m_drawingLayerStack.removeAll(name);
}

bool MainWindowController::libraryIsCollapsed() const
{
    return m_splitView->dividerPosition() == 0;
}

void MainWindowController::showHideLibrary()
{
    // Does nothing while the show/hide command is disabled.
    if (!m_enableShowHideMenuItem)
        return;
    if (!libraryIsCollapsed()) {
        // Remembers the open width before collapsing, so showing the pane again restores it (250
        // until then).
        m_bodyDividerPosition = m_splitView->dividerPosition();
        m_splitView->setDividerPosition(0);
    } else {
        m_splitView->setDividerPosition(m_bodyDividerPosition);
    }
    updateToolbarState();
}

void MainWindowController::enableShowHideMenuItem(bool enabled)
{
    m_enableShowHideMenuItem = enabled;
    m_splitView->setResizingIsAllowed(enabled);
    // The window's lockdown flag is the inverse of the split's resizing flag; the toolbar stays
    // fixed either way.
    m_window->setLockDownWindowElements(!enabled);
    m_homeToolbar->setMovable(false);
    updateToolbarState();
}

void MainWindowController::refreshLibraryDisplay()
{
    m_libraryView->update();
}

bool MainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Close and Show are only observed; the base call lets every event go on to the window.
    if (watched == m_window && event->type() == QEvent::Close)
        emit windowWillClose();
    if (watched == m_window && event->type() == QEvent::Show)
        updateToolbarState();
    return QObject::eventFilter(watched, event);
}

} // namespace movara
