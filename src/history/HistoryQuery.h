#pragma once

#include "history/HistoryNames.h"
#include "shell/Result.h"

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
    std::optional<int> client;    // its entries and its own register entries (16-18)
    std::optional<int> operatorCode; // its entries and its own register entries (32-34)
    std::optional<int> action;
};

struct HistoryEntry {
    int codigo = 0;
    QDateTime data;
    int cliente = 0;
    int operador = 0;
    int evento = 0;
    int item = 0;
};

// The actions the "Operação" filter offers, in the order of their names.
QList<int> filterableActions();

// The entries of `filter`, oldest first and, within one time, the higher entry
// number first. Every value is a bound parameter.
Result<std::vector<HistoryEntry>> loadHistory(const QSqlDatabase &db, const HistoryFilter &filter);

// The five columns of the list.
enum HistoryColumn { ColCod, ColData, ColResponsavel, ColOcorrencia, ColClienteUsuario, HistoryColumnCount };

// The column headers, translated.
QStringList historyHeaders();

// The name shown in "Cliente/Usuário": the client of a client-register entry,
// the operator of an operator-register entry, else the entry's client.
QString historySubjectName(const HistoryEntry &entry, const HistoryNameBook &names);
// One cell as the list shows it.
QString historyCell(const HistoryEntry &entry, int column, const HistoryNameBook &names);

} // namespace qel
