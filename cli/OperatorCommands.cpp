/*
 * Parses the qelctl operators actions (list, add, passwd), reads every password from the input
 * stream, and only then opens the database, logs the acting operator in and lists the operators,
 * saves a new one or changes a password. runOperators binds standard input; runOperatorsWithInput
 * takes any QTextStream, so the caller chooses where the passwords come from. A usage mistake
 * returns 2, and a failed read, login or save returns 1.
 */
#include "cli/OperatorCommands.h"

#include "cli/CliDatabase.h"
#include "cli/CliLogin.h"
#include "cli/PasswordInput.h"

#include "base/NameTables.h"
#include "db/TMDados.h"
#include "operators/OperatorRegister.h"
#include "operators/OperatorSession.h"

#include <cstdio>

namespace qel::cli {
namespace {

// Printed after every usage mistake, following the specific complaint.
constexpr const char *kUsage = "qelctl operators list --as LOGIN   (stdin: the password of --as; an administrator)\n"
                               "       qelctl operators add --as LOGIN --name NAME --login LOGIN [--level 1-4]\n"
                               "           (stdin: the password of --as, then the new operator's password)\n"
                               "       qelctl operators passwd LOGIN\n"
                               "           (stdin: the current password, then the new one)";

int usageError(Io &io, const QString &what)
{
    io.err << "qelctl operators: " << what << "\nUsage: " << kUsage << '\n';
    // 2 marks a usage mistake, set apart from the 1 that every other failure here returns.
    return 2;
}

int listOperatorsCommand(TMDados &dados, Io &io)
{
    // A failed query prints the Result's message and gives 1, and no header is written.
    auto operators = listOperators(dados.database());
    if (!operators) {
        io.err << "qelctl operators: " << operators.errorMessage() << '\n';
        return 1;
    }
    // The output is tab-separated with a header row, and the level is printed as its name rather
    // than its number.
    io.out << "code\tname\tlogin\tlevel\n";
    for (const OperatorRow &op : *operators)
        io.out << op.codigo << '\t' << op.nome << '\t' << op.login << '\t' << OperatorLevelName(op.perfil) << '\n';
    return 0;
}

} // namespace

int runOperators(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runOperatorsWithInput(args, io, in);
}

int runOperatorsWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    if (args.isEmpty())
        return usageError(io, QStringLiteral("which action?"));
    const QString action = args.front();
    // The parser sees only what follows the action word.
    OptionParser options(args.mid(1));
    std::optional<QString> as, name, login, level;
    // Only list and add ask for --as, and only add asks for --name, --login and --level. The
    // checks below then require rest() to be empty for list and add, and to hold exactly the login
    // for passwd.
    if (action == QLatin1String("add") || action == QLatin1String("list"))
        as = options.value(QStringLiteral("--as"));
    if (action == QLatin1String("add")) {
        name = options.value(QStringLiteral("--name"));
        login = options.value(QStringLiteral("--login"));
        level = options.value(QStringLiteral("--level"));
    }
    QStringList rest = options.rest();
    // Parser errors are reported before any action-specific check.
    if (!options.errors().isEmpty())
        return usageError(io, options.errors().join(QStringLiteral(", ")));
    // The message names the leftover arguments when there are any, and otherwise the missing --as.
    if (action == QLatin1String("list") && (!rest.isEmpty() || !as))
        return usageError(io, rest.isEmpty() ? QStringLiteral("list needs --as") : rest.join(QStringLiteral(", ")));
    if (action == QLatin1String("add") && (!rest.isEmpty() || !as || !name || !login))
        return usageError(io, QStringLiteral("add needs --as, --name and --login"));
    if (action == QLatin1String("passwd") && rest.size() != 1)
        return usageError(io, QStringLiteral("passwd needs one login"));
    // An unknown action passes the three checks above, since each one tests only its own action,
    // and it is caught here.
    if (action != QLatin1String("list") && action != QLatin1String("add") && action != QLatin1String("passwd"))
        return usageError(io, QStringLiteral("unknown action ") + action);
    // --level is only taken for add, so list and passwd keep this default. For example, "--level
    // 5" or "--level x" is a usage error.
    int perfil = operator_level::Operador;
    if (level) {
        bool ok = false;
        perfil = level->toInt(&ok);
        if (!ok || perfil < 1 || perfil > 4)
            return usageError(io, QStringLiteral("--level is 1 (Administrador) to 4 (Monitor)"));
    }

    // Every password is read before the database is opened: a command
    // waiting at its prompt must not keep the file from the others.
    const bool passwd = action == QLatin1String("passwd");
    // For passwd the first line is the current password of the positional login; for list and add
    // it is the password of --as.
    const QString first = readPassword(in, io,
                                       passwd ? QStringLiteral("Current password of %1: ").arg(rest.front())
                                              : QStringLiteral("Password of %1: ").arg(*as));
    QString second;
    // list reads one line. add reads the new operator's password and passwd reads the new
    // password.
    if (action != QLatin1String("list")) {
        second = readPassword(in, io,
                              passwd ? QStringLiteral("New password of %1: ").arg(rest.front())
                                     : QStringLiteral("Password of %1: ").arg(*login));
        // Length is measured after trimming, and the check runs before the database is opened; it
        // fails with 1, not 2.
        if (second.trimmed().size() > kOperatorPasswordLength) {
            io.err << "qelctl operators: a password has at most " << kOperatorPasswordLength << " characters\n";
            return 1;
        }
    }

    const QString operatorsCommand = QStringLiteral("qelctl operators");
    TMDados dados;
    if (!openDatabase(dados, operatorsCommand, io))
        return 1;
    if (action == QLatin1String("list")) {
        // The Usuarios bound is passed to logInOperator for both list and add. On failure 1 is
        // returned and nothing is printed here.
        if (!logInOperator(dados.database(), *as, first, access_bound::Usuarios, operatorsCommand, io))
            return 1;
        return listOperatorsCommand(dados, io);
    }
    if (action == QLatin1String("add")) {
        const auto actor = logInOperator(dados.database(), *as, first, access_bound::Usuarios, operatorsCommand, io);
        if (!actor)
            return 1;
        // Name and login lengths are checked on trimmed text, and only after --as has logged in.
        if (name->trimmed().size() > kOperatorNameLength || login->trimmed().size() > kOperatorLoginLength) {
            io.err << "qelctl operators: a name has at most " << kOperatorNameLength << " characters, a login "
                   << kOperatorLoginLength << '\n';
            return 1;
        }
        // The acting operator's code is recorded as the history author. On success the value the
        // Result holds is printed.
        auto saved = SalvaEdicao(dados.database(), HistoryAuthor{actor->codigo, 0},
                                 OperatorEdit{0, *name, *login, second, perfil});
        if (!saved) {
            io.err << "qelctl operators: " << saved.errorMessage() << '\n';
            return 1;
        }
        io.out << "Operator " << *saved << " added\n";
        return 0;
    }
    // Any operator may change their own password.
    const auto verified =
        logInOperator(dados.database(), rest.front(), first, operator_level::Monitor, operatorsCommand, io);
    if (!verified)
        return 1;
    if (const Status changed = TrocaSenha(dados.database(), verified->codigo, second); !changed) {
        io.err << "qelctl operators: " << changed.errorMessage() << '\n';
        return 1;
    }
    io.out << "Password changed\n";
    return 0;
}

} // namespace qel::cli
