#pragma once

#include "base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The supervision list: the clients some desk has open, so that a supervisor
// can release a mark a program left behind when it ended abnormally.
namespace qel {

struct SupervisaoLinha {
    QString codigo;  // the client code, as the "Cod" column shows it
    QString chave;   // "client;operator": what a release removes
    QString cliente; // empty when the client is gone
    QString inicio;  // "dd/mm hh:nn"
    QString usuario; // empty when the operator is gone
};

// Every mark; `db` is the timer connection.
Result<QList<SupervisaoLinha>> linhasSupervisao(const QSqlDatabase &db);

// "Remover da lista para liberar edição para outro usuário ?"
QString liberaPergunta();

} // namespace qel
