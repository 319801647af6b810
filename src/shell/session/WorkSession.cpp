/*
 * Maps an operator level to the main window's rights and records, over the timer connection, which
 * client each operator has open.
 */
#include "shell/session/WorkSession.h"

#include "clients/ClientsInUse.h"

namespace qel::session {

MainRights rightsFor(int level)
{
    MainRights r;
    // Level 1 gets every right, and level 2 every right except usuarios and senhas; any other
    // level gets none.
    const bool installer = level >= 1 && level <= 2;
    r.configuracao = r.clientes = r.historico = r.supervisao = installer;
    r.usuarios = level == 1;
    r.editor = installer;
    r.senhas = level == 1;
    r.transfers = installer;
    r.backup = installer;
    return r;
}

void RegistroUsoCliente(const QSqlDatabase &autoDb, WorkSession &session, int clientCode, bool open)
{
    if (session.clearInUseRequest) {
        session.clearInUseRequest = false;
        (void)LiberaTodosClientes(autoDb);
        return;
    }
    // Reached only when no clear request is pending. A client code of 0, or no logged-in operator,
    // records nothing.
    if (clientCode <= 0 || !session.operador.loggedIn())
        return;
    if (open)
        (void)MarcaClienteEmUso(autoDb, session.operador.codigo, clientCode);
    else
        (void)LiberaClienteEmUso(autoDb, session.operador.codigo, clientCode);
}

} // namespace qel::session
