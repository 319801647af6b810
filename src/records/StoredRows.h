#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The stored rows of a client (event downloads, message sets) as the lists of
// the pages offer them: when and by whom.
namespace qel::records {

struct StoredRow {
    qint64 code = 0;
    QDateTime when;       // to the second
    int operatorCode = 0; // who stored it
    QString operatorName; // also for operators deleted since
};
// "dd/mm/yyyy hh:nn:ss - operator name".
QString storedRowText(const StoredRow &row);

// The rows `sql` selects for the client (its one parameter), as code, time
// and operator code, with the operators' names.
Result<QList<StoredRow>> storedRows(const QSqlDatabase &db, const QString &sql, qint64 clientCode);

} // namespace qel::records
