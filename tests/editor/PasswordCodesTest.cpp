// The access codes without widgets: the 3-byte code coding against bytes
// written out by hand, the rights bits, the grid of each model and the check
// made before a save.

#include "editor/PasswordCodes.h"

#include "base/ModelCatalogue.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qel::editor {
namespace {

using namespace qel::model;
using Bytes = std::array<std::uint8_t, 3>;

// Formats three bytes as uppercase hex pairs for failure messages, e.g. {0x12, 0x34, 0xAA} gives
// "12 34 AA"; the nine characters with the terminator fit the 16-byte buffer.
std::string hex(const Bytes &b)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", b[0], b[1], b[2]);
    return text;
}

// The expected bytes show the coding: each digit is a nibble, a 0 digit is written as 0xA
// ("102030" gives 1A 2A 3A), bytes past the digits are padded with 0xAA, and an empty code writes
// all three bytes as 00.
TEST(CodeCoding, WritesDigitsTwoPerByteOverAPadOfAA)
{
    struct Case {
        const char *code;
        Bytes bytes;
    };
    const Case cases[] = {
        {"", {0x00, 0x00, 0x00}},
        {"1234", {0x12, 0x34, 0xAA}},
        {"123456", {0x12, 0x34, 0x56}},
        {"0000", {0xAA, 0xAA, 0xAA}},
        {"102030", {0x1A, 0x2A, 0x3A}},
        // An odd count leaves the low nibble of the last byte 0.
        {"12345", {0x12, 0x34, 0x50}},
        {"1", {0x10, 0xAA, 0xAA}},
    };
    for (const Case &c : cases) {
        // Starting from 0x55 makes any byte that saveCode leaves untouched fail the comparison.
        Bytes field{0x55, 0x55, 0x55};
        saveCode(field, QString::fromLatin1(c.code));
        EXPECT_EQ(field, c.bytes) << '"' << c.code << '"';
    }
}

TEST(CodeCoding, NeverWritesPastItsSlot)
{
    std::array<std::uint8_t, 5> bytes{0x77, 0x55, 0x55, 0x55, 0x77};
    // The span covers only the middle three of five bytes, so the 0x77 guards must survive; the
    // eight digits are expected cut to the six that fit.
    saveCode(std::span<std::uint8_t, 3>(bytes.data() + 1, 3), QStringLiteral("12345678"));
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 5>{0x77, 0x12, 0x34, 0x56, 0x77}));
}

// Nibbles 1..9 read as themselves and 0xA as digit 0; the result is cut to the digit count, or
// padded with "0" up to it, but a result with no digit at all stays empty.
TEST(CodeCoding, ReadsDigitNibblesCutAndPaddedToTheLength)
{
    struct Case {
        Bytes bytes;
        int digits;
        const char *code;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x00}, 4, ""},
        {{0x12, 0x34, 0xAA}, 4, "1234"},
        // A four-digit code read in six-digit mode: its pad reads as "00".
        {{0x12, 0x34, 0xAA}, 6, "123400"},
        {{0x12, 0x34, 0x56}, 4, "1234"},
        {{0x12, 0x34, 0x56}, 6, "123456"},
        // Five digits: the first four, or the five and a "0".
        {{0x12, 0x34, 0x50}, 4, "1234"},
        {{0x12, 0x34, 0x50}, 6, "123450"},
        // Nibbles 0 and 0xB..0xF hold no digit and are skipped.
        {{0x1B, 0x2C, 0x3F}, 4, "1230"},
        {{0xB0, 0xCD, 0xEF}, 6, ""},
        {{0xAA, 0xAA, 0xAA}, 4, "0000"},
    };
    for (const Case &c : cases) {
        // The message names the bytes and the digit count of a failing case.
        EXPECT_EQ(loadCode(c.bytes, c.digits), QString::fromLatin1(c.code)) << hex(c.bytes) << " in " << c.digits;
    }
}

TEST(CodeCoding, ZeroZeroAAIsNoCodeAndIsNormalizedInTheRecord)
{
    // Slot n reads record bytes 3*(n-1) onward, so slot 4 is 9..11 and slot 5 is 12..14.
    EditorRecord r{};
    // User 03 is slot 4, record 9..11.
    r[9] = 0x00;
    r[10] = 0x00;
    r[11] = 0xAA;
    // Reading changes the record: the 00 00 AA pattern yields no code and its third byte is
    // expected rewritten to 00. The false here asks for four digits.
    EXPECT_EQ(PegaSenhaUsuario(r, 4, false), QString());
    EXPECT_EQ(r[11], 0x00);
    // Only that pattern: a lone pad elsewhere still reads as digits.
    r[12] = 0x00;
    r[13] = 0xAA;
    r[14] = 0xAA;
    // Here the nibbles 0,0 are skipped and A,A,A,A give "0000"; this pattern is left as it is.
    EXPECT_EQ(PegaSenhaUsuario(r, 5, false), QStringLiteral("0000"));
    EXPECT_EQ(r[14], 0xAA);
}

TEST(CodeCoding, RemoteConfigurationCodeAlwaysHasSixDigits)
{
    EditorRecord r{};
    r[189] = 0x12;
    r[190] = 0x34;
    r[191] = 0xAA;
    // The remote slot at 189..191 reads six digits even with false, so its 0xAA pad shows as "00",
    // while the master at 0..2 with the same flag is cut to "1234".
    EXPECT_EQ(PegaSenhaUsuario(r, password::ConfigRemota, false), QStringLiteral("123400"));
    r[0] = 0x12;
    r[1] = 0x34;
    r[2] = 0x56;
    EXPECT_EQ(PegaSenhaUsuario(r, password::Master, false), QStringLiteral("1234"));
}

TEST(CodeCoding, FoskenSlotsAtTheirRecordOffsets)
{
    EditorRecord r{};
    // Temporary code of user 01, of user 60; code of PGM 1, of PGM 19.
    for (int offset : {1888, 1888 + 3 * 59, 2252, 2306}) {
        r[size_t(offset)] = 0x98;
        r[size_t(offset) + 1] = 0x76;
        r[size_t(offset) + 2] = 0x54;
    }
    // Temporary slot numbers run one above the user number, so slot 2 is user 01 and slot 61 is
    // user 60.
    EXPECT_EQ(PegaSenhaTMPUsuario(r, 2, true), QStringLiteral("987654"));
    EXPECT_EQ(PegaSenhaTMPUsuario(r, 61, false), QStringLiteral("9876"));
    EXPECT_EQ(PegaSenhaPGM(r, 1, true), QStringLiteral("987654"));
    EXPECT_EQ(PegaSenhaPGM(r, 19, true), QStringLiteral("987654"));
    // PGM 18 would sit at 2303, which was never written, so it reads empty.
    EXPECT_EQ(PegaSenhaPGM(r, 18, true), QString());
}

TEST(Expiry, IsASixteenBitCountOfHoursCappedWhenTyped)
{
    EditorRecord r{};
    // User 60 (slot 61): record 2186, 2187.
    r[2186] = 0x03;
    r[2187] = 0xE8;
    EXPECT_EQ(PegaTMPExpiraUsuario(r, 61), QStringLiteral("1000"));
    EXPECT_EQ(PegaTMPExpiraUsuario(r, 60), QString()) << "0 is no expiry";

    // Typed text is trimmed, loses leading zeros and is capped at 1000; empty text stays empty.
    const std::pair<const char *, const char *> typed[] = {
        {"5000", "1000"}, {"1000", "1000"}, {"999", "999"}, {"0012", "12"}, {"", ""}, {" 7 ", "7"},
    };
    for (auto [text, kept] : typed)
        EXPECT_EQ(expiryText(QString::fromLatin1(text)), QString::fromLatin1(kept)) << text;
}

TEST(Rights, UserBitsAndTheFourSpareBitsOfTheLastByte)
{
    EditorRecord r{};
    setUserRight(r, password::Bypass, 61, true); // user 60
    // Each right is an eight-byte array with one bit per user from bit 0 of its first byte; user
    // 60 is the fourth bit of the eighth byte, 232 + 7 = 239, so 0x08.
    EXPECT_EQ(r[239], 0x08);
    setUserRight(r, password::ParticaoA, 2, true); // user 01
    EXPECT_EQ(r[192], 0x01);
    setUserRight(r, password::Permanente, 10, true); // user 09
    EXPECT_EQ(r[217], 0x01);
    // userRight takes the array's base offset itself; user 09 is bit 0 of 216 + 1.
    EXPECT_TRUE(userRight(r, 216, 10));
    EXPECT_FALSE(userRight(r, 216, 9));

    // Saving every user row of the old grid with every right off clears the
    // user bits only.
    const PasswordGrid grid = passwordGrid(QELLupard);
    EditorRecord full{};
    for (int i = 192; i < 240; ++i)
        full[size_t(i)] = 0xFF;
    for (size_t row = 0; row < grid.rows.size(); ++row)
        savePasswordRow(full, grid, int(row), PasswordRowValues{{}, {}, {}, std::vector<bool>(grid.columns.size())});
    for (int base : {192, 200, 224, 232}) {
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(full[size_t(base + i)], 0x00) << base + i;
        // Eight bytes give 64 bits for 60 users, so the top four bits of each array's last byte
        // are spare and must keep their 0xF0.
        EXPECT_EQ(full[size_t(base + 7)], 0xF0) << base + 7;
    }
    // Arrays the old grid has no column for keep every bit.
    for (int i = 208; i < 224; ++i)
        EXPECT_EQ(full[size_t(i)], 0xFF) << i;
}

// Columns and rows of each model's grid, written out by hand.
struct GridCase {
    // Model code passed to passwordGrid.
    std::uint8_t model;
    // Expected grid name.
    const char *name;
    QStringList headers;
    // Four special rows plus 60 users make 64; a model with PGM rows has more.
    int rows;
    // Expected label of row 3, the remote configuration row.
    const char *remoteLabel;
};

// Lets gtest name a failing case by its model byte in hex instead of dumping the struct.
void PrintTo(const GridCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model);
}

class PasswordGrids : public ::testing::TestWithParam<GridCase> {};

TEST_P(PasswordGrids, ColumnsAndRowsOfTheModel)
{
    const GridCase &c = GetParam();
    const PasswordGrid grid = passwordGrid(c.model);
    EXPECT_STREQ(grid.name, c.name);
    QStringList headers;
    for (const PasswordColumn &column : grid.columns)
        headers << QString::fromUtf8(column.header);
    EXPECT_EQ(headers, c.headers);
    ASSERT_EQ(int(grid.rows.size()), c.rows);

    // Rows 0..3 are the special slots 1, 62, 63 and 64; user 01 is slot 2 at row 4, so user 60 is
    // slot 61 at row 63.
    const int specialSlots[] = {1, 62, 63, 64};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grid.rows[size_t(i)].kind, PasswordRowKind::Special);
        EXPECT_EQ(grid.rows[size_t(i)].number, specialSlots[i]);
    }
    EXPECT_STREQ(grid.rows[3].label, c.remoteLabel);
    EXPECT_EQ(grid.rows[4].kind, PasswordRowKind::User);
    EXPECT_EQ(grid.rows[4].number, 2);
    EXPECT_EQ(grid.rows[63].number, 61);
    // Rows 1..4: only the code column holds anything.
    for (size_t col = 2; col < grid.columns.size(); ++col) {
        EXPECT_FALSE(cellApplies(grid, 0, int(col)));
        // A special row's rights are neither applicable nor editable, while a user row's are,
        // unless the last argument is true.
        EXPECT_FALSE(cellEditable(grid, 3, int(col), false));
        EXPECT_TRUE(cellEditable(grid, 4, int(col), false));
        EXPECT_FALSE(cellEditable(grid, 4, int(col), true));
    }
    EXPECT_TRUE(cellEditable(grid, 0, 1, false));
    // Column 0 holds the user label and is never editable.
    EXPECT_FALSE(cellEditable(grid, 4, 0, false));
}

// Two models share the short grid, two the grid with expiry and Permanente, and QEL Fosken adds a
// temporary code, four partitions and 19 PGM rows for 83 in all.
INSTANTIATE_TEST_SUITE_P(
    EachFamily, PasswordGrids,
    ::testing::Values(GridCase{QELZorvel,
                               "GridSenhas",
                               {"Usuário", "Senha", "Partição A", "Partição B", "Somente Ativa", "Bypass"},
                               64,
                               "Config. Remota"},
                      GridCase{QELHostra,
                               "GridSenhas",
                               {"Usuário", "Senha", "Partição A", "Partição B", "Somente Ativa", "Bypass"},
                               64,
                               "Config. Remota"},
                      GridCase{QELMezvin,
                               "GridSenhas4P",
                               {"Usuário", "Senha", "Expira (horas)", "Partição A", "Partição B", "Permite Atv",
                                "Permite Dtv", "Bypass", "Permanente"},
                               64,
                               "Cfg Remota"},
                      GridCase{
                          QELDrumel,
                          "GridSenhas4P",
                          {"Usuário", "Senha", "Expira (horas)", "Permite Atv", "Permite Dtv", "Bypass", "Permanente"},
                          64,
                          "Cfg Remota"},
                      GridCase{QELFosken,
                               "GridSenhas4P",
                               {"Usuário", "Senha", "Senha temp.", "Expira (horas)", "Partição A", "Partição B",
                                "Partição C", "Partição D", "Somente Ativa", "Bypass"},
                               83,
                               "Cfg Remota"}));

TEST(PasswordGrids, OldGridUsers59And60AreThePgmCodes)
{
    const PasswordGrid grid = passwordGrid(QELPirano);
    // Row n is user n - 3, so rows 62 and 63, users 59 and 60, stand for PGM 1 and 2; 0 means the
    // row stands for no PGM.
    EXPECT_EQ(grid.rows[61].pgmAlias, 0); // user 58
    EXPECT_EQ(grid.rows[62].pgmAlias, 1);
    EXPECT_EQ(grid.rows[63].pgmAlias, 2);
    EXPECT_EQ(passwordGrid(QELMezvin).rows[63].pgmAlias, 0);
}

TEST(PasswordGrids, FoskenPgmRowsHoldOnlyACode)
{
    const PasswordGrid grid = passwordGrid(QELFosken);
    for (int pgm = 1; pgm <= 19; ++pgm) {
        // PGM rows follow the 64 user rows, so PGM 1 is row 64 and PGM 19 is row 82.
        const int row = 63 + pgm;
        EXPECT_EQ(grid.rows[size_t(row)].kind, PasswordRowKind::Pgm);
        EXPECT_EQ(grid.rows[size_t(row)].number, pgm);
        EXPECT_TRUE(cellEditable(grid, row, 1, false));
        for (int col = 2; col <= 9; ++col)
            EXPECT_FALSE(cellApplies(grid, row, col)) << row << ", " << col;
    }
    // The code digits follow the option, as a user code's do.
    EXPECT_EQ(rowDigits(grid, 82, false), 4);
    EXPECT_EQ(rowDigits(grid, 82, true), 6);
    // Row 3, the remote row, stays at six digits whatever the option.
    EXPECT_EQ(rowDigits(grid, 3, false), 6);
}

// --- the check before a save ---------------------------------------------------

// Valid codes for the 64 rows of a grid in four-digit mode, all different.
std::vector<PasswordRowCodes> validCodes(int rows = 64, int digits = 4)
{
    std::vector<PasswordRowCodes> codes;
    for (int i = 0; i < rows; ++i) {
        PasswordRowCodes row;
        // The code is the last digits of 100000 + 1007 * i; 1007 shares no factor with 10000, so
        // no two rows repeat, and row 0 comes out "0000", row 5 "5035", row 7 "7049".
        row.code = QString::number(100000 + 1000 * i + 7 * i).right(digits);
        // Row 3 is the remote row and always takes six digits.
        row.digits = i == 3 ? 6 : digits;
        if (i == 3)
            row.code = QStringLiteral("246810");
        codes.push_back(row);
    }
    return codes;
}

QString bracketed(const QString &text)
{
    // Wraps each fixed text of a message in brackets, so the expected strings show which parts are
    // fixed and which is the code itself.
    return u'[' + text + u']';
}

struct CheckCase {
    const char *name;
    std::function<void(std::vector<PasswordRowCodes> &)> change;
    const char *message; // with each fixed text in brackets; empty: the codes pass
    // Row the check reports, or -1 when the codes pass.
    int row;
};

void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.name;
}

class SaveCheck : public ::testing::TestWithParam<CheckCase> {};

// Each case starts from valid codes, makes one change and expects the message and row of the first
// failing rule.
TEST_P(SaveCheck, FirstFailingRuleWins)
{
    const CheckCase &c = GetParam();
    std::vector<PasswordRowCodes> codes = validCodes();
    c.change(codes);
    const PasswordCheck check = VerificaPaginaSenhas(codes, bracketed);
    EXPECT_EQ(check.message, QString::fromUtf8(c.message));
    EXPECT_EQ(check.row, c.row);
}

auto set(int row, const char *code)
{
    // Builds a change that writes one row's code.
    return [row, code](std::vector<PasswordRowCodes> &codes) { codes[size_t(row)].code = QString::fromUtf8(code); };
}

// Cases fix the order: master, installer and remote must be set first; then repeats over every
// row, comparing trimmed codes and reporting the later row; then length and digit checks,
// including temporary codes, which take no part in the repeat check.
INSTANTIATE_TEST_SUITE_P(
    VerificaPaginaSenhas, SaveCheck,
    ::testing::Values(
        CheckCase{"valid codes pass", [](auto &) {}, "", -1},
        CheckCase{"empty user and duress codes pass",
                  [](auto &codes) {
                      codes[1].code.clear();
                      codes[10].code = QStringLiteral("   ");
                  },
                  "", -1},
        CheckCase{"master of three digits", set(0, "123"), "[Senha Master deve ser definida]", 0},
        CheckCase{"master of spaces", set(0, "  12  "), "[Senha Master deve ser definida]", 0},
        CheckCase{"installer empty", set(2, ""), "[Senha Instalador deve ser definida]", 2},
        CheckCase{"remote of three", set(3, "123"), "[Senha Configuração Remota deve ser definida]", 3},
        CheckCase{"master before installer",
                  [](auto &codes) {
                      codes[0].code.clear();
                      codes[2].code.clear();
                  },
                  "[Senha Master deve ser definida]", 0},
        CheckCase{"installer before a repeat",
                  [](auto &codes) {
                      codes[2].code.clear();
                      codes[9].code = codes[5].code;
                  },
                  "[Senha Instalador deve ser definida]", 2},
        CheckCase{"repeat selects the second row",
                  [](auto &codes) {
                      codes[5].code = QStringLiteral("5555");
                      codes[8].code = QStringLiteral(" 5555");
                  },
                  "[Senha] 5555 [não deve ser repetida]", 8},
        CheckCase{"a user repeating the master", set(20, "0000"), "[Senha] 0000 [não deve ser repetida]", 20},
        CheckCase{"a repeat comes before a short code",
                  [](auto &codes) {
                      codes[6].code = QStringLiteral("12");
                      // Row 6 fails the length check but comes first, yet the repeat at row 30 is
                      // reported, so the repeat check covers all rows before any length check.
                      codes[30].code = codes[7].code;
                  },
                  "[Senha] 7049 [não deve ser repetida]", 30},
        CheckCase{"a temporary code may equal a code", [](auto &codes) { codes[7].temporary = codes[9].code; }, "", -1},
        CheckCase{"short user code", set(6, "123"), "[Senha deve possuir 4 dígitos]", 6},
        CheckCase{"non-digit", set(6, "12a4"), "[Senha deve possuir 4 dígitos]", 6},
        CheckCase{"remote of four digits", set(3, "1234"), "[Senha deve possuir 6 dígitos]", 3},
        CheckCase{"six-digit row with four", [](auto &codes) { codes[12].digits = 6; },
                  "[Senha deve possuir 6 dígitos]", 12},
        CheckCase{"short temporary code", [](auto &codes) { codes[40].temporary = QStringLiteral("99"); },
                  "[Senha deve possuir 4 dígitos]", 40}));

TEST(SaveCheck, RowsPastTheUsersTakePartInTheRepeatCheck)
{
    // QEL Fosken's PGM rows follow the users.
    std::vector<PasswordRowCodes> codes = validCodes(83);
    codes[82].code = codes[4].code;
    const PasswordCheck check = VerificaPaginaSenhas(codes, bracketed);
    EXPECT_EQ(check.row, 82);
}

} // namespace
} // namespace qel::editor
