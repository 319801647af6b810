#pragma once

#include <QByteArray>

#include <cstdint>

namespace qel::link {

// What the session learns about the acknowledgement of the frame it sent.
enum class AckState : std::uint8_t { None, Waiting, Positive, Negative };
// What the session learns about the answer to the frame it sent.
enum class AnswerState : std::uint8_t { None, Good, Bad };

// One thing a decoder recognised in the received bytes. The decoders are pure:
// they report, and the session decides (and writes the trace).
struct FrameEvent {
    enum class Kind : std::uint8_t {
        Acknowledge,  // the panel's acknowledgement; `ack` says which
        Answer,       // a complete panel frame; `answer` is Good or Bad
        RefreshFrame, // serial frame with command byte 0: a complete answer with code 16, unchecked
        Malformed,    // a frame of the expected length without its end byte (serial), or a
                      // short frame too short to carry a result (IP)
        ShortAnswer,  // an answer of the set-up dialogues; `code` is its result code
        CloudByte,    // the single-byte answer 0xFE or 0xFD of the cloud set-up
    };

    Kind kind = Kind::Answer;
    AckState ack = AckState::None;
    AnswerState answer = AnswerState::None;
    // The frame's bytes as stored in the receive buffer, at most 280: what the
    // trace dumps. `receivedLength` counts every byte of the frame, stored or not.
    QByteArray frame;
    int receivedLength = 0;
    // Answer: [len][cmd][payload][CRC high][CRC low]. RefreshFrame: the bytes
    // after the start byte, of which the answer queue keeps the first 20.
    QByteArray block;
    // CRC over the block and its received check value: 0 for an intact frame.
    std::uint16_t crcResidue = 0;
    // Answer: the block's command byte. ShortAnswer: the result code.
    // CloudByte: the byte. Acknowledge: 1 (ACK) or 2 (NACK), the trace code.
    std::uint8_t code = 0;
};

} // namespace qel::link
