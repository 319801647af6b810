#pragma once

#include "base/Result.h"
#include "editor/EditorRecord.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QStringList>

#include <cstdint>
#include <optional>

// Stored configurations (CONFIGQEL) and their comments (CONFIGCMT). A store
// always adds a row: stored images are never overwritten, and the newest row
// of a client is its current configuration.
namespace qel::editor {

// The newest CFG_CODIGO of a client; 0 when the client has none.
Result<qint64> newestConfiguration(const QSqlDatabase &db, qint64 clientCode);
// The client a stored configuration belongs to; nothing when there is no
// such row.
Result<std::optional<qint64>> configurationClient(const QSqlDatabase &db, qint64 configCode);
// The image of one stored configuration, cut or zero-padded to `imageSize`
// bytes. An error when the row does not exist.
Result<ConfigImage> readConfigurationImage(const QSqlDatabase &db, qint64 configCode, int imageSize = kConfigImageSize);

// The panel model and firmware version byte a configuration was stored for;
// either is unknown for rows stored before they were kept.
struct ImageShape {
    std::optional<int> model;
    std::optional<int> firmware;
};

// Inserts a configuration row and returns its CFG_CODIGO. Runs in the caller's
// transaction when there is one.
Result<qint64> insertConfiguration(const QSqlDatabase &db, qint64 clientCode, qint64 operatorCode,
                                   const ConfigImage &image, const ImageShape &shape = {});
// A stored configuration as the editor's record for a model and firmware
// (what the editor shows when it reads that row); an error when the row
// does not exist.
Result<EditorRecord> readConfigurationRecord(const QSqlDatabase &db, qint64 configCode, std::uint8_t model,
                                             std::uint8_t firmware);
// What a stored configuration was made for; an error when the row does not
// exist.
Result<ImageShape> configurationShape(const QSqlDatabase &db, qint64 configCode);
// The client's stored configuration stored just before `configCode` (by
// code); 0 when there is none.
Result<qint64> previousConfiguration(const QSqlDatabase &db, qint64 clientCode, qint64 configCode);

// The comment row (CMT_CODIGO) of a configuration, if any.
Result<std::optional<qint64>> commentOf(const QSqlDatabase &db, qint64 configCode);
// The comment lines of a configuration; empty when it has none.
Result<QStringList> readComment(const QSqlDatabase &db, qint64 configCode);
// Updates the comment row of the configuration, or inserts one when it has
// none or `newConfiguration` says the row was just added.
Status writeComment(const QSqlDatabase &db, qint64 clientCode, qint64 operatorCode, qint64 configCode,
                    bool newConfiguration, const QStringList &lines);

// The stored comment text: every line followed by CR LF, in the database's
// character set (UTF-8).
QByteArray commentBlob(const QStringList &lines);
QStringList commentLines(const QByteArray &blob);

} // namespace qel::editor
