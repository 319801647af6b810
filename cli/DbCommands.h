#pragma once

#include "cli/CliCommand.h"

namespace qel::cli {

// qelctl db init [--path FILE] --admin-password PW
int runDb(const QStringList &args, Io &io);

} // namespace qel::cli
