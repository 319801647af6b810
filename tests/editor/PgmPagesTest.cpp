// The PGM pages on real widgets: a load and a save keep every output byte
// (also the codes no control can show), each control changes only its own
// record bytes or bits at the offsets of the page description, the drop-downs
// offer what the model allows and the mode follows the event, the partition
// boxes follow the event, the weekly times refuse what is no time of day,
// "Master" is fixed, read-only mode, colours, and which pages a model shows.

#include "editor/ui/PgmPages.h"
#include "EditorFrame.h"
#include "RandomRecord.h"
#include "base/ModelCatalogue.h"

#include <QAbstractItemDelegate>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QValidator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace qel::editor {
namespace {

using namespace qel::model;

// A text the shipped language file does not hold yet shows once as
// "LA(text)", also inside a text put together from parts.
QString plain(QString text)
{
    // Each "LA(...)" marker whose text holds no parenthesis is replaced by its text, so "LA(Zona)
    // 11" becomes "Zona 11". The pattern is static, so it is compiled once for all calls.
    static const QRegularExpression missing(QStringLiteral("LA\\(([^()]*)\\)"));
    return text.replace(missing, QStringLiteral("\\1"));
}

QString u8(const char *text)
{
    // The expected texts carry accents and a dash ("ç", "ã", "–") written as UTF-8 in the source.
    // Decoding them as UTF-8 makes them compare equal to the widget texts.
    return QString::fromUtf8(text);
}

// Record bytes of the PGM pages.
bool pgmByte(int offset)
{
    // Inclusive ranges of the record that the PGM pages own. The round-trip checks look only at
    // these and leave every other page's bytes alone.
    return (offset >= 392 && offset <= 410) || (offset >= 2311 && offset <= 2542) ||
           (offset >= 2559 && offset <= 2561) || (offset >= 2571 && offset <= 2626);
}
bool outputByte(int offset)
{
    // Bytes that must come back exactly as loaded. The tests show that byte 392+k belongs to
    // output k+1 (392 is output 1, 410 is output 19). Byte 2307+k belongs to output k, so 2312 is
    // output 5 and 2326 is output 19.
    return (offset >= 392 && offset <= 410) || (offset >= 2311 && offset <= 2326);
}

QTableWidget *gridPgm(Editor &e)
{
    // Column 0 of this grid holds the output's name ("PGM5" in row 4). Rows count outputs from 0.
    return e.find<QTableWidget>("GridPGM");
}

// The event and mode columns of GridPGM.
constexpr int kEvento = 1;
constexpr int kModo = 2;

// The texts the cell's drop-down offers.
QStringList choicesAt(QTableWidget *grid, int row, int column)
{
    // Builds the cell's editor through its delegate, as the view would, without opening it. The
    // unique_ptr deletes that editor on return.
    const QModelIndex index = grid->model()->index(row, column);
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    // A non-combo editor fails the check but does not stop the test; the loop guard then yields an
    // empty list.
    EXPECT_NE(combo, nullptr);
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts << plain(combo->itemText(i));
    return texts;
}

// Picks `text` in the cell's drop-down as the operator does; false when the
// drop-down does not offer it.
bool choose(QTableWidget *grid, int row, int column, const QString &text)
{
    const QModelIndex index = grid->model()->index(row, column);
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    if (!combo)
        return false;
    // Loading the cell's value first matters: setModelData writes whatever the combo holds, so the
    // combo must start where the operator would see it.
    delegate->setEditorData(combo, index);
    int found = -1;
    for (int i = 0; i < combo->count(); ++i) {
        // The loop does not stop at a match, so if two items read the same, the last one is
        // picked.
        if (plain(combo->itemText(i)) == text)
            found = i;
    }
    if (found < 0)
        return false;
    combo->setCurrentIndex(found);
    // Commits the choice the way closing the drop-down does, so the page reacts as it would to the
    // operator.
    delegate->setModelData(combo, grid->model(), index);
    return true;
}
bool choose(QTableWidget *grid, int row, int column, const char *text)
{
    // Lets call sites pass UTF-8 literals with accents directly.
    return choose(grid, row, column, u8(text));
}

QString cell(QTableWidget *grid, int row, int column)
{
    return plain(grid->item(row, column)->text());
}

void toggle(QTableWidget *grid, int row, int column)
{
    // Flips the check state in code rather than by a click. The assert first proves the operator
    // could tick this cell, so a fixed or read-only cell fails the test instead of being changed
    // behind the page's back.
    QTableWidgetItem *item = grid->item(row, column);
    ASSERT_TRUE(item->flags() & Qt::ItemIsUserCheckable) << row << "," << column;
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

struct ModelCase {
    // Model and firmware codes passed straight to Editor; they choose which PGM pages and lists
    // appear.
    std::uint8_t model;
    std::uint8_t firmware;
};

// Gives gtest a readable parameter in failure messages, e.g. "fw 0x20", instead of raw bytes.
void PrintTo(const ModelCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

// --- load and save ----------------------------------------------------------------------

class PgmRoundTrip : public ::testing::TestWithParam<ModelCase> {};

TEST_P(PgmRoundTrip, OutputBytesTravelAsTheyCameAndAShownRecordIsKeptWhole)
{
    const ModelCase c = GetParam();
    // The seed comes from the case itself, so each case gets its own record and every run repeats
    // it. For firmware 0x20 the seed is 13·model + 32.
    EditorRecord raw = randomRecord(c.model * 13u + c.firmware);
    // Codes no control shows: event 15 with mode 15, and an expansion event
    // and mode past the tables.
    raw[393] = 0xFF;
    // Byte 2313 is output 6's expansion event and 397 its mode. Both hold values beyond what the
    // tables list.
    raw[2313] = 200;
    raw[397] = 77;
    Editor first(c.model, c.firmware, raw);
    // Loading alone must not count as an edit, even with codes no control can show.
    EXPECT_FALSE(first.frame.temAlteracoes());
    // SalvaPaginas writes the pages back into first.record, which is then compared with the raw
    // input.
    ASSERT_TRUE(first.frame.SalvaPaginas());
    for (int i = 0; i < kEditorRecordSize; ++i) {
        if (!pgmByte(i))
            continue;
        if (outputByte(i)) {
            // Output bytes are compared exactly, including event 15 with mode 15 in byte 393.
            ASSERT_EQ(first.record[i], raw[i]) << "output byte " << i;
        } else if (first.record[i] != raw[i]) {
            // Only what the page cannot show: partition bits of an output
            // that is not switched by arming or disarming, and weekly times
            // that are no time of day.
            ASSERT_TRUE((i >= 2559 && i <= 2561) || (i >= 2571 && i <= 2626)) << "record " << i;
        }
    }
    // What the first save wrote, the pages show: nothing changes any more.
    Editor second(c.model, c.firmware, first.record);
    // Loading what the first save wrote and saving again must be a fixed point. Any normalising
    // happens once and never again.
    ASSERT_TRUE(second.frame.SalvaPaginas());
    for (int i = 0; i < kEditorRecordSize; ++i) {
        if (pgmByte(i)) {
            ASSERT_EQ(second.record[i], first.record[i]) << "record " << i;
        }
    }
    EXPECT_FALSE(second.frame.temAlteracoes());
}

// Seven cases cover each family. 0x34 runs on two firmwares, because the lists and partition boxes
// depend on the firmware too.
INSTANTIATE_TEST_SUITE_P(EachFamily, PgmRoundTrip,
                         ::testing::Values(ModelCase{QELZorvel, 0x20}, ModelCase{QELPirano, 0x20},
                                           ModelCase{QELHostra, 0x20}, ModelCase{QELMezvin, 0x26},
                                           ModelCase{QELMezvin, 0x30}, ModelCase{QELDrumel, 0x30},
                                           ModelCase{QELFosken, 0x50}));

// --- one control at a time ------------------------------------------------------------------

struct ControlCase {
    // Shown by PrintTo as the case name.
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    // One operator action on the loaded editor.
    std::function<void(Editor &)> act;
    // Every byte the action may change. The first one is also checked bit by bit against `bits`.
    std::vector<int> offsets;
    // For an event held in the low nibble this is 0x0F; for a mode held in the high nibble, 0xF0.
    int bits = 0xFF; // of the first offset, the bits that may change
};

void PrintTo(const ControlCase &c, std::ostream *os)
{
    *os << c.name;
}

// A record the pages show as it is, with every panel output switched by
// arming in pulses of 3 seconds (partition boxes open) and output 5 by the
// alarm of zone 10 in pulses of 3 seconds.
EditorRecord controlStart(std::uint8_t model, std::uint8_t firmware)
{
    // Per the comments in the tests below, 0x32 is arming with a 3-second pulse. Byte 2312 = 10
    // picks the alarm of zone 10 for output 5, and 396 = 3 its 3-second pulse.
    EditorRecord r = randomRecord(29);
    r[392] = r[393] = r[394] = 0x32;
    r[2312] = 10;
    r[396] = 3;
    Editor shaped(model, firmware, r);
    // One save first normalises whatever random bytes the pages would rewrite. Any later
    // difference then comes from the action alone.
    EXPECT_TRUE(shaped.frame.SalvaPaginas());
    return shaped.record;
}

class PgmControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(PgmControl, ChangesOnlyItsOwnBitsAndBytes)
{
    const ControlCase &c = GetParam();
    const EditorRecord start = controlStart(c.model, c.firmware);
    Editor editor(c.model, c.firmware, start);
    c.act(editor);
    // The action must set the change flag and must not raise an error box.
    EXPECT_TRUE(editor.frame.temAlteracoes());
    EXPECT_TRUE(editor.prompts.shown.empty());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    std::set<int> changed;
    for (int i = 0; i < kEditorRecordSize; ++i) {
        if (editor.record[i] != start[i])
            changed.insert(i);
    }
    // An action that wrote nothing would pass the checks below trivially, so an empty set fails
    // here.
    ASSERT_FALSE(changed.empty()) << "nothing changed";
    const std::set<int> allowed(c.offsets.begin(), c.offsets.end());
    for (int i : changed)
        EXPECT_TRUE(allowed.count(i)) << "record " << i << " changed";
    const int first = c.offsets[0];
    // The XOR keeps the bits that flipped, and masking with ~bits leaves only those outside the
    // allowed mask. Example: a mode change from 0x32 to 0x42 gives 0x70, and 0x70 & ~0xF0 is 0, so
    // the check passes.
    EXPECT_EQ((editor.record[first] ^ start[first]) & ~c.bits, 0) << "record " << first;
}

// Clicks the radio button of the group that follows the one checked.
void nextRadio(Editor &e, const char *group, int count)
{
    auto *box = e.find<QGroupBox>(group);
    const QList<QRadioButton *> buttons = box->findChildren<QRadioButton *>();
    // With no button checked, checked stays −1 and the click goes to button 0.
    int checked = -1;
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked())
            checked = i;
    }
    // The wrap uses the caller's count rather than buttons.size(). With the last counted button
    // checked, the click goes back to the first one, in the order findChildren returns them.
    buttons[(checked + 1) % count]->click();
}

void setCell(QTableWidget *grid, int row, int column, const char *text)
{
    // Setting the item text directly stands for a committed edit; the page validates it on the
    // change. Latin-1 is enough for times of day.
    grid->item(row, column)->setText(QString::fromLatin1(text));
}

// Older panels: ten modes and fourteen events per output. Each group writes only its own nibble of
// that output's byte.
INSTANTIATE_TEST_SUITE_P(
    RadioGroups, PgmControl,
    ::testing::Values(
        ControlCase{
            "0x08 output 2 mode", QELZorvel, 0x20, [](Editor &e) { nextRadio(e, "rgPGM2Modo", 10); }, {393}, 0xF0},
        ControlCase{
            "0x1E output 1 event", QELPirano, 0x20, [](Editor &e) { nextRadio(e, "rgPGM1Evento", 14); }, {392}, 0x0F},
        ControlCase{
            "0x61 output 2 event", QELHostra, 0x20, [](Editor &e) { nextRadio(e, "rgPGM2Evento", 14); }, {393}, 0x0F}));

// On the grid, outputs 1–3 keep event and mode in the nibbles of one byte. Output 5 uses whole
// bytes 2312 and 396. Output 19's event touches both 2326 and 410.
INSTANTIATE_TEST_SUITE_P(
    GridPGM, PgmControl,
    ::testing::Values(
        ControlCase{"0x34 output 1 event",
                    QELMezvin,
                    0x30,
                    [](Editor &e) { ASSERT_TRUE(choose(gridPgm(e), 0, kEvento, "Desativação do sistema")); },
                    {392},
                    0x0F},
        ControlCase{"0x36 output 2 event",
                    QELDrumel,
                    0x30,
                    [](Editor &e) { ASSERT_TRUE(choose(gridPgm(e), 1, kEvento, "Disparo ou pânico")); },
                    {393},
                    0x0F},
        ControlCase{"0x41 output 3 mode",
                    QELFosken,
                    0x50,
                    [](Editor &e) { ASSERT_TRUE(choose(gridPgm(e), 2, kModo, "Pelo tempo de sirene")); },
                    {394},
                    0xF0},
        ControlCase{"0x41 output 5 event",
                    QELFosken,
                    0x50,
                    [](Editor &e) { ASSERT_TRUE(choose(gridPgm(e), 4, kEvento, "Acionamento no disparo da zona 11")); },
                    {2312}},
        ControlCase{"0x41 output 5 mode",
                    QELFosken,
                    0x50,
                    [](Editor &e) { ASSERT_TRUE(choose(gridPgm(e), 4, kModo, "Pulso 6 segundos")); },
                    {396}},
        ControlCase{
            "0x41 output 19 event",
            QELFosken,
            0x50,
            [](Editor &e) { ASSERT_TRUE(choose(gridPgm(e), 18, kEvento, "Acionamento na ativação da partição C")); },
            {2326, 410}}));

// Byte 2558+n holds output n's partition boxes, A to D in bits 0 to 3. For example, PGM2_PB is bit
// 1 (0x02) of 2560 and PGM3_PD is bit 3 (0x08) of 2561.
INSTANTIATE_TEST_SUITE_P(
    PartitionBoxes, PgmControl,
    ::testing::Values(
        ControlCase{
            "PGM2_PB on 0x41", QELFosken, 0x50, [](Editor &e) { e.find<QCheckBox>("PGM2_PB")->click(); }, {2560}, 0x02},
        ControlCase{
            "PGM3_PD on 0x41", QELFosken, 0x50, [](Editor &e) { e.find<QCheckBox>("PGM3_PD")->click(); }, {2561}, 0x08},
        ControlCase{"PGM1_PA on 0x34",
                    QELMezvin,
                    0x26,
                    [](Editor &e) { e.find<QCheckBox>("PGM1_PA")->click(); },
                    {2559},
                    0x01}));

// Users start at 2327 with eight bytes per output: user u of output n is bit (u−1)%8 of byte 2327
// + 8(n−1) + (u−1)/8. User 60 of output 19 gives 2327+144+7 = 2478, bit 3 (0x08). Block b, zone z
// is bit (z−1)%8 of 2479 + 8(b−1) + (z−1)/8, so block 8, zone 64 is 2542, bit 7. In the grids the
// row is the user or zone−1 and the column the output or block.
INSTANTIATE_TEST_SUITE_P(
    UserAndBlockGrids, PgmControl,
    ::testing::Values(ControlCase{"user 60 of output 19 on 0x41",
                                  QELFosken,
                                  0x50,
                                  [](Editor &e) { toggle(e.find<QTableWidget>("GridPGMUsuario"), 60, 19); },
                                  {2327 + 8 * 18 + 7},
                                  0x08},
                      ControlCase{"user 1 of output 2 on 0x36",
                                  QELDrumel,
                                  0x30,
                                  [](Editor &e) { toggle(e.find<QTableWidget>("GridPGMUsuario"), 1, 2); },
                                  {2335},
                                  0x01},
                      ControlCase{"user 9 of output 1 on 0x34",
                                  QELMezvin,
                                  0x30,
                                  [](Editor &e) { toggle(e.find<QTableWidget>("GridPGMUsuario"), 9, 1); },
                                  {2328},
                                  0x01},
                      ControlCase{"block 8 zone 64",
                                  QELFosken,
                                  0x50,
                                  [](Editor &e) { toggle(e.find<QTableWidget>("GridBlocoPGM"), 63, 8); },
                                  {2542},
                                  0x80},
                      ControlCase{"block 1 zone 9",
                                  QELFosken,
                                  0x50,
                                  [](Editor &e) { toggle(e.find<QTableWidget>("GridBlocoPGM"), 8, 1); },
                                  {2480},
                                  0x01}));

// Each output takes 28 bytes from 2571: seven days of "Ativa" and "Desat.", minutes then hours.
// Grid row r is output r−1, and day d uses columns 2d−1 and 2d. So PGM2 Saturday Desat. is
// 2571+28+26 = 2625 and 2626.
INSTANTIATE_TEST_SUITE_P(
    WeeklyGrid, PgmControl,
    ::testing::Values(
        // Row 3 is PGM2, columns 13 and 14 Saturday's "Ativa" and "Desat.".
        ControlCase{"PGM2 Saturday Desat.",
                    QELMezvin,
                    0x30,
                    [](Editor &e) { setCell(e.find<QTableWidget>("GridPGMProgramada"), 3, 14, "13:47"); },
                    {2599 + 14 + 12, 2599 + 14 + 13}},
        ControlCase{"PGM1 Sunday Ativa",
                    QELDrumel,
                    0x30,
                    [](Editor &e) { setCell(e.find<QTableWidget>("GridPGMProgramada"), 2, 1, "06:01"); },
                    {2571, 2572}}));

// --- the rules of the grid ---------------------------------------------------------------------

TEST(Pgm19Page, MezvinCode13LoadsAsPgmProgramadaAndSavesBackUnchanged)
{
    // Byte 392 = 0x0D is mode 0 with event 13.
    EditorRecord r{};
    r[392] = 0x0D;
    Editor editor(QELMezvin, 0x30, r);
    QTableWidget *grid = gridPgm(editor);
    EXPECT_EQ(cell(grid, 0, kEvento), u8("PGM Programada"));
    EXPECT_EQ(cell(grid, 0, kModo), u8("Liga / Desliga"));
    // This event offers only one mode, so the drop-down holds a single item.
    EXPECT_EQ(choicesAt(grid, 0, kModo), QStringList{u8("Liga / Desliga")});
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[392], 0x0D);
}

TEST(Pgm19Page, FoskenOutput5OnBlock3OffersOnOffAndThePulsesOnly)
{
    EditorRecord r{};
    // The event list index is the stored byte: 0 is password or RF, 1–64 are zones, 73–80 are
    // blocks 1–8. So 75 is block 3, and mode 2 is the 2-second pulse.
    r[2312] = 75;
    r[396] = 2;
    Editor editor(QELFosken, 0x50, r);
    QTableWidget *grid = gridPgm(editor);
    ASSERT_EQ(grid->rowCount(), 19);
    EXPECT_EQ(cell(grid, 4, 0), QStringLiteral("PGM5"));
    EXPECT_EQ(cell(grid, 4, kEvento), u8("Acionamento no disparo do bloco 3"));
    EXPECT_EQ(cell(grid, 4, kModo), u8("Pulso 2 segundos"));
    const QStringList expected{u8("Liga / Desliga"),   u8("Pulso 1 segundo"),  u8("Pulso 2 segundos"),
                               u8("Pulso 3 segundos"), u8("Pulso 4 segundos"), u8("Pulso 5 segundos"),
                               u8("Pulso 6 segundos"), u8("Pulso 7 segundos"), u8("Pulso 8 segundos")};
    EXPECT_EQ(choicesAt(grid, 4, kModo), expected);
    const QStringList events = choicesAt(grid, 4, kEvento);
    // The three checks pin the list's ends and the zone/block boundary, so any shift in the table
    // moves one of them.
    ASSERT_EQ(events.size(), 81);
    EXPECT_EQ(events[0], u8("Acionamento por senha ou disp. RF"));
    EXPECT_EQ(events[64], u8("Acionamento no disparo da zona 64"));
    EXPECT_EQ(events[80], u8("Acionamento no disparo do bloco 8"));
}

TEST(Pgm19Page, TheEventDropDownOffersWhatTheModelAndFirmwareHave)
{
    Editor from300(QELMezvin, 0x30);
    const QStringList offered = choicesAt(gridPgm(from300), 0, kEvento);
    // The Mezvin 0x30 list lacks some events that Fosken 0x50 has, such as the phone-line cut.
    EXPECT_EQ(offered.first(), u8("Sem programação"));
    EXPECT_FALSE(offered.contains(u8("Dispositivo sem fio")));
    EXPECT_FALSE(offered.contains(u8("Corte da linha telefônica")));
    EXPECT_EQ(offered.mid(offered.size() - 2),
              (QStringList{u8("PGM Programada"), u8("Acionamento na zona de porta aberta")}));

    Editor fosken(QELFosken, 0x50);
    // Row 1 is used because the list may differ by output.
    EXPECT_EQ(choicesAt(gridPgm(fosken), 1, kEvento).last(), u8("Operar no modo sirene – Partição C"));
    EXPECT_TRUE(choicesAt(gridPgm(fosken), 1, kEvento).contains(u8("Corte da linha telefônica")));
}

TEST(Pgm19Page, TheSirenTimeCanBeChosenForAPanelOutput)
{
    for (std::uint8_t model : {QELMezvin, QELFosken}) {
        EditorRecord r{};
        // Mode nibble 0, event 2.
        r[392] = 0x02; // arming, on / off
        Editor editor(model, 0x30, r);
        QTableWidget *grid = gridPgm(editor);
        ASSERT_TRUE(choose(grid, 0, kModo, "Pelo tempo de sirene"));
        EXPECT_EQ(cell(grid, 0, kModo), u8("Pelo tempo de sirene"));
        ASSERT_TRUE(editor.frame.SalvaPaginas());
        // Mode 9 (siren time) lands in the high nibble and the event stays: 0x02 becomes 0x92.
        // Fosken runs here with firmware 0x30 as well.
        EXPECT_EQ(editor.record[392], 0x92) << int(model);
    }
}

TEST(Pgm19Page, AnEventWhoseListLacksTheModeResetsIt)
{
    EditorRecord r{};
    r[392] = 0x32; // arming, 3-second pulse
    Editor mezvin(QELMezvin, 0x30, r);
    QTableWidget *grid = gridPgm(mezvin);
    // PGM Programada offers only "Liga / Desliga". The 3-second pulse is dropped, so 0x32 becomes
    // 0x0D.
    ASSERT_TRUE(choose(grid, 0, kEvento, "PGM Programada"));
    EXPECT_EQ(cell(grid, 0, kModo), u8("Liga / Desliga"));
    EXPECT_EQ(choicesAt(grid, 0, kModo), QStringList{u8("Liga / Desliga")});
    ASSERT_TRUE(mezvin.frame.SalvaPaginas());
    EXPECT_EQ(mezvin.record[392], 0x0D);

    // Siren time is mode 9 for an expansion output too.
    r[2313] = 12; // output 6: zone 12, siren time
    r[397] = 9;
    Editor fosken(QELFosken, 0x50, r);
    grid = gridPgm(fosken);
    ASSERT_TRUE(choose(grid, 5, kEvento, "Acionamento no disparo da partição B"));
    // Partition B keeps siren time because it is that event's only mode.
    EXPECT_EQ(cell(grid, 5, kModo), u8("Pelo tempo de sirene"));
    EXPECT_EQ(choicesAt(grid, 5, kModo), QStringList{u8("Pelo tempo de sirene")});
    // Block 1 does not offer siren time, so the mode falls back to 0. The saved bytes are event 73
    // (block 1) and mode 0.
    ASSERT_TRUE(choose(grid, 5, kEvento, "Acionamento no disparo do bloco 1"));
    EXPECT_EQ(cell(grid, 5, kModo), u8("Liga / Desliga"));
    ASSERT_TRUE(fosken.frame.SalvaPaginas());
    EXPECT_EQ(fosken.record[2313], 73);
    EXPECT_EQ(fosken.record[397], 0);
}

TEST(Pgm19Page, CodesNoChoiceOffersShowAsTheyLoadAndAreWrittenBack)
{
    EditorRecord r{};
    // Byte 393 = 0xFF is event 15 with mode 15, which neither list holds, so both cells show
    // empty.
    r[392] = 0x06; // "Corte da linha telefônica": not offered on 0x34
    r[393] = 0xFF;
    Editor mezvin(QELMezvin, 0x30, r);
    QTableWidget *grid = gridPgm(mezvin);
    EXPECT_EQ(cell(grid, 0, kEvento), u8("Corte da linha telefônica"));
    EXPECT_FALSE(choicesAt(grid, 0, kEvento).contains(u8("Corte da linha telefônica")));
    EXPECT_EQ(cell(grid, 1, kEvento), QString());
    EXPECT_EQ(cell(grid, 1, kModo), QString());

    // Opening the drop-down and leaving it without a choice keeps the cell.
    const QModelIndex index = grid->model()->index(0, kEvento);
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
    // The loaded code is not among the items, so setEditorData cannot select it. Committing right
    // after must leave the text and the change flag as they were.
    std::unique_ptr<QWidget> combo(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index));
    delegate->setEditorData(combo.get(), index);
    delegate->setModelData(combo.get(), grid->model(), index);
    EXPECT_EQ(cell(grid, 0, kEvento), u8("Corte da linha telefônica"));
    EXPECT_FALSE(mezvin.frame.temAlteracoes());

    ASSERT_TRUE(mezvin.frame.SalvaPaginas());
    // Both unlisted codes are written back unchanged.
    EXPECT_EQ(mezvin.record[392], 0x06);
    EXPECT_EQ(mezvin.record[393], 0xFF);

    // Output 6's expansion event and mode are both past the tables. They show as empty cells and
    // are kept on save.
    r[2313] = 0xC8;
    r[397] = 0x33;
    Editor fosken(QELFosken, 0x50, r);
    EXPECT_EQ(cell(gridPgm(fosken), 5, kEvento), QString());
    EXPECT_EQ(cell(gridPgm(fosken), 5, kModo), QString());
    ASSERT_TRUE(fosken.frame.SalvaPaginas());
    EXPECT_EQ(fosken.record[2313], 0xC8);
    EXPECT_EQ(fosken.record[397], 0x33);
}

TEST(Pgm19Page, PartitionBoxesOpenOnlyForArmingAndDisarmingAndClearedBitsAreWritten)
{
    EditorRecord r{};
    r[392] = 0x08; // output 1: alarm or panic
    r[393] = 0x02; // output 2: arming
    // 0xAF ticks all four boxes A–D in the low nibble. The high nibble belongs to no box.
    r[2559] = 0xAF;
    r[2560] = 0xAF;
    Editor editor(QELFosken, 0x50, r);
    auto box = [&editor](const char *name) { return editor.find<QCheckBox>(name); };
    // Output 1's boxes are closed and cleared as soon as it loads.
    for (const char *name : {"PGM1_PA", "PGM1_PB", "PGM1_PC", "PGM1_PD"}) {
        // Output 1's event is not arming or disarming, so its boxes are disabled and unticked as
        // soon as it loads.
        EXPECT_FALSE(box(name)->isEnabled()) << name;
        EXPECT_FALSE(box(name)->isChecked()) << name;
    }
    for (const char *name : {"PGM2_PA", "PGM2_PB", "PGM2_PC", "PGM2_PD"}) {
        EXPECT_TRUE(box(name)->isEnabled()) << name;
        EXPECT_TRUE(box(name)->isChecked()) << name;
    }
    QTableWidget *grid = gridPgm(editor);
    ASSERT_TRUE(choose(grid, 0, kEvento, "Ativação do sistema"));
    EXPECT_TRUE(box("PGM1_PC")->isEnabled());
    // Arming enables the boxes again; this click ticks C alone, bit 2.
    box("PGM1_PC")->click();
    ASSERT_TRUE(choose(grid, 1, kEvento, "Disparo ou pânico"));
    for (const char *name : {"PGM2_PA", "PGM2_PB", "PGM2_PC", "PGM2_PD"}) {
        EXPECT_FALSE(box(name)->isEnabled()) << name;
        // Leaving arming/disarming clears output 2's ticks, not just the enabling. Returning to
        // disarming does not bring them back.
        EXPECT_FALSE(box(name)->isChecked()) << name;
    }
    ASSERT_TRUE(choose(grid, 1, kEvento, "Desativação do sistema"));
    EXPECT_TRUE(box("PGM2_PA")->isEnabled());
    EXPECT_FALSE(box("PGM2_PA")->isChecked());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    // From 0xAF only the high nibble 0xA0 survives, plus C (0x04), giving 0xA4. Output 2's byte
    // keeps only 0xA0.
    EXPECT_EQ(editor.record[2559], 0xA4); // C ticked; bits 4..7 are no box's
    EXPECT_EQ(editor.record[2560], 0xA0);
}

TEST(Pgm19Page, PartitionBoxesFollowTheModelsPartitions)
{
    auto visible = [](Editor &e, const char *name) {
        QWidget *w = e.find<QWidget>(name);
        // Visibility is tested against the page, so it holds even though the window is never
        // shown.
        return w->isVisibleTo(e.frame.page(PageId::PGM19));
    };
    Editor mezvin(QELMezvin, 0x30);
    EXPECT_TRUE(visible(mezvin, "PGM1_PA"));
    EXPECT_TRUE(visible(mezvin, "PGM2_PB"));
    // Mezvin offers partitions A and B on outputs 1 and 2 only. Drumel hides the whole group box.
    EXPECT_FALSE(visible(mezvin, "PGM1_PC"));
    EXPECT_FALSE(visible(mezvin, "PGM3_PA"));
    Editor drumel(QELDrumel, 0x30);
    EXPECT_FALSE(visible(drumel, "gbParticoesAcionamento"));
    Editor fosken(QELFosken, 0x50);
    EXPECT_TRUE(visible(fosken, "PGM3_PD"));
    EXPECT_EQ(plain(fosken.find<QGroupBox>("gbParticoesAcionamento")->title()), u8("Partições de acionamento"));
}

// --- older panels ---------------------------------------------------------------------------------

TEST(PgmPage, RadioGroupsShowTheByteAndKeepWhatTheyCannotShow)
{
    EditorRecord r{};
    // Mode 9 in the high nibble, event 13 in the low one.
    r[392] = 0x9D; // siren time, code 13
    // Event 14 with mode 15: neither group can show these, so no button is checked and the byte
    // survives the save.
    r[393] = 0xFE; // no event 14, no mode 15 on these panels
    Editor editor(QELZorvel, 0x20, r);
    auto *event13 = editor.find<QRadioButton>("rbPGM1Evento13");
    EXPECT_TRUE(event13->isChecked());
    EXPECT_EQ(plain(event13->text()), u8("Acionamento com partição B"));
    EXPECT_TRUE(editor.find<QRadioButton>("rbPGM1Modo9")->isChecked());
    EXPECT_EQ(plain(editor.find<QRadioButton>("rbPGM1Modo9")->text()), u8("Pelo tempo de sirene"));
    for (QRadioButton *button : editor.find<QGroupBox>("rgPGM2Evento")->findChildren<QRadioButton *>())
        EXPECT_FALSE(button->isChecked()) << button->objectName().toStdString();
    for (QRadioButton *button : editor.find<QGroupBox>("rgPGM2Modo")->findChildren<QRadioButton *>())
        EXPECT_FALSE(button->isChecked()) << button->objectName().toStdString();
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[392], 0x9D);
    EXPECT_EQ(editor.record[393], 0xFE);

    // Choosing an event writes it with the mode the record held.
    editor.find<QRadioButton>("rbPGM2Evento3")->click();
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    // The click writes event 3 into the low nibble and keeps the high nibble F the record held,
    // giving 0xF3.
    EXPECT_EQ(editor.record[393], 0xF3);
}

// --- weekly switching ---------------------------------------------------------------------------------

TEST(PgmProgramadaPage, TimesOutsideTheDayAreRefusedWithTheErrorBox)
{
    EditorRecord r{};
    // Minutes first, then hours: 30 and 8 read as "08:30".
    r[2625] = 30; // PGM2 Saturday off: 08:30
    r[2626] = 8;
    Editor editor(QELMezvin, 0x30, r);
    QTableWidget *grid = editor.find<QTableWidget>("GridPGMProgramada");
    EXPECT_EQ(cell(grid, 3, 14), QStringLiteral("08:30"));
    // Rows 0 and 1 hold the day and column captions; PGM outputs start at row 2.
    EXPECT_EQ(cell(grid, 0, 13), u8("Sábado"));
    EXPECT_EQ(cell(grid, 1, 14), u8("Desat."));
    EXPECT_EQ(cell(grid, 3, 0), QStringLiteral("PGM2"));

    setCell(grid, 3, 14, "24:00");
    ASSERT_EQ(editor.prompts.shown.size(), 1u);
    EXPECT_EQ(plain(editor.prompts.shown[0].caption), QStringLiteral("Erro"));
    EXPECT_EQ(plain(editor.prompts.shown[0].text),
              u8("Horário \"24:00\" é incorreto para coluna Desat. de Sábado para PGM2"));
    // A refused time leaves "00:00", not the old "08:30". That counts as a change and saves as
    // zero bytes.
    EXPECT_EQ(cell(grid, 3, 14), QStringLiteral("00:00"));
    EXPECT_TRUE(editor.frame.temAlteracoes());

    setCell(grid, 2, 1, "23:59");
    // A blank mask reads as "00:00" without an error box, so the box count stays at one.
    setCell(grid, 2, 2, "  :  ");
    EXPECT_EQ(editor.prompts.shown.size(), 1u);
    EXPECT_EQ(cell(grid, 2, 2), QStringLiteral("00:00"));
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[2625], 0);
    EXPECT_EQ(editor.record[2626], 0);
    EXPECT_EQ(editor.record[2571], 59);
    EXPECT_EQ(editor.record[2572], 23);
}

TEST(PgmProgramadaPage, TheCellEditorTakesDigitsAndTheColonOnly)
{
    Editor editor(QELMezvin, 0x30);
    QTableWidget *grid = editor.find<QTableWidget>("GridPGMProgramada");
    // Row 2, column 3 is PGM1's Monday "Ativa".
    const QModelIndex index = grid->model()->index(2, 3);
    std::unique_ptr<QWidget> edit(
        grid->itemDelegateForIndex(index)->createEditor(grid->viewport(), QStyleOptionViewItem(), index));
    auto *line = qobject_cast<QLineEdit *>(edit.get());
    ASSERT_NE(line, nullptr);
    // Five characters fit exactly "HH:MM".
    EXPECT_EQ(line->maxLength(), 5);
    ASSERT_NE(line->validator(), nullptr);
    QString text = QStringLiteral("12:3a");
    int pos = 0;
    EXPECT_EQ(line->validator()->validate(text, pos), QValidator::Invalid);
    // The caption rows cannot be edited.
    EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsEditable); // day caption
}

// --- user and block grids ----------------------------------------------------------------------------

TEST(PgmUsuariosPage, MasterIsFixedAndTheSixtyFirstUserTravelsUnchanged)
{
    EditorRecord r{};
    // Byte 2334 is output 1's eighth byte, users 57–64. Bits 4–7 (0xF0) belong to users 61–64, who
    // have no row.
    r[2334] = 0xF0; // output 1, users 61..64: no row of the grid
    Editor editor(QELFosken, 0x50, r);
    QTableWidget *grid = editor.find<QTableWidget>("GridPGMUsuario");
    // The 61 rows are Master plus users 1–60. The 20 columns are the caption plus 19 outputs.
    ASSERT_EQ(grid->rowCount(), 61);
    ASSERT_EQ(grid->columnCount(), 20);
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("Master"));
    EXPECT_EQ(cell(grid, 60, 0), QStringLiteral("60"));
    EXPECT_EQ(plain(grid->horizontalHeaderItem(19)->text()), QStringLiteral("19"));
    for (int c = 1; c < grid->columnCount(); ++c) {
        EXPECT_EQ(grid->item(0, c)->checkState(), Qt::Checked);
        EXPECT_FALSE(grid->item(0, c)->flags() & Qt::ItemIsUserCheckable);
    }
    toggle(grid, 60, 1); // user 60: bit 3 of the same byte
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    // User 60 is bit 3 of the same byte, so 0xF0 becomes 0xF8 and the high bits travel unchanged.
    EXPECT_EQ(editor.record[2334], 0xF8);
    // 2327–2478 covers 19 outputs × 8 bytes. Master's fixed ticks leave every other byte at zero.
    for (int i = 2327; i <= 2478; ++i) {
        if (i != 2334) {
            EXPECT_EQ(editor.record[i], 0) << "record " << i << ": master is not stored";
        }
    }
}

TEST(BlocoPgmPage, CaptionsAndLoadedBits)
{
    EditorRecord r{};
    // Bit 7 of block 8's last byte is zone 64.
    r[2542] = 0x80; // block 8, zone 64
    Editor editor(QELFosken, 0x50, r);
    QTableWidget *grid = editor.find<QTableWidget>("GridBlocoPGM");
    ASSERT_EQ(grid->rowCount(), 64);
    ASSERT_EQ(grid->columnCount(), 9);
    EXPECT_EQ(plain(grid->horizontalHeaderItem(0)->text()), QStringLiteral("Zonas"));
    EXPECT_EQ(plain(grid->horizontalHeaderItem(8)->text()), QStringLiteral("Bloco 8"));
    EXPECT_EQ(cell(grid, 63, 0), QStringLiteral("Zona 64"));
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("Zona 1"));
    EXPECT_EQ(grid->item(63, 8)->checkState(), Qt::Checked);
    // Column 7 (block 7) shares row 63 but not the byte, so it stays unticked.
    EXPECT_EQ(grid->item(63, 7)->checkState(), Qt::Unchecked);
}

// --- read-only, colours and the page set ---------------------------------------------------------------

TFrameProgramacao &readOnlyFrame(TFrameProgramacao &frame, EditorRecord &r, std::uint8_t model, std::uint8_t fw)
{
    frame.core().model = model;
    frame.core().firmware = fw;
    // Record and reference are the same buffer, so nothing differs. The frame keeps r's address,
    // so r must outlive the frame; the test declares r outside each block.
    frame.core().record = &r;
    frame.core().reference = &r;
    frame.core().readOnly = true;
    // The core fields must be set before IniciaFrame, which reads them when it builds the pages.
    frame.IniciaFrame();
    frame.CarregaPaginas(0);
    return frame;
}

TEST(PgmPages, ReadOnlyPagesTakeNoEdit)
{
    test::TempHome home;
    EditorRecord r{};
    // Each output is set to arming, so the partition boxes would be enabled. A disabled PGM1_PA
    // therefore proves read-only mode rather than the event rule.
    r[392] = r[393] = r[394] = 0x02;
    {
        TFrameProgramacao frame;
        readOnlyFrame(frame, r, QELFosken, 0x50);
        auto *grid = frame.findChild<QTableWidget *>("GridPGM");
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(grid->item(0, kEvento)->flags() & Qt::ItemIsEditable);
        EXPECT_FALSE(frame.findChild<QCheckBox *>("PGM1_PA")->isEnabled());
        for (const char *name : {"GridPGMUsuario", "GridBlocoPGM"}) {
            auto *g = frame.findChild<QTableWidget *>(name);
            EXPECT_FALSE(g->item(1, 1)->flags() & Qt::ItemIsUserCheckable) << name;
        }
    }
    {
        TFrameProgramacao frame;
        readOnlyFrame(frame, r, QELMezvin, 0x30);
        auto *grid = frame.findChild<QTableWidget *>("GridPGMProgramada");
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(grid->item(2, 1)->flags() & Qt::ItemIsEditable);
    }
    {
        TFrameProgramacao frame;
        readOnlyFrame(frame, r, QELZorvel, 0x20);
        EXPECT_FALSE(frame.findChild<QRadioButton *>("rbPGM1Evento1")->isEnabled());
        EXPECT_FALSE(frame.findChild<QRadioButton *>("rbPGM2Modo1")->isEnabled());
    }
}

TEST(PgmPages, DifferencesFromTheReferenceShowRed)
{
    Editor editor(QELFosken, 0x50);
    editor.reference[2312] = 7;    // output 5's event
    editor.reference[393] = 0x10;  // output 2's mode
    editor.reference[2478] = 0x08; // user 60 of output 19
    // With compare set, CarregaCoresPaginas recolours every page against the reference.
    editor.frame.core().compare = true;
    editor.frame.CarregaCoresPaginas();
    // Red marks a field that differs from the reference; blue is the colour the tests expect for
    // an unchanged field.
    const QColor red(0xFF, 0, 0), blue(0x08, 0x37, 0x72);
    QTableWidget *grid = gridPgm(editor);
    EXPECT_EQ(grid->item(4, kEvento)->foreground().color(), red);
    EXPECT_EQ(grid->item(4, kModo)->foreground().color(), blue);
    // The reference changes only output 2's mode nibble, so only the mode cell turns red. The
    // colour follows the field, not the whole byte.
    EXPECT_EQ(grid->item(1, kModo)->foreground().color(), red);
    EXPECT_EQ(grid->item(1, kEvento)->foreground().color(), blue);
    QTableWidget *users = editor.find<QTableWidget>("GridPGMUsuario");
    EXPECT_EQ(users->item(60, 19)->foreground().color(), red);
    // User 59 lives in byte 2478 too, as bit 2. Only bit 3 differs, so user 59 stays blue.
    EXPECT_EQ(users->item(59, 19)->foreground().color(), blue);
}

struct PageSetCase {
    std::uint8_t model;
    std::uint8_t firmware;
    // The pages this model shows, in the order the tabs must follow.
    std::vector<const char *> shown;
};

void PrintTo(const PageSetCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

class PgmPageSet : public ::testing::TestWithParam<PageSetCase> {};

TEST_P(PgmPageSet, EachModelShowsItsPgmPages)
{
    const PageSetCase &c = GetParam();
    Editor editor(c.model, c.firmware);
    // Every PGM page is checked, so a page shown without being listed fails as well.
    const char *all[] = {"pgPGM", "pgPGM19", "pgPGMUsuarios", "pgBlocoPGM", "pgPGMProgramada"};
    for (const char *page : all) {
        const bool expected = std::find_if(c.shown.begin(), c.shown.end(), [page](const char *s) {
                                  return QLatin1String(s) == QLatin1String(page);
                              }) != c.shown.end();
        EXPECT_EQ(editor.tabShown(QString::fromLatin1(page)), expected) << page;
    }
    // In tab order, and "PGM19" under the caption of "PGM".
    int last = -1;
    for (int i = 0; i < editor.frame.pager()->count(); ++i) {
        const QString name = editor.frame.pageAt(i)->objectName();
        for (const char *page : c.shown) {
            if (name == QLatin1String(page)) {
                // Listed pages must appear with rising tab indices; that is how the list order is
                // enforced.
                EXPECT_GT(i, last) << page;
                last = i;
                if (name == QLatin1String("pgPGM19") || name == QLatin1String("pgPGM")) {
                    // Both the older page and the 19-output page carry the tab caption "PGM".
                    EXPECT_EQ(plain(editor.frame.pager()->tabText(i)), QStringLiteral("PGM"));
                }
            }
        }
    }
}

// Drumel is checked on firmware 0x26 here, though the other tests use 0x30.
INSTANTIATE_TEST_SUITE_P(
    Models, PgmPageSet,
    ::testing::Values(PageSetCase{QELZorvel, 0x20, {"pgPGM"}}, PageSetCase{QELPirano, 0x20, {"pgPGM"}},
                      PageSetCase{QELHostra, 0x20, {"pgPGM"}},
                      PageSetCase{QELMezvin, 0x30, {"pgPGM19", "pgPGMUsuarios", "pgPGMProgramada"}},
                      PageSetCase{QELDrumel, 0x26, {"pgPGM19", "pgPGMUsuarios", "pgPGMProgramada"}},
                      PageSetCase{QELFosken, 0x50, {"pgPGM19", "pgPGMUsuarios", "pgBlocoPGM"}}));

} // namespace
} // namespace qel::editor
