/*
 * Writes the activity history to the database. GravaHistorico first reserves a key from the
 * GEN_HISTORICO_ID generator. It then inserts a HISTORICO row whose client and item columns are
 * narrowed by historyClientFor and historyItemFor. When a change text is given, it adds a
 * HISTALTERA row under the same key. GravaNomeRemovido separately stores a name with its action
 * and item in DELHISTOR.
 */
#include "history/HistoryWriter.h"

#include "base/NameTables.h"
#include "db/Sql.h"

namespace qel {

int historyClientFor(int action, const HistoryAuthor &author)
{
    // Actions in the closed range Login through AlteracaoUsuario carry client 0, whatever client
    // is open; every other action carries author.openClientCode.
    return action >= history_action::Login && action <= history_action::AlteracaoUsuario ? 0 : author.openClientCode;
}

int historyItemFor(int action, int item)
{
    using namespace history_action;
    // Only the listed actions keep the caller's item; any other action stores 0, even when an item
    // is passed.
    switch (action) {
    case InsercaoCliente:
    case RemocaoCliente:
    case AlteracaoCliente:
    case InsercaoUsuario:
    case RemocaoUsuario:
    case AlteracaoUsuario:
    case AlteracaoConfiguracao:
    case RecuperacaoBackup:
    case AlteracaoMensagens:
    case RecuperacaoMensagens:
    case RemocaoBackup:
        return item;
    default:
        return 0;
    }
}

bool GravaHistorico(const QSqlDatabase &db, const HistoryAuthor &author, int action, int item, const QString &changes)
{
    // The key is taken before the insert so the HISTALTERA row can point at it; without a key
    // nothing is written and the result is false.
    const Result<qint64> key = db::nextKey(db, QStringLiteral("GEN_HISTORICO_ID"));
    if (!key)
        return false;
    const bool written =
        db::Query(db, QStringLiteral("INSERT INTO HISTORICO (HST_CODIGO, HST_DATARG, QELCLIENTE_QELCODIGO, "
                                     "USUARIO_USUCODIGO, HST_EVENTO, HST_CODITEM) "
                                     "VALUES (?, CAST('NOW' AS TIMESTAMP), ?, ?, ?, ?)"))
            .bind(*key)
            .bind(historyClientFor(action, author))
            .bind(author.operatorCode)
            .bind(action)
            .bind(historyItemFor(action, item))
            .exec()
            .ok();
    // The change text is written only after the main row succeeded. A failed second insert returns
    // false even though the HISTORICO row stays.
    if (!written || changes.isEmpty())
        return written;
    return db::Query(db, QStringLiteral("INSERT INTO HISTALTERA (HSA_CODHIST, HSA_TEXTO) VALUES (?, ?)"))
        .bind(*key)
        .bind(changes.left(kHistoryChangesLength))
        .exec()
        .ok();
}

bool GravaNomeRemovido(const QSqlDatabase &db, int action, int item, const QString &name)
{
    // Here the key comes from GEN_ID inside the statement itself, so no separate generator call is
    // made.
    return db::Query(db,
                     QStringLiteral("INSERT INTO DELHISTOR (DEL_CODIGO, DEL_OCORRENCIA, DEL_CODITEM, DEL_DESCRICAO) "
                                    "VALUES (GEN_ID(GEN_DELHISTOR_ID, 1), ?, ?, ?)"))
        .bind(action)
        .bind(item)
        .bind(name)
        .exec()
        .ok();
}

} // namespace qel
