#pragma once

#include "base/Result.h"
#include "db/Sql.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

#include "support/TempHome.h"

namespace qel::test {

// The built-in administrator's password (code 1, login ADMIN) in every
// database copied from the template.
inline constexpr const char *kAdminPassword = "Chave9";

// The environment variable that names the template a test run made once
// for all its test processes (the CTest fixture "qel_database_template").
inline constexpr const char *kTemplateVariable = "QELTRIX_TEST_DATABASE_TEMPLATE";

// Makes a new Qeltrix database at `path`: the base schema and every upgrade
// step, on the embedded engine, program login QEL05 and the administrator's
// password kAdminPassword. A file already there is replaced.
Status makeTemplateDatabase(const QString &path);

// The template databases are copied from: the one the test run made, or,
// when the process runs outside it (or that file is missing), one made by
// this process on its first call.
QString templateDatabase();

// A copy of the template at `path`, writable by its owner only.
Status copyTemplateDatabase(const QString &path);

// A fresh Qeltrix database for each test, copied from the template, in a
// temporary program directory with the shipped language file, open on the
// embedded engine.
class QelDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() const { return m_connection->database(); }
    QString databasePath() const;

    // Rows written directly, as other parts of the program leave them.
    int addOperator(const QString &name, const QString &login, const QString &password, int level);
    int addClient(const QString &description, const QString &clientName);
    int addHistory(const QDateTime &when, int client, int operatorCode, int action, int item);
    void deleteRow(const QString &table, const QString &keyColumn, int key);
    int count(const QString &sqlCountStatement);

    TempHome home;

private:
    std::unique_ptr<db::Connection> m_connection;
};

} // namespace qel::test
