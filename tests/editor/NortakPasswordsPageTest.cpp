// QEL Nortak's "Senhas" page: the grid over the user table, its edits, the
// user dialogs' hooks and the colouring, against record bytes written out by
// hand.

#include "editor/ui/NortakPasswordsPage.h"

#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qel::editor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Page = NortakPasswordsPage;

// Each slot takes three bytes, so slot n starts at kTable + 3 * n. User n sits in slot n, "Coação"
// in slot 3997, "Instalador" in 3998 and "Cfg Remota" in 3999. A code is stored one digit per
// nibble, with nibble 0xA for a zero: "1020" is 0x1A 0x2A 0x00.
constexpr int kTable = 779;    // slot 0 of the user code table
// User n's two bytes start at kExpiry + 2 * (n - 1). For example, 300 hours for user 12 is 0x01
// 0x2C at kExpiry + 22.
constexpr int kExpiry = 19211; // user 1's expiry, high byte first
// Bit b lives in byte b / 8 under mask 1 << (b % 8). User 12 is bit 11, which is 0x08 in byte 1.
constexpr int kBypass = 18187; // user n at bit n - 1
// The tests expect the same per-user bit layout here as at kBypass: user 12 is 0x08 in byte 1.
constexpr int kParticaoC = 14091;
// User 7 is bit 6, so byte 0 reads 0x40.
constexpr int kRonda = 45244;

// Rows 0 to 3 are "Master", "Coação", "Instalador" and "Cfg Remota", so the user in grid row r is
// the (r - 3)th listed user, not user r - 3.
constexpr int kFirstUser = 4; // grid row of the first user

// The text colour every compared cell is expected to have while it equals the reference.
const QColor kDarkBlue(0x08, 0x37, 0x72);
// The text colour a cell is expected to take once it differs from the reference, and only while
// comparing is on.
const QColor kRed(0xFF, 0x00, 0x00);

// A record as loaded from the panel: no user in any slot; "Master",
// "Instalador" and "Cfg Remota" have codes.
std::unique_ptr<NortakRecord> baseRecord()
{
    // The rest of the record stays zero, so every expiry and right bit starts clear.
    auto record = std::make_unique<NortakRecord>();
    record->fill(0);
    // Marks 4096 slots as 0xFF; the tests read such a slot as having no code, as "Coação" shows.
    std::fill_n(record->begin() + kTable, 4096 * 3, std::uint8_t{0xFF});
    // Writes `bytes` over the three-byte slot `slot`.
    const auto put = [&](int slot, Bytes bytes) {
        std::copy(bytes.begin(), bytes.end(), record->begin() + kTable + 3 * slot);
    };
    // Master takes slot 0, the same slot a user number 0 would take.
    put(0, {0x11, 0x11, 0x00});    // Master "1111"
    put(3998, {0x22, 0x22, 0x00}); // Instalador "2222"
    put(3999, {0x12, 0x34, 0x56}); // Cfg Remota "123456"
    return record;
}

// User n with the code 5n5n... as two bytes (digits 1..9 only).
void addUser(NortakRecord &record, int user, std::uint8_t codeByte = 0x55)
{
    // The third byte is 0, as in the four-digit codes of baseRecord. It is left that way even when
    // six-digit mode is tested.
    record[static_cast<std::size_t>(kTable + 3 * user)] = codeByte;
    record[static_cast<std::size_t>(kTable + 3 * user + 1)] = codeByte;
    record[static_cast<std::size_t>(kTable + 3 * user + 2)] = 0;
}

// Copies `count` bytes from offset `at`. Callers keep at + count within the record.
Bytes bytesAt(const NortakRecord &record, int at, int count)
{
    return Bytes(record.begin() + at, record.begin() + at + count);
}

class NortakPasswordsPageTest : public ::testing::Test {
protected:
    // The helpers below read and write the cells through the model, the same path a view takes.
    QAbstractItemModel &model() { return *page.model(); }
    QModelIndex cell(int row, int column) { return model().index(row, column); }
    QString text(int row, int column) { return cell(row, column).data().toString(); }
    // Right cells carry their state in Qt::CheckStateRole, not in the display text.
    bool checked(int row, int column) { return cell(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked; }
    QColor colour(int row, int column) { return cell(row, column).data(Qt::ForegroundRole).value<QColor>(); }
    // The edit goes through Qt::EditRole. The bool is setData's answer, which the tests use to
    // tell refused edits from accepted ones.
    bool edit(int row, int column, const QString &value) { return model().setData(cell(row, column), value); }
    bool check(int row, int column, bool on)
    {
        return model().setData(cell(row, column), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    std::unique_ptr<NortakRecord> saved()
    {
        // Starting from zeros means any byte the page does not write reads back as 0.
        auto out = std::make_unique<NortakRecord>();
        out->fill(0);
        page.save(*out);
        return out;
    }

    // Before the page: its captions are looked up as it is built.
    struct Home : test::TempHome {
        // Members are built in declaration order, so this temporary home and its language file
        // exist before `page` is constructed.
        Home() { test::installLanguageFile(*this); }
    } home;
    // Declared before `page` for the same reason, so each test can change it before calling load.
    std::unique_ptr<NortakRecord> record = baseRecord();
    Page page;
};

TEST_F(NortakPasswordsPageTest, LoadsEveryUserAfterTheSpecialRows)
{
    // Fills every user slot from 1 to 3996, leaving no free number.
    for (int user = 1; user <= 3996; ++user)
        addUser(*record, user);

    QElapsedTimer timer;
    timer.start();
    // Passing the record itself as the reference means nothing differs from it yet.
    page.load(*record, record.get());
    page.resize(1200, 600);
    page.show();
    // Forces the first paint now, so the measured time includes the view asking the model for
    // every visible cell.
    page.view()->viewport()->repaint(); // the first paint, with its data lookups
    const qint64 elapsed = timer.elapsed();
    // Only reported, never asserted, so a slow run does not fail the test.
    std::printf("loading 3996 users into the view: %lld ms\n", static_cast<long long>(elapsed));

    // 4 special rows plus 3996 user rows.
    ASSERT_EQ(model().rowCount(), 4000);
    ASSERT_EQ(model().columnCount(), 17);
    EXPECT_EQ(text(0, 0), QStringLiteral("Master"));
    EXPECT_EQ(text(1, 0), QStringLiteral("Coação"));
    EXPECT_EQ(text(2, 0), QStringLiteral("Instalador"));
    EXPECT_EQ(text(3, 0), QStringLiteral("Cfg Remota"));
    EXPECT_EQ(text(kFirstUser, 0), "1");
    EXPECT_EQ(text(3999, 0), "3996");
    EXPECT_EQ(text(0, 1), "1111");
    EXPECT_EQ(text(1, 1), "");
    EXPECT_EQ(text(3, 1), "123456");
    EXPECT_EQ(text(3999, 1), "5555");
    // Every user number is taken, so the page leaves no way to add one.
    EXPECT_FALSE(page.newButton()->isEnabled()); // 3996 users: no room
}

TEST_F(NortakPasswordsPageTest, ShowsCaptionsAndAUsersCells)
{
    addUser(*record, 7);
    // 0x9A gives the digits 9 and 0, so the code shows as "9090".
    addUser(*record, 12, 0x9A); // code "9090": nibble 0xA is a zero
    (*record)[kExpiry + 2 * 11] = 0x01;
    (*record)[kExpiry + 2 * 11 + 1] = 0x2C; // 300 hours
    (*record)[kBypass + 1] = 0x08;          // bit 11: user 12
    (*record)[kRonda] = 0x40;               // bit 6: user 7
    // A null reference: this test checks values only, not colours.
    page.load(*record, nullptr);

    // As the shipped Portuguese texts read.
    const QStringList headers = {"Usuário",    "Senha",      "Expira (horas)", "Permite Ativar", "Permite Desativar",
                                 "Bypass",     "Stay",       "Ronda",          "Partição A",     "Partição B",
                                 "Partição C", "Partição D", "Partição E",     "Partição F",     "Partição G",
                                 "Partição H", "Permanente"};
    // One header per column: user, code, expiry, then the 14 rights.
    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(model().headerData(c, Qt::Horizontal).toString(), headers[c]) << c;

    // 4 special rows plus users 7 and 12, in number order.
    ASSERT_EQ(model().rowCount(), 6);
    EXPECT_EQ(text(4, 0), "7");
    EXPECT_EQ(text(5, 0), "12");
    EXPECT_EQ(text(5, 1), "9090");
    EXPECT_EQ(text(5, 2), "300");
    // User 7's expiry bytes stay zero from baseRecord.
    EXPECT_EQ(text(4, 2), "0");
    EXPECT_TRUE(checked(5, Page::rightColumn(RightBypass)));
    EXPECT_FALSE(checked(4, Page::rightColumn(RightBypass)));
    EXPECT_TRUE(checked(4, Page::rightColumn(RightRonda)));
    EXPECT_FALSE(checked(5, Page::rightColumn(RightRonda)));
}

TEST_F(NortakPasswordsPageTest, AcceptedEditsReachTheRecordOnSave)
{
    addUser(*record, 12);
    page.load(*record, nullptr);
    QSignalSpy changed(&page, &Page::changed);
    // User 12 is the only user, so it lands on the first user row.
    const int row = kFirstUser;

    EXPECT_TRUE(edit(row, 1, "1020"));
    // 1500 is accepted but stored as 1000, which is 0x03 0xE8.
    EXPECT_TRUE(edit(row, 2, "1500")); // clamped to 1000
    EXPECT_TRUE(check(row, Page::rightColumn(RightBypass), true));
    // RightParticaoA + 2 is partition C. Its bit for user 12 is expected at kParticaoC.
    EXPECT_TRUE(check(row, Page::rightColumn(NortakRight(RightParticaoA + 2)), true));
    // One `changed` signal per accepted edit, the clamped one included.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(text(row, 2), "1000");

    const auto out = saved();
    // "1020" is stored as 0x1A 0x2A, since nibble 0xA stands for the digit 0.
    EXPECT_EQ(bytesAt(*out, kTable + 3 * 12, 3), (Bytes{0x1A, 0x2A, 0x00}));
    EXPECT_EQ(bytesAt(*out, kExpiry + 2 * 11, 2), (Bytes{0x03, 0xE8}));
    EXPECT_EQ(bytesAt(*out, kBypass, 3), (Bytes{0x00, 0x08, 0x00}));
    EXPECT_EQ(bytesAt(*out, kParticaoC, 3), (Bytes{0x00, 0x08, 0x00}));

    // The same value again changes nothing.
    EXPECT_TRUE(check(row, Page::rightColumn(RightBypass), true));
    // Setting a cell to the value it already holds emits no `changed`.
    EXPECT_EQ(changed.count(), 4);
}

// What the cell editors let the operator type: digits only, as many as the
// row's code takes, four for an expiry (then clamped).
TEST_F(NortakPasswordsPageTest, CellEditorsTakeOnlyWhatTheCellHolds)
{
    addUser(*record, 12);
    page.load(*record, nullptr);
    page.show();

    struct Case {
        int row;
        int column;
        const char *typed;
        const char *kept;
    };
    // Each case pairs what is typed with what the cell should hold once the editor closes.
    const Case cases[] = {
        {kFirstUser, 1, "98a7654", "9876"}, {0, 1, "1x2345", "1234"},
        {3, 1, "98a76543", "987654"}, // "Cfg Remota": six digits
        {kFirstUser, 2, "15009", "1000"},   {kFirstUser, 2, "4-2", "42"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QModelIndex index = cell(c.row, c.column);
        page.view()->setCurrentIndex(index);
        // Opens the delegate's editor for the cell.
        page.view()->edit(index);
        QLineEdit *editor = nullptr;
        // The last visible line edit in the viewport is taken as the open editor.
        for (QLineEdit *edit : page.view()->viewport()->findChildren<QLineEdit *>())
            if (edit->isVisible())
                editor = edit;
        ASSERT_TRUE(editor);
        // Clears the current text so the typed keys replace it rather than add to it.
        editor->clear();
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        // What Return does, without waiting for the queued call it makes.
        QAbstractItemDelegate *delegate = page.view()->itemDelegateForIndex(index);
        // Commits the editor's text into the model, then closes the editor.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor);
        EXPECT_EQ(text(c.row, c.column), QString::fromLatin1(c.kept));
    }
}

TEST_F(NortakPasswordsPageTest, RefusedEditsChangeNothing)
{
    addUser(*record, 12);
    page.load(*record, nullptr);
    QSignalSpy changed(&page, &Page::changed);

    struct Case {
        int row;
        int column;
        const char *value;
    };
    const Case cases[] = {
        {kFirstUser, 1, "12a4"},  // not a digit
        {kFirstUser, 1, "12345"}, // five digits in four-digit mode
        {0, 1, "123456"},         // "Master" too, in four-digit mode
        {3, 1, "1234567"},        // "Cfg Remota" takes six
        {kFirstUser, 2, "-3"},    // expiry: digits only
        {kFirstUser, 2, "x"},     //
        {kFirstUser, 0, "13"},    // the user number is fixed
    };
    for (const Case &c : cases)
        EXPECT_FALSE(edit(c.row, c.column, QString::fromLatin1(c.value))) << c.row << "," << c.column << " " << c.value;
    // A refused edit emits no `changed`.
    EXPECT_EQ(changed.count(), 0);

    const auto out = saved();
    // User 12, Master and "Cfg Remota" keep the bytes they were loaded with.
    EXPECT_EQ(bytesAt(*out, kTable + 3 * 12, 3), (Bytes{0x55, 0x55, 0x00}));
    EXPECT_EQ(bytesAt(*out, kTable, 3), (Bytes{0x11, 0x11, 0x00}));
    EXPECT_EQ(bytesAt(*out, kTable + 3 * 3999, 3), (Bytes{0x12, 0x34, 0x56}));
    // User 12's expiry bytes stay zero as well.
    EXPECT_EQ(bytesAt(*out, kExpiry + 2 * 11, 2), (Bytes{0x00, 0x00}));
}

TEST_F(NortakPasswordsPageTest, SpecialRowsTakeOnlyTheirCode)
{
    addUser(*record, 12);
    page.load(*record, nullptr);

    for (int row = 0; row < kFirstUser; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(model().flags(cell(row, 0)) & Qt::ItemIsEditable);
        EXPECT_TRUE(model().flags(cell(row, 1)) & Qt::ItemIsEditable);
        // Expiry and right cells of a special row are locked. Each one also carries a background,
        // the grey that user rows lack.
        for (int c = 2; c < 17; ++c) {
            EXPECT_FALSE(model().flags(cell(row, c)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << c;
            EXPECT_TRUE(cell(row, c).data(Qt::BackgroundRole).isValid()) << c;
        }
        // Column 2 is the expiry; from column 3 on, every right shows as on for a special row.
        for (int c = 3; c < 17; ++c)
            EXPECT_TRUE(checked(row, c)) << c;
        EXPECT_FALSE(edit(row, 2, "5"));
        EXPECT_FALSE(check(row, 5, false));
    }
    // A user row: everything but the number, and no grey.
    EXPECT_FALSE(model().flags(cell(kFirstUser, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model().flags(cell(kFirstUser, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model().flags(cell(kFirstUser, 16)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(cell(kFirstUser, 16).data(Qt::BackgroundRole).isValid());

    // "Cfg Remota" takes six digits even in four-digit mode. They are stored as 0x65 0x43 0x21.
    EXPECT_TRUE(edit(3, 1, "654321"));
    // Row 1, "Coação", writes to slot 3997.
    EXPECT_TRUE(edit(1, 1, "4444"));
    const auto out = saved();
    EXPECT_EQ(bytesAt(*out, kTable + 3 * 3999, 3), (Bytes{0x65, 0x43, 0x21}));
    EXPECT_EQ(bytesAt(*out, kTable + 3 * 3997, 3), (Bytes{0x44, 0x44, 0x00}));
}

TEST_F(NortakPasswordsPageTest, ReadOnlyRefusesEveryEditAndBothButtons)
{
    addUser(*record, 12);
    page.load(*record, nullptr);
    int asked = 0;
    // Counts every call to either dialog hook. With read-only on, neither key nor button may reach
    // them.
    page.askInsert = [&](const QList<int> &, int) -> std::optional<NortakInsertRequest> {
        ++asked;
        return std::nullopt;
    };
    page.askRemove = [&](int, const QList<int> &) -> std::optional<NortakRemoveRequest> {
        ++asked;
        return std::nullopt;
    };
    // Selects user 12 first, so the "&Apagar" button would be enabled if read-only did not stop
    // it.
    page.selectRow(kFirstUser);
    page.setReadOnly(true);
    QSignalSpy changed(&page, &Page::changed);

    for (int row : {0, 3, kFirstUser})
        for (int c = 0; c < 17; ++c)
            EXPECT_FALSE(model().flags(cell(row, c)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << row << c;
    EXPECT_FALSE(edit(0, 1, "9999"));
    EXPECT_FALSE(edit(kFirstUser, 1, "9999"));
    EXPECT_FALSE(edit(kFirstUser, 2, "5"));
    EXPECT_FALSE(check(kFirstUser, 3, true));
    EXPECT_FALSE(page.newButton()->isEnabled());
    EXPECT_FALSE(page.removeButton()->isEnabled());
    // Insert and Delete on the view are the keyboard routes to "Novo" and "Apagar".
    QTest::keyClick(page.view(), Qt::Key_Insert);
    QTest::keyClick(page.view(), Qt::Key_Delete);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(changed.count(), 0);

    // Turning read-only off again restores both the edits and the button for the row still
    // selected.
    page.setReadOnly(false);
    EXPECT_TRUE(edit(kFirstUser, 2, "5"));
    EXPECT_TRUE(page.removeButton()->isEnabled());
}

TEST_F(NortakPasswordsPageTest, ApagarNeedsASelectedUserRow)
{
    page.load(*record, nullptr);
    // "Novo" is enabled while any user number is free.
    EXPECT_TRUE(page.newButton()->isEnabled());
    EXPECT_FALSE(page.removeButton()->isEnabled());
    page.selectRow(0);
    EXPECT_FALSE(page.removeButton()->isEnabled()); // no users at all

    addUser(*record, 5);
    // Loading again leaves no row selected.
    page.load(*record, nullptr);
    EXPECT_FALSE(page.removeButton()->isEnabled()); // nothing selected
    // Special rows cannot be removed, so only a selected user row enables "&Apagar".
    page.selectRow(3);
    EXPECT_FALSE(page.removeButton()->isEnabled()); // "Cfg Remota"
    page.selectRow(kFirstUser);
    EXPECT_TRUE(page.removeButton()->isEnabled());
    page.selectRow(1);
    EXPECT_FALSE(page.removeButton()->isEnabled());
}

TEST_F(NortakPasswordsPageTest, NovoInsertsTheDialogsRangeAroundListedUsers)
{
    addUser(*record, 12);
    addUser(*record, 30);
    page.load(*record, nullptr);
    QSignalSpy changed(&page, &Page::changed);
    QSignalSpy usersChanged(&page, &Page::usersChanged);

    QList<int> given;
    int givenDigits = 0;
    // The fields are the first number, the last number and the settings given to the new users.
    NortakInsertRequest request{10, 14, {}};
    request.settings.code = QStringLiteral("4321");
    request.settings.expiryHours = 5;
    request.settings.rights[RightStay] = true;
    // The hook receives the listed user numbers and the code length of the current mode.
    page.askInsert = [&](const QList<int> &existing, int digits) -> std::optional<NortakInsertRequest> {
        given = existing;
        givenDigits = digits;
        return request;
    };
    // The Insert key calls askInsert just as the "Novo" button does.
    QTest::keyClick(page.view(), Qt::Key_Insert);

    EXPECT_EQ(given, (QList<int>{12, 30}));
    EXPECT_EQ(givenDigits, 4);
    QStringList numbers;
    for (int row = kFirstUser; row < model().rowCount(); ++row)
        numbers << text(row, 0);
    // Numbers 10 to 14 are added. User 12 is already listed and is not replaced; user 30 stays.
    EXPECT_EQ(numbers, (QStringList{"10", "11", "12", "13", "14", "30"}));
    EXPECT_EQ(text(kFirstUser + 3, 1), "4321");                   // 13
    EXPECT_EQ(text(kFirstUser + 2, 1), "5555");                   // 12 keeps its own
    // The current row ends on user 14, the last number of the range.
    EXPECT_EQ(page.view()->currentIndex().row(), kFirstUser + 4); // 14, the last one added
    EXPECT_TRUE(page.removeButton()->isEnabled());
    // A whole insert emits one `changed` and one `usersChanged`.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(usersChanged.count(), 1);

    const auto out = saved();
    EXPECT_EQ(bytesAt(*out, kTable + 3 * 13, 3), (Bytes{0x43, 0x21, 0x00}));
    // User 13's expiry of 5 hours is written as 0x00 0x05.
    EXPECT_EQ(bytesAt(*out, kExpiry + 2 * 12, 2), (Bytes{0x00, 0x05}));
    // Stay: users 10, 11, 13, 14 are bits 9, 10, 12, 13 of byte 1.
    EXPECT_EQ(bytesAt(*out, 18699, 3), (Bytes{0x00, 0x36, 0x00}));

    // Cancelled: nothing happens.
    page.askInsert = [](const QList<int> &, int) -> std::optional<NortakInsertRequest> { return std::nullopt; };
    // When the hook returns nullopt, no rows are added and no signals are emitted.
    page.newButton()->click();
    EXPECT_EQ(model().rowCount(), kFirstUser + 6);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(usersChanged.count(), 1);
}

TEST_F(NortakPasswordsPageTest, NovoOffersSixDigitsInSixDigitMode)
{
    (*record)[0] = 0x10; // "Senha com 6 dígitos"
    page.load(*record, nullptr);
    int givenDigits = 0;
    page.askInsert = [&](const QList<int> &, int digits) -> std::optional<NortakInsertRequest> {
        givenDigits = digits;
        // A last number of 0 asks for the single user 7.
        NortakInsertRequest request{7, 0, {}};
        request.settings.code = QStringLiteral("123456");
        return request;
    };
    page.newButton()->click();
    EXPECT_EQ(givenDigits, 6);
    ASSERT_EQ(model().rowCount(), kFirstUser + 1);
    EXPECT_EQ(text(kFirstUser, 1), "123456");
}

TEST_F(NortakPasswordsPageTest, ApagarRemovesTheDialogsRange)
{
    for (int user : {9, 10, 11, 14, 15, 20})
        addUser(*record, user);
    page.load(*record, nullptr);
    QSignalSpy changed(&page, &Page::changed);
    QSignalSpy usersChanged(&page, &Page::usersChanged);
    int preselected = 0;
    QList<int> given;
    page.askRemove = [&](int selected, const QList<int> &existing) -> std::optional<NortakRemoveRequest> {
        preselected = selected;
        given = existing;
        // Removes the listed users from 10 to 14, which are 10, 11 and 14.
        return NortakRemoveRequest{10, 14};
    };

    // With no row selected, Delete does not reach askRemove, so `preselected` keeps its 0.
    QTest::keyClick(page.view(), Qt::Key_Delete); // no row selected: nothing
    EXPECT_EQ(preselected, 0);

    // The users are 9, 10, 11 and so on, so the third user row holds user 11.
    page.selectRow(kFirstUser + 2); // user 11
    QTest::keyClick(page.view(), Qt::Key_Delete);
    // The hook is offered the selected row's user number, not the row index.
    EXPECT_EQ(preselected, 11);
    EXPECT_EQ(given, (QList<int>{9, 10, 11, 14, 15, 20}));
    QStringList numbers;
    for (int row = kFirstUser; row < model().rowCount(); ++row)
        numbers << text(row, 0);
    EXPECT_EQ(numbers, (QStringList{"9", "15", "20"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(usersChanged.count(), 1);

    // One user without an end; the last one leaves "&Apagar" off.
    page.askRemove = [](int selected, const QList<int> &) -> std::optional<NortakRemoveRequest> {
        // A last number of 0 removes just the first number.
        return NortakRemoveRequest{selected, 0};
    };
    // Each pass removes the first user row. Three users remain, so the count falls 2, 1, 0.
    for (int left = 2; left >= 0; --left) {
        page.selectRow(kFirstUser);
        page.removeButton()->click();
        EXPECT_EQ(page.table().userCount(), left);
    }
    EXPECT_FALSE(page.removeButton()->isEnabled());
    // One `usersChanged` for the range removal plus one for each of the three single removals.
    EXPECT_EQ(usersChanged.count(), 4);

    const auto out = saved();
    // User 9's slot reads zeros from the zeroed record saved() starts with.
    EXPECT_EQ(bytesAt(*out, kTable + 3 * 9, 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(bytesAt(*out, kTable, 3), (Bytes{0x11, 0x11, 0x00}));
}

TEST_F(NortakPasswordsPageTest, DifferencesFromTheReferenceAreRed)
{
    addUser(*record, 12);
    addUser(*record, 13);
    // Passing the record itself as the reference makes every cell equal to it at first.
    page.load(*record, record.get());
    page.setCompare(true);
    const int row = kFirstUser;

    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(colour(row, c), kDarkBlue) << c;

    // Each of these four edits makes a cell differ from the reference, including Master's code.
    EXPECT_TRUE(edit(row, 1, "5556"));
    EXPECT_TRUE(edit(row, 2, "8"));
    EXPECT_TRUE(check(row, Page::rightColumn(RightPermanente), true));
    EXPECT_TRUE(edit(0, 1, "1112"));
    EXPECT_EQ(colour(row, 1), kRed);
    EXPECT_EQ(colour(row, 2), kRed);
    EXPECT_EQ(colour(row, Page::rightColumn(RightPermanente)), kRed);
    EXPECT_EQ(colour(0, 1), kRed);
    // Column 0 and the untouched Stay cell keep the blue.
    EXPECT_EQ(colour(row, 0), kDarkBlue);
    EXPECT_EQ(colour(row, Page::rightColumn(RightStay)), kDarkBlue);
    EXPECT_EQ(colour(row + 1, 1), kDarkBlue); // user 13 untouched

    // Back to the stored value: blue again.
    EXPECT_TRUE(edit(row, 1, "5555"));
    EXPECT_EQ(colour(row, 1), kDarkBlue);

    // With comparing off, even a cell that differs is blue.
    page.setCompare(false);
    EXPECT_EQ(colour(row, 2), kDarkBlue);

    // Without a reference nothing is compared.
    page.load(*record, nullptr);
    page.setCompare(true);
    EXPECT_TRUE(edit(row, 1, "5556"));
    EXPECT_EQ(colour(row, 1), kDarkBlue);
}

TEST_F(NortakPasswordsPageTest, SixDigitSwitchPadsAndCutsButNotCfgRemota)
{
    addUser(*record, 12);
    page.load(*record, nullptr);
    QSignalSpy changed(&page, &Page::changed);

    page.setSixDigits(true);
    // Switching to six digits pads four-digit codes with "00".
    EXPECT_EQ(text(0, 1), "111100");
    EXPECT_EQ(text(1, 1), ""); // an empty code stays empty
    EXPECT_EQ(text(kFirstUser, 1), "555500");
    // "Cfg Remota" is never padded or cut by the switch.
    EXPECT_EQ(text(3, 1), "123456");
    EXPECT_TRUE(edit(kFirstUser, 1, "987654"));

    page.setSixDigits(false);
    EXPECT_EQ(text(0, 1), "1111");
    // Switching back keeps the first four digits, so "987654" becomes "9876".
    EXPECT_EQ(text(kFirstUser, 1), "9876");
    EXPECT_EQ(text(3, 1), "123456");
    // Two switches and one edit: each switch counts as one `changed`.
    EXPECT_EQ(changed.count(), 3);

    // Asking for the mode already in force is no switch, so no `changed` is emitted.
    page.setSixDigits(false); // no switch, no change
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(NortakPasswordsPageTest, VerifyReportsTheRepeatedCodesRow)
{
    addUser(*record, 12);
    page.load(*record, nullptr);
    // With no repeated code, verify returns an empty optional.
    EXPECT_FALSE(page.verify());
    // Gives user 12 the code "Instalador" already holds.
    EXPECT_TRUE(edit(kFirstUser, 1, "2222")); // "Instalador"'s code
    const auto problem = page.verify();
    ASSERT_TRUE(problem);
    // The reported row is the user's row, not the "Instalador" row 2 that held the code first.
    EXPECT_EQ(problem->row, kFirstUser);
    // selectRow moves the view's current index onto the reported row.
    page.selectRow(problem->row);
    EXPECT_EQ(page.view()->currentIndex().row(), kFirstUser);
}

} // namespace
} // namespace qel::editor
