/*
 * Converts between values on the PC and the byte forms the panels store. Digit bytes swap a zero
 * nibble for 0xA and back, one nibble at a time. Display text goes through Windows-1252 bytes and
 * kPanelChars, which moves the listed Latin-1 characters to panel codes on the way out and back on
 * the way in.
 */
#include "base/PanelCodings.h"

#include "base/Cp1252.h"

#include <array>

namespace qel {
namespace {

struct PanelChar {
    unsigned char latin1;
    unsigned char panel;
};

// The accented letters take the codes 0x7E..0x97 in this order; then the
// degree sign and the superscripts 1..3.
constexpr std::array<PanelChar, 30> kPanelChars = {{
    {0xE2, 0x7E}, {0xE3, 0x7F}, {0xE1, 0x80}, {0xE0, 0x81}, {0xEA, 0x82}, {0xE9, 0x83}, {0xED, 0x84}, {0xF4, 0x85},
    {0xF3, 0x86}, {0xF5, 0x87}, {0xFA, 0x88}, {0xFC, 0x89}, {0xE7, 0x8A}, {0xC1, 0x8B}, {0xC0, 0x8C}, {0xC3, 0x8D},
    {0xC2, 0x8E}, {0xC9, 0x8F}, {0xCA, 0x90}, {0xCD, 0x91}, {0xD3, 0x92}, {0xD4, 0x93}, {0xD5, 0x94}, {0xDA, 0x95},
    {0xDC, 0x96}, {0xC7, 0x97}, {0xB0, 0x9E}, {0xB9, 0x9F}, {0xB2, 0xA0}, {0xB3, 0xA1},
}};

// A linear search over the 30 pairs; any byte not in the Latin-1 column, including plain ASCII,
// goes to the panel unchanged.
unsigned char toPanel(unsigned char c)
{
    for (const PanelChar &pc : kPanelChars) {
        if (pc.latin1 == c)
            return pc.panel;
    }
    return c;
}

} // namespace

std::uint8_t EncodePanelDigits(std::uint8_t value)
{
    std::uint8_t result = value;
    // Each nibble is handled on its own: 0x20 has a zero low nibble and becomes 0x2A, while 0x00
    // becomes 0xAA.
    if ((result & 0x0F) == 0)
        result |= 0x0A;
    if ((result & 0xF0) == 0)
        result |= 0xA0;
    return result;
}

std::uint8_t DecodePanelDigits(std::uint8_t value)
{
    std::uint8_t result = value;
    // Reverses the encoding: 0xAA becomes 0xA0 here and then 0x00 below, while 0x2A becomes 0x20.
    if ((result & 0x0F) == 0x0A)
        result &= 0xF0;
    if ((result & 0xF0) == 0xA0)
        result &= 0x0F;
    return result;
}

QString PanelDigitText(std::uint8_t nibble)
{
    if (nibble == 10)
        return QStringLiteral("0");
    if (nibble >= 1 && nibble <= 9)
        return QString(QChar(u'0' + nibble));
    return QString();
}

QByteArray StringToPanelText(const QString &text, int width)
{
    if (width <= 0)
        return QByteArray();
    QByteArray field(width, '\0');
    // A 16-byte field keeps its last byte zero. For example, a 17-character text gives 15 bytes
    // followed by one zero byte.
    const int capacity = width == 16 ? 15 : width;
    const QByteArray bytes = toCp1252(text);
    for (qsizetype i = 0; i < bytes.size() && i < capacity; ++i)
        field[i] = static_cast<char>(toPanel(static_cast<unsigned char>(bytes[i])));
    return field;
}

QString PanelTextToString(const QByteArray &field, int width)
{
    QByteArray bytes;
    // Reads at most width bytes, with a negative width counting as 0, and never past the end of
    // the field.
    const qsizetype n = std::min<qsizetype>(std::max(width, 0), field.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(field[i]);
        // Skipped bytes are dropped rather than replaced, so the zero terminator and padding leave
        // no trace in the text.
        if (b < 32 || b > 167)
            continue;
        unsigned char c = b;
        for (const PanelChar &pc : kPanelChars) {
            if (pc.panel == b) {
                c = pc.latin1;
                break;
            }
        }
        bytes.append(static_cast<char>(c));
    }
    return fromCp1252(bytes);
}

} // namespace qel
