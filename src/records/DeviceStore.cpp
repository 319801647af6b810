/*
 * Keeps one stored copy of a client's device table in DISPRFQEL: storeDevices deletes the client's
 * rows and inserts the new image inside one transaction, and readDevices returns the first size
 * bytes of the stored blob.
 */
#include "records/DeviceStore.h"

#include "db/Sql.h"

namespace qel::records {

Status storeDevices(const QSqlDatabase &db, qint64 clientCode, qint64 operatorCode, const QByteArray &image)
{
    db::Transaction tx(db);
    if (!tx.started())
        return tx.started();
    // Deleting every row of the client before the insert keeps at most one row per client.
    const Status removed =
        db::Query(db, QStringLiteral("DELETE FROM DISPRFQEL WHERE QELCLIENTE_QELCODIGO=?")).bind(clientCode).exec();
    if (!removed)
        return removed;
    const Status inserted =
        db::Query(db, QStringLiteral("INSERT INTO DISPRFQEL (QELCLIENTE_QELCODIGO,USUARIO_USUCODIGO,DRF_DATARG,"
                                     "DRF_BINDADOS) values (?,?,'NOW',?)"))
            .bind(clientCode)
            .bind(operatorCode)
            .bind(image)
            .exec();
    // Returning before commit leaves the transaction uncommitted, so the delete above does not
    // take effect either.
    if (!inserted)
        return inserted;
    return tx.commit();
}

Result<std::optional<QByteArray>> readDevices(const QSqlDatabase &db, qint64 clientCode, int size)
{
    Result<std::optional<QSqlRecord>> row =
        db::Query(db, QStringLiteral("SELECT DRF_BINDADOS FROM DISPRFQEL WHERE QELCLIENTE_QELCODIGO=?"))
            .bind(clientCode)
            .firstRow();
    if (!row)
        return row.error();
    // A client with no row gives an empty optional, not an error.
    if (!row->has_value())
        return std::optional<QByteArray>{};
    const QByteArray blob = (*row)->value(0).toByteArray();
    // A 100-byte blob read with size 120 gives nothing; read with size 80 it gives its first 80
    // bytes.
    if (blob.size() < size)
        return std::optional<QByteArray>{};
    return std::optional<QByteArray>(blob.left(size));
}

} // namespace qel::records
