/*
 * Parses the semicolon-joined command line. After the program path, items are matched by a key
 * prefix compared without regard to case, and a later item with the same key overrides an earlier
 * one. Values keep their case and spacing. The receiver request turns the account and model from
 * hexadecimal and checks the port range.
 */
#include "shell/session/CommandLine.h"

namespace qel::session {

namespace {

// The value of an item that starts with `key` (compared in upper case).
std::optional<QString> valueOf(const QString &item, QLatin1StringView key)
{
    if (!item.startsWith(key, Qt::CaseInsensitive))
        return std::nullopt;
    // "usuario=op1" gives "op1": the key's case is ignored, but the value is kept as typed.
    return item.mid(key.size());
}

} // namespace

QStringList commandLineItems(const QString &joinedCommandLine)
{
    // "p.exe;USUARIO=op1;;SENHA=x;" leaves the two items USUARIO=op1 and SENHA=x.
    QStringList items = joinedCommandLine.split(QLatin1Char(';'));
    if (!items.isEmpty())
        items.removeFirst(); // the program path
    items.removeAll(QString());
    return items;
}

std::optional<CommandLineLogin> loginFromCommandLine(const QString &joinedCommandLine)
{
    std::optional<QString> login;
    QString password;
    for (const QString &item : commandLineItems(joinedCommandLine)) {
        if (auto v = valueOf(item, QLatin1StringView("USUARIO=")))
            login = *v;
        else if (auto v = valueOf(item, QLatin1StringView("SENHA=")))
            password = *v;
    }
    if (!login)
        return std::nullopt;
    // A login with no SENHA item gets an empty password.
    return CommandLineLogin{*login, password};
}

bool clearInUseRequested(const QString &joinedCommandLine)
{
    const QStringList parts = joinedCommandLine.split(QLatin1Char(';'));
    // Works on the raw split, so an empty first item counts: "p;acesso ;x" is true, "p;;ACESSO" is
    // false.
    return parts.size() > 1 && parts.at(1).trimmed().toUpper() == QLatin1String("ACESSO");
}

bool ReceiverClientRequest::actionable() const
{
    return account && *account != 0xFFFF && receiverPort() > 0;
}

int ReceiverClientRequest::receiverPort() const
{
    bool ok = false;
    const int port = receiverPortText.trimmed().toInt(&ok);
    // "9010 " gives 9010; "0", "70000" or non-numeric text gives 0, which makes actionable false.
    return ok && port >= 1 && port <= 65535 ? port : 0;
}

ReceiverClientRequest receiverClientRequest(const QString &joinedCommandLine)
{
    ReceiverClientRequest r;
    for (const QString &item : commandLineItems(joinedCommandLine)) {
        if (auto v = valueOf(item, QLatin1StringView("CONTA="))) {
            bool ok = false;
            // "12ab" gives 4779; "10000" is over 16 bits and leaves the account empty, while
            // accountText still keeps what was typed.
            const uint value = v->trimmed().toUInt(&ok, 16);
            r.account = ok && value <= 0xFFFF ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
            r.accountText = *v;
        } else if (auto v = valueOf(item, QLatin1StringView("SENHACNT="))) {
            r.password = *v;
        } else if (item.compare(QLatin1String("BAIXAR=1"), Qt::CaseInsensitive) == 0) {
            r.autoDownload = true;
        } else if (auto v = valueOf(item, QLatin1StringView("MODELO="))) {
            bool ok = false;
            const uint value = v->trimmed().toUInt(&ok, 16);
            // A malformed or oversized model falls back to 0.
            r.model = ok && value <= 0xFFFF ? static_cast<int>(value) : 0;
        } else if (auto v = valueOf(item, QLatin1StringView("RIP_IP="))) {
            r.receiverAddress = v->trimmed();
        } else if (auto v = valueOf(item, QLatin1StringView("RIP_PT="))) {
            r.receiverPortText = *v;
        }
    }
    return r;
}

QString receiverClientDescription(const ReceiverClientRequest &request, bool contaEPorta)
{
    // Uses the text as typed, not the parsed account.
    QString description = QStringLiteral("Conta ") + request.accountText;
    if (contaEPorta)
        description += QStringLiteral(" na porta ") + request.receiverPortText;
    return description;
}

} // namespace qel::session
