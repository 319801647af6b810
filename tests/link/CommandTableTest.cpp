/*
 * Checks the command-code table against fixed expectations: the names used in traces, which codes
 * set the busy mark on a first send or on a resend, and which answers go to the queue. It also
 * checks that the LinkCode enum, the linkCodes() list and findLinkCode agree.
 */
#include "link/codec/CommandTable.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <set>

using namespace qel::link;

namespace {

TEST(CommandTable, TraceNames)
{
    EXPECT_EQ(traceName(1), "ACK");
    EXPECT_EQ(traceName(18), "READ_EEPROM");
    EXPECT_EQ(traceName(27), "BYPASS/STATUS GPRS");
    EXPECT_EQ(traceName(29), "READ_ZONE_STATUS");
    // A second argument changes the name. Code 29 alone is the zone-status read, but with 81 it is
    // the line switch, which matches the two commands built on 0x1D in the commands test.
    EXPECT_EQ(traceName(29, 81), "COMUTA_LINHA");
    EXPECT_EQ(traceName(36), "DOWNLOAD FIRMWARE");
    // Codes 36 and 40 share one name; they are the two firmware-download forms built in the
    // commands test.
    EXPECT_EQ(traceName(40), "DOWNLOAD FIRMWARE");
    EXPECT_EQ(traceName(80), "CONECTADO");
    EXPECT_EQ(traceName(231), "ACC FORWARD");
    // Codes absent from the table, including 0 and 255, all fall back to the same placeholder
    // name.
    for (std::uint8_t unknown : {0, 3, 52, 99, 234, 255})
        EXPECT_EQ(traceName(unknown), "Desconhecido") << int(unknown);
}

// First sends and resends set the busy mark from two different lists: a PGM
// command (30) only when first sent, the QEL Mezvin trouble read (52) only
// when resent.
TEST(CommandTable, BusyMarkCommands)
{
    const std::set<int> firstSends = {20, 22, 23, 24, 25, 27, 28, 29, 30, 31};
    const std::set<int> resends = {20, 22, 23, 24, 25, 27, 28, 29, 31, 52};
    // Every one of the 256 byte values is tried, so any code outside the two sets must return
    // false for both flags.
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(setsBusyMark(static_cast<std::uint8_t>(c), false), firstSends.count(c) == 1) << c;
        EXPECT_EQ(setsBusyMark(static_cast<std::uint8_t>(c), true), resends.count(c) == 1) << c;
    }
}

TEST(CommandTable, QueuedAnswers)
{
    const std::set<int> expected = {20, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 34,
                                    35, 36, 37, 40, 48, 49, 50, 52, 53, 54, 57};
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(answerGoesToQueue(static_cast<std::uint8_t>(c)), expected.count(c) == 1) << c;
}

TEST(CommandTable, EnumAndTableAgree)
{
    EXPECT_EQ(code(LinkCode::ReadEEProm), 0x12);
    EXPECT_EQ(code(LinkCode::AccForward), 231);
    // The test compares pointers: the lookup must hand back the table's own entry for each listed
    // code.
    for (const LinkCodeInfo &info : linkCodes())
        EXPECT_EQ(findLinkCode(info.code), &info);
    EXPECT_EQ(findLinkCode(3), nullptr);
}

} // namespace
