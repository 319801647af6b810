/*
 * Declares the find command's usage text and its entry point. runFind takes the arguments and
 * reports through io, and the usage text below is printed after every usage error and states the
 * exit codes.
 */
#pragma once

#include "cli/CliCommand.h"

namespace qel::cli {

inline constexpr const char *kFindUsage =
    "qelctl find [--prefix A.B.C.] [--port N] [--timeout MS] [--json]\n"
    "  Looks for panels with an Ethernet module on a local subnet: every host A.B.C.0 to A.B.C.254 but\n"
    "  this machine is asked on TCP port 9009 (--port) for its MAC address, 32 at a time, each given\n"
    "  --timeout milliseconds (1500). Without --prefix the subnet of this machine's connected Ethernet\n"
    "  adapter is scanned; with several such subnets, --prefix chooses one.\n"
    "  Prints one line per panel found: address and MAC (--json: an array of {host, address, mac}).\n"
    "  Exit codes: 0 the scan ran (whether or not panels were found), 2 a usage error or no subnet to scan.";

int runFind(const QStringList &args, Io &io);

} // namespace qel::cli
