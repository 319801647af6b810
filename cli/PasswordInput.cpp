#include "cli/PasswordInput.h"

#include "clients/ClientRegister.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace qel::cli {
namespace {

// The signals that end a command from its terminal or from outside; the
// terminal must not stay silent after any of them.
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The terminal as it was before echo went off, for the signal handler: it may
// only use what is set before it is installed.
int g_terminal = -1;
termios g_terminalSettings{};
std::array<struct sigaction, kEndingSignals.size()> g_previousActions{};

extern "C" void restoreTerminalAndEnd(int signal)
{
    ::tcsetattr(g_terminal, TCSANOW, &g_terminalSettings);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (kEndingSignals[i] == signal)
            ::sigaction(signal, &g_previousActions[i], nullptr);
    }
    // Delivered once this handler returns, to what was there before.
    ::raise(signal);
}

// Echo off for its lifetime; the settings and signal actions come back on
// destruction.
class EchoOff {
public:
    explicit EchoOff(int terminal)
    {
        if (::tcgetattr(terminal, &g_terminalSettings) != 0)
            return;
        g_terminal = terminal;
        struct sigaction action = {};
        action.sa_handler = restoreTerminalAndEnd;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &action, &g_previousActions[i]);
        termios silent = g_terminalSettings;
        silent.c_lflag &= ~tcflag_t(ECHO);
        m_active = ::tcsetattr(terminal, TCSANOW, &silent) == 0;
    }
    ~EchoOff()
    {
        if (g_terminal < 0)
            return;
        ::tcsetattr(g_terminal, TCSANOW, &g_terminalSettings);
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &g_previousActions[i], nullptr);
        g_terminal = -1;
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

    bool active() const { return m_active; }

private:
    bool m_active = false;
};

// The terminal `in` reads, or -1.
int terminalOf(QTextStream &in)
{
    const auto *file = qobject_cast<QFile *>(in.device());
    const int fd = file ? file->handle() : -1;
    return fd >= 0 && ::isatty(fd) == 1 ? fd : -1;
}

QString withoutLineEnd(QString line)
{
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

// More than any password takes; a password file is never read further.
constexpr qint64 kLongestPasswordLine = 256;

} // namespace

QString readPassword(QTextStream &in, Io &io, const QString &prompt)
{
    const int terminal = terminalOf(in);
    if (terminal < 0)
        return in.readLine();
    const EchoOff echoOff(terminal);
    io.err << prompt;
    io.err.flush();
    const QString line = in.readLine();
    // The Enter that ended the line was not echoed either.
    if (echoOff.active()) {
        io.err << '\n';
        io.err.flush();
    }
    return line;
}

std::optional<QString> readPasswordFile(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    return withoutLineEnd(QString::fromUtf8(file.readLine(kLongestPasswordLine)));
}

} // namespace qel::cli
