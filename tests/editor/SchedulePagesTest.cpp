// "Cód. Eventos", "Atv/Dtv Programada", "Fuso horário" and "Controle Remoto"
// on real widgets: which models show them, a load changes nothing and a save
// of an untouched page keeps every value the page can show, each control
// changes only its own record bytes or bits, the holiday dates, the values
// the pages cannot show, and read-only mode.

#include "editor/ui/SchedulePages.h"
#include "EditorFrame.h"
#include "RandomRecord.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"

#include <QAbstractItemDelegate>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace qel::editor {
namespace {

using namespace qel::model;

// A text the shipped language file does not hold yet shows once as
// "LA(text)".
QString plain(QString text)
{
    // The pattern has to match the whole text, so only a wrapped text changes. It keeps the inner
    // text and an optional trailing " NN". For example, "LA(Disparo zona) 01" becomes "Disparo
    // zona 01", while "Master" passes through untouched.
    static const QRegularExpression missing(QStringLiteral("^LA\\((.*)\\)( \\d\\d)?$"));
    return text.replace(missing, QStringLiteral("\\1\\2"));
}

// A fixed text as the operator's language file words it (call after the
// page has looked it up).
QString u8(const char *text)
{
    // The text goes through Translate first and then through plain(). That way it compares equal
    // to a widget text that was also passed through plain(), whether or not the language file
    // holds a wording for it.
    return plain(Translate(QString::fromUtf8(text)));
}

std::uint8_t bcd(int value)
{
    // Packs a two-digit decimal into one BCD byte. For example, 29 gives (2 << 4) | 9 = 0x29. The
    // callers here pass only 1..28 and 1..12, so the tens always fit in the high nibble.
    return std::uint8_t((value / 10) << 4 | value % 10);
}

// --- which models show the pages, and load/save of a record they can show -------------

struct FamilyCase {
    // The model and firmware bytes the Editor is built with, followed by whether each of the four
    // pages is expected to show.
    std::uint8_t model;
    std::uint8_t firmware;
    bool codEventos;
    bool atvDtv;
    bool fuso;
    bool controleRemoto;
};

// Lets gtest name a failing parameter by its model and firmware in hex, instead of dumping the
// struct's bytes.
void PrintTo(const FamilyCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

// These three models carry the auto-arming bytes (376..378, 503, 512) that showable() shapes and
// shownBits() checks.
bool extendedModel(std::uint8_t m)
{
    return m == QELMezvin || m == QELDrumel || m == QELFosken;
}

// A record holding only values the pages can show: times of day, real
// holiday dates (29 February among them) or unused ones, a time zone of
// 0..12, known remote functions, an inactivity time up to 99, no auto-arming
// time from firmware 0x23 on, and QEL Drumel's stay bit in both places.
EditorRecord showable(const FamilyCase &c, unsigned seed)
{
    // A seeded random record makes each family's image repeatable across runs, while still
    // differing from family to family.
    EditorRecord r = randomRecord(seed);
    // There are two blocks of eight (hour, minute) pairs, from 1826 and from 1843. Taking the
    // remainder keeps each pair a real time of day: a random 200 becomes hour 8 and minute 20.
    for (int base : {1826, 1843}) {
        for (int d = 0; d < 8; ++d) {
            r[base + 2 * d] %= 24;
            r[base + 2 * d + 1] %= 60;
        }
    }
    // Ten holidays follow as (day, month) BCD pairs from 1860. Slot 1 is fixed to 29 February.
    // Slots 0, 3, 6 and 9 are left as unused zeros. The rest get day 1..28 and month 1..12, so
    // each date exists in every month.
    for (int k = 0; k < 10; ++k) {
        const int at = 1860 + 2 * k;
        if (k == 1) {
            r[at] = 0x29;
            r[at + 1] = 0x02;
        } else if (k % 3 == 0) {
            r[at] = 0;
            r[at + 1] = 0;
        } else {
            r[at] = bcd(1 + r[at] % 28);
            r[at + 1] = bcd(1 + r[at + 1] % 12);
        }
    }
    // The time zone byte is kept within 0..12. A larger value would load as a different zone and
    // be rewritten on save.
    r[2562] %= 13;
    if (extendedModel(c.model)) {
        // The inactivity time is limited to 99, because a larger value is saved as 99 (see the
        // test of values the pages cannot show).
        r[378] %= 100;
        // Before firmware 0x23 the auto-arming time is a real hour and minute. From 0x23 on, the
        // page shows it disabled and saves zeros there, so only zeros survive a save.
        if (c.firmware < 0x23) {
            r[376] %= 24;
            r[377] %= 60;
        } else {
            r[376] = r[377] = 0;
        }
        // On the later Drumel firmware, bit 0 of 512 is copied from bit 5 of 503. The stay
        // checkbox writes both, so a record where they disagree would not come back unchanged.
        if (c.model == QELDrumel && c.firmware > 0x26)
            r[512] = std::uint8_t((r[512] & ~1) | (r[503] >> 5 & 1));
    }
    // These are the function codes the remote grid recognises. Each button byte is mapped onto one
    // of them through the remainder, so every button loads as a known choice.
    static const int known[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 31, 32};
    // There are 61 remotes of ten bytes each from 2635, and button b's function sits at byte 2*b-1
    // of its remote. For example, remote 60 button 4 is 2635 + 600 + 7 = 3242. The other six bytes
    // of each remote stay random.
    for (int remote = 0; remote < 61; ++remote) {
        for (int b = 1; b <= 4; ++b) {
            std::uint8_t &byte = r[2635 + 10 * remote + 2 * b - 1];
            byte = std::uint8_t(known[byte % std::size(known)]);
        }
    }
    return r;
}

// The record bits the four pages show for a family, as the page descriptions
// place them (offset, mask).
std::vector<std::pair<int, int>> shownBits(const FamilyCase &c)
{
    // Each pair is an offset and the bits of it that must survive. A mask of 0xFF asks for the
    // whole byte.
    std::vector<std::pair<int, int>> bits;
    if (c.codEventos) {
        // Bytes 1517..1704 are 188 bytes, one for each row of the event-code grid.
        for (int offset = 1517; offset <= 1704; ++offset)
            bits.push_back({offset, 0xFF});
    }
    if (c.atvDtv) {
        // Bytes 1825..1879 are checked whole. They hold the weekday flags and times, the sync
        // interval and the ten holidays.
        for (int offset = 1825; offset <= 1879; ++offset)
            bits.push_back({offset, 0xFF});
        if (extendedModel(c.model)) {
            // Only bits 5 and 6 of 503 belong to the page. These are the bits the partition
            // checkboxes flip in the control cases (0x20 and 0x40).
            bits.insert(bits.end(), {{376, 0xFF}, {377, 0xFF}, {378, 0xFF}, {503, 0x60}});
            if (c.model == QELFosken)
                bits.push_back({506, 0x60});
            // The bits of 512 the page owns grow with firmware. Above 0x26, Mezvin adds bits 0 and
            // 1 (0x0B) and Drumel adds bit 0 (0x09). Otherwise only the unit bit 0x08 is owned.
            if (c.model == QELMezvin)
                bits.push_back({512, c.firmware > 0x26 ? 0x0B : 0x08});
            if (c.model == QELDrumel)
                bits.push_back({512, c.firmware > 0x26 ? 0x09 : 0x08});
        }
    }
    if (c.fuso) {
        // On Pirano the time-zone page also owns bit 0x20 of 997, which is the daylight-saving
        // checkbox.
        bits.push_back({2562, 0xFF});
        if (c.model == QELPirano)
            bits.push_back({997, 0x20});
    }
    if (c.controleRemoto) {
        // The whole ten bytes of each remote: the radio bytes must survive too.
        for (int offset = 2635; offset <= 3244; ++offset)
            bits.push_back({offset, 0xFF});
    }
    return bits;
}

// The fixture is parameterised over FamilyCase, and each row of the instantiation below runs both
// tests.
class ScheduleFamilies : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(ScheduleFamilies, ShowTheirPages)
{
    const FamilyCase &c = GetParam();
    Editor editor(c.model, c.firmware);
    // tabShown is asked about each page by its object name, and the answer must match the row's
    // flag exactly, including pages that must stay hidden.
    EXPECT_EQ(editor.tabShown("pgCodEventos"), c.codEventos);
    EXPECT_EQ(editor.tabShown("pgAtvDtvPrograma"), c.atvDtv);
    EXPECT_EQ(editor.tabShown("pgFusoHorario"), c.fuso);
    EXPECT_EQ(editor.tabShown("pgControleRemoto"), c.controleRemoto);
}

TEST_P(ScheduleFamilies, LoadChangesNothingAndSaveKeepsWhatThePagesShow)
{
    const FamilyCase &c = GetParam();
    // Adding model and firmware to the seed gives each family its own random record.
    const EditorRecord start = showable(c, 1000u + c.model + c.firmware);
    Editor editor(c.model, c.firmware, start);
    const auto bits = shownBits(c);
    // This check runs before any save, so a difference here can only come from loading the
    // widgets.
    for (auto [offset, mask] : bits)
        ASSERT_EQ(editor.record[offset] & mask, start[offset] & mask) << "record " << offset << " changed by a load";
    // SalvaPaginas writes every page back into editor.record. Only the bits a page owns are
    // compared afterwards, since other bytes may be rewritten by pages outside this test.
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    for (auto [offset, mask] : bits)
        EXPECT_EQ(editor.record[offset] & mask, start[offset] & mask) << "record " << offset;
    // A load followed by a save of untouched pages must leave the frame reporting no pending
    // changes.
    EXPECT_FALSE(editor.frame.temAlteracoes());
}

// Fosken shows the event codes at 0x49 but not at 0x50, and only Mezvin and Drumel show the remote
// page.
INSTANTIATE_TEST_SUITE_P(
    EachFamily, ScheduleFamilies,
    ::testing::Values(
        FamilyCase{QELZorvel, 0x20, true, false, false, false}, FamilyCase{QELIxtera, 0x20, true, false, false, false},
        FamilyCase{QELPirano, 0x20, true, true, true, false}, FamilyCase{QELJovrak, 0x20, true, true, false, false},
        FamilyCase{QELKelmor, 0x20, true, true, false, false}, FamilyCase{QELLupard, 0x20, true, true, true, false},
        FamilyCase{QELMezvin, 0x22, false, true, true, true}, FamilyCase{QELMezvin, 0x27, false, true, true, true},
        FamilyCase{QELDrumel, 0x26, false, true, true, true}, FamilyCase{QELDrumel, 0x30, false, true, true, true},
        FamilyCase{QELFosken, 0x49, true, true, true, false}, FamilyCase{QELFosken, 0x50, false, true, true, false},
        FamilyCase{QELHostra, 0x20, false, true, true, false}));

// --- each control changes only its own bytes and bits -------------------------------------

struct ControlCase {
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    // act performs exactly one operator edit on the live widgets. The test then saves and checks
    // which bytes moved.
    std::function<void(Editor &)> act;
    // These are the only record offsets allowed to differ after the save.
    std::vector<int> offsets;
    // When it is set, the XOR of offsets[0] before and after must equal this mask exactly, so
    // flipping one extra bit in that byte fails.
    int mask = -1; // the bits of offsets[0] that change
};

void PrintTo(const ControlCase &c, std::ostream *os)
{
    *os << c.name;
}

void click(Editor &e, const char *name)
{
    // click() goes through the button's normal toggle and signals, as a mouse click would.
    e.find<QAbstractButton>(name)->click();
}
void switchRadio(Editor &e, const char *a, const char *b)
{
    // Clicks whichever of the two is not checked now, so the zone always changes whatever the
    // record held.
    click(e, e.find<QAbstractButton>(a)->isChecked() ? b : a);
}
void spinTo(Editor &e, const char *name, int value)
{
    QSpinBox *spin = e.find<QSpinBox>(name);
    // If the spin box already holds the target, it goes one below instead, so the edit always
    // changes the value.
    spin->setValue(spin->value() == value ? value - 1 : value);
}
void timeTo(Editor &e, const char *name, QTime time)
{
    QTimeEdit *edit = e.find<QTimeEdit>(name);
    // If the hour already matches, the time moves one hour later, so the edit is never a no-op.
    edit->setTime(edit->time().hour() == time.hour() ? time.addSecs(3600) : time);
}

// Picks `text` in the drop-down of a grid cell, as the operator does.
void choose(QTableWidget *grid, int row, int column, const QString &text)
{
    const QModelIndex index = grid->model()->index(row, column);
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
    // Builds the same editor the view would open for the cell. The unique_ptr deletes it once the
    // value has been committed.
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    // A failed ASSERT or FAIL inside this helper only returns from the helper. The calling test
    // records the failure and goes on.
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->count(); ++i) {
        if (plain(combo->itemText(i)) == text) {
            combo->setCurrentIndex(i);
            // setModelData writes the combo's choice into the cell, which is how the view commits
            // an edit.
            delegate->setModelData(combo, grid->model(), index);
            return;
        }
    }
    FAIL() << "no choice " << text.toStdString();
}

QStringList choicesAt(QTableWidget *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    QStringList texts;
    // If the cell does not open a combo box, the loop stops at once and an empty list is returned.
    for (int i = 0; combo && i < combo->count(); ++i)
        texts << plain(combo->itemText(i));
    return texts;
}

void chooseOther(Editor &e, int row, int button, const char *a, const char *b)
{
    QTableWidget *grid = e.find<QTableWidget>("GridControleRemoto");
    const QString shown = plain(grid->item(row, button)->text());
    // Picks b when the cell shows a and a otherwise, so the button's function always changes.
    choose(grid, row, button, shown == u8(a) ? u8(b) : u8(a));
}

void codeTo(Editor &e, int eventRow, const char *a, const char *b)
{
    // The row number is 1-based, as the event list counts it, and column 1 is the code column. The
    // text is set straight on the item, without going through the delegate.
    QTableWidgetItem *item = e.find<QTableWidget>("GridCodEventos")->item(eventRow - 1, 1);
    item->setText(item->text() == QString::fromLatin1(a) ? QString::fromLatin1(b) : QString::fromLatin1(a));
}

class EachScheduleControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(EachScheduleControl, ChangesOnlyItsOwnBitsAndBytes)
{
    const ControlCase &c = GetParam();
    EditorRecord start;
    {
        Editor shaped(c.model, c.firmware, randomRecord(23));
        ASSERT_TRUE(shaped.frame.SalvaPaginas());
        start = shaped.record;
    }
    Editor editor(c.model, c.firmware, start);
    c.act(editor);
    // The edit alone must mark the frame as changed, before any save.
    EXPECT_TRUE(editor.frame.temAlteracoes());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    std::set<int> changed;
    // Every byte of the record is compared, not only the page's own bytes, so a stray write
    // anywhere fails the test.
    for (int i = 0; i < kEditorRecordSize; ++i) {
        if (editor.record[i] != start[i])
            changed.insert(i);
    }
    EXPECT_FALSE(changed.empty()) << "nothing changed";
    const std::set<int> allowed(c.offsets.begin(), c.offsets.end());
    for (int i : changed)
        EXPECT_TRUE(allowed.count(i)) << "record " << i << " changed";
    if (c.mask >= 0) {
        // For example, clicking cbHbDom must flip exactly bit 0x01 of 1825 and nothing else in
        // that byte.
        EXPECT_EQ(editor.record[c.offsets[0]] ^ start[c.offsets[0]], c.mask);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AtvDtvProgramada, EachScheduleControl,
    ::testing::Values(
        ControlCase{"cbHbDom", QELLupard, 0x20, [](Editor &e) { click(e, "cbHbDom"); }, {1825}, 0x01},
        ControlCase{"cbHbFer", QELPirano, 0x20, [](Editor &e) { click(e, "cbHbFer"); }, {1825}, 0x80},
        ControlCase{"cbDbSab", QELMezvin, 0x30, [](Editor &e) { click(e, "cbDbSab"); }, {1842}, 0x40},
        ControlCase{"dtHbSeg", QELHostra, 0x20, [](Editor &e) { timeTo(e, "dtHbSeg", QTime(7, 45)); }, {1828, 1829}},
        ControlCase{"dtDbFer", QELFosken, 0x50, [](Editor &e) { timeTo(e, "dtDbFer", QTime(19, 5)); }, {1857, 1858}},
        ControlCase{"seIntervSinc", QELKelmor, 0x20, [](Editor &e) { spinTo(e, "seIntervSinc", 200); }, {1859}},
        ControlCase{"cbFer3", QELJovrak, 0x20, [](Editor &e) { click(e, "cbFer3"); }, {1866, 1867}},
        ControlCase{"dtFer9",
                    QELLupard,
                    0x20,
                    [](Editor &e) {
                        // The holiday is ticked first, because an unticked holiday's date edit is
                        // disabled. The date then alternates between June and July, so it always
                        // changes.
                        if (!e.find<QCheckBox>("cbFer9")->isChecked())
                            click(e, "cbFer9");
                        QDateEdit *date = e.find<QDateEdit>("dtFer9");
                        date->setDate(date->date().month() == 6 ? QDate(2000, 7, 14) : QDate(2000, 6, 14));
                    },
                    {1878, 1879}},
        ControlCase{"chkAutoAtivPartASmart on 0x34",
                    QELMezvin,
                    0x30,
                    [](Editor &e) { click(e, "chkAutoAtivPartASmart"); },
                    {503},
                    0x20},
        ControlCase{"chkAutoAtivPartBSmart on 0x41",
                    QELFosken,
                    0x50,
                    [](Editor &e) { click(e, "chkAutoAtivPartBSmart"); },
                    {503},
                    0x40},
        ControlCase{"chkAutoAtivPartCSmart on 0x41",
                    QELFosken,
                    0x49,
                    [](Editor &e) { click(e, "chkAutoAtivPartCSmart"); },
                    {506},
                    0x20},
        ControlCase{"chkAutoAtivPartDSmart on 0x41",
                    QELFosken,
                    0x50,
                    [](Editor &e) { click(e, "chkAutoAtivPartDSmart"); },
                    {506},
                    0x40},
        ControlCase{"chkAutoAtivPartCSmart on 0x34 is A in stay",
                    QELMezvin,
                    0x27,
                    [](Editor &e) { click(e, "chkAutoAtivPartCSmart"); },
                    {512},
                    0x01},
        ControlCase{"chkAutoAtivPartDSmart on 0x34 is B in stay",
                    QELMezvin,
                    0x30,
                    [](Editor &e) { click(e, "chkAutoAtivPartDSmart"); },
                    {512},
                    0x02},
        ControlCase{"advHoras on 0x36",
                    QELDrumel,
                    0x30,
                    [](Editor &e) { switchRadio(e, "advHoras", "advMinutos"); },
                    {512},
                    0x08},
        ControlCase{
            "seTmpInatividadeSmart", QELFosken, 0x50, [](Editor &e) { spinTo(e, "seTmpInatividadeSmart", 42); }, {378}},
        ControlCase{"dtHoraAutoAtivSmart before 0x23",
                    QELMezvin,
                    0x22,
                    [](Editor &e) { timeTo(e, "dtHoraAutoAtivSmart", QTime(21, 30)); },
                    {376, 377}}));

INSTANTIATE_TEST_SUITE_P(
    FusoHorario, EachScheduleControl,
    ::testing::Values(
        ControlCase{
            "rbFusoGMT_3", QELLupard, 0x20, [](Editor &e) { switchRadio(e, "rbFusoGMT_3", "rbFusoGMT_4"); }, {2562}},
        ControlCase{
            "rbFusoGMT0", QELHostra, 0x20, [](Editor &e) { switchRadio(e, "rbFusoGMT0", "rbFusoGMT_12"); }, {2562}},
        ControlCase{"cbHorarioVerao", QELPirano, 0x20, [](Editor &e) { click(e, "cbHorarioVerao"); }, {997}, 0x20}));

INSTANTIATE_TEST_SUITE_P(
    CodEventos, EachScheduleControl,
    ::testing::Values(ControlCase{"row 1", QELZorvel, 0x20, [](Editor &e) { codeTo(e, 1, "5A", "A5"); }, {1517}},
                      ControlCase{"row 188", QELFosken, 0x49, [](Editor &e) { codeTo(e, 188, "3C", "C3"); }, {1704}}));

INSTANTIATE_TEST_SUITE_P(
    ControleRemoto, EachScheduleControl,
    ::testing::Values(ControlCase{"master button 1",
                                  QELMezvin,
                                  0x30,
                                  [](Editor &e) { chooseOther(e, 0, 1, "Atua na PGM 1", "Incêndio"); },
                                  {2636}},
                      ControlCase{"user 60 button 4",
                                  QELDrumel,
                                  0x30,
                                  [](Editor &e) { chooseOther(e, 60, 4, "Pânico silencioso", "Atua na PGM 2"); },
                                  {3242}},
                      ControlCase{"user 1 button 2 to no function",
                                  QELMezvin,
                                  0x27,
                                  [](Editor &e) { chooseOther(e, 1, 2, "Sem função", "Emergência médica"); },
                                  {2648}}));

TEST(AtvDtvProgramadaPage, DrumelStayAutoArmingSetsBothItsBits)
{
    // The editor is built without a record of its own. The exact values checked after the save
    // show that the click sets bit 5 of 503 and bit 0 of 512, and no other bit of either byte.
    Editor editor(QELDrumel, 0x30);
    auto *box = editor.find<QCheckBox>("chkAutoAtivPartASmart");
    EXPECT_EQ(plain(box->text()), u8("Auto ativação em Stay"));
    click(editor, "chkAutoAtivPartASmart");
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[503], 0x20);
    EXPECT_EQ(editor.record[512], 0x01);
}

// --- holidays on the page ------------------------------------------------------------------

TEST(AtvDtvProgramadaPage, HolidaysLoadOnlyRealDatesAndSaveWhatTheyShow)
{
    // Each entry gives the raw day and month bytes, whether the holiday loads ticked, the date it
    // shows, and the bytes written back on save.
    struct Stored {
        std::uint8_t day, month;
        bool ticked;
        QDate shown;
        std::uint8_t savedDay, savedMonth;
    };
    // Any pair that is not a real BCD date loads unticked at 1 January and saves as zeros. This
    // covers a zero day or month, a non-BCD digit, month 13, day 32 and 31 April. Slot 1 shows
    // that the month byte is cleared too, even though it held 12.
    const Stored holidays[10] = {
        {0x31, 0x12, true, QDate(2000, 12, 31), 0x31, 0x12},
        {0x00, 0x12, false, QDate(2000, 1, 1), 0x00, 0x00},
        {0x1A, 0x01, false, QDate(2000, 1, 1), 0x00, 0x00}, // not BCD
        {0x29, 0x02, true, QDate(2000, 2, 29), 0x29, 0x02},
        {0x10, 0x13, false, QDate(2000, 1, 1), 0x00, 0x00}, // month 13
        {0x32, 0x01, false, QDate(2000, 1, 1), 0x00, 0x00}, // day 32
        {0x31, 0x04, false, QDate(2000, 1, 1), 0x00, 0x00}, // 31 April
        {0x07, 0x09, true, QDate(2000, 9, 7), 0x07, 0x09},
        {0x01, 0x00, false, QDate(2000, 1, 1), 0x00, 0x00},
        {0x01, 0x01, true, QDate(2000, 1, 1), 0x01, 0x01},
    };
    // Value-initialising the record zeroes every byte, so any difference after the load or save
    // comes from the holiday slots.
    EditorRecord r{};
    for (int k = 0; k < 10; ++k) {
        r[1860 + 2 * k] = holidays[k].day;
        r[1861 + 2 * k] = holidays[k].month;
    }
    Editor editor(QELLupard, 0x20, r);
    // The load must leave even the invalid pairs in place. They are only rewritten when the page
    // is saved.
    EXPECT_EQ(editor.record, r) << "the load changed the record";
    for (int k = 0; k < 10; ++k) {
        const QByteArray n = QByteArray::number(k);
        auto *box = editor.find<QCheckBox>(("cbFer" + n).constData());
        auto *date = editor.find<QDateEdit>(("dtFer" + n).constData());
        EXPECT_EQ(box->isChecked(), holidays[k].ticked) << k;
        EXPECT_EQ(date->isEnabled(), holidays[k].ticked) << k;
        EXPECT_EQ(date->date().day(), holidays[k].shown.day()) << k;
        EXPECT_EQ(date->date().month(), holidays[k].shown.month()) << k;
        // k runs 0..9, so the captions read "Feriado 00" through "Feriado 09".
        EXPECT_EQ(plain(box->text()), QStringLiteral("Feriado 0%1").arg(k));
    }
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(editor.record[1860 + 2 * k], holidays[k].savedDay) << k;
        EXPECT_EQ(editor.record[1861 + 2 * k], holidays[k].savedMonth) << k;
    }
}

TEST(AtvDtvProgramadaPage, AHolidayTakesOnlyRealDatesAnd29FebruaryAlways)
{
    Editor editor(QELMezvin, 0x30);
    auto *date = editor.find<QDateEdit>("dtFer4");
    // Holiday 4 starts unticked, so its date cannot be edited until its box is ticked.
    EXPECT_FALSE(date->isEnabled());
    click(editor, "cbFer4");
    EXPECT_TRUE(date->isEnabled());
    EXPECT_TRUE(editor.frame.temAlteracoes());
    date->setDate(QDate(2000, 2, 29));
    // QDate(2000, 4, 31) is not a valid date, so the edit keeps 29 February, which exists because
    // 2000 is a leap year.
    date->setDate(QDate(2000, 4, 31)); // no such day: refused
    EXPECT_EQ(date->date(), QDate(2000, 2, 29));
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    // Holiday 4's day and month are stored at 1860 + 2 × 4 = 1868 and 1869.
    EXPECT_EQ(editor.record[1868], 0x29);
    EXPECT_EQ(editor.record[1869], 0x02);

    // Unticking disables the date and puts it back to 1 January.
    click(editor, "cbFer4");
    EXPECT_FALSE(date->isEnabled());
    EXPECT_EQ(date->date(), QDate(2000, 1, 1));
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    // An unticked holiday saves as 0/0, the same as the unused slots in the load test.
    EXPECT_EQ(editor.record[1868], 0);
    EXPECT_EQ(editor.record[1869], 0);
}

// --- values the pages cannot show ----------------------------------------------------------

TEST(SchedulePages, ValuesThePagesCannotShowAreSavedAsWhatTheyShow)
{
    EditorRecord r{};
    // An hour of 24 or a minute of 60 is not a time of day, so the whole pair is saved as 00:00.
    r[1826] = 24; // Sunday's arming hour
    r[1827] = 10;
    r[1845] = 7; // Monday's disarming
    r[1846] = 60;
    // A zone above 12 loads as GMT0 and saves as 0.
    r[2562] = 13;   // time zone
    // The inactivity time is clamped to 99 on save, not reset to zero.
    r[378] = 150;   // inactivity time
    r[376] = 25;    // auto-arming time, firmware 0x22
    // 10 is not in the known function list, and neither is 0xFF, so both buttons show "Sem função"
    // and save as 0.
    r[2636] = 10;   // the master's button 1: no such function
    r[2638] = 0xFF; // button 2
    // 2635, 2637 and 2644 are not function bytes of the master's remote (those are 2636, 2638,
    // 2640 and 2642), so they must come back untouched.
    r[2635] = 0xAB; // radio bytes of the master's remote
    r[2637] = 0xCD;
    r[2644] = 0xEF;
    Editor editor(QELMezvin, 0x22, r);
    EXPECT_EQ(editor.record, r) << "the load changed the record";
    EXPECT_TRUE(editor.find<QRadioButton>("rbFusoGMT0")->isChecked());
    QTableWidget *grid = editor.find<QTableWidget>("GridControleRemoto");
    EXPECT_EQ(plain(grid->item(0, 1)->text()), u8("Sem função"));
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[1826], 0);
    EXPECT_EQ(editor.record[1827], 0);
    EXPECT_EQ(editor.record[1845], 0);
    EXPECT_EQ(editor.record[1846], 0);
    EXPECT_EQ(editor.record[2562], 0);
    EXPECT_EQ(editor.record[378], 99);
    // With firmware 0x22 the auto-arming time is editable, but hour 25 cannot be shown, so both
    // its bytes save as 0.
    EXPECT_EQ(editor.record[376], 0);
    EXPECT_EQ(editor.record[377], 0);
    EXPECT_EQ(editor.record[2636], 0);
    EXPECT_EQ(editor.record[2638], 0);
    EXPECT_EQ(editor.record[2635], 0xAB);
    EXPECT_EQ(editor.record[2637], 0xCD);
    EXPECT_EQ(editor.record[2644], 0xEF);
}

TEST(AtvDtvProgramadaPage, FromFirmware0x23TheAutoArmingTimeIsDisabledAndSavedAsZero)
{
    EditorRecord r{};
    r[376] = 22;
    r[377] = 30;
    Editor editor(QELFosken, 0x23, r);
    auto *time = editor.find<QTimeEdit>("dtHoraAutoAtivSmart");
    // From 0x23 on, the time edit is disabled and shows hour 0 even though the record holds 22.
    EXPECT_FALSE(time->isEnabled());
    EXPECT_EQ(time->time().hour(), 0);
    // The record keeps 22 until a save, so only saving clears the hidden value.
    EXPECT_EQ(editor.record[376], 22) << "the load changed the record";
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[376], 0);
    EXPECT_EQ(editor.record[377], 0);

    // The same record on firmware 0x22 shows the stored hour 22, which shows the clearing depends
    // on firmware alone.
    Editor older(QELFosken, 0x22, r);
    EXPECT_TRUE(older.find<QTimeEdit>("dtHoraAutoAtivSmart")->isEnabled());
    EXPECT_EQ(older.find<QTimeEdit>("dtHoraAutoAtivSmart")->time().hour(), 22);
}

// --- event codes and remote functions as typed or picked ---------------------------------------

TEST(CodEventosPage, ACodeCellTakesTwoHexDigitsAndShowsThemInUpperCase)
{
    Editor editor(QELLupard, 0x20);
    QTableWidget *grid = editor.find<QTableWidget>("GridCodEventos");
    // There is one grid row for each of the 188 code bytes, 1517..1704.
    ASSERT_EQ(grid->rowCount(), 188);
    EXPECT_EQ(plain(grid->item(82, 0)->text()), u8("Disparo zona") + QStringLiteral(" 01"));
    // The label column is neither editable nor selectable. Only column 1 takes input.
    EXPECT_FALSE(grid->item(82, 0)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable));

    // Row index 173 is event 174, whose byte is 1516 + 174 = 1690.
    const QModelIndex index = grid->model()->index(173, 1); // row 174, "Pânico silencioso"
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
    std::unique_ptr<QWidget> cell(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index));
    auto *line = qobject_cast<QLineEdit *>(cell.get());
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->validator(), nullptr);
    // The validator rejects non-hex digits, a third digit and a sign, so a cell holds at most one
    // byte.
    for (const char *refused : {"G", "1g", "123", "-"}) {
        QString typed = QString::fromLatin1(refused);
        int pos = 0;
        EXPECT_EQ(line->validator()->validate(typed, pos), QValidator::Invalid) << refused;
    }
    line->setText(QStringLiteral("1b"));
    delegate->setModelData(line, grid->model(), index);
    // Lower-case input is accepted and shown upper-cased, and it saves as the byte 0x1B.
    EXPECT_EQ(grid->item(173, 1)->text(), QStringLiteral("1B"));
    EXPECT_TRUE(editor.frame.temAlteracoes());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[1516 + 174], 0x1B);

    // An emptied cell saves 0.
    grid->item(0, 1)->setText(QString());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    // Row 1's byte is 1517, so an empty first cell saves 0 there.
    EXPECT_EQ(editor.record[1517], 0x00);
}

TEST(ControleRemotoPage, RowsButtonsAndTheChoicesOfEachModel)
{
    Editor mezvin(QELMezvin, 0x30);
    QTableWidget *grid = mezvin.find<QTableWidget>("GridControleRemoto");
    // There are 61 rows: row 0 is the master remote and rows 1..60 are labelled by user number.
    ASSERT_EQ(grid->rowCount(), 61);
    EXPECT_EQ(plain(grid->item(0, 0)->text()), QStringLiteral("Master"));
    EXPECT_EQ(grid->item(60, 0)->text(), QStringLiteral("60"));
    EXPECT_EQ(plain(grid->horizontalHeaderItem(4)->text()), u8("Função Botão 4"));
    // Row 3, column 2 is user 3's button 2, and its choices depend only on the model.
    const QStringList all = choicesAt(grid, 3, 2);
    EXPECT_TRUE(all.contains(u8("Ativa e Desativa Part A")));
    EXPECT_TRUE(all.contains(u8("Sem função")));
    EXPECT_TRUE(all.contains(u8("Atua na PGM 2")));

    Editor drumel(QELDrumel, 0x30);
    // Drumel's list drops the partition A/B functions and uses stay wordings instead.
    const QStringList fewer = choicesAt(drumel.find<QTableWidget>("GridControleRemoto"), 3, 2);
    EXPECT_FALSE(fewer.contains(u8("Ativa e Desativa Part A")));
    EXPECT_FALSE(fewer.contains(u8("Somente Desativa Part B em stay")));
    EXPECT_TRUE(fewer.contains(u8("Somente Ativa (Total em stay)")));
}

TEST(ControleRemotoPage, OlderNamesOfTheTotalFunctionsAreRecognised)
{
    Editor editor(QELMezvin, 0x30);
    QTableWidget *grid = editor.find<QTableWidget>("GridControleRemoto");
    // The text is set on the cell directly, as a record or clipboard of an older wording would put
    // it.
    grid->item(2, 3)->setText(u8("Somente Ativa (todas as part.)"));
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    // The cell is row 2, button 3, so its byte is 2635 + 20 + 5. The older wording must save as
    // function code 2.
    EXPECT_EQ(editor.record[2635 + 20 + 5], 2);
}

// --- visibility inside the pages ----------------------------------------------------------------

TEST(AtvDtvProgramadaPage, AutoArmingGroupsFollowModelAndFirmware)
{
    // Each case gives the expected visibility of the time group, the partition group and its B and
    // C/D boxes, and the hours/minutes unit radio, plus the caption partition C's box should carry
    // when one is given.
    struct Case {
        std::uint8_t model, firmware;
        bool tempos, particoes, partB, partCD, unit;
        const char *captionC;
    };
    const Case cases[] = {
        {QELLupard, 0x20, false, false, false, false, false, nullptr},
        {QELMezvin, 0x26, true, true, true, false, true, nullptr},
        {QELMezvin, 0x27, true, true, true, true, true, "Partição A em Stay"},
        {QELDrumel, 0x26, true, false, false, false, true, nullptr},
        {QELDrumel, 0x27, true, true, false, false, true, nullptr},
        {QELFosken, 0x50, true, true, true, true, false, "Partição C"},
    };
    for (const Case &c : cases) {
        Editor editor(c.model, c.firmware);
        QWidget *page = editor.frame.page(PageId::AtvDtvPrograma);
        // isVisibleTo(page) answers whether the widget would show once the page is shown, so the
        // test does not depend on which tab is on screen.
        auto shown = [&](const char *name) { return editor.find<QWidget>(name)->isVisibleTo(page); };
        const std::string at = "model " + std::to_string(c.model) + " fw " + std::to_string(c.firmware);
        EXPECT_EQ(shown("gbTemposSmart"), c.tempos) << at;
        EXPECT_EQ(shown("gbParticoesSmart"), c.particoes) << at;
        if (c.particoes) {
            EXPECT_TRUE(shown("chkAutoAtivPartASmart")) << at;
            EXPECT_EQ(shown("chkAutoAtivPartBSmart"), c.partB) << at;
            EXPECT_EQ(shown("chkAutoAtivPartCSmart"), c.partCD) << at;
            EXPECT_EQ(shown("chkAutoAtivPartDSmart"), c.partCD) << at;
        }
        if (c.tempos) {
            EXPECT_EQ(shown("advHoras"), c.unit) << at;
        }
        if (c.captionC) {
            EXPECT_EQ(plain(editor.find<QCheckBox>("chkAutoAtivPartCSmart")->text()), u8(c.captionC)) << at;
        }
        // The sync interval shows for every model and firmware in the table.
        EXPECT_TRUE(shown("seIntervSinc")) << at;
    }
}

TEST(FusoHorarioPage, DaylightSavingOnlyOnPiranoAndAStrayZoneLoadsAsDisabled)
{
    EditorRecord r{};
    r[2562] = 13;
    r[997] = 0x20;
    Editor pirano(QELPirano, 0x20, r);
    QWidget *page = pirano.frame.page(PageId::FusoHorario);
    EXPECT_TRUE(pirano.find<QCheckBox>("cbHorarioVerao")->isVisibleTo(page));
    EXPECT_TRUE(pirano.find<QCheckBox>("cbHorarioVerao")->isChecked());
    // Zone 13 loads with GMT0 checked, and the next save writes 0.
    EXPECT_TRUE(pirano.find<QRadioButton>("rbFusoGMT0")->isChecked());
    EXPECT_EQ(plain(pirano.find<QRadioButton>("rbFusoGMT_12")->text()), QStringLiteral("GMT-12"));
    ASSERT_TRUE(pirano.frame.SalvaPaginas());
    EXPECT_EQ(pirano.record[2562], 0);
    // On Pirano the daylight bit loads ticked and is saved back as set.
    EXPECT_EQ(pirano.record[997] & 0x20, 0x20);

    Editor lupard(QELLupard, 0x20, r);
    EXPECT_FALSE(lupard.find<QCheckBox>("cbHorarioVerao")->isVisibleTo(lupard.frame.page(PageId::FusoHorario)));
    ASSERT_TRUE(lupard.frame.SalvaPaginas());
    // On Lupard the box is hidden and the save leaves bit 0x20 of 997 as the record held it.
    EXPECT_EQ(lupard.record[997] & 0x20, 0x20); // not its bit there
}

// --- read-only -------------------------------------------------------------------------------------

TEST(SchedulePages, ReadOnlyPagesTakeNoEdit)
{
    for (std::uint8_t m : {QELMezvin, QELLupard}) {
        // Each model gets its own temporary home for the frame's settings.
        test::TempHome home;
        EditorRecord r{};
        // The frame is built directly, not through Editor, so readOnly is set before IniciaFrame
        // and CarregaPaginas run. The record and the reference share one buffer.
        TFrameProgramacao frame;
        frame.core().model = m;
        frame.core().firmware = 0x30;
        frame.core().record = &r;
        frame.core().reference = &r;
        frame.core().readOnly = true;
        frame.IniciaFrame();
        frame.CarregaPaginas(0);
        EXPECT_FALSE(frame.findChild<QCheckBox *>("cbHbDom")->isEnabled());
        EXPECT_FALSE(frame.findChild<QDateEdit *>("dtFer0")->isEnabled());
        EXPECT_FALSE(frame.findChild<QRadioButton *>("rbFusoGMT_1")->isEnabled());
        // Mezvin shows the remote grid and Lupard the event-code grid, as in the family table, so
        // each grid type is checked once.
        const char *gridName = m == QELMezvin ? "GridControleRemoto" : "GridCodEventos";
        auto *grid = frame.findChild<QTableWidget *>(gridName);
        ASSERT_NE(grid, nullptr) << gridName;
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers) << gridName;
        // Read-only mode must both remove the view's edit triggers and clear the editable flag of
        // the item itself.
        EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsEditable) << gridName;
    }
}

TEST(SchedulePages, DifferencesFromTheReferenceShowRed)
{
    Editor editor(QELMezvin, 0x30);
    // Three bytes of the reference are set away from the all-zero record: Sunday's arming flag,
    // the time zone, and user 1's button 1 at 2646.
    editor.reference[1825] = 0x01;   // Sunday's arming
    editor.reference[2562] = 3;      // time zone
    editor.reference[2636 + 10] = 6; // user 1 button 1
    editor.frame.core().compare = true;
    // Colours are painted only while compare is on, so the flag is set before CarregaCoresPaginas
    // runs.
    editor.frame.CarregaCoresPaginas();
    const QColor red(0xFF, 0, 0), blue(0x08, 0x37, 0x72);
    EXPECT_EQ(editor.find<QCheckBox>("cbHbDom")->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(editor.find<QCheckBox>("cbHbSeg")->palette().color(QPalette::WindowText), blue);
    // A time-zone difference turns the whole group's caption red, not only one radio button.
    EXPECT_EQ(editor.find<QGroupBox>("gbFusoHorario")->palette().color(QPalette::WindowText), red);
    QTableWidget *grid = editor.find<QTableWidget>("GridControleRemoto");
    EXPECT_EQ(grid->item(1, 1)->foreground().color(), red);
    // The master's button 1 (row 0) equals the reference, so it keeps the normal blue. Row 1
    // differs and turns red.
    EXPECT_EQ(grid->item(0, 1)->foreground().color(), blue);
}

} // namespace
} // namespace qel::editor
