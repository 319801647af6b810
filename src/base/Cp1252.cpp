/*
 * Converts between 8-bit code page 1252 bytes and Qt strings. One 32-entry table covers the bytes
 * 0x80..0x9F. Every other byte maps to the character of the same value, in both directions.
 */
#include "base/Cp1252.h"

#include <array>

namespace qel {
namespace {

// 0x80..0x9F, where code page 1252 differs from Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char encodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // Linear search of the table: a character found at index i encodes as the byte 0x80 + i, which
    // is the inverse of the lookup in fromCp1252.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    // Anything else has no byte in the code page, including characters above 0xFF.
    return '?';
}

} // namespace

QString fromCp1252(const QByteArray &bytes)
{
    QString text;
    text.resize(bytes.size());
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Bytes in 0x80..0x9F are replaced from the table and all others keep their value, so the
        // result is exactly as long as the input.
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray toCp1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text)
        bytes.append(encodeChar(c.unicode()));
    return bytes;
}

} // namespace qel
