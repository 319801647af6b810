#pragma once

#include "operators/OperatorSession.h"

#include <QSqlDatabase>
#include <QString>

// The work session's values (who is logged in, which client is open, whether
// the link is up) and the rules the main window derives from them.
namespace qel::session {

struct WorkSession {
    OperadorLogado operador;
    int clientCode = 0; // 0: no client open
    int model = 0;
    QString clientName;
    int lastSelectedClient = 0;
    bool autoDownload = false;
    QString companyCode;
    bool sendCompanyCode = false;
    int firmware = 0;
    QString pendingCommandLine;
    bool clearInUseRequest = false;
    bool connected = false;

    bool clientOpen() const { return clientCode > 0; }
};

// What an operator level may see and do in the main window.
struct MainRights {
    bool configuracao = false; // communication settings
    bool clientes = false;     // client register
    bool historico = false;
    bool supervisao = false;
    bool usuarios = false; // operator register
    bool editor = false;   // the "Edição", "Mensagens" and wireless pages
    bool senhas = false;   // the editor's passwords pages
    bool transfers = false;
    bool backup = false;
};
MainRights rightsFor(int operatorLevel);

// RegistroUsoCliente on the timer connection: a pending clear-in-use request
// is served first (and cleared) by removing every mark; otherwise opening
// marks the client as used by this operator and closing removes the mark.
// Failures are ignored.
void RegistroUsoCliente(const QSqlDatabase &autoDb, WorkSession &session, int clientCode, bool open);

} // namespace qel::session
