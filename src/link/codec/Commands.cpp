/*
 * Builds the command blocks sent to a panel as [len][cmd][payload] byte arrays. The model
 * catalogue decides the address width, the bypass bitmap size, the trouble-status code and whether
 * a PGM action byte is sent; the set-up dialogue frames go through the short-frame encoder
 * instead. Builders that can fail return a Result carrying a CommandError code, never a partial
 * block. Memory-read answers come back through readAnswerData, then storeReadAnswer or
 * applyPartitionRead, which check the answer's command byte and length before copying.
 * answerTimeoutMs chooses a time-out from the connection kind and the command's time-out class in
 * the code table.
 */
#include "link/codec/Commands.h"

#include "base/ModelCatalogue.h"
#include "base/PanelCodings.h"
#include "link/codec/CommandTable.h"
#include "link/codec/IpFrame.h"
#include "link/codec/LinkBytes.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace qel::link {
namespace {

// [len][bytes...]
QByteArray block(std::initializer_list<std::uint8_t> bytes)
{
    QByteArray b;
    // The length byte counts the command and payload bytes but not itself: block({16}) gives 01
    // 10.
    appendByte(b, bytes.size());
    for (std::uint8_t x : bytes)
        appendByte(b, x);
    return b;
}

void appendAddress(QByteArray &b, std::uint8_t model, std::uint32_t address)
{
    // Big-endian: on a 24-bit model 0x012345 is sent as 01 23 45; a 16-bit model sends only the
    // low two bytes, 23 45.
    if (addressBytes(model) == 3)
        appendByte(b, address >> 16);
    appendByte(b, address >> 8);
    appendByte(b, address);
}

Status checkAddress(std::uint8_t model, std::uint32_t address)
{
    // The limit follows the address width, so a 16-bit model refuses 0x10000 instead of silently
    // dropping its high byte in appendAddress.
    const std::uint32_t limit = addressBytes(model) == 3 ? 0xFFFFFFu : 0xFFFFu;
    if (address > limit)
        return makeError(QStringLiteral("Endereço fora da memória da central"), AddressOutOfRange);
    return {};
}

// [len][cmd][address][count][data]; the length byte limits the data to what
// is left of 255 bytes after the command, address and count.
Result<QByteArray> writeBlock(std::uint8_t command, std::uint8_t model, std::uint32_t address,
                              std::span<const std::uint8_t> data)
{
    if (Status status = checkAddress(model, address); !status)
        return status.error();
    // The length byte counts the command, address, count byte and data, so the data may be at most
    // 251 bytes on a 16-bit model and 250 on a 24-bit one, keeping the length at 255 or below.
    // Empty data is refused too.
    const int maximum = 255 - 2 - addressBytes(model);
    if (data.empty() || static_cast<int>(data.size()) > maximum)
        return makeError(QStringLiteral("Quantidade de bytes inválida"), CountOutOfRange);
    QByteArray b;
    // Placeholder length byte, patched once the block is complete.
    appendByte(b, 0);
    appendByte(b, command);
    appendAddress(b, model, address);
    appendByte(b, data.size());
    b.append(reinterpret_cast<const char *>(data.data()), static_cast<qsizetype>(data.size()));
    // The length excludes the length byte itself.
    b[0] = static_cast<char>(b.size() - 1);
    return b;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isHexText(const QString &text)
{
    for (QChar c : text) {
        if (!isHexDigit(c))
            return false;
    }
    return true;
}

Result<QByteArray> accountFrame(std::uint8_t command, std::uint8_t variant, const QString &account)
{
    // One to four hexadecimal digits; an empty account is refused.
    if (account.isEmpty() || account.size() > 4 || !isHexText(account))
        return makeError(QStringLiteral("Conta inválida: são até quatro dígitos hexadecimais"), InvalidArgument);
    QByteArray payload;
    appendByte(payload, variant);
    // Upper-cased and padded on the left, so "a1" becomes "00A1"; the payload is the variant byte
    // then four ASCII digits.
    payload.append(account.toUpper().rightJustified(4, QLatin1Char('0')).toLatin1());
    return encodeShortFrame(command, payload);
}

} // namespace

int addressBytes(std::uint8_t model)
{
    return modelInfo(model).address24Bit ? 3 : 2;
}

int bypassBitmapSize(std::uint8_t model)
{
    return modelInfo(model).bypassBitmapBytes;
}

QByteArray TXComandoRefresh()
{
    return block({code(LinkCode::Refresh)});
}

Result<QByteArray> TxComandoSenha(const QString &password)
{
    // Exactly six hexadecimal digits, checked before any digit is parsed.
    if (password.size() != 6 || !isHexText(password))
        return makeError(QStringLiteral("A senha de acesso remoto da central deve ter seis dígitos hexadecimais"),
                         InvalidPanelPassword);
    std::array<std::uint8_t, 3> digits{};
    for (int i = 0; i < 3; ++i)
        digits[i] = EncodePanelDigits(static_cast<std::uint8_t>(password.mid(2 * i, 2).toUInt(nullptr, 16)));
    return block({code(LinkCode::Identify), digits[0], digits[1], digits[2], 0x34});
}

Result<QByteArray> TXComandoLeituraEEProm(std::uint8_t model, std::uint32_t address, int count)
{
    if (Status status = checkAddress(model, address); !status)
        return status.error();
    // The count goes into one byte, so it must be 1 to 255.
    if (count < 1 || count > 255)
        return makeError(QStringLiteral("Quantidade de bytes inválida"), CountOutOfRange);
    QByteArray b;
    // Length of command, address and count byte: 4 on a 16-bit model, 5 on a 24-bit one.
    appendByte(b, 2 + addressBytes(model));
    appendByte(b, code(LinkCode::ReadEEProm));
    appendAddress(b, model, address);
    appendByte(b, count);
    return b;
}

Result<QByteArray> TXComandoEscritaEEProm(std::uint8_t model, std::uint32_t address, std::span<const std::uint8_t> data)
{
    return writeBlock(code(LinkCode::WriteEEProm), model, address, data);
}

Result<QByteArray> TXComandoEscritaCodigoEventos(std::uint8_t model, std::uint32_t address,
                                                 std::span<const std::uint8_t> data)
{
    return writeBlock(code(LinkCode::WriteEventCodes), model, address, data);
}

QByteArray TXComandoReadStatusProblemas(std::uint8_t model)
{
    // Models flagged troubleCommand52 get code 52 instead of 20.
    return block({modelInfo(model).troubleCommand52 ? code(LinkCode::ReadStatusTroubleMezvin)
                                                    : code(LinkCode::ReadStatusTrouble)});
}

QByteArray TXComandoHANGUP()
{
    return block({code(LinkCode::HangUp)});
}

QByteArray TXComandoAtivacaoRemota(std::uint8_t mode)
{
    return block({code(LinkCode::RemoteArm), mode});
}

QByteArray TXComandoReadStatus()
{
    return block({code(LinkCode::ReadStatus)});
}

QByteArray TXComandoClockAdjust(const std::array<std::uint8_t, 7> &clock)
{
    QByteArray b;
    // Command byte plus the seven clock bytes.
    appendByte(b, 8);
    appendByte(b, code(LinkCode::ClockAdjust));
    for (std::uint8_t x : clock)
        appendByte(b, x);
    return b;
}

QByteArray TXComandoStatusFuncao(std::uint8_t function)
{
    return block({code(LinkCode::FunctionMenu), function});
}

QByteArray TXComandoByPASS(std::uint8_t model, std::span<const std::uint8_t> zoneBitmap)
{
    const int size = bypassBitmapSize(model);
    QByteArray b;
    // The length is the model's bitmap size plus the command byte.
    appendByte(b, size + 1);
    appendByte(b, code(LinkCode::Bypass));
    for (int i = 0; i < size; ++i)
        appendByte(b, i < static_cast<int>(zoneBitmap.size()) ? zoneBitmap[i] : 0);
    return b;
}

QByteArray TXComandoLimpaMemoriaZonas()
{
    return block({code(LinkCode::ClearZoneMemory)});
}

QByteArray TXComandoReadZoneStatus()
{
    return block({code(LinkCode::ReadZoneStatus)});
}

QByteArray TXComandoComutaLinha(std::uint8_t value)
{
    // Sends code 29, the zone-status code, with one value byte.
    return block({code(LinkCode::ReadZoneStatus), value});
}

QByteArray TXComandoAtivaPGM(std::uint8_t model, std::uint8_t output, std::uint8_t action)
{
    // Models without pgmActionByte get only the output byte; `action` is then ignored.
    if (!modelInfo(model).pgmActionByte)
        return block({code(LinkCode::ActivatePgm), output});
    return block({code(LinkCode::ActivatePgm), output, action});
}

QByteArray TXComandoStatusOnlineGPRS()
{
    return block({code(LinkCode::StatusOnlineGprs)});
}

QByteArray TXComandoVarreduraBarramento()
{
    return block({code(LinkCode::BusScan)});
}

QByteArray TXComandoDispositivosBarramento()
{
    return block({code(LinkCode::BusDevices)});
}

QByteArray TXComandoDownloadFirmware(std::uint8_t code, std::uint8_t value)
{
    // The parameter `code` hides the function code(), hence the qualified link::code.
    if (code == link::code(LinkCode::DownloadFirmwareValue))
        return block({code, value});
    return block({link::code(LinkCode::DownloadFirmware)});
}

QByteArray TXComandoDownloadPercentual()
{
    return block({code(LinkCode::DownloadPercent)});
}

Result<QByteArray> TXComandoPedeAbaStatusQELMezvin(std::uint8_t code)
{
    // Any byte is cast here; only the six listed codes build a block (the bare code), every other
    // one is an error.
    switch (static_cast<LinkCode>(code)) {
    case LinkCode::BusDevices:
    case LinkCode::ReadConnectionStatus:
    case LinkCode::ReadEthernetConfig:
    case LinkCode::ReadCellularConfig:
    case LinkCode::ReadZonesSf:
    case LinkCode::ReadSensorStatus:
        return block({code});
    default:
        return makeError(QStringLiteral("Código de aba de status desconhecido"), InvalidArgument);
    }
}

QByteArray TXComandoResetProgramacao(std::uint8_t value)
{
    return block({code(LinkCode::ResetProgramming), value});
}

Result<PartitionRead> TXComandoPedeParticionamento(std::uint8_t model, char which)
{
    PartitionRead read;
    // The QEL Nortak editor's record keeps the partitioning bit in byte 0 and
    // takes no zone arrays from these reads.
    const bool nortakRecord = modelInfo(model).editorFrame == EditorFrameKind::ProgramacaoQELNortak;
    // A Nortak record always reads '=', whatever was asked.
    if (nortakRecord)
        which = '=';
    switch (which) {
    case '=':
        // One byte at 0x02A3, of which only bit 0 is copied: to record offset 0 for Nortak, 503
        // otherwise.
        read = PartitionRead{{}, '=', 0x02A3, 1, nortakRecord ? 0 : 503, true};
        break;
    case '>':
        // 32 bytes from 0x0100 go to record offset 240.
        read = PartitionRead{{}, '>', 0x0100, 32, 240, false};
        break;
    case '?':
        // 8 bytes from 0x0178 go to record offset 2563.
        read = PartitionRead{{}, '?', 0x0178, 8, 2563, false};
        break;
    default:
        return makeError(QStringLiteral("Leitura de particionamento desconhecida"), InvalidArgument);
    }
    // Built with the ordinary memory-read builder, so its address and count checks apply here too.
    Result<QByteArray> b = TXComandoLeituraEEProm(model, read.address, read.count);
    if (!b)
        return b.error();
    read.block = *b;
    return read;
}

Result<QByteArray> AccApplicationIdFrame()
{
    // Payload is the single byte 0x01.
    return encodeShortFrame(code(LinkCode::AccApplicationId), QByteArray(1, '\x01'));
}

Result<QByteArray> AccAccountVerifyFrame(std::uint8_t variant, const QString &account)
{
    return accountFrame(code(LinkCode::AccAccountVerify), variant, account);
}

Result<QByteArray> AccSetLinkFrame(std::uint8_t variant, const QString &account)
{
    return accountFrame(code(LinkCode::AccSetLink), variant, account);
}

Result<QByteArray> AccCompanyCodeFrame(const QString &companyCode)
{
    const QByteArray text = companyCode.toLatin1();
    // Refuses more than five bytes, or any character that does not survive the round trip through
    // Latin-1.
    if (text.size() > 5 || QString::fromLatin1(text) != companyCode)
        return makeError(QStringLiteral("Código da empresa de monitoramento inválido"), InvalidArgument);
    // Unused positions stay zero: "AB" gives 41 42 00 00 00.
    QByteArray payload(5, '\0');
    std::memcpy(payload.data(), text.constData(), static_cast<std::size_t>(text.size()));
    return encodeShortFrame(code(LinkCode::AccCompanyCode), payload);
}

Result<QByteArray> NorvastelCloudEnviaMAC(std::span<const std::uint8_t> mac, int attempt)
{
    // Exactly six MAC bytes, and attempt 1 or 2 only.
    if (mac.size() != 6 || (attempt != 1 && attempt != 2))
        return makeError(QStringLiteral("Endereço MAC inválido"), InvalidArgument);
    QByteArray payload;
    // A 17-byte payload: 0x04, eight zero bytes, the MAC, 0x00, then 0x45 on attempt 1 or 0x46 on
    // attempt 2.
    appendByte(payload, 0x04);
    payload.append(QByteArray(8, '\0'));
    payload.append(reinterpret_cast<const char *>(mac.data()), 6);
    appendByte(payload, 0x00);
    appendByte(payload, attempt == 1 ? 0x45 : 0x46);
    return encodeShortFrame(code(LinkCode::AccRemoveLink), payload);
}

int answerTimeoutMs(ConnectionKind kind, std::uint8_t command, int linkVariant, int timeout19Ms)
{
    // Serial links get 8000 ms whatever the command.
    if (usesSerialFraming(kind))
        return kSerialAnswerTimeoutMs;
    const LinkCodeInfo *info = findLinkCode(command);
    // Only the function-menu class is treated specially: 30000 ms from variant 70 up, the
    // Timeout19 setting below it. Every other command, known or not, gets 20000 ms on IP links.
    if (info != nullptr && info->timeoutClass == TimeoutClass::FunctionMenu)
        return linkVariant >= 70 ? kFunctionMenuLongTimeoutMs : timeout19Ms;
    return kIpAnswerTimeoutMs;
}

Result<QByteArray> readAnswerData(const QByteArray &answerBlock, int requestedCount)
{
    // The answer's command byte must be 18 | 0x80, that is 0x92.
    if (answerBlock.size() < 2 || byteAt(answerBlock, 1) != (code(LinkCode::ReadEEProm) | kAnswerFlag))
        return makeError(QStringLiteral("Resposta não é de leitura"), InvalidArgument);
    // The length byte also counts the command byte: a 16-byte read answers with length 17.
    const int dataLength = byteAt(answerBlock, 0) - 1;
    // The data count must equal the request and the block must really hold that many bytes; the
    // trailing CRC bytes are not checked here.
    if (dataLength != requestedCount || answerBlock.size() < 2 + dataLength)
        return makeError(QStringLiteral("Resposta de leitura com quantidade de bytes diferente da pedida"),
                         CountOutOfRange);
    return answerBlock.mid(2, dataLength);
}

Status storeReadAnswer(std::span<std::uint8_t> image, std::size_t offset, const QByteArray &answerBlock,
                       int requestedCount)
{
    Result<QByteArray> data = readAnswerData(answerBlock, requestedCount);
    if (!data)
        return data.error();
    // The offset is checked first so that image.size() - offset cannot wrap around.
    if (offset > image.size() || image.size() - offset < static_cast<std::size_t>(data->size()))
        return makeError(QStringLiteral("Endereço fora da imagem de memória"), AddressOutOfRange);
    std::memcpy(image.data() + offset, data->constData(), static_cast<std::size_t>(data->size()));
    return {};
}

void applyPartitionRead(const PartitionRead &read, std::span<const std::uint8_t> data, std::span<std::uint8_t> record)
{
    const std::size_t count = static_cast<std::size_t>(read.count);
    const std::size_t offset = static_cast<std::size_t>(read.recordOffset);
    // Short data, a negative offset or a record too small for the write returns without changing
    // anything; a bit-0 read needs only one record byte.
    if (data.size() < count || read.recordOffset < 0 || offset + (read.bit0Only ? 1 : count) > record.size())
        return;
    if (read.bit0Only) {
        // Keeps bits 1 to 7 of the record byte and takes bit 0 from the answer: record 0xA4 with
        // data 0x03 becomes 0xA5.
        record[offset] = static_cast<std::uint8_t>((record[offset] & ~1u) | (data[0] & 1u));
        return;
    }
    std::copy_n(data.begin(), count, record.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace qel::link
