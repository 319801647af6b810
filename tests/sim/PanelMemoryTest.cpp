/*
 * Tests the simulated panel memory image. fromPattern builds a model's image from a model, a
 * firmware and a seed, so the same three values repeat byte for byte and another seed gives other
 * bytes. The image holds names, codes, network settings and a few event records. The event ring of
 * 256 eight-byte records is written through appendEvent and encodeEventRecord and read back
 * through eventPointer and eventRecord. fromFile loads an image at address zero, and writes that
 * reach outside the image are refused whole while reads are cut at its end.
 */
#include "sim/PanelMemory.h"

#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace qel::sim {
namespace {

struct SizeCase {
    std::uint8_t model;
    int size;
};

class PanelMemorySize : public ::testing::TestWithParam<SizeCase> {};

// Only the seed differs between a and other, and that alone must change the bytes. The same model,
// firmware and seed must give identical images.
TEST_P(PanelMemorySize, IsTheModelsImageAndRepeatsForTheSameSeed)
{
    const SizeCase c = GetParam();
    const PanelMemory a = PanelMemory::fromPattern(c.model, 0x30, 7);
    const PanelMemory b = PanelMemory::fromPattern(c.model, 0x30, 7);
    const PanelMemory other = PanelMemory::fromPattern(c.model, 0x30, 8);
    EXPECT_EQ(a.size(), c.size);
    EXPECT_EQ(a.bytes(), b.bytes());
    EXPECT_NE(a.bytes(), other.bytes());
    // The first configuration block is never all zero: an upload of such a
    // block is refused by the program.
    EXPECT_NE(a.read(0, 32), QByteArray(32, '\0'));
}

// Models 24, 65 and 81 share one image size, 52 and 54 another, and model 37's image is far
// larger.
INSTANTIATE_TEST_SUITE_P(Models, PanelMemorySize,
                         ::testing::Values(SizeCase{24, 29183}, SizeCase{52, 29512}, SizeCase{54, 29512},
                                           SizeCase{65, 29183}, SizeCase{81, 29183}, SizeCase{37, 254241}));

// Zone names lie 16 bytes apart, so zone 48 starts at 2048 + 16 * 47. The seeded pointer is 40, so
// record 39 has its 0x80 in-use bit set and record 40 is zero. Model 52 keeps its names and its
// pointer byte (28446) at other addresses.
TEST(PanelMemory, SeedsReadableNamesAndAFewEvents)
{
    const PanelMemory memory = PanelMemory::fromPattern(24, 0x30, 1);
    EXPECT_EQ(memory.read(2048, 7), QByteArray("Zona 01"));
    EXPECT_EQ(memory.read(2048 + 16 * 47, 7), QByteArray("Zona 48"));
    EXPECT_EQ(memory.read(3072, 10), QByteArray("Usuario 00"));
    EXPECT_EQ(memory.eventPointer(), 40);
    EXPECT_EQ(memory.at(6144 + 8 * 39) & 0x80, 0x80); // the newest record is in use
    EXPECT_EQ(memory.at(6144 + 8 * 40), 0);           // the next one is free

    const PanelMemory mezvin = PanelMemory::fromPattern(52, 0x30, 1);
    EXPECT_EQ(mezvin.read(22528, 7), QByteArray("Zona 01"));
    EXPECT_EQ(mezvin.at(28446), 40);

    // QEL Nortak: a small entry count at 3866-3867 (its default user list,
    // NortakUsersTest), so a transfer of the entry area stops early.
    const PanelMemory nortak = PanelMemory::fromPattern(37, 0x30, 1);
    EXPECT_EQ(nortak.at(3866), 10);
    EXPECT_EQ(nortak.at(3867), 0);
}

// Code slots are three bytes each, with user n at offset 3 * n, so user 09 sits at 27. Each
// expectation pairs stored bytes with the value named in its message.
TEST(PanelMemory, SeedsCodesNumbersAccountsAndServersAnInstallerWouldSet)
{
    const PanelMemory memory = PanelMemory::fromPattern(50, 0x30, 1);
    EXPECT_EQ(memory.read(0, 3), QByteArray::fromHex("1234AA")) << "master 1234";
    EXPECT_EQ(memory.read(3, 3), QByteArray::fromHex("1A11AA")) << "user 01: 1011";
    EXPECT_EQ(memory.read(27, 3), QByteArray(3, '\0')) << "user 09 has no code";
    EXPECT_EQ(memory.read(189, 3), QByteArray::fromHex("13579A")) << "remote configuration 135790: six digits";
    EXPECT_EQ(memory.read(585, 10), QByteArray::fromHex("A1133334444000000000")) << "telephone 1";
    EXPECT_EQ(memory.read(512, 4), QByteArray::fromHex("1234AA56"));
    EXPECT_EQ(memory.read(1024, 6), QByteArray::fromHex("C0A8000A2331")) << "192.168.0.10:9009";
    EXPECT_EQ(memory.read(1076, 23), QByteArray("monitor.exemplo.com.br", 23));
    // The communicator's memory is its own.
    EXPECT_NE(PanelMemory::fromPattern(81, 0x30, 1).read(0, 3), QByteArray::fromHex("1234AA"));
}

// Appending from the seeded pointer up to 256 puts the last record in slot 255 and wraps the
// pointer to 0. The next append lands in record 0, whose byte 1 holds the code 148.
TEST(PanelMemory, TheEventRingWrapsAfter256Records)
{
    PanelMemory memory = PanelMemory::fromPattern(24, 0x30, 1);
    const QDateTime when(QDate(2025, 12, 31), QTime(23, 59, 58), Qt::UTC);
    for (int i = memory.eventPointer(); i < 256; ++i)
        memory.appendEvent(20, 1, 1, when, 0x30);
    EXPECT_EQ(memory.eventPointer(), 0);
    memory.appendEvent(148, 2, 1, when, 0x30);
    EXPECT_EQ(memory.eventPointer(), 1);
    EXPECT_EQ(memory.eventRecord(0).at(1), static_cast<char>(148));
}

struct Decoded {
    int partition, code, zone, second, minute, hour, day, month, year;
};

// The panels' record layout, decoded as the event page reads it.
Decoded decode(const QByteArray &r, bool longForm, bool newLayout, int zoneBase)
{
    auto b = [&](int i) { return static_cast<std::uint8_t>(r.at(i)); };
    // Bytes 4 to 7 form a little-endian 32-bit word. Casting b(7) first keeps the shift by 24 out
    // of the sign bit of int.
    const std::uint32_t v = b(4) | b(5) << 8 | b(6) << 16 | static_cast<std::uint32_t>(b(7)) << 24;
    Decoded d{};
    // The new layout keeps six partition bits and the old one four. Bit 7 is the in-use flag and
    // is masked off either way.
    d.partition = b(0) & (newLayout ? 0x3F : 0x0F);
    d.code = b(1);
    // The zone is the low nibble of byte 3 times zoneBase plus byte 2. For example, zone 1234 with
    // base 100 is stored as 12 and 34.
    d.zone = (b(3) & 0x0F) * zoneBase + b(2);
    d.second = v & 0x3F;
    d.minute = (v >> 6) & 0x3F;
    d.hour = (v >> 12) & 0x1F;
    d.day = (v >> 17) & 0x1F;
    // The long form takes the month from the high nibble of byte 3 and the year from the low seven
    // bits of byte 7. The short form takes the month from bits 22 to 25 and the year from bits 26
    // up.
    d.month = longForm ? b(3) >> 4 : (v >> 22) & 0x0F;
    d.year = 2000 + (longForm ? (b(7) & 0x7F) : v >> 26);
    return d;
}

// zone is picked to exercise the quotient: 48 is 0 and 48, 1234 is 12 and 34, and 250 with base
// 256 fits in byte 2 alone.
struct RecordCase {
    std::uint8_t model;
    std::uint8_t firmware;
    bool longForm;
    bool newLayout;
    int zoneBase;
    int zone;
};

class EventRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(EventRecord, DecodesBackToWhatWasWritten)
{
    const RecordCase c = GetParam();
    const QDateTime when(QDate(2025, 11, 30), QTime(21, 47, 33), Qt::UTC);
    const QByteArray r = encodeEventRecord(c.model, c.firmware, 130, c.zone, 2, when);
    ASSERT_EQ(r.size(), 8);
    EXPECT_EQ(static_cast<std::uint8_t>(r.at(0)) & 0x80, 0x80);
    const Decoded d = decode(r, c.longForm, c.newLayout, c.zoneBase);
    EXPECT_EQ(d.partition, 2);
    EXPECT_EQ(d.code, 130);
    EXPECT_EQ(d.zone, c.zone);
    EXPECT_EQ(d.second, 33);
    EXPECT_EQ(d.minute, 47);
    EXPECT_EQ(d.hour, 21);
    EXPECT_EQ(d.day, 30);
    EXPECT_EQ(d.month, 11);
    EXPECT_EQ(d.year, 2025);
}

INSTANTIATE_TEST_SUITE_P(Models, EventRecord,
                         ::testing::Values(RecordCase{24, 0x11, false, false, 100, 48}, // short date form
                                           RecordCase{24, 0x30, true, false, 100, 48},
                                           RecordCase{46, 0x10, true, false, 100, 7}, // always long
                                           RecordCase{52, 0x30, true, true, 100, 1234},
                                           RecordCase{37, 0x10, true, true, 256, 250}));

// A three-byte file fills the first bytes and the rest reads as zero. A file of 29184 bytes, one
// more than model 24's image, is refused for model 24 but loads for model 37's larger image, and a
// missing file fails.
TEST(PanelMemory, LoadsAFileFromAddressZero)
{
    test::TempHome home;
    const QString path = home.path() + QStringLiteral("image.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x01\x02\x03", 3));
    file.close();

    Result<PanelMemory> memory = PanelMemory::fromFile(24, path);
    ASSERT_TRUE(memory.ok()) << memory.errorMessage().toStdString();
    EXPECT_EQ(memory->size(), 29183);
    EXPECT_EQ(memory->read(0, 4), QByteArray("\x01\x02\x03\x00", 4));

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(29184, 'x'));
    file.close();
    EXPECT_FALSE(PanelMemory::fromFile(24, path).ok());
    EXPECT_TRUE(PanelMemory::fromFile(37, path).ok());
    EXPECT_FALSE(PanelMemory::fromFile(24, home.path() + QStringLiteral("missing.bin")).ok());
}

// Four bytes at 29180 would pass the 29183-byte end, and offset -1 starts below zero, so both
// writes are refused and nothing changes. A read from 29180 returns only the 3 bytes left.
TEST(PanelMemory, RefusesWritesOutsideItself)
{
    PanelMemory memory = PanelMemory::fromPattern(24, 0x30, 1);
    const QByteArray before = memory.bytes();
    EXPECT_FALSE(memory.write(29180, QByteArray(4, 'x')));
    EXPECT_FALSE(memory.write(-1, QByteArray(1, 'x')));
    EXPECT_EQ(memory.bytes(), before);
    EXPECT_EQ(memory.read(29180, 10).size(), 3);
}

} // namespace
} // namespace qel::sim
