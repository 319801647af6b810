#pragma once

#include "base/Result.h"
#include "records/StoredRows.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// Stored sets of display texts (MESSAGEQEL): every store is a new row, never
// changed afterwards. A client's newest row is its current set of names; the
// older ones are its message backups.
namespace qel::records {

// One stored set as a list of backups offers it (the server's time of the
// store).
using MessageBackup = StoredRow;
// "dd/mm/yyyy hh:nn:ss - operator name".
inline QString messageBackupText(const MessageBackup &backup)
{
    return storedRowText(backup);
}

// A stored set's contents: the messages image as it was stored.
struct StoredMessages {
    qint64 code = 0;
    qint64 clientCode = 0;
    QDateTime when;
    QByteArray image;
    std::optional<int> model; // the model it was stored for; unknown for older rows
};

// Stores a messages image as a new row of the client, stamped with the
// server's time, and returns its code. Runs in the caller's transaction when
// there is one.
Result<qint64> storeMessages(const QSqlDatabase &db, qint64 clientCode, qint64 operatorCode, const QByteArray &image,
                             std::optional<int> model = {});

// The code of the client's newest stored set; 0 when it has none.
Result<qint64> newestMessagesCode(const QSqlDatabase &db, qint64 clientCode);

// One stored set of the client; an error when the row does not exist or
// belongs to another client.
Result<StoredMessages> readMessages(const QSqlDatabase &db, qint64 clientCode, qint64 code);

// The client's stored sets, newest first.
Result<QList<MessageBackup>> listMessages(const QSqlDatabase &db, qint64 clientCode);

} // namespace qel::records
