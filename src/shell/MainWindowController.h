#pragma once
// The single main window: the library pane on the left and the movie area on
// the right of a two-pane split view.
//
// Threads: main thread only.

#include <QMainWindow>
#include <QPointer>

class QSplitter;

namespace movara {

class MainWindowController : public QObject
{
    Q_OBJECT
public:
    explicit MainWindowController(QObject *parent = nullptr);
    ~MainWindowController() override;

    QMainWindow *window() const { return m_window; }
    QSplitter *splitView() const { return m_splitView; }
    QWidget *libraryView() const { return m_libraryView; }
    QWidget *movieAreaView() const { return m_movieAreaView; }

    void showWindow();

signals:
    // The window is closing; the owner drops this controller.
    void windowWillClose();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QMainWindow> m_window;
    QSplitter *m_splitView = nullptr;
    QWidget *m_libraryView = nullptr;
    QWidget *m_movieAreaView = nullptr;
};

} // namespace movara
