#pragma once

#include "base/Result.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <span>

namespace qel::link {

// The send and the receive buffer of a link hold 280 bytes each. The largest
// frame the program builds (an IP write of 189 bytes to a 24-bit address) is
// 201 bytes; a received frame that grows past the buffer is counted but its
// excess bytes are not stored.
constexpr int kLinkBufferSize = 280;

inline std::span<const std::uint8_t> byteSpan(const QByteArray &bytes)
{
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

inline std::uint8_t byteAt(const QByteArray &bytes, qsizetype index)
{
    return static_cast<std::uint8_t>(bytes.at(index));
}

inline void appendByte(QByteArray &bytes, unsigned value)
{
    bytes.append(static_cast<char>(value & 0xFF));
}

// A command block is [len][cmd][payload...], len counting the bytes after it.
// Encoders refuse anything else rather than frame a length the panel would
// read differently.
inline Status checkCommandBlock(const QByteArray &block)
{
    if (block.size() < 2 || block.size() > 256 || byteAt(block, 0) != block.size() - 1)
        return makeError(QStringLiteral("Bloco de comando inválido"));
    return {};
}

} // namespace qel::link
