#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <span>

namespace qel::cli {

// Where a command writes: results to `out`, errors and progress to `err`.
struct Io {
    QTextStream &out;
    QTextStream &err;
};

// One subcommand of qelctl. `run` gets the arguments after the command name
// and returns the process exit code: 0 only when everything asked was done.
struct CliCommand {
    const char *name;
    const char *summary;
    const char *usage;
    std::function<int(const QStringList &args, Io &io)> run;
};

// Every command, in the order --help lists them.
std::span<const CliCommand> commands();

// The whole program: argv without the executable name.
int runQelctl(const QStringList &args, Io &io);

// Options of the form "--name VALUE" / "--name=VALUE" and plain flags.
class OptionParser {
public:
    explicit OptionParser(const QStringList &args);

    bool flag(const QString &name);
    std::optional<QString> value(const QString &name);
    // What no flag() or value() call has taken, in order.
    QStringList rest() const;
    // An option given a value it lacks, e.g. "--from" at the end.
    const QStringList &errors() const { return m_errors; }

private:
    QStringList m_args;
    QList<bool> m_used;
    QStringList m_errors;
};

} // namespace qel::cli
