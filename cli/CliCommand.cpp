/*
 * Dispatches qelctl's arguments: the first one picks help, the version or a command from the table
 * commands() returns, and the rest go to that command. OptionParser takes a command's options out
 * one by one and marks each argument it takes as used, so rest() leaves only what no call took.
 */
#include "cli/CliCommand.h"

#include "base/Platform.h"

namespace qel::cli {
namespace {

void printHelp(QTextStream &out)
{
    out << "qelctl " << ProgramFileVersion() << ": Qeltrix from the command line\n\n"
        << "Usage: qelctl COMMAND [OPTIONS]\n"
        << "       qelctl --help | --version\n\n"
        << "Commands:\n";
    // Names are padded to 12 characters so the summaries line up; a longer name just pushes its
    // summary to the right.
    for (const CliCommand &command : commands())
        out << "  " << QString::fromUtf8(command.name).leftJustified(12) << ' ' << command.summary << '\n';
    out << "\nThe settings file, the language file and the local database are those of the\n"
        << "program directory: the folder of the executable, or $QELTRIX_HOME when set.\n"
        << "Run 'qelctl COMMAND --help' for the options of a command.\n";
}

} // namespace

// m_used runs parallel to m_args, one entry per argument, all false at first.
OptionParser::OptionParser(const QStringList &args) : m_args(args), m_used(args.size(), false) {}

bool OptionParser::flag(const QString &name)
{
    for (qsizetype i = 0; i < m_args.size(); ++i) {
        // Only the first unused occurrence is taken, so a repeated flag needs one call per
        // occurrence.
        if (!m_used[i] && m_args[i] == name) {
            m_used[i] = true;
            return true;
        }
    }
    return false;
}

std::optional<QString> OptionParser::value(const QString &name)
{
    const QString withEquals = name + QLatin1Char('=');
    for (qsizetype i = 0; i < m_args.size(); ++i) {
        if (m_used[i])
            continue;
        if (m_args[i].startsWith(withEquals)) {
            m_used[i] = true;
            return m_args[i].mid(withEquals.size());
        }
        // The next argument is taken as the value whatever it looks like: in "--as --json" the
        // value of --as is "--json".
        if (m_args[i] == name) {
            m_used[i] = true;
            // The name stays marked as used even without a value, so it does not show up again in
            // rest().
            if (i + 1 >= m_args.size()) {
                m_errors << QStringLiteral("%1 needs a value").arg(name);
                return std::nullopt;
            }
            m_used[i + 1] = true;
            return m_args[i + 1];
        }
    }
    return std::nullopt;
}

QStringList OptionParser::rest() const
{
    QStringList left;
    for (qsizetype i = 0; i < m_args.size(); ++i) {
        if (!m_used[i])
            left << m_args[i];
    }
    return left;
}

int runQelctl(const QStringList &args, Io &io)
{
    // With no arguments at all the help goes to err with exit code 2, a usage error; when asked
    // for, it goes to out with 0.
    if (args.isEmpty() || args.front() == QLatin1String("--help") || args.front() == QLatin1String("-h") ||
        args.front() == QLatin1String("help")) {
        printHelp(args.isEmpty() ? io.err : io.out);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.front() == QLatin1String("--version")) {
        io.out << "qelctl " << ProgramFileVersion() << '\n';
        return 0;
    }
    for (const CliCommand &command : commands()) {
        if (args.front() == QLatin1String(command.name)) {
            const QStringList rest = args.mid(1);
            // --help anywhere after the command name wins over everything else given, and the
            // command is not run.
            if (rest.contains(QLatin1String("--help"))) {
                io.out << "Usage: " << command.usage << '\n';
                return 0;
            }
            return command.run(rest, io);
        }
    }
    io.err << "qelctl: unknown command '" << args.front() << "'; see 'qelctl --help'\n";
    return 2;
}

} // namespace qel::cli
