/*
 * Runs the four qelctl clients actions. runClientsWithInput takes the action and its options and
 * rejects a bad command line with exit code 2 before anything else. It then reads every password
 * from the input stream, and only after that opens the database, logs the operator in and hands
 * over to the list, show, add or remove step. Add gathers its fields into AddOptions while
 * parsing, applies the chosen model's rules, and checks field lengths and the panel password
 * before saving. Failures after parsing exit with 1.
 */
#include "cli/ClientCommands.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "cli/CliDatabase.h"
#include "cli/CliLogin.h"
#include "cli/PasswordInput.h"
#include "clients/ClientRegister.h"
#include "clients/ClientsInUse.h"
#include "clients/ReceiverRegister.h"
#include "db/TMDados.h"

#include <algorithm>
#include <cstdio>

namespace qel::cli {

const char *const kClientsUsage =
    "qelctl clients list --as LOGIN\n"
    "       qelctl clients show CODE --as LOGIN\n"
    "           (stdin: the password of --as; a supervisor or administrator, as for every action)\n"
    "       qelctl clients add --as LOGIN --description TEXT --client NAME --model CODE\n"
    "           [--street TEXT] [--number TEXT] [--district TEXT] [--postal-code TEXT] [--town TEXT]\n"
    "           [--state UF] [--contact TEXT] [--email TEXT] [--modem-phone NUMBER] [--host HOST [--port PORT]]\n"
    "           [--receiver DESCRIPTION] [--account HEX] [--company-code DIGITS] [--no-auto-download]\n"
    "           [--mac HH:HH:HH:HH:HH:HH] [--phone NUMBER[:0|1|2]]...\n"
    "           (stdin: the password of --as, then the panel password and its confirmation)\n"
    "       qelctl clients remove CODE --as LOGIN\n"
    "           (stdin: the password of --as)";

namespace {

int usageError(Io &io, const QString &what)
{
    io.err << "qelctl clients: " << what << "\nUsage: " << kClientsUsage << '\n';
    return 2;
}

int fail(Io &io, const QString &what)
{
    io.err << "qelctl clients: " << what << '\n';
    return 1;
}

// Accepts only a positive decimal code: "12" gives 12, while "0", "-3" or "abc" give nothing, and
// the caller reports a usage error.
std::optional<int> codeOf(const QString &text)
{
    bool ok = false;
    const int code = text.toInt(&ok);
    return ok && code > 0 ? std::optional<int>(code) : std::nullopt;
}

int listCommand(TMDados &dados, Io &io)
{
    auto clients = listClients(dados.database());
    if (!clients)
        return fail(io, clients.errorMessage());
    // A failure to read which clients are in use does not stop the listing; every row then shows
    // as not in use.
    auto inUse = clientesEmUso(dados.database());
    io.out << "code\tdescription\tclient\tin use\n";
    for (const ClienteRow &c : *clients)
        io.out << c.codigo << '\t' << c.descricao << '\t' << c.cliente << '\t'
               << BoolText(inUse && inUse->contains(c.codigo)) << '\n';
    return 0;
}

int showCommand(TMDados &dados, int codigo, Io &io)
{
    auto loaded = CarregaCliente(dados.database(), codigo);
    if (!loaded)
        return fail(io, QStringLiteral("client %1: %2").arg(codigo).arg(loaded.errorMessage()));
    const ClienteEdit &c = *loaded;
    QString receiver;
    // A receptor of 0 means no receiver; one whose row can no longer be loaded is shown by its
    // code followed by "gone".
    if (c.receptor != 0) {
        auto r = carregaReceptor(dados.database(), c.receptor);
        receiver = r ? r->descricao : QStringLiteral("(%1, gone)").arg(c.receptor);
    }
    const QList<std::pair<const char *, QString>> lines{
        {"code", QString::number(c.codigo)},
        {"description", c.descricao},
        {"client", c.cliente},
        {"street", c.endereco},
        {"number", c.numero},
        {"district", c.bairro},
        {"postal code", c.cep},
        {"town", c.localidade},
        {"state", c.uf},
        {"contact", c.contato},
        {"email", c.email},
        {"model", QStringLiteral("%1 (%2)").arg(ModelName(static_cast<std::uint8_t>(c.modelo))).arg(c.modelo)},
        {"modem phone", c.fone},
        {"host", c.host},
        {"port", QString::number(c.porta)},
        {"receiver", receiver},
        {"account", c.conta},
        {"company code", c.usaCodigoEmpresa ? c.codigoEmpresa : QString()},
        {"auto download", BoolText(c.autoBaixar)},
        {"mac", c.mac},
        // Whether there is one; the password itself never leaves the database.
        {"panel password", c.senhaGuardada.isEmpty() ? QStringLiteral("none") : QStringLiteral("set")},
    };
    for (const auto &[name, value] : lines)
        io.out << name << ": " << value << '\n';
    // Phones come after the fixed lines, one line each, with the name of their kind.
    for (const FoneEntry &f : c.fones)
        io.out << "phone: " << f.numero << " (" << PhoneKindName(f.tipo) << ")\n";
    return 0;
}

// The same checks as the login window, and the level of the client windows.
std::optional<OperadorLogado> logIn(TMDados &dados, const QString &login, const QString &password, Io &io)
{
    return logInOperator(dados.database(), login, password, access_bound::Clientes, QStringLiteral("qelctl clients"),
                         io);
}

// The parsed add request: edit holds the client fields as the window would, receiver the
// description to turn into a code once the database is open, and model the raw --model text for
// modelFrom.
struct AddOptions {
    ClienteEdit edit;
    std::optional<QString> receiver;
    QString model;
};

// What the edit window's controls would hold; the refusals its key filters
// and lists make impossible there are reported here.
std::optional<QString> readAddOptions(OptionParser &options, AddOptions &add)
{
    ClienteEdit &e = add.edit;
    // Only an option that is given changes its field, so a field never given stays a null string;
    // runClientsWithInput relies on that to spot a missing --description or --client.
    const auto text = [&](const char *name, QString &field) {
        if (auto v = options.value(QString::fromLatin1(name)))
            field = *v;
    };
    text("--description", e.descricao);
    text("--client", e.cliente);
    text("--street", e.endereco);
    text("--number", e.numero);
    text("--district", e.bairro);
    text("--postal-code", e.cep);
    text("--town", e.localidade);
    text("--state", e.uf);
    text("--contact", e.contato);
    text("--email", e.email);
    text("--modem-phone", e.fone);
    text("--host", e.host);
    if (auto port = options.value(QStringLiteral("--port"))) {
        bool ok = false;
        e.porta = port->toInt(&ok);
        // A bad port is refused outright, e.g. "--port 0", "--port 70000" or a non-number is a
        // usage error.
        if (!ok || e.porta < 1 || e.porta > 65535)
            return QStringLiteral("--port is 1 to 65535");
    }
    text("--account", e.conta);
    text("--mac", e.mac);
    text("--model", add.model);
    add.receiver = options.value(QStringLiteral("--receiver"));
    if (auto company = options.value(QStringLiteral("--company-code"))) {
        e.usaCodigoEmpresa = true;
        e.codigoEmpresa = *company;
    }
    // Auto download is on unless the flag is given.
    e.autoBaixar = !options.flag(QStringLiteral("--no-auto-download"));
    // Each call takes the next unused --phone, so the loop sees every occurrence in order.
    // "5551234:2" gives the number "5551234" of kind 2; "5551234" without a colon stays
    // Residencial; "5551234:7" or ":1" is refused.
    while (auto phone = options.value(QStringLiteral("--phone"))) {
        FoneEntry entry{*phone, phone_kind::Residencial};
        const qsizetype colon = phone->lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            bool ok = false;
            entry.tipo = phone->mid(colon + 1).toInt(&ok);
            if (!ok || entry.tipo < phone_kind::Residencial || entry.tipo > phone_kind::Celular)
                return QStringLiteral("--phone kind is 0 (Residencial), 1 (Comercial) or 2 (Celular)");
            entry.numero = phone->left(colon);
        }
        if (entry.numero.trimmed().isEmpty())
            return QStringLiteral("--phone needs a number");
        e.fones << entry;
    }
    // The state is compared trimmed and upper-cased and stored that way, so " sp " passes as "SP"
    // when isUf accepts it; the refusal lists UfList without its first entry.
    if (!isUf(e.uf.trimmed().toUpper()))
        return QStringLiteral("--state is one of ") + UfList().mid(1).join(QLatin1Char(' '));
    e.uf = e.uf.trimmed().toUpper();
    // The account and the company code are checked only for the characters they hold; empty ones
    // pass.
    if (!std::all_of(e.conta.begin(), e.conta.end(), acceptsAccountChar))
        return QStringLiteral("--account takes the hexadecimal digits 0-9 and B-F");
    if (!std::all_of(e.codigoEmpresa.begin(), e.codigoEmpresa.end(), [](QChar c) { return c.isDigit(); }))
        return QStringLiteral("--company-code takes digits only");
    if (!std::all_of(e.mac.begin(), e.mac.end(), [](QChar c) { return c == u':' || acceptsMacChar(c); }))
        return QStringLiteral("--mac takes hexadecimal digits separated by colons");
    // checkTypedFields checks the lengths again after applyModel has applied the model's rules and
    // the panel passwords are in.
    if (const ClientTextField *longField = firstOverlongField(e))
        return QStringLiteral("%1 has at most %2 characters")
            .arg(QString::fromUtf8(longField->label))
            .arg(longField->length);
    return std::nullopt;
}

std::optional<int> modelFrom(const QString &text)
{
    bool ok = false;
    // A "0x" or "0X" prefix reads the rest as hexadecimal, e.g. "0x1A" gives 26; otherwise the
    // text is read as decimal.
    const int code =
        text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok);
    // The code must be one the edit window's list offers for the language in use; anything else
    // gives nothing.
    if (!ok || !modelosOferecidos(languageCodeInUse()).contains(static_cast<std::uint8_t>(code)) || code < 0 ||
        code > 255)
        return std::nullopt;
    return code;
}

// The model as the edit window's list offers it, and its rules on the fields.
std::optional<int> applyModel(AddOptions &add, Io &io)
{
    // Returns an exit code to stop with, or nothing to go on; a refused model lists every offered
    // code with its name.
    const std::optional<int> model = modelFrom(add.model);
    if (!model) {
        QStringList offered;
        for (std::uint8_t code : modelosOferecidos(languageCodeInUse()))
            offered << QStringLiteral("%1 (%2)").arg(code).arg(ModelName(code));
        return fail(io, QStringLiteral("--model is one of: ") + offered.join(QStringLiteral(", ")));
    }
    add.edit.modelo = *model;
    // The model's rules are applied to the fields only once the model is known to be offered.
    aplicaRegrasModelo(add.edit);
    return std::nullopt;
}

// What the window's fields could not hold, the panel password included.
std::optional<int> checkTypedFields(const ClienteEdit &edit, Io &io)
{
    if (const ClientTextField *longField = firstOverlongField(edit))
        return fail(io, QStringLiteral("%1 has at most %2 characters")
                            .arg(QString::fromUtf8(longField->label))
                            .arg(longField->length));
    // The window's message: the panel takes digits only, and exactly six of
    // them. An empty one is the window's own refusal, further on.
    if (!edit.novaSenha.isEmpty() && !isPanelPassword(edit.novaSenha))
        return fail(io, Translate("Nova senha necessita de 6 dígitos"));
    return std::nullopt;
}

int addCommand(TMDados &dados, const QString &as, const QString &operatorPassword, AddOptions add, Io &io)
{
    // Logging in happens here, after the database is open; a refusal has already been reported on
    // err, hence the bare exit code.
    const auto actor = logIn(dados, as, operatorPassword, io);
    if (!actor)
        return 1;
    // The receiver is given by description and stored by code; a lookup answer of 0 means no
    // receiver has that description.
    if (add.receiver) {
        auto receiver = PegaCodigoConexao(dados.database(), *add.receiver);
        if (!receiver)
            return fail(io, receiver.errorMessage());
        if (*receiver == 0)
            return fail(io, QStringLiteral("no IP receiver is called \"%1\"").arg(*add.receiver));
        add.edit.receptor = *receiver;
    }
    // The acting operator is the history author of the save, and the value returned is the code
    // printed as the added client's.
    auto saved = SalvaEdicao(dados.database(), HistoryAuthor{actor->codigo, 0}, add.edit);
    if (!saved)
        return fail(io, saved.errorMessage());
    io.out << "Client " << *saved << " added\n";
    return 0;
}

int removeCommand(TMDados &dados, int codigo, const QString &as, const QString &operatorPassword, Io &io)
{
    const auto actor = logIn(dados, as, operatorPassword, io);
    if (!actor)
        return 1;
    // No client is open here; one open on any desk is refused as the list
    // window refuses the client open in its own main window.
    auto inUse = clientesEmUso(dados.database());
    if (!inUse)
        return fail(io, inUse.errorMessage());
    if (inUse->contains(codigo))
        return fail(io, Translate("Informações de cliente em edição não podem ser removidas"));
    if (const Status removed = RemoveItem(dados.database(), HistoryAuthor{actor->codigo, 0}, codigo); !removed)
        return fail(io, removed.errorMessage());
    io.out << "Client " << codigo << " removed\n";
    return 0;
}

} // namespace

int runClients(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runClientsWithInput(args, io, in);
}

int runClientsWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    if (args.isEmpty())
        return usageError(io, QStringLiteral("which action?"));
    const QString action = args.front();
    // The action is taken off first, so options are looked for only among what follows it.
    OptionParser options(args.mid(1));
    // Every action shows or changes the register: each needs an operator
    // who may open the client windows.
    const std::optional<QString> as = options.value(QStringLiteral("--as"));
    // Only add reads its field options; for the other actions any such option stays in rest() and
    // makes a usage error.
    AddOptions add;
    if (action == QLatin1String("add")) {
        if (const auto wrong = readAddOptions(options, add))
            return usageError(io, *wrong);
    }
    const QStringList rest = options.rest();
    if (!options.errors().isEmpty())
        return usageError(io, options.errors().join(QStringLiteral(", ")));
    std::optional<int> codigo;
    if (action == QLatin1String("list")) {
        if (!rest.isEmpty())
            return usageError(io, rest.join(QStringLiteral(", ")));
        if (!as)
            return usageError(io, QStringLiteral("list needs --as"));
    } else if (action == QLatin1String("show") || action == QLatin1String("remove")) {
        // show and remove need exactly one leftover argument, and it must be a valid code.
        if (rest.size() != 1 || !(codigo = codeOf(rest.front())))
            return usageError(io, action + QStringLiteral(" needs one client code"));
        if (!as)
            return usageError(io, action + QStringLiteral(" needs --as"));
    } else if (action == QLatin1String("add")) {
        // An empty --model text counts as missing, while the description and client only need to
        // have been given.
        if (!rest.isEmpty() || !as || add.edit.descricao.isNull() || add.edit.cliente.isNull() || add.model.isEmpty())
            return usageError(io, QStringLiteral("add needs --as, --description, --client and --model"));
    } else {
        return usageError(io, QStringLiteral("unknown action ") + action);
    }

    if (action == QLatin1String("add")) {
        // The model is checked before any password is asked for, so a wrong model is reported
        // before any typing.
        if (const auto refused = applyModel(add, io))
            return *refused;
    }
    // Every password is read before the database is opened: a command
    // waiting at its prompt must not keep the file from the others.
    const QString operatorPassword = readPassword(in, io, QStringLiteral("Password of %1: ").arg(*as));
    if (action == QLatin1String("add")) {
        // The panel password and its confirmation are read for add only, after the operator's
        // password.
        add.edit.novaSenha = readPassword(in, io, QStringLiteral("Panel password: "));
        add.edit.confirmacao = readPassword(in, io, QStringLiteral("Panel password again: "));
        if (const auto refused = checkTypedFields(add.edit, io))
            return *refused;
    }

    TMDados dados;
    if (!openDatabase(dados, QStringLiteral("qelctl clients"), io))
        return 1;
    // list and show log in here; add and remove do it inside their own steps.
    if (action == QLatin1String("list") || action == QLatin1String("show")) {
        if (!logIn(dados, *as, operatorPassword, io))
            return 1;
        return action == QLatin1String("list") ? listCommand(dados, io) : showCommand(dados, *codigo, io);
    }
    if (action == QLatin1String("add"))
        return addCommand(dados, *as, operatorPassword, std::move(add), io);
    // Only remove is left by now: every other action has returned or been rejected.
    return removeCommand(dados, *codigo, *as, operatorPassword, io);
}

} // namespace qel::cli
