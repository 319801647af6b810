#pragma once

#include "cli/CliCommand.h"

namespace qel::cli {

// qelctl clients list | show | add | remove, on the client register's core,
// each for an operator (--as) of the client windows' level. Passwords (the
// acting operator's, the panel's) are read from `in`, one a line, never from
// the command line.
int runClients(const QStringList &args, Io &io);
int runClientsWithInput(const QStringList &args, Io &io, QTextStream &in);

extern const char *const kClientsUsage;

} // namespace qel::cli
