#pragma once

#include <QString>

// Where the database is: the names built from the [BD] settings.
namespace qel {

// Removes a leading backslash, then one more if present (at most two):
// "\\SERVER" gives "SERVER", "\\\SERVER" keeps one.
QString RemoveBarrasIniciais(const QString &text);

// The database name to open. `server` empty: the configured server (or the
// local file QELDADOS.FDB in the program directory when BD/Local is set);
// otherwise the server name the operator typed, used as it stands.
QString CaminhoBaseDados(const QString &server = QString());

// The server part of CaminhoBaseDados: what comes before the ':' that
// separates host and path ("host" or "host/port"); empty when the name has
// no host (a local file, or a one-letter drive).
QString serverOfDatabaseName(const QString &databaseName);

// The explanation shown when a server cannot be reached (lines separated by a
// single carriage return). `server` empty: the configured server.
QString MensagemFalhaServidor(const QString &server = QString());

// What the start-up shows when the database cannot be opened.
QString falhaConexaoText(const QString &errorMessage); // "Falha ao conectar base de dados" + line + error
QString baseNaoLocalizadaText();                       // the program then closes

// The local database file's name.
inline constexpr const char *kLocalDatabaseFile = "QELDADOS.FDB";

} // namespace qel
