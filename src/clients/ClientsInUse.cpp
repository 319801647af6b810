/*
 * Keeps the ACESSOCLI marks that record which operator has which client open. Marking replaces all
 * of an operator's earlier marks within one transaction, and releasing deletes either one operator
 * and client pair or every row. Readers return either the set of marked client codes or the full
 * marks joined to client and operator names. The supervision list keys each mark with chave(), and
 * liberaMarca parses that key back into the pair it releases.
 */
#include "clients/ClientsInUse.h"

#include "base/Language.h"
#include "db/Sql.h"

#include <QSqlRecord>

namespace qel {

Status MarcaClienteEmUso(const QSqlDatabase &db, int operador, int cliente)
{
    db::Transaction tx(db);
    // The failed start is itself the Status returned, so the caller sees why no transaction began.
    if (!tx.started())
        return tx.started();
    // Deleting first leaves at most one mark per operator; when the insert fails, the function
    // returns before commit, so the delete is not committed either.
    if (Status removed =
            db::Query(db, QStringLiteral("DELETE FROM ACESSOCLI WHERE USU_CODIGO = ?")).bind(operador).exec();
        !removed)
        return removed;
    // The 'NOW' literal stamps ACC_DATA with the database server's time rather than the desk's.
    if (Status added = db::Query(db, QStringLiteral("INSERT INTO ACESSOCLI (USU_CODIGO, QEL_CODIGO, ACC_DATA) "
                                                    "VALUES (?, ?, 'NOW')"))
                           .bind(operador)
                           .bind(cliente)
                           .exec();
        !added)
        return added;
    return tx.commit();
}

Status LiberaClienteEmUso(const QSqlDatabase &db, int operador, int cliente)
{
    return db::Query(db, QStringLiteral("DELETE FROM ACESSOCLI WHERE USU_CODIGO = ? AND QEL_CODIGO = ?"))
        .bind(operador)
        .bind(cliente)
        .exec();
}

Status LiberaTodosClientes(const QSqlDatabase &db)
{
    return db::Query(db, QStringLiteral("DELETE FROM ACESSOCLI")).exec();
}

Result<QSet<int>> clientesEmUso(const QSqlDatabase &db)
{
    auto rows = db::Query(db, QStringLiteral("SELECT QEL_CODIGO FROM ACESSOCLI")).rows();
    if (!rows)
        return rows.error();
    QSet<int> codes;
    for (const QSqlRecord &r : *rows)
        codes.insert(r.value(0).toInt());
    return codes;
}

QString recusaClienteEmUso(const QSet<int> &emUso, int cliente)
{
    // An empty string means the client is free to select.
    return emUso.contains(cliente) ? Translate("Central em edição não pode ser selecionada") : QString();
}

QString MarcaEmUso::chave() const
{
    return QString::number(cliente) + QLatin1Char(';') + QString::number(operador);
}

Result<QList<MarcaEmUso>> marcasEmUso(const QSqlDatabase &db)
{
    // The LEFT JOINs keep marks whose client or operator row is gone, and their null names read as
    // empty strings; the oldest marks come first.
    auto rows = db::Query(db, QStringLiteral("SELECT a.QEL_CODIGO, a.USU_CODIGO, c.QEL_CLIENTE, a.ACC_DATA, u.USU_NOME "
                                             "FROM ACESSOCLI a LEFT JOIN QELCLIENTE c ON c.QEL_CODIGO = a.QEL_CODIGO "
                                             "LEFT JOIN USUARIO u ON a.USU_CODIGO = u.USU_CODIGO "
                                             "ORDER BY a.ACC_DATA, a.QEL_CODIGO"))
                    .rows();
    if (!rows)
        return rows.error();
    QList<MarcaEmUso> marks;
    for (const QSqlRecord &r : *rows)
        marks << MarcaEmUso{r.value(0).toInt(), r.value(1).toInt(), r.value(2).toString(), r.value(3).toDateTime(),
                            r.value(4).toString()};
    return marks;
}

Status liberaMarca(const QSqlDatabase &db, const QString &chave)
{
    // For example, "12;3" splits at index 2, giving client 12 and operator 3; a key without ';' or
    // with a non-numeric side returns success without touching the database.
    const qsizetype split = chave.indexOf(QLatin1Char(';'));
    if (split < 0)
        return {};
    bool clientOk = false;
    bool operatorOk = false;
    const int cliente = chave.left(split).trimmed().toInt(&clientOk);
    const int operador = chave.mid(split + 1).trimmed().toInt(&operatorOk);
    if (!clientOk || !operatorOk)
        return {};
    db::Transaction tx(db);
    if (!tx.started())
        return tx.started();
    if (Status removed = LiberaClienteEmUso(db, operador, cliente); !removed)
        return removed;
    return tx.commit();
}

QString inicioText(const QDateTime &inicio)
{
    // An invalid time, such as one read from a null ACC_DATA, shows as empty text.
    return inicio.isValid() ? inicio.toString(QStringLiteral("dd/MM HH:mm")) : QString();
}

} // namespace qel
