#pragma once
// Turns SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C, a closed terminal) into a
// Qt signal on the main thread, so the application quits through its normal
// path and saves the library instead of dying mid-way.
//
// Threads: construct on the main thread; the signal handler only writes one
// byte into a socket pair, which is async-signal-safe.

#include <QObject>

class QSocketNotifier;

namespace movara {

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers. Only one instance may exist at a time.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace movara
