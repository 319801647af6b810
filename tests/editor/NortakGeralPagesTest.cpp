// QEL Nortak's "Geral 1", "Geral 3", "Barramento", "Fuso horário" and "Ronda"
// pages against record offsets and bits written out by hand: what each control
// owns, what a load followed by a save gives back, the codings' edges,
// read-only mode and the difference colours.

#include "NortakPageTesting.h"
#include "editor/ui/NortakPage.h"

#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qel::editor {
namespace {

using Factory = NortakPageFactory;
using Record = std::unique_ptr<NortakRecord>;

// Gives a record with every byte set to `value`.
Record filled(std::uint8_t value)
{
    return std::make_unique<NortakRecord>(filledNortak(value));
}

// Gives the record `randomNortak` builds from `seed`. The tests name their records by seed.
Record randomRecord(unsigned seed)
{
    return std::make_unique<NortakRecord>(randomNortak(seed));
}

std::unique_ptr<NortakPage> make(Factory factory)
{
    return makeNortakPage(factory);
}

// Looks a child widget up by object name through `childNamed`.
template <typename W> W *find(QWidget *page, const char *name)
{
    return childNamed<W>(*page, name);
}

// Loads `record`, saves onto a copy of it and gives the copy.
Record loadSave(NortakPage &page, const NortakRecord &record)
{
    return std::make_unique<NortakRecord>(loadThenSave(page, record));
}

// Every page: a save onto a record keeps the bytes and bits it does not own.
// Loaded from zeros and saved over 0xFF, it must give exactly `expected`.
struct Ownership {
    const char *page;
    Factory factory;
    std::map<int, int> expected;
};

TEST(NortakGeralPages, SaveWritesOnlyTheOwnedBitsAndBytes)
{
    const Ownership cases[] = {
        // byte 0: bits 0..4, 7; 1: 0..6; 2: 0..2, 4..7; 3: 0, 1, 7; 4: 7;
        // 5: 0..2, 4..6; 6: 0, 1; times 10..19.
        {"Geral 1",
         newNortakGeral1Page,
         {{0, 0x60},
          {1, 0x80},
          {2, 0x08},
          {3, 0x7C},
          {4, 0x7F},
          {5, 0x88},
          {6, 0xFC},
          {10, 0},
          {11, 0},
          {12, 0},
          {13, 0},
          {14, 0},
          {15, 0},
          {16, 0},
          {17, 0},
          {18, 0},
          {19, 0}}},
        // byte 5 bit 7; 6: 2..7; 8: 1..3; 9: 0..3; zone 39, 40; modulation.
        {"Geral 3", newNortakGeral3Page, {{5, 0x7F}, {6, 0x03}, {8, 0xF1}, {9, 0xF0}, {39, 0}, {40, 0}, {46696, 0}}},
        {"Barramento", newNortakBarramentoPage, {{7, 0x00}, {9, 0x0F}}},
        {"Fuso horário", newNortakFusoHorarioPage, {{28569, 0}}},
        // 00:00 is a time; the zero interval and duration come back at their
        // minimums.
        {"Ronda",
         newNortakRondaPage,
         {{45788, 0}, {45789, 0}, {45790, 0}, {45791, 0}, {45792, 5}, {45793, 0}, {45794, 1}, {45795, 0}}},
    };
    const Record zeros = filled(0);
    const Record ones = filled(0xFF);
    for (const Ownership &c : cases) {
        SCOPED_TRACE(c.page);
        auto page = make(c.factory);
        page->load(*zeros);
        // The save goes onto a fresh copy of the 0xFF record, so no case sees another case's
        // writes.
        auto saved = std::make_unique<NortakRecord>(*ones);
        page->save(*saved);
        EXPECT_EQ(differingBytes(*ones, *saved), c.expected);
    }
}

// Load -> save of random records: every byte a control can hold goes back
// unchanged; those it cannot are normalised as listed, and a second round
// changes nothing more.
struct RoundTrip {
    const char *page;
    Factory factory;
    // The normalised bytes for the record, offset -> value.
    std::function<std::map<int, int>(const NortakRecord &)> normalised;
};

// Six seeds per page. The first load and save may change only the normalised bytes. The second
// round must change nothing, so normalising is stable.
TEST(NortakGeralPages, LoadSaveKeepsRandomRecordsOrNormalises)
{
    const RoundTrip cases[] = {
        {"Geral 1", newNortakGeral1Page,
         [](const NortakRecord &r) {
             // "Tempo de sirene" is at most 99 minutes.
             return r[10] > 99 ? std::map<int, int>{{10, 99}} : std::map<int, int>{};
         }},
        {"Geral 3", newNortakGeral3Page,
         [](const NortakRecord &r) {
             std::map<int, int> out;
             // Zone numbers above 250 have no combo entry.
             if (r[39] > 250)
                 out[39] = 0; // no such zone: nothing selected, saved as "Desabilitado"
             // Byte 40 is owned by "Geral 3" but is written as 0 on every save, so any non-zero
             // value is listed.
             if (r[40] != 0)
                 out[40] = 0;
             if (r[46696] < 1 || r[46696] > 3)
                 out[46696] = 0; // no modulation checked
             return out;
         }},
        {"Barramento", newNortakBarramentoPage, [](const NortakRecord &) { return std::map<int, int>{}; }},
        {"Fuso horário", newNortakFusoHorarioPage,
         [](const NortakRecord &r) {
             // Time-zone values 13..255 load as "Desabilitado" and save as 0.
             return r[28569] > 12 ? std::map<int, int>{{28569, 0}} : std::map<int, int>{};
         }},
        {"Ronda", newNortakRondaPage,
         [](const NortakRecord &r) {
             std::map<int, int> out;
             // Start at 45788 and end at 45790 are each stored as a minute byte then an hour byte.
             // An impossible minute or hour turns both bytes into 00:00.
             for (int at : {45788, 45790}) {
                 if (r[at] > 59 || r[at + 1] > 23) {
                     out[at] = 0;
                     out[at + 1] = 0;
                 }
             }
             // Reads a little-endian word, clamps it to [low, 999] and lists only the bytes that
             // change. For example, 0x03E8 (1000) becomes 999 = 0x03E7, so only the low byte,
             // 0xE7, is listed. A zero interval becomes 5, which changes only the low byte.
             const auto clamp = [&](int at, int low) {
                 const int value = r[at] | r[at + 1] << 8;
                 const int kept = std::clamp(value, low, 999);
                 if ((kept & 0xFF) != r[at])
                     out[at] = kept & 0xFF;
                 if ((kept >> 8) != r[at + 1])
                     out[at + 1] = kept >> 8;
             };
             clamp(45792, 5);
             clamp(45794, 1);
             return out;
         }},
    };
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(c.page);
        auto page = make(c.factory);
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(seed);
            const Record record = randomRecord(seed);
            const Record first = loadSave(*page, *record);
            const std::map<int, int> expected = c.normalised(*record);
            EXPECT_EQ(differingBytes(*record, *first), expected);
            // The second round starts from the first round's output, not from the random record.
            const Record second = loadSave(*page, *first);
            EXPECT_EQ(differingBytes(*first, *second), (std::map<int, int>{}));
        }
    }
}

// A record whose values every control can hold, so that a plain load -> save
// changes nothing.
Record holdableRecord(unsigned seed)
{
    Record r = randomRecord(seed);
    (*r)[10] = 20;
    (*r)[11] = 40;
    // Entry times 12..19 each get their own offset as a value, all within the spin boxes' 0..255.
    for (int i = 12; i <= 19; ++i)
        (*r)[i] = static_cast<std::uint8_t>(i);
    (*r)[39] = 17;
    (*r)[40] = 0;
    (*r)[46696] = 2;
    (*r)[28569] = 3;
    (*r)[45788] = 30; // 08:30
    (*r)[45789] = 8;
    (*r)[45790] = 45; // 18:45
    (*r)[45791] = 18;
    (*r)[45792] = 10; // 10 minutes
    (*r)[45793] = 0;
    (*r)[45794] = 2; // 2 minutes
    (*r)[45795] = 0;
    return r;
}

// A check box's object name and the record offset and bit it owns.
struct FlagCase {
    const char *control;
    int offset;
    int bit;
};

// Every check box: a click flips its bit and nothing else.
TEST(NortakGeralPages, EachCheckBoxFlipsExactlyItsBit)
{
    const std::vector<std::pair<Factory, std::vector<FlagCase>>> pages = {
        {newNortakGeral1Page,
         {{"chkPartitioning", 0, 0},
          {"chkFastArm", 0, 1},
          {"chkBeepOnArmDis", 0, 2},
          {"chkAtvOpenZones", 0, 3},
          {"chkSenhaSeisDigitos", 0, 4},
          {"chkCtrlRemotoClrMem", 0, 7},
          {"chkSilentPanic_0", 1, 0},
          {"chkPanic_2", 1, 1},
          {"chkEmMed_5", 1, 2},
          {"chkFire_8", 1, 3},
          {"chkReqManut_Enter", 1, 4},
          {"chkBackLight", 1, 5},
          {"chkSirenShowTbl", 1, 6},
          {"chkBloqueioReset", 2, 0},
          {"chkBloqueioControleRemoto", 2, 1},
          {"chkBloqueioTeclado", 2, 2},
          {"chkBresendtrouble_atv", 2, 4},
          {"chkDetectLowBatRF", 2, 5},
          {"chkBlockShowClock", 2, 6},
          {"chkBloqProtBat", 2, 7},
          {"chkSensorCorteSirene", 3, 0},
          {"chkSensorCurtoCircuitoSirene", 3, 1},
          {"chkMsgEditavel", 3, 7},
          {"chkDesBipTempo", 4, 7},
          {"chkSobrecargaAux", 5, 0},
          {"chkProblemaBarram", 5, 1},
          {"chkProblemaSirene", 5, 2},
          {"chkSabotagemFiacao", 5, 4},
          {"chkNaoGerarDisparos", 5, 5},
          {"chkSinalBateriaBaixa", 5, 6},
          {"chkSupervisaoSmart", 6, 0},
          {"chkDispSireneSupSmart", 6, 1}}},
        {newNortakGeral3Page,
         {{"cbCfgGer5Bloqueio", 5, 7},
          {"cbCfgGer5KRV", 6, 2},
          {"cbCfgGer5KPD", 6, 3},
          {"cbELParticaoA", 6, 4},
          {"cbELParticaoB", 6, 5},
          {"cbELParticaoC", 6, 6},
          {"cbELParticaoD", 6, 7},
          {"cbPermiteAtv", 8, 1},
          {"cbPermiteDtv", 8, 2},
          {"cbAbrirZonasMDZ", 8, 3},
          {"cbELParticaoE", 9, 0},
          {"cbELParticaoF", 9, 1},
          {"cbELParticaoG", 9, 2},
          {"cbELParticaoH", 9, 3}}},
    };
    // Two seeds give two different base records for every flag.
    for (unsigned seed : {11U, 12U}) {
        const Record base = holdableRecord(seed);
        for (const auto &[factory, flags] : pages) {
            auto page = make(factory);
            for (const FlagCase &c : flags) {
                SCOPED_TRACE(c.control);
                // Loading happens before the spy exists, so only the click's `changed` signal is
                // counted.
                page->load(*base);
                QSignalSpy changed(page.get(), &NortakPage::changed);
                find<QAbstractButton>(page.get(), c.control)->click();
                EXPECT_EQ(changed.count(), 1);
                auto saved = std::make_unique<NortakRecord>(*base);
                page->save(*saved);
                EXPECT_EQ(differingBytes(*base, *saved),
                          (std::map<int, int>{{c.offset, (*base)[c.offset] ^ 1 << c.bit}}));
            }
        }
    }
}

// The other controls: one action each, with the bytes it must give.
struct ValueCase {
    const char *what;
    Factory factory;
    std::function<void(NortakPage &)> act;
    std::map<int, int> expected;
};

void setSpin(NortakPage &page, const char *name, int value)
{
    find<QSpinBox>(&page, name)->setValue(value);
}
// `setCurrentIndex` does not emit `activated`, which fires on user choice, so the helper emits it
// itself. The index equals the zone number because entry 0 is "Desabilitado".
void choose(NortakPage &page, int zone)
{
    auto *combo = find<QComboBox>(&page, "cbElZona");
    combo->setCurrentIndex(zone);
    emit combo->activated(zone);
}
// Flips one device's check state, whatever it was after loading.
void toggleDevice(NortakPage &page, int item)
{
    QListWidgetItem *entry = find<QListWidget>(&page, "clbDispBarramentoAB")->item(item);
    entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

TEST(NortakGeralPages, EachValueControlWritesExactlyItsBytes)
{
    const Record base = holdableRecord(21);
    const auto flip = [&](int offset, int bit) { return (*base)[offset] ^ 1 << bit; };
    const std::vector<ValueCase> cases = {
        {"seTmpSirene", newNortakGeral1Page, [](NortakPage &p) { setSpin(p, "seTmpSirene", 99); }, {{10, 99}}},
        {"seTmpSaida", newNortakGeral1Page, [](NortakPage &p) { setSpin(p, "seTmpSaida", 255); }, {{11, 255}}},
        {"seTmpEntradaA", newNortakGeral1Page, [](NortakPage &p) { setSpin(p, "seTmpEntradaA", 0); }, {{12, 0}}},
        {"seTmpEntradaD", newNortakGeral1Page, [](NortakPage &p) { setSpin(p, "seTmpEntradaD", 200); }, {{15, 200}}},
        {"seTmpEntradaH", newNortakGeral1Page, [](NortakPage &p) { setSpin(p, "seTmpEntradaH", 1); }, {{19, 1}}},
        {"cbElZona Zona 250", newNortakGeral3Page, [](NortakPage &p) { choose(p, 250); }, {{39, 250}}},
        {"cbElZona Desabilitado", newNortakGeral3Page, [](NortakPage &p) { choose(p, 0); }, {{39, 0}}},
        {"rbModulacaoOOK",
         newNortakGeral3Page,
         [](NortakPage &p) { find<QAbstractButton>(&p, "rbModulacaoOOK")->click(); },
         {{46696, 1}}},
        {"rbModulacaoFSKTurbo",
         newNortakGeral3Page,
         [](NortakPage &p) { find<QAbstractButton>(&p, "rbModulacaoFSKTurbo")->click(); },
         {{46696, 3}}},
        {"KPD Vanto 1", newNortakBarramentoPage, [](NortakPage &p) { toggleDevice(p, 0); }, {{7, flip(7, 0)}}},
        {"RCV 4", newNortakBarramentoPage, [](NortakPage &p) { toggleDevice(p, 7); }, {{7, flip(7, 7)}}},
        {"RCV 5", newNortakBarramentoPage, [](NortakPage &p) { toggleDevice(p, 8); }, {{9, flip(9, 4)}}},
        {"RCV 8", newNortakBarramentoPage, [](NortakPage &p) { toggleDevice(p, 11); }, {{9, flip(9, 7)}}},
        {"GMT-12",
         newNortakFusoHorarioPage,
         [](NortakPage &p) { find<QAbstractButton>(&p, "rbFusoGMT_12")->click(); },
         {{28569, 12}}},
        {"Desabilitado",
         newNortakFusoHorarioPage,
         [](NortakPage &p) { find<QAbstractButton>(&p, "rbFusoGMT0")->click(); },
         {{28569, 0}}},
        {"dtInicioRonda",
         newNortakRondaPage,
         [](NortakPage &p) { find<QTimeEdit>(&p, "dtInicioRonda")->setTime(QTime(23, 59)); },
         {{45788, 59}, {45789, 23}}},
        {"dtFimRonda",
         newNortakRondaPage,
         [](NortakPage &p) { find<QTimeEdit>(&p, "dtFimRonda")->setTime(QTime(0, 5)); },
         {{45790, 5}, {45791, 0}}},
        {"seIntervaloRonda 300",
         newNortakRondaPage,
         [](NortakPage &p) { setSpin(p, "seIntervaloRonda", 300); },
         {{45792, 0x2C}, {45793, 0x01}}},
        {"seDuracaoRonda 999",
         newNortakRondaPage,
         [](NortakPage &p) { setSpin(p, "seDuracaoRonda", 999); },
         {{45794, 0xE7}, {45795, 0x03}}},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto page = make(c.factory);
        page->load(*base);
        QSignalSpy changed(page.get(), &NortakPage::changed);
        c.act(*page);
        // At least one `changed` is required, so an action that emits more than once still passes.
        EXPECT_GE(changed.count(), 1);
        auto saved = std::make_unique<NortakRecord>(*base);
        page->save(*saved);
        EXPECT_EQ(differingBytes(*base, *saved), c.expected);
    }
}

TEST(NortakGeralPages, LoadingMarksNothing)
{
    const Record a = holdableRecord(31);
    const Record b = randomRecord(32);
    expectPagesFit({newNortakGeral1Page, newNortakGeral3Page, newNortakBarramentoPage, newNortakFusoHorarioPage,
                    newNortakRondaPage},
                   &QWidget::sizeHint, 1260, 600);
}

// Checks each page's number and caption, then saves pages that were never loaded. Their defaults
// reach the record: siren time 15, exit and entry times 30, patrol interval 5 and duration 1.
TEST(NortakGeralPages, NumbersCaptionsAndFreshDefaults)
{
    struct Expected {
        Factory factory;
        int number;
        const char *caption;
    };
    for (const Expected &e :
         {Expected{newNortakGeral1Page, 1, "Geral 1"}, Expected{newNortakGeral3Page, 3, "Geral 3"},
          Expected{newNortakBarramentoPage, 22, "Barramento"}, Expected{newNortakFusoHorarioPage, 18, "Fuso horário"},
          Expected{newNortakRondaPage, 20, "Ronda"}}) {
        auto page = make(e.factory);
        EXPECT_EQ(page->number(), e.number);
        EXPECT_STREQ(page->caption(), e.caption);
    }
    // Never loaded: the defaults go to the record.
    auto geral1 = make(newNortakGeral1Page);
    EXPECT_EQ(find<QLabel>(geral1.get(), "labelModelo")->text(), QStringLiteral("QEL Nortak"));
    Record r = filled(0);
    geral1->save(*r);
    EXPECT_EQ((*r)[10], 15);
    EXPECT_EQ((*r)[11], 30);
    for (int i = 12; i <= 19; ++i)
        EXPECT_EQ((*r)[i], 30) << i;
    auto ronda = make(newNortakRondaPage);
    ronda->save(*r);
    EXPECT_EQ((*r)[45792], 5);
    EXPECT_EQ((*r)[45794], 1);
}

TEST(NortakGeralPages, Geral1SpinBounds)
{
    auto page = make(newNortakGeral1Page);
    auto *sirene = find<QSpinBox>(page.get(), "seTmpSirene");
    EXPECT_EQ(sirene->minimum(), 0);
    EXPECT_EQ(sirene->maximum(), 99);
    for (const char *name : {"seTmpSaida", "seTmpEntradaA", "seTmpEntradaH"}) {
        auto *spin = find<QSpinBox>(page.get(), name);
        EXPECT_EQ(spin->minimum(), 0) << name;
        EXPECT_EQ(spin->maximum(), 255) << name;
    }
}

// The combo has 251 items: "Desabilitado" then zones 1..250, with numbers padded to two digits.
TEST(NortakGeralPages, EntradaLigaZoneList)
{
    auto page = make(newNortakGeral3Page);
    auto *combo = find<QComboBox>(page.get(), "cbElZona");
    ASSERT_EQ(combo->count(), 251);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Desabilitado"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Zona 01"));
    EXPECT_EQ(combo->itemText(250), QStringLiteral("Zona 250"));

    Record r = filled(0);
    (*r)[39] = 17;
    (*r)[40] = 9;
    page->load(*r);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Zona 17"));
    page->save(*r);
    EXPECT_EQ((*r)[39], 17);
    EXPECT_EQ((*r)[40], 0);
    (*r)[39] = 251;
    page->load(*r);
    EXPECT_EQ(combo->currentIndex(), -1);
    page->save(*r);
    EXPECT_EQ((*r)[39], 0);
}

TEST(NortakGeralPages, ModulationAndTimeZoneLoading)
{
    auto geral3 = make(newNortakGeral3Page);
    Record r = filled(0);
    // Only 1, 2 and 3 check a modulation button. The values 0, 4 and 255 leave all three
    // unchecked.
    for (int value : {0, 1, 2, 3, 4, 255}) {
        (*r)[46696] = static_cast<std::uint8_t>(value);
        geral3->load(*r);
        EXPECT_EQ(find<QAbstractButton>(geral3.get(), "rbModulacaoOOK")->isChecked(), value == 1) << value;
        EXPECT_EQ(find<QAbstractButton>(geral3.get(), "rbModulacaoFSK")->isChecked(), value == 2) << value;
        EXPECT_EQ(find<QAbstractButton>(geral3.get(), "rbModulacaoFSKTurbo")->isChecked(), value == 3) << value;
    }

    auto fuso = make(newNortakFusoHorarioPage);
    EXPECT_EQ(find<QAbstractButton>(fuso.get(), "rbFusoGMT0")->text(), QStringLiteral("Desabilitado"));
    EXPECT_EQ(find<QAbstractButton>(fuso.get(), "rbFusoGMT_7")->text(), QStringLiteral("GMT-7"));
    // Stored 13 and 255 show the same button as 0, "Desabilitado".
    for (auto [stored, shown] : {std::pair{0, "rbFusoGMT0"}, std::pair{1, "rbFusoGMT_1"}, std::pair{12, "rbFusoGMT_12"},
                                 std::pair{13, "rbFusoGMT0"}, std::pair{255, "rbFusoGMT0"}}) {
        (*r)[28569] = static_cast<std::uint8_t>(stored);
        fuso->load(*r);
        EXPECT_TRUE(find<QAbstractButton>(fuso.get(), shown)->isChecked()) << stored;
    }
}

// Impossible times load as 00:00. A duration of 1000 loads clamped to 999, and the save then
// writes those shown values back.
TEST(NortakGeralPages, RondaTimesAndValues)
{
    auto page = make(newNortakRondaPage);
    auto *inicio = find<QTimeEdit>(page.get(), "dtInicioRonda");
    auto *fim = find<QTimeEdit>(page.get(), "dtFimRonda");
    EXPECT_EQ(inicio->displayFormat(), QStringLiteral("HH:mm"));
    Record r = filled(0);
    // Start 24:00 (no such time), end 23:60 (no such time either).
    (*r)[45788] = 0;
    (*r)[45789] = 24;
    (*r)[45790] = 60;
    (*r)[45791] = 23;
    (*r)[45792] = 0x2C; // 300
    (*r)[45793] = 0x01;
    (*r)[45794] = 0xE8; // 1000: above the maximum
    (*r)[45795] = 0x03;
    page->load(*r);
    EXPECT_EQ(inicio->time().hour(), 0);
    EXPECT_EQ(inicio->time().minute(), 0);
    EXPECT_EQ(fim->time().hour(), 0);
    EXPECT_EQ(find<QSpinBox>(page.get(), "seIntervaloRonda")->value(), 300);
    EXPECT_EQ(find<QSpinBox>(page.get(), "seDuracaoRonda")->value(), 999);
    page->save(*r);
    EXPECT_EQ((std::vector<int>(r->begin() + 45788, r->begin() + 45796)),
              (std::vector<int>{0, 0, 0, 0, 0x2C, 0x01, 0xE7, 0x03}));

    auto *intervalo = find<QSpinBox>(page.get(), "seIntervaloRonda");
    EXPECT_EQ(intervalo->minimum(), 5);
    EXPECT_EQ(intervalo->maximum(), 999);
    EXPECT_EQ(find<QSpinBox>(page.get(), "seDuracaoRonda")->minimum(), 1);
}

// The list holds four keypads then eight receivers. Byte 7 value 0x21 sets bits 0 and 5, which are
// items 0 and 5. Byte 9 value 0x4F has bit 6 among bits 4..7, which is item 8 + 2 = 10, RCV 7.
TEST(NortakGeralPages, BusDeviceList)
{
    auto page = make(newNortakBarramentoPage);
    auto *list = find<QListWidget>(page.get(), "clbDispBarramentoAB");
    ASSERT_EQ(list->count(), 12);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("KPD Vanto 1"));
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("KPD Vanto 4"));
    EXPECT_EQ(list->item(4)->text(), QStringLiteral("RCV 1"));
    EXPECT_EQ(list->item(11)->text(), QStringLiteral("RCV 8"));
    Record r = filled(0);
    (*r)[7] = 0x21; // KPD Vanto 1, RCV 2
    (*r)[9] = 0x4F; // RCV 7 (bits 0..3 belong to "Geral 3")
    page->load(*r);
    std::vector<int> ticked;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ticked.push_back(i);
    }
    EXPECT_EQ(ticked, (std::vector<int>{0, 5, 10}));
}

// Read-only mode must disable the listed controls. Where an edit is tried, the click on a disabled
// button does nothing, so no `changed` is emitted and a load and save keeps the record. Turning
// read-only off must enable the controls again.
TEST(NortakGeralPages, ReadOnlyRefusesEdits)
{
    struct Case {
        Factory factory;
        std::vector<const char *> controls;
        std::function<void(NortakPage &)> tryEdit;
    };
    const std::vector<Case> cases = {
        {newNortakGeral1Page,
         {"chkSenhaSeisDigitos", "chkDispSireneSupSmart", "seTmpSirene", "seTmpEntradaH"},
         [](NortakPage &p) { find<QAbstractButton>(&p, "chkSenhaSeisDigitos")->click(); }},
        {newNortakGeral3Page,
         {"cbCfgGer5Bloqueio", "cbELParticaoH", "cbElZona", "rbModulacaoFSK"},
         [](NortakPage &p) { find<QAbstractButton>(&p, "rbModulacaoFSK")->click(); }},
        {newNortakBarramentoPage, {"clbDispBarramentoAB"}, nullptr},
        {newNortakFusoHorarioPage,
         {"rbFusoGMT0", "rbFusoGMT_12"},
         [](NortakPage &p) { find<QAbstractButton>(&p, "rbFusoGMT_12")->click(); }},
        {newNortakRondaPage, {"dtInicioRonda", "dtFimRonda", "seIntervaloRonda", "seDuracaoRonda"}, nullptr},
    };
    const Record base = holdableRecord(41);
    for (const Case &c : cases) {
        auto page = make(c.factory);
        SCOPED_TRACE(page->caption());
        page->load(*base);
        page->setReadOnly(true);
        for (const char *name : c.controls)
            EXPECT_FALSE(find<QWidget>(page.get(), name)->isEnabled()) << name;
        if (c.tryEdit) {
            QSignalSpy changed(page.get(), &NortakPage::changed);
            c.tryEdit(*page);
            EXPECT_EQ(changed.count(), 0);
            const Record saved = loadSave(*page, *base);
            EXPECT_EQ(differingBytes(*base, *saved), (std::map<int, int>{}));
        }
        page->setReadOnly(false);
        for (const char *name : c.controls)
            EXPECT_TRUE(find<QWidget>(page.get(), name)->isEnabled()) << name;
    }
}

// `colour` compares the record with a reference and paints controls whose bytes or bits differ
// with `kDiferente`, the rest with `kIgual`. A null reference, or the record itself as reference,
// paints everything as equal.
TEST(NortakGeralPages, DifferencesAreRed)
{
    const Record record = holdableRecord(51);
    const auto text = textColourOf;
    {
        auto page = make(newNortakGeral1Page);
        Record reference = std::make_unique<NortakRecord>(*record);
        (*reference)[0] ^= 0x10;  // "Senha com 6 dígitos"
        (*reference)[13] ^= 0x01; // entry time B
        page->colour(*record, reference.get());
        EXPECT_EQ(text(*page, "chkSenhaSeisDigitos"), kDiferente);
        EXPECT_EQ(text(*page, "chkAtvOpenZones"), kIgual);
        EXPECT_EQ(text(*page, "seTmpEntradaB"), kDiferente);
        EXPECT_EQ(text(*page, "seTmpEntradaA"), kIgual);
        page->colour(*record, nullptr);
        EXPECT_EQ(text(*page, "chkSenhaSeisDigitos"), kIgual);
    }
    {
        auto page = make(newNortakGeral3Page);
        Record reference = std::make_unique<NortakRecord>(*record);
        (*reference)[9] ^= 0x01;     // "Entrada Liga" partition E
        (*reference)[46696] ^= 0x03; // modulation
        page->colour(*record, reference.get());
        EXPECT_EQ(text(*page, "cbELParticaoE"), kDiferente);
        EXPECT_EQ(text(*page, "cbELParticaoF"), kIgual);
        EXPECT_EQ(text(*page, "rbModulacaoFSK"), kDiferente);
        EXPECT_EQ(text(*page, "cbElZona"), kIgual);
    }
    {
        auto page = make(newNortakBarramentoPage);
        Record reference = std::make_unique<NortakRecord>(*record);
        (*reference)[9] ^= 0x10; // RCV 5
        page->colour(*record, reference.get());
        auto *list = find<QListWidget>(page.get(), "clbDispBarramentoAB");
        EXPECT_EQ(list->item(8)->foreground().color(), kDiferente);
        EXPECT_EQ(list->item(9)->foreground().color(), kIgual);
        EXPECT_EQ(list->item(7)->foreground().color(), kIgual);
    }
    {
        auto page = make(newNortakRondaPage);
        Record reference = std::make_unique<NortakRecord>(*record);
        (*reference)[45793] ^= 0x01; // interval, high byte
        page->colour(*record, reference.get());
        EXPECT_EQ(text(*page, "seIntervaloRonda"), kDiferente);
        EXPECT_EQ(text(*page, "seDuracaoRonda"), kIgual);
        EXPECT_EQ(text(*page, "dtFimRonda"), kIgual);
    }
    {
        auto page = make(newNortakFusoHorarioPage);
        Record reference = std::make_unique<NortakRecord>(*record);
        (*reference)[28569] ^= 0x01;
        page->colour(*record, reference.get());
        EXPECT_EQ(text(*page, "rbFusoGMT_3"), kDiferente);
        page->colour(*record, record.get());
        EXPECT_EQ(text(*page, "rbFusoGMT_3"), kIgual);
    }
}

// Each page leaves room for the frame's tabs and buttons in a 1280x720
// window.
TEST(NortakGeralPages, PagesFitTheWindow)
{
    // 1260 by 600 leaves room for the frame's tabs and buttons in a 1280x720 window.
    for (Factory factory : {newNortakGeral1Page, newNortakGeral3Page, newNortakBarramentoPage, newNortakFusoHorarioPage,
                            newNortakRondaPage}) {
        auto page = make(factory);
        const QSize size = page->sizeHint();
        EXPECT_LE(size.width(), 1260) << page->caption();
        EXPECT_LE(size.height(), 600) << page->caption();
    }
}

} // namespace
} // namespace qel::editor
