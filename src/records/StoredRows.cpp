/*
 * Turns the rows a caller's query returns for one client into StoredRow values and a display line.
 * storedRows reads columns 0, 1 and 2 as code, time and operator code, and names each operator
 * from a history name book loaded once per call.
 */
#include "records/StoredRows.h"

#include "db/Sql.h"
#include "history/HistoryNames.h"

#include <QSqlRecord>

namespace qel::records {

QString storedRowText(const StoredRow &row)
{
    return row.when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - ") + row.operatorName;
}

Result<QList<StoredRow>> storedRows(const QSqlDatabase &db, const QString &sql, qint64 clientCode)
{
    Result<QList<QSqlRecord>> rows = db::Query(db, sql).bind(clientCode).rows();
    if (!rows)
        return rows.error();
    // Loaded only after the query succeeds; a failure of either returns its error and no partial
    // list.
    Result<HistoryNameBook> names = HistoryNameBook::load(db);
    if (!names)
        return names.error();
    QList<StoredRow> list;
    for (const QSqlRecord &record : *rows) {
        StoredRow row;
        row.code = record.value(0).toLongLong();
        row.when = record.value(1).toDateTime();
        row.operatorCode = record.value(2).toInt();
        row.operatorName = names->operatorName(row.operatorCode);
        list.append(row);
    }
    return list;
}

} // namespace qel::records
