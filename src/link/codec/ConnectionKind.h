#pragma once

#include <cstdint>

namespace qel::link {

// How the program reaches a panel; stored per client as QEL_LASTCONN.
enum class ConnectionKind : std::uint8_t {
    PhoneModem = 1,
    Ethernet = 2,
    ReceiverAccount = 4,
    SerialPort = 5,
    Cloud = 6,
};

// The modem and the serial cable carry the serial framing (start and end
// bytes, stuffing, a separate acknowledge byte); the others carry IP frames.
constexpr bool usesSerialFraming(ConnectionKind kind)
{
    return kind == ConnectionKind::PhoneModem || kind == ConnectionKind::SerialPort;
}

} // namespace qel::link
