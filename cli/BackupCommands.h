#pragma once

#include "cli/CliCommand.h"

#include <QTextStream>

namespace qel::cli {

// qelctl backups: a client's stored configurations and message sets (the
// newest of each kind is the current one, the older ones its backups),
// the differences between two stored configurations field by field, and one
// stored image written to a file.
//
// Exit codes: 0 done, 1 the database or a file failed, 2 a usage error, 3
// refused or not found (the operator's login or level, the client, a row).
// `in` gives the operator's password.
inline constexpr const char *kBackupsUsage =
    "qelctl backups list CLIENT --as LOGIN [--json]\n"
    "           (the client's stored configurations and message sets, newest first; the current ones marked)\n"
    "       qelctl backups diff CLIENT A B --as LOGIN [--json]\n"
    "           (what changes from stored configuration A to B, by page and field; A or B may be \"current\")\n"
    "       qelctl backups export CLIENT ROW --as LOGIN [--messages] --out FILE\n"
    "           (a stored configuration image, or with --messages a stored message set, to a file)";

int runBackups(const QStringList &args, Io &io);
int runBackupsWithInput(const QStringList &args, Io &io, QTextStream &in);

} // namespace qel::cli
