/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Qt signal received: the handler writes the signal
 * number as one byte to one end of a socket pair, and a QSocketNotifier on the other end reads it
 * in the event loop. The pair and the handlers belong to the process; only the instance that made
 * them holds a notifier, and only that one restores the handlers and closes the pair.
 */
#include "ExitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

// [0] is written by the handler, [1] read by the event loop.
int g_pipe[2] = { -1, -1 };

extern "C" void OnSignal(int signalNumber)
{
    // errno is put back so the interrupted code never sees the write's error.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

ExitSignals::ExitSignals(QObject* parent)
    : QObject(parent)
{
    // While a pair is open, or when it cannot be made, the instance stays inert: no notifier, so
    // its destructor does nothing.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    m_pNotifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &ExitSignals::OnReadable);

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

ExitSignals::~ExitSignals()
{
    if (!m_pNotifier)
        return;
    // The default handlers return before the descriptors close, so no handler writes to a closed
    // one.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
    delete m_pNotifier;
    m_pNotifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    // Marked closed so a later ExitSignals can make the pair again.
    g_pipe[0] = g_pipe[1] = -1;
}

void ExitSignals::OnReadable()
{
    unsigned char byte = 0;
    if (::read(g_pipe[1], &byte, 1) == 1)
        emit received(byte);
}
