#include "records/BackupList.h"

#include "base/Language.h"
#include "db/Sql.h"
#include "history/HistoryNames.h"

#include <QSqlRecord>

#include <array>
#include <optional>

namespace qel::records {
namespace {

// The statements of each kind of stored row, written out whole so that no
// table or column name is pasted into a statement at run time.
struct KindStatements {
    BackupKind kind;
    // code, time, operator code of the client's rows, newest first.
    const char *list;
    // the client of one row.
    const char *owner;
    // the client's newest code.
    const char *newest;
    // one row of the client.
    const char *remove;
};

constexpr std::array<KindStatements, 2> kKinds{{
    {BackupKind::Configuracao,
     "SELECT CFG_CODIGO, CFG_DATAOPE, USUARIO_USUCODIGO FROM CONFIGQEL WHERE QELCLIENTE_QELCODIGO=? "
     "ORDER BY CFG_CODIGO DESC",
     "SELECT QELCLIENTE_QELCODIGO FROM CONFIGQEL WHERE CFG_CODIGO=?",
     "SELECT max(CFG_CODIGO) FROM CONFIGQEL WHERE QELCLIENTE_QELCODIGO=?",
     "DELETE FROM CONFIGQEL WHERE CFG_CODIGO=? AND QELCLIENTE_QELCODIGO=?"},
    {BackupKind::Mensagens,
     "SELECT MSG_CODIGO, MSG_DATARG, USUARIO_USUCODIGO FROM MESSAGEQEL WHERE QELCLIENTE_QELCODIGO=? "
     "ORDER BY MSG_CODIGO DESC",
     "SELECT QELCLIENTE_QELCODIGO FROM MESSAGEQEL WHERE MSG_CODIGO=?",
     "SELECT max(MSG_CODIGO) FROM MESSAGEQEL WHERE QELCLIENTE_QELCODIGO=?",
     "DELETE FROM MESSAGEQEL WHERE MSG_CODIGO=? AND QELCLIENTE_QELCODIGO=?"},
}};

const KindStatements *statementsOf(BackupKind kind)
{
    for (const KindStatements &k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

Error notFound()
{
    return makeError(Translate("Registro de backup não encontrado"));
}

} // namespace

Result<QList<BackupRow>> listBackups(const QSqlDatabase &db, qint64 clientCode)
{
    // The names come from the history's book, which also knows the operators
    // deleted since: a join with USUARIO would drop their backups.
    Result<HistoryNameBook> names = HistoryNameBook::load(db);
    if (!names)
        return names.error();
    QList<BackupRow> backups;
    for (const KindStatements &k : kKinds) {
        Result<QList<QSqlRecord>> rows = db::Query(db, QString::fromLatin1(k.list)).bind(clientCode).rows();
        if (!rows)
            return rows.error();
        // The first row is the newest by code: the client's current one.
        for (qsizetype i = 1; i < rows->size(); ++i) {
            const QSqlRecord &record = rows->at(i);
            BackupRow row;
            row.kind = k.kind;
            row.code = record.value(0).toLongLong();
            row.when = record.value(1).toDateTime();
            row.operatorName = names->operatorName(record.value(2).toInt());
            backups.append(row);
        }
    }
    return backups;
}

Status removeBackup(const QSqlDatabase &db, qint64 clientCode, BackupKind kind, qint64 code)
{
    const KindStatements *k = statementsOf(kind);
    if (k == nullptr)
        return notFound();
    db::Transaction tx(db);
    if (!tx.started())
        return tx.started();
    Result<QVariant> owner = db::Query(db, QString::fromLatin1(k->owner)).bind(code).value();
    if (!owner)
        return owner.error();
    if (owner->isNull() || owner->toLongLong() != clientCode)
        return notFound();
    // Read in the same transaction as the deletion: a row stored meanwhile by
    // another desk is either seen here or is newer than this one anyway.
    Result<QVariant> newest = db::Query(db, QString::fromLatin1(k->newest)).bind(clientCode).value();
    if (!newest)
        return newest.error();
    if (newest->toLongLong() == code)
        return makeError(Translate("O registro atual do cliente não é um backup"));
    Result<int> removed = db::Query(db, QString::fromLatin1(k->remove)).bind(code).bind(clientCode).affectedRows();
    if (!removed)
        return removed.error();
    if (*removed != 1)
        return notFound();
    return tx.commit();
}

QString backupDateText(const BackupRow &row)
{
    return row.when.toString(row.kind == BackupKind::Configuracao ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                                                  : QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString backupKindText(BackupKind kind)
{
    return kind == BackupKind::Configuracao ? Translate("Configurações") : Translate("Mensagens");
}

} // namespace qel::records
