#include "cli/DbCommands.h"

#include "base/IniFile.h"
#include "base/ProgramDirectory.h"
#include "base/Settings.h"
#include "db/DatabaseNames.h"
#include "db/Schema.h"
#include "operators/OperatorRegister.h"

#include <QFileInfo>

#include <optional>

namespace qel::cli {
namespace {

constexpr const char *kUsage = "qelctl db init [--path FILE] --admin-password PW";

// A file's path with its folder resolved, so that two spellings of one file
// compare equal.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// The program opens the local file of its directory only when the settings
// say so; otherwise it looks for a server. Gives the settings to save once the
// file exists (none when they already say so), or why they cannot be, with
// the line to add by hand.
Result<std::optional<IniFile>> localSetting()
{
    if (settings::bdLocal())
        return std::optional<IniFile>();
    const QString file = settings::settingsFilePath();
    const QString line = QStringLiteral("add the line \"Local=1\" under [BD] in %1, or give --path HOST:PATH to "
                                        "create the database on a server")
                             .arg(file);
    IniFile ini = IniFile::load(file);
    // A desk that names a database server keeps it.
    if (ini.hasKey(QStringLiteral("BD"), QStringLiteral("Local")))
        return makeError(QStringLiteral("the settings name a database server, and the program would not open a "
                                        "local database; ") +
                         line);
    const QFileInfo info(file);
    if (!QFileInfo(info.absolutePath()).isWritable() || (info.exists() && !info.isWritable()))
        return makeError(QStringLiteral("cannot write the settings; ") + line);
    ini.writeBool(QStringLiteral("BD"), QStringLiteral("Local"), true);
    return std::optional<IniFile>(std::move(ini));
}

// A new database: the base tables, the built-in operator ADMIN with the
// password given, and every upgrade step. FILE defaults to QELDADOS.FDB in the
// program directory; "host:/path" creates it on a Firebird server, as that
// server's administrator (settings BD/UsuarioAdmin, BD/SenhaAdmin).
int runInit(const QStringList &args, Io &io)
{
    OptionParser options(args);
    const QString path =
        options.value(QStringLiteral("--path")).value_or(programFile(QString::fromLatin1(kLocalDatabaseFile)));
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
    std::optional<IniFile> localSettings;
    if (!onServer && resolvedPath(path) == resolvedPath(programFile(QString::fromLatin1(kLocalDatabaseFile)))) {
        auto setting = localSetting();
        if (!setting) {
            io.err << "qelctl db init: " << setting.errorMessage() << "; nothing was changed\n";
            return 1;
        }
        localSettings = std::move(*setting);
    }
    // The embedded engine checks no password; a server wants its administrator.
    const db::Login owner{settings::bdUsuarioAdmin(), onServer ? settings::bdSenhaAdmin() : QString()};
    const Status created = db::createNewDatabase(path, owner, settings::bdUsuario(), *password);
    if (!created) {
        io.err << "qelctl db init: " << created.errorMessage() << '\n';
        return 1;
    }
    io.out << "Created " << path << "\nOperator login: ADMIN\n";
    if (localSettings) {
        if (const Status saved = localSettings->save(); !saved) {
            io.err << "qelctl db init: " << saved.errorMessage() << "; add the line \"Local=1\" under [BD] in "
                   << localSettings->path() << '\n';
            return 1;
        }
        io.out << "Set [BD] Local=1 in " << localSettings->path() << ": the program and qelctl use this database\n";
    }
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
