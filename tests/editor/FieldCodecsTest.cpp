// The byte codings several pages share, against bytes written out by hand.

#include "editor/FieldCodecs.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qel::editor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each character becomes one nibble, high nibble first: '0' is A, ',' is D, '*' is E and '#' is F.
// An odd length leaves the last low nibble zero ("123" gives 12 30). Twenty digits fill all ten
// bytes with no end mark.
TEST(PhoneDigits, PackTwoCharactersPerByteAndReadBack)
{
    struct Case {
        const char *number;
        Bytes bytes;
    };
    const Case cases[] = {
        {"0,12*#", {0xAD, 0x12, 0xEF, 0, 0, 0, 0, 0, 0, 0}},
        {"123", {0x12, 0x30, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"", Bytes(10, 0)},
        {"98765432109876543210", {0x98, 0x76, 0x54, 0x32, 0x1A, 0x98, 0x76, 0x54, 0x32, 0x1A}},
    };
    for (const Case &c : cases) {
        // Starting the field at 0x55 shows that savePhone writes every byte and pads with zeros.
        Bytes field(10, 0x55);
        savePhone(field, QString::fromLatin1(c.number));
        EXPECT_EQ(field, c.bytes) << c.number;
        EXPECT_EQ(loadPhone(field), QString::fromLatin1(c.number));
    }
}

TEST(PhoneDigits, DropWhatTheFieldCannotHold)
{
    // Two bytes hold four digits: "1a2-3 45" keeps 1, 2, 3 and 4.
    Bytes field(2, 0);
    savePhone(field, QStringLiteral("1a2-3 45"));
    EXPECT_EQ(field, (Bytes{0x12, 0x34})) << "other characters dropped, the fifth digit has no room";
    // Nibbles 0, 0xB and 0xC hold no character.
    EXPECT_EQ(loadPhone(Bytes{0x1B, 0xC2, 0x03}), QStringLiteral("123"));
}

TEST(TextFields, ZeroPaddedReadToTheFirstZeroAndTrimmed)
{
    // Starting at 'A' shows that the zero padding replaces the old bytes.
    Bytes field(6, 0x41);
    saveText(field, QStringLiteral("ab"));
    EXPECT_EQ(field, (Bytes{'a', 'b', 0, 0, 0, 0}));
    saveText(field, QStringLiteral("abcdefgh"));
    EXPECT_EQ(field, (Bytes{'a', 'b', 'c', 'd', 'e', 'f'})) << "a full field has no terminating zero";
    EXPECT_EQ(loadText(field), QStringLiteral("abcdef"));
    // Reading stops at the first zero, so "yz" is never read, and the spaces around "x" are
    // trimmed.
    EXPECT_EQ(loadText(Bytes{' ', 'x', ' ', 0, 'y', 'z'}), QStringLiteral("x"));
    saveText(field, QStringLiteral("çã"));
    EXPECT_EQ(field, (Bytes{'?', '?', 0, 0, 0, 0})) << "only ASCII goes into a panel text";
}

TEST(IpAddresses, FourOctetsFirstOctetFirstAndNothingElse)
{
    std::array<std::uint8_t, 4> field{9, 9, 9, 9};
    EXPECT_TRUE(saveIp(field, QStringLiteral("192.168.0.254")));
    EXPECT_EQ(field, (std::array<std::uint8_t, 4>{192, 168, 0, 254}));
    EXPECT_EQ(loadIp(field), QStringLiteral("192.168.0.254"));
    // Each bad text breaks one rule: an octet above 255, too few or too many parts, an empty part,
    // a non-digit, a sign, or more than three digits.
    for (const char *bad : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "1..3.4", "a.b.c.d", "-1.2.3.4", "1.2.3.0004", ""}) {
        EXPECT_FALSE(saveIp(field, QString::fromLatin1(bad))) << bad;
        EXPECT_FALSE(isIpAddress(QString::fromLatin1(bad))) << bad;
    }
    EXPECT_EQ(field, (std::array<std::uint8_t, 4>{192, 168, 0, 254})) << "a refused text writes nothing";
}

TEST(DigitStrings, ZeroIsTenAndUnusedPositionsZero)
{
    // Digit 0 is stored as nibble A so that a zero nibble can mark an unused place: "012345" gives
    // A1 23 45, and "90" gives 9A followed by zeros.
    Bytes field(3, 0xFF);
    saveDigitString(field, QStringLiteral("012345"));
    EXPECT_EQ(field, (Bytes{0xA1, 0x23, 0x45}));
    EXPECT_EQ(loadDigitString(field), QStringLiteral("012345"));
    saveDigitString(field, QStringLiteral("90"));
    EXPECT_EQ(field, (Bytes{0x9A, 0, 0}));
    EXPECT_EQ(loadDigitString(field), QStringLiteral("90"));
}

TEST(Pins, AsciiDigitsAndAnUnsetPinStaysEmpty)
{
    Bytes field(4, 0x33);
    savePin(field, QStringLiteral("123"));
    EXPECT_EQ(field, (Bytes{'1', '2', '3', 0}));
    EXPECT_EQ(loadPin(field), QStringLiteral("123"));
    EXPECT_EQ(loadPin(Bytes{0, 0, 0, 0}), QString()) << "an unset PIN must not come back as 0000";
    // Only an all-zero field reads as empty. A non-digit byte inside a PIN reads as '0', and
    // saving a non-digit writes 0.
    EXPECT_EQ(loadPin(Bytes{'1', 0xFF, '3', '4'}), QStringLiteral("1034"));
    savePin(field, QStringLiteral("1x34"));
    EXPECT_EQ(field, (Bytes{'1', 0, '3', '4'}));
}

TEST(Words, HighByteFirst)
{
    std::array<std::uint8_t, 2> field{};
    // 1000 is 0x03E8, so the high byte 0x03 comes first.
    saveWord(field, 1000);
    EXPECT_EQ(field, (std::array<std::uint8_t, 2>{0x03, 0xE8}));
    EXPECT_EQ(loadWord(field), 1000);
}

} // namespace
} // namespace qel::editor
