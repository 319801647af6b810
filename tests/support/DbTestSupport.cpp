/*
 * Support for the database tests: writing the settings file, building a database in an older
 * schema, reading the Firebird system catalogue and probing local TCP ports. The catalogue readers
 * return an empty list when their query fails.
 */
#include "support/DbTestSupport.h"

#include "db/Schema.h"
#include "db/Sql.h"

#include <QFile>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTcpSocket>

namespace qel::test {

void writeBdSettings(const TempHome &home, const QStringList &lines)
{
    // Lines are joined with CRLF and the file ends with one; e.g. {"Local=1"} is written as
    // "[BD]\r\nLocal=1\r\n".
    home.write(QStringLiteral("Qeltrix.INI"), ("[BD]\r\n" + lines.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
}

db::Login embeddedLogin()
{
    return {QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
}

Status createOldSchemaDatabase(const QString &databaseName, const db::Login &owner, const QString &programLogin,
                               const QStringList &extraStatements)
{
    // Each step returns the first failing Status unchanged; later steps do not run.
    if (Status created = db::createDatabaseFile(databaseName, owner, db::ForcedWrites::Off); !created)
        return created;
    db::Connection connection(QStringLiteral("old"));
    if (Status opened = connection.open(databaseName, owner.user, owner.password); !opened)
        return opened;
    // Only the base schema, with no upgrade step; the extra statements then run in the order
    // given.
    if (Status schema = db::createBaseSchema(connection.database(), programLogin, QStringLiteral("admin")); !schema)
        return schema;
    for (const QString &statement : extraStatements) {
        if (Status status = db::Query(connection.database(), statement).exec(); !status)
            return status;
    }
    return {};
}

QStringList columnsOf(const QSqlDatabase &db, const QString &table)
{
    QStringList columns;
    // RDB$ names are blank-padded CHAR columns, hence TRIM; the table name must match the stored
    // form, usually upper case.
    auto rows = db::Query(db, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                             "WHERE RDB$RELATION_NAME = ? ORDER BY 1"))
                    .bind(table)
                    .rows();
    if (rows) {
        for (const QSqlRecord &row : *rows)
            columns << row.value(0).toString();
    }
    return columns;
}

QStringList catalogueSnapshot(const QSqlDatabase &db)
{
    QStringList snapshot;
    // Rows read "TABLE.COLUMN type/length", with length 0 for non-character types, plus "INDEX
    // name" rows; system objects are excluded, and ORDER BY 1 sorts the whole union so that two
    // snapshots can be compared as lists.
    auto rows =
        db::Query(db, QStringLiteral(
                          "SELECT TRIM(rf.RDB$RELATION_NAME) || '.' || TRIM(rf.RDB$FIELD_NAME) || ' ' || "
                          "f.RDB$FIELD_TYPE || '/' || COALESCE(f.RDB$CHARACTER_LENGTH, 0) "
                          "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                          "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                          "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 "
                          "UNION ALL SELECT 'INDEX ' || TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                          "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"))
            .rows();
    if (rows) {
        for (const QSqlRecord &row : *rows)
            snapshot << row.value(0).toString();
    }
    return snapshot;
}

bool firebirdServerRunning()
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), 3050);
    // Only checks that something accepts a TCP connection there within two seconds; no Firebird
    // protocol is spoken.
    return socket.waitForConnected(2000);
}

int closedLoopbackPort()
{
    QTcpServer server;
    // If listening fails, a fixed fallback number is returned.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 9;
    const int port = server.serverPort();
    // Port 0 let the system pick a free port; closing releases it so nothing is listening there.
    server.close();
    return port;
}

} // namespace qel::test
