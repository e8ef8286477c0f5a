#include "MainWindowController.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSplitter>

namespace movara {

MainWindowController::MainWindowController(QObject *parent) : QObject(parent)
{
    m_window = new QMainWindow;
    m_window->setObjectName(QStringLiteral("MainWindow"));
    m_window->setWindowTitle(QCoreApplication::applicationName());
    m_window->resize(1280, 800);
    m_window->installEventFilter(this);

    m_splitView = new QSplitter(Qt::Horizontal, m_window);
    m_splitView->setObjectName(QStringLiteral("MainWindowSplitView"));
    m_libraryView = new QWidget(m_splitView);
    m_libraryView->setObjectName(QStringLiteral("LibraryView"));
    m_libraryView->setMinimumWidth(150);
    m_movieAreaView = new QWidget(m_splitView);
    m_movieAreaView->setObjectName(QStringLiteral("MovieAreaView"));
    m_splitView->addWidget(m_libraryView);
    m_splitView->addWidget(m_movieAreaView);
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    m_splitView->setSizes({250, 1030});
    m_window->setCentralWidget(m_splitView);
}

MainWindowController::~MainWindowController()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window;
    }
}

void MainWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool MainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close)
        emit windowWillClose();
    return QObject::eventFilter(watched, event);
}

} // namespace movara
