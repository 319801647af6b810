#include "db/Schema.h"

#include "base/CredentialCipher.h"
#include "db/Sql.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace qel::db {
namespace {

Result<bool> rowExists(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    Query query(db, sql);
    for (const QVariant &value : values)
        query.bind(value);
    Result<std::optional<QSqlRecord>> row = query.firstRow();
    if (!row)
        return row.error();
    return row->has_value();
}

// Runs `statement` in a transaction of its own when `missing` says the object
// is absent.
Status addWhenMissing(const Result<bool> &exists, const QSqlDatabase &db, const QString &statement)
{
    if (!exists)
        return exists.error();
    if (*exists)
        return {};
    return Query(db, statement).exec();
}

Status addColumn(const QSqlDatabase &db, const QString &table, const QString &column, const QString &statement)
{
    return addWhenMissing(ExisteCampo(db, column, table), db, statement);
}

Status addIndex(const QSqlDatabase &db, const QString &index, const QString &statement)
{
    return addWhenMissing(existsIndex(db, index), db, statement);
}

// Grants on a table the upgrade created. The login that ran the upgrade owns
// the table and cannot grant to itself; that failure means nothing.
void grantToProgram(const QSqlDatabase &db, const QString &table, const QString &programLogin)
{
    if (!isPlainIdentifier(programLogin))
        return;
    (void)Query(db, QStringLiteral("GRANT ALL ON %1 TO %2 WITH GRANT OPTION").arg(table, programLogin.toUpper()))
        .exec();
}

Status runSteps(std::initializer_list<std::function<Status()>> steps)
{
    for (const auto &step : steps) {
        if (Status status = step(); !status)
            return status;
    }
    return {};
}

} // namespace

// DISPRFQEL.DRF_BINDADOS is a text blob of a real character set (not NONE
// or OCTETS, which take any byte).
static Result<bool> textDeviceBlob(const QSqlDatabase &db)
{
    return rowExists(db,
                     QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                                    "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = ? "
                                    "AND rf.RDB$FIELD_NAME = ? AND COALESCE(f.RDB$CHARACTER_SET_ID, 0) > 1"),
                     {QStringLiteral("DISPRFQEL"), QStringLiteral("DRF_BINDADOS")});
}

Result<bool> ExisteTabela(const QSqlDatabase &db, const QString &table)
{
    return rowExists(db,
                     QStringLiteral("select r.rdb$relation_name from rdb$relations r where rdb$view_blr is null and "
                                    "(rdb$system_flag is null or rdb$system_flag = 0) and rdb$relation_name = ?"),
                     {table});
}

Result<bool> ExisteCampo(const QSqlDatabase &db, const QString &column, const QString &table)
{
    return rowExists(db,
                     QStringLiteral("SELECT * FROM RDB$RELATION_FIELDS rf WHERE rf.RDB$RELATION_NAME = ? "
                                    "AND rf.RDB$FIELD_NAME = ?"),
                     {table, column});
}

Result<bool> existsIndex(const QSqlDatabase &db, const QString &index)
{
    return rowExists(db, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"), {index});
}

Result<int> columnLength(const QSqlDatabase &db, const QString &column, const QString &table)
{
    Result<QVariant> length = Query(db, QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf "
                                                       "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                                       "WHERE rf.RDB$RELATION_NAME = ? AND rf.RDB$FIELD_NAME = ?"))
                                  .bind(table)
                                  .bind(column)
                                  .value();
    if (!length)
        return length.error();
    return length->toInt();
}

Status AtualizaEstruturaBD(const QSqlDatabase &db, const QString &programLogin)
{
    const QString login = programLogin.toUpper();
    return runSteps({
        // 1: wireless-device tables.
        [&] {
            return addWhenMissing(ExisteTabela(db, "DISPRFQEL"), db,
                                  "CREATE TABLE DISPRFQEL (QELCLIENTE_QELCODIGO  INTEGER,USUARIO_USUCODIGO  INTEGER,"
                                  "DRF_DATARG TIMESTAMP, DRF_BINDADOS BLOB SUB_TYPE 1 SEGMENT SIZE 80 "
                                  "CHARACTER SET OCTETS)");
        },
        [&] {
            return addIndex(db, "DISPRFQEL_IDX1", "CREATE INDEX DISPRFQEL_IDX1 ON DISPRFQEL (QELCLIENTE_QELCODIGO)");
        },
        [&] {
            grantToProgram(db, "DISPRFQEL", login);
            return Status();
        },
        // 2: clients in use.
        [&] {
            return addWhenMissing(ExisteTabela(db, "ACESSOCLI"), db,
                                  "CREATE TABLE ACESSOCLI (USU_CODIGO INTEGER,QEL_CODIGO INTEGER,ACC_DATA TIMESTAMP)");
        },
        [&] { return addIndex(db, "ACESSOCLI_IDX1", "CREATE INDEX ACESSOCLI_IDX1 ON ACESSOCLI (USU_CODIGO)"); },
        [&] { return addIndex(db, "ACESSOCLI_IDX2", "CREATE INDEX ACESSOCLI_IDX2 ON ACESSOCLI (QEL_CODIGO)"); },
        [&] {
            grantToProgram(db, "ACESSOCLI", login);
            return Status();
        },
        // 3: longest session. Existing rows get 10 minutes, also when an
        // earlier start added the column and stopped before filling it.
        [&] { return addColumn(db, "MDMCONFIG", "MDM_DURACAO", "ALTER TABLE MDMCONFIG ADD MDM_DURACAO INTEGER"); },
        [&] { return Query(db, "UPDATE MDMCONFIG SET MDM_DURACAO=10 WHERE MDM_DURACAO IS NULL").exec(); },
        // 4: longer modem string, direct IP address and port.
        [&]() -> Status {
            Result<int> length = columnLength(db, "MDM_INITSTR", "MDMCONFIG");
            if (!length)
                return length.error();
            if (*length >= 255)
                return {};
            return Query(db, "ALTER TABLE MDMCONFIG ALTER COLUMN MDM_INITSTR TYPE VARCHAR(255)").exec();
        },
        [&] {
            return addColumn(db, "QELCLIENTE", "QEL_CONNENDERIP",
                             "ALTER TABLE QELCLIENTE ADD QEL_CONNENDERIP VARCHAR (80)");
        },
        [&] { return addColumn(db, "QELCLIENTE", "QEL_CONNPORT", "ALTER TABLE QELCLIENTE ADD QEL_CONNPORT INTEGER"); },
        // 5: direct serial link.
        [&] { return addColumn(db, "MDMCONFIG", "MDM_HABSERIAL", "ALTER TABLE MDMCONFIG ADD MDM_HABSERIAL SMALLINT"); },
        [&] { return addColumn(db, "MDMCONFIG", "MDM_PRTSERIAL", "ALTER TABLE MDMCONFIG ADD MDM_PRTSERIAL SMALLINT"); },
        // 6: monitoring-company code. An older version kept it in
        // QEL_CODEMPMON; its values move to the new column before the old one
        // is dropped.
        [&] {
            return addColumn(db, "QELCLIENTE", "QEL_CODEMPRMON",
                             "ALTER TABLE QELCLIENTE ADD QEL_CODEMPRMON VARCHAR (5)");
        },
        [&]() -> Status {
            Result<bool> old = ExisteCampo(db, "QEL_CODEMPMON", "QELCLIENTE");
            if (!old)
                return old.error();
            if (!*old)
                return {};
            if (Status copied = Query(db, "UPDATE QELCLIENTE SET QEL_CODEMPRMON = "
                                          "SUBSTRING(TRIM(CAST(QEL_CODEMPMON AS VARCHAR(40))) FROM 1 FOR 5) "
                                          "WHERE QEL_CODEMPRMON IS NULL AND QEL_CODEMPMON IS NOT NULL")
                                    .exec();
                !copied)
                return copied;
            return Query(db, "ALTER TABLE QELCLIENTE DROP QEL_CODEMPMON").exec();
        },
        [&] {
            return addColumn(db, "QELCLIENTE", "QEL_ENVCODEMPMON",
                             "ALTER TABLE QELCLIENTE ADD QEL_ENVCODEMPMON SMALLINT");
        },
        // 7: automatic download after connecting.
        [&] {
            return addColumn(db, "QELCLIENTE", "QEL_AUTOBAIXAR", "ALTER TABLE QELCLIENTE ADD QEL_AUTOBAIXAR SMALLINT");
        },
        // 8: panel MAC address.
        [&] { return addColumn(db, "QELCLIENTE", "QEL_MAC", "ALTER TABLE QELCLIENTE ADD QEL_MAC VARCHAR (30)"); },
        // 9: the wireless-device table is bytes, not text: a copy kept in a
        // text blob of the database's character set could not hold bytes
        // that are no valid text. The column moves to the byte character
        // set, its contents unchanged.
        [&]() -> Status {
            Result<bool> text = textDeviceBlob(db);
            if (!text)
                return text.error();
            Result<bool> added = ExisteCampo(db, "DRF_BINOCTETS", "DISPRFQEL");
            if (!added)
                return added.error();
            if (*text && !*added) {
                if (Status s = Query(db, "ALTER TABLE DISPRFQEL ADD DRF_BINOCTETS BLOB SUB_TYPE 1 SEGMENT SIZE 80 "
                                         "CHARACTER SET OCTETS")
                                   .exec();
                    !s)
                    return s;
                added = true;
            }
            if (!*added)
                return {};
            if (*text) {
                if (Status s = Query(db, "UPDATE DISPRFQEL SET DRF_BINOCTETS = "
                                         "CAST(DRF_BINDADOS AS BLOB SUB_TYPE 1 CHARACTER SET OCTETS)")
                                   .exec();
                    !s)
                    return s;
                if (Status s = Query(db, "ALTER TABLE DISPRFQEL DROP DRF_BINDADOS").exec(); !s)
                    return s;
            }
            return Query(db, "ALTER TABLE DISPRFQEL ALTER DRF_BINOCTETS TO DRF_BINDADOS").exec();
        },
        // 10: what a stored image was made for (a backup of another model
        // or firmware is not restored over the current one; rows stored
        // before stay NULL: unknown) and what an entry of the history
        // changed.
        [&] { return addColumn(db, "CONFIGQEL", "CFG_MODELO", "ALTER TABLE CONFIGQEL ADD CFG_MODELO SMALLINT"); },
        [&] { return addColumn(db, "CONFIGQEL", "CFG_VFIRMWARE", "ALTER TABLE CONFIGQEL ADD CFG_VFIRMWARE SMALLINT"); },
        [&] { return addColumn(db, "MESSAGEQEL", "MSG_MODELO", "ALTER TABLE MESSAGEQEL ADD MSG_MODELO SMALLINT"); },
        // What a history entry changed lives beside the entry: HISTORICO
        // keeps the columns every writer of it knows.
        [&] {
            return addWhenMissing(ExisteTabela(db, "HISTALTERA"), db,
                                  "CREATE TABLE HISTALTERA (HSA_CODHIST INTEGER NOT NULL, HSA_TEXTO VARCHAR(400))");
        },
        [&] { return addIndex(db, "HISTALTERA_IDX1", "CREATE INDEX HISTALTERA_IDX1 ON HISTALTERA (HSA_CODHIST)"); },
        [&] {
            grantToProgram(db, "HISTALTERA", login);
            return Status();
        },
    });
}

Result<QStringList> baseSchemaStatements(const QString &programLogin)
{
    if (!isPlainIdentifier(programLogin))
        return makeError(
            QStringLiteral("The program's database login \"%1\" is not a plain name (letters, digits and '_')")
                .arg(programLogin));
    QFile file(QStringLiteral(":/qeltrix/QelBaseSchema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("The base schema is missing from the program"));
    QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    text.remove(comment);
    text.replace(QStringLiteral("${PROGRAM_LOGIN}"), programLogin.toUpper());
    static const QRegularExpression end(QStringLiteral(";\\s*(\n|$)"));
    QStringList statements;
    for (const QString &statement : text.split(end)) {
        const QString trimmed = statement.trimmed();
        if (!trimmed.isEmpty())
            statements << trimmed;
    }
    return statements;
}

Status createBaseSchema(const QSqlDatabase &db, const QString &programLogin, const QString &adminPassword)
{
    Result<QStringList> statements = baseSchemaStatements(programLogin);
    if (!statements)
        return statements.error();
    const QString enciphered = EncryptCredential(adminPassword);
    // Tables must be committed before rows go into them, so each statement
    // commits on its own; a half-made database is removed by the caller.
    for (const QString &statement : *statements) {
        Query query(db, statement);
        if (statement.contains(QLatin1Char('?')))
            query.bind(enciphered);
        if (Status status = query.exec(); !status)
            return makeError(status.error().message + QStringLiteral("\n") + statement.left(80), status.error().code);
    }
    return {};
}

Status createNewDatabase(const QString &databaseName, const Login &owner, const QString &programLogin,
                         const QString &adminPassword, ForcedWrites forcedWrites)
{
    if (!isPlainIdentifier(programLogin))
        return makeError(QStringLiteral("The program's database login \"%1\" is not a plain name").arg(programLogin));
    if (Status created = createDatabaseFile(databaseName, owner, forcedWrites); !created)
        return created;
    Status filled = [&]() -> Status {
        Connection connection(QStringLiteral("create"));
        if (Status opened = connection.open(databaseName, owner.user, owner.password); !opened)
            return opened;
        if (Status schema = createBaseSchema(connection.database(), programLogin, adminPassword); !schema)
            return schema;
        return AtualizaEstruturaBD(connection.database(), programLogin);
    }();
    // A database without its base rows would only fail later, at login.
    if (!filled)
        (void)dropDatabase(databaseName, owner);
    return filled;
}

} // namespace qel::db
