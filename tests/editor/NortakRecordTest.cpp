// QEL Nortak's image and record: the plain mapping rows, the packed user list
// against bytes written out by hand, the code slots and the user-indexed bit
// arrays.

#include "editor/NortakRecord.h"
#include "editor/NortakUsers.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qel::editor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Image = std::vector<std::uint8_t>;

// The packed list holds 5 bytes per entry over 20480 bytes. The count word is the number of
// entries minus one, low byte first. kStamps holds one byte per user number, 4096 in all.
constexpr int kListStart = 8960;
constexpr int kCountWord = 3866;
constexpr int kStamps = 241048;
// Slot n occupies the 3 bytes from kTable + 3n. Slot 12, for example, starts at 815.
constexpr int kTable = 779; // slot 0 of the user code table

// Held on the heap: the record is 46 KB.
std::unique_ptr<NortakRecord> zeroRecord()
{
    // Filled with 0 so that every byte the test leaves alone has a known value.
    auto record = std::make_unique<NortakRecord>();
    record->fill(0);
    return record;
}

Bytes bytesAt(std::span<const std::uint8_t> data, int at, int count)
{
    return Bytes(data.begin() + at, data.begin() + at + count);
}

Bytes slotBytes(const NortakRecord &record, int slot)
{
    return bytesAt(record, kTable + 3 * slot, 3);
}

std::string hex(const Bytes &bytes)
{
    // Byte lists are compared as hex text so that a failure prints readable bytes.
    std::string text;
    for (std::uint8_t b : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X ", b);
        text += two;
    }
    return text;
}

// Every byte non-zero and told from its neighbours, so a byte from the wrong
// address, or a cleared one, shows.
Image patternImage()
{
    Image image(kNortakImageSize);
    for (int a = 0; a < kNortakImageSize; ++a)
        image[a] = static_cast<std::uint8_t>(a % 251 + 1);
    return image;
}

void writeEntry(Image &image, int index, const Bytes &entry)
{
    // Entry `index` starts at kListStart + 5 × index.
    std::copy(entry.begin(), entry.end(), image.begin() + kListStart + 5 * index);
}

// --- the packed user list ----------------------------------------------------

TEST(NortakUserList, AllZeroImageLoadsNoUsers)
{
    const Image image(kNortakImageSize, 0);
    auto record = zeroRecord();
    // The record is prefilled with 0x55 so that the checks below show the load zero-filled it
    // first.
    record->fill(0x55);
    const UserListReport report = nortakImageToRecord(image, *record);

    EXPECT_EQ(report.entries, 0);
    EXPECT_TRUE(report.skipped.empty());
    // 779 to 13066 is the code table, 4096 slots of 3 bytes. An image with no users leaves every
    // slot 0xFF, which marks a slot as holding no user.
    for (int offset = 779; offset <= 13066; ++offset)
        ASSERT_EQ((*record)[offset], 0xFF) << "record " << offset;
    // The rest of the record was zero-filled first.
    EXPECT_EQ((*record)[778], 0);
    EXPECT_EQ((*record)[13067], 0);
    EXPECT_EQ((*record)[40], 0);
    EXPECT_EQ(slotCode(*record, 0, 4), QString());
    EXPECT_FALSE(slotInUse(*record, 0));
}

TEST(NortakUserList, FourDigitCodeOfUser12)
{
    auto record = zeroRecord();
    // setSlotCode stores the zero digit as nibble A (0x12, 0xA3) and leaves the unused third byte
    // at 0.
    setSlotCode(*record, 12, "1203");
    EXPECT_EQ(slotBytes(*record, 12), (Bytes{0x12, 0xA3, 0x00}));

    Image image = patternImage();
    nortakRecordToImage(*record, image, QTime(14, 37, 5));
    // An entry is the three code bytes with every zero nibble as A, followed by the user number as
    // four BCD digits with zeros as A: 12 becomes "0012", that is 0xAA, 0x12.
    EXPECT_EQ(hex(bytesAt(image, kListStart, 5)), hex({0x12, 0xA3, 0xAA, 0xAA, 0x12}));
    // Nothing after the one entry, and the count word is 0 for one entry.
    for (int a = kListStart + 5; a < kListStart + 20480; ++a)
        ASSERT_EQ(image[a], 0) << "address " << a;
    // The count word is entries minus one, so one entry gives 0.
    EXPECT_EQ(bytesAt(image, kCountWord, 2), (Bytes{0x00, 0x00}));
    // The stamp is the minute, for the one packed slot only.
    for (int u = 0; u < 4096; ++u)
        ASSERT_EQ(image[kStamps + u], u == 12 ? 37 : 0) << "stamp " << u;

    // Loading keeps the 0xA nibbles: the empty third byte comes back as 0xAA.
    auto loaded = zeroRecord();
    const UserListReport report = nortakImageToRecord(image, *loaded);
    EXPECT_EQ(report.entries, 1);
    EXPECT_EQ(slotBytes(*loaded, 12), (Bytes{0x12, 0xA3, 0xAA}));
    EXPECT_EQ(slotCode(*loaded, 12, 4), "1203");
    // A reads as 0, so the same slot reads "1203" at 4 digits and "120300" at 6.
    EXPECT_EQ(slotCode(*loaded, 12, 6), "120300");
}

TEST(NortakUserList, EveryZeroNibbleLeavesAsA)
{
    auto record = zeroRecord();
    // The Master slot packs as user number 0, 0xAA 0xAA. User 1000 becomes 0x1A 0xAA, and user
    // 3020 becomes 0x3A 0x2A.
    setSlotCode(*record, nortak::Master, "9876");
    setSlotCode(*record, 1000, "100000");
    setSlotCode(*record, 3020, "0508");
    Image image = patternImage();
    packUsers(*record, image, 0);

    // Sorted by byte 2 first: 0xAA for all three, then byte 1.
    EXPECT_EQ(hex(bytesAt(image, kListStart, 15)), hex({0x98, 0x76, 0xAA, 0xAA, 0xAA,    // Master is number 0
                                                        0xA5, 0xA8, 0xAA, 0x3A, 0x2A,    // 3020
                                                        0x1A, 0xAA, 0xAA, 0x1A, 0xAA})); // 1000
    // Three entries give a count word of 2.
    EXPECT_EQ(bytesAt(image, kCountWord, 2), (Bytes{0x02, 0x00}));
}

TEST(NortakUserList, OrderedByCodeLastByteFirstNotByNumber)
{
    auto record = zeroRecord();
    setSlotCode(*record, 45, "3311");
    setSlotCode(*record, 7, "2211");
    setSlotCode(*record, 300, "1111");
    setSlotCode(*record, 2, "111122");
    setSlotCode(*record, 1, "991111");
    setSlotCode(*record, 5, "4444");
    setSlotCode(*record, 3, "4444");
    // Slots that hold no user: 0xFF after a load, 0 after a save.
    (*record)[kTable + 3 * 8] = 0xFF;
    (*record)[kTable + 3 * 8 + 1] = 0x12;
    (*record)[kTable + 3 * 9 + 1] = 0x34;

    Image image = patternImage();
    // The list is sorted by byte 2, then byte 1, then byte 0, then the number. "111122" has byte 2
    // = 0x22, which sorts before the 0xAA of every four-digit code.
    packUsers(*record, image, 59);
    EXPECT_EQ(hex(bytesAt(image, kListStart, 7 * 5 + 1)), hex({0x99, 0x11, 0x11, 0xAA, 0xA1, // 1: byte 2 is 0x11
                                                               0x11, 0x11, 0x22, 0xAA, 0xA2, // 2: byte 2 is 0x22
                                                               0x11, 0x11, 0xAA, 0xA3, 0xAA, // 300: byte 0 0x11
                                                               0x22, 0x11, 0xAA, 0xAA, 0xA7, // 7: byte 0 0x22
                                                               0x33, 0x11, 0xAA, 0xAA, 0x45, // 45: byte 0 0x33
                                                               0x44, 0x44, 0xAA, 0xAA, 0xA3, // equal codes by number
                                                               0x44, 0x44, 0xAA, 0xAA, 0xA5, //
                                                               0x00}));
    // Seven entries give a count word of 6, and the byte after the last entry is 0.
    EXPECT_EQ(bytesAt(image, kCountWord, 2), (Bytes{0x06, 0x00}));
    for (int u : {1, 2, 3, 5, 7, 45, 300})
        EXPECT_EQ(image[kStamps + u], 59) << "stamp " << u;
    for (int u : {0, 4, 8, 9, 3999})
        EXPECT_EQ(image[kStamps + u], 0) << "stamp " << u;
}

TEST(NortakUserList, EmptyListWritesCountZeroAndClearsTheArea)
{
    auto record = zeroRecord();
    Image image = patternImage();
    nortakRecordToImage(*record, image, QTime(9, 5));
    // An empty list also writes a count word of 0, the same as a list of one entry. The list and
    // stamp areas are zeroed.
    EXPECT_EQ(bytesAt(image, kCountWord, 2), (Bytes{0x00, 0x00}));
    for (int a = kListStart; a < kListStart + 20480; ++a)
        ASSERT_EQ(image[a], 0) << "address " << a;
    for (int a = kStamps; a < kStamps + 4096; ++a)
        ASSERT_EQ(image[a], 0) << "address " << a;

    // The list's work ends at its areas (their neighbours belong to rows).
    const Image before = patternImage();
    Image listOnly = before;
    packUsers(*record, listOnly, 5);
    // These addresses are the first bytes just outside each of the list's three areas. packUsers
    // must leave them as they were.
    for (int a : {kCountWord - 1, kCountWord + 2, kListStart - 1, kListStart + 20480, kStamps - 1, kStamps + 4096})
        EXPECT_EQ(listOnly[a], before[a]) << "address " << a;
}

// The packed form of a slot: every zero nibble as 0xA.
std::uint8_t aNibbles(std::uint8_t b)
{
    // Example: 0x30 becomes 0x3A and 0x00 becomes 0xAA.
    const int high = (b >> 4) == 0 ? 0xA : b >> 4;
    const int low = (b & 15) == 0 ? 0xA : b & 15;
    return static_cast<std::uint8_t>(high << 4 | low);
}

TEST(NortakUserList, FullTableRoundTrip)
{
    // A fixed seed keeps the 4000 random codes the same on every run.
    std::mt19937 random(2025);
    auto record = zeroRecord();
    std::vector<QString> codes(4000);
    for (int slot = 0; slot < 4000; ++slot) {
        const int length = random() % 2 == 0 ? 4 : 6;
        for (int i = 0; i < length; ++i)
            codes[slot] += QChar(static_cast<char16_t>(u'0' + random() % 10));
        setSlotCode(*record, slot, codes[slot]);
    }

    Image image = patternImage();
    nortakRecordToImage(*record, image, QTime(23, 48));
    // 4000 entries: the count word is 3999.
    EXPECT_EQ(bytesAt(image, kCountWord, 2), (Bytes{0x9F, 0x0F}));
    for (int u = 0; u < 4096; ++u)
        ASSERT_EQ(image[kStamps + u], u < 4000 ? 48 : 0) << "stamp " << u;
    for (int a = kListStart + 5 * 4000; a < kListStart + 20480; ++a)
        ASSERT_EQ(image[a], 0) << "address " << a;

    // Strictly ascending by (byte 2, byte 1, byte 0, byte 3, byte 4), and
    // every user exactly once.
    std::set<int> numbers;
    // Numbers are decoded with A read as 0. 4000 distinct numbers whose largest is 3999 means each
    // user from 0 to 3999 appears exactly once.
    for (int e = 0; e < 4000; ++e) {
        const std::uint8_t *entry = image.data() + kListStart + 5 * e;
        const auto digit = [](int nibble) { return nibble == 0xA ? 0 : nibble; };
        numbers.insert(digit(entry[3] >> 4) * 1000 + digit(entry[3] & 15) * 100 + digit(entry[4] >> 4) * 10 +
                       digit(entry[4] & 15));
        if (e == 0)
            continue;
        const std::uint8_t *before = entry - 5;
        // The key puts byte 2 first, so comparing the vectors in lexicographic order checks the
        // list's sort order. The comparison is strict, so two identical entries would fail.
        const Bytes key{entry[2], entry[1], entry[0], entry[3], entry[4]};
        const Bytes previous{before[2], before[1], before[0], before[3], before[4]};
        ASSERT_LT(previous, key) << "entry " << e;
    }
    EXPECT_EQ(numbers.size(), 4000u);
    EXPECT_EQ(*numbers.rbegin(), 3999);

    auto loaded = zeroRecord();
    const UserListReport report = nortakImageToRecord(image, *loaded);
    EXPECT_EQ(report.entries, 4000);
    EXPECT_TRUE(report.skipped.empty());
    for (int slot = 0; slot < 4000; ++slot) {
        // After a load, each slot holds its packed bytes, with every zero nibble as A.
        const Bytes original = slotBytes(*record, slot);
        ASSERT_EQ(hex(slotBytes(*loaded, slot)),
                  hex({aNibbles(original[0]), aNibbles(original[1]), aNibbles(original[2])}))
            << "slot " << slot;
        // "Cfg Remota" always reads six digits.
        const int digits = slot == nortak::ConfigRemota ? 6 : static_cast<int>(codes[slot].size());
        ASSERT_EQ(slotCode(*loaded, slot, digits), codes[slot].leftJustified(digits, u'0')) << "slot " << slot;
    }
    // Slots with no entry, 4000 to 4095, load as 0xFF.
    for (int slot = 4000; slot < 4096; ++slot)
        ASSERT_EQ(slotBytes(*loaded, slot), (Bytes{0xFF, 0xFF, 0xFF})) << "slot " << slot;

    // A second round gives the same list and the same slots.
    Image again = image;
    nortakRecordToImage(*loaded, again, QTime(23, 48));
    EXPECT_TRUE(std::equal(image.begin() + kListStart, image.begin() + kListStart + 20480, again.begin() + kListStart));
    auto reloaded = zeroRecord();
    nortakImageToRecord(again, *reloaded);
    EXPECT_TRUE(*reloaded == *loaded);
}

TEST(NortakUserList, DamagedEntriesAreSkippedAndReported)
{
    Image image(kNortakImageSize, 0);
    writeEntry(image, 0, {0x98, 0x76, 0xAA, 0xAA, 0xAA}); // Master
    writeEntry(image, 1, {0x55, 0x55, 0xAA, 0xBB, 0xBB}); // no digit at all: not "0"
    writeEntry(image, 2, {0x66, 0x66, 0xAA, 0x4A, 0xAA}); // 4000
    writeEntry(image, 3, {0x77, 0x77, 0xAA, 0x00, 0x07}); // nibble 0 is no digit
    writeEntry(image, 4, {0x88, 0x88, 0xAA, 0x99, 0x99}); // 9999
    writeEntry(image, 5, {0x12, 0x34, 0xAA, 0xAA, 0xA5}); // user 5
    writeEntry(image, 6, {0x11, 0x22, 0x33, 0x39, 0x99}); // Cfg Remota
    writeEntry(image, 7, {0x44, 0x44, 0x44, 0x00, 0x00}); // end mark
    writeEntry(image, 8, {0x21, 0x21, 0xAA, 0xAA, 0xA6}); // past the end

    auto record = zeroRecord();
    const UserListReport report = nortakImageToRecord(image, *record);
    using Reason = SkippedUserEntry::Reason;
    // The 7 counted entries include the four skipped ones. Each report gives the entry's index, a
    // reason, and the number read, or -1 when there was none.
    EXPECT_EQ(report.entries, 7);
    EXPECT_EQ(report.skipped, (std::vector<SkippedUserEntry>{{1, Reason::NotANumber, -1},
                                                             {2, Reason::NumberTooLarge, 4000},
                                                             {3, Reason::NotANumber, -1},
                                                             {4, Reason::NumberTooLarge, 9999}}));
    EXPECT_EQ(hex(slotBytes(*record, 0)), hex({0x98, 0x76, 0xAA}));
    EXPECT_EQ(hex(slotBytes(*record, 5)), hex({0x12, 0x34, 0xAA}));
    // Entry 6 carries number 3999, so its three code bytes land in slot 3999 exactly as they were,
    // with no A conversion.
    EXPECT_EQ(hex(slotBytes(*record, 3999)), hex({0x11, 0x22, 0x33}));
    for (int slot : {1, 6, 7, 3998})
        EXPECT_EQ(hex(slotBytes(*record, slot)), hex({0xFF, 0xFF, 0xFF})) << "slot " << slot;
}

TEST(NortakUserList, ReadsAtMost4000Entries)
{
    Image image(kNortakImageSize, 0);
    // All 4000 entries name user 1, so slot 1 is filled. Entry 4000, which would fill slot 2, lies
    // past the limit and is not read.
    for (int e = 0; e < 4000; ++e)
        writeEntry(image, e, {0x12, 0x34, 0xAA, 0xAA, 0xA1});
    writeEntry(image, 4000, {0x56, 0x78, 0xAA, 0xAA, 0xA2});
    auto record = zeroRecord();
    const UserListReport report = nortakImageToRecord(image, *record);
    EXPECT_EQ(report.entries, 4000);
    EXPECT_EQ(slotBytes(*record, 1), (Bytes{0x12, 0x34, 0xAA}));
    EXPECT_EQ(slotBytes(*record, 2), (Bytes{0xFF, 0xFF, 0xFF}));
}

// --- the plain rows ----------------------------------------------------------

struct RowCase {
    int record;
    int image;
    int length;
};

// Gives failing parameterised cases a readable name instead of raw bytes.
void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << "record " << c.record << " <-> image " << c.image << " x" << c.length;
}

// Rows picked from the layout, written out by hand.
const RowCase kRowCases[] = {
    {0, 675, 10},         // general flags
    {10, 555, 1},         // siren time
    {12, 3328, 1},        // entry time A
    {19, 3335, 1},        // entry time H
    {39, 3008, 1},        // "Entrada Liga"
    {745, 2976, 32},      // Chime zones
    {45756, 3073, 32},    // Ronda zones
    {17675, 34048, 512},  // "Permite Desativar"
    {18187, 34560, 512},  // "Bypass"
    {19211, 35072, 8192}, // expiry times
    {27403, 43264, 512},  // "Permanente"
    {27932, 561, 2},      // periodic test time
    {27949, 1183, 4},     // Ethernet DNS 1
    {28362, 1395, 1},     // GPRS link test
    {28403, 1436, 20},    // third hidden 20-byte block
    {28569, 1792, 1},     // time zone
    {28586, 564, 1},      // output 1
    {45812, 8631, 16},    // modes of outputs 18..33
    {46696, 8948, 1},     // RF modulation
    {28604, 240792, 256}, // PGM zone blocks
    {44732, 252312, 512}, // wireless output 15
    {46262, 253272, 434}, // weekly switch-off times
};

class NortakRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(NortakRow, MovesItsBytesBothWays)
{
    const RowCase c = GetParam();
    const Image source = patternImage();
    auto record = zeroRecord();
    // The pattern image shows which image address each record byte came from.
    nortakImageToRecord(source, *record);
    for (int i = 0; i < c.length; ++i)
        ASSERT_EQ((*record)[c.record + i], source[c.image + i]) << "byte " << i;

    for (int i = 0; i < c.length; ++i)
        (*record)[c.record + i] = static_cast<std::uint8_t>(0xC3 ^ i);
    Image image(kNortakImageSize, 0xEE);
    nortakRecordToImage(*record, image, QTime(0, 0));
    for (int i = 0; i < c.length; ++i)
        ASSERT_EQ(image[c.image + i], static_cast<std::uint8_t>(0xC3 ^ i)) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Rows, NortakRow, ::testing::ValuesIn(kRowCases));

TEST(NortakMapping, OutputModesLoadFromTheCopyAt8613AndLeaveTwice)
{
    Image image = patternImage();
    auto record = zeroRecord();
    nortakImageToRecord(image, *record);
    // Output 1 loads from 564, while outputs 2 to 17 load from the copy at 8613, not from 565.
    EXPECT_EQ((*record)[28586], image[564]);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((*record)[28587 + i], image[8613 + i]) << "output " << i + 2;

    for (int i = 0; i < 16; ++i)
        (*record)[28587 + i] = static_cast<std::uint8_t>(0x40 + i);
    // A save writes the 16 mode bytes to both 565 and 8613.
    nortakRecordToImage(*record, image, QTime(0, 0));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(image[565 + i], 0x40 + i) << "output " << i + 2;
        EXPECT_EQ(image[8613 + i], 0x40 + i) << "output " << i + 2;
    }
}

TEST(NortakMapping, ImageToRecordOnlyRowLeavesAsZero)
{
    const Image source = patternImage();
    auto record = zeroRecord();
    nortakImageToRecord(source, *record);
    // Record bytes 28454 to 28459 load from image address 1776, but a save writes zeros there
    // instead of writing them back.
    EXPECT_EQ(bytesAt(*record, 28454, 6), bytesAt(source, 1776, 6));

    Image image = patternImage();
    nortakRecordToImage(*record, image, QTime(0, 0));
    EXPECT_EQ(bytesAt(image, 1776, 6), Bytes(6, 0));
}

TEST(NortakMapping, BytesNoRowWritesKeepTheClientsImage)
{
    const Image before = patternImage();
    Image image = before;
    auto record = zeroRecord();
    nortakRecordToImage(*record, image, QTime(0, 0));
    // Transferred addresses (the model's memory map) that no row covers.
    for (int a : {512, 556, 559, 701, 1554, 1840, 2400, 3336, 3353, 5888, 8629, 8698, 8699})
        EXPECT_EQ(image[a], before[a]) << "address " << a;
    // A row with a zero record does write.
    EXPECT_EQ(image[555], 0);
    // A row writes even when the record byte is 0, so the pattern byte at these addresses is
    // overwritten.
    EXPECT_EQ(image[253728], 0);

    // Image -> record starts from a zero record: bytes no row fills read 0.
    record->fill(0x55);
    nortakImageToRecord(before, *record);
    for (int offset : {40, 27958, 28002, 46697})
        EXPECT_EQ((*record)[offset], 0) << "record " << offset;
}

TEST(NortakMapping, RowsStayInsideBothLayoutsAndApartFromTheUserList)
{
    // -1 marks a byte that no row has touched. Otherwise the entry holds the index of the row that
    // wrote the image byte or filled the record byte.
    std::vector<int> imageWriter(kNortakImageSize, -1);
    std::vector<int> recordFiller(kNortakRecordSize, -1);
    const auto rows = nortakMappingTable();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto &row = rows[r];
        SCOPED_TRACE("row at record " + std::to_string(row.record));
        ASSERT_GE(row.record, 0);
        ASSERT_LE(row.record + row.length, kNortakRecordSize);
        ASSERT_LE(row.image + row.length, kNortakImageSize);
        for (int i = 0; i < row.length; ++i) {
            const int a = row.image + i;
            const int o = row.record + i;
            // No image address may be written by two rows.
            ASSERT_EQ(imageWriter[a], -1) << "image " << a << " written twice";
            imageWriter[a] = r;
            // The count word, the list (8960 to 29439) and the stamps (241048 to 245143) belong to
            // the user list alone, and so does the record's code table.
            ASSERT_FALSE(a == 3866 || a == 3867 || (a >= 8960 && a <= 29439) || (a >= 241048 && a <= 245143))
                << "image " << a << " is the user list's";
            ASSERT_FALSE(o >= 779 && o <= 13066) << "record " << o << " is the user code table";
            // Only the output modes are filled twice (see above).
            if (recordFiller[o] != -1) {
                ASSERT_TRUE(o >= 28587 && o <= 28602) << "record " << o << " filled twice";
            }
            recordFiller[o] = r;
        }
    }
}

// --- code slots ----------------------------------------------------------------

struct CodeCase {
    const char *code; // written with setSlotCode
    int slot;
    int digits;
    Bytes bytes;      // the slot after writing
    const char *read; // slotCode at `digits`
};

void PrintTo(const CodeCase &c, std::ostream *os)
{
    *os << "\"" << c.code << "\" in slot " << c.slot << " read at " << c.digits << " digits";
}

const CodeCase kCodeCases[] = {
    {"1234", 1, 4, {0x12, 0x34, 0x00}, "1234"},        {"1203", 12, 4, {0x12, 0xA3, 0x00}, "1203"},
    {"0000", 5, 4, {0xAA, 0xAA, 0x00}, "0000"},        {"123456", 2, 6, {0x12, 0x34, 0x56}, "123456"},
    {"123456", 2, 4, {0x12, 0x34, 0x56}, "1234"},      {"1234", 2, 6, {0x12, 0x34, 0x00}, "123400"},
    {"12345", 3, 6, {0x12, 0x34, 0x50}, "123450"},     {"105", 3, 4, {0x1A, 0x50, 0x00}, "1050"},
    {"12a4", 4, 4, {0x12, 0x04, 0x00}, "1240"},        {"  4321 ", 7, 4, {0x43, 0x21, 0x00}, "4321"},
    {"1234567", 8, 6, {0x12, 0x34, 0x56}, "123456"},   {"", 6, 4, {0x00, 0x00, 0x00}, ""},
    {"987654", 3999, 4, {0x98, 0x76, 0x54}, "987654"}, {"9876", 3999, 4, {0x98, 0x76, 0x00}, "987600"},
    {"0908", 3997, 4, {0xA9, 0xA8, 0x00}, "0908"},
};

class NortakSlotCode : public ::testing::TestWithParam<CodeCase> {};

// The record is prefilled with 0xFF, so bytes the write sets to 0 show, and neighbouring slots
// still holding 0xFF prove they were not touched.
TEST_P(NortakSlotCode, WritesAndReads)
{
    const CodeCase c = GetParam();
    auto record = zeroRecord();
    record->fill(0xFF);
    // The cases show how codes are written. Zero digits become A, and unused nibbles stay 0. A
    // character that is not a digit becomes nibble 0, which reads as nothing, so reading pads with
    // zeros at the end. Spaces are trimmed, digits beyond 6 are dropped, and slot 3999 reads six
    // digits even when asked for 4.
    setSlotCode(*record, c.slot, QString::fromLatin1(c.code));
    EXPECT_EQ(hex(slotBytes(*record, c.slot)), hex(c.bytes));
    EXPECT_EQ(slotCode(*record, c.slot, c.digits), QString::fromLatin1(c.read));
    // The neighbours are untouched.
    EXPECT_EQ(slotBytes(*record, c.slot - 1), (Bytes{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(slotBytes(*record, c.slot + 1), (Bytes{0xFF, 0xFF, 0xFF}));
}

INSTANTIATE_TEST_SUITE_P(Codes, NortakSlotCode, ::testing::ValuesIn(kCodeCases));

TEST(NortakSlotCodes, ReadingSlotsAsLoaded)
{
    auto record = zeroRecord();
    const auto put = [&](int slot, Bytes bytes) {
        std::copy(bytes.begin(), bytes.end(), record->begin() + kTable + 3 * slot);
    };
    // A first byte of 0xFF means no user, whatever the other bytes hold.
    put(1, {0xFF, 0x12, 0x34}); // no user, whatever follows
    put(2, {0x12, 0x34, 0xAA}); // a four-digit code as unpacked
    // Nibbles B and C are skipped, so only "12" is read, padded to "1200".
    put(3, {0x1B, 0xC2, 0xAA}); // nibbles that are no digit read as nothing
    EXPECT_EQ(slotCode(*record, 1, 6), QString());
    EXPECT_EQ(slotCode(*record, 2, 4), "1234");
    EXPECT_EQ(slotCode(*record, 2, 6), "123400");
    EXPECT_EQ(slotCode(*record, 3, 4), "1200");
    EXPECT_FALSE(slotInUse(*record, 1));
    EXPECT_TRUE(slotInUse(*record, 2));

    // Slots past 3999 are refused both ways.
    setSlotCode(*record, 4000, "1234");
    setSlotCode(*record, -1, "1234");
    EXPECT_EQ(slotBytes(*record, 4000), (Bytes{0, 0, 0}));
    EXPECT_EQ((*record)[kTable - 1], 0);
    put(4000, {0x12, 0x34, 0x00});
    // Reading refuses slot 4000 as well, even when its bytes look like a code.
    EXPECT_EQ(slotCode(*record, 4000, 4), QString());
    EXPECT_FALSE(slotInUse(*record, 4000));
}

// --- user-indexed bits and expiry ------------------------------------------------

TEST(NortakUserBits, RightsUseBitNMinus1AndPermissionsBitN)
{
    auto record = zeroRecord();
    // Rights number users from 1, so user n uses bit n - 1. User 9 is bit 8, bit 0 of byte 1. User
    // 3996 is bit 3995, bit 3 of byte 499, which is 0x08.
    EXPECT_TRUE(setPasswordRight(*record, nortak::PermiteAtivar, 1, true));
    EXPECT_TRUE(setPasswordRight(*record, nortak::PermiteAtivar, 9, true));
    EXPECT_TRUE(setPasswordRight(*record, nortak::PermiteAtivar, 3996, true));
    EXPECT_EQ(bytesAt(*record, 17163, 2), (Bytes{0x01, 0x01}));
    EXPECT_EQ((*record)[17163 + 499], 0x08); // bit 3995
    EXPECT_TRUE(passwordRight(*record, nortak::PermiteAtivar, 9));
    EXPECT_FALSE(passwordRight(*record, nortak::PermiteAtivar, 8));

    // Output permissions use bit n itself. Master (0) is bit 0, and user 9 is bit 1 of byte 1,
    // which is 0x02.
    EXPECT_TRUE(setOutputPermission(*record, nortak::wiredOutput(1), 0, true)); // Master
    EXPECT_TRUE(setOutputPermission(*record, nortak::wiredOutput(1), 9, true));
    EXPECT_EQ(bytesAt(*record, 28860, 2), (Bytes{0x01, 0x02}));
    EXPECT_TRUE(setOutputPermission(*record, nortak::wirelessOutput(15), 4095, true));
    // Wireless output 15's array starts at 37564 + 512 × 14 = 44732. User 4095 is bit 7 of its
    // last byte.
    EXPECT_EQ((*record)[37564 + 512 * 14 + 511], 0x80);
    EXPECT_TRUE(outputPermission(*record, 44732, 4095));

    // Clearing one bit leaves its neighbours.
    (*record)[nortak::particao(7)] = 0xFF;
    EXPECT_EQ(nortak::particao(7), 16651);
    // User 3 is bit 2, so only that bit clears: 0xFF becomes 0xFB.
    EXPECT_TRUE(setPasswordRight(*record, nortak::particao(7), 3, false));
    EXPECT_EQ((*record)[16651], 0xFB);
}

TEST(NortakUserBits, OutOfRangeIsRefused)
{
    auto record = zeroRecord();
    const NortakRecord before = *record;
    // Each call would touch a bit outside its array. All of them return false, and the record
    // stays byte for byte the same.
    EXPECT_FALSE(setPasswordRight(*record, nortak::Stay, 0, true));        // bit -1
    EXPECT_FALSE(setOutputPermission(*record, nortak::Ronda, 4096, true)); // bit 4096
    EXPECT_FALSE(setUserBit(*record, kNortakRecordSize - 511, 0, true));   // array past the end
    EXPECT_FALSE(setUserBit(*record, -1, 8, true));
    EXPECT_TRUE(*record == before);

    record->fill(0xFF);
    // On an all-0xFF record, refused reads return false rather than a set bit.
    EXPECT_FALSE(passwordRight(*record, nortak::Stay, 0));
    EXPECT_FALSE(outputPermission(*record, nortak::Ronda, 4096));
    EXPECT_FALSE(userBit(*record, kNortakRecordSize - 511, 0));
}

TEST(NortakUserExpiry, SixteenBitsHighByteFirst)
{
    auto record = zeroRecord();
    // User n's expiry is at 19211 + 2 × (n - 1), high byte first: 1000 = 0x03E8.
    EXPECT_TRUE(setUserExpiry(*record, 1, 1000));
    EXPECT_EQ(bytesAt(*record, 19211, 2), (Bytes{0x03, 0xE8}));
    EXPECT_TRUE(setUserExpiry(*record, 3996, 65535));
    EXPECT_EQ(bytesAt(*record, 19211 + 2 * 3995, 2), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(userExpiry(*record, 1), 1000);
    EXPECT_EQ(userExpiry(*record, 3996), 65535);
    EXPECT_EQ(userExpiry(*record, 2), 0);

    const NortakRecord before = *record;
    // Users must be 1 to 3996 and values 0 to 65535. A refused write changes nothing.
    EXPECT_FALSE(setUserExpiry(*record, 0, 5));
    EXPECT_FALSE(setUserExpiry(*record, 3997, 5));
    EXPECT_FALSE(setUserExpiry(*record, 2, 65536));
    EXPECT_FALSE(setUserExpiry(*record, 2, -1));
    EXPECT_TRUE(*record == before);
    // Reading the expiry of a user outside 1 to 3996 returns -1.
    EXPECT_EQ(userExpiry(*record, 0), -1);
    EXPECT_EQ(userExpiry(*record, 3997), -1);
}

} // namespace
} // namespace qel::editor
