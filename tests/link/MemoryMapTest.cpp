/*
 * Tests the memory maps per model and firmware (the address ranges of each area and editor page,
 * and the image bases and sizes), and TransferCursor, which cuts a range list into transfer
 * blocks. walk drains a cursor into the list of blocks it yields, and span builds a block from
 * inclusive first and last addresses. Serial blocks are 32 bytes and IP blocks 189, and a block
 * never runs past the end of its range, which is where the odd block lengths in the expected lists
 * come from. The cursor options under test skip unused entries, skip the read-only range and
 * append extra reads.
 */
#include "link/codec/MemoryMap.h"
#include "base/ModelCatalogue.h"
#include "link/session/TransferCursor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace qel::link {

// Shows a block as its inclusive address range: address 0 with count 32 prints as 0-31.
void PrintTo(const TransferBlock &b, std::ostream *os)
{
    *os << b.address << "-" << (b.address + b.count - 1);
}

namespace {

std::vector<TransferBlock> walk(TransferCursor cursor)
{
    std::vector<TransferBlock> blocks;
    // The cap of 100000 blocks ends the loop if a cursor never reaches its end, so a failing test
    // fails instead of hanging.
    while (!cursor.atEnd() && blocks.size() < 100000) {
        blocks.push_back(cursor.current());
        // Advancing by the whole count moves to the next block, or to the start of the next range.
        cursor.advance(cursor.current().count);
    }
    return blocks;
}

TransferBlock span(std::uint32_t first, std::uint32_t last)
{
    // Inclusive bounds: span(0, 31) has count 32.
    return {first, static_cast<int>(last - first + 1)};
}

TEST(TransferCutting, Model24OverTheModemReadsIn32ByteBlocks)
{
    const auto blocks =
        walk(TransferCursor(memoryRanges(MemoryArea::Configuration, model::QELVeskal, 0x30), kSerialBlockSize, {}));
    ASSERT_GE(blocks.size(), 10u);
    EXPECT_EQ(blocks[0], span(0, 31));
    EXPECT_EQ(blocks[1], span(32, 63));
    // The range ends at 239, so block 7 is a short 16-byte block and block 8 starts the next range
    // at 256.
    EXPECT_EQ(blocks[7], span(224, 239));
    EXPECT_EQ(blocks[8], span(256, 287));
    // 5888-6142 is 255 bytes: seven full blocks and one of 31.
    EXPECT_EQ(blocks[blocks.size() - 8], span(5888, 5919));
    EXPECT_EQ(blocks.back(), span(6112, 6142));
}

TEST(TransferCutting, Model24OverIpReadsIn189ByteBlocks)
{
    const auto blocks =
        walk(TransferCursor(memoryRanges(MemoryArea::Configuration, model::QELVeskal, 0x30), kIpBlockSize, {}));
    // At 189 bytes a block, the ranges 0-239, 256-375, 512-700 and 5888-6142 split into 189 + 51,
    // one block of 120, one of 189, and 189 + 66.
    const std::vector<TransferBlock> expected{span(0, 188),   span(189, 239),   span(256, 375),
                                              span(512, 700), span(5888, 6076), span(6077, 6142)};
    EXPECT_EQ(blocks, expected);
}

TEST(TransferCutting, Model52Page4WithFirmware30OverSerial)
{
    const RangeList ranges = pageRanges(4, model::QELMezvin, 0x30);
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.back().last, 10281u);
    const auto blocks = walk(TransferCursor(ranges, kSerialBlockSize, {}));
    const std::vector<TransferBlock> first(blocks.begin(), blocks.begin() + 4);
    EXPECT_EQ(first, (std::vector<TransferBlock>{span(256, 287), span(288, 319), span(320, 351), span(352, 383)}));
}

TEST(TransferCutting, Model37SkipsUnusedEntriesOnceNIsKnown)
{
    TransferCursor cursor(memoryRanges(MemoryArea::Configuration, model::QELNortak, 0x10), kSerialBlockSize,
                          {.nortakEntries = true});
    // The ten entries take two 32-byte serial blocks, 8960-9023, after which the cursor goes
    // straight to kNortakAfterEntries instead of through the rest of the entry area.
    cursor.setNortakEntryCount(9); // entries 0..9 in use: 50 bytes from 8960
    std::vector<TransferBlock> entryArea;
    bool after = false;
    while (!cursor.atEnd()) {
        const TransferBlock b = cursor.current();
        // Only blocks inside the entry area are collected; the first block outside it after them
        // must start at kNortakAfterEntries.
        if (kNortakEntryArea.contains(b.address))
            entryArea.push_back(b);
        else if (!entryArea.empty()) {
            EXPECT_EQ(b.address, kNortakAfterEntries);
            after = true;
            break;
        }
        cursor.advance(b.count);
    }
    EXPECT_EQ(entryArea, (std::vector<TransferBlock>{span(8960, 8991), span(8992, 9023)}));
    EXPECT_TRUE(after);
}

TEST(TransferCutting, UploadsPassOverTheReadOnlyRange)
{
    const auto blocks = walk(TransferCursor(memoryRanges(MemoryArea::Configuration, model::QELFosken, 0x50),
                                            kIpBlockSize, {.skipReadOnly = true}));
    for (const TransferBlock &b : blocks)
        EXPECT_FALSE(kReadOnlyRange.contains(b.address)) << b.address;
}

TEST(TransferCutting, MessageReadsOfTheKeypadTextsAskForTenBytesMore)
{
    const auto blocks = walk(TransferCursor(memoryRanges(MemoryArea::Messages, model::QELKelmor, 0), kIpBlockSize,
                                            {.withReadExtras = true}));
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[blocks.size() - 2], (TransferBlock{5358, 25}));
    EXPECT_EQ(blocks.back(), (TransferBlock{1792, 26}));
}

TEST(MemoryMap, RangesFollowTheFirmware)
{
    const auto lastBefore = [](std::uint8_t fw) {
        const RangeList r = memoryRanges(MemoryArea::Configuration, model::QELDrumel, fw);
        // The range three from the end is the one whose last address grows with the firmware:
        // 10267, 10271, then 10281.
        return r[r.size() - 3].last;
    };
    EXPECT_EQ(lastBefore(0x26), 10267u);
    EXPECT_EQ(lastBefore(0x27), 10271u);
    EXPECT_EQ(lastBefore(0x30), 10281u);
    // Firmware 0x50 takes range 1 to 383 where 0x4F stops at 375, and from 0x51 page 15 starts
    // with the single address 1201.
    EXPECT_EQ(memoryRanges(MemoryArea::Configuration, model::QELFosken, 0x50)[1], (AddressRange{256, 383}));
    EXPECT_EQ(memoryRanges(MemoryArea::Configuration, model::QELFosken, 0x4F)[1], (AddressRange{256, 375}));
    EXPECT_EQ(pageRanges(15, model::QELFosken, 0x51).front(), (AddressRange{1201, 1201}));
    EXPECT_EQ(pageRanges(15, model::QELFosken, 0x50).front(), (AddressRange{1222, 1291}));
}

TEST(MemoryMap, EveryModelHasItsAreasAndEveryWholeMapFitsItsImage)
{
    // 0x70 matches no catalogue code, so it checks the family that unknown models fall back to.
    std::vector<std::uint8_t> models{0x70}; // an unknown code takes the common family
    for (const ModelInfo &m : modelCatalogue())
        models.push_back(m.code);
    for (std::uint8_t m : models) {
        for (MemoryArea area :
             {MemoryArea::Configuration, MemoryArea::Devices, MemoryArea::Events, MemoryArea::Messages}) {
            const RangeList ranges = memoryRanges(area, m, 0x30);
            // Exactly one model has empty Devices, Events and Messages areas; every other model
            // has ranges in all four areas.
            EXPECT_EQ(ranges.empty(), m == model::QELGalvir && area != MemoryArea::Configuration)
                << int(m) << " area " << int(area);
            // Every area's ranges must lie inside that model's image for the area.
            EXPECT_TRUE(checkRangesFitImage(ranges, area, m).ok()) << int(m) << " area " << int(area);
        }
        // The custom event codes end every configuration but the communicator's.
        if (m != model::QELGalvir) {
            // With firmware 0 the configuration's last range must be kEventCodesRange.
            EXPECT_EQ(memoryRanges(MemoryArea::Configuration, m, 0).back(), kEventCodesRange) << int(m);
        }
        for (int page = kFirstPage; page <= kLastPage; ++page) {
            const RangeList ranges = pageRanges(page, m, 0x30);
            const bool fits = checkRangesFitImage(ranges, MemoryArea::Configuration, m).ok();
            // The timed-PGM page of the standard editor names addresses only
            // QEL Nortak's memory has; it is refused rather than sent.
            const bool outside = page == 21 && m != model::QELNortak && m != model::QELMezvin && m != model::QELDrumel;
            // Page 21 must be refused for every model but three and accepted for those three.
            EXPECT_EQ(fits, !outside) << int(m) << " page " << page;
        }
    }
}

TEST(MemoryMap, ImageBasesAndSizes)
{
    EXPECT_EQ(messagesBase(model::QELLupard), 1792u);
    EXPECT_EQ(messagesBase(model::QELFosken), 2048u);
    EXPECT_EQ(messagesBase(model::QELMezvin), 22528u);
    EXPECT_EQ(messagesBase(model::QELNortak), 48384u);
    EXPECT_EQ(devicesBase(model::QELNortak), 134849u);
    EXPECT_EQ(devicesBase(model::QELFosken), 5344u);
    EXPECT_EQ(devicesBase(model::QELVeskal), 5376u);
    EXPECT_EQ(devicesImageSize(model::QELNortak), 97238);
    EXPECT_EQ(messagesImageSize(model::QELNortak), 86464);
    EXPECT_EQ(configurationImageSize(model::QELNortak), 254241);
    EXPECT_EQ(configurationImageSize(model::QELVeskal), 29183);
    // CalculaTotalBytes sums the range lengths: 0-239, 256-375, 512-700 and 5888-6142 give 804
    // bytes.
    EXPECT_EQ(CalculaTotalBytes(memoryRanges(MemoryArea::Configuration, model::QELVeskal, 0)), 240 + 120 + 189 + 255);
}

} // namespace
} // namespace qel::link
