#pragma once

#include "base/Result.h"
#include "history/HistoryNames.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

// The history query behind the history window and "qelctl history".
namespace qel {

// What "Aplicar filtros" asks for. Both dates are whole days: `to` includes
// its day to the last millisecond.
struct HistoryFilter {
    QDate from;
    QDate to;
    std::optional<int> client;       // its entries and its own register entries (16-18)
    std::optional<int> operatorCode; // its entries and its own register entries (32-34)
    std::optional<int> action;

    // The list's column filters, as the codes whose name was chosen: entries
    // by one of these operators, of one of these actions, about one of these
    // clients or operators (the subject of "Cliente/Usuário").
    std::optional<QList<int>> responsaveis;
    std::optional<QList<int>> acoes;
    std::optional<QList<int>> clientesSujeito;
    std::optional<QList<int>> operadoresSujeito;
};

// Where a page of the list starts: after the entry with this time and number
// in the list's order.
struct HistoryPageStart {
    qint64 afterMs = 0;
    int afterCodigo = 0;
};

struct HistoryEntry {
    int codigo = 0;
    // HST_DATARG as milliseconds after 1970-01-01 00:00:00 of the same clock
    // (the server's local time, no time zone).
    qint64 dataMs = 0;
    int cliente = 0;
    int operador = 0;
    int evento = 0;
    int item = 0;
    // What a configuration store or upload changed (HISTALTERA); empty
    // for other actions and for entries written before it was kept.
    QString alteracoes;

    QDateTime time() const { return QDateTime::fromMSecsSinceEpoch(dataMs, Qt::UTC); }
};

// The actions the "Operação" filter offers, in the order of their names.
QList<int> filterableActions();

// The entries of `filter`, oldest first and, within one millisecond, the
// higher entry number first. Every value is a bound parameter. With `limit`,
// at most that many, starting after `start` when given: the list reads a long
// history a page at a time.
Result<std::vector<HistoryEntry>> loadHistory(const QSqlDatabase &db, const HistoryFilter &filter, int limit = 0,
                                              const std::optional<HistoryPageStart> &start = std::nullopt);

// The distinct codes found under `filter` (the column filters left out):
// operators who acted, actions, and the subjects of "Cliente/Usuário" as
// client codes and operator codes.
struct HistoryCodes {
    QList<int> operadores;
    QList<int> acoes;
    QList<int> clientesSujeito;
    QList<int> operadoresSujeito;
};
Result<HistoryCodes> distinctHistoryCodes(const QSqlDatabase &db, const HistoryFilter &filter);

// The five columns of the list.
enum HistoryColumn {
    ColCod,
    ColData,
    ColResponsavel,
    ColOcorrencia,
    ColClienteUsuario,
    ColAlteracoes,
    HistoryColumnCount
};

// The column headers, translated.
QStringList historyHeaders();

// The name shown in "Cliente/Usuário": the client of a client-register entry,
// the operator of an operator-register entry, else the entry's client.
QString historySubjectName(const HistoryEntry &entry, const HistoryNameBook &names);
// One cell as the list shows it.
QString historyCell(const HistoryEntry &entry, int column, const HistoryNameBook &names);

} // namespace qel
