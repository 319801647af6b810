/*
 * Keeps the history window's filter state apart from its widgets. CarregaFiltros fills the
 * operator and action choices and resets everything else. The setters record picks, and
 * currentFilter turns them into a HistoryFilter. CarregaItens runs that filter through the table
 * model with a freshly loaded name book and keeps it so columnFilterChoices can tell which columns
 * it already narrowed.
 */
#include "history/HistoryBrowser.h"

#include "base/Language.h"
#include "base/NameTables.h"
#include "db/Sql.h"

#include <QSqlRecord>

namespace qel {

QString todosText()
{
    return Translate("[Todos]");
}

HistoryBrowser::HistoryBrowser(QSqlDatabase db) : m_db(std::move(db)) {}

Status HistoryBrowser::CarregaFiltros(const QDate &today)
{
    // Index 0 of both lists is an empty name with code 0, which currentFilter reads as no filter;
    // names and codes stay in step index for index.
    m_operatorNames = QStringList{QString()};
    m_operatorCodes = QList<int>{0};
    m_actionNames = QStringList{QString()};
    m_actionCodes = QList<int>{0};
    m_operatorIndex = 0;
    m_actionIndex = 0;
    m_from = today.addDays(-1);
    m_to = today;
    m_client.reset();
    m_clientName.clear();
    m_model.clear();
    // Actions are filled before the operator query, so if that query fails the action choices are
    // complete while operators hold only the empty choice.
    for (int code : filterableActions()) {
        m_actionNames << HistoryActionName(code);
        m_actionCodes << code;
    }
    auto operators =
        db::Query(m_db, QStringLiteral("SELECT USU_CODIGO, USU_NOME FROM USUARIO ORDER BY USU_NOME")).rows();
    if (!operators)
        return operators.error();
    for (const QSqlRecord &row : *operators) {
        m_operatorCodes << row.value(0).toInt();
        m_operatorNames << row.value(1).toString();
    }
    return {};
}

void HistoryBrowser::setPeriod(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
}

void HistoryBrowser::setClient(int code, const QString &name)
{
    m_client = code;
    m_clientName = name;
}

HistoryFilter HistoryBrowser::currentFilter(const QString &clientField) const
{
    HistoryFilter filter;
    filter.from = m_from;
    filter.to = m_to;
    // A blank field drops the client even if one was chosen earlier; a non-blank field with no
    // client chosen still leaves it unset.
    if (!clientField.trimmed().isEmpty())
        filter.client = m_client;
    if (m_operatorIndex > 0 && m_operatorIndex < m_operatorCodes.size())
        filter.operatorCode = m_operatorCodes[m_operatorIndex];
    if (m_actionIndex > 0 && m_actionIndex < m_actionCodes.size())
        filter.action = m_actionCodes[m_actionIndex];
    return filter;
}

Status HistoryBrowser::CarregaItens(const QString &clientField)
{
    // Stored before loading, so even a failed load decides which drop-downs offer choices.
    m_lastFilter = currentFilter(clientField);
    auto names = HistoryNameBook::load(m_db);
    if (!names) {
        m_model.clear();
        return names.error();
    }
    const Status loaded = m_model.setQuery(m_db, m_lastFilter, std::move(*names));
    if (!loaded)
        m_model.clear();
    return loaded;
}

Result<QStringList> HistoryBrowser::columnFilterChoices(int column) const
{
    Result<QStringList> values = QStringList();
    switch (column) {
    case ColResponsavel:
        if (m_lastFilter.operatorCode)
            return QStringList();
        values = m_model.distinctValues(column);
        break;
    case ColClienteUsuario:
        if (m_lastFilter.client)
            return QStringList();
        values = m_model.distinctValues(column);
        break;
    case ColOcorrencia:
        if (m_lastFilter.action)
            return QStringList();
        // The action drop-down offers every filterable action name, skipping the empty first
        // choice, instead of only the actions the query found.
        values = m_actionNames.mid(1);
        break;
    default:
        return QStringList();
    }
    if (!values)
        return values.error();
    return QStringList{todosText()} + *values;
}

Status HistoryBrowser::applyColumnFilter(int column, const QString &choice)
{
    return m_model.setColumnFilter(column, choice == todosText() ? std::nullopt : std::optional<QString>(choice));
}

} // namespace qel
