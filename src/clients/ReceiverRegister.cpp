/*
 * Reads and writes the IP receivers in table RECEPTORIP through db::Query, and turns each row into
 * a ReceptorIp by column position. Listing and loading share one SELECT prefix, so its column
 * order and receiverOf must change together. Saving validates and trims before any database work,
 * then inserts under a generated key or updates by code inside one transaction. Removal also runs
 * in its own transaction. Failures come back as Result errors that carry a translated message
 * rather than the database's own text.
 */
#include "clients/ReceiverRegister.h"

#include "base/Language.h"
#include "base/Platform.h"
#include "db/Sql.h"

#include <QSqlRecord>

namespace qel {
namespace {

// Columns are read by position (0 code, 1 description, 2 address, 3 port), matching the order in
// kColumns.
ReceptorIp receiverOf(const QSqlRecord &r)
{
    return ReceptorIp{r.value(0).toInt(), r.value(1).toString(), r.value(2).toString(), r.value(3).toInt()};
}

// Ends with a space so that a WHERE or ORDER BY clause can be appended directly.
const QString kColumns = QStringLiteral("SELECT RIP_CODIGO, RIP_DESCRICAO, RIP_ENDERECO, RIP_PORTA FROM RECEPTORIP ");

} // namespace

Result<QList<ReceptorIp>> listReceivers(const QSqlDatabase &db)
{
    auto rows = db::Query(db, kColumns + QStringLiteral("ORDER BY RIP_DESCRICAO, RIP_CODIGO")).rows();
    if (!rows)
        return rows.error();
    QList<ReceptorIp> receivers;
    for (const QSqlRecord &r : *rows)
        receivers << receiverOf(r);
    return receivers;
}

Result<ReceptorIp> carregaReceptor(const QSqlDatabase &db, int codigo)
{
    // row is a Result holding an optional record: the outer check covers a failed query, and the
    // inner one a code that matches no receiver.
    auto row = db::Query(db, kColumns + QStringLiteral("WHERE RIP_CODIGO = ?")).bind(codigo).firstRow();
    if (!row)
        return row.error();
    if (!row->has_value())
        return makeError(Translate("Não foi possível carregar informações do receptor IP"));
    return receiverOf(**row);
}

Result<int> PegaCodigoConexao(const QSqlDatabase &db, const QString &descricao)
{
    // An empty description returns 0 without querying, the same answer as for a description no
    // receiver has.
    if (descricao.isEmpty())
        return 0;
    // When several receivers share the description, FIRST 1 with ORDER BY gives the lowest code
    // among them.
    auto key = db::Query(db, QStringLiteral("SELECT FIRST 1 RIP_CODIGO FROM RECEPTORIP WHERE RIP_DESCRICAO = ? "
                                            "ORDER BY RIP_CODIGO"))
                   .bind(descricao)
                   .value();
    if (!key)
        return key.error();
    // A NULL or missing value gives an invalid QVariant, which is mapped to 0.
    return key->isValid() ? key->toInt() : 0;
}

ReceptorIp receptorPadrao(bool withDefaults)
{
    ReceptorIp receptor;
    if (withDefaults) {
        // Cut to the column width. With the untranslated caption, "Receptor IP " takes 12 of the
        // 30 characters, which leaves 18 for the computer name.
        receptor.descricao =
            (Translate("Receptor IP") + QLatin1Char(' ') + ComputerName()).left(kReceiverDescriptionLength);
        receptor.endereco = QStringLiteral("127.0.0.1");
    }
    return receptor;
}

Result<int> salvaReceptor(const QSqlDatabase &db, const ReceptorIp &receptor)
{
    // Trimming before truncating keeps leading spaces from using up the width. The checks below
    // see the text as it will be stored, so input made only of spaces counts as empty.
    const QString descricao = receptor.descricao.trimmed().left(kReceiverDescriptionLength);
    const QString endereco = receptor.endereco.trimmed().left(kReceiverAddressLength);
    if (descricao.isEmpty())
        return makeError(Translate("Informe uma descrição para o receptor IP"));
    if (endereco.isEmpty())
        return makeError(Translate("Informe o endereço IP ou nome do computador em que está instalado o receptor IP"));
    // A port no receiver can listen on would leave every client of this
    // receiver unreachable.
    if (receptor.porta < 1 || receptor.porta > 65535)
        return makeError(Translate("O número da porta deve ser entre 1 e 65535"));
    const Error failed = makeError(Translate("Não foi possível salvar informações do receptor IP"));
    db::Transaction tx(db);
    if (!tx.started())
        return failed;
    int codigo = receptor.codigo;
    if (codigo == 0) {
        // Only a new receiver (code 0) takes a key, and the generator's value is narrowed to int.
        auto key = db::nextKey(db, QStringLiteral("GEN_RECEPTORIP_ID"));
        if (!key)
            return failed;
        codigo = static_cast<int>(*key);
        if (!db::Query(db, QStringLiteral("INSERT INTO RECEPTORIP (RIP_CODIGO, RIP_DESCRICAO, RIP_ENDERECO, RIP_PORTA) "
                                          "VALUES (?, ?, ?, ?)"))
                 .bind(codigo)
                 .bind(descricao)
                 .bind(endereco)
                 .bind(receptor.porta)
                 .exec())
            return failed;
    } else {
        auto changed = db::Query(db, QStringLiteral("UPDATE RECEPTORIP SET RIP_DESCRICAO = ?, RIP_ENDERECO = ?, "
                                                    "RIP_PORTA = ? WHERE RIP_CODIGO = ?"))
                           .bind(descricao)
                           .bind(endereco)
                           .bind(receptor.porta)
                           .bind(codigo)
                           .affectedRows();
        // Exactly one row must change. Zero means no receiver has that code any more, and the save
        // then fails instead of inserting.
        if (!changed || *changed != 1)
            return failed;
    }
    if (!tx.commit())
        return failed;
    return codigo;
}

Status removeReceptor(const QSqlDatabase &db, int codigo)
{
    const Error failed = makeError(Translate("Não foi possível remover informações do receptor IP"));
    db::Transaction tx(db);
    if (!tx.started())
        return failed;
    // Only the statement's outcome is checked, so a code that matches no row still commits and
    // succeeds.
    if (!db::Query(db, QStringLiteral("DELETE FROM RECEPTORIP WHERE RIP_CODIGO = ?")).bind(codigo).exec())
        return failed;
    if (!tx.commit())
        return failed;
    return {};
}

} // namespace qel
