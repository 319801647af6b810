/*
 * Keeps a client's message images in MESSAGEQEL, one inserted row per store. storeMessages takes a
 * generator key and inserts with the server's timestamp; newestMessagesCode, readMessages and
 * listMessages read the rows back, the newest set being the row with the highest code.
 */
#include "records/MessageStore.h"

#include "base/Language.h"
#include "db/Sql.h"

#include <QSqlRecord>

namespace qel::records {

Result<qint64> storeMessages(const QSqlDatabase &db, qint64 clientCode, qint64 operatorCode, const QByteArray &image,
                             std::optional<int> model)
{
    // The key is taken first: it names this row even when another desk stores
    // names of the same client at the same moment.
    Result<qint64> key = db::nextKey(db, QStringLiteral("GEN_MESSAGEQEL_ID"));
    if (!key)
        return key.error();
    const Status inserted =
        db::Query(db, QStringLiteral("INSERT INTO MESSAGEQEL (MSG_CODIGO,QELCLIENTE_QELCODIGO,USUARIO_USUCODIGO,"
                                     "MSG_DATARG,MSG_BINDADOS,MSG_MODELO) values (?,?,?,CAST('NOW' AS TIMESTAMP),?,?)"))
            .bind(*key)
            .bind(clientCode)
            .bind(operatorCode)
            .bind(image)
            .bind(model ? QVariant(*model) : QVariant())
            .exec();
    if (!inserted)
        return inserted.error();
    return *key;
}

Result<qint64> newestMessagesCode(const QSqlDatabase &db, qint64 clientCode)
{
    Result<QVariant> newest =
        db::Query(db, QStringLiteral("SELECT max(MSG_CODIGO) FROM MESSAGEQEL WHERE QELCLIENTE_QELCODIGO=?"))
            .bind(clientCode)
            .value();
    if (!newest)
        return newest.error();
    // max() over a client with no rows yields a single NULL, reported as 0.
    return newest->isNull() ? qint64{0} : newest->toLongLong();
}

Result<StoredMessages> readMessages(const QSqlDatabase &db, qint64 clientCode, qint64 code)
{
    Result<std::optional<QSqlRecord>> row =
        db::Query(db, QStringLiteral("SELECT MSG_CODIGO, QELCLIENTE_QELCODIGO, MSG_DATARG, MSG_BINDADOS, MSG_MODELO "
                                     "FROM MESSAGEQEL WHERE MSG_CODIGO=?"))
            .bind(code)
            .firstRow();
    if (!row)
        return row.error();
    // A row of another client is refused exactly like a missing one.
    if (!row->has_value() || (*row)->value(1).toLongLong() != clientCode)
        return makeError(Translate(QStringLiteral("Mensagens gravadas não encontradas")));
    const QSqlRecord &r = **row;
    StoredMessages s;
    s.code = r.value(0).toLongLong();
    s.clientCode = r.value(1).toLongLong();
    s.when = r.value(2).toDateTime();
    s.image = r.value(3).toByteArray();
    if (!r.value(4).isNull())
        s.model = r.value(4).toInt();
    return s;
}

Result<QList<MessageBackup>> listMessages(const QSqlDatabase &db, qint64 clientCode)
{
    return storedRows(db,
                      QStringLiteral("SELECT MSG_CODIGO, MSG_DATARG, USUARIO_USUCODIGO FROM MESSAGEQEL "
                                     "WHERE QELCLIENTE_QELCODIGO=? ORDER BY MSG_CODIGO DESC"),
                      clientCode);
}

} // namespace qel::records
