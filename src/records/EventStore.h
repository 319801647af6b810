#pragma once

#include "base/Result.h"
#include "records/StoredRows.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <cstdint>

// Stored event downloads (EVENTOQEL): every download is a new row, never
// changed afterwards.
namespace qel::records {

// One stored download as the "Registro" list offers it.
using EventDownload = StoredRow;
// "dd/mm/yyyy hh:nn:ss - operator name".
inline QString eventDownloadText(const EventDownload &download)
{
    return storedRowText(download);
}

// A stored download's contents.
struct StoredEvents {
    qint64 code = 0;
    qint64 clientCode = 0;
    QDateTime when;
    std::uint8_t firmware = 0; // the panel's version byte at the download
    int last = 255;            // the newest record
    QByteArray ring;           // the stored bytes (the ring and one byte more)
};

// Stores a download and returns its row code. Runs in the caller's
// transaction when there is one. `ring` must hold the 2049 stored bytes.
Result<qint64> storeEventDownload(const QSqlDatabase &db, qint64 clientCode, qint64 operatorCode, std::uint8_t firmware,
                                  int last, const QByteArray &ring,
                                  const QDateTime &when = QDateTime::currentDateTime());

// The client's stored downloads, newest first.
Result<QList<EventDownload>> listEventDownloads(const QSqlDatabase &db, qint64 clientCode);

// One stored download of the client; an error when the row does not exist or
// belongs to another client, or when its bytes are not a whole ring.
Result<StoredEvents> readEventDownload(const QSqlDatabase &db, qint64 clientCode, qint64 code);

} // namespace qel::records
