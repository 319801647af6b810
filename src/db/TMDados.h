#pragma once

#include "base/Result.h"
#include "db/FirebirdClient.h"
#include "db/Sql.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qel {

// The data module: the program's one way into its database, created at start
// and kept for the whole run.
//  - the main connection (the old IBDatabaseQEL with its transaction TRQEL):
//    every statement of the GUI thread;
//  - the timer connection (QryAuto with its own transaction TRAuto): work
//    driven by timers (clients in use, supervision), so that a timer never
//    commits or rolls back the main connection's work;
//  - the test connection: trying a server name the operator typed.
// Only the GUI thread uses it.
class TMDados : public QObject {
    Q_OBJECT
public:
    // Asked when the server refuses the administrator login while the program
    // registers its own login: given the login that was refused, returns the
    // one to try next, or nothing when the operator cancels. The windows
    // install one that shows the information box and TFormSysAcc; without one
    // the registration ends as if cancelled.
    using AdministratorPrompt = std::function<std::optional<db::Login>(const db::Login &refused)>;

    explicit TMDados(QObject *parent = nullptr);
    ~TMDados() override;

    // Opens the main and timer connections to CaminhoBaseDados(), registering
    // the program's login on the server when the server does not know it,
    // then upgrades the schema. The Error carries the message to show.
    Status ConectaBaseDados();
    // Tries the test connection against `server` and the configured alias.
    Status TestaServidorBD(const QString &server);
    // The server settings window's Ok: checks the name the operator typed
    // with a test connection and, when it opens, writes BD/Adv = false and
    // BD/Server = "\\" + the name in upper case. The Error's message is the
    // text to show.
    Status AplicaServidorBD(const QString &typed);
    // Adds the program's login to the server through its user-administration
    // service. False when the operator cancelled or the service failed
    // (`error` says why).
    bool RegistraUsuarioBD(QString *error = nullptr);
    // The schema upgrade on the main connection.
    Status AtualizaEstruturaBD();
    Result<bool> ExisteTabela(const QString &table) const;
    Result<bool> ExisteCampo(const QString &column, const QString &table) const;

    // After a statement failed: its work has been rolled back by its
    // Transaction; this reopens both connections when the failure was the
    // loss of the connection itself, and leaves a healthy one alone.
    Status recoverAfterError();

    // The main connection's database (IBDatabaseQEL / TRQEL).
    QSqlDatabase database() const;
    // The timer connection's database (QryAuto / TRAuto).
    QSqlDatabase autoDatabase() const;
    bool isConnected() const;
    void close();

    void setAdministratorPrompt(AdministratorPrompt prompt);
    // The administrator login in use (the operator may replace it during one
    // run); the login the program opens the database with.
    const db::Login &administrator() const { return m_administrator; }
    const db::Login &currentLogin() const { return m_login; }

private:
    std::unique_ptr<db::Connection> m_main;
    std::unique_ptr<db::Connection> m_auto;
    std::unique_ptr<db::Connection> m_test;
    db::Login m_login;
    db::Login m_administrator;
    bool m_localLoginFixed = false;
    AdministratorPrompt m_prompt;
};

} // namespace qel
