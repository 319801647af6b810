#pragma once

#include "cli/CliCommand.h"

namespace qel::cli {

// qelctl history [--from DATE] [--to DATE] [--client CODE] [--csv|--html]
int runHistory(const QStringList &args, Io &io);

} // namespace qel::cli
