/*
 * Checks Crc16 in three ways. Fixed examples must give known values, and appending each CRC high
 * byte first must give a zero result. A bit-by-bit reference must agree on random blocks. Every
 * single-bit flip of a checked frame must be detected.
 */
#include "link/codec/Crc16.h"

#include "LinkTestBytes.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace qel::link;
using qel::link::test::hex;

namespace {

// The textbook form: two zero bytes appended, the register shifted bit by bit
// through the message, XOR 0x8005 whenever a 1 leaves the top.
std::uint16_t crcByShifting(const QByteArray &message)
{
    // Two zero bytes are appended so the last message bits are pushed through all 16 register
    // bits; the register then holds the remainder.
    QByteArray m = message + QByteArray(2, '\0');
    std::uint16_t reg = 0;
    for (char c : m) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = reg & 0x8000;
            reg = static_cast<std::uint16_t>(reg << 1 | ((static_cast<std::uint8_t>(c) >> bit) & 1));
            if (top)
                reg ^= 0x8005;
        }
    }
    return reg;
}

struct CrcCase {
    const char *name;
    QByteArray block;
    std::uint16_t crc;
};
void PrintTo(const CrcCase &c, std::ostream *os)
{
    *os << c.name;
}

class CrcExamples : public testing::TestWithParam<CrcCase> {};

TEST_P(CrcExamples, MatchTheKnownValueAndLeaveAZeroResidue)
{
    const CrcCase &c = GetParam();
    EXPECT_EQ(Crc16(byteSpan(c.block)), c.crc);
    QByteArray withCheck = c.block;
    // The CRC is appended high byte first; in this order the whole block divides evenly and the
    // result is zero.
    appendByte(withCheck, c.crc >> 8);
    appendByte(withCheck, c.crc);
    EXPECT_EQ(Crc16(byteSpan(withCheck)), 0);
}

// The refresh and read values are the CRC bytes that appear in the IP frame tests, for example 06
// 60 after 01 10.
INSTANTIATE_TEST_SUITE_P(Crc16, CrcExamples,
                         testing::Values(CrcCase{"check value", QByteArray("123456789"), 0xFEE8},
                                         CrcCase{"refresh", hex("01 10"), 0x0660},
                                         CrcCase{"status read", hex("01 17"), 0x8671},
                                         CrcCase{"read 32 at 0x0200", hex("04 12 02 00 20"), 0x690E}));

TEST(Crc16, AgreesWithTheBitwiseDefinition)
{
    // A fixed seed makes any failing block the same on every run; block lengths run from 1 to 259
    // bytes.
    QRandomGenerator random(4711);
    for (int i = 0; i < 500; ++i) {
        QByteArray block(static_cast<qsizetype>(random.bounded(1, 260)), '\0');
        for (char &c : block)
            c = static_cast<char>(random.bounded(256));
        ASSERT_EQ(Crc16(byteSpan(block)), crcByShifting(block)) << block.toHex().toStdString();
    }
}

TEST(Crc16, ASingleFlippedBitIsDetected)
{
    QByteArray frame = hex("04 12 02 00 20 69 0E");
    // The seven-byte frame gives 56 single-bit flips, and each must leave a non-zero remainder.
    for (int i = 0; i < frame.size() * 8; ++i) {
        QByteArray damaged = frame;
        damaged[i / 8] = static_cast<char>(damaged[i / 8] ^ (1 << (i % 8)));
        EXPECT_NE(Crc16(byteSpan(damaged)), 0) << "bit " << i;
    }
}

} // namespace
