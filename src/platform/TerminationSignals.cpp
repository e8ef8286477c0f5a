/*
 * Self-pipe pattern: the handlers for three termination signals write the signal number as one
 * byte into one end of a file-static socket pair. A QSocketNotifier on the other end wakes the
 * event loop, which reads the byte and emits terminationRequested with that number. Because the
 * pair is shared at file scope, only one instance can exist at a time.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace movara {

namespace {
// -1 marks "not open"; the destructor closes the pair only when the pair is open.
int g_socketPair[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void handleSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_socketPair[0], &byte, 1);
}
} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // If the pair cannot be made, no handlers and no notifier are installed, and the signals keep
    // their default actions.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_socketPair) != 0)
        return;
    m_notifier = new QSocketNotifier(g_socketPair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // Lets system calls interrupted by the signal resume rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Default actions are restored before the descriptors close, so a late signal no longer
    // reaches the handler's write.
    for (int s : kSignals)
        std::signal(s, SIG_DFL);
    if (g_socketPair[0] >= 0) {
        ::close(g_socketPair[0]);
        ::close(g_socketPair[1]);
        g_socketPair[0] = g_socketPair[1] = -1;
    }
}

void TerminationSignals::readSignal()
{
    unsigned char byte = 0;
    // Reads one byte per activation; further queued bytes keep the socket readable and trigger
    // further activations.
    if (::read(g_socketPair[1], &byte, 1) == 1)
        emit terminationRequested(int(byte));
}

} // namespace movara
