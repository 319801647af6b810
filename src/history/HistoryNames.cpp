/*
 * Resolves operator and client codes to display names. The live table row is preferred; otherwise
 * the newest description kept in DELHISTOR under the matching removal action is used. The single
 * look-ups query once or twice per code. HistoryNameBook::load reads whole tables through fill and
 * builds maps meant to give the same answers.
 */
#include "history/HistoryNames.h"

#include "base/NameTables.h"
#include "db/Sql.h"

#include <QSqlRecord>

namespace qel {
namespace {

// The live row's name wins; a deleted one keeps the newest name kept for it.
QString lookUp(const QSqlDatabase &db, const QString &liveSql, int deletedAction, int code)
{
    // Code 0 means no operator or client and never reaches the database.
    if (code == 0)
        return {};
    Result<std::optional<QSqlRecord>> live = db::Query(db, liveSql).bind(code).firstRow();
    // A failed or empty live query falls through to the kept name; a failed kept query yields an
    // empty name.
    if (live && live->has_value())
        return (*live)->value(0).toString();
    Result<QVariant> kept = db::Query(db, QStringLiteral("SELECT FIRST 1 DEL_DESCRICAO FROM DELHISTOR "
                                                         "WHERE DEL_CODITEM = ? AND DEL_OCORRENCIA = ? "
                                                         "ORDER BY DEL_CODIGO DESC"))
                                .bind(code)
                                .bind(deletedAction)
                                .value();
    return kept ? kept->toString() : QString();
}

Status fill(const QSqlDatabase &db, const QString &liveSql, int deletedAction, QHash<int, QString> &names)
{
    // Oldest first, so that the newest kept name of a code is the one left.
    auto kept = db::Query(db, QStringLiteral("SELECT DEL_CODITEM, DEL_DESCRICAO FROM DELHISTOR "
                                             "WHERE DEL_OCORRENCIA = ? ORDER BY DEL_CODIGO"))
                    .bind(deletedAction)
                    .rows();
    if (!kept)
        return kept.error();
    // Later rows overwrite earlier ones in the hash, so for a code kept twice the row with the
    // higher DEL_CODIGO wins.
    for (const QSqlRecord &row : *kept)
        names.insert(row.value(0).toInt(), row.value(1).toString());
    // Live rows are inserted last and overwrite any kept name, matching lookUp's preference for
    // the live row.
    auto live = db::Query(db, liveSql).rows();
    if (!live)
        return live.error();
    for (const QSqlRecord &row : *live)
        names.insert(row.value(0).toInt(), row.value(1).toString());
    return {};
}

} // namespace

QString NomeOperadorHistorico(const QSqlDatabase &db, int code)
{
    return lookUp(db, QStringLiteral("SELECT USU_NOME FROM USUARIO WHERE USU_CODIGO = ?"),
                  history_action::RemocaoUsuario, code);
}

QString NomeClienteHistorico(const QSqlDatabase &db, int code)
{
    return lookUp(db, QStringLiteral("SELECT QEL_CLIENTE FROM QELCLIENTE WHERE QEL_CODIGO = ?"),
                  history_action::RemocaoCliente, code);
}

Result<HistoryNameBook> HistoryNameBook::load(const QSqlDatabase &db)
{
    HistoryNameBook book;
    // Operators load first; the first failure is returned and the partly filled book is discarded.
    if (Status status = fill(db, QStringLiteral("SELECT USU_CODIGO, USU_NOME FROM USUARIO"),
                             history_action::RemocaoUsuario, book.m_operators);
        !status)
        return status.error();
    if (Status status = fill(db, QStringLiteral("SELECT QEL_CODIGO, QEL_CLIENTE FROM QELCLIENTE"),
                             history_action::RemocaoCliente, book.m_clients);
        !status)
        return status.error();
    return book;
}

} // namespace qel
