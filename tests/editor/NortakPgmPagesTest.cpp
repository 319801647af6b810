// QEL Nortak's "PGM", "PGM Programada" and "Atv/Dtv Programada" pages against
// record offsets written out by hand: what each control owns, what a load
// followed by a save gives back, the codings' edges, read-only mode and the
// difference colours.

#include "editor/ui/NortakPgmPages.h"
#include "NortakPageTesting.h"

#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace qel::editor {
namespace {

using Record = std::unique_ptr<NortakRecord>;
using Diff = std::map<int, int>;

// A record whose every byte is 0, so any byte a page writes shows up as a difference, unless the
// page writes 0 there.
Record zeroed()
{
    return std::make_unique<NortakRecord>(filledNortak(0));
}

// The load-save tests loop over a few fixed seeds so that each page reads several different byte
// patterns.
Record randomRecord(unsigned seed)
{
    return std::make_unique<NortakRecord>(randomNortak(seed));
}

// Loads `record` into the page and saves it over a copy: the bytes that changed.
Diff loadSave(NortakPage &page, const NortakRecord &record)
{
    // Maps each changed offset to the byte the save left there. An empty map means the load
    // followed by the save gave back every byte.
    return differingBytes(record, loadThenSave(page, record));
}

template <typename T> T *find(QWidget &page, const char *name)
{
    // Controls are looked up by their object names, so a renamed widget makes these lookups, and
    // the tests that use them, fail.
    return childNamed<T>(page, name);
}

// A time kept in two bytes at `at` that is no time (its first byte above
// `firstMax` or its second above `secondMax`) is saved as zeros: notes in
// `expected` each of its bytes that is not zero already.
void expectTimeOrZeros(const NortakRecord &record, Diff &expected, int at, int firstMax, int secondMax)
{
    // Example with firstMax 59 and secondMax 23 (minute, then hour): 30, 7 is 07:30 and is kept.
    // 60, 7 is no time, so both bytes are expected to become 0.
    if (record[size_t(at)] <= firstMax && record[size_t(at) + 1] <= secondMax)
        return;
    for (int offset : {at, at + 1}) {
        // Bytes that are already 0 are left out, because differingBytes lists only the offsets
        // whose value changed.
        if (record[size_t(offset)] != 0)
            expected[offset] = 0;
    }
}

// --- "PGM" ---------------------------------------------------------------------------------

class NortakPgm : public ::testing::Test {
protected:
    // The parent is nullptr, so this unique_ptr alone owns the page. It must be declared before
    // `page` and `grid`, because members are initialised in declaration order and those two read
    // it.
    std::unique_ptr<NortakPage> owned{newNortakPgmPage(nullptr)};
    // The static_cast relies on newNortakPgmPage building a NortakPgmPage. Nothing here checks
    // that.
    NortakPgmPage &page = *static_cast<NortakPgmPage *>(owned.get());
    QTableWidget &grid = *page.grid();

    // Rows are numbered from 1, as outputs are. Output r sits in grid row r - 1, so output 1 is
    // grid row 0.
    QString cell(int row, int column) { return grid.item(row - 1, column)->text(); }
    void setCell(int row, int column, const QString &text) { grid.item(row - 1, column)->setText(text); }
    // Only output 1 has partition boxes. They are named PGM1_PartA to PGM1_PartH.
    QCheckBox *partition(char letter) { return find<QCheckBox>(page, (std::string("PGM1_Part") + letter).c_str()); }
};

TEST_F(NortakPgm, LoadSaveOfAnyPatternKeepsEveryByteButUnusablePartitions)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        Record record = randomRecord(seed);
        // Forces output 1's event nibble to 3, so at least one seed covers the case where the
        // partition byte survives the save.
        if (seed == 5)
            (*record)[28586] = static_cast<std::uint8_t>(((*record)[28586] & 0xF0) | 3);
        // The low nibble of 28586 is output 1's event and the high nibble is its mode. In the cell
        // cases, 0x30 is a 3-second pulse and 0x90 is the siren's time.
        const int event1 = (*record)[28586] & 0x0F;
        Diff expected;
        // The partitions of output 1 are cleared unless it switches on arming
        // or disarming.
        if (event1 != 2 && event1 != 3 && (*record)[28603] != 0)
            expected[28603] = 0;
        EXPECT_EQ(loadSave(page, *record), expected) << "seed " << seed;
        // The expected normalisation is written back into the record, so the second pass checks
        // that a normalised record is a fixed point of load and save.
        for (const auto &[offset, value] : expected)
            (*record)[size_t(offset)] = std::uint8_t(value);
        EXPECT_EQ(loadSave(page, *record), Diff{}) << "second pass, seed " << seed;
    }
}

TEST_F(NortakPgm, GridShowsThirtyTwoOutputsAndCarriesTheHiddenOne)
{
    // 33 rows: outputs 1 to 32 are shown, and grid row 32 (output 33) is hidden.
    ASSERT_EQ(grid.rowCount(), 33);
    EXPECT_FALSE(grid.isRowHidden(31));
    EXPECT_TRUE(grid.isRowHidden(32));
    EXPECT_EQ(cell(1, 0), "PGM1");
    EXPECT_EQ(cell(2, 0), "PGM1 do MDP 01");
    EXPECT_EQ(cell(7, 0), "PGM2 do MDP 02");
    EXPECT_EQ(cell(17, 0), "PGM4 do MDP 04");
    EXPECT_EQ(cell(18, 0), "PGM SF 01");
    EXPECT_EQ(cell(32, 0), "PGM SF 15");

    // 45811 and 45827 are the event and mode bytes of the hidden row: 45796 + 15 and 45812 + 15.
    // The empty diff shows that the hidden row carries its bytes through a save unchanged.
    Record record = zeroed();
    (*record)[45811] = 25; // wireless output 16
    (*record)[45827] = 200;
    EXPECT_EQ(loadSave(page, *record), Diff{});
}

TEST_F(NortakPgm, EachCellWritesOnlyItsOwnBytes)
{
    struct Case {
        int row;
        int column;
        const char *text;
        Diff expected;
    };
    // The cases show where each byte lives. For outputs 2 to 17, the event is at 28568 + row and
    // the mode at 28585 + row (row 9 gives 28577). For wireless rows 18 to 32, the event is at
    // 45778 + row and the mode at 45794 + row (row 18 gives 45796 and 45812).
    const Case cases[] = {
        {1, NortakPgmPage::ColEvento, "Reportagem de eventos", {{28586, 0x04}}},
        {1, NortakPgmPage::ColEvento, "Dispositivo sem fio", {{28586, 0x0C}}},
        {1, NortakPgmPage::ColModo, "Pulso 3 segundos", {{28586, 0x30}}},
        {1, NortakPgmPage::ColModo, "Pelo tempo de sirene", {{28586, 0x90}}},
        {2, NortakPgmPage::ColEvento, "Acionamento na ativação da partição B", {{28570, 2}}},
        {2, NortakPgmPage::ColModo, "Pulso 1 segundo", {{28587, 1}}},
        {9, NortakPgmPage::ColEvento, "Acionamento no disparo do bloco 8", {{28577, 24}}},
        {17, NortakPgmPage::ColEvento, "Acionamento por data e hora programada", {{28585, 25}}},
        {17, NortakPgmPage::ColModo, "Pulso 8 segundos", {{28602, 8}}},
        // A partition's alarm switches for the siren's time.
        {5, NortakPgmPage::ColEvento, "Acionamento no disparo da partição H", {{28573, 16}, {28590, 9}}},
        // The weekly times start a wireless output with the shortest pulse.
        {18, NortakPgmPage::ColEvento, "Acionamento por data e hora programada", {{45796, 25}, {45812, 10}}},
        {32, NortakPgmPage::ColEvento, "Acionamento por data e hora programada", {{45810, 25}, {45826, 10}}},
    };
    // Each case starts from a fresh zeroed record and saves over a copy. The diff therefore holds
    // only the edited cell's bytes and any bytes its edit forces, such as the mode that a
    // partition alarm or the weekly times bring with them.
    for (const Case &c : cases) {
        Record record = zeroed();
        page.load(*record);
        setCell(c.row, c.column, QString::fromUtf8(c.text));
        auto out = std::make_unique<NortakRecord>(*record);
        page.save(*out);
        EXPECT_EQ(differingBytes(*record, *out), c.expected) << "row " << c.row << " " << c.text;
    }
}

TEST_F(NortakPgm, PartitionBoxesOwnOneBitEachAndOpenOnlyOnArmingOrDisarming)
{
    const char letters[] = "ABCDEFGH";
    // For event 0x02 every box is enabled. Ticking letter p sets bit p of 28603, so C gives 0x04
    // and H gives 0x80.
    for (int p = 0; p < 8; ++p) {
        Record record = zeroed();
        (*record)[28586] = 0x02; // "Ativação do sistema"
        page.load(*record);
        ASSERT_TRUE(partition(letters[p])->isEnabled());
        partition(letters[p])->click();
        auto out = std::make_unique<NortakRecord>(*record);
        page.save(*out);
        EXPECT_EQ(differingBytes(*record, *out), (Diff{{28603, 1 << p}})) << letters[p];
    }

    // E..H load from the high bits, apart from A..D.
    Record record = zeroed();
    (*record)[28586] = 0x03;
    (*record)[28603] = 0xA0;
    page.load(*record);
    EXPECT_FALSE(partition('A')->isChecked());
    EXPECT_TRUE(partition('F')->isChecked());
    EXPECT_TRUE(partition('H')->isChecked());
    EXPECT_FALSE(partition('E')->isChecked());

    // Any other event closes and clears them.
    setCell(1, NortakPgmPage::ColEvento, "Reportagem de eventos");
    EXPECT_FALSE(partition('F')->isEnabled());
    EXPECT_FALSE(partition('F')->isChecked());
    auto out = std::make_unique<NortakRecord>(*record);
    page.save(*out);
    EXPECT_EQ((*out)[28603], 0);
    // Switching back to disarming enables the boxes again.
    setCell(1, NortakPgmPage::ColEvento, "Desativação do sistema");
    EXPECT_TRUE(partition('A')->isEnabled());
}

TEST_F(NortakPgm, UntickingPartitionAOfArmingOutputClearsBitZero)
{
    Record record = zeroed();
    (*record)[28586] = 0x02;
    (*record)[28603] = 0x11;
    page.load(*record);
    EXPECT_EQ(cell(1, NortakPgmPage::ColEvento), QString::fromUtf8("Ativação do sistema"));
    ASSERT_TRUE(partition('A')->isChecked());
    partition('A')->click();
    auto out = std::make_unique<NortakRecord>(*record);
    page.save(*out);
    EXPECT_EQ(differingBytes(*record, *out), (Diff{{28603, 0x10}}));
}

TEST_F(NortakPgm, PartitionAlarmOfOutputFiveOffersOnlyTheSirenTime)
{
    // Output 5's event is at 28573. Code 12 reads as the alarm of partition D, and mode byte 28590
    // = 9 is the siren's time.
    Record record = zeroed();
    (*record)[28573] = 12;
    (*record)[28590] = 9;
    page.load(*record);
    EXPECT_EQ(cell(5, NortakPgmPage::ColEvento), QString::fromUtf8("Acionamento no disparo da partição D"));
    EXPECT_EQ(page.modeChoices(5), QStringList{"Pelo tempo de sirene"});
    // Setting the only mode offered keeps the cell's text, and a load followed by a save still
    // changes nothing.
    setCell(5, NortakPgmPage::ColModo, "Pelo tempo de sirene");
    EXPECT_EQ(cell(5, NortakPgmPage::ColModo), "Pelo tempo de sirene");
    EXPECT_EQ(loadSave(page, *record), Diff{});

    // Leaving the alarm drops the siren's time.
    setCell(5, NortakPgmPage::ColEvento, "Acionamento por senha ou disp. RF");
    EXPECT_EQ(cell(5, NortakPgmPage::ColModo), "Liga / Desliga");
    EXPECT_EQ(page.modeChoices(5).size(), 9);
    EXPECT_FALSE(page.modeChoices(5).contains("Pelo tempo de sirene"));
    EXPECT_EQ(page.eventChoices(5).size(), 26);
}

TEST_F(NortakPgm, OutputOneEventsNineToTwelveAreNoPartitionAlarms)
{
    // 0x29 splits into event 9 (low nibble) and a 2-second pulse (high nibble 2).
    Record record = zeroed();
    (*record)[28586] = 0x29; // "Disparo ou pânico silenciosos", two-second pulse
    page.load(*record);
    EXPECT_EQ(cell(1, NortakPgmPage::ColModo), "Pulso 2 segundos");
    const QStringList modes = page.modeChoices(1);
    // For output 1 the mode list has 10 entries, with the siren's time last. It offers 11 events,
    // fewer than the 26 of outputs 2 to 17.
    EXPECT_EQ(modes.size(), 10);
    EXPECT_EQ(modes.last(), "Pelo tempo de sirene");
    // Changing output 1's event keeps its mode, unlike output 5, whose mode changes when it leaves
    // a partition alarm.
    setCell(1, NortakPgmPage::ColEvento, "Dispositivo sem fio");
    EXPECT_EQ(cell(1, NortakPgmPage::ColModo), "Pulso 2 segundos");
    setCell(1, NortakPgmPage::ColModo, "Pelo tempo de sirene");
    EXPECT_EQ(cell(1, NortakPgmPage::ColModo), "Pelo tempo de sirene");
    EXPECT_EQ(page.eventChoices(1).size(), 11);

    // A wireless output whose byte says 9 has no partition alarm either.
    (*record)[45796] = 9;
    page.load(*record);
    EXPECT_EQ(page.modeChoices(18), QStringList{"Liga / Desliga"});
}

TEST_F(NortakPgm, WirelessPulseLengthsTravelWhole)
{
    // Event 25 is the weekly times. For this event the mode byte holds the pulse length itself,
    // 100 here, shown as "Pulso de 100".
    Record record = zeroed();
    (*record)[45796] = 25;
    (*record)[45812] = 100;
    page.load(*record);
    EXPECT_EQ(cell(18, NortakPgmPage::ColModo), "Pulso de 100");
    const QStringList modes = page.modeChoices(18);
    // Pulse lengths run from 10 to 255, which is 255 - 10 + 1 = 246 choices.
    ASSERT_EQ(modes.size(), 246);
    EXPECT_EQ(modes.first(), "Pulso de 010");
    EXPECT_EQ(modes.last(), "Pulso de 255");
    EXPECT_EQ(page.eventChoices(18),
              (QStringList{"Acionamento por senha ou disp. RF", "Acionamento por data e hora programada"}));
    EXPECT_EQ(loadSave(page, *record), Diff{});

    setCell(18, NortakPgmPage::ColModo, "Pulso de 255");
    auto out = std::make_unique<NortakRecord>(*record);
    page.save(*out);
    EXPECT_EQ(differingBytes(*record, *out), (Diff{{45812, 255}}));

    // Leaving the weekly times takes the row back to on/off.
    setCell(18, NortakPgmPage::ColEvento, "Acionamento por senha ou disp. RF");
    EXPECT_EQ(cell(18, NortakPgmPage::ColModo), "Liga / Desliga");
}

TEST(NortakPgmModes, PulseValueIsTheNumberTheTextEndsWith)
{
    // The number in a "Pulso de" text is parsed whether or not it has leading zeros. A text that
    // does not parse, or a number above 255, falls back to 10, the shortest pulse.
    EXPECT_EQ(nortakPgmModeCode("Pulso de 100"), 100);
    EXPECT_EQ(nortakPgmModeCode("Pulso de 010"), 10);
    EXPECT_EQ(nortakPgmModeCode("Pulso de 42"), 42);
    EXPECT_EQ(nortakPgmModeCode("Pulso de 255"), 255);
    EXPECT_EQ(nortakPgmModeCode("Pulso de xyz"), 10);
    EXPECT_EQ(nortakPgmModeCode("Pulso de 999"), 10);
    // The other codings: "Pulso N segundos" gives N, the siren's time gives 9, and any unknown
    // text gives 0. Going the other way, nortakPgmModeText pads the number to three digits.
    EXPECT_EQ(nortakPgmModeCode("Pulso 7 segundos"), 7);
    EXPECT_EQ(nortakPgmModeCode("Pelo tempo de sirene"), 9);
    EXPECT_EQ(nortakPgmModeCode("anything"), 0);
    EXPECT_EQ(nortakPgmModeText(37), "Pulso de 037");
}

TEST_F(NortakPgm, OutputOneOlderTextsSaveTheirCodes)
{
    Record record = zeroed();
    (*record)[28586] = 0x06; // no text of its own: the cell is empty
    EXPECT_EQ(loadSave(page, *record), Diff{});
    EXPECT_EQ(cell(1, NortakPgmPage::ColEvento), "");
    struct Case {
        const char *text;
        int code;
    };
    // The record starts at 0x01, whose mode nibble is 0, so the saved byte equals the event code.
    // Older texts still map to codes 6 and 11; the "sem fio" and "Somente por telefone" texts, and
    // unknown text, give 0.
    for (const Case &c : {Case{"Corte da linha telefônica", 6}, Case{"Somente por telefone", 0},
                          Case{"Acionamento por senha ou disp. sem fio", 0}, Case{"Abertura da zona 01", 11},
                          Case{"não é um evento", 0}}) {
        (*record)[28586] = 0x01;
        page.load(*record);
        setCell(1, NortakPgmPage::ColEvento, QString::fromUtf8(c.text));
        auto out = std::make_unique<NortakRecord>(*record);
        page.save(*out);
        EXPECT_EQ((*out)[28586], c.code) << c.text;
    }
}

TEST_F(NortakPgm, EditsMarkChangedLoadingDoesNot)
{
    // The spy is attached before load, so a count of 0 proves that loading emits no `changed`,
    // while one cell edit emits it at least once.
    QSignalSpy spy(&page, &NortakPage::changed);
    Record record = randomRecord(9);
    page.load(*record);
    EXPECT_EQ(spy.count(), 0);
    setCell(3, NortakPgmPage::ColModo, "Pulso 4 segundos");
    EXPECT_GE(spy.count(), 1);
}

TEST_F(NortakPgm, ReadOnlyRefusesEdits)
{
    // Event 0x02 enables partition A, so the checks below show that read-only mode disables it and
    // that leaving read-only mode enables it again.
    Record record = zeroed();
    (*record)[28586] = 0x02;
    page.load(*record);
    page.setReadOnly(true);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    // Every visible row, 1 to 32, loses the editable flag on both its event and mode cells.
    for (int row = 1; row <= 32; ++row) {
        EXPECT_FALSE(grid.item(row - 1, NortakPgmPage::ColEvento)->flags() & Qt::ItemIsEditable);
        EXPECT_FALSE(grid.item(row - 1, NortakPgmPage::ColModo)->flags() & Qt::ItemIsEditable);
    }
    EXPECT_FALSE(partition('A')->isEnabled());
    page.setReadOnly(false);
    EXPECT_TRUE(grid.item(0, NortakPgmPage::ColEvento)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(partition('A')->isEnabled());
}

TEST_F(NortakPgm, DifferingCellsAreRed)
{
    Record record = zeroed();
    (*record)[28586] = 0x02;
    // The reference differs from the record at three places. 28586 differs only in its high nibble
    // (0x12 against 0x02), so output 1's mode cell turns red and its event cell does not.
    auto reference = std::make_unique<NortakRecord>(*record);
    (*reference)[28571] = 5;    // row 3's event
    (*reference)[28586] = 0x12; // output 1's mode only
    (*reference)[28603] = 0x04; // partition C
    page.load(*record);
    page.colour(*record, reference.get());
    auto colourAt = [&](int row, int column) {
        return grid.item(row - 1, column)->data(Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(colourAt(3, NortakPgmPage::ColEvento), kDiferente);
    EXPECT_EQ(colourAt(3, NortakPgmPage::ColModo), kIgual);
    EXPECT_EQ(colourAt(4, NortakPgmPage::ColEvento), kIgual);
    EXPECT_EQ(colourAt(1, NortakPgmPage::ColModo), kDiferente);
    EXPECT_EQ(colourAt(1, NortakPgmPage::ColEvento), kIgual);
    // Colours are checked per box: only the box whose bit differs (C, bit 2 of 28603) is red.
    EXPECT_EQ(textColourOf(page, "PGM1_PartC"), kDiferente);
    EXPECT_EQ(textColourOf(page, "PGM1_PartB"), kIgual);
    // A null reference resets every colour to kIgual.
    page.colour(*record, nullptr);
    EXPECT_EQ(colourAt(3, NortakPgmPage::ColEvento), kIgual);
}

// --- "PGM Programada" ---------------------------------------------------------------------------

class NortakPgmProgramada : public ::testing::Test {
protected:
    NortakPgmProgramada()
    {
        // Errors are collected as "caption|text" strings so that the tests can count them and read
        // their wording.
        page.showError = [this](const QString &caption, const QString &text) {
            errors.push_back(caption + u'|' + text);
        };
    }
    std::unique_ptr<NortakPage> owned{newNortakPgmProgramadaPage(nullptr)};
    NortakPgmProgramadaPage &page = *static_cast<NortakPgmProgramadaPage *>(owned.get());
    QTableWidget &grid = *page.grid();
    QStringList errors;

    // Output i = 1..31 sits in grid row i + 1; day d in columns 1 + 2d (on)
    // and 2 + 2d (off).
    QTableWidgetItem *cell(int output, int day, bool on) { return grid.item(output + 1, 1 + 2 * day + (on ? 0 : 1)); }
};

TEST_F(NortakPgmProgramada, LoadSaveKeepsValidTimesAndZeroesTheOthers)
{
    for (unsigned seed : {11u, 12u}) {
        Record record = randomRecord(seed);
        Diff expected;
        // On times start at 45828 and off times at 46262. Each block holds 217 pairs, 31 outputs ×
        // 7 days, of minute (≤ 59) then hour (≤ 23).
        for (int base : {45828, 46262}) {
            for (int pair = 0; pair < 217; ++pair)
                expectTimeOrZeros(*record, expected, base + 2 * pair, 59, 23);
        }
        EXPECT_EQ(loadSave(page, *record), expected);
        for (const auto &[offset, value] : expected)
            (*record)[size_t(offset)] = std::uint8_t(value);
        EXPECT_EQ(loadSave(page, *record), Diff{});
    }
}

TEST_F(NortakPgmProgramada, CaptionsAndStartingCells)
{
    // 15 columns: the output captions, then an on and an off column for each of the 7 days.
    EXPECT_EQ(grid.rowCount(), 33);
    EXPECT_EQ(grid.columnCount(), 15);
    // An untouched cell shows the empty mask "  :  ".
    EXPECT_EQ(cell(1, 0, true)->text(), "  :  ");
    EXPECT_EQ(grid.item(0, 1)->text(), "Domingo");
    EXPECT_EQ(grid.item(0, 13)->text(), QString::fromUtf8("Sábado"));
    EXPECT_EQ(grid.item(1, 1)->text(), "Ativa");
    EXPECT_EQ(grid.item(1, 2)->text(), "Desat.");
    EXPECT_EQ(grid.item(2, 0)->text(), "PGM1 do MDP 01");
    EXPECT_EQ(grid.item(17, 0)->text(), "PGM4 do MDP 04");
    EXPECT_EQ(grid.item(18, 0)->text(), "PGM SF 01");
    EXPECT_EQ(grid.item(32, 0)->text(), "PGM SF 15");
}

TEST_F(NortakPgmProgramada, EachCellWritesMinuteThenHourAtItsOwnPlace)
{
    struct Case {
        int output;
        int day;
        bool on;
        const char *text;
        Diff expected;
    };
    // Each time sits at base + 14 × (output - 1) + 2 × day, minute first. Example: output 31, day
    // 6, off gives 46262 + 420 + 12 = 46694. For "00:01" only the minute byte changes, because the
    // hour was already 0.
    const Case cases[] = {
        {1, 0, true, "07:30", {{45828, 30}, {45829, 7}}},   {1, 0, false, "18:45", {{46262, 45}, {46263, 18}}},
        {2, 3, true, "12:05", {{45848, 5}, {45849, 12}}},   {31, 6, false, "23:59", {{46694, 59}, {46695, 23}}},
        {16, 1, true, "00:01", {{45828 + 14 * 15 + 2, 1}}},
    };
    for (const Case &c : cases) {
        Record record = zeroed();
        page.load(*record);
        cell(c.output, c.day, c.on)->setText(QString::fromLatin1(c.text));
        auto out = std::make_unique<NortakRecord>(*record);
        page.save(*out);
        EXPECT_EQ(differingBytes(*record, *out), c.expected) << c.output << " " << c.day << " " << c.text;
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(NortakPgmProgramada, WrongTimeShowsTheErrorAndLeavesMidnight)
{
    // Output 2, Monday, on is 45828 + 14 + 2. The minute is at that offset and the hour at the
    // next one.
    Record record = zeroed();
    (*record)[45828 + 14 + 2] = 30; // output 2, Monday: 08:30
    (*record)[45828 + 14 + 3] = 8;
    page.load(*record);
    EXPECT_EQ(cell(2, 1, true)->text(), "08:30");
    QSignalSpy spy(&page, &NortakPage::changed);
    // 24 is no hour. The cell is reset to 00:00, and one error is raised that names the column,
    // the day and the output's caption.
    cell(2, 1, true)->setText("24:00");
    EXPECT_EQ(cell(2, 1, true)->text(), "00:00");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0],
              QString::fromUtf8("Erro|Horário \"24:00\" é incorreto para coluna Ativa de Segunda para PGM2 do MDP 01"));
    EXPECT_GE(spy.count(), 1);
    // Output 20 is the fourth wireless output. Minute 60 is refused just as hour 24 is.
    cell(20, 0, false)->setText("12:60");
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].endsWith("Desat. de Domingo para PGM SF 04"));
    // An emptied cell is midnight, with no error.
    cell(3, 2, true)->setText("  :  ");
    EXPECT_EQ(cell(3, 2, true)->text(), "00:00");
    EXPECT_EQ(errors.size(), 2);
}

TEST_F(NortakPgmProgramada, ReadOnlyAndColours)
{
    Record record = zeroed();
    auto reference = std::make_unique<NortakRecord>(*record);
    (*reference)[45829] = 1; // output 1, Sunday on: hour
    page.load(*record);
    // A cell turns red when either of its two bytes differs. Here only the hour byte of output 1's
    // Sunday on time does.
    page.colour(*record, reference.get());
    EXPECT_EQ(cell(1, 0, true)->data(Qt::ForegroundRole).value<QColor>(), kDiferente);
    EXPECT_EQ(cell(1, 0, false)->data(Qt::ForegroundRole).value<QColor>(), kIgual);
    EXPECT_EQ(cell(1, 1, true)->data(Qt::ForegroundRole).value<QColor>(), kIgual);

    page.setReadOnly(true);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(cell(31, 6, false)->flags() & Qt::ItemIsEditable);
    page.setReadOnly(false);
    EXPECT_TRUE(cell(31, 6, false)->flags() & Qt::ItemIsEditable);
}

// --- "Atv/Dtv Programada" -----------------------------------------------------------------------

class NortakAtvDtv : public ::testing::Test {
protected:
    std::unique_ptr<NortakPage> owned{newNortakAtvDtvPage(nullptr)};
    NortakPage &page = *owned;

    // Loads `record`, runs `action` on the page's controls, then saves over a copy. The result is
    // the set of bytes the action changed.
    Diff edit(const NortakRecord &record, const std::function<void()> &action)
    {
        page.load(record);
        action();
        auto out = std::make_unique<NortakRecord>(record);
        page.save(*out);
        return differingBytes(record, *out);
    }
};

bool validBcdDate(int day, int month)
{
    // Reads each byte as two BCD digits and returns -1 when a nibble is above 9. Example: 0x31
    // gives 31, while 0x1A gives -1.
    auto bcd = [](int b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9 ? (b >> 4) * 10 + (b & 0x0F) : -1; };
    const int d = bcd(day), m = bcd(month);
    // Day or month 0 counts as no date. The year 2000 is a leap year, so 29 February passes.
    return d > 0 && m > 0 && QDate::isValid(2000, m, d);
}

TEST_F(NortakAtvDtv, LoadSaveNormalisesOnlyWhatTheControlsCannotHold)
{
    for (unsigned seed : {21u, 22u, 23u}) {
        Record record = randomRecord(seed);
        (*record)[28549] = 0;    // holiday 0 unused, month byte left set
        (*record)[28551] = 0x1A; // holiday 1: day not BCD
        (*record)[28553] = 0x31; // holiday 2: 31 December
        (*record)[28554] = 0x12;
        Diff expected;
        // 28511 and 28512 are always saved as 0.
        for (int offset : {28511, 28512}) {
            if ((*record)[size_t(offset)] != 0)
                expected[offset] = 0;
        }
        // 28513 is clamped to 99, its spin box's maximum.
        if ((*record)[28513] > 99)
            expected[28513] = 99;
        // Arming times start at 28516 and disarming times at 28533. Each holds 8 days of hour (≤
        // 23) then minute (≤ 59), the reverse of the weekly PGM times.
        for (int base : {28516, 28533}) {
            for (int day = 0; day < 8; ++day)
                expectTimeOrZeros(*record, expected, base + 2 * day, 23, 59);
        }
        // Ten holidays of day then month, from 28549. A day of 0 also zeroes the month, and an
        // invalid date becomes 1 January (1, 1).
        for (int k = 0; k < 10; ++k) {
            const int day = 28549 + 2 * k;
            const int d = (*record)[size_t(day)], m = (*record)[size_t(day) + 1];
            int nd = d, nm = m;
            if (d == 0)
                nm = 0;
            else if (!validBcdDate(d, m))
                nd = nm = 1;
            if (nd != d)
                expected[day] = nd;
            if (nm != m)
                expected[day + 1] = nm;
        }
        EXPECT_EQ(loadSave(page, *record), expected) << "seed " << seed;
        for (const auto &[offset, value] : expected)
            (*record)[size_t(offset)] = std::uint8_t(value);
        EXPECT_EQ(loadSave(page, *record), Diff{});
    }
}

TEST_F(NortakAtvDtv, EachControlWritesOnlyItsOwnBits)
{
    struct Case {
        const char *control;
        Diff expected;
    };
    // Boxes ticked on a zeroed record (28511..28512 are 0 already).
    const Case boxes[] = {
        {"cbHbDom", {{28515, 0x01}}},           {"cbHbSab", {{28515, 0x40}}},
        {"cbHbFer", {{28515, 0x80}}},           {"cbDbSeg", {{28532, 0x02}}},
        {"cbDbFer", {{28532, 0x80}}},           {"chkAutoAtivPartASmart", {{0, 0x20}}},
        {"chkAutoAtivPartBSmart", {{0, 0x40}}}, {"chkAutoAtivPartCSmart", {{3, 0x20}}},
        {"chkAutoAtivPartDSmart", {{3, 0x40}}}, {"chkAutoAtivPartESmart", {{8, 0x10}}},
        {"chkAutoAtivPartHSmart", {{8, 0x80}}},
    };
    Record record = zeroed();
    for (const Case &c : boxes)
        EXPECT_EQ(edit(*record, [&] { find<QCheckBox>(page, c.control)->click(); }), c.expected) << c.control;

    // Flag bytes shared with other pages keep their other bits.
    Record ones = zeroed();
    (*ones)[0] = 0xFF;
    (*ones)[3] = 0xFF;
    (*ones)[8] = 0xFF;
    EXPECT_EQ(edit(*ones, [&] { find<QCheckBox>(page, "chkAutoAtivPartBSmart")->click(); }), (Diff{{0, 0xBF}}));
    EXPECT_EQ(edit(*ones, [&] { find<QCheckBox>(page, "chkAutoAtivPartGSmart")->click(); }), (Diff{{8, 0xBF}}));

    // Arming Sunday is the first time pair, with the hour at 28516. The eighth pair, the holiday
    // disarming time, is at 28533 + 14 = 28547.
    EXPECT_EQ(edit(*record, [&] { find<QTimeEdit>(page, "dtHbDom")->setTime(QTime(7, 30)); }),
              (Diff{{28516, 7}, {28517, 30}}));
    EXPECT_EQ(edit(*record, [&] { find<QTimeEdit>(page, "dtDbFer")->setTime(QTime(23, 59)); }),
              (Diff{{28547, 23}, {28548, 59}}));
    EXPECT_EQ(edit(*record, [&] { find<QSpinBox>(page, "seIntervSinc")->setValue(255); }), (Diff{{28514, 255}}));
    EXPECT_EQ(edit(*record, [&] { find<QSpinBox>(page, "seTmpInatividadeSmart")->setValue(99); }), (Diff{{28513, 99}}));
    // Holiday 9 is at 28549 + 2 × 9 = 28567. 25 December is saved as BCD 0x25, 0x12.
    EXPECT_EQ(edit(*record,
                   [&] {
                       find<QCheckBox>(page, "cbFer9")->click();
                       find<QDateEdit>(page, "dtFer9")->setDate(QDate(2000, 12, 25));
                   }),
              (Diff{{28567, 0x25}, {28568, 0x12}}));
}

TEST_F(NortakAtvDtv, BoundsAndHolidays)
{
    // One record covers every normalisation at once: 150 is out of range, 28511 and 28512 are set,
    // hour 24 is out of range, and three holidays of different kinds are present.
    Record record = zeroed();
    (*record)[28513] = 150;
    (*record)[28511] = 7;
    (*record)[28512] = 8;
    (*record)[28516] = 24; // arming Sunday 24:00
    (*record)[28551] = 0x1A;
    (*record)[28552] = 0x05;
    (*record)[28553] = 0x31;
    (*record)[28554] = 0x12;
    (*record)[28555] = 0x00;
    (*record)[28556] = 0x12;
    page.load(*record);
    // The spin box clamps 150 to its maximum of 99.
    EXPECT_EQ(find<QSpinBox>(page, "seTmpInatividadeSmart")->value(), 99);
    EXPECT_EQ(find<QTimeEdit>(page, "dtHbDom")->time(), QTime(0, 0, 1));
    // A day that is not BCD still counts as a holiday in use, shown as 1 January.
    EXPECT_TRUE(find<QCheckBox>(page, "cbFer1")->isChecked());
    EXPECT_EQ(find<QDateEdit>(page, "dtFer1")->date().day(), 1);
    EXPECT_EQ(find<QDateEdit>(page, "dtFer1")->date().month(), 1);
    EXPECT_TRUE(find<QCheckBox>(page, "cbFer2")->isChecked());
    EXPECT_EQ(find<QDateEdit>(page, "dtFer2")->date().day(), 31);
    EXPECT_EQ(find<QDateEdit>(page, "dtFer2")->date().month(), 12);
    // Holiday 3 has day 0, so its box is unticked and its date disabled, although its month byte
    // was 0x12.
    EXPECT_FALSE(find<QCheckBox>(page, "cbFer3")->isChecked());
    EXPECT_FALSE(find<QDateEdit>(page, "dtFer3")->isEnabled());
    EXPECT_EQ(find<QSpinBox>(page, "seIntervSinc")->maximum(), 255);

    auto out = std::make_unique<NortakRecord>(*record);
    page.save(*out);
    // 28517 was already 0, so only the hour byte of the Sunday time shows in the diff. Holiday 3's
    // month 28556 is zeroed.
    EXPECT_EQ(differingBytes(*record, *out),
              (Diff{{28511, 0}, {28512, 0}, {28513, 99}, {28516, 0}, {28551, 1}, {28552, 1}, {28556, 0}}));

    // Unticking a holiday resets its date and stores 0, 0.
    page.load(*record);
    // Unticking holiday 2 disables its date, resets it to January, and makes the save write 0, 0.
    find<QCheckBox>(page, "cbFer2")->click();
    EXPECT_FALSE(find<QDateEdit>(page, "dtFer2")->isEnabled());
    EXPECT_EQ(find<QDateEdit>(page, "dtFer2")->date().month(), 1);
    page.save(*out);
    EXPECT_EQ((*out)[28553], 0);
    EXPECT_EQ((*out)[28554], 0);
}

TEST_F(NortakAtvDtv, ReadOnlyColoursAndChanged)
{
    Record record = zeroed();
    (*record)[28549] = 0x01;
    (*record)[28550] = 0x01;
    QSignalSpy spy(&page, &NortakPage::changed);
    page.load(*record);
    EXPECT_EQ(spy.count(), 0);
    // One click emits `changed` exactly once.
    find<QCheckBox>(page, "cbHbQua")->click();
    EXPECT_EQ(spy.count(), 1);

    page.setReadOnly(true);
    for (const char *name : {"cbHbDom", "dtDbSab", "cbFer0", "dtFer0", "seIntervSinc", "seTmpInatividadeSmart",
                             "chkAutoAtivPartASmart", "chkAutoAtivPartHSmart"})
        EXPECT_FALSE(find<QWidget>(page, name)->isEnabled()) << name;
    // Leaving read-only mode enables a holiday's date only when its box is ticked.
    page.setReadOnly(false);
    EXPECT_TRUE(find<QWidget>(page, "dtFer0")->isEnabled());
    EXPECT_FALSE(find<QWidget>(page, "dtFer1")->isEnabled());

    // 0x04 in 28532 is bit 2 (Tuesday), and 0x20 in byte 8 is bit 5 (partition F). Only those two
    // boxes turn red.
    auto reference = std::make_unique<NortakRecord>(*record);
    (*reference)[28532] = 0x04; // disarming Tuesday
    (*reference)[8] = 0x20;     // partition F
    page.colour(*record, reference.get());
    EXPECT_EQ(textColourOf(page, "cbDbTer"), kDiferente);
    EXPECT_EQ(textColourOf(page, "cbDbSeg"), kIgual);
    EXPECT_EQ(textColourOf(page, "chkAutoAtivPartFSmart"), kDiferente);
    EXPECT_EQ(textColourOf(page, "chkAutoAtivPartESmart"), kIgual);
}

} // namespace
} // namespace qel::editor
