#include "history/HistoryQuery.h"

#include "shell/Language.h"
#include "shell/NameTables.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace qel {

QList<int> filterableActions()
{
    static const int codes[] = {1,  2,  16, 17, 18, 32, 33, 34, 48, 49, 64, 65, 66, 67, 68, 69, 72,
                                75, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91};
    QList<int> actions(std::begin(codes), std::end(codes));
    std::stable_sort(actions.begin(), actions.end(), [](int a, int b) {
        return QString::localeAwareCompare(HistoryActionName(a), HistoryActionName(b)) < 0;
    });
    return actions;
}

Result<std::vector<HistoryEntry>> loadHistory(const QSqlDatabase &db, const HistoryFilter &filter)
{
    // The end is the start of the following day, so that an entry written in
    // the last second of the end day (its time carries milliseconds) is kept.
    QString sql = QStringLiteral("SELECT HST_CODIGO, HST_DATARG, QELCLIENTE_QELCODIGO, USUARIO_USUCODIGO, HST_EVENTO, "
                                 "HST_CODITEM FROM HISTORICO WHERE HST_DATARG >= ? AND HST_DATARG < ?");
    QVariantList values{QDateTime(filter.from, QTime(0, 0)), QDateTime(filter.to.addDays(1), QTime(0, 0))};
    if (filter.client) {
        sql += QStringLiteral(" AND (QELCLIENTE_QELCODIGO = ? OR (HST_CODITEM = ? AND HST_EVENTO >= 16 AND "
                              "HST_EVENTO <= 18))");
        values << *filter.client << *filter.client;
    }
    if (filter.operatorCode) {
        sql += QStringLiteral(" AND (USUARIO_USUCODIGO = ? OR (HST_CODITEM = ? AND HST_EVENTO >= 32 AND "
                              "HST_EVENTO <= 34))");
        values << *filter.operatorCode << *filter.operatorCode;
    }
    if (filter.action) {
        sql += QStringLiteral(" AND HST_EVENTO = ?");
        values << *filter.action;
    }
    sql += QStringLiteral(" ORDER BY HST_DATARG, HST_CODIGO DESC");

    if (!db.isOpen())
        return makeError(QStringLiteral("The database connection is closed"));
    // Read straight from the cursor: a list of records per row would cost
    // more than the rows themselves on a long history.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return makeError(query.lastError().text().trimmed());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return makeError(query.lastError().text().trimmed());
    std::vector<HistoryEntry> entries;
    while (query.next()) {
        entries.push_back(HistoryEntry{query.value(0).toInt(), query.value(1).toDateTime(), query.value(2).toInt(),
                                       query.value(3).toInt(), query.value(4).toInt(), query.value(5).toInt()});
    }
    if (query.lastError().isValid())
        return makeError(query.lastError().text().trimmed());
    return entries;
}

QStringList historyHeaders()
{
    return {TranslateCaption("Cod"), TranslateCaption("Data"), TranslateCaption("Responsável"),
            TranslateCaption("Ocorrência"), TranslateCaption("Cliente/Usuário")};
}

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
        return entry.data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case ColResponsavel:
        return names.operatorName(entry.operador);
    case ColOcorrencia:
        return HistoryActionName(entry.evento);
    case ColClienteUsuario:
        return historySubjectName(entry, names);
    default:
        return {};
    }
}

} // namespace qel
