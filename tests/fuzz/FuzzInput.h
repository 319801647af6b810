#pragma once

#include "link/codec/FrameEvent.h"
#include "link/codec/LinkBytes.h"
#include "link/codec/TraceFormat.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace qel::fuzz {

// The fuzzer's bytes as a control byte (mode switches, how to cut the rest
// into reads) and the stream fed to a decoder.
struct FuzzInput {
    std::uint8_t control = 0;
    std::span<const std::uint8_t> stream;

    FuzzInput(const std::uint8_t *data, std::size_t size)
    {
        if (size > 0) {
            control = data[0];
            stream = std::span(data + 1, size - 1);
        }
    }

    // The stream cut into reads of 1 to 16 bytes, the lengths taken from the
    // stream itself so that the fuzzer explores the cuts too; control bit 7
    // clear feeds the whole stream as one read.
    std::vector<std::span<const std::uint8_t>> reads() const
    {
        std::vector<std::span<const std::uint8_t>> chunks;
        if ((control & 0x80) == 0) {
            chunks.push_back(stream);
            return chunks;
        }
        std::size_t at = 0;
        while (at < stream.size()) {
            const std::size_t length = std::min<std::size_t>(1 + stream[at] % 16, stream.size() - at);
            chunks.push_back(stream.subspan(at, length));
            at += length;
        }
        return chunks;
    }
};

// What every decoder promises, whatever it was fed.
inline void checkEvent(const link::FrameEvent &e)
{
    if (e.frame.size() > link::kLinkBufferSize || e.receivedLength < e.frame.size())
        std::abort();
    if (e.kind == link::FrameEvent::Kind::Answer && e.answer == link::AnswerState::Good &&
        (e.block.size() < 4 || link::byteAt(e.block, 0) + 3 != e.block.size()))
        std::abort();
}

// How the trace writes frames; control bit 2 picks the 24-bit model.
inline link::TraceFormat fuzzTrace(std::uint8_t control, link::ConnectionKind kind)
{
    return link::TraceFormat(control & 0x04 ? 37 : 24, kind);
}

// The fixed time of every traced entry.
inline QTime fuzzTime()
{
    return QTime(12, 0);
}

} // namespace qel::fuzz
