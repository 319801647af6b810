#include "link/store/ClientLinkStore.h"

#include "db/Sql.h"
#include "link/ConexaoSession.h"

namespace qel::link {

qint64 readMaximumConnectionMs(const QSqlDatabase &db)
{
    const Result<QVariant> minutes = db::Query(db, QStringLiteral("SELECT MDM_DURACAO FROM MDMCONFIG")).value();
    return maximumConnectionMs(minutes && minutes->isValid() ? minutes->toInt() : 0);
}

Status AtualizaVersaoFirmwareBD(const QSqlDatabase &db, int clientCode, std::uint8_t version)
{
    db::Transaction tx(db);
    if (!tx.started())
        return tx.started();
    const Status updated = db::Query(db, QStringLiteral("UPDATE QELCLIENTE SET QEL_VFIRMWARE=? WHERE QEL_CODIGO=?"))
                               .bind(int(version))
                               .bind(clientCode)
                               .exec();
    if (!updated)
        return updated;
    return tx.commit();
}

Status storeLastConnectionKind(const QSqlDatabase &db, int clientCode, ConnectionKind kind)
{
    db::Transaction tx(db);
    if (!tx.started())
        return tx.started();
    const Status updated = db::Query(db, QStringLiteral("UPDATE QELCLIENTE SET QEL_LASTCONN=? WHERE QEL_CODIGO=?"))
                               .bind(static_cast<int>(kind))
                               .bind(clientCode)
                               .exec();
    if (!updated)
        return updated;
    return tx.commit();
}

ModemConfig readModemConfig(const QSqlDatabase &db)
{
    const Result<std::optional<QSqlRecord>> row =
        db::Query(db, QStringLiteral("SELECT MDM_HABILITADO, MDM_PORTA, MDM_INITSTR, MDM_HABSERIAL, MDM_PRTSERIAL "
                                     "FROM MDMCONFIG"))
            .firstRow();
    ModemConfig config;
    if (!row || !row->has_value())
        return config;
    const QSqlRecord &r = **row;
    config.modemEnabled = r.value(0).toInt() == 1;
    config.modemPort = r.value(1).toInt();
    config.initString = r.value(2).toString().trimmed();
    config.serialEnabled = r.value(3).toInt() == 1;
    config.serialPort = r.value(4).toInt();
    return config;
}

} // namespace qel::link
