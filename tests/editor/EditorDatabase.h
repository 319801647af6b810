#pragma once

#include "db/Sql.h"
#include "editor/ProgramacaoCore.h"

#include "support/DbTestSupport.h"
#include "support/TempHome.h"

#include <QSqlDatabase>

#include <utility>
#include <vector>

namespace qel::test {

// A fresh embedded database with the full schema (a copy of the test run's
// template) in a temporary program directory, and an editor host that works on it as operator 7 and records
// the history actions it is asked to write.
class EditorDatabase {
public:
    EditorDatabase();

    bool ok() const { return m_ok; }
    QSqlDatabase database() const { return m_connection.database(); }
    db::Connection &connection() { return m_connection; }
    editor::EditorHost host();

    int count(const QString &table) const;

    std::vector<std::pair<int, qint64>> history;
    int databaseErrors = 0;

private:
    TempHome m_home;
    db::Connection m_connection{QStringLiteral("editor-test")};
    bool m_ok = false;
};

} // namespace qel::test
