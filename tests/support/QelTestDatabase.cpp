/*
 * Builds the template database that the database tests copy, hands it out, and provides the
 * QelDatabaseTest fixture that uses it. templateDatabase prefers a file prepared for the whole run
 * and named by an environment variable; otherwise it makes one per process in a temporary folder.
 * SetUp prepares the temporary home, copies the template to the test's own path and opens it. The
 * add* helpers insert rows keyed by a generator and report failures as non-fatal test failures.
 */
#include "support/QelTestDatabase.h"

#include "base/CredentialCipher.h"
#include "db/Schema.h"
#include "support/DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qel::test {

Status makeTemplateDatabase(const QString &path)
{
    // Made under another name and renamed when complete, so that no test
    // ever copies a half-made file.
    const QString making = path + QStringLiteral(".making");
    // A leftover from an interrupted run is removed first so that creation starts from nothing; a
    // failed remove is ignored.
    QFile::remove(making);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return makeError(QStringLiteral("cannot make the folder of %1").arg(path));
    if (Status made = db::createNewDatabase(making, embeddedLogin(), QStringLiteral("QEL05"),
                                            QString::fromLatin1(kAdminPassword), db::ForcedWrites::Off);
        !made)
        return made;
    // QFile::rename does not replace an existing file, so an older template at the path is removed
    // first.
    QFile::remove(path);
    if (!QFile::rename(making, path))
        return makeError(QStringLiteral("cannot rename %1 to %2").arg(making, path));
    return {};
}

// Making a database runs many catalogue statements: a test run makes it once
// for all its processes; a process on its own makes it once for all its tests.
QString templateDatabase()
{
    const QString prepared = qEnvironmentVariable(kTemplateVariable);
    // A variable that is set but names no existing file falls through to a per-process template.
    if (!prepared.isEmpty() && QFileInfo::exists(prepared))
        return prepared;
    // Function statics: the folder and its file live until the process exits, and the template is
    // made only on the first call; if making fails, that failure is reported once and later calls
    // return the same path.
    static QTemporaryDir folder;
    static QString path;
    if (path.isEmpty()) {
        path = folder.filePath(QStringLiteral("TEMPLATE.FDB"));
        const Status made = makeTemplateDatabase(path);
        EXPECT_TRUE(made) << made.errorMessage().toStdString();
    }
    return path;
}

Status copyTemplateDatabase(const QString &path)
{
    const QString source = templateDatabase();
    if (!QFile::copy(source, path))
        return makeError(QStringLiteral("cannot copy %1 to %2").arg(source, path));
    // The copy is made owner-readable and -writable so that the test can open it for writing.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return {};
}

void QelDatabaseTest::SetUp()
{
    installLanguageFile(home);
    writeBdSettings(home, {"Local=1"});
    const Status copied = copyTemplateDatabase(databasePath());
    // A fatal failure in SetUp stops the test before its body runs.
    ASSERT_TRUE(copied) << copied.errorMessage().toStdString();
    m_connection = std::make_unique<db::Connection>("test");
    const Status opened = m_connection->open(databasePath(), embeddedLogin().user, embeddedLogin().password);
    ASSERT_TRUE(opened) << opened.errorMessage().toStdString();
}

void QelDatabaseTest::TearDown()
{
    // Runs before the fixture's members are destroyed, so the connection closes while the database
    // file still exists.
    m_connection.reset();
}

QString QelDatabaseTest::databasePath() const
{
    return home.file("QELDADOS.FDB");
}

int QelDatabaseTest::addOperator(const QString &name, const QString &login, const QString &password, int level)
{
    // The generator supplies the key inside the INSERT and RETURNING hands it back; the password
    // is stored through EncryptCredential. A failure yields 0.
    auto key = db::Query(db(), "INSERT INTO USUARIO (USU_CODIGO, USU_NOME, USU_LOGIN, USU_SENHA, USU_PERFIL) "
                               "VALUES (GEN_ID(GEN_USUARIO_ID, 1), ?, ?, ?, ?) RETURNING USU_CODIGO")
                   .bind(name)
                   .bind(login)
                   .bind(EncryptCredential(password))
                   .bind(level)
                   .value();
    EXPECT_TRUE(key) << key.errorMessage().toStdString();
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
    // action is stored in HST_EVENTO and item in HST_CODITEM.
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
    // The statement must yield a single value; -1 marks a failed query, so it cannot be mistaken
    // for a count of 0.
    return value ? value->toInt() : -1;
}

} // namespace qel::test
