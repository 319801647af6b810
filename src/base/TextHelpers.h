#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>

namespace qel {

// 0x26 -> "2.60", 0x1B -> "1.11": the high nibble as a hexadecimal digit, the
// low nibble as the decimal tenths (a single digit gets a trailing 0).
QString FirmwareVersionText(std::uint8_t version);

// A trimmed, non-empty run of decimal digits without a leading zero ("0" alone
// is a number).
bool IsPlainNumber(const QString &text);

// Hexadecimal text (trimmed, at most 8 digits) to its value; the empty text is
// 0. Anything that is not hexadecimal gives no value, which callers treat as
// "no such item".
std::optional<std::int64_t> HexTextToInt(const QString &text);

// Zero-fills `width` bytes of `field` and copies the text's bytes into them
// (as many as fit).
void TextToField(const QByteArray &text, char *field, int width);
// The bytes of the first `width` of `field` up to the first zero.
QByteArray FieldToText(const char *field, int width);

// True when both have the same length and the same bytes.
bool SameBytes(const QByteArray &a, const QByteArray &b);

// Bits 0..31 of an integer; other bit numbers leave the value as it is and
// test false.
constexpr bool testBit(std::uint32_t value, int bit)
{
    return bit >= 0 && bit < 32 && ((value >> bit) & 1U) != 0;
}
constexpr std::uint32_t setBit(std::uint32_t value, int bit)
{
    return bit >= 0 && bit < 32 ? value | (1U << bit) : value;
}
constexpr std::uint32_t clearBit(std::uint32_t value, int bit)
{
    return bit >= 0 && bit < 32 ? value & ~(1U << bit) : value;
}
// Bit 0..7 of a byte set when `on`, cleared otherwise.
constexpr std::uint8_t putBit(std::uint8_t value, int bit, bool on)
{
    if (bit < 0 || bit > 7)
        return value;
    return static_cast<std::uint8_t>(on ? value | (1U << bit) : value & ~(1U << bit));
}

// A time of day with the seconds at 1; 00:00:01 for an invalid hour or minute.
QTime TimeOf(int hour, int minute);

} // namespace qel
