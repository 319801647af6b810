/*
 * Turns termination signals into a Qt signal through a self-pipe. The handler only writes one byte
 * into a non-blocking pipe. A QSocketNotifier on the read end wakes the event loop, drains the
 * pipe and emits requested. install makes the pipe and the notifier once, but calls sigaction on
 * every call, so repeating it replaces any handlers installed since.
 */
#include "shell/TerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qel {

#ifdef Q_OS_UNIX
namespace {

// The write end of the self-pipe; a signal handler may only write to it.
int g_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    const char byte = 1;
    // write is async-signal-safe, and the non-blocking pipe means the handler never stalls.
    const ssize_t written = ::write(g_pipe[1], &byte, 1);
    (void)written; // a full pipe already holds a request
}

} // namespace
#endif

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals() = default;

bool TerminationSignals::install()
{
#ifdef Q_OS_UNIX
    // The pipe is shared and made once; later install calls reuse it.
    if (g_pipe[0] < 0) {
        if (::pipe(g_pipe) != 0)
            return false;
        // FD_CLOEXEC keeps started programs from inheriting the pipe; O_NONBLOCK lets the drain
        // loop stop when the pipe is empty.
        for (int fd : g_pipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    if (!m_notifier) {
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char buffer[16];
            // Several signals that arrive together coalesce into one emission.
            while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
            }
            emit requested();
        });
    }
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
    return true;
#else
    return false;
#endif
}

} // namespace qel
