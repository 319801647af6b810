#pragma once

#include "base/Result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// The names the history shows for operators and clients, including those
// deleted since: a deleted one is shown by the name kept at its deletion.
namespace qel {

// Empty for code 0; otherwise USU_NOME of the operator, else the name kept
// when it was removed (action 33), else empty.
QString NomeOperadorHistorico(const QSqlDatabase &db, int code);
// The same for clients: QEL_CLIENTE of the client, else the description kept
// when it was removed (action 17), else empty.
QString NomeClienteHistorico(const QSqlDatabase &db, int code);

// Every operator and client name at once, for listing many entries: the same
// answers as the two look-ups above, read with four statements instead of two
// per entry.
class HistoryNameBook {
public:
    static Result<HistoryNameBook> load(const QSqlDatabase &db);

    QString operatorName(int code) const { return code == 0 ? QString() : m_operators.value(code); }
    QString clientName(int code) const { return code == 0 ? QString() : m_clients.value(code); }
    const QHash<int, QString> &operators() const { return m_operators; }

private:
    QHash<int, QString> m_operators;
    QHash<int, QString> m_clients;
};

} // namespace qel
