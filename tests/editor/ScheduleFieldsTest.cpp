// The event codes, the arming schedule, the holidays, auto-arming, the time
// zone and the remote-control buttons without widgets: record offsets and
// codings as the page descriptions give them, and the bounds of what may be
// written.

#include "editor/ScheduleFields.h"

#include "base/ModelCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace qel::editor {
namespace {

using namespace qel::model;

// An identity translator, passed where functions take a translation callback, so captions compare
// against the untranslated source text.
QString same(const QString &text)
{
    return text;
}

// The test literals are UTF-8, so accented captions are built with fromUtf8 before comparing.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// --- event codes --------------------------------------------------------------------

struct EventRowCase {
    // Row index as eventCodeCaption and eventCodeDefault take it, counted from 1.
    int row;
    const char *caption;
    // The value -1 marks a row with no default; the code expects an empty optional then.
    int code; // -1: none
};

// Prints only the row number, so a failing case can be identified in gtest output.
void PrintTo(const EventRowCase &c, std::ostream *os)
{
    *os << "row " << c.row;
}

class EventCodeRows : public ::testing::TestWithParam<EventRowCase> {};

TEST_P(EventCodeRows, CaptionAndDefaultCode)
{
    const EventRowCase &c = GetParam();
    EXPECT_EQ(eventCodeCaption(c.row, same), u8(c.caption));
    const std::optional<std::uint8_t> code = eventCodeDefault(c.row);
    // A row past the table must give no default at all, not a zero code.
    if (c.code < 0) {
        EXPECT_FALSE(code.has_value());
    } else {
        EXPECT_EQ(code, std::optional<std::uint8_t>(std::uint8_t(c.code)));
    }
}

// Rows 1..187 cover users, zones, troubles and system events, each group with its own default
// code. Row 188 lies past the end: empty caption, no default.
INSTANTIATE_TEST_SUITE_P(
    Table, EventCodeRows,
    ::testing::Values(
        EventRowCase{1, "Ativação pelo usuário 01", 0x00}, EventRowCase{32, "Ativação pelo usuário 32", 0x00},
        EventRowCase{33, "Desativação pelo usuário 01", 0x00}, EventRowCase{82, "Restauração zona 18", 0x00},
        EventRowCase{83, "Disparo zona 01", 0x02}, EventRowCase{100, "Disparo zona 18", 0x02},
        EventRowCase{108, "Fechamento tamper/curto zona 08", 0x08},
        EventRowCase{109, "Abertura tamper/curto zona 01", 0x08},
        EventRowCase{124, "Fechamento problema receptor 04", 0x10},
        EventRowCase{125, "Fechamento problema cerca-elétrica", 0x10},
        EventRowCase{126, "Abertura problema ou tamper teclado 01", 0x10},
        EventRowCase{134, "Abertura problema cerca-elétrica", 0x10}, EventRowCase{135, "Bypass zona 01", 0x0B},
        EventRowCase{152, "Bypass zona 18", 0x0B}, EventRowCase{153, "Alimentação AC recuperada", 0x0D},
        EventRowCase{155, "Bateria ausente  ou invertida cessada", 0x0E},
        EventRowCase{159, "Bateria baixa de sensores sem fio cessado", 0x10},
        EventRowCase{160, "Desativação remota", 0x00}, EventRowCase{163, "Bateria ausente  ou invertida", 0x0E},
        EventRowCase{166, "Falha na linha telefônica", 0x12}, EventRowCase{169, "Auto-ativação", 0x00},
        EventRowCase{171, "Emergência médica", 0x17}, EventRowCase{173, "Pânico sob coação", 0x19},
        EventRowCase{175, "Pânico audível", 0x1B}, EventRowCase{179, "Senha incorreta", 0x1F},
        EventRowCase{182, "Teste manual", 0x23}, EventRowCase{183, "Teste periódico", 0x23},
        EventRowCase{187, "Reset de data e hora", 0x27}, EventRowCase{188, "", -1}));

TEST(EventCodes, RowsLieAfterRecord1516)
{
    // Row n sits at record 1516 + n, so 1 maps to 1517 and 188 to 1704, even though row 188 has no
    // caption.
    EXPECT_EQ(eventCodeOffset(1), 1517);
    EXPECT_EQ(eventCodeOffset(188), 1704);
}

TEST(EventCodes, CellTextsAndCodes)
{
    // Codes are shown as two uppercase hex digits, zero-padded.
    EXPECT_EQ(eventCodeText(0x1B), QStringLiteral("1B"));
    EXPECT_EQ(eventCodeText(0x00), QStringLiteral("00"));
    EXPECT_EQ(eventCodeText(0xFF), QStringLiteral("FF"));
    // Parsing accepts hex in either case and trims spaces, and a blank cell reads as 0. Three
    // digits, a sign or a non-hex character give nullopt.
    const std::pair<const char *, std::optional<std::uint8_t>> cases[] = {
        {"1b", 0x1B}, {"1B", 0x1B},         {" 7 ", 0x07},         {"", 0x00},           {"  ", 0x00},
        {"ff", 0xFF}, {"G1", std::nullopt}, {"123", std::nullopt}, {"-1", std::nullopt},
    };
    for (const auto &[cell, code] : cases)
        EXPECT_EQ(eventCodeOf(QString::fromLatin1(cell)), code) << cell;
}

// --- weekly schedule ------------------------------------------------------------------

TEST(Schedule, DaysAndTimesAtTheirOffsets)
{
    EditorRecord r{};
    // Index i of the eight flags sets bit i. The arming mask lives at 1825 and the disarming mask
    // at 1842, so 0x81 is indexes 0 and 7 and 0x42 is indexes 1 and 6.
    saveScheduleDays(r, true, {true, false, false, false, false, false, false, true});
    saveScheduleDays(r, false, {false, true, false, false, false, false, true, false});
    EXPECT_EQ(r[1825], 0x81); // Sunday and the holidays
    EXPECT_EQ(r[1842], 0x42); // Monday and Saturday
    EXPECT_TRUE(scheduleDay(r, true, 7));
    EXPECT_FALSE(scheduleDay(r, false, 7));

    // Arming slot k stores its hour at 1826 + 2k and its minute next to it, so slot 7 uses
    // 1840/1841. Disarming slots start at 1843, so slot 7 uses 1857/1858.
    saveScheduleTime(r, true, 0, QTime(6, 30));
    saveScheduleTime(r, true, 7, QTime(23, 59));
    saveScheduleTime(r, false, 0, QTime(18, 5));
    saveScheduleTime(r, false, 7, QTime(1, 2));
    EXPECT_EQ(r[1826], 6);
    EXPECT_EQ(r[1827], 30);
    EXPECT_EQ(r[1840], 23);
    EXPECT_EQ(r[1841], 59);
    EXPECT_EQ(r[1843], 18);
    EXPECT_EQ(r[1844], 5);
    EXPECT_EQ(r[1857], 1);
    EXPECT_EQ(r[1858], 2);
    EXPECT_EQ(scheduleTime(r, false, 0).hour(), 18);
    EXPECT_EQ(scheduleTime(r, false, 0).minute(), 5);
}

TEST(Schedule, APairThatIsNoTimeOfDayReadsMidnightAndIsNeverWrittenBack)
{
    EditorRecord r{};
    // Slot 2 of arming uses 1830/1831. Hour 24, minute 60 and 0xFF pairs all read as QTime(0, 0,
    // 1), and saving that value writes 0 and 0.
    for (auto [hour, minute] : {std::pair{24, 0}, std::pair{0, 60}, std::pair{0xFF, 0xFF}}) {
        r[1830] = std::uint8_t(hour);
        r[1831] = std::uint8_t(minute);
        const QTime shown = scheduleTime(r, true, 2);
        EXPECT_EQ(shown, QTime(0, 0, 1)) << hour << ":" << minute;
        saveScheduleTime(r, true, 2, shown);
        EXPECT_EQ(r[1830], 0);
        EXPECT_EQ(r[1831], 0);
    }
    // An invalid QTime is also saved as hour 0, minute 0.
    saveScheduleTime(r, true, 2, QTime());
    EXPECT_EQ(r[1830], 0);
    EXPECT_EQ(r[1831], 0);
}

// --- holidays ----------------------------------------------------------------------------

struct HolidayCase {
    std::uint8_t day;
    std::uint8_t month;
    // A 0 in shownDay marks a case whose bytes must not load as a date.
    int shownDay; // 0: no date
    int shownMonth;
};

// Prints the raw bytes in hex, the form they are stored in.
void PrintTo(const HolidayCase &c, std::ostream *os)
{
    *os << std::hex << "0x" << int(c.day) << " 0x" << int(c.month);
}

class HolidayDates : public ::testing::TestWithParam<HolidayCase> {};

// A date is used only when it is a real day of the year; the panel's holiday
// has no year, so 29 February always is one.
TEST_P(HolidayDates, OnlyRealDatesLoadAndAreWrittenBackUnchanged)
{
    const HolidayCase &c = GetParam();
    EditorRecord r{};
    r[1862] = c.day;
    r[1863] = c.month;
    const EditorRecord before = r;
    const Holiday holiday = loadHoliday(r, 1);
    EXPECT_EQ(r, before);
    if (c.shownDay == 0) {
        EXPECT_FALSE(holiday.used);
        EXPECT_EQ(holiday.date, QDate(2000, 1, 1));
        EXPECT_FALSE(holidayDate(c.day, c.month).has_value());
    } else {
        EXPECT_TRUE(holiday.used);
        EXPECT_EQ(holiday.date.day(), c.shownDay);
        EXPECT_EQ(holiday.date.month(), c.shownMonth);
    }
    // Saving what was loaded writes a usable date back byte for byte, and writes 0/0 for an
    // unusable one.
    saveHoliday(r, 1, holiday);
    if (c.shownDay == 0) {
        EXPECT_EQ(r[1862], 0);
        EXPECT_EQ(r[1863], 0);
    } else {
        EXPECT_EQ(r, before);
    }
}

// The bytes are BCD day then month, so 0x31 0x12 is 31 December. Rejected cases cover a zero
// field, a nibble above 9, month 13, day 32 and days past the month's end.
INSTANTIATE_TEST_SUITE_P(Bounds, HolidayDates,
                         ::testing::Values(HolidayCase{0x31, 0x12, 31, 12}, HolidayCase{0x01, 0x01, 1, 1},
                                           HolidayCase{0x29, 0x02, 29, 2}, HolidayCase{0x25, 0x12, 25, 12},
                                           HolidayCase{0x30, 0x04, 30, 4},
                                           HolidayCase{0x00, 0x12, 0, 0}, // day 0: not used
                                           HolidayCase{0x01, 0x00, 0, 0}, // month 0
                                           HolidayCase{0x1A, 0x01, 0, 0}, // nibble above 9
                                           HolidayCase{0x15, 0xA1, 0, 0}, // nibble above 9 in the month
                                           HolidayCase{0x10, 0x13, 0, 0}, // month 13
                                           HolidayCase{0x32, 0x01, 0, 0}, // day 32
                                           HolidayCase{0x31, 0x04, 0, 0}, // 31 April
                                           HolidayCase{0x30, 0x02, 0, 0}, // 30 February
                                           HolidayCase{0xFF, 0xFF, 0, 0}));

TEST(Holidays, SavedInBcdAtTheirOffsets)
{
    EditorRecord r{};
    // Holiday k is stored at 1860 + 2k, so holiday 9 lands at 1878/1879, with each value
    // BCD-coded.
    saveHoliday(r, 0, {true, QDate(2000, 12, 25)});
    saveHoliday(r, 9, {true, QDate(2000, 2, 29)});
    EXPECT_EQ(r[1860], 0x25);
    EXPECT_EQ(r[1861], 0x12);
    EXPECT_EQ(r[1878], 0x29);
    EXPECT_EQ(r[1879], 0x02);
    // Unticked, or ticked without a date: not used.
    saveHoliday(r, 0, {false, QDate(2000, 12, 25)});
    // A ticked holiday without a valid date is stored like an unticked one, as 0/0.
    saveHoliday(r, 9, {true, QDate()});
    EXPECT_EQ(r[1860], 0);
    EXPECT_EQ(r[1861], 0);
    EXPECT_EQ(r[1878], 0);
    EXPECT_EQ(r[1879], 0);
}

TEST(Holidays, BcdBytes)
{
    // Each nibble must be 0..9; 0x1A and 0xA1 fail. bcdByte puts the tens in the high nibble, so
    // 25 becomes 0x25 and 9 becomes 0x09.
    EXPECT_EQ(bcdValue(0x25), std::optional<int>(25));
    EXPECT_EQ(bcdValue(0x99), std::optional<int>(99));
    EXPECT_FALSE(bcdValue(0x1A).has_value());
    EXPECT_FALSE(bcdValue(0xA1).has_value());
    EXPECT_EQ(bcdByte(25), 0x25);
    EXPECT_EQ(bcdByte(9), 0x09);
}

// --- auto-arming -------------------------------------------------------------------------

TEST(AutoArming, WhereThePageHoldsIt)
{
    for (std::uint8_t m : {QELMezvin, QELDrumel, QELFosken})
        EXPECT_TRUE(hasScheduleAutoArming(m)) << int(m);
    for (std::uint8_t m : {QELPirano, QELJovrak, QELKelmor, QELLupard, QELHostra})
        EXPECT_FALSE(hasScheduleAutoArming(m)) << int(m);
    // For QELDrumel, auto-arming partitions start at 0x27; QELMezvin already has them at 0x20.
    EXPECT_FALSE(hasAutoArmingPartitions(QELDrumel, 0x26));
    EXPECT_TRUE(hasAutoArmingPartitions(QELDrumel, 0x27));
    EXPECT_TRUE(hasAutoArmingPartitions(QELMezvin, 0x20));
    EXPECT_TRUE(hasAutoArmingPartitions(QELFosken, 0x50));
    EXPECT_TRUE(hasInactivityUnit(QELMezvin));
    EXPECT_TRUE(hasInactivityUnit(QELDrumel));
    EXPECT_FALSE(hasInactivityUnit(QELFosken));
}

TEST(AutoArming, TheTimeIsWrittenOnlyBeforeFirmware0x23)
{
    EditorRecord r{};
    // Below 0x23 the hour and minute go to records 376/377, while from 0x23 on both are written as
    // zero.
    saveAutoArmingTime(r, 0x22, QTime(22, 15));
    EXPECT_EQ(r[376], 22);
    EXPECT_EQ(r[377], 15);
    saveAutoArmingTime(r, 0x23, QTime(22, 15));
    EXPECT_EQ(r[376], 0);
    EXPECT_EQ(r[377], 0);
    // An hour of 30 is no time of day and reads as QTime(0, 0, 1).
    r[376] = 30;
    EXPECT_EQ(autoArmingTime(r), QTime(0, 0, 1));
}

TEST(AutoArming, DrumelKeepsItsStayAutoArmingInByte512Too)
{
    EditorRecord r{};
    // For QELDrumel from 0x27, bit 0x20 of record 503 is copied into bit 0 of record 512, and the
    // other bits of 512 are kept. So 0xFF with the bit clear becomes 0xFE.
    r[503] = 0x20;
    saveAutoArmingExtras(r, QELDrumel, 0x27);
    EXPECT_EQ(r[512], 0x01);
    r[503] = 0x00;
    r[512] = 0xFF;
    saveAutoArmingExtras(r, QELDrumel, 0x30);
    EXPECT_EQ(r[512], 0xFE);
    // Nowhere else.
    r[503] = 0x20;
    r[512] = 0x00;
    // QELMezvin, and QELDrumel below 0x27, leave record 512 untouched.
    saveAutoArmingExtras(r, QELMezvin, 0x30);
    saveAutoArmingExtras(r, QELDrumel, 0x26);
    EXPECT_EQ(r[512], 0x00);
}

// --- time zone ---------------------------------------------------------------------------

TEST(TimeZone, ValuesAboveTwelveReadAsDisabledAndAreNeverWritten)
{
    EditorRecord r{};
    // The zone is stored at record 2562. Values 0..12 read as stored, and anything above 12 reads
    // as 0.
    for (int stored : {0, 1, 12}) {
        r[2562] = std::uint8_t(stored);
        EXPECT_EQ(timeZone(r), stored);
    }
    for (int stored : {13, 0x80, 0xFF}) {
        r[2562] = std::uint8_t(stored);
        EXPECT_EQ(timeZone(r), 0) << stored;
    }
    saveTimeZone(r, 7);
    EXPECT_EQ(r[2562], 7);
    // Out-of-range input, above 12 or negative, is saved as 0.
    saveTimeZone(r, 13);
    EXPECT_EQ(r[2562], 0);
    saveTimeZone(r, -1);
    EXPECT_EQ(r[2562], 0);
    // Zone 0 is captioned as disabled, and zone n as GMT-n.
    EXPECT_EQ(timeZoneCaption(0, same), QStringLiteral("Desabilitado"));
    EXPECT_EQ(timeZoneCaption(12, same), QStringLiteral("GMT-12"));
}

// --- remote controls ---------------------------------------------------------------------

TEST(RemoteControls, ButtonOffsets)
{
    // Remote r, button b sits at 2636 + 10r + 2(b - 1). For example, remote 60, button 4 gives
    // 2636 + 600 + 6 = 3242.
    EXPECT_EQ(remoteButtonOffset(0, 1), 2636); // the master's first button
    EXPECT_EQ(remoteButtonOffset(0, 4), 2642);
    EXPECT_EQ(remoteButtonOffset(1, 1), 2646);
    EXPECT_EQ(remoteButtonOffset(60, 4), 3242);
    // Remote 0 is the master, and the others are captioned as two-digit numbers.
    EXPECT_EQ(remoteCaption(0, same), QStringLiteral("Master"));
    EXPECT_EQ(remoteCaption(7, same), QStringLiteral("07"));
}

TEST(RemoteControls, FunctionTextsAndCodes)
{
    const std::pair<int, const char *> functions[] = {
        {0, "Sem função"},
        {1, "Ativa e Desativa (Total)"},
        {5, "Somente Ativa (Total em stay)"},
        {6, "Pânico audível"},
        {9, "Emergência médica"},
        {11, "Ativa e Desativa Part A"},
        {16, "Somente Desativa Part B"},
        {19, "Somente Desativa Part A em stay"},
        {22, "Somente Desativa Part B em stay"},
        {31, "Atua na PGM 1"},
        {32, "Atua na PGM 2"},
    };
    // Each listed code maps to its caption and back again.
    for (const auto &[code, name] : functions) {
        EXPECT_EQ(remoteFunctionText(code, same), u8(name)) << code;
        EXPECT_EQ(remoteFunctionCode(u8(name), same), code) << name;
    }
    // Codes with no entry show the no-function caption.
    for (int unknown : {10, 23, 30, 33, 255})
        EXPECT_EQ(remoteFunctionText(unknown, same), u8("Sem função")) << unknown;
    // Older wordings still parse to codes 1..5, and empty or unknown text gives 0.
    const std::pair<const char *, int> aliases[] = {
        {"Ativa e Desativa (todas as part.)", 1},
        {"Somente Ativa (todas as part.)", 2},
        {"Somente Desativa (todas as part.)", 3},
        {"Ativa e Desativa (todas as part. em stay)", 4},
        {"Somente Ativa (todas as part. em stay)", 5},
        {"", 0},
        {"não é uma função", 0},
    };
    for (const auto &[name, code] : aliases)
        EXPECT_EQ(remoteFunctionCode(u8(name), same), code) << name;
}

TEST(RemoteControls, DrumelOffersNoPartitionFunctions)
{
    const std::vector<int> mezvin = remoteFunctionChoices(QELMezvin);
    const std::vector<int> drumel = remoteFunctionChoices(QELDrumel);
    auto has = [](const std::vector<int> &codes, int code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    // Both models offer the general functions and the two PGM codes.
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 32}) {
        EXPECT_TRUE(has(mezvin, code)) << code;
        EXPECT_TRUE(has(drumel, code)) << code;
    }
    for (int code = 11; code <= 22; ++code) {
        EXPECT_TRUE(has(mezvin, code)) << code;
        EXPECT_FALSE(has(drumel, code)) << code;
    }
    // For QELMezvin, 0..9, 11..22, 31 and 32 make 24 choices, with code 10 never offered.
    EXPECT_EQ(mezvin.size(), 24u);
    EXPECT_FALSE(has(mezvin, 10));
}

} // namespace
} // namespace qel::editor
