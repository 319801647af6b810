#pragma once

#include "cli/CliCommand.h"

namespace qel::cli {

// qelctl download / qelctl upload: one transfer with a panel, on the session
// engine the program uses, over the panel's Ethernet port or a serial cable.
inline constexpr const char *kDownloadUsage =
    "qelctl download --model CODE --password PPPPPP [--fw BYTE] [--page N] [--what config|events|messages|devices] "
    "(--tcp HOST:PORT | --serial DEVICE [--baud B]) --out FILE";
inline constexpr const char *kUploadUsage =
    "qelctl upload --model CODE --password PPPPPP [--fw BYTE] [--page N] [--what config|messages|devices] "
    "(--tcp HOST:PORT | --serial DEVICE [--baud B]) --in FILE";

int runDownload(const QStringList &args, Io &io);
int runUpload(const QStringList &args, Io &io);

} // namespace qel::cli
