#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QSqlDatabase>

#include <optional>

// The stored copy of a panel's wireless-device table (DISPRFQEL): at most one
// row per client, replaced by each download. The program does not read the
// table; it keeps it byte for byte to write it back.
namespace qel::records {

// Replaces the client's row with `image`, in one transaction: on any failure
// the previous row stays.
Status storeDevices(const QSqlDatabase &db, qint64 clientCode, qint64 operatorCode, const QByteArray &image);

// The client's stored copy, read up to `size` bytes; nothing when the client
// has none or it is shorter than `size` (it could not be a whole table).
Result<std::optional<QByteArray>> readDevices(const QSqlDatabase &db, qint64 clientCode, int size);

} // namespace qel::records
