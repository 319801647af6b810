#pragma once

#include <cstdint>
#include <span>

namespace qel::link {

// The check value of every panel frame: CRC-16 with polynomial 0x8005, initial
// value 0, most significant bit first, no reflection and no final XOR
// (CRC-16/BUYPASS; "123456789" gives 0xFEE8). It is sent high byte first.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

// A receiver runs the CRC over the block followed by the check value it
// received: 0 means the frame is intact.
inline bool CrcResidueIsGood(std::uint16_t residue)
{
    return residue == 0;
}

} // namespace qel::link
