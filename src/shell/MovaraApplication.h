#pragma once
// The application object: the Qt application, the alert presenter, the
// application delegate with the services it hands out, and the quit path
// that signals take. `movara` builds one, launches it and runs its event
// loop; nothing else is needed to start the program.
//
// Threads: main thread only.

#include <QApplication>

#include <memory>
#include <optional>

namespace movara {

class AppDelegate;
class AlertPresenter;
class MessageBoxAlertPresenter;
class FrameCache;
class NotificationCenter;
class TerminationSignals;

class MovaraApplication
{
public:
    // `argc` must outlive the object (QApplication keeps a reference).
    MovaraApplication(int &argc, char **argv);
    ~MovaraApplication();

    // The launch sequence; an exit status when the program must stop.
    std::optional<int> launch();
    // Runs the event loop and answers the process exit status.
    int exec();

    AppDelegate &delegate() { return *m_delegate; }

private:
    // SIGTERM, SIGINT or SIGHUP: save through the quit path and leave at
    // once, even from an open alert or dialog.
    void quitOnSignal();

    QApplication m_app;
    // The services every part of the window is handed; they outlive it.
    std::unique_ptr<NotificationCenter> m_center;
    std::unique_ptr<FrameCache> m_frameCache;
    std::unique_ptr<AlertPresenter> m_alerts;
    MessageBoxAlertPresenter *m_messageBoxes = nullptr; // m_alerts when it shows boxes
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<TerminationSignals> m_terminationSignals;
    bool m_quitRequested = false;
};

// Creates the application object, performs the launch sequence, runs the
// event loop and answers the process exit status.
int runMovara(int argc, char **argv);

} // namespace movara
