/*
 * Tests small text and bit helpers: firmware version text, plain-number and hex parsing,
 * fixed-width char fields, byte comparison, bit operations checked at compile time, and building a
 * time of day that falls back to midnight on bad input.
 */
#include "base/TextHelpers.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qel;

TEST(FirmwareVersionText, HighNibbleDotTenths)
{
    // The high nibble, as a hex digit, goes before the dot. The low nibble goes after it in
    // decimal, with a zero added on the right to make two digits: 0x15 gives "1.50", 0x1B gives
    // "1.11" and 0xA5 gives "A.50".
    const std::pair<std::uint8_t, const char *> cases[] = {
        {0x10, "1.00"}, {0x15, "1.50"}, {0x1B, "1.11"}, {0x26, "2.60"},
        {0x00, "0.00"}, {0x9F, "9.15"}, {0xA5, "A.50"}, {0xFF, "F.15"},
    };
    for (const auto &[byte, text] : cases)
        EXPECT_EQ(FirmwareVersionText(byte), text) << int(byte);
}

TEST(IsPlainNumber, Cases)
{
    for (const char *yes : {"0", "7", "10", " 123 ", "9876543210"})
        EXPECT_TRUE(IsPlainNumber(yes)) << yes;
    // Leading zeros, signs, decimal points, inner spaces and a fullwidth digit are refused.
    // Surrounding spaces are allowed, and a lone "0" is accepted.
    for (const char *no : {"", "  ", "01", "00", "-1", "+1", "1.0", "1a", "1 2", "０"})
        EXPECT_FALSE(IsPlainNumber(QString::fromUtf8(no))) << no;
}

TEST(HexTextToInt, ValuesAndFailures)
{
    // Empty text counts as zero rather than as a failure.
    EXPECT_EQ(HexTextToInt(""), 0);
    EXPECT_EQ(HexTextToInt("0"), 0);
    EXPECT_EQ(HexTextToInt("12AB"), 0x12AB);
    EXPECT_EQ(HexTextToInt(" ff "), 0xFF);
    // Up to eight hex digits fit, the largest being FFFFFFFF. A ninth digit, a prefix, a sign or
    // an inner space gives no value.
    EXPECT_EQ(HexTextToInt("FFFFFFFF"), 0xFFFFFFFFLL);
    for (const char *bad : {"G1", "12 AB", "0x12", "$12", "-1", "123456789", "1.5", "Conta"})
        EXPECT_FALSE(HexTextToInt(bad).has_value()) << bad;
}

TEST(Fields, TextToFieldAndBack)
{
    char field[8];
    std::memset(field, 'x', sizeof field);
    // The field is zero-padded up to the width, and the bytes past the width stay untouched.
    TextToField("ABC", field, 6);
    EXPECT_EQ(QByteArray(field, 8), QByteArray("ABC\0\0\0xx", 8));
    EXPECT_EQ(FieldToText(field, 6), "ABC");
    // Text that is too long is cut at the width with no terminating zero, so FieldToText has to
    // stop at the width rather than at a zero.
    TextToField("ABCDEFGHIJ", field, 6);
    EXPECT_EQ(QByteArray(field, 8), QByteArray("ABCDEFxx", 8));
    EXPECT_EQ(FieldToText(field, 6), "ABCDEF");
    EXPECT_EQ(FieldToText(field, 0), "");
}

TEST(SameBytes, LengthAndContent)
{
    EXPECT_TRUE(SameBytes("", ""));
    // Embedded zero bytes take part in the comparison.
    EXPECT_TRUE(SameBytes(QByteArray("a\0b", 3), QByteArray("a\0b", 3)));
    EXPECT_FALSE(SameBytes(QByteArray("a\0b", 3), QByteArray("a\0c", 3)));
    EXPECT_FALSE(SameBytes("ab", "abc"));
}

TEST(Bits, SetClearTestAndPut)
{
    static_assert(testBit(0b100, 2));
    static_assert(!testBit(0b100, 1));
    static_assert(setBit(0, 31) == 0x80000000u);
    static_assert(clearBit(0xFF, 0) == 0xFE);
    static_assert(putBit(0x00, 7, true) == 0x80);
    static_assert(putBit(0xFF, 3, false) == 0xF7);
    // Out-of-range bit numbers change nothing instead of shifting past the width.
    static_assert(!testBit(0xFFFFFFFF, 32) && !testBit(0xFFFFFFFF, -1));
    static_assert(setBit(5, 40) == 5 && clearBit(5, -3) == 5 && putBit(5, 8, true) == 5);
}

TEST(TimeOf, SecondsAreOneAndInvalidIsMidnight)
{
    // Seconds are always 1. An hour or minute out of range gives 00:00:01 instead of an invalid
    // time.
    EXPECT_EQ(TimeOf(13, 45), QTime(13, 45, 1));
    EXPECT_EQ(TimeOf(0, 0), QTime(0, 0, 1));
    EXPECT_EQ(TimeOf(24, 0), QTime(0, 0, 1));
    EXPECT_EQ(TimeOf(10, 60), QTime(0, 0, 1));
    EXPECT_EQ(TimeOf(-1, 5), QTime(0, 0, 1));
}
