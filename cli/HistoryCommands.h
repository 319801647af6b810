#pragma once

#include "cli/CliCommand.h"

namespace qel::cli {

// qelctl history --as LOGIN [--from DATE] [--to DATE] [--client CODE] [--csv|--html]
// The password of --as is read from `in` (one line), never from the command
// line; the operator needs the level the history window asks for.
int runHistory(const QStringList &args, Io &io);
int runHistoryWithInput(const QStringList &args, Io &io, QTextStream &in);

} // namespace qel::cli
