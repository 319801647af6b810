#pragma once

#include "cli/CliCommand.h"

namespace qel::cli {

// qelctl download / qelctl upload: one transfer with a panel, on the session
// engine the program uses, over the panel's Ethernet port, a serial cable, an
// IP receiver's account, Norvastel Cloud or a phone modem. The panel password
// comes from --password, the first line of --password-file, or else the first
// line of `in` (prompted without echo on a terminal). `upload --client` sends
// a client's stored configuration instead (see ClientUpload.h); `in` then
// gives the operator's password.
inline constexpr const char *kDownloadUsage =
    "qelctl download --model CODE [--password PPPPPP | --password-file FILE] [--fw BYTE] [--page N] "
    "[--what config|events|messages|devices] "
    "(--tcp HOST:PORT | --serial DEVICE [--baud B] | --receiver HOST:PORT --account HEX [--company CODE] | "
    "--cloud HOST:PORT --mac MAC [--aes] | --modem DEVICE --phone NUMBER [--modem-init AT...]) --out FILE\n"
    "           (without --password or --password-file: the panel password on stdin)";
inline constexpr const char *kUploadUsage =
    "qelctl upload --model CODE [--password PPPPPP | --password-file FILE] [--fw BYTE] [--page N] "
    "[--what config|messages|devices] "
    "(--tcp HOST:PORT | --serial DEVICE [--baud B] | --receiver HOST:PORT --account HEX [--company CODE] | "
    "--cloud HOST:PORT --mac MAC [--aes] | --modem DEVICE --phone NUMBER [--modem-init AT...]) --in FILE\n"
    "           (without --password or --password-file: the panel password on stdin)\n"
    "       qelctl upload --client CODE --as LOGIN [--row N] [--kind tcp|serial|receiver|cloud|modem] [--yes]\n"
    "           (stdin: the password of --as, a supervisor or administrator. The client's newest stored\n"
    "           configuration, or its stored row N, goes to its panel as \"Enviar configurações\" sends it,\n"
    "           over the client's stored link: the way it was last reached unless --kind says otherwise, with\n"
    "           the panel password of its record. --yes answers the program's questions; without it a\n"
    "           question is printed and nothing is sent)";

int runDownload(const QStringList &args, Io &io);
int runUpload(const QStringList &args, Io &io);
int runDownloadWithInput(const QStringList &args, Io &io, QTextStream &in);
int runUploadWithInput(const QStringList &args, Io &io, QTextStream &in);

} // namespace qel::cli
