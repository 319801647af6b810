#pragma once

#include "base/Result.h"
#include "db/FirebirdClient.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The schema of a Qeltrix database: the base tables a database is created
// with, and the upgrade that every start runs to add what later versions
// introduced.
namespace qel::db {

// Catalogue tests; names in upper case, as the catalogue stores them.
Result<bool> ExisteTabela(const QSqlDatabase &db, const QString &table);
Result<bool> ExisteCampo(const QSqlDatabase &db, const QString &column, const QString &table);
Result<bool> existsIndex(const QSqlDatabase &db, const QString &index);
// The declared length in characters of a text column; 0 when it is missing.
Result<int> columnLength(const QSqlDatabase &db, const QString &column, const QString &table);

// Adds the tables, columns and indexes of later versions that `db` lacks.
// Every object is tested on its own before it is added, so an upgrade that
// stopped half-way is completed by the next start, and a database that is
// already up to date is left untouched. `programLogin` is granted rights on
// the tables the upgrade creates.
Status AtualizaEstruturaBD(const QSqlDatabase &db, const QString &programLogin);

// The statements of the base schema (resources/QelBaseSchema.sql) for the
// given program login.
Result<QStringList> baseSchemaStatements(const QString &programLogin);

// Creates the base schema in an empty database and writes the built-in
// administrator (code 1, login ADMIN) with `adminPassword` enciphered.
Status createBaseSchema(const QSqlDatabase &db, const QString &programLogin, const QString &adminPassword);

// A new database at `databaseName` (file path or "host:path"), created as
// `owner`, with the base schema and every upgrade step applied: what
// "qelctl db init" makes.
Status createNewDatabase(const QString &databaseName, const Login &owner, const QString &programLogin,
                         const QString &adminPassword, ForcedWrites forcedWrites = ForcedWrites::On);

} // namespace qel::db
