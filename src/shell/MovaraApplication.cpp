#include "MovaraApplication.h"

#include "AppDelegate.h"
#include "CommandLine.h"
#include "MessageBoxAlertPresenter.h"
#include "media/FrameCache.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>

#include <cstdio>

// Resources of a static library must be registered by name, and the macro
// declares a function, so it has to stand outside any namespace.
static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace movara {

namespace {

// For automated runs: alerts are printed and answered with their first button.
class PrintingAlertPresenter : public AlertPresenter
{
public:
    int runModal(const Alert &alert) override
    {
        std::fprintf(stderr, "Alert: %s\n%s\n", qPrintable(alert.messageText),
                     qPrintable(alert.informativeText));
        return 0;
    }
    void beep() override { QApplication::beep(); }
};

} // namespace

MovaraApplication::MovaraApplication(int &argc, char **argv) : m_app(argc, argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Movara"));
    QCoreApplication::setApplicationName(QStringLiteral("Movara"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MOVARA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("movara"));
    initShellResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/movara/movara.svg")));
    // The main window's close goes through the quit flow instead.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList files = CommandLine::viewerFiles(m_app);

    if (qEnvironmentVariableIntValue("MOVARA_AUTO_ANSWER_ALERTS") == 1) {
        m_alerts = std::make_unique<PrintingAlertPresenter>();
    } else {
        auto boxes = std::make_unique<MessageBoxAlertPresenter>();
        m_messageBoxes = boxes.get();
        m_alerts = std::move(boxes);
    }
    m_center = std::make_unique<NotificationCenter>();
    m_frameCache = std::make_unique<FrameCache>();
    // The settings file of this user; the library's workspace reads it too.
    m_delegate = std::make_unique<AppDelegate>(UserDefaults::standard(), *m_alerts, *m_center,
                                               *m_frameCache);
    m_delegate->setCommandLineFiles(files);

    // A logout, `kill` or Ctrl+C quits through the same path as the menu,
    // without asking anything, so the library is saved.
    m_terminationSignals = std::make_unique<TerminationSignals>();
    QObject::connect(m_terminationSignals.get(), &TerminationSignals::terminationRequested,
                     m_delegate.get(), [this](int) { quitOnSignal(); });
}

MovaraApplication::~MovaraApplication()
{
    m_terminationSignals.reset();
    m_delegate.reset();
    m_alerts.reset();
    m_frameCache.reset();
    m_center.reset();
}

std::optional<int> MovaraApplication::launch()
{
    return m_delegate->launch();
}

void MovaraApplication::quitOnSignal()
{
    if (m_quitRequested)
        return;
    if (m_delegate->applicationShouldTerminate(false) != AppDelegate::TerminateReply::TerminateNow)
        return;
    m_quitRequested = true;
    // An alert or dialog open now runs an event loop of its own: close it,
    // let no new one open, and leave every loop, the main one included
    // (which may not have started yet when the signal comes during launch).
    if (m_messageBoxes)
        m_messageBoxes->dismissAll();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isModal() && w->isVisible())
            w->close();
    QCoreApplication::exit(0);
}

int MovaraApplication::exec()
{
    if (m_quitRequested)
        return 0;
    return QApplication::exec();
}

int runMovara(int argc, char **argv)
{
    MovaraApplication app(argc, argv);
    if (const auto status = app.launch())
        return *status;
    return app.exec();
}

} // namespace movara
