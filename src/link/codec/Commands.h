#pragma once

#include "base/Result.h"
#include "link/codec/ConnectionKind.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

// The command blocks the program sends to a panel, one builder per command,
// each for the panel model it is meant for. A block is [len][cmd][payload];
// multi-byte numbers are big-endian. Framing is the codec's (SerialFrame.h,
// IpFrame.h).
namespace qel::link {

// Error codes of the builders.
enum CommandError : int {
    InvalidPanelPassword = 1,
    AddressOutOfRange,
    CountOutOfRange,
    InvalidArgument,
};

// Memory addresses are 16-bit, except on QEL Nortak (24-bit).
int addressBytes(std::uint8_t model);
// Zone bitmap of the bypass command: 6 bytes, 32 on QEL Nortak, 8 on the
// models with 64 zones.
int bypassBitmapSize(std::uint8_t model);

QByteArray TXComandoRefresh();
// The panel's remote-access password: six hexadecimal digits, read in pairs
// and coded with EncodePanelDigits, then the fixed byte 0x34. Any other
// password is refused before a block is built.
Result<QByteArray> TxComandoSenha(const QString &password);
Result<QByteArray> TXComandoLeituraEEProm(std::uint8_t model, std::uint32_t address, int count);
Result<QByteArray> TXComandoEscritaEEProm(std::uint8_t model, std::uint32_t address,
                                          std::span<const std::uint8_t> data);
// The custom event codes are written with their own command.
Result<QByteArray> TXComandoEscritaCodigoEventos(std::uint8_t model, std::uint32_t address,
                                                 std::span<const std::uint8_t> data);
QByteArray TXComandoReadStatusProblemas(std::uint8_t model);
QByteArray TXComandoHANGUP();
QByteArray TXComandoAtivacaoRemota(std::uint8_t mode);
QByteArray TXComandoReadStatus();
QByteArray TXComandoClockAdjust(const std::array<std::uint8_t, 7> &clock);
QByteArray TXComandoStatusFuncao(std::uint8_t function);
// The bitmap is cut or zero-filled to the model's size.
QByteArray TXComandoByPASS(std::uint8_t model, std::span<const std::uint8_t> zoneBitmap);
QByteArray TXComandoLimpaMemoriaZonas();
QByteArray TXComandoReadZoneStatus();
// The GPRS communicator (model 81) switches its line with the zone-status code.
QByteArray TXComandoComutaLinha(std::uint8_t value);
// Model 81 takes the output only.
QByteArray TXComandoAtivaPGM(std::uint8_t model, std::uint8_t output, std::uint8_t action);
QByteArray TXComandoStatusOnlineGPRS();
QByteArray TXComandoVarreduraBarramento();
QByteArray TXComandoDispositivosBarramento();
// Code 40 carries a value; any other code sends the plain command 36.
QByteArray TXComandoDownloadFirmware(std::uint8_t code, std::uint8_t value);
QByteArray TXComandoDownloadPercentual();
// One of the status tabs of QEL Mezvin: 35, 48, 49, 50, 53 or 54.
Result<QByteArray> TXComandoPedeAbaStatusQELMezvin(std::uint8_t code);
QByteArray TXComandoResetProgramacao(std::uint8_t value);

// A partition read: a memory read with a fixed target, whose answer is copied
// into the editor's configuration record and also queued under `queueCode`.
struct PartitionRead {
    QByteArray block;
    char queueCode = '=';
    std::uint32_t address = 0;
    int count = 0;
    int recordOffset = 0;  // where the answer goes in the configuration record
    bool bit0Only = false; // '=': only bit 0 of the answered byte is copied
};
// `which` is '=', '>' or '?'; QEL Nortak ignores it and always reads '='.
Result<PartitionRead> TXComandoPedeParticionamento(std::uint8_t model, char which);
// Writes a partition read's answer data into the configuration record: bit 0
// of the answered byte, or the bytes read, at the read's record offset. An
// answer shorter than the read, or a record too small, writes nothing.
void applyPartitionRead(const PartitionRead &read, std::span<const std::uint8_t> data, std::span<std::uint8_t> record);

// Short frames of the receiver-account and cloud set-up dialogues, framed.
Result<QByteArray> AccApplicationIdFrame(); // 224
// The account as 4 upper-case hexadecimal ASCII digits (shorter accounts are
// padded with leading zeros).
Result<QByteArray> AccAccountVerifyFrame(std::uint8_t variant, const QString &account); // 227
Result<QByteArray> AccSetLinkFrame(std::uint8_t variant, const QString &account);       // 228
// Up to 5 characters; the rest of the 5 positions are zero bytes.
Result<QByteArray> AccCompanyCodeFrame(const QString &companyCode); // 234
// The first cloud frame: the panel's MAC; `attempt` 1 or 2.
Result<QByteArray> NorvastelCloudEnviaMAC(std::span<const std::uint8_t> mac, int attempt); // 229

// Answer time-outs, in milliseconds.
constexpr int kSerialAnswerTimeoutMs = 8000;
constexpr int kIpAnswerTimeoutMs = 20000;
constexpr int kFunctionMenuLongTimeoutMs = 30000;
constexpr int kAccountDialogueTimeoutMs = 40000;
constexpr int kCloudSetupTimeoutMs = 10000;
// How long a sent user command holds back an operator's download or upload.
constexpr int kUserCommandBusyMs = 10000;

// The time-out of a panel frame. `timeout19Ms` is the setting Timeout19, used
// for the function menu (25) on IP links whose variant is below 70.
int answerTimeoutMs(ConnectionKind kind, std::uint8_t command, int linkVariant, int timeout19Ms);

// The data of a read answer ([len][0x92][data][CRC]): exactly the bytes the
// read asked for. An answer to another command, or with any other number of
// data bytes, is refused, so a panel's length byte can never write past an
// image.
Result<QByteArray> readAnswerData(const QByteArray &answerBlock, int requestedCount);
// readAnswerData() copied into `image` at `offset`, after checking that it fits.
Status storeReadAnswer(std::span<std::uint8_t> image, std::size_t offset, const QByteArray &answerBlock,
                       int requestedCount);

} // namespace qel::link
