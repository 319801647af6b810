#pragma once

#include "cli/CliCommand.h"

#include <QTextStream>

namespace qel::cli {

// qelctl messages: a panel's display texts (zone, user and device names, the
// panel name, the keypad message), downloaded to a file or shown, stored as a
// new set of a client, uploaded from a file or from a client's stored set; or
// a client's stored sets listed and shown.
//
// Exit codes: 0 done, 1 the link, the database or a file failed, 2 a usage
// error, 3 refused or not found (the operator's login or level, the client,
// the stored set, a model without display texts). `in` gives the operator's
// password first and then, when neither --password nor --password-file does,
// the panel's.
inline constexpr const char *kMessagesUsage =
    "qelctl messages --model CODE [--password PPPPPP | --password-file FILE] [--fw BYTE] LINK\n"
    "               [--store CLIENT --as LOGIN] [--json | --out FILE]\n"
    "           (download: --out writes the panel's messages image, --json the names by group, neither\n"
    "           lists the names that are set. --store keeps the download as a new stored set of the client)\n"
    "       qelctl messages --model CODE [--password ... ] [--fw BYTE] LINK --in FILE\n"
    "           (upload an image file: the panel's messages image, or a stored set's)\n"
    "       qelctl messages --client CODE --as LOGIN [--list | --row N] [--json | --out FILE]\n"
    "           (the client's stored sets, newest first, or one of them: the newest by default)\n"
    "       qelctl messages --client CODE --as LOGIN --upload [--row N] [--model CODE] [--password ...] LINK\n"
    "           (a stored set, the newest by default, to the client's panel)\n"
    "           LINK: --tcp HOST:PORT | --serial DEVICE [--baud B] | --receiver HOST:PORT --account HEX\n"
    "           [--company CODE] | --cloud HOST:PORT --mac MAC [--aes] | --modem DEVICE --phone NUMBER\n"
    "           (stdin: the password of --as, then the panel password when neither --password nor\n"
    "           --password-file gives it. Storing and uploading need a supervisor or administrator)";

int runMessages(const QStringList &args, Io &io);
int runMessagesWithInput(const QStringList &args, Io &io, QTextStream &in);

} // namespace qel::cli
