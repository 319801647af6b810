#pragma once

#include "base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>

// The small database toolkit every subsystem uses: a named connection, a
// transaction that rolls back unless committed, and a statement whose values
// are always bound parameters.
//
//   db::Transaction tx(dados.database());
//   auto key = db::Query(dados.database(),
//       "INSERT INTO QELCLIENTE (QEL_CODIGO, QEL_DESCRICAO) "
//       "VALUES (GEN_ID(GEN_QELCLIENTE_ID, 1), ?) RETURNING QEL_CODIGO")
//       .bind(descricao).value();
//   if (!key) return key.error();
//   ... more statements ...
//   return tx.commit();
//
// A statement run outside a Transaction runs in a transaction of its own that
// is committed when the statement has been read to its end. Inside one, all
// statements share it and see one consistent view of the data.
namespace qel::db {

// A QIBASE connection registered under a name of its own (several may be open
// to one database at once) and removed again on destruction.
class Connection {
public:
    // `role` names the connection in diagnostics: "main", "auto", "test", ...
    explicit Connection(const QString &role);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Closes any open database, then attaches `databaseName` (a file path for
    // the embedded engine, "host[/port]:path-or-alias" for a server). The
    // Error's code is the engine's status code when it can be read.
    Status open(const QString &databaseName, const QString &user, const QString &password);
    void close();
    bool isOpen() const;
    // Whether the attachment still answers a trivial statement.
    bool isAlive() const;

    QSqlDatabase database() const;
    const QString &name() const { return m_name; }
    const QString &databaseName() const { return m_databaseName; }

private:
    QString m_name;
    QString m_databaseName;
};

// A transaction on one connection: rolled back on destruction unless commit()
// succeeded. Only one can be active per connection at a time.
class [[nodiscard]] Transaction {
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Whether the transaction could be started; its error otherwise.
    const Status &started() const { return m_started; }
    Status commit();
    void rollback();

private:
    QSqlDatabase m_db;
    Status m_started;
    bool m_active = false;
};

// One statement with positional parameters ("?"). Each value is bound, never
// pasted into the text: a QString binds as text, a QByteArray as a blob, an
// invalid QVariant as NULL.
class Query {
public:
    Query(const QSqlDatabase &db, QString sql);

    Query &bind(const QVariant &value) &;
    Query &&bind(const QVariant &value) &&;

    // Runs a statement that returns no rows.
    Status exec() const;
    // Runs it and returns the number of rows it changed.
    Result<int> affectedRows() const;
    // Runs it and returns every row.
    Result<QList<QSqlRecord>> rows() const;
    // The first row, or none.
    Result<std::optional<QSqlRecord>> firstRow() const;
    // The first column of the first row; an invalid QVariant when no row came
    // back. Also the way to read "INSERT ... RETURNING key".
    Result<QVariant> value() const;

private:
    template <typename Consume> Status run(Consume &&consume) const;

    QSqlDatabase m_db;
    QString m_sql;
    QVariantList m_values;
};

// Advances the generator by one and returns its new value: the key of a row
// about to be inserted, taken before the insert so that a concurrent insert
// on another desk cannot hand it someone else's key.
Result<qint64> nextKey(const QSqlDatabase &db, const QString &generator);

// A name that may be used as an SQL identifier as it stands (letters, digits,
// '_' and '$', beginning with a letter, at most 31 characters).
bool isPlainIdentifier(const QString &name);

} // namespace qel::db
