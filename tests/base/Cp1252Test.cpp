#include "base/Cp1252.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qel;

TEST(Cp1252, EveryByteSurvivesDecodeAndEncode)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
}

TEST(Cp1252, MapsTheCodePageSpecialsAndLatin1)
{
    EXPECT_EQ(fromCp1252(QByteArray("\x80\x93\xE7\xE3")), QStringLiteral("€“çã"));
    EXPECT_EQ(toCp1252(QStringLiteral("Ação €")), QByteArray("A\xE7\xE3o \x80"));
    // No byte for it: a question mark, never a dropped or shifted character.
    EXPECT_EQ(toCp1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}
