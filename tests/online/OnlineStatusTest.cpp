// What the online pages make of the panel's answers: texts, flags, history
// codes, the ticker and the zone grid's look. Expected values are the
// panel's documented answers, byte by byte.
#include "online/OnlineStatus.h"

#include "base/ModelCatalogue.h"
#include "support/ShippedLanguage.h"

#include <gtest/gtest.h>

#include <set>

namespace qel::online {
namespace {

// Keeps the low eight bits of each int, so lists can mix decimal and hex values.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(OnlineStatus, CommonStatusAnswer)
{
    // model, firmware, armed A; zones 1 and 9 open, zone 2 violated; the
    // unused byte; supply 841, battery 804; 23:59 on 31/12/2025.
    std::vector<std::uint8_t> data = bytes({24, 0x30, 0x01, 0x01, 0x02, 0x01, 0x00});
    // Indices 3 to 14 are twelve zone bytes. The expectations show an open byte and a violated
    // byte per group of eight: index 3 is open (zone 1), index 4 is violated (zone 2) and index 5
    // is open (zone 9). Six groups cover 48 zones.
    data.resize(15, 0);
    // This is the unused byte, at index 15.
    data.push_back(0x00);
    // Supply and battery are sent high byte first: 0x03·256+0x49 = 841 and 0x03·256+0x24 = 804.
    // Hour, minute, day, month and two-digit year follow as plain binary.
    for (int v : {0x03, 0x49, 0x03, 0x24, 23, 59, 31, 12, 25})
        data.push_back(static_cast<std::uint8_t>(v));
    const PanelStatus s = decodeStatus(data, OnlineVariant::Common);
    EXPECT_EQ(s.model, 24);
    EXPECT_EQ(s.armedBits, 1);
    ASSERT_EQ(s.open.size(), 48u);
    EXPECT_TRUE(s.open[0]);
    EXPECT_TRUE(s.open[8]);
    EXPECT_FALSE(s.open[1]);
    EXPECT_TRUE(s.violated[1]);
    EXPECT_EQ(s.supplyRaw, 841);
    EXPECT_EQ(s.batteryRaw, 804);
    EXPECT_EQ(panelTimeText(s), "23:59");
    EXPECT_EQ(panelDateText(s), "31/12/2025");
    // The weekday is computed from the date, and 31/12/2025 is a Wednesday.
    EXPECT_EQ(panelWeekdayText(s), "quarta-feira");
    // The same raw 841 reads differently by model: 13,81 V for model 24 and 12,55 V for model 30.
    EXPECT_EQ(voltageText(s.supplyRaw, 24), "13,81 V");
    EXPECT_EQ(voltageText(s.supplyRaw, 30), "12,55 V");
}

TEST(OnlineStatus, NovoStatusAnswerHasEightGroupsAndPgm4To19)
{
    std::vector<std::uint8_t> data = bytes({65, 0x50, 0x0C});
    // Sixteen zone bytes at indices 3 to 18 make eight groups for 64 zones. Index 17 is the open
    // byte of the last group, so its bit 7 is zone 64.
    data.resize(19, 0);
    data[17] = 0x80; // zone 64 open
    data.push_back(0x00);
    for (int v : {0x03, 0x49, 0x03, 0x24, 8, 5, 29, 2, 24, 0x01, 0x80})
        data.push_back(static_cast<std::uint8_t>(v));
    const PanelStatus s = decodeStatus(data, OnlineVariant::Novo);
    ASSERT_EQ(s.open.size(), 64u);
    EXPECT_TRUE(s.open[63]);
    // On this variant the armed bits are a mask, 0x0C here.
    EXPECT_EQ(s.armedBits, 0x0C);
    // 2024 is a leap year, so 29/02 is accepted.
    EXPECT_EQ(panelDateText(s), "29/02/2024");
    EXPECT_EQ(s.pgm4to19, 0x8001); // PGM 4 and PGM 19
}

// A panel clock that is not set gives empty date texts, not an error.
TEST(OnlineStatus, AnImpossibleDateShowsNoDate)
{
    PanelStatus s;
    // 29/02/25 does not exist because 2025 is not a leap year, so both date texts come back empty.
    s.day = 29;
    s.month = 2;
    s.year = 25;
    EXPECT_EQ(panelDateText(s), "");
    EXPECT_EQ(panelWeekdayText(s), "");
    // Day 0 and month 13 are rejected as well.
    s.day = 0;
    s.month = 13;
    EXPECT_EQ(panelDateText(s), "");
}

TEST(OnlineStatus, ModelTexts)
{
    EXPECT_EQ(onlineModelText(8, OnlineVariant::Common), "QEL Zorvel");
    EXPECT_EQ(onlineModelText(97, OnlineVariant::Common), "QEL Hostra");
    EXPECT_EQ(onlineModelText(0x5B, OnlineVariant::Common), "QEL 205B");
    EXPECT_EQ(onlineModelText(65, OnlineVariant::Novo), "QEL Fosken");
    // Model 0x5B reports 48 zones and turns raw 1000 into 16,42 V.
    EXPECT_EQ(ZoneCount(0x5B), 48);
    EXPECT_EQ(voltageText(1000, 0x5B), "16,42 V");
}

// One decoding case: the raw trouble bytes, the model and variant they are read under, and the
// texts expected in bit order.
struct TroubleCase {
    const char *name;
    std::uint8_t model;
    OnlineVariant variant;
    std::vector<std::uint8_t> data;
    QStringList expected;
};
// Makes gtest print the case name instead of the raw bytes when a case fails.
void PrintTo(const TroubleCase &c, std::ostream *os)
{
    *os << c.name;
}

class Troubles : public ::testing::TestWithParam<TroubleCase> {
protected:
    // Lives as long as each case, so the trouble names are checked against the shipped language
    // file.
    test::ShippedLanguageHome language;
};

TEST_P(Troubles, AreListedOnceInBitOrder)
{
    const TroubleCase &c = GetParam();
    // Each set bit yields one text. Named bits give their name; unnamed bits give their two-digit
    // bit number.
    EXPECT_EQ(troubleTexts(c.data, c.model, c.variant), c.expected);
}

// Every trouble name is in the shipped language file.
TEST(OnlineTexts, AreInTheShippedLanguageFile)
{
    // troubleNames looks up every name of both variants, so any name the shipped file lacks
    // appears in addedLines.
    test::ShippedLanguageHome language;
    (void)troubleNames(OnlineVariant::Common);
    (void)troubleNames(OnlineVariant::Novo);
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

// Sets bit n in a zeroed buffer of size bytes: 15 by default for the Common cases, 27 in the Novo
// cases. For example, bit(87) sets 0x80 in byte 10.
std::vector<std::uint8_t> bit(int n, int size = 15)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size), 0);
    // n must stay below size*8, or the write lands past the end of out.
    out[static_cast<std::size_t>(n / 8)] |= static_cast<std::uint8_t>(1u << (n % 8));
    return out;
}

// Low-battery bit 40 names zone 11 under model 8, zone 18 under model 16 and nothing under model
// 30, so the zone a bit names depends on the model. The last argument names each case.
INSTANTIATE_TEST_SUITE_P(
    Bits, Troubles,
    ::testing::Values(
        TroubleCase{
            "MainsAndBattery", 24, OnlineVariant::Common, bytes({0x03}), {"Falta de rede elétrica", "Bateria baixa"}},
        TroubleCase{"UnnamedBitShowsItsNumber", 24, OnlineVariant::Common, bit(5), {"05"}},
        TroubleCase{"Keypad2", 24, OnlineVariant::Common, bit(9), {"Problema teclado 2"}},
        TroubleCase{"Receiver4", 24, OnlineVariant::Common, bit(15), {"Problema receptor 4"}},
        TroubleCase{"KeypadTamper1", 24, OnlineVariant::Common, bit(28), {"Tamper teclado 1"}},
        TroubleCase{"TelephoneLine", 24, OnlineVariant::Common, bit(34), {"Corte de linha telefônica"}},
        TroubleCase{"LowBatteryModel8", 8, OnlineVariant::Common, bit(40), {"Bateria baixa em sensor da zona 11"}},
        TroubleCase{"LowBatteryModel16", 16, OnlineVariant::Common, bit(40), {"Bateria baixa em sensor da zona 18"}},
        TroubleCase{"LowBatteryModel24", 24, OnlineVariant::Common, bit(87), {"Bateria baixa em sensor da zona 71"}},
        TroubleCase{"LowBatteryModel30HasNone", 30, OnlineVariant::Common, bit(40), {}},
        TroubleCase{"TamperZone1", 24, OnlineVariant::Common, bit(88), {"Tamper na zona 1"}},
        TroubleCase{"TamperZone11", 24, OnlineVariant::Common, bit(96), {"Tamper na zona 11"}},
        TroubleCase{"ShortZone8", 24, OnlineVariant::Common, bit(111), {"Curto-circuito na zona 8"}},
        TroubleCase{"ShortZone18", 24, OnlineVariant::Common, bit(119), {"Curto-circuito na zona 18"}},
        TroubleCase{"NovoPgmExpander", 65, OnlineVariant::Novo, bit(16, 27), {"Problema expansor PGM 1"}},
        TroubleCase{"NovoZoneExpander6", 65, OnlineVariant::Novo, bit(25, 27), {"Problema expansor Zonas 6"}},
        TroubleCase{"NovoBit26", 65, OnlineVariant::Novo, bit(26, 27), {"26"}},
        TroubleCase{
            "NovoLowBatteryZone17", 65, OnlineVariant::Novo, bit(40, 27), {"Bateria baixa em sensor da zona 17"}},
        TroubleCase{"NovoTamperZone64", 65, OnlineVariant::Novo, bit(8 * 18 + 7, 27), {"Tamper na zona 64"}},
        TroubleCase{"NovoShortZone1", 65, OnlineVariant::Novo, bit(8 * 19, 27), {"Curto-circuito na zona 1"}}),
    [](const auto &info) { return std::string(info.param.name); });

// 0x64 sets bits 2, 5 and 6. Under model 24 these give the siren and the first two PGMs.
TEST(OnlineStatus, FunctionBits)
{
    Functions f = decodeFunctions(0x64, 24, OnlineVariant::Common);
    EXPECT_TRUE(f.siren);
    EXPECT_TRUE(f.pgm[0]);
    EXPECT_TRUE(f.pgm[1]);
    // QEL Zorvel has one PGM, at bit 5.
    f = decodeFunctions(0x20, 8, OnlineVariant::Common);
    EXPECT_TRUE(f.pgm[0]);
    EXPECT_FALSE(f.pgm[1]);
    f = decodeFunctions(0x40, 8, OnlineVariant::Common);
    EXPECT_FALSE(f.pgm[0]);
    // Under Novo, 0x10 (bit 4) is the third PGM and not the siren.
    f = decodeFunctions(0x10, 65, OnlineVariant::Novo);
    EXPECT_TRUE(f.pgm[2]);
    EXPECT_FALSE(f.siren);
}

TEST(OnlineStatus, BypassBitmaps)
{
    // Zone "NN" sets bit N−1, so zone 9 is bit 0 of byte 1 and zone 48 is bit 7 of byte 5. The
    // second argument is the byte count; 8 bytes reach zone 64.
    EXPECT_EQ(bypassBitmap({"01", "09", "48"}, 6, false), bytes({0x01, 0x01, 0, 0, 0, 0x80}));
    EXPECT_EQ(bypassBitmap({"01", "64"}, 8, false), bytes({0x01, 0, 0, 0, 0, 0, 0, 0x80}));
    // With the last argument true, the bitmap stays all zero whatever is chosen.
    EXPECT_EQ(bypassBitmap({"01"}, 6, true), bytes({0, 0, 0, 0, 0, 0}));
    // Bytes are read low bit first into zero-based flags: 0x81 gives zones 1 and 8, and 0x02 in
    // the third byte gives zone 18.
    const std::vector<bool> zones = decodeBypassed(bytes({0x81, 0x00, 0x02}), 3);
    EXPECT_TRUE(zones[0]);
    EXPECT_TRUE(zones[7]);
    EXPECT_TRUE(zones[17]);
    EXPECT_EQ(std::count(zones.begin(), zones.end(), true), 3);
}

// History codes of an accepted arm/disarm (TFrameOnline's selection 0, 1, 2;
// TFrameOnlineNovo's mask).
struct HistoryCase {
    // The inputs are the variant, whether the host reports partitions, whether the panel was
    // armed, and the selection (an index for Common, a mask for Novo). The last field is the
    // expected code.
    OnlineVariant variant;
    bool partitioned;
    bool armed;
    std::uint8_t selection;
    int code;
};
class ArmHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(ArmHistory, FollowsTheTable)
{
    const HistoryCase &c = GetParam();
    EXPECT_EQ(armHistoryCode(c.variant, c.partitioned, c.armed, c.selection), c.code);
}

constexpr auto C = OnlineVariant::Common;
constexpr auto N = OnlineVariant::Novo;
// For Common, unarmed panels give 80 to 84 and armed panels give 85 to 89. Unpartitioned
// selections 0 and 2 share code 80.
INSTANTIATE_TEST_SUITE_P(Codes, ArmHistory,
                         ::testing::Values(HistoryCase{C, false, false, 1, 81}, HistoryCase{C, false, false, 2, 80},
                                           HistoryCase{C, false, false, 0, 80}, HistoryCase{C, false, true, 1, 86},
                                           HistoryCase{C, false, true, 0, 85}, HistoryCase{C, true, false, 1, 82},
                                           HistoryCase{C, true, false, 2, 83}, HistoryCase{C, true, false, 0, 84},
                                           HistoryCase{C, true, true, 1, 87}, HistoryCase{C, true, true, 2, 88},
                                           HistoryCase{C, true, true, 0, 89},
                                           // Unpartitioned QEL Fosken: "Completo" is bit 0 and a full
                                           // arming; only "Stay" (bit 4) is a night arming.
                                           HistoryCase{N, false, false, 0x01, 80},
                                           HistoryCase{N, false, false, 0x10, 81},
                                           HistoryCase{N, false, true, 0x01, 85}, HistoryCase{N, false, true, 0x11, 86},
                                           HistoryCase{N, true, false, 0x02, 83},
                                           HistoryCase{N, true, true, 0x0F, 89}));

// The inputs are the selection and armed bits. The outputs are whether the caption reads
// "Desativar" and whether clearing alarms is allowed.
struct CaptionCase {
    std::uint8_t selection;
    std::uint8_t armedBits;
    bool partitioned;
    bool armed;
    bool clearAlarms;
};
class ArmCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(ArmCaption, FollowsTheChosenPartitions)
{
    const CaptionCase &c = GetParam();
    // When partitioned, selection 0 counts as armed only with both bits (0x03), selection 1 needs
    // bit 0 and selection 2 needs bit 1. When unpartitioned, 0x01 is enough for selection 0.
    const ArmState s = armState(OnlineVariant::Common, c.selection, c.armedBits, c.partitioned);
    EXPECT_EQ(s.armed, c.armed);
    EXPECT_EQ(s.caption, c.armed ? "Desativar" : "Ativar");
    // Clearing alarms is refused only in the two cases where selection 0 is fully armed.
    EXPECT_EQ(s.clearAlarmsAllowed, c.clearAlarms);
}

INSTANTIATE_TEST_SUITE_P(
    States, ArmCaption,
    ::testing::Values(CaptionCase{0, 0x01, false, true, false}, CaptionCase{0, 0x01, true, false, true},
                      CaptionCase{0, 0x03, true, true, false}, CaptionCase{1, 0x01, true, true, true},
                      // Partition B chosen while B is disarmed.
                      CaptionCase{2, 0x01, true, false, true}, CaptionCase{2, 0x02, true, true, true}));

TEST(OnlineStatus, ClockBytesArePackedBcdWithSundayZero)
{
    // Packed BCD turns 2025 into 0x25 and 31 into 0x31. The last byte is the weekday with Sunday
    // as 0, so this Wednesday is 3.
    const std::array<std::uint8_t, 7> expected{0x25, 0x12, 0x31, 0x23, 0x59, 0x58, 0x03};
    EXPECT_EQ(clockBytes(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58))), expected);
    EXPECT_EQ(clockBytes(QDateTime(QDate(2026, 12, 13), QTime(8, 5, 0)))[6], 0x00); // a Sunday
    EXPECT_EQ(clockBytes(QDateTime(QDate(2026, 12, 19), QTime(8, 5, 0)))[6], 0x06); // a Saturday
}

TEST(OnlineStatus, ZoneLookByDisplayMode)
{
    using D = ZoneDisplay;
    using L = ZoneLook;
    struct Row {
        bool open, violated;
        D display;
        L look;
    };
    // Under All, a zone that is both open and violated gets the combined look. Under Open or
    // Violated it shows only that filter's look, and a zone lacking the filtered state is plain.
    const Row rows[] = {
        {false, false, D::All, L::Plain},       {true, false, D::All, L::Open},
        {true, false, D::Open, L::Open},        {true, false, D::Violated, L::Plain},
        {false, true, D::All, L::Violated},     {true, true, D::All, L::ViolatedAndOpen},
        {true, true, D::Violated, L::Violated}, {false, true, D::Open, L::Plain},
        {true, true, D::Open, L::Open},
    };
    // The streamed flags identify the failing row.
    for (const Row &r : rows)
        EXPECT_EQ(zoneLook(r.open, r.violated, r.display), r.look)
            << r.open << r.violated << static_cast<int>(r.display);
}

// More than five troubles: the ticker goes through all of them and never
// shows one text twice among its rows.
TEST(OnlineStatus, TheTickerCyclesThroughEveryTrouble)
{
    // Seven troubles and five rows, so the ticker has to rotate.
    const QStringList troubles{"A", "B", "C", "D", "E", "F", "G"};
    TroubleTicker ticker;
    std::set<QString> seen;
    // Thirty ticks let each of the seven appear, and no tick may show one text in two rows.
    for (int t = 0; t < 30; ++t) {
        ticker.tick(troubles);
        std::set<QString> shown;
        for (const QString &row : ticker.rows()) {
            if (row.isEmpty())
                continue;
            EXPECT_TRUE(shown.insert(row).second) << "tick " << t << " shows " << row.toStdString() << " twice";
            seen.insert(row);
        }
    }
    EXPECT_EQ(seen.size(), 7u);
    // The rows move up: what was written last is in the bottom row.
    TroubleTicker two;
    // Each tick writes at the bottom and moves the rows up, so two ticks of X and Y leave X in row
    // 3 and Y in row 4.
    two.tick({"X", "Y"});
    two.tick({"X", "Y"});
    EXPECT_EQ(two.rows()[3], "X");
    EXPECT_EQ(two.rows()[4], "Y");
    // A text the rows above still show is not written again.
    two.tick({"X"});
    two.tick({"X"});
    EXPECT_EQ(two.rows()[4], "");
}

} // namespace
} // namespace qel::online
