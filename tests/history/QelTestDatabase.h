#pragma once

#include "db/Sql.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

#include "support/TempHome.h"

namespace qel::test {

// A fresh Qeltrix database for each test: the base schema and every upgrade
// step, in a temporary program directory with the shipped language file, open
// on the embedded engine. The built-in administrator (code 1, login ADMIN)
// has the password kAdminPassword.
inline constexpr const char *kAdminPassword = "Chave9";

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
