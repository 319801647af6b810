/*
 * Opens a pseudo-terminal pair and turns its master end into a Qt byte pipe. open() does the POSIX
 * set-up and hands both descriptors to the constructor. The read notifier emits received() for
 * each chunk the program writes to the slave. write() queues outgoing bytes in m_pending and
 * flushes whatever the master accepts, and the write notifier is enabled only while bytes remain.
 * Both notifiers are destroyed before the descriptors they watch are closed.
 */
#include "sim/PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace qel::sim {

Result<std::unique_ptr<PseudoTerminal>> PseudoTerminal::open()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return makeError(QStringLiteral("posix_openpt: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    char name[128] = {};
    // grantpt and unlockpt must both succeed before the slave can be opened, and ptsname_r fills
    // name with the slave's path; errno is saved first because close() may overwrite it.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        const int error = errno;
        ::close(master);
        return makeError(
            QStringLiteral("pseudo-terminal set-up: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        const int error = errno;
        ::close(master);
        return makeError(
            QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(name), QString::fromLocal8Bit(std::strerror(error))));
    }
    // A serial line passes bytes as they are: no echo, no line editing, no
    // translation of carriage returns.
    termios mode{};
    // Raw mode is best effort: if the attributes cannot be read, the slave is left with its
    // existing settings.
    if (tcgetattr(slave, &mode) == 0) {
        cfmakeraw(&mode);
        tcsetattr(slave, TCSANOW, &mode);
    }
    // A non-blocking master lets readable() and writable() return on EAGAIN instead of stalling
    // the event loop.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    return std::unique_ptr<PseudoTerminal>(new PseudoTerminal(master, slave, QString::fromLocal8Bit(name)));
}

PseudoTerminal::PseudoTerminal(int master, int slave, QString slavePath)
    : m_master(master), m_slave(slave), m_slavePath(std::move(slavePath)),
      m_readNotifier(std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read)),
      m_writeNotifier(std::make_unique<QSocketNotifier>(master, QSocketNotifier::Write))
{
    // Writing starts disabled, because writable() turns the notifier on only while m_pending holds
    // bytes; otherwise it would fire continuously on an idle, writable master.
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &PseudoTerminal::readable);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &PseudoTerminal::writable);
}

PseudoTerminal::~PseudoTerminal()
{
    // The notifiers go first so that neither one watches a closed descriptor.
    m_readNotifier.reset();
    m_writeNotifier.reset();
    ::close(m_slave);
    ::close(m_master);
}

void PseudoTerminal::readable()
{
    char buffer[1024];
    // One read per notification, at most 1024 bytes; any remainder makes the notifier fire again.
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    if (n > 0) {
        emit received(QByteArray(buffer, static_cast<qsizetype>(n)));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        // Cannot happen while our own slave handle is open; stop rather than spin.
        m_readNotifier->setEnabled(false);
    }
}

void PseudoTerminal::write(const QByteArray &bytes)
{
    // m_written keeps every byte ever written, while m_pending keeps only those the master has not
    // yet accepted; calling writable() right away flushes what it can.
    m_written.append(bytes);
    m_pending.append(bytes);
    writable();
}

void PseudoTerminal::writable()
{
    while (!m_pending.isEmpty()) {
        // A partial write removes only the accepted prefix. EAGAIN, zero or any other error ends
        // the loop, leaving the rest for the next Write notification.
        const ssize_t n = ::write(m_master, m_pending.constData(), static_cast<size_t>(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

} // namespace qel::sim
