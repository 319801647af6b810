// QEL Nortak's "PGM de usuário" page: the two permission grids over the user
// table, their checks, and the rows following the "Senhas" page, against
// record bytes written out by hand.

#include "editor/ui/NortakUserPgmPage.h"

#include "editor/ui/NortakPasswordsPage.h"

#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace qel::editor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Page = NortakUserPgmPage;

constexpr int kTable = 779;      // slot 0 of the user code table
constexpr int kWired = 28860;    // wired output 1; output j at + 512(j - 1)
constexpr int kWireless = 37564; // wireless output 1; the same steps

constexpr int kFirstPasswordUser = 4; // the password grid's first user row

const QColor kDarkBlue(0x08, 0x37, 0x72);
const QColor kRed(0xFF, 0x00, 0x00);

int wiredArray(int output)
{
    return kWired + 512 * (output - 1);
}
int wirelessArray(int output)
{
    return kWireless + 512 * (output - 1);
}

// A record with "Master" only and no permission but Master's (bit 0 of every
// array, as a save leaves it).
std::unique_ptr<NortakRecord> baseRecord()
{
    auto record = std::make_unique<NortakRecord>();
    record->fill(0);
    std::fill_n(record->begin() + kTable, 4096 * 3, std::uint8_t{0xFF});
    (*record)[kTable] = 0x11;
    (*record)[kTable + 1] = 0x11;
    (*record)[kTable + 2] = 0x00;
    for (int j = 1; j <= 17; ++j)
        (*record)[static_cast<std::size_t>(wiredArray(j))] = 0x01;
    for (int j = 1; j <= 15; ++j)
        (*record)[static_cast<std::size_t>(wirelessArray(j))] = 0x01;
    return record;
}

void addUser(NortakRecord &record, int user)
{
    record[static_cast<std::size_t>(kTable + 3 * user)] = 0x55;
    record[static_cast<std::size_t>(kTable + 3 * user + 1)] = 0x55;
    record[static_cast<std::size_t>(kTable + 3 * user + 2)] = 0;
}

void setByte(NortakRecord &record, int at, std::uint8_t value)
{
    record[static_cast<std::size_t>(at)] = value;
}

Bytes bytesAt(const NortakRecord &record, int at, int count)
{
    return Bytes(record.begin() + at, record.begin() + at + count);
}

// One cell of either grid.
struct Cell {
    bool wireless;
    int row;
    int column;
};

void PrintTo(const Cell &cell, std::ostream *os)
{
    *os << (cell.wireless ? "wireless" : "wired") << " row " << cell.row << " column " << cell.column;
}

class NortakUserPgmPageTest : public ::testing::Test {
protected:
    // The page works on the table the "Senhas" page owns, as in the frame.
    NortakUserTable &sharedTable() { return passwords.table(); }

    QAbstractItemModel &model(bool wireless) { return wireless ? *page.wirelessModel() : *page.wiredModel(); }
    QModelIndex index(const Cell &c) { return model(c.wireless).index(c.row, c.column); }
    bool checked(const Cell &c) { return index(c).data(Qt::CheckStateRole).toInt() == Qt::Checked; }
    bool check(const Cell &c, bool on)
    {
        return model(c.wireless).setData(index(c), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    QColor colour(const Cell &c) { return index(c).data(Qt::ForegroundRole).value<QColor>(); }
    QStringList userColumn(bool wireless)
    {
        QStringList users;
        for (int row = 0; row < model(wireless).rowCount(); ++row)
            users << model(wireless).index(row, 0).data().toString();
        return users;
    }
    // Every checked cell of a grid, row and column.
    std::vector<std::pair<int, int>> checkedCells(bool wireless)
    {
        std::vector<std::pair<int, int>> cells;
        for (int row = 0; row < model(wireless).rowCount(); ++row)
            for (int column = 0; column < model(wireless).columnCount(); ++column)
                if (checked({wireless, row, column}))
                    cells.emplace_back(row, column);
        return cells;
    }
    void loadBoth(const NortakRecord *reference = nullptr)
    {
        passwords.load(*record, reference);
        page.load(*record, reference);
    }
    // The save into what the record held, as the frame saves onto it.
    std::unique_ptr<NortakRecord> saved()
    {
        auto out = std::make_unique<NortakRecord>(*record);
        page.save(*out);
        return out;
    }

    // Before the pages: their captions are looked up as they are built.
    struct Home : test::TempHome {
        Home() { test::installLanguageFile(*this); }
    } home;
    std::unique_ptr<NortakRecord> record = baseRecord();
    NortakPasswordsPage passwords;
    Page page{sharedTable()};
};

TEST_F(NortakUserPgmPageTest, SubPagesCaptionsAndHeaders)
{
    ASSERT_EQ(page.tabs()->count(), 2);
    EXPECT_EQ(page.tabs()->tabText(0), "PGM");
    EXPECT_EQ(page.tabs()->tabText(1), "PGM sem fio");
    EXPECT_EQ(page.tabs()->widget(0)->findChild<QTableView *>(), page.wiredView());
    EXPECT_EQ(page.tabs()->widget(1)->findChild<QTableView *>(), page.wirelessView());
    EXPECT_EQ(page.tabs()->widget(0)->findChild<QLabel *>()->text(), "PGMs");
    EXPECT_EQ(page.tabs()->widget(1)->findChild<QLabel *>()->text(), "PGMs sem fio");

    QStringList wired{"Usuário"};
    for (int n = 1; n <= 17; ++n)
        wired << QString::asprintf("%02d", n);
    const QStringList wireless = {"Usuário", "18", "19", "20", "21", "22", "23", "24",
                                  "25",      "26", "27", "28", "29", "30", "31", "32"};
    for (const bool isWireless : {false, true}) {
        const QStringList &expected = isWireless ? wireless : wired;
        ASSERT_EQ(model(isWireless).columnCount(), expected.size());
        for (int c = 0; c < expected.size(); ++c)
            EXPECT_EQ(model(isWireless).headerData(c, Qt::Horizontal).toString(), expected[c]) << c;
    }
}

TEST_F(NortakUserPgmPageTest, LoadChecksTheRecordsBitsOfListedUsers)
{
    addUser(*record, 5);
    addUser(*record, 12);
    // User 12 may use wired output 3 and wireless output 2: bit 12, byte 1
    // bit 4 of each array.
    setByte(*record, kWired + 1024 + 1, 0x10);
    setByte(*record, kWireless + 512 + 1, 0x10);
    // User 7 is not listed: its bits show nowhere.
    setByte(*record, kWired, 0x81);
    setByte(*record, kWireless + 14 * 512, 0x81);
    loadBoth();

    EXPECT_EQ(userColumn(false), (QStringList{"Master", "5", "12"}));
    EXPECT_EQ(userColumn(true), (QStringList{"Master", "5", "12"}));

    std::vector<std::pair<int, int>> wired;
    for (int c = 1; c <= 17; ++c)
        wired.emplace_back(0, c);
    wired.emplace_back(2, 3);
    EXPECT_EQ(checkedCells(false), wired);
    std::vector<std::pair<int, int>> wireless;
    for (int c = 1; c <= 15; ++c)
        wireless.emplace_back(0, c);
    wireless.emplace_back(2, 2);
    EXPECT_EQ(checkedCells(true), wireless);
}

// "Master" and the user column are fixed; user rows take checks.
TEST_F(NortakUserPgmPageTest, OnlyUserOutputCellsTakeChecks)
{
    addUser(*record, 5);
    loadBoth();
    QSignalSpy changed(&page, &Page::changed);

    for (const bool wireless : {false, true}) {
        SCOPED_TRACE(wireless);
        const int columns = model(wireless).columnCount();
        for (int c = 0; c < columns; ++c) {
            EXPECT_FALSE(model(wireless).flags(index({wireless, 0, c})) & Qt::ItemIsUserCheckable) << c;
            EXPECT_EQ(static_cast<bool>(model(wireless).flags(index({wireless, 1, c})) & Qt::ItemIsUserCheckable),
                      c != 0)
                << c;
            EXPECT_FALSE(model(wireless).flags(index({wireless, 1, c})) & Qt::ItemIsEditable) << c;
        }
        EXPECT_FALSE(check({wireless, 0, 1}, false));
        EXPECT_TRUE(checked({wireless, 0, 1}));
        EXPECT_FALSE(check({wireless, 1, 0}, true));
        EXPECT_FALSE(model(wireless).setData(index({wireless, 1, 0}), QStringLiteral("6"), Qt::EditRole));
        EXPECT_EQ(model(wireless).index(1, 0).data().toString(), "5");
    }
    EXPECT_EQ(changed.count(), 0);
}

// Each toggle reaches exactly its bit: wired arrays are written whole (so a
// stray bit goes), Master's bit 0 is set in each.
TEST_F(NortakUserPgmPageTest, ToggledCellSavesExactlyItsBit)
{
    struct Case {
        Cell cell;
        bool on;
        int at; // the array byte that changes
        std::uint8_t byte;
    };
    // Users 5 and 12; user 12 starts with wired output 3 and wireless 2.
    const Case cases[] = {
        {{false, 1, 1}, true, wiredArray(1), 0x21},        // user 5: bit 5 beside Master's
        {{false, 2, 17}, true, wiredArray(17) + 1, 0x10},  // user 12, output 17
        {{false, 2, 3}, false, wiredArray(3) + 1, 0x00},   // user 12 loses output 3
        {{true, 1, 15}, true, wirelessArray(15), 0x21},    // user 5, wireless 15 ("32")
        {{true, 2, 2}, false, wirelessArray(2) + 1, 0x00}, // user 12 loses wireless 2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cell));
        record = baseRecord();
        addUser(*record, 5);
        addUser(*record, 12);
        setByte(*record, wiredArray(3) + 1, 0x10);
        setByte(*record, wirelessArray(2) + 1, 0x10);
        loadBoth();
        QSignalSpy changed(&page, &Page::changed);

        EXPECT_TRUE(check(c.cell, c.on));
        EXPECT_EQ(checked(c.cell), c.on);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_TRUE(check(c.cell, c.on)); // the same again: no change
        EXPECT_EQ(changed.count(), 1);

        const auto out = saved();
        auto expected = baseRecord();
        addUser(*expected, 5);
        addUser(*expected, 12);
        setByte(*expected, wiredArray(3) + 1, 0x10);
        setByte(*expected, wirelessArray(2) + 1, 0x10);
        setByte(*expected, c.at, c.byte);
        EXPECT_EQ(bytesAt(*out, kWired, 17 * 512), bytesAt(*expected, kWired, 17 * 512));
        EXPECT_EQ(bytesAt(*out, kWireless, 15 * 512), bytesAt(*expected, kWireless, 15 * 512));
    }
}

TEST_F(NortakUserPgmPageTest, SaveClearsStrayWiredBitsAndSetsMasterOnEveryOutput)
{
    addUser(*record, 12);
    // No Master bit anywhere, and bits of users that are not listed.
    std::fill_n(record->begin() + kWired, 17 * 512, std::uint8_t{0});
    setByte(*record, wiredArray(5), 0x84);       // users 2 and 7
    setByte(*record, wiredArray(9) + 100, 0xFF); // users 800..807
    loadBoth();

    const auto out = saved();
    for (int j = 1; j <= 17; ++j) {
        SCOPED_TRACE(j);
        Bytes expected(512, 0);
        expected[0] = 0x01;
        EXPECT_EQ(bytesAt(*out, wiredArray(j), 512), expected);
    }
}

// Users inserted and removed on the "Senhas" page: every other user keeps
// its cells on both sub-pages, unsaved checks included.
TEST_F(NortakUserPgmPageTest, RowsFollowTheSenhasPageAndKeepOtherUsersCells)
{
    addUser(*record, 5);
    addUser(*record, 12);
    setByte(*record, wiredArray(3) + 1, 0x10);    // user 12, wired 3
    setByte(*record, wirelessArray(2) + 1, 0x10); // user 12, wireless 2
    setByte(*record, wirelessArray(1), 0x21);     // user 5, wireless 1
    setByte(*record, wiredArray(1), 0x21);        // user 5, wired 1
    loadBoth();
    QObject::connect(&passwords, &NortakPasswordsPage::usersChanged, &page, &Page::usersChanged);
    ASSERT_TRUE(check({true, 2, 5}, true)); // user 12, wireless 5, not saved

    NortakInsertRequest insert{9, 11, {}};
    insert.settings.code = QStringLiteral("4321");
    passwords.askInsert = [&](const QList<int> &, int) -> std::optional<NortakInsertRequest> { return insert; };
    passwords.insertUsers();

    const QStringList afterInsert = {"Master", "5", "9", "10", "11", "12"};
    EXPECT_EQ(userColumn(false), afterInsert);
    EXPECT_EQ(userColumn(true), afterInsert);
    EXPECT_EQ(checkedCells(false).size(), 17u + 2u);
    EXPECT_TRUE(checked({false, 1, 1}));
    EXPECT_TRUE(checked({false, 5, 3}));
    EXPECT_TRUE(checked({true, 1, 1}));
    EXPECT_TRUE(checked({true, 5, 2}));
    EXPECT_TRUE(checked({true, 5, 5}));
    EXPECT_EQ(checkedCells(true).size(), 15u + 3u);

    // Remove user 5 (the first user row of the password grid).
    passwords.askRemove = [](int selected, const QList<int> &) -> std::optional<NortakRemoveRequest> {
        return NortakRemoveRequest{selected, 0};
    };
    passwords.selectRow(kFirstPasswordUser);
    passwords.removeUsers();

    const QStringList afterRemove = {"Master", "9", "10", "11", "12"};
    EXPECT_EQ(userColumn(false), afterRemove);
    EXPECT_EQ(userColumn(true), afterRemove);
    std::vector<std::pair<int, int>> wired;
    for (int c = 1; c <= 17; ++c)
        wired.emplace_back(0, c);
    wired.emplace_back(4, 3);
    EXPECT_EQ(checkedCells(false), wired);
    std::vector<std::pair<int, int>> wireless;
    for (int c = 1; c <= 15; ++c)
        wireless.emplace_back(0, c);
    wireless.emplace_back(4, 2);
    wireless.emplace_back(4, 5);
    EXPECT_EQ(checkedCells(true), wireless);

    // Saved over the record that still holds user 5's bits: they go on both
    // kinds of output.
    const auto out = saved();
    EXPECT_EQ(bytesAt(*out, wiredArray(1), 2), (Bytes{0x01, 0x00}));
    EXPECT_EQ(bytesAt(*out, wiredArray(3), 2), (Bytes{0x01, 0x10}));
    EXPECT_EQ(bytesAt(*out, wirelessArray(1), 2), (Bytes{0x01, 0x00}));
    EXPECT_EQ(bytesAt(*out, wirelessArray(2), 2), (Bytes{0x01, 0x10}));
    EXPECT_EQ(bytesAt(*out, wirelessArray(5), 2), (Bytes{0x01, 0x10}));
}

TEST_F(NortakUserPgmPageTest, ReadOnlyRefusesEveryCheck)
{
    addUser(*record, 12);
    loadBoth();
    page.setReadOnly(true);
    EXPECT_TRUE(page.isReadOnly());
    QSignalSpy changed(&page, &Page::changed);

    for (const bool wireless : {false, true}) {
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < model(wireless).columnCount(); ++c)
                EXPECT_FALSE(model(wireless).flags(index({wireless, row, c})) & Qt::ItemIsUserCheckable)
                    << wireless << " " << row << " " << c;
        EXPECT_FALSE(check({wireless, 1, 1}, true));
        EXPECT_FALSE(checked({wireless, 1, 1}));
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(bytesAt(*saved(), wiredArray(1), 2), (Bytes{0x01, 0x00}));

    page.setReadOnly(false);
    EXPECT_TRUE(check({true, 1, 1}, true));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(NortakUserPgmPageTest, DifferencesFromTheReferenceAreRed)
{
    addUser(*record, 5);
    addUser(*record, 12);
    setByte(*record, wirelessArray(2) + 1, 0x10);
    loadBoth(record.get());
    page.setCompare(true);

    for (const bool wireless : {false, true})
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < model(wireless).columnCount(); ++c)
                EXPECT_EQ(colour({wireless, row, c}), kDarkBlue) << wireless << " " << row << " " << c;

    const Cell toggled{false, 1, 4};
    const Cell cleared{true, 2, 2};
    ASSERT_TRUE(check(toggled, true));
    ASSERT_TRUE(check(cleared, false));
    EXPECT_EQ(colour(toggled), kRed);
    EXPECT_EQ(colour(cleared), kRed);
    EXPECT_EQ(colour({true, 1, 4}), kDarkBlue); // the same place on the other grid
    EXPECT_EQ(colour({false, 2, 4}), kDarkBlue);
    EXPECT_EQ(colour({false, 1, 0}), kDarkBlue);

    // Back to the stored value: blue again.
    ASSERT_TRUE(check(cleared, true));
    EXPECT_EQ(colour(cleared), kDarkBlue);

    page.setCompare(false);
    EXPECT_EQ(colour(toggled), kDarkBlue);

    // Without a reference nothing is compared.
    page.load(*record, nullptr);
    page.setCompare(true);
    ASSERT_TRUE(check(toggled, true));
    EXPECT_EQ(colour(toggled), kDarkBlue);
}

// A reference without Master's bit differs from what a save writes.
TEST_F(NortakUserPgmPageTest, MasterIsRedWhereTheReferenceLacksItsBit)
{
    auto reference = std::make_unique<NortakRecord>(*record);
    setByte(*reference, wiredArray(6), 0x00);
    loadBoth(reference.get());
    page.setCompare(true);
    EXPECT_EQ(colour({false, 0, 6}), kRed);
    EXPECT_EQ(colour({false, 0, 5}), kDarkBlue);
    EXPECT_EQ(colour({true, 0, 6}), kDarkBlue);
}

} // namespace
} // namespace qel::editor
