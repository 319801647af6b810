#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// A client's backups: the stored configurations (CONFIGQEL) and message sets
// (MESSAGEQEL) older than its current one of each kind. Stored rows are never
// changed; a backup can only be listed, opened by its code or removed.
namespace qel::records {

// The values are the kind numbers the main window receives after a choice.
enum class BackupKind { Configuracao = 1, Mensagens = 2 };

struct BackupRow {
    BackupKind kind = BackupKind::Configuracao;
    qint64 code = 0;
    QDateTime when;
    // Also for operators deleted since (the name the history keeps); empty
    // when no name is known.
    QString operatorName;
};

// The client's backups: every stored configuration except the newest by
// code (the client's current configuration), newest first, then every stored
// message set except the newest by code, newest first. A row stored by an
// operator who has since been deleted is listed all the same.
Result<QList<BackupRow>> listBackups(const QSqlDatabase &db, qint64 clientCode);

// Removes one backup row from the table of its kind, in a transaction of its
// own. Refuses the client's current row of that kind, a row of another client
// and a row that no longer exists.
Status removeBackup(const QSqlDatabase &db, qint64 clientCode, BackupKind kind, qint64 code);

// "dd/mm/yyyy hh:nn:ss" for configurations, "dd/mm/yyyy hh:nn" for messages.
QString backupDateText(const BackupRow &row);
// "Configurações" / "Mensagens", translated.
QString backupKindText(BackupKind kind);

} // namespace qel::records
