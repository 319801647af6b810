#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

// The in-use marks (ACESSOCLI): which operator has which client open. Several
// desks may share one database; a client open on one is refused to the
// others until its mark is removed.
namespace qel {

// Marks the client as open by the operator (the operator's earlier marks are
// removed first: one desk has one client open).
Status MarcaClienteEmUso(const QSqlDatabase &db, int operador, int cliente);
// Removes the operator's mark of that client.
Status LiberaClienteEmUso(const QSqlDatabase &db, int operador, int cliente);
// Removes every mark (the command line's "ACESSO").
Status LiberaTodosClientes(const QSqlDatabase &db);

// The clients with a mark. Timer work: `db` is the timer connection.
Result<QSet<int>> clientesEmUso(const QSqlDatabase &db);

// The refusal shown when a marked client is chosen; empty when it is free.
QString recusaClienteEmUso(const QSet<int> &emUso, int cliente);

// A mark as the supervision window lists it. A mark whose client or operator
// is gone is still listed, with that name empty.
struct MarcaEmUso {
    int cliente = 0;
    int operador = 0;
    QString nomeCliente;
    QDateTime inicio;
    QString nomeOperador;

    // "client;operator": the list's key.
    QString chave() const;
};
Result<QList<MarcaEmUso>> marcasEmUso(const QSqlDatabase &db);
// Removes the mark a key names; a key without ";" or with other text does nothing.
Status liberaMarca(const QSqlDatabase &db, const QString &chave);
// The start time as the list shows it, "dd/mm hh:nn".
QString inicioText(const QDateTime &inicio);

} // namespace qel
