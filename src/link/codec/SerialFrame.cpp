#include "link/codec/SerialFrame.h"

#include "link/codec/CommandTable.h"
#include "link/codec/Crc16.h"

namespace qel::link {
namespace {

bool needsStuffing(std::uint8_t b)
{
    return b == kSerialStart || b == kSerialEnd || b == kSerialEscape;
}

// Start byte, length byte, command byte: the bytes before the payload.
constexpr int kHeaderBytes = 3;
// Start byte, CRC and end byte around the command block: a frame of a block
// whose length byte is len is len + 5 bytes long once unstuffed.
constexpr int kFrameOverhead = 4;

} // namespace

Result<QByteArray> encodeSerialFrame(const QByteArray &block)
{
    if (Status status = checkCommandBlock(block); !status)
        return status.error();
    const std::uint16_t crc = Crc16(byteSpan(block));
    QByteArray body = block;
    appendByte(body, crc >> 8);
    appendByte(body, crc);

    QByteArray frame;
    frame.reserve(2 + 2 * body.size());
    appendByte(frame, kSerialStart);
    for (char c : body) {
        if (needsStuffing(static_cast<std::uint8_t>(c)))
            appendByte(frame, kSerialEscape);
        frame.append(c);
    }
    appendByte(frame, kSerialEnd);
    if (frame.size() > kLinkBufferSize)
        return makeError(QStringLiteral("Quadro maior que o buffer de transmissão"));
    return frame;
}

QByteArray unstuffSerialBody(const QByteArray &frame)
{
    QByteArray body;
    bool escape = false;
    for (qsizetype i = 1; i < frame.size(); ++i) {
        const std::uint8_t b = byteAt(frame, i);
        if (!escape && b == kSerialEscape) {
            escape = true;
            continue;
        }
        if (!escape && b == kSerialEnd)
            break;
        escape = false;
        appendByte(body, b);
    }
    return body;
}

void SerialDecoder::expectAcknowledge(std::uint8_t pendingCommand)
{
    m_pendingCommand = pendingCommand;
    m_phase = Phase::Acknowledge;
    m_dropNext = false;
    clearBuffer();
}

void SerialDecoder::reset()
{
    m_phase = Phase::Answer;
    m_escape = false;
    m_dropNext = false;
    m_pendingCommand = 0;
    clearBuffer();
}

void SerialDecoder::clearBuffer()
{
    m_stored = 0;
    m_received = 0;
}

QByteArray SerialDecoder::storedBytes() const
{
    return QByteArray(reinterpret_cast<const char *>(m_buffer.data()), m_stored);
}

std::vector<FrameEvent> SerialDecoder::feed(std::span<const std::uint8_t> bytes)
{
    std::vector<FrameEvent> events;
    for (std::uint8_t byte : bytes) {
        // An escape byte is dropped and makes the next byte plain data,
        // whatever its value (a second 0x10 included).
        if (!m_escape && byte == kSerialEscape) {
            m_escape = true;
            continue;
        }
        const bool escaped = m_escape;
        m_escape = false;
        if (m_phase == Phase::Acknowledge)
            acknowledgeByte(byte, events);
        else
            answerByte(byte, escaped, events);
    }
    return events;
}

void SerialDecoder::acknowledgeByte(std::uint8_t byte, std::vector<FrameEvent> &events)
{
    // 0x11 (a modem's flow-control byte) and the byte after it are not the
    // acknowledgement; keep waiting.
    if (m_dropNext) {
        m_dropNext = false;
        return;
    }
    if (byte == 0x11) {
        m_dropNext = true;
        return;
    }
    const bool positive = byte == kSerialAck || (byte == 0xFF && m_pendingCommand == code(LinkCode::Refresh));
    FrameEvent event;
    event.kind = FrameEvent::Kind::Acknowledge;
    event.ack = positive ? AckState::Positive : AckState::Negative;
    event.code = positive ? code(LinkCode::Ack) : code(LinkCode::Nack);
    event.frame = QByteArray(1, static_cast<char>(byte));
    event.receivedLength = 1;
    events.push_back(std::move(event));
    m_phase = Phase::Answer;
    clearBuffer();
}

void SerialDecoder::answerByte(std::uint8_t byte, bool escaped, std::vector<FrameEvent> &events)
{
    // Anything before a start byte is line noise.
    if (m_stored == 0 && byte != kSerialStart)
        return;

    ++m_received;
    if (m_stored < kLinkBufferSize)
        m_buffer[m_stored++] = byte;
    if (m_stored < kHeaderBytes)
        return;

    const std::uint8_t len = m_buffer[1];
    const std::uint8_t command = m_buffer[2];

    if (command == 0) {
        // The panel's unsolicited status frame: it has no CRC and ends at the
        // first (unstuffed) end byte. Its body is data, so an escaped 0x03
        // inside it does not end it.
        if (m_received <= kHeaderBytes || byte != kSerialEnd || escaped)
            return;
        FrameEvent event;
        event.kind = FrameEvent::Kind::RefreshFrame;
        event.answer = AnswerState::Good;
        event.code = code(LinkCode::Refresh);
        event.frame = storedBytes();
        event.receivedLength = m_received;
        event.block = event.frame.mid(1);
        events.push_back(std::move(event));
        clearBuffer();
        return;
    }

    // Completion is decided by the length byte, not by the first 0x03: a CRC
    // byte may well be 0x03. len + 5 is at most 260, inside the buffer.
    const int frameLength = len + 1 + kFrameOverhead;
    if (m_received < frameLength)
        return;

    FrameEvent event;
    event.frame = storedBytes();
    event.receivedLength = m_received;
    if (m_buffer[frameLength - 1] == kSerialEnd) {
        event.kind = FrameEvent::Kind::Answer;
        event.block = event.frame.mid(1, len + 3);
        event.crcResidue = Crc16(byteSpan(event.block));
        event.answer = CrcResidueIsGood(event.crcResidue) ? AnswerState::Good : AnswerState::Bad;
        event.code = command;
    } else {
        event.kind = FrameEvent::Kind::Malformed;
    }
    events.push_back(std::move(event));
    clearBuffer();
}

} // namespace qel::link
