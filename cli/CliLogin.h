#pragma once

#include "cli/CliCommand.h"
#include "operators/OperatorSession.h"

#include <QSqlDatabase>

#include <optional>

namespace qel::cli {

// Logs an operator in as the login window does and checks the level the
// command needs (the bound of the window that does the same work). On failure
// the reason goes to io.err, prefixed with the command's name, and nothing is
// returned. The password is never echoed.
std::optional<OperadorLogado> logInOperator(const QSqlDatabase &db, const QString &login, const QString &password,
                                            int bound, const QString &command, Io &io);

} // namespace qel::cli
