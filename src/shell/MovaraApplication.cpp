#include "MovaraApplication.h"

#include "AlertPresenter.h"
#include "AppDelegate.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"
#include "store/Log.h"

#include <QApplication>
#include <QIcon>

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
};

} // namespace

int runMovara(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Movara"));
    QCoreApplication::setApplicationName(QStringLiteral("Movara"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MOVARA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("movara"));
    initShellResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/movara/movara.svg")));
    // The main window's close goes through the quit flow instead.
    QApplication::setQuitOnLastWindowClosed(false);

    MessageBoxAlertPresenter messageBoxes;
    PrintingAlertPresenter printing;
    const bool automated = qEnvironmentVariableIntValue("MOVARA_AUTO_ANSWER_ALERTS") == 1;
    AlertPresenter &alerts = automated ? static_cast<AlertPresenter &>(printing) : messageBoxes;

    AppDelegate delegate(UserDefaults::standard(), alerts);

    // A logout, `kill` or Ctrl+C quits through the same path as the menu,
    // without asking anything, so the library is saved.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &delegate,
                     [&](int) {
                         if (delegate.applicationShouldTerminate(false) ==
                             AppDelegate::TerminateReply::TerminateNow)
                             QCoreApplication::exit(0);
                     });

    if (const auto status = delegate.launch())
        return *status;
    return app.exec();
}

} // namespace movara
