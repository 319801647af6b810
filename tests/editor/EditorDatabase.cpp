/*
 * Provides the test database fixture. The constructor copies the template database into the
 * temporary home as EDITOR.FDB and opens it with the embedded login, keeping the outcome for ok().
 * host() gives the editor callbacks that use this connection and record into history and
 * databaseErrors. count() counts a table's rows.
 */
#include "EditorDatabase.h"

#include "support/QelTestDatabase.h"

#include <gtest/gtest.h>

namespace qel::test {

EditorDatabase::EditorDatabase()
{
    const QString file = m_home.file(QStringLiteral("EDITOR.FDB"));
    const Status created = copyTemplateDatabase(file);
    EXPECT_TRUE(created) << created.errorMessage().toStdString();
    const Status opened = m_connection.open(file, embeddedLogin().user, embeddedLogin().password);
    EXPECT_TRUE(opened) << opened.errorMessage().toStdString();
    // Failures above are reported without stopping, so tests read ok() to learn whether both the
    // copy and the open succeeded.
    m_ok = created && opened;
}

editor::EditorHost EditorDatabase::host()
{
    editor::EditorHost host;
    host.database = [this] { return m_connection.database(); };
    host.operatorCode = [] { return qint64{7}; };
    host.gravaHistorico = [this](int action, qint64 item) { history.emplace_back(action, item); };
    host.afterDatabaseError = [this] { ++databaseErrors; };
    return host;
}

int EditorDatabase::count(const QString &table) const
{
    // When the query gives no value, the result falls back to -1, a number no real row count can
    // be.
    return db::Query(database(), QStringLiteral("SELECT COUNT(*) FROM ") + table).value().valueOr(-1).toInt();
}

} // namespace qel::test
