/*
 * Builds and runs the SQL behind the history list. whereOf turns a HistoryFilter into a WHERE
 * clause whose values are bound parameters appended in placeholder order. loadHistory adds keyset
 * paging and reads entries, distinctHistoryCodes reads the codes the column drop-downs can offer,
 * and readRows executes either statement forward-only. historyCell and historySubjectName turn the
 * numeric entries into text using a HistoryNameBook.
 */
#include "history/HistoryQuery.h"

#include "base/Language.h"
#include "base/NameTables.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace qel {

QList<int> filterableActions()
{
    // The stable sort orders these codes by translated name; codes whose names compare equal keep
    // the order written here.
    static const int codes[] = {1,  2,  16, 17, 18, 32, 33, 34, 48, 49, 64, 65, 66, 67, 68,
                                69, 72, 75, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91};
    QList<int> actions(std::begin(codes), std::end(codes));
    std::stable_sort(actions.begin(), actions.end(), [](int a, int b) {
        return QString::localeAwareCompare(HistoryActionName(a), HistoryActionName(b)) < 0;
    });
    return actions;
}

namespace {

// The time as milliseconds after 1970-01-01 00:00:00 on the server's clock.
// Read this way, no QDateTime is built per row (its time-zone look-up would
// cost more than the rest of the row), and the list's order and its pages
// use the very value that is shown.
const QString kTimeMs = QStringLiteral("DATEDIFF(MILLISECOND, TIMESTAMP '1970-01-01 00:00:00', HST_DATARG)");

// The statements of a list are made of fixed text and "?" only.
struct Condition {
    QString sql;
    QVariantList values;

    // Text and its values are appended together so placeholders and bound values stay in the same
    // order.
    void add(const QString &text, const QVariantList &more = {})
    {
        sql += text;
        values += more;
    }
    // " AND column IN (?, ...)", nothing matching for an empty list.
    void addIn(const QString &column, const QList<int> &codes)
    {
        sql += QStringLiteral(" AND ") + inList(column, codes);
        for (int code : codes)
            values << code;
    }
    static QString inList(const QString &column, const QList<int> &codes)
    {
        // An empty code list becomes an always-false test with no placeholder, so a column filter
        // matching no code yields no rows and still valid SQL.
        if (codes.isEmpty())
            return QStringLiteral("1 = 0");
        QStringList marks;
        for (qsizetype i = 0; i < codes.size(); ++i)
            marks << QStringLiteral("?");
        // Example: three codes give "column IN (?,?,?)".
        return column + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
};

// Actions 16-18 and 32-34 are register entries whose HST_CODITEM is the client or operator they
// concern.
const QString kClientRegister = QStringLiteral("(HST_EVENTO >= 16 AND HST_EVENTO <= 18)");
const QString kOperatorRegister = QStringLiteral("(HST_EVENTO >= 32 AND HST_EVENTO <= 34)");

Condition whereOf(const HistoryFilter &filter, bool withColumnFilters)
{
    // The end is the start of the following day, so that an entry written in
    // the last second of the end day (its time carries milliseconds) is kept.
    Condition c;
    // Example: from = to = day D binds D 00:00 and D+1 00:00, so every entry of D up to its last
    // millisecond passes the half-open test.
    c.add(QStringLiteral(" WHERE HST_DATARG >= ? AND HST_DATARG < ?"),
          {QDateTime(filter.from, QTime(0, 0)), QDateTime(filter.to.addDays(1), QTime(0, 0))});
    if (filter.client) {
        // The code is bound twice, once per placeholder: entries for that client plus register
        // entries about it.
        c.add(QStringLiteral(" AND (QELCLIENTE_QELCODIGO = ? OR (HST_CODITEM = ? AND ") + kClientRegister +
                  QStringLiteral("))"),
              {*filter.client, *filter.client});
    }
    if (filter.operatorCode) {
        c.add(QStringLiteral(" AND (USUARIO_USUCODIGO = ? OR (HST_CODITEM = ? AND ") + kOperatorRegister +
                  QStringLiteral("))"),
              {*filter.operatorCode, *filter.operatorCode});
    }
    if (filter.action)
        c.add(QStringLiteral(" AND HST_EVENTO = ?"), {*filter.action});
    // distinctHistoryCodes stops here, so drop-down choices are not narrowed by column filters
    // already picked.
    if (!withColumnFilters)
        return c;
    if (filter.responsaveis)
        c.addIn(QStringLiteral("USUARIO_USUCODIGO"), *filter.responsaveis);
    if (filter.acoes)
        c.addIn(QStringLiteral("HST_EVENTO"), *filter.acoes);
    if (filter.clientesSujeito || filter.operadoresSujeito) {
        const QList<int> clients = filter.clientesSujeito.value_or(QList<int>());
        const QList<int> operators = filter.operadoresSujeito.value_or(QList<int>());
        // An entry matches on its subject: a client-register entry by HST_CODITEM among the
        // clients, an operator-register entry by HST_CODITEM among the operators, any other by
        // QELCLIENTE_QELCODIGO among the clients; a missing list counts as empty.
        c.add(QStringLiteral(" AND ((") + kClientRegister + QStringLiteral(" AND ") +
              Condition::inList(QStringLiteral("HST_CODITEM"), clients) + QStringLiteral(") OR (") + kOperatorRegister +
              QStringLiteral(" AND ") + Condition::inList(QStringLiteral("HST_CODITEM"), operators) +
              QStringLiteral(") OR (NOT ") + kClientRegister + QStringLiteral(" AND NOT ") + kOperatorRegister +
              QStringLiteral(" AND ") + Condition::inList(QStringLiteral("QELCLIENTE_QELCODIGO"), clients) +
              QStringLiteral("))"));
        // Values follow the three IN lists in the order they appear in the text: clients,
        // operators, then clients again.
        for (const QList<int> *codes : {&clients, &operators, &clients}) {
            for (int code : *codes)
                c.values << code;
        }
    }
    return c;
}

// Reads straight from the cursor: a list of records per row would cost more
// than the rows themselves on a long history.
template <typename Row>
Status readRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values, Row &&row)
{
    if (!db.isOpen())
        return makeError(QStringLiteral("The database connection is closed"));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return makeError(query.lastError().text().trimmed());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return makeError(query.lastError().text().trimmed());
    while (query.next())
        row(query);
    // Checked after the loop because next() also returns false when fetching a row fails.
    if (query.lastError().isValid())
        return makeError(query.lastError().text().trimmed());
    return {};
}

} // namespace

Result<std::vector<HistoryEntry>> loadHistory(const QSqlDatabase &db, const HistoryFilter &filter, int limit,
                                              const std::optional<HistoryPageStart> &start)
{
    Condition c = whereOf(filter, true);
    if (start) {
        // The page start matches the ORDER BY: a later millisecond, or the same millisecond with a
        // lower entry number. Example: after time 5000 and entry 42, entries at 5000 numbered
        // below 42 come next, then those after 5000.
        c.add(QStringLiteral(" AND (") + kTimeMs + QStringLiteral(" > ? OR (") + kTimeMs +
                  QStringLiteral(" = ? AND HST_CODIGO < ?))"),
              {start->afterMs, start->afterMs, start->afterCodigo});
    }
    // A limit of 0 or less adds no FIRST clause and reads every remaining row.
    const QString first = limit > 0 ? QStringLiteral("FIRST %1 ").arg(limit) : QString();
    // ORDER BY 2 is the millisecond column, so order and paging compare the same number; the
    // subquery takes at most one HISTALTERA text per entry.
    const QString sql = QStringLiteral("SELECT ") + first + QStringLiteral("HST_CODIGO, ") + kTimeMs +
                        QStringLiteral(", QELCLIENTE_QELCODIGO, USUARIO_USUCODIGO, HST_EVENTO, HST_CODITEM, "
                                       "(SELECT FIRST 1 HSA_TEXTO FROM HISTALTERA WHERE HSA_CODHIST = HST_CODIGO) "
                                       "FROM HISTORICO") +
                        c.sql + QStringLiteral(" ORDER BY 2, HST_CODIGO DESC");
    std::vector<HistoryEntry> entries;
    if (limit > 0)
        entries.reserve(limit);
    const Status read = readRows(db, sql, c.values, [&entries](const QSqlQuery &q) {
        // Fields are read by position in the select list, so changing its columns means changing
        // these indexes.
        entries.push_back(HistoryEntry{q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toInt(),
                                       q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(),
                                       q.value(6).toString()});
    });
    if (!read)
        return read.error();
    return entries;
}

Result<HistoryCodes> distinctHistoryCodes(const QSqlDatabase &db, const HistoryFilter &filter)
{
    const Condition c = whereOf(filter, false);
    // One row per distinct (operator, action, subject): a handful even on a
    // long history.
    const QString sql = QStringLiteral("SELECT DISTINCT USUARIO_USUCODIGO, HST_EVENTO, CASE WHEN ") + kClientRegister +
                        QStringLiteral(" OR ") + kOperatorRegister +
                        QStringLiteral(" THEN HST_CODITEM ELSE QELCLIENTE_QELCODIGO END FROM HISTORICO") + c.sql;
    QSet<int> operators, actions, clients, subjects;
    const Status read = readRows(db, sql, c.values, [&](const QSqlQuery &q) {
        operators.insert(q.value(0).toInt());
        const int action = q.value(1).toInt();
        actions.insert(action);
        (action >= 32 && action <= 34 ? subjects : clients).insert(q.value(2).toInt());
    });
    if (!read)
        return read.error();
    // Sets have no order; sorting makes the returned lists ascending.
    auto sorted = [](const QSet<int> &set) {
        QList<int> list(set.begin(), set.end());
        std::sort(list.begin(), list.end());
        return list;
    };
    return HistoryCodes{sorted(operators), sorted(actions), sorted(clients), sorted(subjects)};
}

QStringList historyHeaders()
{
    return {TranslateCaption("Cod"),
            TranslateCaption("Data"),
            TranslateCaption("Responsável"),
            TranslateCaption("Ocorrência"),
            TranslateCaption("Cliente/Usuário"),
            TranslateCaption("Alterações")};
}

// Uses the same action ranges as the query's subject condition, so the name shown is the one the
// column filter matches against.
QString historySubjectName(const HistoryEntry &entry, const HistoryNameBook &names)
{
    if (entry.evento >= 16 && entry.evento <= 18)
        return names.clientName(entry.item);
    if (entry.evento >= 32 && entry.evento <= 34)
        return names.operatorName(entry.item);
    return names.clientName(entry.cliente);
}

QString historyCell(const HistoryEntry &entry, int column, const HistoryNameBook &names)
{
    switch (column) {
    case ColCod:
        return QString::number(entry.codigo);
    case ColData:
        // time() builds the value in UTC and it is formatted in UTC, so the server's clock reading
        // is shown as stored, with no zone shift.
        return entry.time().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case ColResponsavel:
        return names.operatorName(entry.operador);
    case ColOcorrencia:
        return HistoryActionName(entry.evento);
    case ColClienteUsuario:
        return historySubjectName(entry, names);
    case ColAlteracoes:
        return entry.alteracoes;
    default:
        return {};
    }
}

} // namespace qel
