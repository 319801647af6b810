#pragma once

#include "base/Result.h"
#include "link/codec/FrameEvent.h"
#include "link/codec/LinkBytes.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qel::link {

// Serial framing (phone modem and serial cable):
//   0x02, stuffed([len][cmd][payload][CRC high][CRC low]), 0x03
// Every body byte 0x02, 0x03 or 0x10 goes out preceded by 0x10, so the start
// and end bytes never appear inside a body.
constexpr std::uint8_t kSerialStart = 0x02;
constexpr std::uint8_t kSerialEnd = 0x03;
constexpr std::uint8_t kSerialEscape = 0x10;
constexpr std::uint8_t kSerialAck = 0x06;
// Any byte but 0x06 refuses a frame; a panel sends NAK.
constexpr std::uint8_t kSerialNack = 0x15;

// The frame of a command block (or of an answer block, for a panel). Fails for
// a malformed block or a frame longer than the send buffer.
Result<QByteArray> encodeSerialFrame(const QByteArray &block);

// The body of a serial frame without its stuffing: the bytes between the start
// and end bytes. Used to read back what was sent (trace) and by tests.
QByteArray unstuffSerialBody(const QByteArray &frame);

// Incremental decoder of the serial link. Feed the bytes in any chunking; it
// reports each acknowledgement and each complete frame as it completes.
//
// After every sent frame the panel first answers with one acknowledge byte
// (expectAcknowledge()); then the answer frame follows. A panel standing in
// for a real one never calls expectAcknowledge(): it decodes the program's
// frames with the same answer phase.
class SerialDecoder {
public:
    // The next byte is the acknowledgement of a frame carrying `pendingCommand`.
    // While a refresh waits for it, 0xFF counts as positive too (the panel's
    // modem may turn the acknowledge byte of a refresh into 0xFF).
    void expectAcknowledge(std::uint8_t pendingCommand);
    std::vector<FrameEvent> feed(std::span<const std::uint8_t> bytes);
    std::vector<FrameEvent> feed(const QByteArray &bytes) { return feed(byteSpan(bytes)); }
    // Forgets everything: buffer, escape flag and phase (a new session).
    void reset();

    bool waitingForAcknowledge() const { return m_phase == Phase::Acknowledge; }

private:
    enum class Phase : std::uint8_t { Acknowledge, Answer };

    void acknowledgeByte(std::uint8_t byte, std::vector<FrameEvent> &events);
    void answerByte(std::uint8_t byte, bool escaped, std::vector<FrameEvent> &events);
    void clearBuffer();
    QByteArray storedBytes() const;

    Phase m_phase = Phase::Answer;
    bool m_escape = false;
    bool m_dropNext = false;
    std::uint8_t m_pendingCommand = 0;
    std::array<std::uint8_t, kLinkBufferSize> m_buffer{};
    int m_stored = 0;
    int m_received = 0;
};

} // namespace qel::link
