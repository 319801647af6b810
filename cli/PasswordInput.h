#pragma once

#include "cli/CliCommand.h"

#include <QString>
#include <QTextStream>

#include <optional>

namespace qel::cli {

// One password line from `in`. When `in` reads a terminal, `prompt` goes to
// io.err and the typing is not echoed; the terminal is set back as it was
// when the line is read, at the end of input, or when the command is
// interrupted while it waits. Elsewhere (a pipe, a file) the line is read as
// it stands and nothing is prompted.
QString readPassword(QTextStream &in, Io &io, const QString &prompt);

// The first line of FILE, without its line end; nothing when FILE cannot be
// read (the reason goes into `error`).
std::optional<QString> readPasswordFile(const QString &path, QString &error);

} // namespace qel::cli
