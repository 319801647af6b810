#pragma once

#include "base/Result.h"

#include <QString>

// The few things Qt's QIBASE driver cannot do, done through the Firebird client
// library itself: creating a database file, the server's user-administration
// service, and reading the engine's own status code of a failed attach (QIBASE
// reports only the SQLCODE, which is the same for a refused login and for an
// unreachable server).
namespace qel::db {

// A database login. The password never appears in an error text or a log.
struct Login {
    QString user;
    QString password;
};

// Status codes of the engine that the program branches on.
namespace fbcode {
inline constexpr int kLoginRejected = 335544472;  // "Your user name and password are not defined"
inline constexpr int kUnavailable = 335544375;    // no engine or server could serve the request
inline constexpr int kNetworkError = 335544721;   // "Unable to complete network request to host"
inline constexpr int kConnectionLost = 335544741; // "connection lost to database"
inline constexpr int kNetReadError = 335544726;
inline constexpr int kNetWriteError = 335544727;
inline constexpr int kShutdown = 335544528;
inline constexpr int kAttachmentShutdown = 335544856;
// A local file that the embedded engine of another process holds open. The
// engine reports it as an I/O error with this reason further down; the Error
// carries the reason, which is what a caller can act on.
inline constexpr int kDatabaseInUse = 335545107;
} // namespace fbcode

// The embedded engine keeps its lock files in /tmp/firebird, which the server
// package makes writable only for its own group. A user outside it cannot
// open a local database file at all, so such a process is pointed at a lock
// folder of its own (FIREBIRD_LOCK), unless the environment already names one.
// Its engine runs from a root that lets several processes share a local file
// (see EngineRoot.h), unless the environment names a root (FIREBIRD).
// Call before the first attach of the process; later calls do nothing.
void prepareEmbeddedEngine();

// Tries to attach `databaseName` (a file path, or "host[/port]:path") and
// detaches at once. On failure the Error carries the engine's status code and
// its message.
Status probeAttach(const QString &databaseName, const Login &login);

// Whether every page write reaches the disk before the engine goes on. On for
// every real database (a power cut loses nothing committed); throw-away test
// databases turn it off, since each of the schema's many commits otherwise
// waits for the disk.
enum class ForcedWrites { On, Off };

// Creates a new, empty database (SQL dialect 3, page size 8192, default
// character set UTF8). Fails when the file exists.
Status createDatabaseFile(const QString &databaseName, const Login &owner,
                          ForcedWrites forcedWrites = ForcedWrites::On);

// Removes a database: a half-made one after a failed creation.
Status dropDatabase(const QString &databaseName, const Login &owner);

// The server's user-administration service on `host` ("name" or
// "name/port"), logged in as `admin`. The Error's code is the engine's status
// code (kLoginRejected when the administrator login is refused).
Status addServerUser(const QString &host, const Login &admin, const Login &user, const QString &firstName);
Status deleteServerUser(const QString &host, const Login &admin, const QString &userName);

// True for the status codes that mean the attachment itself is gone, so that
// reopening the connection is the remedy.
bool isConnectionLost(int statusCode);

} // namespace qel::db
