// The event records and the list, from bytes written by hand: both record
// layouts, both date forms, both tables of texts and the order from the write
// pointer.
#include "records/EventLog.h"

#include "support/ShippedLanguage.h"

#include <gtest/gtest.h>

namespace qel::records {
namespace {

std::array<std::uint8_t, 8> bytes(const char *hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    std::array<std::uint8_t, 8> r{};
    for (int i = 0; i < 8 && i < b.size(); ++i)
        r[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b[i]);
    return r;
}

class EventLogTest : public ::testing::Test {
protected:
    test::ShippedLanguageHome language;
};

struct RecordCase {
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware; // stored with the download
    const char *hex;
    bool inUse, blocked;
    int partition, code, zone;
    QString date; // "dd/mm/yyyy hh:nn:ss"
};
void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << c.name;
}

class Records : public EventLogTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(Records, Decode)
{
    const RecordCase &c = GetParam();
    const EventFormat format = eventFormat(c.model, c.firmware);
    const EventRecord e = decodeEvent(bytes(c.hex), format, c.firmware);
    EXPECT_EQ(e.inUse, c.inUse);
    EXPECT_EQ(e.blocked, c.blocked);
    EXPECT_EQ(e.partition, c.partition);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.zoneOrUser, c.zone);
    EXPECT_EQ(e.when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), c.date);
}

// Short form 2024-03-15 10:20:30 = 1E A5 DE 60; long form day 31 23:59:58 and
// year 25 in r7 = FA 7E 3F 19.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Records,
    ::testing::Values(
        // Common layout: in use bit 7, blocked bit 4, partition bits 0..3.
        RecordCase{"CommonShortDate", 8, 0x11, "9382050a1ea5de60", true, true, 3, 0x82, 1005, "15/03/2024 10:20:30"},
        // Below 0x12 the short form even with a month in r3.
        RecordCase{"CommonOldFirmwareIgnoresR3", 8, 0x11, "0100052c1ea5de60", false, false, 1, 0, 1205,
                   "15/03/2024 10:20:30"},
        // From 0x12 the long form when r3 carries a month.
        RecordCase{"CommonLongDate", 8, 0x12, "8001c0c2fa7e3f19", true, false, 0, 1, 392, "31/12/2025 23:59:58"},
        RecordCase{"CommonLongDateWithoutMonthIsShort", 8, 0x12, "8001000a1ea5de60", true, false, 0, 1, 1000,
                   "15/03/2024 10:20:30"},
        // Extended layout: blocked bit 6, partition bits 0..5, long form always.
        RecordCase{"MezvinBlocked", 52, 0x20, "e5830cc0fa7e3f19", true, true, 0x25, 0x83, 12, "31/12/2025 23:59:58"},
        // Zone or user: model 37 (r3 & 0x0F) * 256 + r2, the others * 100.
        RecordCase{"NortakZone", 37, 0x18, "8082401ffa7e3f19", true, false, 0, 0x82, 3904, "31/01/2025 23:59:58"},
        RecordCase{"CommonZone", 24, 0x20, "8082401ffa7e3f19", true, false, 0, 0x82, 1564, "31/01/2025 23:59:58"}),
    [](const auto &info) { return std::string(info.param.name); });

// An impossible date (month 13, day 0) decodes the rest and shows as invalid.
TEST_F(EventLogTest, AnImpossibleDateIsMarkedAndTheRestDecodes)
{
    std::vector<std::uint8_t> ring(kEventRingBytes, 0);
    const auto record = bytes("818207d0fa7e3f19"); // month 13 in r3 (model 52: long form)
    std::copy(record.begin(), record.end(), ring.begin());
    const auto day0 = bytes("818208c000800019"); // day 0, month 12
    std::copy(day0.begin(), day0.end(), ring.begin() + 8);
    const std::vector<EventLine> lines = eventLines(ring, 1, eventFormat(52, 0x20), 0x20);
    ASSERT_EQ(lines.size(), 256u);
    // No valid date: the order of the rows.
    const EventLine &first = lines[254];
    const EventLine &second = lines[255];
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.dateTime, "31/13/2025 23:59:58 (data inválida)");
    EXPECT_EQ(first.event, "Disparo de Zona");
    EXPECT_EQ(first.zoneOrUser, "7");
    EXPECT_EQ(second.dateTime, "00/12/2025 08:00:00 (data inválida)");
    EXPECT_EQ(second.zoneOrUser, "8");
}

struct TextCase {
    const char *name;
    std::uint8_t model, firmware;
    std::uint8_t code;
    int partition;
    QString text;
};
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}
class Texts : public EventLogTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(Texts, OfTheModelsTable)
{
    const TextCase &c = GetParam();
    std::vector<std::uint8_t> ring(kEventRingBytes, 0);
    ring[0] = static_cast<std::uint8_t>(0x80 | c.partition);
    ring[1] = c.code;
    const auto when = bytes("00000000fa7e3f19");
    std::copy(when.begin() + 4, when.end(), ring.begin() + 4);
    ring[3] = 0xC0; // December, for the long form
    const std::vector<EventLine> lines = eventLines(ring, 0, eventFormat(c.model, c.firmware), c.firmware);
    EXPECT_EQ(lines.front().event, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Texts,
    ::testing::Values(TextCase{"Code0PartitionB", 52, 0x20, 0, 2, "Ativação partição B pelo usuário"},
                      TextCase{"Code128PartitionD", 37, 0x18, 128, 4, "Desativação partição D pelo usuário"},
                      TextCase{"Code0Partition0", 52, 0x20, 0, 0, "Ativação pelo usuário"},
                      TextCase{"Code0Partition5", 52, 0x20, 0, 5, "Ativação pelo usuário"},
                      TextCase{"CommonCode0PartitionA", 24, 0x20, 0, 1, "Ativação partição A pelo usuário"},
                      TextCase{"Common130IsEntry44", 24, 0x20, 130, 0, "Disparo"},
                      TextCase{"Common42IsEntry42", 24, 0x20, 42, 0, "Desativação pelo usuário"},
                      TextCase{"Common25IsAPlaceholder", 24, 0x20, 25, 0, "*1*"},
                      TextCase{"Common170IsEntry84", 24, 0x20, 170, 0, "Falha de supervisão Smart"},
                      TextCase{"Common171HasNone", 24, 0x20, 171, 0, "Evento AB não encontrado"},
                      TextCase{"Common200HasNone", 24, 0x20, 200, 0, "Evento C8 não encontrado"},
                      TextCase{"Extended11HasNone", 52, 0x20, 11, 0, "Evento 0B não encontrado"},
                      TextCase{"Fosken4FIsOld", 65, 0x4F, 45, 0, "Falha no início da ronda"},
                      TextCase{"Fosken50IsNew", 65, 0x50, 45, 0, "Adição de dispositivo no barramento"},
                      TextCase{"Fosken50Has173None", 65, 0x50, 173, 0, "Evento AD não encontrado"},
                      TextCase{"Fosken4F173", 65, 0x4F, 173, 0, "Início da ronda"},
                      TextCase{"MezvinIsNew", 52, 0x10, 175, 0, "Falha no Keep Alive da ETH"},
                      TextCase{"NortakIsOld", 37, 0x99, 46, 0, "Falha no final da ronda"}),
    [](const auto &info) { return std::string(info.param.name); });

// The record after the newest lands on row 1, the newest on row 256; a
// record not in use keeps only its number; the list is newest first.
TEST_F(EventLogTest, RowsFollowTheWritePointer)
{
    EXPECT_EQ(lastEventIndex(0), 255);
    EXPECT_EQ(lastEventIndex(1), 0);
    EXPECT_EQ(lastEventIndex(200), 199);

    std::vector<std::uint8_t> ring(kEventRingBytes, 0);
    // Record 0: 2024-01-02 03:04:05 (05 31 44 60), record 255: 2024-03-15
    // 10:20:30; record 7 not in use.
    const auto older = bytes("8100000005314460");
    const auto newer = bytes("8101000a1ea5de60");
    std::copy(older.begin(), older.end(), ring.begin());
    std::copy(newer.begin(), newer.end(), ring.begin() + 8 * 255);
    const std::vector<EventLine> lines = eventLines(ring, lastEventIndex(0), eventFormat(8, 0x11), 0x11);
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines[0].index, 255);
    EXPECT_EQ(lines[0].row, 256);
    EXPECT_EQ(lines[0].dateTime, "15/03/2024 10:20:30");
    EXPECT_EQ(lines[0].zoneOrUser, "1000");
    EXPECT_EQ(lines[1].index, 0);
    EXPECT_EQ(lines[1].row, 1);
    EXPECT_EQ(lines[1].event, "Ativação partição A pelo usuário");
    // The empty rows follow in row order, numbers only.
    EXPECT_EQ(lines[2].row, 2);
    EXPECT_TRUE(lines[2].dateTime.isEmpty() && lines[2].event.isEmpty());
    EXPECT_EQ(eventCells(lines[2]), (QStringList{"2", "", "", "", "", ""}));
}

// Records written in the same second list the later written first.
TEST_F(EventLogTest, RecordsOfOneSecondListTheLaterFirst)
{
    std::vector<std::uint8_t> ring(kEventRingBytes, 0);
    for (int i = 0; i < 3; ++i) {
        auto record = bytes("8100000005314460");
        record[2] = static_cast<std::uint8_t>(i + 1); // zone 1, 2, 3
        std::copy(record.begin(), record.end(), ring.begin() + 8 * (10 + i));
    }
    const std::vector<EventLine> lines = eventLines(ring, 12, eventFormat(8, 0x11), 0x11);
    EXPECT_EQ(lines[0].zoneOrUser, "3");
    EXPECT_EQ(lines[1].zoneOrUser, "2");
    EXPECT_EQ(lines[2].zoneOrUser, "1");
    EXPECT_EQ(lines[0].row, 256);
}

TEST_F(EventLogTest, PgmCodesShowThePartitionInHex)
{
    std::vector<std::uint8_t> ring(kEventRingBytes, 0);
    const auto pgm = bytes("8aab0300fa7e3f19"); // code 171, partition 10
    std::copy(pgm.begin(), pgm.end(), ring.begin());
    ring[3] = 0xC0;
    const EventLine line = eventLines(ring, 0, eventFormat(52, 0x20), 0x20).front();
    EXPECT_EQ(line.event, "Acionamento de PGM");
    EXPECT_EQ(line.partition, "0A");
    EXPECT_EQ(line.account, "10");
    EXPECT_FALSE(line.blocked);
}

TEST_F(EventLogTest, DumpLines)
{
    std::vector<std::uint8_t> ring(kEventRingBytes, 0);
    const auto blocked = bytes("9382050a1ea5de60");
    std::copy(blocked.begin(), blocked.end(), ring.begin() + 8);
    const QStringList dump = eventDump(ring, eventFormat(8, 0x11));
    ASSERT_EQ(dump.size(), 256);
    EXPECT_EQ(dump[0], "00 00 00 00 00 00 00 00  liberado");
    EXPECT_EQ(dump[1], "93 82 05 0A 1E A5 DE 60  bloqueado");
}

} // namespace
} // namespace qel::records
