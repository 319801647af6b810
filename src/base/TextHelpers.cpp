/*
 * Small conversions used across the program: a firmware byte to version text, checks and parsing
 * of decimal and hexadecimal text, fixed-width zero-padded byte fields, and clock times with the
 * seconds at 1.
 */
#include "base/TextHelpers.h"

#include <cstring>

namespace qel {

QString FirmwareVersionText(std::uint8_t version)
{
    // For 0x2A the high nibble gives "2" and the low nibble gives 10, so the result is "2.10". For
    // 0x05 the result is "0.5" plus "0", which is "0.50".
    QString text = QString::number(version >> 4, 16).toUpper() + QLatin1Char('.') + QString::number(version & 0x0F);
    if ((version & 0x0F) < 10)
        text += QLatin1Char('0');
    return text;
}

bool IsPlainNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // "007" and "01" are rejected while "0" is kept; signs, inner spaces and non-ASCII digits fail
    // in the loop.
    if (t.size() > 1 && t.front() == QLatin1Char('0'))
        return false;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

std::optional<std::int64_t> HexTextToInt(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Eight digits keep the value below 2^32, so the int64 never overflows; "FFFFFFFF" gives
    // 4294967295.
    if (t.size() > 8)
        return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

void TextToField(const QByteArray &text, char *field, int width)
{
    if (width <= 0)
        return;
    std::memset(field, 0, static_cast<std::size_t>(width));
    // When the text fills the field there is no terminating zero, and FieldToText then reads
    // exactly width bytes.
    std::memcpy(field, text.constData(), static_cast<std::size_t>(std::min<qsizetype>(text.size(), width)));
}

QByteArray FieldToText(const char *field, int width)
{
    if (width <= 0)
        return QByteArray();
    const void *zero = std::memchr(field, 0, static_cast<std::size_t>(width));
    const auto length = zero ? static_cast<const char *>(zero) - field : width;
    return QByteArray(field, length);
}

bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    return a == b;
}

QTime TimeOf(int hour, int minute)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return QTime(0, 0, 1);
    return QTime(hour, minute, 1);
}

} // namespace qel
