#pragma once

#include "link/codec/ConnectionKind.h"

#include <QString>
#include <QTime>

#include <cstdint>
#include <span>
#include <vector>

namespace qel::link {

// How one frame of the panel link is written as text in the link trace: a
// header line (time, direction, the command's trace name, the memory address
// of a read or write) and the frame's bytes in hex, 20 to a line. The panel
// password inside a sent identification frame, and every byte computed from
// it (the CRC, the IP check byte, serial escapes), is dumped as "**".
class TraceFormat {
public:
    TraceFormat() = default;
    TraceFormat(std::uint8_t model, ConnectionKind kind) : m_model(model), m_kind(kind) {}

    std::uint8_t model() const { return m_model; }
    void setModel(std::uint8_t model) { m_model = model; }
    void setConnectionKind(ConnectionKind kind) { m_kind = kind; }

    // Direction texts: "FIM" ends the session; a direction starting "TX" (or
    // "Prepara TX") is a sent frame.
    static QString endDirection() { return QStringLiteral("FIM"); }
    static bool isSending(const QString &direction);

    // One entry. `buffer` is the send buffer for sent frames and the receive
    // buffer for received ones; `count` is the frame length, of which only
    // the bytes the buffer holds are dumped. `code` chooses the trace name
    // (231 for IP panel frames). `requestAddress` is the address of the
    // pending read, shown with an IP read answer.
    QString entryText(const QTime &time, const QString &direction, std::span<const std::uint8_t> buffer, int count,
                      std::uint16_t check, bool printCheck, std::uint8_t code, std::uint32_t requestAddress) const;

private:
    QString addressText(std::span<const std::uint8_t> addressBytes) const;
    QString headerDetail(bool sending, std::span<const std::uint8_t> frame, std::uint8_t code,
                         std::uint32_t requestAddress) const;
    QString dump(const QString &direction, std::span<const std::uint8_t> frame, bool sending, std::uint8_t code) const;
    // Which bytes of a sent frame the password decides.
    std::vector<bool> passwordBytes(std::span<const std::uint8_t> frame, std::uint8_t code) const;

    std::uint8_t m_model = 0;
    ConnectionKind m_kind = ConnectionKind::Ethernet;
};

} // namespace qel::link
