#pragma once

#include "shell/Result.h"

#include <QSqlDatabase>

#include <cstdint>

// What the link reads from and writes to the database around a session: the
// maximum connection time before it starts, and the firmware version the
// panel reported once its model was confirmed.
namespace qel::link {

// MDM_DURACAO of the single MDMCONFIG row as a maximum connection time;
// 10 minutes when the row cannot be read or holds less than a minute.
qint64 readMaximumConnectionMs(const QSqlDatabase &db);

// AtualizaVersaoFirmwareBD: the client's QEL_VFIRMWARE, in a transaction of
// its own.
Status AtualizaVersaoFirmwareBD(const QSqlDatabase &db, int clientCode, std::uint8_t version);

} // namespace qel::link
