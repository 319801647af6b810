#pragma once

#include "base/Result.h"
#include "db/FirebirdClient.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "support/TempHome.h"

namespace qel::test {

// Writes Qeltrix.INI of the temporary program directory: one "key=value" per
// element, all in section [BD].
void writeBdSettings(const TempHome &home, const QStringList &lines);

// The embedded engine's login; it checks no password.
db::Login embeddedLogin();

// A database file in the schema older versions left behind: the base tables
// without any upgrade step. `extraStatements` run after the base schema (to
// add columns of intermediate versions).
Status createOldSchemaDatabase(const QString &databaseName, const db::Login &owner, const QString &programLogin,
                               const QStringList &extraStatements = {});

// The columns of a table, in upper case and sorted.
QStringList columnsOf(const QSqlDatabase &db, const QString &table);
// The user tables, indexes and every column with its type: what an upgrade
// may change.
QStringList catalogueSnapshot(const QSqlDatabase &db);

// The test server on 127.0.0.1:3050 started by tests/services.d/firebird.sh.
bool firebirdServerRunning();
// An unused TCP port on 127.0.0.1: nothing answers there.
int closedLoopbackPort();

} // namespace qel::test
