#pragma once

#include "base/Result.h"
#include "history/HistoryQuery.h"
#include "history/HistoryTableModel.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace qel {

// What the history window does, without its widgets: the filter choices, the
// query and the list. The window shows it; tests and the benchmark drive it.
class HistoryBrowser {
public:
    explicit HistoryBrowser(QSqlDatabase db);

    // Prepares the filters each time the window opens: the operators by name
    // (first choice empty), the actions by name (first choice empty), the
    // period from yesterday to `today`, no client; the list emptied.
    Status CarregaFiltros(const QDate &today);

    // The choices of "Usuário" and "Operação"; index 0 is the empty choice.
    const QStringList &operatorChoices() const { return m_operatorNames; }
    const QStringList &actionChoices() const { return m_actionNames; }
    void setOperatorChoice(int index) { m_operatorIndex = index; }
    void setActionChoice(int index) { m_actionIndex = index; }

    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    void setPeriod(const QDate &from, const QDate &to);

    // The client chosen in the client search; the filter is dropped when the
    // "Cliente" field is blank at query time.
    void setClient(int code, const QString &name);
    std::optional<int> clientCode() const { return m_client; }
    QString clientName() const { return m_clientName; }

    // The filter "Aplicar filtros" applies, given the text of "Cliente".
    HistoryFilter currentFilter(const QString &clientField) const;
    // Runs it and fills the list.
    Status CarregaItens(const QString &clientField);

    // The choices of a column's drop-down filter, "[Todos]" first; empty when
    // the column offers none (a column already narrowed by a filter above).
    Result<QStringList> columnFilterChoices(int column) const;
    // Picks one of them; "[Todos]" shows every row again.
    Status applyColumnFilter(int column, const QString &choice);

    HistoryTableModel &model() { return m_model; }
    const HistoryTableModel &model() const { return m_model; }
    bool canExport() const { return m_model.loadedCount() > 0; }

private:
    QSqlDatabase m_db;
    QStringList m_operatorNames;
    QList<int> m_operatorCodes;
    QStringList m_actionNames;
    QList<int> m_actionCodes;
    int m_operatorIndex = 0;
    int m_actionIndex = 0;
    QDate m_from;
    QDate m_to;
    std::optional<int> m_client;
    QString m_clientName;
    HistoryFilter m_lastFilter;
    HistoryTableModel m_model;
};

// "[Todos]", the drop-down choice that shows every row.
QString todosText();

} // namespace qel
