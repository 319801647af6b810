#pragma once

#include "cli/CliCommand.h"

namespace qel {
class TMDados;
}

namespace qel::cli {

// Opens the database as the program does. A local file that another program
// holds (the program itself, or another qelctl) is tried again for a few
// seconds before the command gives up and says so, naming the file. Any
// other failure, and the end of the wait, go to io.err after `command`;
// false then.
bool openDatabase(TMDados &dados, const QString &command, Io &io);

} // namespace qel::cli
