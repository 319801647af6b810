/*
 * Reads and writes the communication settings and client fields the link needs, through db::Query.
 * readMdmConfigRow is the one MDMCONFIG reader: the maximum connection time and the modem settings
 * are both built on it, and each turns a failed read or a missing row into its default. Each
 * update runs in its own transaction and is committed only after it succeeds.
 */
#include "link/store/ClientLinkStore.h"

#include "db/Sql.h"
#include "link/session/ConexaoSession.h"

namespace qel::link {

Result<std::optional<MdmConfigRow>> readMdmConfigRow(const QSqlDatabase &db)
{
    // FIRST 1 reads a single row even if the table holds more.
    const Result<std::optional<QSqlRecord>> row =
        db::Query(db, QStringLiteral("SELECT FIRST 1 MDM_DURACAO, MDM_HABSERIAL, MDM_PRTSERIAL, MDM_HABILITADO, "
                                     "MDM_PORTA, MDM_FABRICA, MDM_INITSTR FROM MDMCONFIG"))
            .firstRow();
    if (!row)
        return row.error();
    // An empty table is a success with no row, not an error.
    if (!row->has_value())
        return std::optional<MdmConfigRow>();
    const QSqlRecord &r = **row;
    MdmConfigRow config;
    config.duracao = r.value(0).toInt();
    // Only a stored 1 turns a flag on; 0, NULL or any other value leaves it off.
    config.habSerial = r.value(1).toInt() == 1;
    config.prtSerial = r.value(2).toInt();
    config.habilitado = r.value(3).toInt() == 1;
    config.porta = r.value(4).toInt();
    config.fabrica = r.value(5).toInt();
    config.initStr = r.value(6).toString();
    return std::optional<MdmConfigRow>(config);
}

qint64 readMaximumConnectionMs(const QSqlDatabase &db)
{
    const Result<std::optional<MdmConfigRow>> row = readMdmConfigRow(db);
    // A failed read and a missing row both pass 0, so maximumConnectionMs chooses the default.
    return maximumConnectionMs(row && row->has_value() ? (*row)->duracao : 0);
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
    // On a failed update the error is returned and commit is not reached.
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
    const Result<std::optional<MdmConfigRow>> row = readMdmConfigRow(db);
    if (!row || !row->has_value())
        return {};
    const MdmConfigRow &r = **row;
    // Only the init string is trimmed; fabrica and duracao are not part of ModemConfig.
    return ModemConfig{r.habilitado, r.porta, r.initStr.trimmed(), r.habSerial, r.prtSerial};
}

} // namespace qel::link
