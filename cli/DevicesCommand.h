#pragma once

#include "cli/CliCommand.h"

#include <QTextStream>

namespace qel::cli {

// qelctl devices: a panel's wireless-device table, moved byte for byte:
// downloaded to a file or kept as the client's stored copy (one per client,
// replaced by each store), uploaded from a file or from that copy.
//
// Exit codes: 0 done, 1 the link, the database or a file failed, 2 a usage
// error, 3 refused or not found (the operator's login or level, the client,
// its stored copy, a model without wireless devices). `in` gives the
// operator's password first and then, when neither --password nor
// --password-file does, the panel's.
inline constexpr const char *kDevicesUsage =
    "qelctl devices --model CODE [--password PPPPPP | --password-file FILE] [--fw BYTE] LINK\n"
    "               [--out FILE] [--store CLIENT --as LOGIN]\n"
    "           (download: to a file, as the client's stored copy (replacing the one it had), or both)\n"
    "       qelctl devices --model CODE [--password ...] [--fw BYTE] LINK --in FILE\n"
    "           (upload an image file)\n"
    "       qelctl devices --client CODE --as LOGIN --upload [--model CODE] [--password ...] LINK\n"
    "           (the client's stored copy to its panel)\n"
    "       qelctl devices --client CODE --as LOGIN --out FILE\n"
    "           (the client's stored copy to a file)\n"
    "           LINK: --tcp HOST:PORT | --serial DEVICE [--baud B] | --receiver HOST:PORT --account HEX\n"
    "           [--company CODE] | --cloud HOST:PORT --mac MAC [--aes] | --modem DEVICE --phone NUMBER\n"
    "           (stdin: the password of --as, a supervisor or administrator, then the panel password when\n"
    "           neither --password nor --password-file gives it. With [Comunicacao] BloqueiaBlocoZeroDispRF\n"
    "           a transfer ends after the first block that is all zero)";

int runDevices(const QStringList &args, Io &io);
int runDevicesWithInput(const QStringList &args, Io &io, QTextStream &in);

} // namespace qel::cli
