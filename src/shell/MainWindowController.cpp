#include "MainWindowController.h"

#include "export/ExportTestCommands.h"
#include "platform/NotificationCenter.h"
#include "playback/DrawingTestCommands.h"
#include "playback/MarkerTestCommands.h"
#include "playback/MovieAreaViewController.h"
#include "playback/PlaybackNotifications.h"
#include "playback/SplitConstraints.h"
#include "playback/ViewerTestScript.h"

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
        const int proposed = int(mapToParent(e->position()).x() - m_grab);
        m_split->setDividerPosition(m_split->constrainedPosition(proposed));
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        // A double click collapses the library pane (or brings it back).
        if (!m_split->resizingIsAllowed())
            return;
        m_split->setDividerPosition(m_split->dividerPosition() == 0 ? 250 : 0);
    }

private:
    KLVMainWindowSplitView *m_split;
    double m_grab = 0;
};

// Runs one feature's test-script commands and answers in the script's terms.
template <class Commands>
ViewerTestScript::Outcome scriptOutcome(MovieAreaViewController *area, QWidget *window,
                                        const QStringList &words, QString *error)
{
    switch (Commands::run(area, window, words, error)) {
    case Commands::Outcome::Done:
        return ViewerTestScript::Outcome::Done;
    case Commands::Outcome::Failed:
        return ViewerTestScript::Outcome::Failed;
    case Commands::Outcome::NotMine:
        break;
    }
    return ViewerTestScript::Outcome::NotMine;
}

} // namespace

KLVMainWindow::KLVMainWindow(QWidget *parent) : QMainWindow(parent)
{
}

void KLVMainWindow::changeEvent(QEvent *event)
{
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
    setHandleWidth(1);
}

QSplitterHandle *KLVMainWindowSplitView::createHandle()
{
    return new MainSplitHandle(orientation(), this);
}

int KLVMainWindowSplitView::dividerPosition() const
{
    const QList<int> s = sizes();
    return s.isEmpty() ? 0 : s.front();
}

void KLVMainWindowSplitView::setDividerPosition(int position)
{
    const int total = width() - handleWidth();
    position = std::clamp(position, 0, std::max(0, total));
    setSizes({position, total - position});
}

int KLVMainWindowSplitView::constrainedPosition(int proposed) const
{
    return int(SplitConstraints::constrainLibraryPosition(proposed, width(), dividerPosition(),
                                                          m_resizingIsAllowed));
}

MainWindowController::MainWindowController(QObject *parent) : QObject(parent)
{
    m_window = new KLVMainWindow;
    m_window->setObjectName(QStringLiteral("MainWindow"));
    m_window->setWindowTitle(QCoreApplication::applicationName());
    m_window->resize(1280, 800);
    m_window->setMinimumSize(900, 520);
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

    m_movieArea = new MovieAreaViewController(this);
    m_movieArea->setDrawnItemStack(this);
    m_movieAreaView = new QWidget(m_splitView);
    m_movieAreaView->setObjectName(QStringLiteral("MovieAreaView"));
    auto *areaLayout = new QVBoxLayout(m_movieAreaView);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(m_movieArea->view());

    m_splitView->addWidget(m_libraryView);
    m_splitView->addWidget(m_movieAreaView);
    m_splitView->setCollapsible(0, true);
    m_splitView->setCollapsible(1, false);
    // The library keeps its width when the window is resized.
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    m_splitView->setSizes({250, 1030});
    m_window->setCentralWidget(m_splitView);
    connect(m_splitView, &QSplitter::splitterMoved, this, [this](int pos) {
        if (pos > 0)
            m_bodyDividerPosition = pos;
        updateToolbarState();
    });

    buildToolbar();

    auto redraw = [] { NotificationCenter::defaultCenter().post(nn::kCustomViewsNeedRedrawing); };
    connect(m_window, &KLVMainWindow::activationChanged, this, redraw);
    connect(m_window, &KLVMainWindow::minimizedChanged, this, redraw);
    connect(m_movieArea, &MovieAreaViewController::validationStateChanged, this,
            &MainWindowController::updateToolbarState);
    updateToolbarState();
}

MainWindowController::~MainWindowController()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        // The movie area's view lives in the window; let the controller go first.
        delete m_movieArea;
        m_movieArea = nullptr;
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
    QStyle *style = m_window->style();

    m_libraryAction = m_homeToolbar->addAction(
        QIcon::fromTheme(QStringLiteral("view-sidetree"),
                         style->standardIcon(QStyle::SP_FileDialogListView)),
        tr("Hide Library"), this, &MainWindowController::showHideLibrary);
    m_libraryAction->setObjectName(QStringLiteral("showHideLibrary"));
    m_homeToolbar->addSeparator();
    m_swapAction = m_homeToolbar->addAction(
        QIcon::fromTheme(QStringLiteral("object-flip-horizontal"),
                         style->standardIcon(QStyle::SP_BrowserReload)),
        tr("Swap Videos"), m_movieArea, &MovieAreaViewController::swapVideoPanes);
    m_swapAction->setObjectName(QStringLiteral("swapVideoPanes"));
    m_blackAndWhiteAction = m_homeToolbar->addAction(
        QIcon::fromTheme(QStringLiteral("color-management"),
                         style->standardIcon(QStyle::SP_DesktopIcon)),
        tr("Black && White"), m_movieArea, &MovieAreaViewController::toggleBlackAndWhiteMode);
    m_blackAndWhiteAction->setObjectName(QStringLiteral("toggleBlackAndWhiteMode"));
    m_blackAndWhiteAction->setCheckable(true);

    auto *spacer = new QWidget(m_homeToolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_homeToolbar->addWidget(spacer);
    m_exportAction =
        m_homeToolbar->addAction(QIcon::fromTheme(QStringLiteral("document-export"),
                                                  style->standardIcon(QStyle::SP_DialogSaveButton)),
                                 tr("Export"));
    m_exportAction->setObjectName(QStringLiteral("exportToolbarItem"));
    m_exportAction->setEnabled(false);
    m_window->addToolBar(Qt::TopToolBarArea, m_homeToolbar);
}

void MainWindowController::updateToolbarState()
{
    if (!m_movieArea)
        return;
    const UIValidation lib = validateUserInterfaceItem(QStringLiteral("showHideLibrary"));
    m_libraryAction->setEnabled(lib.enabled);
    if (lib.title)
        m_libraryAction->setText(*lib.title);
    m_swapAction->setEnabled(
        m_movieArea->validateUserInterfaceItem(QStringLiteral("swapVideoPanes")).enabled);
    const UIValidation bw =
        m_movieArea->validateUserInterfaceItem(QStringLiteral("toggleBlackAndWhiteMode"));
    m_blackAndWhiteAction->setChecked(bw.checked.value_or(false));
}

void MainWindowController::setLibraryPane(QWidget *libraryWidget)
{
    if (!libraryWidget)
        return;
    m_libraryView->layout()->addWidget(libraryWidget);
}

void MainWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (!m_testScriptStarted) {
        m_testScriptStarted = true;
        // Media files named on the command line (movara [FILE [FILE]]) go
        // into the viewers; options and library bundles are left to the
        // launch sequence.
        QStringList files;
        for (const QString &arg : QCoreApplication::arguments().mid(1)) {
            if (!arg.startsWith(QLatin1Char('-')) && !arg.endsWith(QLatin1String(".movaradata")) &&
                QFileInfo(arg).isFile())
                files << arg;
        }
        if (!files.isEmpty())
            m_movieArea->openFilesFromCommandLine(files.mid(0, 2));
        // End-to-end tests drive the shown window through a script (a testing aid).
        ViewerTestScript::setExtension([area = m_movieArea, window = m_window.data()](
                                           const QStringList &words, QString *error) {
            for (const auto &commands :
                 {&scriptOutcome<MarkerTestCommands>, &scriptOutcome<DrawingTestCommands>,
                  &scriptOutcome<ExportTestCommands>}) {
                const ViewerTestScript::Outcome outcome = commands(area, window, words, error);
                if (outcome != ViewerTestScript::Outcome::NotMine)
                    return outcome;
            }
            return ViewerTestScript::Outcome::NotMine;
        });
        QTimer::singleShot(0, this, [this] {
            ViewerTestScript::startFromEnvironment(m_movieArea, m_window, this);
        });
    }
}

QString MainWindowController::getLayerNameAndAddLayerToStack()
{
    ++m_drawingLayerStackCounter;
    const QString name = QStringLiteral("LayerNumber%1").arg(m_drawingLayerStackCounter);
    m_drawingLayerStack.append(name);
    return name;
}

void MainWindowController::removeStackItemNamed(const QString &name)
{
    m_drawingLayerStack.removeAll(name);
}

void MainWindowController::removeLastStackItem()
{
    const KLVMoviePlayerViewController *viewers[] = {m_movieArea->leftController(),
                                                     m_movieArea->rightController()};
    auto shown = [](const KLVMoviePlayerViewController *c) {
        return !c->isViewHidden() && !c->view()->parentWidget()->isHidden();
    };
    for (qsizetype i = m_drawingLayerStack.size() - 1; i >= 0; --i) {
        const QString name = m_drawingLayerStack[i];
        for (const KLVMoviePlayerViewController *c : viewers) {
            if (!shown(c))
                continue;
            DrawingCanvas &canvas = c->movieView()->drawingCanvas();
            if (canvas.removeShapeNamed(name)) {
                m_drawingLayerStack.removeAt(i);
                c->movieView()->update();
                updateToolbarState();
                return;
            }
        }
    }
}

void MainWindowController::removeAllStackItems()
{
    for (KLVMoviePlayerViewController *c :
         {m_movieArea->leftController(), m_movieArea->rightController()}) {
        if (c->isViewHidden() || c->view()->parentWidget()->isHidden())
            continue;
        for (const QString &name : c->movieView()->removeAllShapes(false))
            m_drawingLayerStack.removeAll(name);
    }
}

bool MainWindowController::libraryIsCollapsed() const
{
    return m_splitView->dividerPosition() == 0;
}

void MainWindowController::showHideLibrary()
{
    if (!m_enableShowHideMenuItem)
        return;
    if (!libraryIsCollapsed()) {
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
    m_window->setLockDownWindowElements(!enabled);
    m_homeToolbar->setMovable(false);
    updateToolbarState();
}

void MainWindowController::setExportToolbarItemEnabled(bool enabled)
{
    m_exportAction->setEnabled(enabled);
}

void MainWindowController::refreshLibraryDisplay()
{
    m_libraryView->update();
}

UIValidation MainWindowController::validateUserInterfaceItem(const QString &action) const
{
    if (action == QLatin1String("removeLastStackItem") ||
        action == QLatin1String("removeAllStackItems"))
        return {!m_drawingLayerStack.isEmpty(), {}, {}};
    if (action == QLatin1String("showHideLibrary"))
        return {m_enableShowHideMenuItem,
                {},
                libraryIsCollapsed() ? tr("Show Library") : tr("Hide Library")};
    return {};
}

bool MainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close)
        emit windowWillClose();
    if (watched == m_window && event->type() == QEvent::Show)
        updateToolbarState();
    return QObject::eventFilter(watched, event);
}

} // namespace movara
