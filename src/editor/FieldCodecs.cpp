/*
 * Converts record fields between raw bytes and the texts and numbers the pages edit: ASCII text,
 * dotted IPv4 addresses, telephone numbers and digit strings packed as nibbles, ASCII PINs and
 * big-endian 16-bit words. Every save zero-fills its span before writing, so no byte of an older,
 * longer value survives. The nibble codings share nibbleAt and putNibble with one index
 * convention. isIpAddress and saveIp share octetsOf, so the check and the write accept exactly the
 * same texts.
 */
#include "editor/FieldCodecs.h"

#include <QStringList>

#include <algorithm>

namespace qel::editor {

QString loadText(std::span<const std::uint8_t> field)
{
    // Reading stops at the first zero byte or at the span's end, so a field filled to its full
    // length reads whole.
    const auto end = std::find(field.begin(), field.end(), std::uint8_t(0));
    QString text;
    for (auto it = field.begin(); it != end; ++it)
        text += QChar(*it < 0x80 ? char16_t(*it) : u'?');
    return text.trimmed();
}

void saveText(std::span<std::uint8_t> field, const QString &text)
{
    std::fill(field.begin(), field.end(), std::uint8_t(0));
    // Longer text is cut to the field; e.g. "ABCDEFG" into 5 bytes writes "ABCDE" with no zero
    // after it.
    const qsizetype count = std::min<qsizetype>(text.size(), qsizetype(field.size()));
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = text[i].unicode();
        field[size_t(i)] = c < 0x80 ? std::uint8_t(c) : std::uint8_t('?');
    }
}

QString loadIp(std::span<const std::uint8_t, 4> field)
{
    return QStringLiteral("%1.%2.%3.%4").arg(field[0]).arg(field[1]).arg(field[2]).arg(field[3]);
}

namespace {

bool octetsOf(const QString &text, std::uint8_t (&octets)[4])
{
    // Only the whole text is trimmed; a space inside, as in "1. 2.3.4", makes that part fail the
    // digit test.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts[i];
        // isDigit alone also accepts digits of other scripts, hence the ASCII test; three
        // characters at most keeps "0001" out but lets "010" through as 10.
        if (part.isEmpty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; }))
            return false;
        const int value = part.toInt();
        if (value > 255)
            return false;
        octets[i] = std::uint8_t(value);
    }
    return true;
}

int phoneNibble(QChar c)
{
    switch (c.unicode()) {
    case u'0':
        return 0xA;
    case u',':
        return 0xD;
    case u'*':
        return 0xE;
    case u'#':
        return 0xF;
    default:
        // Any other character gives -1, which savePhone drops without using a nibble position.
        return c.unicode() >= u'1' && c.unicode() <= u'9' ? c.unicode() - u'0' : -1;
    }
}

QChar phoneCharacter(int nibble)
{
    switch (nibble) {
    case 0xA:
        return u'0';
    case 0xD:
        return u',';
    case 0xE:
        return u'*';
    case 0xF:
        return u'#';
    default:
        // Nibbles 0, 0xB and 0xC give a null QChar, which loadPhone skips.
        return nibble >= 1 && nibble <= 9 ? QChar(u'0' + nibble) : QChar();
    }
}

// Writes nibble `index` (0 = high nibble of the first byte).
void putNibble(std::span<std::uint8_t> field, size_t index, int nibble)
{
    // An even index assigns the whole byte and clears its low nibble, so positions must be written
    // in ascending order, as both saves do.
    std::uint8_t &byte = field[index / 2];
    if (index % 2 == 0)
        byte = std::uint8_t(nibble << 4);
    else
        byte = std::uint8_t(byte | (nibble & 0x0F));
}

int nibbleAt(std::span<const std::uint8_t> field, size_t index)
{
    const std::uint8_t byte = field[index / 2];
    return index % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

} // namespace

bool isIpAddress(const QString &text)
{
    std::uint8_t octets[4];
    return octetsOf(text, octets);
}

bool saveIp(std::span<std::uint8_t, 4> field, const QString &text)
{
    std::uint8_t octets[4];
    if (!octetsOf(text, octets))
        return false;
    std::copy(std::begin(octets), std::end(octets), field.begin());
    return true;
}

QString loadPhone(std::span<const std::uint8_t> field)
{
    QString number;
    // E.g. bytes 0x1A 0xD0 read as "1", "0" and ",", and the trailing nibble 0 is skipped: "10,".
    for (size_t i = 0; i < field.size() * 2; ++i) {
        if (const QChar c = phoneCharacter(nibbleAt(field, i)); !c.isNull())
            number += c;
    }
    return number.trimmed();
}

void savePhone(std::span<std::uint8_t> field, const QString &number)
{
    std::fill(field.begin(), field.end(), std::uint8_t(0));
    size_t position = 0;
    for (QChar c : number) {
        if (position >= field.size() * 2)
            break;
        if (const int nibble = phoneNibble(c); nibble >= 0)
            putNibble(field, position++, nibble);
    }
}

QString loadDigitString(std::span<const std::uint8_t> field)
{
    QString digits;
    for (size_t i = 0; i < field.size() * 2; ++i) {
        const int nibble = nibbleAt(field, i);
        // Nibble 0 or 0xB..0xF ends the string; e.g. bytes 0x12 0xA0 read as "120".
        if (nibble < 1 || nibble > 0xA)
            break;
        digits += QChar(u'0' + (nibble == 0xA ? 0 : nibble));
    }
    return digits;
}

void saveDigitString(std::span<std::uint8_t> field, const QString &digits)
{
    std::fill(field.begin(), field.end(), std::uint8_t(0));
    size_t position = 0;
    for (QChar c : digits) {
        if (position >= field.size() * 2)
            break;
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            const int digit = c.unicode() - u'0';
            // Digit 0 is stored as 0xA because nibble 0 marks the end when reading; non-digits are
            // skipped without taking a position.
            putNibble(field, position++, digit == 0 ? 0xA : digit);
        }
    }
}

QString loadPin(std::span<const std::uint8_t> field)
{
    QString pin;
    for (std::uint8_t byte : field) {
        if (byte == 0)
            break;
        pin += byte >= '0' && byte <= '9' ? QChar(char16_t(byte)) : QChar(u'0');
    }
    return pin;
}

void savePin(std::span<std::uint8_t> field, const QString &pin)
{
    std::fill(field.begin(), field.end(), std::uint8_t(0));
    const qsizetype count = std::min<qsizetype>(pin.size(), qsizetype(field.size()));
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = pin[i].unicode();
        if (c >= u'0' && c <= u'9')
            field[size_t(i)] = std::uint8_t(c);
    }
}

int loadWord(std::span<const std::uint8_t, 2> field)
{
    // E.g. bytes 0x23 0x29 give 9001.
    return field[0] << 8 | field[1];
}

void saveWord(std::span<std::uint8_t, 2> field, int value)
{
    // Only the low 16 bits of value are kept.
    field[0] = std::uint8_t(value >> 8 & 0xFF);
    field[1] = std::uint8_t(value & 0xFF);
}

} // namespace qel::editor
