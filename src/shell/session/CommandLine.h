#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The items of the joined command line ("path;item;item;") the main window
// acts on: the login at start, the clear-in-use word and the client named by
// its receiver account.
namespace qel::session {

// The items after the program path, empty ones dropped.
QStringList commandLineItems(const QString &joinedCommandLine);

struct CommandLineLogin {
    QString login;
    QString password;
};
// "USUARIO=" gives the login, "SENHA=" the password; nothing without a login.
std::optional<CommandLineLogin> loginFromCommandLine(const QString &joinedCommandLine);

// The first parameter, trimmed, is "ACESSO" in any case: every client-in-use
// mark is cleared once the database is open.
bool clearInUseRequested(const QString &joinedCommandLine);

// The client a monitoring receiver's command line names.
struct ReceiverClientRequest {
    std::optional<int> account; // "CONTA=", hexadecimal, 16 bits
    QString accountText;        // as typed
    // "SENHACNT=": the panel password; absent when not given (the client's
    // stored one is used then).
    std::optional<QString> password;
    bool autoDownload = false; // the item "BAIXAR=1"
    int model = 0;             // "MODELO=", hexadecimal
    QString receiverAddress = QStringLiteral("127.0.0.1");
    QString receiverPortText = QStringLiteral("9010");

    // An account other than FFFF and a usable receiver port.
    bool actionable() const;
    int receiverPort() const;
};
ReceiverClientRequest receiverClientRequest(const QString &joinedCommandLine);

// How the client is looked up and described: "Conta 12AB na porta 9010"
// with CONTAEPORTA on, "Conta 12AB" with it off.
QString receiverClientDescription(const ReceiverClientRequest &request, bool contaEPorta);

} // namespace qel::session
