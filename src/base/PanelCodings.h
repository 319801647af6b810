#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qel {

// Digits of passwords, phone numbers and accounts are stored by the panels as
// nibbles in which the digit 0 is written as 0xA.
std::uint8_t EncodePanelDigits(std::uint8_t value); // 0x00 -> 0xAA, 0x20 -> 0x2A, 0x12 -> 0x12
std::uint8_t DecodePanelDigits(std::uint8_t value); // 0xAA -> 0x00
// One nibble as a digit: 10 gives "0", 1..9 the digit, anything else "".
QString PanelDigitText(std::uint8_t nibble);

// The panel display's character set: plain ASCII, with the Portuguese accented
// letters and the degree and superscript signs at codes of its own.
//
// Text to a field of `width` bytes (16 or 24), zero-filled. A 16-byte field
// holds at most 15 characters so that it stays zero-terminated; a 24-byte
// field is filled to its last byte. Extra characters are dropped.
QByteArray StringToPanelText(const QString &text, int width);
// The first `width` bytes of a field (14 or 24) as text. Bytes below 32 and
// above 167 are skipped wherever they stand.
QString PanelTextToString(const QByteArray &field, int width);

} // namespace qel
