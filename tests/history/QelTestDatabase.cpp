/*
 * Gives each database test its own copy of a template database that is built once per test binary,
 * placed in a temporary program home with the language file and BD settings, and opened on a
 * connection named "test". SetUp must run before any helper, because db() goes through that
 * connection, and TearDown closes it. The helpers write rows straight through SQL, taking keys
 * from the generators with RETURNING. The insert helpers return the new key, or 0 after a
 * non-fatal expectation failure; count returns -1 on failure.
 */
#include "QelTestDatabase.h"

#include "db/DbTestSupport.h"
#include "db/Schema.h"
#include "base/CredentialCipher.h"

#include <QFile>
#include <QTemporaryDir>

namespace qel::test {
namespace {

// Making a database runs many catalogue statements; it is made once per test
// binary and each test gets its own copy of the file.
QString templateDatabase()
{
    // Both statics live for the whole test binary; the temporary folder, and the template in it,
    // is removed only when the binary exits.
    static QTemporaryDir folder;
    static QString path;
    // The path is set before the database is made, so a failed creation is not tried again: later
    // tests get the same path, and their copy in SetUp fails its ASSERT.
    if (path.isEmpty()) {
        path = folder.filePath("TEMPLATE.FDB");
        const Status made = db::createNewDatabase(path, embeddedLogin(), "QEL05", QString::fromLatin1(kAdminPassword),
                                                  db::ForcedWrites::Off);
        // EXPECT rather than ASSERT, since this function returns a value; the failure is reported
        // once and later shows up as failed copies.
        EXPECT_TRUE(made) << made.errorMessage().toStdString();
    }
    return path;
}

} // namespace

void QelDatabaseTest::SetUp()
{
    const QString source = templateDatabase();
    // The language file and settings go into the home before the database copy, so each test
    // starts from the same program directory.
    installLanguageFile(home);
    writeBdSettings(home, {"Local=1"});
    // QFile::copy refuses to overwrite an existing file; the home is fresh for each test, so the
    // destination never exists yet.
    ASSERT_TRUE(QFile::copy(source, databasePath()));
    // The copy is made readable and writable by its owner, whatever permissions it came out with,
    // so the connection can write to it.
    QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    m_connection = std::make_unique<db::Connection>("test");
    const Status opened = m_connection->open(databasePath(), embeddedLogin().user, embeddedLogin().password);
    ASSERT_TRUE(opened) << opened.errorMessage().toStdString();
}

void QelDatabaseTest::TearDown()
{
    // Closes the connection here, before the fixture, and with it the temporary home holding the
    // file, is destroyed.
    m_connection.reset();
}

QString QelDatabaseTest::databasePath() const
{
    return home.file("QELDADOS.FDB");
}

int QelDatabaseTest::addOperator(const QString &name, const QString &login, const QString &password, int level)
{
    // The password is stored through EncryptCredential, as the program stores it, so a login check
    // against this row uses the plain password.
    auto key = db::Query(db(), "INSERT INTO USUARIO (USU_CODIGO, USU_NOME, USU_LOGIN, USU_SENHA, USU_PERFIL) "
                               "VALUES (GEN_ID(GEN_USUARIO_ID, 1), ?, ?, ?, ?) RETURNING USU_CODIGO")
                   .bind(name)
                   .bind(login)
                   .bind(EncryptCredential(password))
                   .bind(level)
                   .value();
    EXPECT_TRUE(key) << key.errorMessage().toStdString();
    // 0 stands for a failed insert; the failing expectation above has already been reported.
    return key ? key->toInt() : 0;
}

int QelDatabaseTest::addClient(const QString &description, const QString &clientName)
{
    auto key = db::Query(db(), "INSERT INTO QELCLIENTE (QEL_CODIGO, QEL_DESCRICAO, QEL_CLIENTE) "
                               "VALUES (GEN_ID(GEN_QELCLIENTE_ID, 1), ?, ?) RETURNING QEL_CODIGO")
                   .bind(description)
                   .bind(clientName)
                   .value();
    EXPECT_TRUE(key) << key.errorMessage().toStdString();
    return key ? key->toInt() : 0;
}

int QelDatabaseTest::addHistory(const QDateTime &when, int client, int operatorCode, int action, int item)
{
    auto key = db::Query(db(), "INSERT INTO HISTORICO (HST_CODIGO, HST_DATARG, QELCLIENTE_QELCODIGO, "
                               "USUARIO_USUCODIGO, HST_EVENTO, HST_CODITEM) "
                               "VALUES (GEN_ID(GEN_HISTORICO_ID, 1), ?, ?, ?, ?, ?) RETURNING HST_CODIGO")
                   .bind(when)
                   .bind(client)
                   .bind(operatorCode)
                   .bind(action)
                   .bind(item)
                   .value();
    EXPECT_TRUE(key) << key.errorMessage().toStdString();
    return key ? key->toInt() : 0;
}

void QelDatabaseTest::deleteRow(const QString &table, const QString &keyColumn, int key)
{
    // Table and column names come from the tests themselves.
    const Status deleted =
        db::Query(db(), QString("DELETE FROM %1 WHERE %2 = ?").arg(table, keyColumn)).bind(key).exec();
    EXPECT_TRUE(deleted) << deleted.errorMessage().toStdString();
}

int QelDatabaseTest::count(const QString &sqlCountStatement)
{
    auto value = db::Query(db(), sqlCountStatement).value();
    EXPECT_TRUE(value) << value.errorMessage().toStdString();
    // -1 keeps a failed query apart from a true count of zero.
    return value ? value->toInt() : -1;
}

} // namespace qel::test
