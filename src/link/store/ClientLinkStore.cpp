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

} // namespace qel::link
