#pragma once

#include "cli/CliCommand.h"

namespace qel::cli {

// qelctl operators list | add | passwd; passwords are read from `in`, one a
// line, never from the command line (where every user of the machine could
// read them).
int runOperators(const QStringList &args, Io &io);
int runOperatorsWithInput(const QStringList &args, Io &io, QTextStream &in);

} // namespace qel::cli
