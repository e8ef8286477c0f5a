#pragma once
// The single main window: the library pane on the left and the movie area on
// the right of a two-pane split view, a toolbar, and the window's list of
// drawn items (the names of the shapes drawn over the viewers, newest last).
//
// The library pane is an empty placeholder until the library controller is
// installed with setLibraryPane(). Window activation changes post
// "CustomViewsNeedRedrawingNotification" so the viewers' buttons take their
// in-front or background look.
//
// Threads: main thread only.

#include "platform/AppServices.h"
#include "platform/CommandTable.h"
#include "playback/KLVDrawnItemStack.h"

#include <QMainWindow>
#include <QPointer>
#include <QSplitter>
#include <QStringList>

class QAction;
class QToolBar;

namespace movara {

class LibraryViewController;
class MovieAreaViewController;

// The window; lockDownWindowElements keeps the toolbar as it is.
class KLVMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit KLVMainWindow(QWidget *parent = nullptr);
    bool lockDownWindowElements() const { return m_lockDownWindowElements; }
    void setLockDownWindowElements(bool lock) { m_lockDownWindowElements = lock; }

signals:
    void activationChanged();
    void minimizedChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    bool m_lockDownWindowElements = false;
};

// The library/movie-area split: only the library pane collapses, the movie
// area takes every change of the window's width, and the divider obeys the
// library limits unless resizing is locked.
class KLVMainWindowSplitView : public QSplitter
{
    Q_OBJECT
public:
    explicit KLVMainWindowSplitView(QWidget *parent = nullptr);
    bool resizingIsAllowed() const { return m_resizingIsAllowed; }
    void setResizingIsAllowed(bool allowed) { m_resizingIsAllowed = allowed; }
    // The library pane's width, 0 when collapsed.
    int dividerPosition() const;
    void setDividerPosition(int position);
    // Where a drag of the divider to `proposed` ends up.
    int constrainedPosition(int proposed) const;

protected:
    QSplitterHandle *createHandle() override;

private:
    bool m_resizingIsAllowed = true;
};

class MainWindowController : public QObject, public KLVDrawnItemStack
{
    Q_OBJECT
public:
    explicit MainWindowController(const AppServices &services, QObject *parent = nullptr);
    ~MainWindowController() override;

    QMainWindow *window() const { return m_window; }
    KLVMainWindowSplitView *splitView() const { return m_splitView; }
    QWidget *libraryView() const { return m_libraryView; }
    QWidget *movieAreaView() const { return m_movieAreaView; }
    MovieAreaViewController *movieAreaViewController() const { return m_movieArea; }
    QToolBar *homeToolbar() const { return m_homeToolbar; }

    // Puts the library controller's view into the left pane (replacing the
    // placeholder); the view is resized with the pane.
    void setLibraryPane(QWidget *libraryWidget);
    // Takes the library controller (this controller owns it from now on) and
    // puts its view into the left pane; refreshLibraryData() reloads it.
    void setLibraryViewController(LibraryViewController *controller);
    LibraryViewController *libraryViewController() const;

    void showWindow();

    // Drawn items.
    QString getLayerNameAndAddLayerToStack() override;
    void removeStackItemNamed(const QString &name) override;
    void removeLastStackItem();
    void removeAllStackItems();
    const QStringList &drawingLayerStack() const { return m_drawingLayerStack; }

    // Library pane.
    void showHideLibrary();
    bool libraryIsCollapsed() const;
    void enableShowHideMenuItem(bool enabled);
    void refreshLibraryDisplay();
    // Reloads the library tree from the store (after others changed it).
    void refreshLibraryData();

signals:
    // The window is closing; the owner drops this controller.
    void windowWillClose();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void buildToolbar();
    // Enabled state, check mark and title of each toolbar item from its command.
    void updateToolbarState();
    // Responds to the drawn-item and library commands.
    void registerCommands();

    QPointer<KLVMainWindow> m_window;
    KLVMainWindowSplitView *m_splitView = nullptr;
    QWidget *m_libraryView = nullptr;
    QWidget *m_movieAreaView = nullptr;
    MovieAreaViewController *m_movieArea = nullptr;
    QPointer<LibraryViewController> m_libraryController;
    AppServices m_services;
    QToolBar *m_homeToolbar = nullptr;
    QList<std::pair<QAction *, Command>> m_toolbarItems;
    QStringList m_drawingLayerStack;
    qint64 m_drawingLayerStackCounter = 0;
    bool m_enableShowHideMenuItem = true;
    int m_bodyDividerPosition = 250;
};

} // namespace movara
