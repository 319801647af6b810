#include "link/codec/TraceFormat.h"

#include "base/ModelCatalogue.h"
#include "link/codec/CommandTable.h"
#include "link/codec/Commands.h"
#include "link/codec/SerialFrame.h"

#include <algorithm>

namespace qel::link {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kDumpBytesPerLine = 20;

QString hex2(std::uint8_t b)
{
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

bool isMemoryCommand(std::uint8_t command)
{
    return command == code(LinkCode::ReadEEProm) || command == code(LinkCode::WriteEEProm) ||
           command == code(LinkCode::WriteEventCodes);
}

// The bytes of a stuffed serial frame's body, each with its index in the frame.
struct BodyByte {
    std::uint8_t value;
    std::size_t frameIndex;
};
std::vector<BodyByte> serialBody(std::span<const std::uint8_t> frame)
{
    std::vector<BodyByte> body;
    bool escape = false;
    for (std::size_t i = 1; i < frame.size(); ++i) {
        if (!escape && frame[i] == kSerialEscape) {
            escape = true;
            continue;
        }
        escape = false;
        body.push_back({frame[i], i});
    }
    return body;
}

} // namespace

bool TraceFormat::isSending(const QString &direction)
{
    return direction.startsWith(QLatin1String("TX")) || direction == QLatin1String("Prepara TX");
}

QString TraceFormat::addressText(std::span<const std::uint8_t> addressBytes) const
{
    QString text = QStringLiteral("  0x");
    std::uint32_t address = 0;
    for (std::uint8_t b : addressBytes) {
        text += hex2(b);
        address = address << 8 | b;
    }
    // A 24-bit address is easier to find in the memory map in decimal.
    if (modelInfo(m_model).address24Bit)
        text += QStringLiteral("  (%1)").arg(address, 4, 10, QLatin1Char('0'));
    return text;
}

QString TraceFormat::headerDetail(bool sending, std::span<const std::uint8_t> frame, std::uint8_t code,
                                  std::uint32_t requestAddress) const
{
    const std::size_t width = static_cast<std::size_t>(addressBytes(m_model));
    if (code == link::code(LinkCode::AccForward)) {
        // [L][E7][len][cmd][address...]
        if (frame.size() < 4)
            return {};
        const std::uint8_t command = frame[3];
        if (sending) {
            QString text = QStringLiteral("  ") + traceName(command, m_model);
            if (isMemoryCommand(command) && frame.size() >= 4 + width)
                text += addressText(frame.subspan(4, width));
            return text;
        }
        const std::uint8_t answered = command & static_cast<std::uint8_t>(~kAnswerFlag);
        QString text = QStringLiteral("  ") + traceName(answered, m_model) + QStringLiteral("  NBytes: ") +
                       QString::number(frame[2]) + QStringLiteral("  ");
        if (answered == link::code(LinkCode::ReadEEProm)) {
            std::vector<std::uint8_t> address;
            for (std::size_t i = width; i-- > 0;)
                address.push_back(static_cast<std::uint8_t>(requestAddress >> (8 * i)));
            text += addressText(address);
        }
        return text;
    }
    if (usesSerialFraming(m_kind) && sending && isMemoryCommand(code)) {
        // The first payload bytes after length and command, unstuffed.
        const std::vector<BodyByte> body = serialBody(frame);
        if (body.size() < 2 + width)
            return {};
        std::vector<std::uint8_t> address;
        for (std::size_t i = 0; i < width; ++i)
            address.push_back(body[2 + i].value);
        return addressText(address);
    }
    return {};
}

std::vector<bool> TraceFormat::passwordBytes(std::span<const std::uint8_t> frame, std::uint8_t code) const
{
    // The identification frame carries the panel password in the three bytes
    // after its command byte. The CRC and the IP check byte are computed over
    // them, and with the frame's other bytes known they give the six digits
    // back at once (a million candidates to try), so they are masked too, as
    // is a serial escape in front of any of them.
    std::vector<bool> masked(frame.size(), false);
    const std::uint8_t identify = link::code(LinkCode::Identify);
    if (code == link::code(LinkCode::AccForward)) {
        // [L][E7][len][cmd][password 3][...][CRC 2][check]
        if (frame.size() < 7 || frame[3] != identify)
            return masked;
        for (std::size_t i = 4; i < 7; ++i)
            masked[i] = true;
        for (std::size_t i = std::max<std::size_t>(7, frame.size() - 3); i < frame.size(); ++i)
            masked[i] = true;
        return masked;
    }
    if (!usesSerialFraming(m_kind) || code != identify)
        return masked;
    // [02][len][cmd][password 3][...][CRC 2][03], stuffed
    const std::vector<BodyByte> body = serialBody(frame);
    if (body.size() < 5)
        return masked;
    const bool ended = body.back().value == kSerialEnd && frame.back() == kSerialEnd;
    const std::size_t crcEnd = ended ? body.size() - 1 : body.size();
    auto mask = [&](std::size_t b) {
        const std::size_t at = body[b].frameIndex;
        masked[at] = true;
        const std::size_t before = b > 0 ? body[b - 1].frameIndex : 0;
        if (at > before + 1)
            masked[at - 1] = true; // its escape
    };
    for (std::size_t b = 2; b < 5; ++b)
        mask(b);
    for (std::size_t b = std::max<std::size_t>(5, crcEnd >= 2 ? crcEnd - 2 : 0); b < crcEnd; ++b)
        mask(b);
    return masked;
}

QString TraceFormat::dump(const QString &direction, std::span<const std::uint8_t> frame, bool sending,
                          std::uint8_t code) const
{
    const std::vector<bool> masked = sending ? passwordBytes(frame, code) : std::vector<bool>(frame.size(), false);

    QString text = direction + QStringLiteral(": ");
    for (std::size_t i = 0; i < frame.size(); ++i) {
        text += masked[i] ? QStringLiteral("**") : hex2(frame[i]);
        text += QLatin1Char(' ');
        if ((i + 1) % kDumpBytesPerLine == 0)
            text += kCrLf + QStringLiteral("    ");
    }
    return text + kCrLf;
}

QString TraceFormat::entryText(const QTime &clockTime, const QString &direction, std::span<const std::uint8_t> buffer,
                               int count, std::uint16_t check, bool printCheck, std::uint8_t code,
                               std::uint32_t requestAddress) const
{
    const QString time = clockTime.toString(QStringLiteral("hh:mm:ss zzz"));
    QString text = kCrLf;
    if (direction == endDirection())
        return text + time + QStringLiteral("   DESCONEXÃO") + kCrLf;

    // Only the bytes actually stored: a frame longer than its buffer was
    // counted whole but kept only in part.
    const std::size_t stored = std::min(buffer.size(), static_cast<std::size_t>(std::max(count, 0)));
    const std::span<const std::uint8_t> frame = buffer.first(stored);
    const bool sending = isSending(direction);

    text += time + QStringLiteral("   ") + direction + QStringLiteral(": ") + traceName(code, m_model);
    text += headerDetail(sending, frame, code, requestAddress) + kCrLf;
    text += dump(direction, frame, sending, code);
    if (printCheck)
        text += QStringLiteral("CRC: %1").arg(check, 4, 16, QLatin1Char('0')).toUpper() + kCrLf;
    return text;
}

} // namespace qel::link
