#pragma once

#include "base/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <span>

// The communication settings shared by every client (the one-row table
// MDMCONFIG): the modem, the direct serial link and the longest session.
namespace qel {

inline constexpr int kDuracaoMinima = 10; // minutes
inline constexpr int kDuracaoMaxima = 60;
inline constexpr int kInitStrLength = 255;

struct MdmConfig {
    int duracao = kDuracaoMinima;
    bool habSerial = false;
    int prtSerial = 1; // the number after COM
    bool habilitado = false;
    int porta = 1;   // the modem's port, the number after COM
    int fabrica = 0; // position in modemMakers()
    QString initStr;
};

// What the window holds: the ports as the lists show them ("COM3"), empty
// when nothing is selected.
struct MdmConfigEdit {
    int duracao = kDuracaoMinima;
    bool habSerial = false;
    QString portaSerial;
    bool habilitado = false;
    QString portaModem;
    int fabrica = 0;
    QString initStr;
};

struct ModemMaker {
    const char *name; // shown translated
    const char *init; // empty for "Personalizado": the operator types it
};
std::span<const ModemMaker> modemMakers();
// The initialisation text after choosing `position`: the maker's string, or
// `typed` unchanged for the first entry (and for a position out of range).
QString initStringFor(int position, const QString &typed);

int clampDuracao(int minutes);
// The duration a typed text gives: a number outside 10..60 is brought to the
// nearer end; a text without a number keeps `anterior`.
int duracaoDigitada(const QString &typed, int anterior);
// "COM3" -> 3; the empty text, or one without a number after its first three
// characters, is port 1.
int portNumberFromText(const QString &text);

// The computer's serial ports as the lists show them, sorted. On Windows the
// system's own COM names; elsewhere each device gets the COM name of
// comNameForDevice (ttyS0 is COM1, as terminal programs number them).
QStringList LePortasSeriais();
QString comNameForDevice(const QString &device);
// The device behind a stored port number ("COM3" on Windows, "/dev/ttyS2" elsewhere).
QString deviceForPortNumber(int number);

// The first MDMCONFIG row; a NULL reads as 0 or empty.
Result<MdmConfig> CarregaConfig(const QSqlDatabase &db);
// Validates ("Selecione a porta serial do modem" wins over "Selecione a
// porta serial"), clamps the duration and stores the row.
Status SalvaConfig(const QSqlDatabase &db, const MdmConfigEdit &edit);

// The choices the link's modem and serial port are opened with; the main
// window compares them before and after the window to decide whether to
// restart the modem.
struct ModemChoices {
    bool habSerial = false;
    int prtSerial = 0;
    bool habilitado = false;
    int porta = 0;
    QString initStr;
    friend bool operator==(const ModemChoices &, const ModemChoices &) = default;
};
ModemChoices modemChoices(const MdmConfig &config);
bool modemPrecisaReiniciar(const ModemChoices &before, const ModemChoices &after);

} // namespace qel
