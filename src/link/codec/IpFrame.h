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

// IP framing (direct Ethernet, receiver account, cloud), no stuffing:
//   [L = len + 4][0xE7][len][cmd][payload][CRC high][CRC low][check]
// L counts the bytes from the marker to the CRC low byte, so a frame is L + 2
// bytes; the check byte is the complement of the XOR of all bytes before it.
constexpr std::uint8_t kIpPanelMarker = 0xE7;

// Short framing of the receiver-account and cloud set-up dialogues:
//   [L][cmd][payload][check], L counting cmd and payload, check as above.
// Its answers deliver their first payload byte as a result code.

// The cloud set-up answers with a lone byte: 0xFE or 0xFD.
constexpr std::uint8_t kCloudSetupAnswerFE = 0xFE;
constexpr std::uint8_t kCloudSetupAnswerFD = 0xFD;

// The complement of the XOR of the bytes.
std::uint8_t checkByte(std::span<const std::uint8_t> bytes);

// The IP frame of a command block (or of an answer block, for a panel).
Result<QByteArray> encodeIpFrame(const QByteArray &block);
// A short frame of a command code and its payload.
Result<QByteArray> encodeShortFrame(std::uint8_t command, const QByteArray &payload);

// A short frame taken apart, for the receiver and cloud services that answer
// the program (the program itself reads only the result code).
struct ShortFrame {
    std::uint8_t command = 0;
    QByteArray payload;
};
// Fails when the length or the check byte does not match.
Result<ShortFrame> parseShortFrame(const QByteArray &frame);

// Incremental decoder of the IP links. Feed each socket read as it comes
// (frames split across reads or glued together in one are both fine).
class IpDecoder {
public:
    // A panel frame was sent: the first byte received next is its positive
    // acknowledgement (IP links have no separate acknowledge byte).
    void expectAcknowledge() { m_acknowledgePending = true; }
    // During the cloud set-up a lone 0xFE or 0xFD at the start of a frame is
    // an answer by itself and ends the processing of that read.
    void setCloudSetup(bool on) { m_cloudSetup = on; }
    std::vector<FrameEvent> feed(std::span<const std::uint8_t> bytes);
    std::vector<FrameEvent> feed(const QByteArray &bytes) { return feed(byteSpan(bytes)); }
    void reset();

private:
    FrameEvent completeFrame() const;

    bool m_acknowledgePending = false;
    bool m_cloudSetup = false;
    std::array<std::uint8_t, kLinkBufferSize> m_buffer{};
    int m_stored = 0;
};

} // namespace qel::link
