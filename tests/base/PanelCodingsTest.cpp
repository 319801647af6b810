/*
 * Tests the byte codings used for panel fields. A digit byte holds two decimal digits in its
 * nibbles, and a zero nibble is written as A and turned back to zero on reading. Text fields map
 * accented letters and a few symbols to single panel bytes and back, padding or cutting to a fixed
 * width. Reading stops at the given width and drops control and high bytes.
 */
#include "base/PanelCodings.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qel;

TEST(PanelDigits, ZeroNibblesAreWrittenAsA)
{
    struct Case {
        std::uint8_t plain, encoded;
    };
    // 0x20 encodes to 0x2A because only its zero low nibble changes. 0x12 has no zero nibble, so
    // it passes unchanged.
    for (const Case c : {Case{0x00, 0xAA}, Case{0x20, 0x2A}, Case{0x02, 0xA2}, Case{0x12, 0x12}, Case{0x99, 0x99}}) {
        EXPECT_EQ(EncodePanelDigits(c.plain), c.encoded) << int(c.plain);
        EXPECT_EQ(DecodePanelDigits(c.encoded), c.plain) << int(c.encoded);
    }
    // Every pair of decimal digits survives the round trip.
    for (int hi = 0; hi < 10; ++hi) {
        for (int lo = 0; lo < 10; ++lo) {
            // Packs the two digits as hi*16+lo, so hi 4 and lo 7 give 0x47.
            const auto b = static_cast<std::uint8_t>(hi << 4 | lo);
            EXPECT_EQ(DecodePanelDigits(EncodePanelDigits(b)), b);
        }
    }
}

TEST(PanelDigits, NibbleText)
{
    // Nibble value 10 is the written form of zero, so it reads as "0". The values 0 and anything
    // above 10 have no digit text.
    EXPECT_EQ(PanelDigitText(10), "0");
    EXPECT_EQ(PanelDigitText(1), "1");
    EXPECT_EQ(PanelDigitText(9), "9");
    EXPECT_EQ(PanelDigitText(0), "");
    EXPECT_EQ(PanelDigitText(11), "");
    EXPECT_EQ(PanelDigitText(0xFF), "");
}

TEST(PanelText, AccentedLettersTakeThePanelCodes)
{
    const QByteArray field = StringToPanelText(QStringLiteral("Maçã"), 16);
    ASSERT_EQ(field.size(), 16);
    // "ç" and "ã" each take one byte, so the four letters fill four bytes and the fifth byte is
    // zero padding.
    EXPECT_EQ(field.left(5), QByteArray("Ma\x8A\x7F\0", 5));
    EXPECT_EQ(StringToPanelText(QStringLiteral("â"), 24)[0], '\x7E');
    EXPECT_EQ(StringToPanelText(QStringLiteral("Ç"), 24)[0], '\x97');
    EXPECT_EQ(StringToPanelText(QStringLiteral("°¹²³"), 24).left(4), QByteArray("\x9E\x9F\xA0\xA1"));
}

TEST(PanelText, EveryPanelCharacterRoundTrips)
{
    const QString all = QStringLiteral("âãáàêéíôóõúüçÁÀÃÂÉÊÍÓÔÕÚÜÇ°¹²³");
    ASSERT_EQ(all.size(), 30);
    // Thirty characters in a 24-byte field keep only the first 24. The last six are checked
    // through a second field.
    const QByteArray field = StringToPanelText(all, 24);
    EXPECT_EQ(PanelTextToString(field, 24), all.left(24));
    EXPECT_EQ(PanelTextToString(StringToPanelText(all.mid(24), 24), 24), all.mid(24));
}

TEST(PanelText, FieldWidthsLimitTheText)
{
    const QString longText = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QByteArray f16 = StringToPanelText(longText, 16);
    // The 16-byte field keeps 15 characters and a terminating zero, while the 24-byte field is
    // filled completely with no terminator.
    EXPECT_EQ(f16, QByteArray("ABCDEFGHIJKLMNO\0", 16));
    const QByteArray f24 = StringToPanelText(longText, 24);
    EXPECT_EQ(f24, QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX"));
    EXPECT_EQ(StringToPanelText(QString(), 16), QByteArray(16, '\0'));
    // The 14-character reading of a 16-byte field.
    EXPECT_EQ(PanelTextToString(f16, 14), "ABCDEFGHIJKLMN");
}

TEST(PanelText, ReadingSkipsControlAndHighBytes)
{
    // Zero, 0x1F, 0xA8 and 0xFF are dropped without ending the read, so the letters after them
    // still appear.
    EXPECT_EQ(PanelTextToString(QByteArray("A\0B\x1F"
                                           "C\xA8\xFF"
                                           "D",
                                           8),
                                24),
              "ABCD");
    // Bytes in the gaps of the table are themselves (code page 1252).
    EXPECT_EQ(PanelTextToString(QByteArray("\x98\xA7"), 24), QStringLiteral("˜§"));
    // A field shorter than the width is read as far as it goes.
    EXPECT_EQ(PanelTextToString(QByteArray("AB"), 24), "AB");
}
