/*
 * Writes, lists and reads event downloads in EVENTOQEL. storeEventDownload checks the byte count,
 * takes a generator key and inserts one row. listEventDownloads hands its query to storedRows.
 * readEventDownload fetches one row by code and refuses it unless it belongs to the given client
 * and its bytes and pointer describe a whole ring.
 */
#include "records/EventStore.h"

#include "base/Language.h"
#include "db/Sql.h"
#include "records/EventLog.h"

#include <QSqlRecord>

namespace qel::records {

Result<qint64> storeEventDownload(const QSqlDatabase &db, qint64 clientCode, qint64 operatorCode, std::uint8_t firmware,
                                  int last, const QByteArray &ring, const QDateTime &when)
{
    // Only the exact stored size, the ring plus the byte after it (2049), is accepted, so 2048 or
    // 2050 bytes are refused before any key is used.
    if (ring.size() != kStoredEventBytes)
        return makeError(Translate("Registro de eventos incompleto"));
    // The key is taken first: it names this row even when another desk stores
    // a download of the same client at the same moment.
    Result<qint64> key = db::nextKey(db, QStringLiteral("GEN_EVENTOQEL_ID"));
    if (!key)
        return key.error();
    // The time is kept to the second, as the list shows it.
    QDateTime stamp = when;
    // Rebuilding the time from hour, minute and second drops the milliseconds, so 10:15:42.731 is
    // stored as 10:15:42.
    stamp.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
    const Status inserted =
        db::Query(db, QStringLiteral("INSERT INTO EVENTOQEL (EVT_CODIGO,QELCLIENTE_QELCODIGO,USUARIO_USUCODIGO,"
                                     "EVT_DATARG,EVT_VFIRMWARE,EVT_PTRWRITE,EVT_BINDADOS) values (?,?,?,?,?,?,?)"))
            .bind(*key)
            .bind(clientCode)
            .bind(operatorCode)
            .bind(stamp)
            .bind(int(firmware))
            .bind(last)
            .bind(ring)
            .exec();
    if (!inserted)
        return inserted.error();
    return *key;
}

Result<QList<EventDownload>> listEventDownloads(const QSqlDatabase &db, qint64 clientCode)
{
    return storedRows(db,
                      QStringLiteral("SELECT EVT_CODIGO, EVT_DATARG, USUARIO_USUCODIGO FROM EVENTOQEL "
                                     "WHERE QELCLIENTE_QELCODIGO=? ORDER BY EVT_DATARG DESC, EVT_CODIGO DESC"),
                      clientCode);
}

Result<StoredEvents> readEventDownload(const QSqlDatabase &db, qint64 clientCode, qint64 code)
{
    Result<std::optional<QSqlRecord>> row =
        db::Query(db, QStringLiteral("SELECT EVT_CODIGO, QELCLIENTE_QELCODIGO, EVT_DATARG, EVT_VFIRMWARE, "
                                     "EVT_PTRWRITE, EVT_BINDADOS FROM EVENTOQEL WHERE EVT_CODIGO=?"))
            .bind(code)
            .firstRow();
    if (!row)
        return row.error();
    // A row of another client is reported exactly like a missing row.
    if (!row->has_value() || (*row)->value(1).toLongLong() != clientCode)
        return makeError(Translate("Registro de eventos não encontrado"));
    const QSqlRecord &r = **row;
    StoredEvents s;
    s.code = r.value(0).toLongLong();
    s.clientCode = r.value(1).toLongLong();
    s.when = r.value(2).toDateTime();
    s.firmware = static_cast<std::uint8_t>(r.value(3).toInt());
    s.last = r.value(4).toInt();
    s.ring = r.value(5).toByteArray();
    // Bytes past the ring are allowed, but the ring must hold at least its 2048 bytes and the
    // newest-record index must lie in 0..255.
    if (s.ring.size() < kEventRingBytes || s.last < 0 || s.last >= kEventRecords)
        return makeError(Translate("Registro de eventos danificado"));
    return s;
}

} // namespace qel::records
