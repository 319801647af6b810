/*
 * Wraps Qt's QIBASE driver so that every statement takes one path. Query collects bound values,
 * and run() prepares, binds and executes a forward-only QSqlQuery whose result a small consumer
 * reads before the query goes away. Connection registers a uniquely named driver instance after
 * preparing the embedded engine. When an open fails, the probe's engine status code replaces the
 * SQLCODE. Transaction begins on construction and rolls back in its destructor unless commit() has
 * already ended it.
 */
#include "db/Sql.h"

#include "db/FirebirdClient.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <utility>

namespace qel::db {
namespace {

Error toError(const QSqlError &error)
{
    bool ok = false;
    // The native code arrives as text; when it is not a number, the Error carries code 0.
    const int sqlCode = error.nativeErrorCode().toInt(&ok);
    return makeError(error.text().trimmed(), ok ? sqlCode : 0);
}

QString uniqueConnectionName(const QString &role)
{
    // Atomic, so connections made on different threads still get distinct names; the first "main"
    // connection is "qel_main_1".
    static std::atomic<int> counter{0};
    return QStringLiteral("qel_%1_%2").arg(role).arg(++counter);
}

} // namespace

Connection::Connection(const QString &role) : m_name(uniqueConnectionName(role))
{
    prepareEmbeddedEngine();
    // The instance is only registered here; database() later fetches it by name.
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
}

Connection::~Connection()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

Status Connection::open(const QString &databaseName, const QString &user, const QString &password)
{
    // Reusing the instance for another database needs the current attachment closed first.
    close();
    QSqlDatabase db = database();
    if (!db.isValid())
        return makeError(QStringLiteral("The Firebird driver (QIBASE) is not available"));
    m_databaseName = databaseName;
    db.setDatabaseName(databaseName);
    db.setUserName(user);
    db.setPassword(password);
    if (db.open())
        return {};
    Error error = toError(db.lastError());
    // QIBASE gives only the SQLCODE; the engine's own code says whether the
    // login was refused or the server is out of reach.
    const Status probe = probeAttach(databaseName, Login{user, password});
    // If the probe attaches although open() failed, no engine code explains the failure, so the
    // code becomes 0.
    error.code = probe.ok() ? 0 : probe.error().code;
    // After a failed open, the stored password is cleared; a successful open keeps it.
    db.setPassword(QString());
    return error;
}

void Connection::close()
{
    QSqlDatabase db = database();
    if (db.isValid() && db.isOpen())
        db.close();
}

bool Connection::isOpen() const
{
    return database().isOpen();
}

bool Connection::isAlive() const
{
    if (!isOpen())
        return false;
    // Any failure of the trivial query, a lost attachment included, makes this false.
    return Query(database(), QStringLiteral("SELECT 1 FROM RDB$DATABASE")).value().ok();
}

QSqlDatabase Connection::database() const
{
    // Passing false fetches the registered instance without trying to open it.
    return QSqlDatabase::database(m_name, false);
}

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    // m_started stays the default success Status unless starting fails, and commit() returns that
    // failure.
    if (!m_db.isOpen())
        m_started = makeError(QStringLiteral("The database connection is closed"));
    else if (!m_db.transaction())
        m_started = toError(m_db.lastError());
    else
        m_active = true;
}

Transaction::~Transaction()
{
    rollback();
}

Status Transaction::commit()
{
    if (!m_started)
        return m_started;
    if (!m_active)
        return makeError(QStringLiteral("The transaction has already ended"));
    // Cleared before committing, so neither the destructor nor rollback() acts on an ended
    // transaction again.
    m_active = false;
    if (!m_db.commit()) {
        const Error error = toError(m_db.lastError());
        m_db.rollback();
        return error;
    }
    return {};
}

void Transaction::rollback()
{
    if (m_active) {
        m_active = false;
        m_db.rollback();
    }
}

Query::Query(const QSqlDatabase &db, QString sql) : m_db(db), m_sql(std::move(sql)) {}

Query &Query::bind(const QVariant &value) &
{
    m_values << value;
    return *this;
}

// The rvalue overload keeps a temporary chainable, as in Query(db, sql).bind(a).bind(b).exec().
Query &&Query::bind(const QVariant &value) &&
{
    m_values << value;
    return std::move(*this);
}

// The QSqlQuery lives only inside this call: outside a Transaction the driver
// commits a statement's own transaction when the query object goes away, so a
// result that is handed back is already committed.
template <typename Consume> Status Query::run(Consume &&consume) const
{
    if (!m_db.isOpen())
        return makeError(QStringLiteral("The database connection is closed"));
    QSqlQuery query(m_db);
    // Forward-only, since every consumer reads the rows once, in order.
    query.setForwardOnly(true);
    if (!query.prepare(m_sql))
        return toError(query.lastError());
    for (const QVariant &value : m_values)
        query.addBindValue(value);
    if (!query.exec())
        return toError(query.lastError());
    return consume(query);
}

Status Query::exec() const
{
    return run([](QSqlQuery &) { return Status(); });
}

Result<int> Query::affectedRows() const
{
    int count = 0;
    Status status = run([&](QSqlQuery &query) {
        count = query.numRowsAffected();
        return Status();
    });
    if (!status)
        return status.error();
    return count;
}

Result<QList<QSqlRecord>> Query::rows() const
{
    QList<QSqlRecord> rows;
    Status status = run([&](QSqlQuery &query) -> Status {
        while (query.next())
            rows << query.record();
        // next() returns false both at the end and on a fetch error; lastError() tells the two
        // apart.
        if (query.lastError().isValid())
            return toError(query.lastError());
        return {};
    });
    if (!status)
        return status.error();
    return rows;
}

Result<std::optional<QSqlRecord>> Query::firstRow() const
{
    std::optional<QSqlRecord> row;
    Status status = run([&](QSqlQuery &query) -> Status {
        if (query.next())
            row = query.record();
        else if (query.lastError().isValid())
            return toError(query.lastError());
        return {};
    });
    if (!status)
        return status.error();
    return row;
}

Result<QVariant> Query::value() const
{
    Result<std::optional<QSqlRecord>> row = firstRow();
    if (!row)
        return row.error();
    // A statement that returns no row, or a row without columns, yields an invalid QVariant, not
    // an error.
    if (!row->has_value() || (*row)->isEmpty())
        return QVariant();
    return (*row)->value(0);
}

Result<qint64> nextKey(const QSqlDatabase &db, const QString &generator)
{
    if (!isPlainIdentifier(generator))
        return makeError(QStringLiteral("Not a generator name: %1").arg(generator));
    // A generator's name cannot be a parameter; it is checked above instead.
    Result<QVariant> key = Query(db, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator)).value();
    if (!key)
        return key.error();
    return key->toLongLong();
}

bool isPlainIdentifier(const QString &name)
{
    // One leading letter plus up to 30 more gives the 31-character limit.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}$"));
    return plain.match(name).hasMatch();
}

} // namespace qel::db
