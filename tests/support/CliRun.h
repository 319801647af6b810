#pragma once

// A qelctl command run in-process, for the tests of the commands.

#include "cli/CliCommand.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace qel::test {

// Runs `command` with `input` as its standard input; what it prints lands in
// `out` and `err` (cleared first). Returns its exit status.
inline int runCli(int (*command)(const QStringList &, cli::Io &, QTextStream &), const QStringList &args, QString input,
                  QString &out, QString &err)
{
    out.clear();
    err.clear();
    QTextStream o(&out), e(&err), in(&input);
    cli::Io io{o, e};
    const int code = command(args, io, in);
    o.flush();
    e.flush();
    return code;
}

// The same for a command that reads nothing from standard input.
inline int runCli(int (*command)(const QStringList &, cli::Io &), const QStringList &args, QString &out, QString &err)
{
    out.clear();
    err.clear();
    QTextStream o(&out), e(&err);
    cli::Io io{o, e};
    const int code = command(args, io);
    o.flush();
    e.flush();
    return code;
}

} // namespace qel::test
