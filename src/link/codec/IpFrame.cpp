#include "link/codec/IpFrame.h"

#include "link/codec/CommandTable.h"
#include "link/codec/Crc16.h"

namespace qel::link {
namespace {

// L of the smallest panel frame: marker, len, cmd and CRC.
constexpr int kMinimumPanelL = 5;

} // namespace

std::uint8_t checkByte(std::span<const std::uint8_t> bytes)
{
    std::uint8_t x = 0;
    for (std::uint8_t b : bytes)
        x ^= b;
    return static_cast<std::uint8_t>(~x);
}

Result<QByteArray> encodeIpFrame(const QByteArray &block)
{
    if (Status status = checkCommandBlock(block); !status)
        return status.error();
    const std::uint16_t crc = Crc16(byteSpan(block));
    QByteArray frame;
    frame.reserve(block.size() + 5);
    appendByte(frame, block.size() + 3); // L = len + 4
    appendByte(frame, kIpPanelMarker);
    frame.append(block);
    appendByte(frame, crc >> 8);
    appendByte(frame, crc);
    appendByte(frame, checkByte(byteSpan(frame)));
    return frame;
}

Result<QByteArray> encodeShortFrame(std::uint8_t command, const QByteArray &payload)
{
    if (payload.size() > 254)
        return makeError(QStringLiteral("Quadro curto longo demais"));
    QByteArray frame;
    appendByte(frame, payload.size() + 1);
    appendByte(frame, command);
    frame.append(payload);
    appendByte(frame, checkByte(byteSpan(frame)));
    return frame;
}

Result<ShortFrame> parseShortFrame(const QByteArray &frame)
{
    if (frame.size() < 3 || byteAt(frame, 0) + 2 != frame.size())
        return makeError(QStringLiteral("Quadro curto com tamanho incorreto"));
    if (checkByte(byteSpan(frame.left(frame.size() - 1))) != byteAt(frame, frame.size() - 1))
        return makeError(QStringLiteral("Quadro curto com byte de verificação incorreto"));
    return ShortFrame{byteAt(frame, 1), frame.mid(2, frame.size() - 3)};
}

void IpDecoder::reset()
{
    m_acknowledgePending = false;
    m_stored = 0;
}

std::vector<FrameEvent> IpDecoder::feed(std::span<const std::uint8_t> bytes)
{
    std::vector<FrameEvent> events;
    if (bytes.empty())
        return events;
    if (m_acknowledgePending) {
        m_acknowledgePending = false;
        FrameEvent ack;
        ack.kind = FrameEvent::Kind::Acknowledge;
        ack.ack = AckState::Positive;
        ack.code = code(LinkCode::Ack);
        events.push_back(std::move(ack));
    }
    for (std::uint8_t byte : bytes) {
        if (m_cloudSetup && m_stored == 0 && (byte == kCloudSetupAnswerFE || byte == kCloudSetupAnswerFD)) {
            FrameEvent event;
            event.kind = FrameEvent::Kind::CloudByte;
            event.code = byte;
            event.frame = QByteArray(1, static_cast<char>(byte));
            event.receivedLength = 1;
            events.push_back(std::move(event));
            return events;
        }
        // L + 2 is at most 257: a frame always fits the buffer, and the bytes
        // after a complete frame start the next one.
        m_buffer[m_stored++] = byte;
        if (m_stored == m_buffer[0] + 2) {
            events.push_back(completeFrame());
            m_stored = 0;
        }
    }
    return events;
}

FrameEvent IpDecoder::completeFrame() const
{
    FrameEvent event;
    event.frame = QByteArray(reinterpret_cast<const char *>(m_buffer.data()), m_stored);
    event.receivedLength = m_stored;
    const int l = m_buffer[0];

    if (m_stored >= 2 && m_buffer[1] == kIpPanelMarker) {
        event.kind = FrameEvent::Kind::Answer;
        // The inner length byte must agree with L; a frame too short to hold
        // a block, or whose two lengths disagree, is a bad answer rather than
        // a block read past its end.
        if (l < kMinimumPanelL || m_buffer[2] != l - 4) {
            event.answer = AnswerState::Bad;
            return event;
        }
        // The check byte is not verified: the CRC decides.
        event.block = event.frame.mid(2, l - 1);
        event.crcResidue = Crc16(byteSpan(event.block));
        event.answer = CrcResidueIsGood(event.crcResidue) ? AnswerState::Good : AnswerState::Bad;
        event.code = m_buffer[3];
        return event;
    }

    // A short frame: its first payload byte is the result code.
    if (l < 2) {
        event.kind = FrameEvent::Kind::Malformed;
        return event;
    }
    event.kind = FrameEvent::Kind::ShortAnswer;
    event.code = m_buffer[2];
    return event;
}

} // namespace qel::link
