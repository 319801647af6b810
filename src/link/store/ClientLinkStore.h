#pragma once

#include "base/Result.h"
#include "link/codec/ConnectionKind.h"

#include <QSqlDatabase>

#include <QString>

#include <cstdint>
#include <optional>

// What the link reads from and writes to the database around a session: the
// maximum connection time before it starts, and the firmware version the
// panel reported once its model was confirmed.
namespace qel::link {

// The single MDMCONFIG row as stored, a NULL read as 0 or empty: the one
// reader of the communication settings, for the link and for the settings
// window alike. No row gives nullopt; a failed read an error.
struct MdmConfigRow {
    int duracao = 0;         // MDM_DURACAO, minutes
    bool habSerial = false;  // MDM_HABSERIAL = 1
    int prtSerial = 0;       // MDM_PRTSERIAL, the serial cable's COM port number
    bool habilitado = false; // MDM_HABILITADO = 1
    int porta = 0;           // MDM_PORTA, the modem's COM port number
    int fabrica = 0;         // MDM_FABRICA, the modem maker chosen
    QString initStr;         // MDM_INITSTR
};
Result<std::optional<MdmConfigRow>> readMdmConfigRow(const QSqlDatabase &db);

// MDM_DURACAO of the single MDMCONFIG row as a maximum connection time;
// 10 minutes when the row cannot be read or holds less than a minute.
qint64 readMaximumConnectionMs(const QSqlDatabase &db);

// AtualizaVersaoFirmwareBD: the client's QEL_VFIRMWARE, in a transaction of
// its own.
Status AtualizaVersaoFirmwareBD(const QSqlDatabase &db, int clientCode, std::uint8_t version);

// The client's QEL_LASTCONN: the way the last connection was started, offered
// checked the next time.
Status storeLastConnectionKind(const QSqlDatabase &db, int clientCode, ConnectionKind kind);

// The modem and serial-cable settings of the single MDMCONFIG row; all off
// when the row cannot be read.
struct ModemConfig {
    bool modemEnabled = false;  // MDM_HABILITADO = 1
    int modemPort = 0;          // MDM_PORTA, the modem's COM port number
    QString initString;         // MDM_INITSTR
    bool serialEnabled = false; // MDM_HABSERIAL = 1
    int serialPort = 0;         // MDM_PRTSERIAL
};
ModemConfig readModemConfig(const QSqlDatabase &db);

} // namespace qel::link
