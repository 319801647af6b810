// The password pages on real widgets: a record the grid can show is saved
// back as it was, each cell changes only its own record bytes or bits (at
// record offsets written out by hand), the save check refuses and writes
// nothing, the codes follow "Senha com 6 dígitos", and read-only mode.

#include "editor/ui/SenhasPage.h"
#include "EditorFrame.h"
#include "base/ModelCatalogue.h"
#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <vector>

namespace qel::editor {
namespace {

using namespace qel::model;

// The password pages show to operators of level 1 and below only, and only a
// page shown is checked before a save.
class PasswordEditor : public Editor {
public:
    PasswordEditor(std::uint8_t model, std::uint8_t firmware, const EditorRecord &start = {})
        : Editor(model, firmware, start)
    {
        // Tabs are rebuilt from the operator level only by AjustaAbas, so after the base
        // constructor the level is set and the tabs recomputed; without this the password page
        // could stay hidden, and a hidden page is neither loaded into view nor checked by
        // SalvaPaginas.
        frame.core().operatorLevel = 1;
        frame.AjustaAbas();
    }
};

// These three models show the password grid named "GridSenhas4P" on the "pgSenhas4P" tab, and the
// others use "GridSenhas" on "pgSenhas", as the visibility cases below expect.
bool fourPartition(std::uint8_t model)
{
    return model == QELMezvin || model == QELDrumel || model == QELFosken;
}

QTableWidget *gridOf(PasswordEditor &e)
{
    // Looks the grid up by object name from the frame's current model, so every test reaches the
    // grid that model actually shows.
    return e.find<QTableWidget>(fourPartition(e.frame.core().model) ? "GridSenhas4P" : "GridSenhas");
}

// Code k as the record holds it: four digits 1..9 that differ for every k,
// then two more digits ("50") or the pad of a four-digit code.
void putCode(EditorRecord &r, int offset, int k, bool six)
{
    // Takes the four base-9 digits of k and adds 1, so each digit is 1..9 and no digit is 0; k
    // below 6561 gives four digits that differ from every other k. Example: k = 64 gives a = 1, b
    // = 1, c = 1 + 7 = 8, d = 1 + 1 = 2, so "1182".
    const int a = 1 + k / 729 % 9, b = 1 + k / 81 % 9, c = 1 + k / 9 % 9, d = 1 + k % 9;
    // Two digits per byte, first digit in the high nibble; for k = 64 this byte is 0x11 and the
    // next is 0x82.
    r[size_t(offset)] = std::uint8_t(a << 4 | b);
    r[size_t(offset) + 1] = std::uint8_t(c << 4 | d);
    // 0x5A reads as "50" in six-digit mode, because nibble A stands for digit 0 (see "0102" stored
    // as A1 A2 AA below); 0xAA is the pad of a four-digit code.
    r[size_t(offset) + 2] = six ? 0x5A : 0xAA;
}

// Three zero bytes are an empty slot, as the "user 11 emptied" case writes them.
void clearCode(EditorRecord &r, int offset)
{
    // Zeroes all three bytes of one code slot.
    r[size_t(offset)] = r[size_t(offset) + 1] = r[size_t(offset) + 2] = 0;
}

// A random record whose codes are as the grid shows them: different codes of
// the record's length (the remote-configuration code of six), a few empty
// slots, any expiry and any rights.
EditorRecord showable(std::uint8_t model, bool six, unsigned seed)
{
    // A fixed seed makes each record reproducible, which lets a test rebuild the loaded record
    // later to read its expected rights.
    std::mt19937 random(seed);
    EditorRecord r;
    // Every byte starts random, the low byte of each 32-bit draw, so expiries, rights and every
    // byte outside the code slots take arbitrary values.
    for (auto &b : r)
        b = static_cast<std::uint8_t>(random());
    // Bit 0x10 of byte 503 is the "Senha com 6 dígitos" option; the option test below sees it set
    // after a save.
    r[503] = six ? (r[503] | 0x10) : (r[503] & ~0x10);
    // Slot s sits at offset 3(s - 1): master at 0, user k at 3k, duress at 183 and the remote code
    // at 189. The remote slot (64) is always given six digits because the grid shows it with six
    // in either mode.
    for (int slot = 1; slot <= 64; ++slot)
        putCode(r, 3 * (slot - 1), slot, six || slot == 64);
    // The duress code may be empty, unlike master, installer and remote, which the save check
    // refuses when they are empty.
    clearCode(r, 3 * 61); // duress
    // User 10 is left empty so that empty user slots are covered, and the option test relies on
    // this row being blank.
    clearCode(r, 3 * 10); // user 10
    // Only QEL Fosken has temporary user codes at 1888 and PGM codes at 2252. Their k values
    // 201..260 and 101..119 never meet the 1..64 of the main slots, so all codes in the record
    // stay distinct.
    if (model == QELFosken) {
        for (int user = 1; user <= 60; ++user)
            putCode(r, 1888 + 3 * (user - 1), 200 + user, six);
        // Empties the temporary code of user 5.
        clearCode(r, 1888 + 3 * 4);
        for (int pgm = 1; pgm <= 19; ++pgm)
            putCode(r, 2252 + 3 * (pgm - 1), 100 + pgm, six);
        // Empties the code of PGM 5.
        clearCode(r, 2252 + 3 * 4);
    }
    return r;
}

// Record bytes the password pages may own on some model.
bool passwordBytes(int offset)
{
    // Covers the 64 code slots (0..191) and the rights bytes (192..239), Fosken's temporary codes
    // (1888..2067) with the two-byte expiries (2068..2187), and 19 PGM codes of 3 bytes
    // (2252..2308).
    return offset <= 239 || (offset >= 1888 && offset <= 2187) || (offset >= 2252 && offset <= 2308);
}

// One model and firmware, loaded either in four-digit or in six-digit mode.
struct FamilyCase {
    std::uint8_t model;
    std::uint8_t firmware;
    bool six;
};

// gtest calls this to name a failing parameter, instead of dumping the struct's bytes.
void PrintTo(const FamilyCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << (c.six ? " six digits" : " four digits");
}

class SenhasRoundTrip : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(SenhasRoundTrip, LoadAndSaveChangeNoByteOfARecordTheGridShows)
{
    const FamilyCase &c = GetParam();
    // The seed depends on the model and the mode, so every case loads a different random record.
    const EditorRecord start = showable(c.model, c.six, c.model + 5u * c.six);
    PasswordEditor editor(c.model, c.firmware, start);
    // SalvaPaginas returns false when the check refuses; the messages it showed are printed to
    // explain why.
    ASSERT_TRUE(editor.frame.SalvaPaginas()) << editor.prompts.shownLines().join('\n').toStdString();
    // Only bytes the password pages may own are compared, so changes that other pages make
    // elsewhere in the random record do not fail this test.
    for (int i = 0; i < kEditorRecordSize; ++i) {
        if (passwordBytes(i)) {
            ASSERT_EQ(editor.record[i], start[i]) << "record " << i;
        }
    }
    // Loading and saving unchanged cells must not count as an edit.
    EXPECT_FALSE(editor.frame.temAlteracoes());
}

// Covers the two-partition and four-partition grids and Fosken's extra rows, each in four-digit
// and in six-digit mode where listed.
INSTANTIATE_TEST_SUITE_P(EachFamily, SenhasRoundTrip,
                         ::testing::Values(FamilyCase{QELZorvel, 0x20, false}, FamilyCase{QELZorvel, 0x20, true},
                                           FamilyCase{QELPirano, 0x20, false}, FamilyCase{QELHostra, 0x20, true},
                                           FamilyCase{QELMezvin, 0x30, false}, FamilyCase{QELMezvin, 0x30, true},
                                           FamilyCase{QELDrumel, 0x30, true}, FamilyCase{QELFosken, 0x50, false},
                                           FamilyCase{QELFosken, 0x50, true}));

// --- one cell at a time ------------------------------------------------------------

void setText(QTableWidget *grid, int row, int column, const char *text)
{
    // Sets the item text directly, so the cell editor's digit limits are bypassed; this is how the
    // refusal cases can put "12a4" or "123" before the save check.
    grid->item(row, column)->setText(QString::fromUtf8(text));
}

void toggle(QTableWidget *grid, int row, int column)
{
    QTableWidgetItem *item = grid->item(row, column);
    // An ASSERT in a void helper returns only from the helper; the failure is still recorded for
    // the test.
    ASSERT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
    // Inverts the check state, so the rights bit must change whatever the random record held.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Moves a drop-down cell to the other of its two texts.
void flip(QTableWidget *grid, int row, int column, const char *a, const char *b)
{
    QTableWidgetItem *item = grid->item(row, column);
    // Only editable cells are drop-downs here; a N/A cell would fail this check.
    ASSERT_TRUE(item->flags() & Qt::ItemIsEditable);
    const QString first = QString::fromUtf8(a);
    // Any text other than a becomes a, so one call always changes the cell.
    item->setText(item->text() == first ? QString::fromUtf8(b) : first);
}

// Opens the cell editor as the operator would, types and presses Enter.
void type(QTableWidget *grid, int row, int column, const QString &text)
{
    // The cell is made current first, as a click would do, before its editor opens.
    grid->setCurrentCell(row, column);
    // Opens the delegate's editor on the cell, so the typed text passes through its limits as it
    // would for the operator.
    grid->editItem(grid->item(row, column));
    // The editor is found as the viewport's QLineEdit child, and only one editor is open at a
    // time.
    auto *edit = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr) << "no cell editor at " << row << ", " << column;
    // Selecting all makes the typed keys replace the cell's old text instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // The view commits and closes its editor in a queued call.
    QCoreApplication::processEvents();
    // The closed editor is deleted only later by a deferred delete; without flushing it, findChild
    // below would still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(grid->viewport()->findChild<QLineEdit *>(), nullptr) << "the cell editor is still open";
}

// One cell edit, the record offsets it may change and what they must hold after the save.
struct CellCase {
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    // Acts on the grid of the case's model.
    std::function<void(QTableWidget *)> act;
    // Every password byte that changes must be in this list.
    std::vector<int> offsets;
    std::vector<int> bytes; // what `offsets` hold afterwards; empty: any change
    int mask = -1;          // the one bit of offsets[0] that changes
};

void PrintTo(const CellCase &c, std::ostream *os)
{
    *os << c.name;
}

class EachCell : public ::testing::TestWithParam<CellCase> {};

// Grid rows: 0 "Master", 1 "Coação", 2 "Instalador", 3 the remote code, then
// user k on row k + 3, and on QEL Fosken PGM j on row j + 63.
TEST_P(EachCell, ChangesOnlyItsOwnBitsAndBytes)
{
    const CellCase &c = GetParam();
    // Seed 17 in four-digit mode, so a code typed with four digits gets the AA pad.
    const EditorRecord start = showable(c.model, false, 17);
    PasswordEditor editor(c.model, c.firmware, start);
    // The edit goes only into the grid; the record changes only when SalvaPaginas writes it back.
    c.act(gridOf(editor));
    EXPECT_TRUE(editor.frame.temAlteracoes());
    ASSERT_TRUE(editor.frame.SalvaPaginas()) << editor.prompts.shownLines().join('\n').toStdString();
    // Collects the password bytes that differ from the loaded record.
    std::set<int> changed;
    for (int i = 0; i < kEditorRecordSize; ++i) {
        if (passwordBytes(i) && editor.record[i] != start[i])
            changed.insert(i);
    }
    const std::set<int> allowed(c.offsets.begin(), c.offsets.end());
    // An edit that changes no byte fails here, even when every allowed offset matches.
    EXPECT_FALSE(changed.empty()) << "nothing changed";
    for (int i : changed)
        EXPECT_TRUE(allowed.count(i)) << "record " << i << " changed";
    // bytes is matched position by position with the first offsets, and bytes may be shorter than
    // offsets.
    for (size_t i = 0; i < c.bytes.size(); ++i)
        EXPECT_EQ(editor.record[size_t(c.offsets[i])], c.bytes[i]) << "record " << c.offsets[i];
    if (c.mask >= 0) {
        // XOR of old and new leaves only the changed bits, so exactly the mask bit must have
        // flipped and no other bit of that byte.
        EXPECT_EQ(editor.record[size_t(c.offsets[0])] ^ start[size_t(c.offsets[0])], c.mask);
    }
}

// Worked bytes: "9870" on user 01 (offset 3) becomes 98 7A AA, digit 0 as nibble A; "0102" becomes
// A1 A2 AA; the six-digit remote "654321" becomes 65 43 21; an emptied code becomes 00 00 00.
INSTANTIATE_TEST_SUITE_P(
    Senhas, EachCell,
    ::testing::Values(
        CellCase{
            "user 01 code", QELZorvel, 0x20, [](auto *g) { setText(g, 4, 1, "9870"); }, {3, 4, 5}, {0x98, 0x7A, 0xAA}},
        CellCase{
            "master code", QELPirano, 0x20, [](auto *g) { setText(g, 0, 1, "0102"); }, {0, 1, 2}, {0xA1, 0xA2, 0xAA}},
        CellCase{"remote code",
                 QELHostra,
                 0x20,
                 [](auto *g) { setText(g, 3, 1, "654321"); },
                 {189, 190, 191},
                 {0x65, 0x43, 0x21}},
        CellCase{"user 11 emptied", QELZorvel, 0x20, [](auto *g) { setText(g, 14, 1, ""); }, {33, 34, 35}, {0, 0, 0}},
        CellCase{
            "user 60 Bypass", QELZorvel, 0x20, [](auto *g) { flip(g, 63, 5, "Permitido", "Negado"); }, {239}, {}, 0x08},
        CellCase{"user 01 Partição A",
                 QELPirano,
                 0x20,
                 [](auto *g) { flip(g, 4, 2, "Permitida na partição", "Bloqueada na partição"); },
                 {192},
                 {},
                 0x01},
        CellCase{"user 16 Partição B",
                 QELHostra,
                 0x20,
                 [](auto *g) { flip(g, 19, 3, "Permitida na partição", "Bloqueada na partição"); },
                 {201},
                 {},
                 0x80},
        CellCase{"user 09 Somente Ativa",
                 QELHostra,
                 0x20,
                 [](auto *g) { flip(g, 12, 4, "Somente Ativa", "Ativa e Desativa"); },
                 {225},
                 {},
                 0x01}));

// Expiry is stored big-endian in two bytes at 2066 + 2k for user k: the typed "5000" is held to
// 1000 = 0x03E8, and "260" is 0x0104. Fosken's remote "100001" becomes 1A AA A1.
INSTANTIATE_TEST_SUITE_P(
    Senhas4P, EachCell,
    ::testing::Values(
        CellCase{
            "0x34 user 01 expiry", QELMezvin, 0x30, [](auto *g) { type(g, 4, 2, "5000"); }, {2068, 2069}, {0x03, 0xE8}},
        CellCase{"0x34 user 01 Partição A", QELMezvin, 0x30, [](auto *g) { toggle(g, 4, 3); }, {192}, {}, 0x01},
        CellCase{"0x34 user 60 Partição B", QELMezvin, 0x30, [](auto *g) { toggle(g, 63, 4); }, {207}, {}, 0x08},
        CellCase{"0x34 user 01 Permite Atv", QELMezvin, 0x30, [](auto *g) { toggle(g, 4, 5); }, {224}, {}, 0x01},
        CellCase{"0x34 user 01 Permite Dtv", QELMezvin, 0x30, [](auto *g) { toggle(g, 4, 6); }, {208}, {}, 0x01},
        CellCase{"0x36 user 09 Permanente", QELDrumel, 0x30, [](auto *g) { toggle(g, 12, 6); }, {217}, {}, 0x01},
        CellCase{"0x36 user 02 Permite Atv", QELDrumel, 0x30, [](auto *g) { toggle(g, 5, 3); }, {224}, {}, 0x02},
        CellCase{"0x36 user 60 Bypass", QELDrumel, 0x30, [](auto *g) { toggle(g, 63, 5); }, {239}, {}, 0x08},
        CellCase{
            "0x36 user 03 expiry", QELDrumel, 0x30, [](auto *g) { type(g, 6, 2, "260"); }, {2072, 2073}, {0x01, 0x04}},
        CellCase{"0x41 user 01 temporary code",
                 QELFosken,
                 0x50,
                 [](auto *g) { setText(g, 4, 2, "4321"); },
                 {1888, 1889, 1890},
                 {0x43, 0x21, 0xAA}},
        CellCase{"0x41 user 60 expiry",
                 QELFosken,
                 0x50,
                 [](auto *g) { type(g, 63, 3, "5000"); },
                 {2186, 2187},
                 {0x03, 0xE8}},
        CellCase{"0x41 user 60 expiry cleared",
                 QELFosken,
                 0x50,
                 [](auto *g) { setText(g, 63, 3, ""); },
                 {2186, 2187},
                 {0, 0}},
        CellCase{"0x41 PGM 19 code",
                 QELFosken,
                 0x50,
                 [](auto *g) { setText(g, 82, 1, "7007"); },
                 {2306, 2307, 2308},
                 {0x7A, 0xA7, 0xAA}},
        CellCase{"0x41 PGM 1 code",
                 QELFosken,
                 0x50,
                 [](auto *g) { setText(g, 64, 1, "9999"); },
                 {2252, 2253, 2254},
                 {0x99, 0x99, 0xAA}},
        CellCase{"0x41 remote code",
                 QELFosken,
                 0x50,
                 [](auto *g) { setText(g, 3, 1, "100001"); },
                 {189, 190, 191},
                 {0x1A, 0xAA, 0xA1}},
        CellCase{"0x41 user 01 Partição D",
                 QELFosken,
                 0x50,
                 [](auto *g) { flip(g, 4, 7, "Permitido", "Bloqueado"); },
                 {216},
                 {},
                 0x01},
        CellCase{"0x41 user 02 Partição C",
                 QELFosken,
                 0x50,
                 [](auto *g) { flip(g, 5, 6, "Permitido", "Bloqueado"); },
                 {208},
                 {},
                 0x02},
        CellCase{"0x41 user 60 Somente Ativa",
                 QELFosken,
                 0x50,
                 [](auto *g) { flip(g, 63, 8, "Somente Ativa", "Ativa e Desativa"); },
                 {231},
                 {},
                 0x08},
        CellCase{"0x41 user 08 Bypass",
                 QELFosken,
                 0x50,
                 [](auto *g) { flip(g, 11, 9, "Permitido", "Negado"); },
                 {232},
                 {},
                 0x80}));

// --- the grid's shape ---------------------------------------------------------------

TEST(SenhasPage, SpecialRowsShowNotApplicableAndLabelsFollowTheRows)
{
    // Seed 1, four-digit mode.
    PasswordEditor editor(QELZorvel, 0x20, showable(QELZorvel, false, 1));
    QTableWidget *grid = gridOf(editor);
    // 4 special rows plus 60 users.
    ASSERT_EQ(grid->rowCount(), 64);
    // Rows 0..3 take only a code, and every rights column shows "N/A" without being editable or
    // checkable.
    const char *labels[] = {"Master", "Coação", "Instalador", "Config. Remota"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(grid->item(row, 0)->text(), QString::fromUtf8(labels[row]));
        EXPECT_TRUE(grid->item(row, 1)->flags() & Qt::ItemIsEditable) << row;
        for (int column = 2; column <= 5; ++column) {
            EXPECT_EQ(grid->item(row, column)->text(), QStringLiteral("N/A"));
            EXPECT_FALSE(grid->item(row, column)->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
        }
    }
    EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral("01"));
    EXPECT_EQ(grid->item(61, 0)->text(), QStringLiteral("58"));
    // On this grid users 59 and 60 are also labelled PGM 1 and PGM 2.
    EXPECT_EQ(grid->item(62, 0)->text(), QStringLiteral("59 / PGM 1"));
    EXPECT_EQ(grid->item(63, 0)->text(), QStringLiteral("60 / PGM 2"));
    // The label column can never be edited.
    EXPECT_FALSE(grid->item(4, 0)->flags() & Qt::ItemIsEditable);
}

TEST(SenhasPage, FoskenPgmRowsAndFourPartitionRights)
{
    PasswordEditor editor(QELFosken, 0x50, showable(QELFosken, false, 1));
    QTableWidget *grid = gridOf(editor);
    // 4 special rows, 60 users and 19 PGM rows: 4 + 60 + 19 = 83.
    ASSERT_EQ(grid->rowCount(), 83);
    EXPECT_EQ(grid->item(3, 0)->text(), QStringLiteral("Cfg Remota"));
    EXPECT_EQ(grid->item(64, 0)->text(), QStringLiteral("PGM 1"));
    EXPECT_EQ(grid->item(82, 0)->text(), QStringLiteral("PGM 19"));
    // Special and PGM rows have no rights, so columns 2..9 show "N/A".
    for (int row : {0, 3, 64, 82}) {
        for (int column = 2; column <= 9; ++column)
            EXPECT_EQ(grid->item(row, column)->text(), QStringLiteral("N/A")) << row << ", " << column;
    }
    // The rights of the loaded record, as texts.
    EditorRecord r = showable(QELFosken, false, 1);
    // Rebuilt from the same seed, this record equals the loaded one; user 01's Bypass is bit 0 of
    // byte 232, as in the "user 08 Bypass" case at bit 7.
    const bool bypass01 = r[232] & 1;
    EXPECT_EQ(grid->item(4, 9)->text(), QString::fromUtf8(bypass01 ? "Permitido" : "Negado"));
    // User 60's "Somente Ativa" is bit 3 (0x08) of byte 231.
    const bool somenteAtiva60 = r[231] >> 3 & 1;
    EXPECT_EQ(grid->item(63, 8)->text(), QString::fromUtf8(somenteAtiva60 ? "Somente Ativa" : "Ativa e Desativa"));
}

TEST(SenhasPage, CodesShowAsTheRecordsModeReadsThem)
{
    // Four-digit mode first (seed 2); bit 0x10 of byte 503 is set only for the second editor.
    EditorRecord r = showable(QELLupard, false, 2);
    // Three encodings of a code: 00 00 AA, a code ending in 50, and a code ending in the pad AA.
    const std::uint8_t pad[] = {0x00, 0x00, 0xAA}, five[] = {0x12, 0x34, 0x50}, four[] = {0x12, 0x34, 0xAA};
    std::copy(std::begin(pad), std::end(pad), r.begin() + 3);     // user 01
    std::copy(std::begin(five), std::end(five), r.begin() + 6);   // user 02
    std::copy(std::begin(four), std::end(four), r.begin() + 9);   // user 03
    std::copy(std::begin(four), std::end(four), r.begin() + 189); // remote
    {
        PasswordEditor editor(QELLupard, 0x20, r);
        QTableWidget *grid = gridOf(editor);
        EXPECT_EQ(grid->item(4, 1)->text(), QString());
        // Only the first two bytes are zero, so byte 5 is the pad byte; the load rewrites it to
        // 00, making the slot a plain empty one.
        EXPECT_EQ(editor.record[5], 0x00) << "00 00 AA is normalized when read";
        // In four-digit mode the third byte is not shown, so a code ending in 50 also reads
        // "1234".
        EXPECT_EQ(grid->item(5, 1)->text(), QStringLiteral("1234"));
        EXPECT_EQ(grid->item(6, 1)->text(), QStringLiteral("1234"));
        // The remote code always shows six digits; its pad AA shows as "00".
        EXPECT_EQ(grid->item(3, 1)->text(), QStringLiteral("123400"));
    }
    // The same bytes loaded in six-digit mode.
    r[503] |= 0x10;
    PasswordEditor editor(QELLupard, 0x20, r);
    QTableWidget *grid = gridOf(editor);
    // Now the third byte is shown, 0x50 as "50" and the pad as "00".
    EXPECT_EQ(grid->item(5, 1)->text(), QStringLiteral("123450"));
    EXPECT_EQ(grid->item(6, 1)->text(), QStringLiteral("123400"));
}

// --- the save check -----------------------------------------------------------------

struct RefusalCase {
    // The name of the case.
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    // Whether the loaded record is in six-digit mode.
    bool six;
    std::function<void(QTableWidget *)> act;
    // The one warning the save check must show.
    const char *message;
    // The grid row that must be current after the refusal.
    int row;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class SaveRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SaveRefused, ShowsTheMessageSelectsTheRowAndWritesNothing)
{
    const RefusalCase &c = GetParam();
    // Seed 23, in the case's digit mode.
    PasswordEditor editor(c.model, c.firmware, showable(c.model, c.six, 23));
    QTableWidget *grid = gridOf(editor);
    c.act(grid);
    // Taken after the grid edit, since the edit alone writes nothing into the record.
    const EditorRecord before = editor.record;
    EXPECT_FALSE(editor.frame.SalvaPaginas());
    // The check stops at the first fault, so exactly one message is shown.
    ASSERT_EQ(editor.prompts.shown.size(), 1u);
    EXPECT_EQ(editor.prompts.shown[0].caption, QStringLiteral("Aviso"));
    EXPECT_EQ(editor.prompts.shown[0].text, QString::fromUtf8(c.message));
    // The check selects the offending row, so the operator sees it.
    EXPECT_EQ(grid->currentRow(), c.row);
    for (int i = 0; i < kEditorRecordSize; ++i)
        ASSERT_EQ(editor.record[i], before[i]) << "record " << i;
}

// In the repeat case row 8 is set before row 4 and row 8 is selected, the later row of the pair,
// not the last one edited. Fosken's master in six-digit mode is k = 1: digits 1, 1, 1, 2, then
// "50", so "111250".
INSTANTIATE_TEST_SUITE_P(
    VerificaPaginaSenhas, SaveRefused,
    ::testing::Values(RefusalCase{"master of three digits", QELZorvel, 0x20, false,
                                  [](auto *g) { setText(g, 0, 1, "123"); }, "Senha Master deve ser definida", 0},
                      RefusalCase{"installer empty", QELMezvin, 0x30, false, [](auto *g) { setText(g, 2, 1, ""); },
                                  "Senha Instalador deve ser definida", 2},
                      RefusalCase{"remote short", QELFosken, 0x50, false, [](auto *g) { setText(g, 3, 1, "12"); },
                                  "Senha Configuração Remota deve ser definida", 3},
                      RefusalCase{"user 05 repeats user 01", QELHostra, 0x20, false,
                                  [](auto *g) {
                                      // User 05 first, so the order of the edits cannot decide
                                      // which row is named.
                                      setText(g, 8, 1, "1492");
                                      setText(g, 4, 1, "1492");
                                  },
                                  "Senha 1492 não deve ser repetida", 8},
                      RefusalCase{"a PGM code repeats the master", QELFosken, 0x50, true,
                                  [](auto *g) { setText(g, 70, 1, "111250"); }, "Senha 111250 não deve ser repetida",
                                  70},
                      RefusalCase{"user 03 short", QELDrumel, 0x30, false, [](auto *g) { setText(g, 6, 1, "123"); },
                                  "Senha deve possuir 4 dígitos", 6},
                      RefusalCase{"user 03 not digits", QELZorvel, 0x20, false,
                                  [](auto *g) { setText(g, 6, 1, "12a4"); }, "Senha deve possuir 4 dígitos", 6},
                      RefusalCase{"user 03 short in six-digit mode", QELPirano, 0x20, true,
                                  [](auto *g) { setText(g, 6, 1, "1234"); }, "Senha deve possuir 6 dígitos", 6},
                      RefusalCase{"remote of four digits", QELZorvel, 0x20, false,
                                  [](auto *g) { setText(g, 3, 1, "1234"); }, "Senha deve possuir 6 dígitos", 3},
                      RefusalCase{"PGM 19 short", QELFosken, 0x50, false, [](auto *g) { setText(g, 82, 1, "12"); },
                                  "Senha deve possuir 4 dígitos", 82},
                      RefusalCase{"user 02 temporary short", QELFosken, 0x50, true,
                                  [](auto *g) { setText(g, 5, 2, "9"); }, "Senha deve possuir 6 dígitos", 5}));

// With the master code cleared, a shown page would refuse the save.
TEST(SenhasPage, AnOperatorWhoIsNotShownThePageIsNotHeldUpByIt)
{
    EditorRecord r = showable(QELLupard, false, 4);
    clearCode(r, 0); // no master code
    PasswordEditor editor(QELLupard, 0x20, r);
    // Level 2 hides the page; AjustaAbas is needed for the new level to take effect.
    editor.frame.core().operatorLevel = 2;
    editor.frame.AjustaAbas();
    EXPECT_FALSE(editor.tabShown("pgSenhas"));
    // A hidden page is not checked, so the save goes through without a prompt.
    EXPECT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_TRUE(editor.prompts.shown.empty());
    // The hidden page writes nothing back, so the empty master stays zero.
    EXPECT_EQ(editor.record[0], 0);
}

// The expected visibility of each of the two password tabs.
struct VisibilityCase {
    std::uint8_t model;
    std::uint8_t firmware;
    int level;
    bool senhas;
    bool senhas4P;
};

void PrintTo(const VisibilityCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " level " << c.level;
}

class SenhasVisibility : public ::testing::TestWithParam<VisibilityCase> {};

TEST_P(SenhasVisibility, PageOfTheModelForLevelsUpToOne)
{
    const VisibilityCase &c = GetParam();
    // An empty record is enough, since only the tabs are checked.
    PasswordEditor editor(c.model, c.firmware);
    editor.frame.core().operatorLevel = c.level;
    editor.frame.AjustaAbas();
    EXPECT_EQ(editor.tabShown("pgSenhas"), c.senhas);
    EXPECT_EQ(editor.tabShown("pgSenhas4P"), c.senhas4P);
}

// Levels 0 and 1 see the page of the model's grid, and level 2 sees neither.
INSTANTIATE_TEST_SUITE_P(
    AjustaAbas, SenhasVisibility,
    ::testing::Values(VisibilityCase{QELZorvel, 0x20, 1, true, false}, VisibilityCase{QELHostra, 0x20, 0, true, false},
                      VisibilityCase{QELPirano, 0x20, 2, false, false}, VisibilityCase{QELMezvin, 0x30, 1, false, true},
                      VisibilityCase{QELDrumel, 0x30, 1, false, true}, VisibilityCase{QELFosken, 0x50, 1, false, true},
                      VisibilityCase{QELFosken, 0x50, 2, false, false}));

// --- "Senha com 6 dígitos" ------------------------------------------------------------

TEST(SenhasPage, SwitchingTheOptionConvertsTheOldGridsCodes)
{
    // Seed 5, four-digit mode; user 10 was left empty by showable.
    EditorRecord r = showable(QELZorvel, false, 5);
    PasswordEditor editor(QELZorvel, 0x20, r);
    QTableWidget *grid = gridOf(editor);
    auto *option = editor.find<QAbstractButton>("chkSenhaSeisDigitos");
    const QString master = grid->item(0, 1)->text();
    const QString remote = grid->item(3, 1)->text();
    ASSERT_EQ(master.size(), 4);
    ASSERT_EQ(grid->item(13, 1)->text(), QString()); // user 10

    // The click appends "00" to every four-digit code, leaves the six-digit remote code as it is,
    // and leaves empty slots empty.
    option->click();
    EXPECT_TRUE(editor.frame.temAlteracoes());
    EXPECT_EQ(grid->item(0, 1)->text(), master + "00");
    EXPECT_EQ(grid->item(3, 1)->text(), remote);
    EXPECT_EQ(grid->item(13, 1)->text(), QString());
    // User 60 was four digits and now has six.
    EXPECT_EQ(grid->item(63, 1)->text().size(), 6);
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    // Saving stores the option in bit 0x10 of byte 503.
    EXPECT_EQ(editor.record[503] & 0x10, 0x10);

    // Clicking back drops the last two digits, which restores the master code as it was loaded.
    option->click();
    EXPECT_EQ(grid->item(0, 1)->text(), master);
    EXPECT_EQ(grid->item(3, 1)->text(), remote);
}

TEST(SenhasPage, OnlyTheOperatorsClickConverts)
{
    PasswordEditor editor(QELZorvel, 0x20, showable(QELZorvel, false, 5));
    QTableWidget *grid = gridOf(editor);
    const QString master = grid->item(0, 1)->text();
    // setChecked does not emit clicked, so the codes are not converted; only the click does that.
    editor.find<QAbstractButton>("chkSenhaSeisDigitos")->setChecked(true);
    EXPECT_EQ(grid->item(0, 1)->text(), master);
}

TEST(SenhasPage, FourPartitionGridKeepsItsCodesWhenTheOptionSwitches)
{
    // Seed 5, four-digit mode, on a four-partition model.
    PasswordEditor editor(QELMezvin, 0x30, showable(QELMezvin, false, 5));
    QTableWidget *grid = gridOf(editor);
    const QString user01 = grid->item(4, 1)->text();
    editor.find<QAbstractButton>("chkSenhaSeisDigitos")->click();
    // The four-partition grid keeps its codes as they were when the option changes.
    EXPECT_EQ(grid->item(4, 1)->text(), user01);
}

TEST(SenhasPage, CodeCellsTakeTheDigitsOfTheOptionWhenTheEditorOpens)
{
    PasswordEditor editor(QELMezvin, 0x30, showable(QELMezvin, false, 6));
    QTableWidget *grid = gridOf(editor);
    // In four-digit mode the code editor takes at most four digits.
    type(grid, 4, 1, "123456");
    EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("1234"));
    // The 'x' is dropped, so only three digits remain.
    type(grid, 5, 1, "12x3");
    EXPECT_EQ(grid->item(5, 1)->text(), QStringLiteral("123")) << "only digits are taken";
    type(grid, 3, 1, "6543210");
    EXPECT_EQ(grid->item(3, 1)->text(), QStringLiteral("654321")) << "the remote code has six";
    // Column 2 of user 03 is the expiry, held to four digits and at most 1000.
    type(grid, 6, 2, "12345");
    EXPECT_EQ(grid->item(6, 2)->text(), QStringLiteral("1000")) << "four digits of hours, at most 1000";

    editor.find<QAbstractButton>("chkSenhaSeisDigitos")->click();
    // After the click the editor takes six digits; the option is read when the editor opens.
    type(grid, 4, 1, "1234567");
    EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("123456"));
}

TEST(SenhasPage, FoskenTemporaryCodesTakeTheSameDigits)
{
    // Six-digit mode, seed 6: the temporary column and PGM rows take the same six digits as the
    // main codes.
    PasswordEditor editor(QELFosken, 0x50, showable(QELFosken, true, 6));
    QTableWidget *grid = gridOf(editor);
    type(grid, 4, 2, "9876543");
    EXPECT_EQ(grid->item(4, 2)->text(), QStringLiteral("987654"));
    type(grid, 64, 1, "9876543");
    EXPECT_EQ(grid->item(64, 1)->text(), QStringLiteral("987654"));
}

// --- read-only and colours --------------------------------------------------------------

class ReadOnlySenhas : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(ReadOnlySenhas, NothingCanBeEdited)
{
    const std::uint8_t model = GetParam();
    // Seed 8, four-digit mode.
    PasswordEditor editor(model, model == QELFosken ? 0x50 : 0x30, showable(model, false, 8));
    editor.frame.core().readOnly = true;
    // The frame is started again and reloaded with the read-only flag already set, so the pages
    // are built under it.
    editor.frame.IniciaFrame();
    editor.frame.CarregaPaginas(0);
    QTableWidget *grid = gridOf(editor);
    // No trigger opens an editor, and the next loop finds every cell neither editable nor
    // checkable.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            ASSERT_FALSE(grid->item(row, column)->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))
                << row << ", " << column;
        }
    }
    // A direct editItem call must not open an editor either.
    grid->editItem(grid->item(4, 1));
    EXPECT_EQ(grid->viewport()->findChild<QLineEdit *>(), nullptr);
    // Building the pages read-only counts as no edit.
    EXPECT_FALSE(editor.frame.temAlteracoes());
}

INSTANTIATE_TEST_SUITE_P(SenhasPage, ReadOnlySenhas, ::testing::Values(QELZorvel, QELMezvin, QELFosken));

TEST(SenhasPage, CellsDifferingFromTheReferenceShowRed)
{
    PasswordEditor editor(QELZorvel, 0x20, showable(QELZorvel, false, 9));
    // One bit of byte 4, the middle byte of user 01's code.
    editor.reference[4] ^= 0x01;   // user 01 code
    editor.reference[239] ^= 0x08; // user 60 "Bypass"
    // Colours come only from CarregaCoresPaginas with compare on.
    editor.frame.core().compare = true;
    editor.frame.CarregaCoresPaginas();
    QTableWidget *grid = gridOf(editor);
    const QColor red(0xFF, 0, 0), blue(0x08, 0x37, 0x72);
    // Cells whose record bits differ from the reference show red.
    EXPECT_EQ(grid->item(4, 1)->foreground().color(), red);
    EXPECT_EQ(grid->item(63, 5)->foreground().color(), red);
    // A neighbouring row, or another column of the same row, keeps the blue of an unchanged cell.
    EXPECT_EQ(grid->item(5, 1)->foreground().color(), blue);
    EXPECT_EQ(grid->item(62, 5)->foreground().color(), blue);
    EXPECT_EQ(grid->item(63, 4)->foreground().color(), blue);
    // Recolouring marks nothing as changed.
    EXPECT_FALSE(editor.frame.temAlteracoes());
}

} // namespace
} // namespace qel::editor
