#include "cli/DbCommands.h"

#include "db/DatabaseNames.h"
#include "db/Schema.h"
#include "operators/OperatorRegister.h"
#include "shell/ProgramDirectory.h"
#include "shell/Settings.h"

#include <QFileInfo>

namespace qel::cli {
namespace {

constexpr const char *kUsage = "qelctl db init [--path FILE] --admin-password PW";

// A new database: the base tables, the built-in operator ADMIN with the
// password given, and every upgrade step. FILE defaults to QELDADOS.FDB in the
// program directory; "host:/path" creates it on a Firebird server, as that
// server's administrator (settings BD/UsuarioAdmin, BD/SenhaAdmin).
int runInit(const QStringList &args, Io &io)
{
    OptionParser options(args);
    const QString path = options.value(QStringLiteral("--path")).value_or(programFile(QString::fromLatin1(kLocalDatabaseFile)));
    const std::optional<QString> password = options.value(QStringLiteral("--admin-password"));
    if (!options.errors().isEmpty() || !options.rest().isEmpty()) {
        io.err << "qelctl db init: " << (options.errors() + options.rest()).join(QStringLiteral(", "))
               << "\nUsage: " << kUsage << '\n';
        return 2;
    }
    if (!password || password->isEmpty()) {
        io.err << "qelctl db init: --admin-password is required (the password of the operator ADMIN)\n";
        return 2;
    }
    // The login window takes no more than this; a longer one could never be
    // typed there.
    if (password->size() > kOperatorPasswordLength) {
        io.err << "qelctl db init: a password has at most " << kOperatorPasswordLength << " characters\n";
        return 2;
    }
    const bool onServer = !serverOfDatabaseName(path).isEmpty();
    if (!onServer && QFileInfo::exists(path)) {
        io.err << "qelctl db init: " << path << " already exists; nothing was changed\n";
        return 1;
    }
    // The embedded engine checks no password; a server wants its administrator.
    const db::Login owner{settings::bdUsuarioAdmin(), onServer ? settings::bdSenhaAdmin() : QString()};
    const Status created = db::createNewDatabase(path, owner, settings::bdUsuario(), *password);
    if (!created) {
        io.err << "qelctl db init: " << created.errorMessage() << '\n';
        return 1;
    }
    io.out << "Created " << path << "\nOperator login: ADMIN\n";
    return 0;
}

} // namespace

int runDb(const QStringList &args, Io &io)
{
    if (!args.isEmpty() && args.front() == QLatin1String("init"))
        return runInit(args.mid(1), io);
    io.err << "Usage: " << kUsage << '\n';
    return 2;
}

} // namespace qel::cli
