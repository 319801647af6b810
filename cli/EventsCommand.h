#pragma once

#include "cli/CliCommand.h"

#include <QTextStream>

namespace qel::cli {

// qelctl events: a panel's event log, downloaded and decoded as the "Eventos"
// page lists it, optionally stored as a new download of a client; or a
// client's stored downloads.
//
// The list is the page's: 256 lines, newest first, with its columns. The text
// and JSON forms leave out the lines without a record; CSV and HTML keep them,
// so that their rows number 1 to 256 without a gap, as the page's export does.
//
// Exit codes: 0 done, 1 the link, the database or the output file failed, 2 a
// usage error, 3 refused or not found (the operator's login or level, the
// client, the stored download). `in` gives the operator's password first and
// then, when neither --password nor --password-file does, the panel's.
inline constexpr const char *kEventsUsage =
    "qelctl events --model CODE [--password PPPPPP | --password-file FILE] [--fw BYTE] "
    "(--tcp HOST:PORT | --serial DEVICE [--baud B] | --receiver HOST:PORT --account HEX [--company CODE] | "
    "--cloud HOST:PORT --mac MAC [--aes] | --modem DEVICE --phone NUMBER [--modem-init AT...]) "
    "[--store CLIENT --as LOGIN] [--csv|--html|--json] [--out FILE]\n"
    "           (stdin: the password of --as, a supervisor or administrator, then the panel password when\n"
    "           neither --password nor --password-file gives it. --store keeps the download as a new row of\n"
    "           the client's events; --fw then defaults to the client's firmware byte)\n"
    "       qelctl events --client CODE --as LOGIN [--list | --row N] [--csv|--html|--json] [--out FILE]\n"
    "           (stdin: the password of --as. --list: the client's stored downloads, newest first; --row N:\n"
    "           that stored download; neither: the newest one)";

int runEvents(const QStringList &args, Io &io);
int runEventsWithInput(const QStringList &args, Io &io, QTextStream &in);

} // namespace qel::cli
