// QEL Nortak's user table: the "Senhas" and "PGM de usuário" pages without
// widgets, against record bytes written out by hand.

#include "editor/NortakUserTable.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace qel::editor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Exercises NortakUserTable, which turns the password page's record areas into rows and back and
// keeps the "PGM de usuário" grids. load builds four fixed rows for slots 0, 3997, 3998 and 3999,
// followed by the listed users in ascending number. save writes code slots, rights and expiry;
// loadPermissions and savePermissions read and write the output arrays, whose rows follow the
// listed users. Code slots take 3 bytes each from 779. Expiry takes two big-endian bytes per user.
// Rights bits are indexed by user number minus one, while permission bits use the user number
// itself, with bit 0 for Master.
constexpr int kTable = 779;    // slot 0 of the user code table
constexpr int kExpiry = 19211; // user 1's expiry
// The rights arrays in the grid's column order: Permite Ativar, Permite
// Desativar, Bypass, Stay, Ronda, Partição A..H, Permanente.
constexpr int kRights[14] = {17163, 17675, 18187, 18699, 45244, 13067, 13579,
                             14091, 14603, 15115, 15627, 16139, 16651, 27403};
// Seventeen wired arrays of 512 bytes end at 28860 + 17 × 512 = 37564, which is exactly
// kWireless1.
constexpr int kWired1 = 28860;    // wired output j at 28860 + 512(j - 1)
// Fifteen wireless arrays end at 37564 + 15 × 512 = 45244, so the 32 permission arrays fill
// 28860..45243.
constexpr int kWireless1 = 37564; // wireless output j at 37564 + 512(j - 1)
// The same offset is kRights[4], the Ronda rights array, so a save that overran the permission
// arrays would show there.
constexpr int kPermissionsEnd = 45244;

// Rows before this index are Master, Coação, Instalador and Cfg Remota, so the first listed user
// sits at index 4 in every test here.
constexpr int kUser = NortakUserTable::FirstUserRow;

// Held on the heap: the record is 46 KB.
std::unique_ptr<NortakRecord> filledRecord(std::uint8_t value)
{
    auto record = std::make_unique<NortakRecord>();
    record->fill(value);
    return record;
}

// A record as loaded from the panel: no user in any slot.
std::unique_ptr<NortakRecord> recordWithoutUsers()
{
    auto record = filledRecord(0);
    // 4096 slots of 3 bytes cover 779..13066; 13067, the next byte, is kRights[5], the Partição A
    // array.
    std::fill_n(record->begin() + kTable, 4096 * 3, std::uint8_t{0xFF});
    return record;
}

void putBytes(NortakRecord &record, int at, const Bytes &bytes)
{
    // std::copy does no range check, so callers keep at + bytes.size() inside the record.
    std::copy(bytes.begin(), bytes.end(), record.begin() + at);
}

Bytes bytesAt(const NortakRecord &record, int at, int count)
{
    // Copies the half-open range [at, at + count); the same bound applies as for putBytes.
    return Bytes(record.begin() + at, record.begin() + at + count);
}

QString bracketed(const QString &text)
{
    // Passed where the table applies a function to its fixed texts, so the brackets show which
    // parts went through it, e.g. "[Master]" but a bare "12" for user 12.
    return QLatin1Char('[') + text + QLatin1Char(']');
}

// Builds the row that insertUsers copies settings from; each entry of rights must be 0..13, an
// index into the grid's fourteen columns.
NortakUserRow settings(const char *code, int expiry = 0, std::initializer_list<int> rights = {})
{
    NortakUserRow row;
    row.code = QString::fromLatin1(code);
    row.expiryHours = expiry;
    for (int right : rights)
        row.rights[static_cast<std::size_t>(right)] = true;
    return row;
}

std::array<bool, 14> rightsOf(std::initializer_list<int> set)
{
    std::array<bool, 14> rights{};
    for (int right : set)
        rights[static_cast<std::size_t>(right)] = true;
    return rights;
}

// Includes the four fixed rows, so a table with no users yields {0, 3997, 3998, 3999}.
std::vector<int> slotsOf(const NortakUserTable &table)
{
    std::vector<int> numbers;
    for (const NortakUserRow &row : table.rows())
        numbers.push_back(row.slot);
    return numbers;
}

// Row 0 of the permission grid is Master, reported as user 0.
std::vector<int> permissionUsers(const NortakUserTable &table)
{
    std::vector<int> users;
    for (int row = 0; row < table.permissionRowCount(); ++row)
        users.push_back(table.permissionUser(row));
    return users;
}

// Every byte of the 32 permission arrays: byte 0 of each holds "Master"
// (0x01) unless `bytes` says otherwise, every other byte is 0.
void expectPermissionBytes(const NortakRecord &record, std::map<int, std::uint8_t> bytes)
{
    // try_emplace leaves any value the caller gave for byte 0, so {kWired1, 0x21} replaces the
    // default 0x01 instead of being overwritten.
    for (int a = 0; a < 32; ++a)
        bytes.try_emplace(kWired1 + 512 * a, std::uint8_t{0x01});
    // Walks all 16384 bytes (32 × 512) and stops at the first mismatch, naming its offset.
    for (int at = kWired1; at < kPermissionsEnd; ++at) {
        const auto it = bytes.find(at);
        ASSERT_EQ(record[at], it == bytes.end() ? 0 : it->second) << "record " << at;
    }
}

// --- loading the password page ---------------------------------------------------

TEST(NortakUserTableLoad, RecordWithoutUsersShowsTheFourSpecialRows)
{
    // Slots hold 0xFF as unpacked from the panel, 0 after a page save.
    for (const std::uint8_t empty : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
        SCOPED_TRACE(testing::Message() << "slots filled with " << int(empty));
        auto record = filledRecord(0);
        std::fill_n(record->begin() + kTable, 4096 * 3, empty);
        NortakUserTable table;
        // Inserted before load so the test shows load rebuilding the rows from the record alone,
        // dropping users 5..9.
        table.insertUsers(5, 9, settings("1234")); // gone after the load
        table.load(*record);

        // The four fixed rows are always present, even with every slot empty.
        EXPECT_EQ(slotsOf(table), (std::vector<int>{0, 3997, 3998, 3999}));
        for (const NortakUserRow &row : table.rows())
            EXPECT_EQ(row.code, QString());
        EXPECT_EQ(table.userCount(), 0);
        EXPECT_TRUE(table.canInsert());
        EXPECT_FALSE(table.canRemove());
        // One permission row remains, for Master.
        EXPECT_EQ(table.permissionRowCount(), 1);
        EXPECT_TRUE(table.userNumbers().empty());
    }
}

TEST(NortakUserTableLoad, ReadsCodesExpiryAndAllFourteenRights)
{
    auto record = recordWithoutUsers();
    putBytes(*record, kTable, {0x12, 0x34, 0xAA}); // Master
    putBytes(*record, 12773, {0x98, 0x7A, 0xAA});  // Instalador (slot 3998)
    putBytes(*record, 12776, {0x65, 0x43, 0x21});  // Cfg Remota (slot 3999)
    putBytes(*record, 794, {0x5A, 0x5A, 0xAA});    // user 5
    putBytes(*record, 806, {0x11, 0x22, 0x33});    // user 9
    putBytes(*record, 12767, {0x77, 0x77, 0xAA});  // user 3996
    putBytes(*record, 12779, {0x44, 0x44, 0xAA});  // slot 4000: no user
    // User 9 (bit 8) has every right; user 3996 (bit 3995) only Permanente.
    for (int array : kRights)
        (*record)[array + 1] = 0x01;
    (*record)[27403 + 499] = 0x08;
    // User u's expiry sits at kExpiry + 2(u − 1): user 9 → +16, and 0x03E8 is 1000.
    putBytes(*record, kExpiry + 16, {0x03, 0xE8});   // user 9: 1000 hours
    // User 3996 → +2 × 3995 = +7990; 0x0100 is 256.
    putBytes(*record, kExpiry + 7990, {0x01, 0x00}); // user 3996: 256 hours

    NortakUserTable table;
    table.load(*record);
    // Slot 4000 is not listed because user numbers stop at 3996, and the fixed rows come first
    // whatever their slot numbers.
    ASSERT_EQ(slotsOf(table), (std::vector<int>{0, 3997, 3998, 3999, 5, 9, 3996}));
    EXPECT_FALSE(table.sixDigits());
    // In four-digit mode only the first two bytes are read, and nibble 0xA reads as digit 0
    // ("9870", "5050"); Cfg Remota always shows its six digits.
    const std::vector<NortakUserRow> expected = {
        {0, "1234"},
        {3997, ""},
        {3998, "9870"},
        {3999, "654321"},
        {5, "5050", 0, rightsOf({})},
        {9, "1122", 1000, rightsOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})},
        {3996, "7777", 256, rightsOf({13})},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table.rows()[i].code, expected[i].code) << "row " << i;
        EXPECT_EQ(table.rows()[i].expiryHours, expected[i].expiryHours) << "row " << i;
        EXPECT_EQ(table.rows()[i].rights, expected[i].rights) << "row " << i;
    }
    EXPECT_EQ(table.userCount(), 3);
    EXPECT_EQ(table.rowOf(9), kUser + 1);
    // rowOf gives -1 for a number with no row.
    EXPECT_EQ(table.rowOf(8), -1);

    // Record byte 0 bit 4 is "Senha com 6 dígitos": codes show six digits.
    (*record)[0] = 0x11;
    // In six-digit mode all three bytes are read, so Master's 0xAA third byte appends "00" and
    // user 9 gains "33".
    table.load(*record);
    EXPECT_TRUE(table.sixDigits());
    EXPECT_EQ(table.rows()[0].code, "123400");
    EXPECT_EQ(table.rows()[3].code, "654321");
    EXPECT_EQ(table.rows()[kUser + 1].code, "112233");
}

TEST(NortakUserTableLoad, CaptionsAndDigitsOfRows)
{
    NortakUserTable table;
    table.insertUsers(12, 0, settings("1212"));
    EXPECT_EQ(table.rowCaption(0, bracketed), "[Master]");
    EXPECT_EQ(table.rowCaption(1, bracketed), "[Coação]");
    EXPECT_EQ(table.rowCaption(2, bracketed), "[Instalador]");
    EXPECT_EQ(table.rowCaption(3, bracketed), "[Cfg Remota]");
    // User rows show their bare number, not passed through the caption function.
    EXPECT_EQ(table.rowCaption(kUser, bracketed), "12");
    // A row past the last user has an empty caption.
    EXPECT_EQ(table.rowCaption(kUser + 1, bracketed), QString());

    EXPECT_EQ(table.codeDigits(0), 4);
    // Cfg Remota takes six digits even in four-digit mode.
    EXPECT_EQ(table.codeDigits(3), 6);
    EXPECT_EQ(table.codeDigits(kUser), 4);
    table.setSixDigits(true);
    EXPECT_EQ(table.codeDigits(0), 6);
    EXPECT_EQ(table.codeDigits(kUser), 6);
    // A row with no entry reports zero digits.
    EXPECT_EQ(table.codeDigits(kUser + 1), 0);
}

// --- saving the password page -------------------------------------------------------

TEST(NortakUserTableSave, WritesSlotsRightsAndExpiryThenLoadsBack)
{
    NortakUserTable table;
    ASSERT_TRUE(table.setCode(0, "1234"));
    ASSERT_TRUE(table.setCode(2, "9870"));
    ASSERT_TRUE(table.setCode(3, "654321"));
    // Users are inserted out of order; the round trip at the end shows the rows still come back
    // sorted.
    ASSERT_EQ(table.insertUsers(3996, 0, settings("7777", 256, {RightPermanente})), 1);
    ASSERT_EQ(table.insertUsers(9, 0, settings("1122", 1000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})), 1);
    ASSERT_EQ(table.insertUsers(5, 0, settings("5050")), 1);

    // Every byte starts non-zero, so a byte the save should clear shows.
    auto record = filledRecord(0x55);
    (*record)[0] = 0x01; // four-digit mode
    // save writes code slots, rights and expiry only; the permission arrays and byte 0's mode flag
    // are left as they are.
    table.save(*record);

    // Digit 0 is written as nibble A ("9870" → 0x98 0x7A), and the third byte is 0 in four-digit
    // mode. Empty Coação and every unlisted slot become three zero bytes, not 0xFF.
    const std::map<int, Bytes> written = {
        {0, {0x12, 0x34, 0x00}}, {3997, {0x00, 0x00, 0x00}}, {3998, {0x98, 0x7A, 0x00}}, {3999, {0x65, 0x43, 0x21}},
        {5, {0x5A, 0x5A, 0x00}}, {9, {0x11, 0x22, 0x00}},    {3996, {0x77, 0x77, 0x00}},
    };
    for (int slot = 0; slot < 4096; ++slot) {
        const auto it = written.find(slot);
        ASSERT_EQ(bytesAt(*record, kTable + 3 * slot, 3), (it == written.end() ? Bytes(3, 0) : it->second))
            << "slot " << slot;
    }
    // Bit index is user − 1: user 9 → byte 1 bit 0; user 3996 → bit 3995 = byte 499 bit 3 = 0x08.
    for (int array : kRights) {
        for (int i = 0; i < 512; ++i) {
            std::uint8_t expected = 0;
            if (i == 1)
                expected = 0x01; // user 9
            if (i == 499 && array == 27403)
                expected = 0x08; // user 3996's Permanente
            ASSERT_EQ((*record)[array + i], expected) << "array " << array << " byte " << i;
        }
    }
    // 8192 bytes are 4096 two-byte entries; everything but the two users' entries must read 0.
    for (int at = kExpiry; at < kExpiry + 8192; ++at) {
        std::uint8_t expected = 0;
        if (at == kExpiry + 16 || at == kExpiry + 17)
            expected = at == kExpiry + 16 ? 0x03 : 0xE8; // user 9: 1000
        if (at == kExpiry + 7990)
            expected = 0x01; // user 3996: 256
        ASSERT_EQ((*record)[at], expected) << "record " << at;
    }
    // Neighbours of the page's areas, and the mode flag of "Geral 1", stay.
    EXPECT_EQ((*record)[0], 0x01);
    // 778 is just before kTable, 27915 is just after the Permanente array (27403 + 512), kWired1
    // is a permission byte, and 45756 is just after the Ronda array.
    EXPECT_EQ((*record)[778], 0x55);
    EXPECT_EQ((*record)[27915], 0x55);
    EXPECT_EQ((*record)[kWired1], 0x55);
    EXPECT_EQ((*record)[45756], 0x55);

    NortakUserTable loaded;
    loaded.load(*record);
    // A full save then load must reproduce every row: slot, code, expiry and rights.
    EXPECT_EQ(loaded.rows(), table.rows());
}

TEST(NortakUserTableSave, NumbersOutsideTheUserRangeNeverReachTheRecord)
{
    NortakUserTable table;
    ASSERT_TRUE(table.setCode(1, "1357")); // Coação, slot 3997
    const NortakUserRow stay = settings("2468", 0, {RightStay});
    // 3997 is Coação's slot, so it is refused as a user number, as is 0 for Master.
    EXPECT_EQ(table.insertUsers(3997, 0, stay), 0);
    EXPECT_EQ(table.insertUsers(0, 0, stay), 0);
    // The range 3990..4005 is cut at 3996, adding 7 users.
    EXPECT_EQ(table.insertUsers(3990, 4005, stay), 7);
    EXPECT_EQ(table.userNumbers(), (std::vector<int>{3990, 3991, 3992, 3993, 3994, 3995, 3996}));

    auto record = filledRecord(0);
    table.save(*record);
    EXPECT_EQ(bytesAt(*record, 12770, 3), (Bytes{0x13, 0x57, 0x00})); // Coação kept
    // Unlisted slots are zeroed, so nothing of a user 4000 can appear.
    EXPECT_EQ(bytesAt(*record, 12779, 3), (Bytes{0, 0, 0}));          // slot 4000
    // Stay bits 3989..3995 only: nothing at bit 3996 or past it.
    EXPECT_EQ(bytesAt(*record, 18699 + 498, 3), (Bytes{0xE0, 0x0F, 0x00}));
}

// --- inserting and removing users ------------------------------------------------------

TEST(NortakUserTableInsert, RangeSkipsListedNumbersAndSortsIntoPlace)
{
    NortakUserTable table;
    ASSERT_EQ(table.insertUsers(30, 0, settings("3030")), 1);
    ASSERT_EQ(table.insertUsers(12, 0, settings("1212", 5, {RightBypass})), 1);

    const NortakUserRow added = settings("4321", 1500, {RightStay, RightParticaoA + 1});
    // 10..14 adds four because 12 is already listed; 12 keeps its own code, expiry and rights,
    // checked below.
    EXPECT_EQ(table.insertUsers(10, 14, added), 4);
    EXPECT_EQ(table.userCount(), 6);
    EXPECT_EQ(table.userNumbers(), (std::vector<int>{10, 11, 12, 13, 14, 30}));
    for (int user : {10, 11, 13, 14}) {
        const NortakUserRow &row = table.rows()[static_cast<std::size_t>(table.rowOf(user))];
        EXPECT_EQ(row.code, "4321") << user;
        EXPECT_EQ(row.expiryHours, 1000) << user; // the dialog's 1500, clamped
        EXPECT_EQ(row.rights, rightsOf({RightStay, RightParticaoA + 1})) << user;
    }
    const NortakUserRow &kept = table.rows()[static_cast<std::size_t>(table.rowOf(12))];
    EXPECT_EQ(kept.code, "1212");
    EXPECT_EQ(kept.expiryHours, 5);
    EXPECT_EQ(kept.rights, rightsOf({RightBypass}));

    EXPECT_EQ(table.insertUsers(12, 0, added), 0); // already listed
    // Numbers below and above the listed ones still sort into place.
    EXPECT_EQ(table.insertUsers(1, 0, added), 1);
    EXPECT_EQ(table.insertUsers(40, 0, added), 1);
    EXPECT_EQ(table.userNumbers(), (std::vector<int>{1, 10, 11, 12, 13, 14, 30, 40}));
}

TEST(NortakUserTableInsert, RefusedNumbersAndCodes)
{
    struct Case {
        int start;
        int end;
        const char *code;
        bool sixDigits;
        int added;
    };
    // A start of 0 or -1 adds nothing, and a start past 3996 adds nothing, while an end past 3996
    // is cut. An end below the start adds the start alone. Codes with a non-digit, or with more
    // digits than the mode allows, are refused; an empty code is accepted.
    const Case cases[] = {
        {0, 0, "1234", false, 0},       {-1, 5, "1234", false, 0},      {3997, 0, "1234", false, 0},
        {4000, 4005, "1234", false, 0}, {3994, 4005, "1234", false, 3}, {5, 3, "1234", false, 1}, // end below start
        {5, 0, "12a4", false, 0},       {5, 0, "12345", false, 0},      {5, 0, "123456", true, 1},
        {5, 0, "1234567", true, 0},     {5, 0, "", false, 1}, // the check before saving refuses it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " code \"" << c.code << "\"");
        NortakUserTable table;
        table.setSixDigits(c.sixDigits);
        EXPECT_EQ(table.insertUsers(c.start, c.end, settings(c.code)), c.added);
        EXPECT_EQ(table.userCount(), c.added);
        // The permission grid always has one row more than there are users, for Master.
        EXPECT_EQ(table.permissionRowCount(), c.added + 1);
    }
}

TEST(NortakUserTableInsert, FullTableRefusesMore)
{
    NortakUserTable table;
    // 3996 users fill every user number; empty codes are accepted here.
    EXPECT_EQ(table.insertUsers(1, 3996, settings("")), 3996);
    EXPECT_EQ(table.userCount(), 3996);
    EXPECT_FALSE(table.canInsert());
    EXPECT_EQ(table.insertUsers(1, 3996, settings("")), 0);

    EXPECT_EQ(table.removeUsers(100, 0), 1);
    EXPECT_TRUE(table.canInsert());
    // With 100 free again, the full range adds only that number.
    EXPECT_EQ(table.insertUsers(1, 3996, settings("")), 1);
    // Rows stay sorted, so user 100 sits 99 rows after user 1.
    EXPECT_EQ(table.rowOf(100), kUser + 99);
    EXPECT_FALSE(table.canInsert());
}

TEST(NortakUserTableRemove, OneUserOrEveryListedUserOfARange)
{
    NortakUserTable table;
    ASSERT_EQ(table.insertUsers(8, 16, settings("1234")), 9);
    // 10..14 were all listed, so all five go.
    EXPECT_EQ(table.removeUsers(10, 14), 5);
    EXPECT_EQ(table.userNumbers(), (std::vector<int>{8, 9, 15, 16}));
    EXPECT_EQ(table.removeUsers(9, 0), 1);
    EXPECT_EQ(table.removeUsers(9, 0), 0);  // no longer listed
    EXPECT_EQ(table.removeUsers(16, 3), 1); // end below start: the start alone
    EXPECT_EQ(table.userNumbers(), (std::vector<int>{8, 15}));
    EXPECT_EQ(table.removeUsers(0, 0), 0); // "Master" is no user
    EXPECT_EQ(table.rows()[0].slot, 0);
    // Of 1..3996 only the listed 8 and 15 exist, so the count is 2.
    EXPECT_EQ(table.removeUsers(1, 3996), 2);
    EXPECT_EQ(table.userCount(), 0);
    EXPECT_FALSE(table.canRemove());
    EXPECT_EQ(slotsOf(table), (std::vector<int>{0, 3997, 3998, 3999}));
}

// --- cells --------------------------------------------------------------------------

TEST(NortakUserTableCells, CodesByRowAndMode)
{
    struct Case {
        bool sixDigits;
        int row;
        const char *code;
        bool accepted;
        const char *kept;
    };
    // Spaces are trimmed, empty is accepted, and Cfg Remota takes six digits in four-digit mode. A
    // refused code leaves the old one ("5555"), and fewer digits than the mode ("987") are
    // accepted here. kUser + 1 is no row, since only user 5 exists.
    const Case cases[] = {
        {false, 0, "1234", true, "1234"},
        {false, 0, "12345", false, ""},
        {false, 0, " 4321 ", true, "4321"},
        {false, 0, "12a4", false, ""},
        {false, 0, "", true, ""},
        {false, 3, "123456", true, "123456"},
        {false, 3, "1234567", false, ""},
        {true, 0, "123456", true, "123456"},
        {true, kUser, "1234567", false, "5555"},
        {false, kUser, "987", true, "987"},
        {false, kUser + 1, "1234", false, ""},
        {false, -1, "1234", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " code \"" << c.code << "\" six " << c.sixDigits);
        NortakUserTable table;
        table.setSixDigits(c.sixDigits);
        table.insertUsers(5, 0, settings("5555"));
        EXPECT_EQ(table.setCode(c.row, QString::fromLatin1(c.code)), c.accepted);
        // Kept codes are checked only on rows that exist; -1 and kUser + 1 have none.
        if (c.row >= 0 && c.row < int(table.rows().size())) {
            EXPECT_EQ(table.rows()[static_cast<std::size_t>(c.row)].code, QString::fromLatin1(c.kept));
        }
    }
}

TEST(NortakUserTableCells, SixDigitSwitchLeavesCfgRemota)
{
    auto record = recordWithoutUsers();
    (*record)[0] = 0x10;
    putBytes(*record, kTable, {0x12, 0x34, 0x56}); // Master
    putBytes(*record, 12773, {0x98, 0x76, 0x54});  // Instalador
    putBytes(*record, 12776, {0x65, 0x43, 0x21});  // Cfg Remota
    putBytes(*record, 800, {0x11, 0x22, 0x33});    // user 7
    NortakUserTable table;
    // Byte 0 is 0x10, so the load is in six-digit mode.
    table.load(*record);

    // Switching to four digits keeps the first four: "123456" → "1234".
    table.setSixDigits(false);
    EXPECT_FALSE(table.sixDigits());
    const auto codes = [&] {
        std::vector<QString> texts;
        for (const NortakUserRow &row : table.rows())
            texts.push_back(row.code);
        return texts;
    };
    EXPECT_EQ(codes(), (std::vector<QString>{"1234", "", "9876", "654321", "1122"}));
    // Switching back appends "00" rather than restoring the dropped digits; Cfg Remota keeps
    // "654321" both ways.
    table.setSixDigits(true);
    EXPECT_EQ(codes(), (std::vector<QString>{"123400", "", "987600", "654321", "112200"}));
}

TEST(NortakUserTableCells, ExpiryAndRightsOnUserRowsOnly)
{
    // Typed values are bounded to 0..1000: 1500 → 1000, -5 → 0.
    for (const auto &[typed, kept] : {std::pair{1500, 1000}, {1001, 1000}, {1000, 1000}, {999, 999}, {0, 0}, {-5, 0}})
        EXPECT_EQ(NortakUserTable::clampExpiry(typed), kept) << typed;

    NortakUserTable table;
    table.insertUsers(5, 0, settings("5555"));
    EXPECT_TRUE(table.setExpiry(kUser, 1500));
    EXPECT_EQ(table.rows()[kUser].expiryHours, 1000);
    EXPECT_TRUE(table.setRight(kUser, RightPermanente, true));
    EXPECT_EQ(table.rows()[kUser].rights, rightsOf({RightPermanente}));

    // Only user rows take expiry and rights; the four fixed rows and a row past the users refuse
    // both.
    for (int row : {0, 1, 2, 3, kUser + 1}) {
        EXPECT_FALSE(table.setExpiry(row, 10)) << row;
        EXPECT_FALSE(table.setRight(row, RightStay, true)) << row;
    }
    // Valid right indices are 0..13.
    EXPECT_FALSE(table.setRight(kUser, 14, true));
    EXPECT_FALSE(table.setRight(kUser, -1, true));
    EXPECT_EQ(table.rows()[0].rights, rightsOf({}));
}

// --- the check before saving -----------------------------------------------------------

struct VerifyCase {
    const char *name;
    const char *master;
    const char *coacao;
    const char *instalador;
    const char *remota;
    std::vector<std::pair<int, const char *>> users;
    const char *message; // empty: nothing to report
    // Row verify should point at, or -1 when nothing is reported.
    int row;
};

// Lets googletest print a case by its name in failure messages.
void PrintTo(const VerifyCase &c, std::ostream *os)
{
    *os << c.name;
}

// Master, Instalador and Cfg Remota are checked in that order, and Coação may be empty. Repeated
// codes come before users without a code, reported at the later row of the pair. "two users" gives
// row 5, user 7 after user 5; in "repetition first", user 5's empty code at row 4 loses to the
// repeat at row 6.
const VerifyCase kVerifyCases[] = {
    {"all set", "1234", "", "9876", "654321", {{5, "5555"}}, "", -1},
    {"short master", "123", "", "9876", "654321", {}, "[Senha Master deve ser definida]", 0},
    {"master before instalador", "", "", "", "654321", {}, "[Senha Master deve ser definida]", 0},
    {"short instalador", "1234", "", "987", "654321", {}, "[Senha Instalador deve ser definida]", 2},
    {"no cfg remota", "1234", "", "9876", "", {}, "[Senha Configuração Remota deve ser definida]", 3},
    {"coacao repeats master", "1234", "1234", "9876", "654321", {}, "[Senha] 1234 [não deve ser repetida]", 1},
    {"user repeats instalador",
     "1234",
     "",
     "9876",
     "654321",
     {{12, "9876"}, {5, "5555"}},
     "[Senha] 9876 [não deve ser repetida]",
     5},
    {"two users", "1234", "", "9876", "654321", {{7, "5555"}, {5, "5555"}}, "[Senha] 5555 [não deve ser repetida]", 5},
    {"user without code", "1234", "", "9876", "654321", {{5, "5555"}, {12, ""}}, "[Usuário] 12 [sem senha]", 5},
    {"repetition first",
     "1234",
     "",
     "9876",
     "654321",
     {{5, ""}, {7, "4444"}, {9, "4444"}},
     "[Senha] 4444 [não deve ser repetida]",
     6},
};

class NortakUserTableVerify : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(NortakUserTableVerify, FirstProblemAndItsRow)
{
    const VerifyCase &c = GetParam();
    NortakUserTable table;
    // setCode accepts short and empty codes, so every problem here comes from verify.
    ASSERT_TRUE(table.setCode(0, QString::fromUtf8(c.master)));
    ASSERT_TRUE(table.setCode(1, QString::fromUtf8(c.coacao)));
    ASSERT_TRUE(table.setCode(2, QString::fromUtf8(c.instalador)));
    ASSERT_TRUE(table.setCode(3, QString::fromUtf8(c.remota)));
    for (const auto &[user, code] : c.users)
        ASSERT_EQ(table.insertUsers(user, 0, settings(code)), 1);

    // Fixed parts of the message go through the function, so they appear in brackets and the code
    // or number does not.
    const std::optional<NortakUserTable::Problem> problem = table.verify(bracketed);
    EXPECT_EQ(problem ? problem->message : QString(), QString::fromUtf8(c.message));
    EXPECT_EQ(problem ? problem->row : -1, c.row);
}

INSTANTIATE_TEST_SUITE_P(Cases, NortakUserTableVerify, ::testing::ValuesIn(kVerifyCases));

// --- "PGM de usuário" -------------------------------------------------------------------

TEST(NortakUserPermissions, LoadUsesTheUserNumberAsBitIndex)
{
    auto record = recordWithoutUsers();
    putBytes(*record, 794, {0x55, 0x55, 0xAA}); // user 5
    putBytes(*record, 806, {0x99, 0x99, 0xAA}); // user 9
    (*record)[kWired1] = 0x20;                  // output 1: user 5 (bit 5)
    (*record)[kWired1 + 512] = 0x10;            // output 2: user 4, not user 5
    (*record)[kWired1 + 512 * 16 + 1] = 0x02;   // output 17: user 9 (bit 9)
    (*record)[kWireless1 + 1] = 0x02;           // wireless 1: user 9
    (*record)[kWireless1 + 512 * 14] = 0x20;    // wireless 15: user 5

    NortakUserTable table;
    table.load(*record);
    // loadPermissions follows load, which has listed the users the grid rows belong to.
    table.loadPermissions(*record);
    // Master's row comes first, then the listed users in order; output bits of unlisted users such
    // as 4 give no row.
    ASSERT_EQ(permissionUsers(table), (std::vector<int>{0, 5, 9}));
    // A row past the grid reports -1.
    EXPECT_EQ(table.permissionUser(3), -1);
    for (int j = 1; j <= 17; ++j) {
        // Master is on for every output, wired and wireless.
        EXPECT_TRUE(table.wired(0, j)) << j;
        EXPECT_EQ(table.wired(1, j), j == 1) << "user 5, output " << j;
        EXPECT_EQ(table.wired(2, j), j == 17) << "user 9, output " << j;
    }
    for (int j = 1; j <= 15; ++j) {
        EXPECT_TRUE(table.wireless(0, j)) << j;
        EXPECT_EQ(table.wireless(1, j), j == 15) << "user 5, wireless " << j;
        EXPECT_EQ(table.wireless(2, j), j == 1) << "user 9, wireless " << j;
    }

    // "Master" is fixed; outputs and rows outside the grids are refused.
    EXPECT_FALSE(table.setWired(0, 1, false));
    EXPECT_FALSE(table.setWireless(0, 1, false));
    // Wired outputs are 1..17 and wireless 1..15; 0 and the next number past each are refused.
    EXPECT_FALSE(table.setWired(1, 0, true));
    EXPECT_FALSE(table.setWired(1, 18, true));
    EXPECT_FALSE(table.setWireless(1, 16, true));
    // Row 3 does not exist: only Master, 5 and 9 are listed.
    EXPECT_FALSE(table.setWired(3, 1, true));
    EXPECT_FALSE(table.wired(3, 1));
    EXPECT_FALSE(table.wired(0, 18));
    EXPECT_FALSE(table.wireless(0, 16));
}

TEST(NortakUserPermissions, SaveClearsBothGridsAndSetsMasterEverywhere)
{
    NortakUserTable table;
    table.insertUsers(5, 0, settings("5555"));
    table.insertUsers(9, 0, settings("9999"));
    ASSERT_TRUE(table.setWired(1, 1, true));     // user 5, output 1
    ASSERT_TRUE(table.setWireless(2, 15, true)); // user 9, wireless 15

    // Stale bits everywhere, for users listed or not.
    auto record = filledRecord(0xFF);
    // Every byte of the 32 arrays is rewritten. Wired 1 byte 0 is Master 0x01 | user 5 bit 5 0x20
    // = 0x21, and user 9 on wireless 15 is byte 1 bit 1 of the fifteenth wireless array.
    table.savePermissions(*record);
    expectPermissionBytes(*record, {{kWired1, 0x21}, {kWireless1 + 512 * 14 + 1, 0x02}});
    // Bytes on either side of the permission arrays keep their 0xFF.
    EXPECT_EQ((*record)[kWired1 - 1], 0xFF);
    EXPECT_EQ((*record)[kPermissionsEnd], 0xFF);
}

TEST(NortakUserPermissions, RemovedUserLeavesNoBitsForTheNextOneGivenItsNumber)
{
    auto record = recordWithoutUsers();
    putBytes(*record, 794, {0x55, 0x55, 0xAA}); // user 5
    putBytes(*record, 806, {0x99, 0x99, 0xAA}); // user 9
    (*record)[kWired1 + 1] = 0x02;              // output 1: user 9
    (*record)[kWireless1 + 1] = 0x02;           // wireless 1: user 9
    NortakUserTable table;
    table.load(*record);
    table.loadPermissions(*record);
    ASSERT_TRUE(table.wireless(2, 1));

    // Once user 9 is removed, saving leaves only Master's bits.
    EXPECT_EQ(table.removeUsers(9, 0), 1);
    table.savePermissions(*record);
    expectPermissionBytes(*record, {});

    // Given again, the number starts with nothing, before and after a reload.
    EXPECT_EQ(table.insertUsers(9, 0, settings("9090")), 1);
    EXPECT_FALSE(table.wired(2, 1));
    EXPECT_FALSE(table.wireless(2, 1));
    // Reloading from the saved record brings back nothing for 9 either.
    table.loadPermissions(*record);
    EXPECT_FALSE(table.wireless(2, 1));
}

TEST(NortakUserPermissions, InsertAndRemoveKeepEveryOtherUsersCells)
{
    auto record = recordWithoutUsers();
    putBytes(*record, 794, {0x55, 0x55, 0xAA}); // user 5
    putBytes(*record, 806, {0x99, 0x99, 0xAA}); // user 9
    putBytes(*record, 839, {0x22, 0xAA, 0xAA}); // user 20
    (*record)[kWired1 + 512 * 2] = 0x20;        // output 3: user 5
    (*record)[kWired1 + 512 * 16 + 1] = 0x02;   // output 17: user 9
    (*record)[kWireless1 + 512 * 6 + 2] = 0x10; // wireless 7: user 20 (bit 20)
    NortakUserTable table;
    table.load(*record);
    table.loadPermissions(*record);
    ASSERT_EQ(permissionUsers(table), (std::vector<int>{0, 5, 9, 20}));
    // Row 3 is user 20; this wireless 2 cell lives only in the table.
    ASSERT_TRUE(table.setWireless(3, 2, true)); // not saved yet

    // Cells follow the user, not the row: inserting 10..12 moves user 20 from row 3 to row 5, yet
    // its wireless 2 and 7 stay.
    EXPECT_EQ(table.insertUsers(10, 12, settings("1010")), 3);
    EXPECT_EQ(table.removeUsers(9, 0), 1);
    ASSERT_EQ(permissionUsers(table), (std::vector<int>{0, 5, 10, 11, 12, 20}));
    for (int row = 1; row < table.permissionRowCount(); ++row) {
        const int user = table.permissionUser(row);
        for (int j = 1; j <= 17; ++j)
            EXPECT_EQ(table.wired(row, j), user == 5 && j == 3) << "user " << user << ", output " << j;
        for (int j = 1; j <= 15; ++j)
            EXPECT_EQ(table.wireless(row, j), user == 20 && (j == 2 || j == 7))
                << "user " << user << ", wireless " << j;
    }

    table.savePermissions(*record);
    // User 20 is bit 20 = byte 2 bit 4 = 0x10, in wireless 2 and wireless 7.
    expectPermissionBytes(*record,
                          {{kWired1 + 512 * 2, 0x21}, {kWireless1 + 512 + 2, 0x10}, {kWireless1 + 512 * 6 + 2, 0x10}});

    // Reloading the password page (whose slots were not saved: 5, 9 and 20)
    // keeps the unsaved cells of the users still listed; 9 comes back empty.
    ASSERT_TRUE(table.setWired(1, 4, true));
    // load lists 5, 9 and 20 again from the unchanged slots and keeps the cells of users that
    // stayed listed.
    table.load(*record);
    ASSERT_EQ(permissionUsers(table), (std::vector<int>{0, 5, 9, 20}));
    EXPECT_TRUE(table.wired(1, 4));
    EXPECT_FALSE(table.wired(2, 17));
    EXPECT_TRUE(table.wireless(3, 2));
}

} // namespace
} // namespace qel::editor
