// The general and zone pages on real widgets: load/save keeps a record as it
// is, each control changes only its own bits and bytes, and the edge cases of
// the page rules.

#include "EditorFrame.h"
#include "RandomRecord.h"
#include "base/ModelCatalogue.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ZoneRules.h"
#include "editor/ui/TFrameProgramacao.h"
#include "editor/ui/ZonasPage.h"

#include "support/DbTestSupport.h"
#include "support/TempHome.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace qel::editor {
namespace {

using namespace qel::model;

// Record bytes the registered pages own: a save may change these only.
bool ownedByThesePages(int offset)
{
    // Each pair is an inclusive byte range of the record that the general and zone pages may
    // write. The pairs are not sorted and some are listed after later ones, which is harmless
    // because the lookup below tries every pair. For example, offset 2562 is owned through its
    // one-byte pair, while offset 370 lies between {360, 367} and {374, 375} and so must survive a
    // first save exactly as the random record had it.
    const std::pair<int, int> ranges[] = {
        {0, 239},     {240, 359},   {360, 367},   {374, 375},   {376, 391},   {412, 502},   {503, 528},   {553, 644},
        {685, 685},   {690, 690},   {691, 712},   {733, 802},   {829, 898},   {906, 906},   {987, 995},   {997, 997},
        {1772, 1772}, {1773, 1773}, {1774, 1824}, {1880, 1887}, {1888, 2187}, {2248, 2251}, {2252, 2308}, {2309, 2310},
        {2543, 2558}, {2563, 2570}, {2627, 2634}, {3245, 3260}, {392, 410},   {2311, 2542}, {2559, 2561}, {2571, 2626},
        {1517, 1704}, {1825, 1879}, {2562, 2562}, {2635, 3244}};
    // Both ends are inclusive, so 239 and 240 each match a pair, and a single byte is written as a
    // pair with equal ends.
    for (auto [first, last] : ranges) {
        if (offset >= first && offset <= last)
            return true;
    }
    // The offset lies in none of the pairs. For example, 411 falls between {392, 410} and {412,
    // 502}.
    return false;
}

// A model code and a firmware byte, passed as they are to Editor.
struct ModelCase {
    std::uint8_t model;
    std::uint8_t firmware;
};

// gtest calls this to name each parameter in test names and failure messages, printing both
// numbers in hex.
void PrintTo(const ModelCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

// Each instance runs the round trip for one model and firmware pair from pageModels().
class PagesRoundTrip : public ::testing::TestWithParam<ModelCase> {};

TEST_P(PagesRoundTrip, LoadingAndSavingChangesNoByteOfARecordThePagesCanShow)
{
    // The seed comes from the case, so each pair gets its own record. For example, a model code of
    // 5 at firmware 0x20 would seed 5 * 7 + 32 = 67.
    const ModelCase c = GetParam();
    const EditorRecord raw = randomRecord(c.model * 7u + c.firmware);
    // A random record holds values no control can show (hours above 23,
    // several partitions per zone...): the first save brings it into shape,
    // touching only bytes the pages own.
    Editor first(c.model, c.firmware, raw);
    // Shaping and checking both depend on this save succeeding, so a failure ends the test here.
    ASSERT_TRUE(first.frame.SalvaPaginas());
    // Bytes outside the owned ranges must match the raw record exactly.
    for (int i = 0; i < kEditorRecordSize; ++i) {
        if (!ownedByThesePages(i)) {
            ASSERT_EQ(first.record[i], raw[i]) << "record " << i << " belongs to no page shown here";
        }
    }
    // That record is one the pages can show: loading and saving it changes nothing.
    Editor second(c.model, c.firmware, first.record);
    ASSERT_TRUE(second.frame.SalvaPaginas());
    // From a shaped record, every byte must come back unchanged, owned or not.
    for (int i = 0; i < kEditorRecordSize; ++i) {
        ASSERT_EQ(second.record[i], first.record[i]) << "record " << i;
    }
    // The flag is read after the save, so neither loading nor saving a record the pages can show
    // may raise it.
    EXPECT_FALSE(second.frame.temAlteracoes()) << "loading marked the configuration changed";
}

// Builds the cases: every catalogue model except QEL Nortak and QEL Galvir at firmware 0x20, then
// three firmwares each for QEL Mezvin and QEL Drumel and three for QEL Fosken. The language-file
// test below reuses this list to build every page.
std::vector<ModelCase> pageModels()
{
    std::vector<ModelCase> cases;
    for (const ModelInfo &info : modelCatalogue()) {
        if (info.code != QELNortak && info.code != QELGalvir)
            cases.push_back({info.code, 0x20});
    }
    // The int literals are narrowed to std::uint8_t when stored in ModelCase.
    for (std::uint8_t fw : {0x26, 0x27, 0x30}) {
        cases.push_back({QELMezvin, fw});
        cases.push_back({QELDrumel, fw});
    }
    // Three QEL Fosken firmwares; 0x13 is also used below as the one with no Geral3 tab.
    cases.push_back({QELFosken, 0x13});
    cases.push_back({QELFosken, 0x49});
    cases.push_back({QELFosken, 0x50});
    return cases;
}

// One round-trip test is generated per element of pageModels().
INSTANTIATE_TEST_SUITE_P(EveryModel, PagesRoundTrip, ::testing::ValuesIn(pageModels()));

// One control changed by the operator: the save may change only `offsets`
// (and, when `mask` is given, exactly those bits of the one offset).
struct ControlCase {
    // Label printed by PrintTo and used as the gtest parameter name in failures.
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    // The operator's action, run on a freshly loaded editor before the save.
    std::function<void(Editor &)> act;
    // Every byte the save may change. An empty list means the save must change nothing at all.
    std::vector<int> offsets;
    // -1 skips the bit check. Otherwise it is the exact XOR expected at offsets[0] between the
    // start and the saved byte.
    int mask = -1;
};

void PrintTo(const ControlCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each instance applies one control change and checks which bytes and bits the save touched.
class EachControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(EachControl, ChangesOnlyItsOwnBitsAndBytes)
{
    // All cases shape the same seed-11 record, so they differ only in model, firmware and action.
    const ControlCase &c = GetParam();
    // Start from a record the pages can show.
    EditorRecord start;
    {
        // The block ends this shaping editor before the editor under test is built; only its saved
        // record is kept.
        Editor shaped(c.model, c.firmware, randomRecord(11));
        ASSERT_TRUE(shaped.frame.SalvaPaginas());
        start = shaped.record;
    }
    Editor editor(c.model, c.firmware, start);
    // The action can itself hold EXPECTs, as the NotApplying cases do.
    c.act(editor);
    // A real change must raise the changed flag. Cases with no allowed offsets may leave it either
    // way.
    EXPECT_TRUE(editor.frame.temAlteracoes() || c.offsets.empty());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    std::set<int> changed;
    for (int i = 0; i < kEditorRecordSize; ++i) {
        if (editor.record[i] != start[i])
            changed.insert(i);
    }
    const std::set<int> allowed(c.offsets.begin(), c.offsets.end());
    // "Nothing changed" fails only when the case allows some byte to change; for the empty-offset
    // cases an unchanged record is the expected result.
    EXPECT_FALSE(changed.empty() && !allowed.empty()) << "nothing changed";
    for (int i : changed)
        EXPECT_TRUE(allowed.count(i)) << "record " << i << " changed";
    // Only the first offset's bits are checked. For chkFastArm, 503 going from 0x00 to 0x02 gives
    // an XOR of 0x02. Any other flipped bit in that byte would also show in the XOR and fail the
    // check.
    if (c.mask >= 0 && !changed.empty()) {
        EXPECT_EQ(editor.record[c.offsets[0]] ^ start[c.offsets[0]], c.mask);
    }
}

// Unlike the page-scoped helpers in PageActions.h, these look a control up through Editor::find,
// without naming a page.
void click(Editor &e, const char *name)
{
    e.find<QAbstractButton>(name)->click();
}
// Moves a radio group off its loaded choice: to `a`, or to `b` when `a` was it.
void switchRadio(Editor &e, const char *a, const char *b)
{
    // Reads the loaded state first, so the click always moves the group to a different button.
    click(e, e.find<QAbstractButton>(a)->isChecked() ? b : a);
}
void spinTo(Editor &e, const char *name, int value)
{
    QSpinBox *spin = e.find<QSpinBox>(name);
    // If the spin already holds `value`, it goes to value - 1 instead, so the value always
    // changes. For example, seDisparos at 4 with a target of 4 becomes 3.
    spin->setValue(spin->value() == value ? value - 1 : value);
}
void toggleCell(Editor &e, int row, int column)
{
    // The cast relies on the Zonas page being a ZonasPage, which owns the grid of zone rows.
    auto *zonas = static_cast<ZonasPage *>(e.frame.page(PageId::Zonas));
    QTableWidgetItem *item = zonas->grid()->item(row, column);
    // Flips the cell's check state, whatever it loaded.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
void toggleItem(Editor &e, const char *list, int row)
{
    QListWidgetItem *item = e.find<QListWidget>(list)->item(row);
    // Flips one row of a checkable event list, as a tick by the operator would.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Each case names the byte, and for flags the bit, that the control alone may write. seTmpEntradaA
// writes 384 on QEL Lupard but 2248 on QEL Fosken 0x50. The auto-arm time has no mask and may
// change both of its bytes, 376 and 377.
INSTANTIATE_TEST_SUITE_P(
    Geral1, EachControl,
    ::testing::Values(
        ControlCase{"chkFastArm", QELLupard, 0x20, [](Editor &e) { click(e, "chkFastArm"); }, {503}, 0x02},
        ControlCase{"chkSilentPanic_0", QELZorvel, 0x20, [](Editor &e) { click(e, "chkSilentPanic_0"); }, {504}, 0x01},
        ControlCase{"chkBloqProtBat", QELFosken, 0x50, [](Editor &e) { click(e, "chkBloqProtBat"); }, {505}, 0x80},
        ControlCase{"chkSinalBateriaBaixa on 0x34",
                    QELMezvin,
                    0x30,
                    [](Editor &e) { click(e, "chkSinalBateriaBaixa"); },
                    {508},
                    0x40},
        ControlCase{
            "chkSupervisaoSmart", QELDrumel, 0x30, [](Editor &e) { click(e, "chkSupervisaoSmart"); }, {509}, 0x01},
        ControlCase{"chkDesBipTempo", QELFosken, 0x50, [](Editor &e) { click(e, "chkDesBipTempo"); }, {507}, 0x80},
        ControlCase{"seTmpSaida", QELCorvia, 0x20, [](Editor &e) { spinTo(e, "seTmpSaida", 45); }, {386}},
        ControlCase{"seTmpEntradaA common", QELLupard, 0x20, [](Editor &e) { spinTo(e, "seTmpEntradaA", 20); }, {384}},
        ControlCase{
            "seTmpEntradaA extended", QELFosken, 0x50, [](Editor &e) { spinTo(e, "seTmpEntradaA", 20); }, {2248}},
        ControlCase{"seTmpEntradaD", QELFosken, 0x50, [](Editor &e) { spinTo(e, "seTmpEntradaD", 20); }, {2251}},
        ControlCase{"seTmpInatividade", QELKelmor, 0x20, [](Editor &e) { spinTo(e, "seTmpInatividade", 9); }, {378}},
        ControlCase{"dtHoraAutoAtiv",
                    QELTamiro,
                    0x20,
                    [](Editor &e) { e.find<QTimeEdit>("dtHoraAutoAtiv")->setTime(QTime(23, 59)); },
                    {376, 377}}));

// Radio cases rewrite a whole byte, so they carry no mask. For the event lists, opening item 13
// lands in byte 513 + 13 / 8 = 514 at bit 13 % 8 = 5, giving 0x20. On QEL Fosken, closing position
// 30 lands at 526 with 0x80, which is bit 47 counted from 521, so closing list positions are not
// bit numbers there.
INSTANTIATE_TEST_SUITE_P(
    Geral2, EachControl,
    ::testing::Values(
        ControlCase{
            "rbZDsemRFLDT", QELLupard, 0x20, [](Editor &e) { switchRadio(e, "rbZDsemRFLDT", "rbZSsemRFL"); }, {381}},
        ControlCase{
            "rbCorrente3", QELFosken, 0x50, [](Editor &e) { switchRadio(e, "rbCorrente3", "rbCorrente4"); }, {1772}},
        ControlCase{"rbTmpSupPeriodico2",
                    QELFosken,
                    0x49,
                    [](Editor &e) { switchRadio(e, "rbTmpSupPeriodico2", "rbTmpSupPeriodico3"); },
                    {2309}},
        ControlCase{
            "opening item 13", QELVeskal, 0x20, [](Editor &e) { toggleItem(e, "clEventosHabOpen", 13); }, {514}, 0x20},
        ControlCase{
            "opening item 58", QELDrumel, 0x30, [](Editor &e) { toggleItem(e, "clEventosHabOpen", 58); }, {520}, 0x04},
        ControlCase{"closing item 30 on 0x41",
                    QELFosken,
                    0x50,
                    [](Editor &e) { toggleItem(e, "clEventosHabClose", 30); },
                    {526},
                    0x80},
        ControlCase{"closing item 24",
                    QELHostra,
                    0x20,
                    [](Editor &e) { toggleItem(e, "clEventosHabClose", 24); },
                    {524},
                    0x01}));

// The same control can move between models. cbBloqFacilSF writes 505 with 0x08 on QEL Mezvin 0x30
// but 511 with 0x01 on QEL Fosken 0x50. cbPerfilMaisSensivel and rbPerfilLinha2 share bit 0x10 of
// 506 on different models.
INSTANTIATE_TEST_SUITE_P(
    Geral3, EachControl,
    ::testing::Values(
        ControlCase{"cbCfgGer5KRV", QELIxtera, 0x20, [](Editor &e) { click(e, "cbCfgGer5KRV"); }, {509}, 0x04},
        ControlCase{"cbELParticaoD", QELKelmor, 0x20, [](Editor &e) { click(e, "cbELParticaoD"); }, {509}, 0x80},
        ControlCase{
            "cbBloqFacilSF on 0x34", QELMezvin, 0x30, [](Editor &e) { click(e, "cbBloqFacilSF"); }, {505}, 0x08},
        ControlCase{
            "cbBloqFacilSF on 0x41", QELFosken, 0x50, [](Editor &e) { click(e, "cbBloqFacilSF"); }, {511}, 0x01},
        ControlCase{"cbRCVVanto4", QELFosken, 0x50, [](Editor &e) { click(e, "cbRCVVanto4"); }, {510}, 0x80},
        ControlCase{
            "cbPerfilMaisSensivel", QELDrumel, 0x27, [](Editor &e) { click(e, "cbPerfilMaisSensivel"); }, {506}, 0x10},
        ControlCase{"rbPerfilLinha2",
                    QELFosken,
                    0x50,
                    [](Editor &e) { switchRadio(e, "rbPerfilLinha1", "rbPerfilLinha2"); },
                    {506},
                    0x10},
        ControlCase{"cbElZona",
                    QELHostra,
                    0x20,
                    [](Editor &e) {
                        auto *combo = e.find<QComboBox>("cbElZona");
                        // Moves between indexes 7 and 8, so the selection always differs from the
                        // loaded one.
                        combo->setCurrentIndex(combo->currentIndex() == 7 ? 8 : 7);
                        // The combo index is set from code, and GenericClick is then called by
                        // hand. The case still expects the changed flag at the check after the
                        // action, and a change only to byte 2310.
                        e.frame.GenericClick();
                    },
                    {2310}},
        ControlCase{
            "rbIdiomaES", QELMezvin, 0x30, [](Editor &e) { switchRadio(e, "rbIdiomaPT", "rbIdiomaES"); }, {3245}},
        ControlCase{"gridParticoesTeclados",
                    QELMezvin,
                    0x27,
                    [](Editor &e) {
                        // Keypad-partition grid cell (2, 2); toggling it may flip only bit 0x02 of
                        // 3249.
                        QTableWidgetItem *item = e.find<QTableWidget>("gridParticoesTeclados")->item(2, 2);
                        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                    },
                    {3249},
                    0x02}));

// Grid rows are zone - 1 here, except on the QEL Drumel case, where zone 25 sits at row index 12.
// Column 2 is Ativa, as the names show. The seTmpPortaAberta case spans two bytes, 3251 and 3252,
// because its value is saved as sixteen bits.
INSTANTIATE_TEST_SUITE_P(
    Zonas, EachControl,
    ::testing::Values(
        ControlCase{"zone 1 Ativa", QELLupard, 0x20, [](Editor &e) { toggleCell(e, 0, 2); }, {304}, 0x01},
        ControlCase{
            "zone 25 (row 13) Ativa on 0x36", QELDrumel, 0x30, [](Editor &e) { toggleCell(e, 12, 2); }, {307}, 0x01},
        ControlCase{"zone 20 Chime", QELZorvel, 0x20, [](Editor &e) { toggleCell(e, 19, 8); }, {1882}, 0x08},
        ControlCase{"zone 64 Silenciosa", QELFosken, 0x49, [](Editor &e) { toggleCell(e, 63, 6); }, {295}, 0x80},
        ControlCase{"zone 30 Stay", QELFosken, 0x50, [](Editor &e) { toggleCell(e, 29, 7); }, {2566}, 0x20},
        ControlCase{"zone 30 Tamper SF", QELMezvin, 0x30, [](Editor &e) { toggleCell(e, 29, 8); }, {2630}, 0x20},
        ControlCase{"zone 2 P.A.", QELMezvin, 0x30, [](Editor &e) { toggleCell(e, 1, 11); }, {3253}, 0x02},
        ControlCase{"chkMaxTrigByZoneOpening",
                    QELCorvia,
                    0x20,
                    [](Editor &e) { click(e, "chkMaxTrigByZoneOpening"); },
                    {504},
                    0x80},
        ControlCase{"chkAtvZonasTemporizadas",
                    QELMezvin,
                    0x27,
                    [](Editor &e) { click(e, "chkAtvZonasTemporizadas"); },
                    {512},
                    0x04},
        ControlCase{"seDisparos", QELLupard, 0x20, [](Editor &e) { spinTo(e, "seDisparos", 4); }, {382}},
        ControlCase{"seTmpZonaInt", QELFosken, 0x50, [](Editor &e) { spinTo(e, "seTmpZonaInt", 3); }, {391}},
        ControlCase{
            "seTmpPortaAberta", QELDrumel, 0x30, [](Editor &e) { spinTo(e, "seTmpPortaAberta", 300); }, {3251, 3252}}));

// A page that does not apply writes nothing.
INSTANTIATE_TEST_SUITE_P(
    NotApplying, EachControl,
    ::testing::Values(ControlCase{"chkBloqueioAcessoTelefone on 0x34 is shown cleared and never written",
                                  QELMezvin,
                                  0x30,
                                  [](Editor &e) {
                                      // The box must load disabled and cleared, then is ticked
                                      // from code, which bypasses the disabled state. The save
                                      // must still leave every byte as it was.
                                      auto *box = e.find<QCheckBox>("chkBloqueioAcessoTelefone");
                                      EXPECT_FALSE(box->isEnabled());
                                      EXPECT_FALSE(box->isChecked());
                                      box->setChecked(true);
                                  },
                                  {}},
                      ControlCase{"chkPartitioning on 0x36 is hidden and never written",
                                  QELDrumel,
                                  0x30,
                                  [](Editor &e) { e.find<QCheckBox>("chkPartitioning")->setChecked(true); },
                                  {}}));

// Only bit 0x40 of 508 is set. The box must load ticked, and the save must keep the bit, whatever
// it does to the rest of the byte.
TEST(Geral1Page, LoadsLowBatteryBeepWhereItIsWritten)
{
    EditorRecord r{};
    r[508] = 0x40;
    Editor editor(QELMezvin, 0x30, r);
    EXPECT_TRUE(editor.find<QCheckBox>("chkSinalBateriaBaixa")->isChecked());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[508] & 0x40, 0x40);
}

// An all-zero record at firmware 0x11 must save 1 in both entry-time bytes, not 0.
TEST(Geral1Page, OldFirmwareSavesAZeroEntryTimeAsOneSecond)
{
    EditorRecord r{};
    Editor editor(QELLupard, 0x11, r);
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[384], 1);
    EXPECT_EQ(editor.record[385], 1);
}

// Below firmware 1.20 a zero entry time leaves as 1 in record bytes 384/385
// (image 556/557) on every model, also where the entry-time spins are bound
// elsewhere (2248/2249 on QEL Mezvin, QEL Drumel and QEL Fosken); 385 is
// exempt on QEL Drumel.
struct EntryTimeCase {
    // The record384 and record385 fields are what the record holds; image556 and image557 are what
    // preparaEnvio must put in the image.
    std::uint8_t model;
    std::uint8_t firmware;
    std::uint8_t record384;
    std::uint8_t record385;
    int image556;
    int image557;
};

// Switches back to decimal before the record values, which follow the hex model and firmware.
void PrintTo(const EntryTimeCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware) << std::dec << " record "
        << int(c.record384) << "/" << int(c.record385);
}

class OldFirmwareEntryTime : public ::testing::TestWithParam<EntryTimeCase> {};

TEST_P(OldFirmwareEntryTime, LeavesInTheImageAsTheRuleSays)
{
    const EntryTimeCase &c = GetParam();
    EditorRecord r{};
    r[384] = c.record384;
    r[385] = c.record385;
    Editor editor(c.model, c.firmware, r);
    // The core writes into this local image through a raw pointer, so the image must outlive every
    // call below.
    ConfigImage image = emptyImage();
    editor.frame.core().image = &image;
    // preparaEnvio is the step that builds the outgoing image from the record; a failure ends the
    // test.
    ASSERT_TRUE(editor.frame.preparaEnvio());
    EXPECT_EQ(image[556], c.image556);
    EXPECT_EQ(image[557], c.image557);
}

// A nonzero time passes through untouched: 40 stays 40, and 25 in 385 stays 25. Only a zero
// becomes 1. QEL Drumel keeps 0 in 557, and firmware 0x12 keeps zeros in both bytes.
INSTANTIATE_TEST_SUITE_P(
    Geral1Page, OldFirmwareEntryTime,
    ::testing::Values(EntryTimeCase{QELFosken, 0x10, 0, 0, 1, 1}, EntryTimeCase{QELFosken, 0x11, 0, 0, 1, 1},
                      EntryTimeCase{QELFosken, 0x11, 40, 0, 40, 1}, EntryTimeCase{QELMezvin, 0x11, 0, 0, 1, 1},
                      EntryTimeCase{QELDrumel, 0x11, 0, 0, 1, 0}, EntryTimeCase{QELLupard, 0x11, 0, 0, 1, 1},
                      EntryTimeCase{QELLupard, 0x11, 0, 25, 1, 25},
                      // 1.20 and later take 0 as it is.
                      EntryTimeCase{QELFosken, 0x12, 0, 0, 0, 0}, EntryTimeCase{QELLupard, 0x12, 0, 0, 0, 0}));

// Entry times C and D exist on QEL Fosken only: elsewhere they read 0, hidden
// on QEL Mezvin and QEL Drumel, shown disabled on the others; they never
// write the record there.
struct EntryTimeCDCase {
    std::uint8_t model;
    std::uint8_t firmware;
    bool shown;
    bool enabled;
    // The value each spin must show; 0 where the model has no such times, even though the record
    // holds 0x2D.
    int value; // from record 2250/2251 = 0x2D
};

void PrintTo(const EntryTimeCDCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

class EntryTimesCAndD : public ::testing::TestWithParam<EntryTimeCDCase> {};

TEST_P(EntryTimesCAndD, ShowAsTheModelHasThem)
{
    const EntryTimeCDCase &c = GetParam();
    EditorRecord r{};
    // 0x2D is 45. It shows only on QEL Fosken, and the save afterwards must leave both bytes at
    // 0x2D on every model.
    r[2250] = 0x2D;
    r[2251] = 0x2D;
    Editor editor(c.model, c.firmware, r);
    // isVisibleTo is asked relative to the page, so the check holds without showing the window.
    QWidget *page = editor.frame.page(PageId::Geral1);
    for (const char *name : {"seTmpEntradaC", "seTmpEntradaD"}) {
        auto *spin = editor.find<QSpinBox>(name);
        ASSERT_NE(spin, nullptr);
        // shown false means hidden inside the page; shown true with enabled false means visible
        // but disabled.
        EXPECT_EQ(spin->isVisibleTo(page), c.shown) << name;
        EXPECT_EQ(spin->isEnabled(), c.enabled) << name;
        EXPECT_EQ(spin->value(), c.value) << name;
    }
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[2250], 0x2D);
    EXPECT_EQ(editor.record[2251], 0x2D);
}

INSTANTIATE_TEST_SUITE_P(Geral1Page, EntryTimesCAndD,
                         ::testing::Values(EntryTimeCDCase{QELFosken, 0x50, true, true, 0x2D},
                                           EntryTimeCDCase{QELMezvin, 0x30, false, false, 0},
                                           EntryTimeCDCase{QELDrumel, 0x30, false, false, 0},
                                           EntryTimeCDCase{QELLupard, 0x20, true, false, 0},
                                           EntryTimeCDCase{QELHostra, 0x20, true, false, 0}));

TEST(Geral1Page, InvalidAutoArmTimeBecomesMidnight)
{
    EditorRecord r{};
    // Hour 25 and minute 70 cannot be shown. The time loads as midnight, and the save writes 0 to
    // both bytes.
    r[376] = 25;
    r[377] = 70;
    Editor editor(QELLupard, 0x20, r);
    EXPECT_EQ(editor.find<QTimeEdit>("dtHoraAutoAtiv")->time().hour(), 0);
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[376], 0);
    EXPECT_EQ(editor.record[377], 0);
}

TEST(Geral2Page, SensorWiringIsADigitNibble)
{
    EditorRecord r{};
    // 0xA3 loads as rbZScomRFLDTSF. After rbZSsemRFL is clicked, the byte is saved whole as 0x0A,
    // with no trace of the loaded upper nibble.
    r[381] = 0xA3;
    Editor editor(QELLupard, 0x20, r);
    EXPECT_TRUE(editor.find<QRadioButton>("rbZScomRFLDTSF")->isChecked());
    click(editor, "rbZSsemRFL");
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[381], 0x0A);
}

TEST(Geral2Page, FoskenFrom500ShowsAFixedSupervisionTimeAndStillWritesIt)
{
    EditorRecord r{};
    // The record asks for choice 2, but from firmware 0x50 the page shows rbTmpSupPeriodico5 in a
    // disabled group and saves 5.
    r[2309] = 2;
    Editor editor(QELFosken, 0x50, r);
    auto *rb180 = editor.find<QRadioButton>("rbTmpSupPeriodico5");
    EXPECT_TRUE(rb180->isChecked());
    EXPECT_FALSE(rb180->parentWidget()->isEnabled());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[2309], 5);
}

// The frame is reused for the next client: a language byte that is neither
// choice shows no choice, even after a client whose choice was shown, and
// leaves untouched unless the operator picks one.
TEST(Geral3Page, ALanguageOutsideTheChoicesShowsNoneAndIsKept)
{
    EditorRecord r{};
    // The value 1 loads as rbIdiomaES, which gives this frame a shown choice before it is reloaded
    // for the next client.
    r[3245] = 1;
    Editor editor(QELMezvin, 0x30, r);
    auto *pt = editor.find<QRadioButton>("rbIdiomaPT");
    auto *es = editor.find<QRadioButton>("rbIdiomaES");
    ASSERT_TRUE(es->isChecked());

    // The record is edited in place, and then the frame is reset and every page reloaded, in that
    // order, as for a new client.
    editor.record[3245] = 7;
    editor.frame.IniciaFrame();
    editor.frame.CarregaPaginas(0);
    EXPECT_FALSE(pt->isChecked());
    EXPECT_FALSE(es->isChecked());
    // With no choice shown, the save must keep the unknown byte 7 rather than write either choice.
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[3245], 7);

    // The two still exclude each other once the operator picks.
    click(editor, "rbIdiomaES");
    click(editor, "rbIdiomaPT");
    EXPECT_TRUE(pt->isChecked());
    EXPECT_FALSE(es->isChecked());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[3245], 0);
}

TEST(Geral3Page, DrumelEntradaLigaListsItsThirtySixZones)
{
    // No record is passed, so the combo list depends on model and firmware alone.
    Editor editor(QELDrumel, 0x30);
    auto *combo = editor.find<QComboBox>("cbElZona");
    // 37 entries for 36 zones. Index 13 reads "Zona 25" and saves 25, so the saved value is the
    // zone number, not the combo index.
    ASSERT_EQ(combo->count(), 37);
    EXPECT_EQ(combo->itemText(13), QStringLiteral("Zona 25"));
    combo->setCurrentIndex(13);
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[2310], 25);
}

// Every "N/A" item of both lists shows ticked and disabled, whether the page
// writes it as 1 or never writes it; the ones it never writes keep their
// record bit. List positions and bits as the event tables give them.
struct NotApplicableCase {
    std::uint8_t model;
    std::uint8_t firmware;
    // Opening items are numbered as bits counted from byte 513.
    std::vector<int> openingItems; // item = bit
    // Closing items are list positions, which on some models differ from the bit numbers in
    // closingKept.
    std::vector<int> closingItems; // list positions
    std::vector<int> openingOnes;  // bits saved as 1
    std::vector<int> openingKept;  // bits never written
    std::vector<int> closingKept;
};

void PrintTo(const NotApplicableCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

class EventListNotApplicable : public ::testing::TestWithParam<NotApplicableCase> {};

TEST_P(EventListNotApplicable, ItemsShowTickedAndDisabled)
{
    const NotApplicableCase &c = GetParam();
    // An all-zero record, so any bit that reads 1 after the save was written by the page.
    Editor editor(c.model, c.firmware, EditorRecord{});
    auto *opening = editor.find<QListWidget>("clEventosHabOpen");
    auto *closing = editor.find<QListWidget>("clEventosHabClose");
    // Each pair holds a list and a pointer to its positions, so both lists go through one loop.
    for (auto [list, items] : {std::pair{opening, &c.openingItems}, std::pair{closing, &c.closingItems}}) {
        for (int i : *items) {
            QListWidgetItem *item = list->item(i);
            ASSERT_NE(item, nullptr) << list->objectName().toStdString() << " item " << i;
            EXPECT_EQ(item->text(), QStringLiteral("N/A")) << list->objectName().toStdString() << " item " << i;
            EXPECT_EQ(item->checkState(), Qt::Checked) << list->objectName().toStdString() << " item " << i;
            // Disabled means the item's flags lack Qt::ItemIsEnabled, so the operator cannot
            // untick it.
            EXPECT_FALSE(item->flags() & Qt::ItemIsEnabled) << list->objectName().toStdString() << " item " << i;
        }
    }
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    // Reads bit k of the array that starts at `base`, from byte base + k / 8 and bit k % 8. For
    // example, opening bit 45 is byte 518, bit 5.
    auto bit = [&editor](int base, int k) { return (editor.record[base + k / 8] >> (k % 8) & 1) != 0; };
    for (int k : c.openingOnes)
        EXPECT_TRUE(bit(513, k)) << "opening bit " << k;
    // These items show ticked, but the page never writes them, so the zero loaded from the record
    // must remain.
    for (int k : c.openingKept)
        EXPECT_FALSE(bit(513, k)) << "opening bit " << k;
    // These are bit numbers counted from byte 521, not list positions. For example, QEL Fosken
    // lists position 27 but keeps bit 44.
    for (int k : c.closingKept)
        EXPECT_FALSE(bit(521, k)) << "closing bit " << k;
}

// On QEL Lupard every N/A opening item is written as 1. The larger models add items that are shown
// ticked but never written, in both lists.
INSTANTIATE_TEST_SUITE_P(
    Geral2Page, EventListNotApplicable,
    ::testing::Values(
        NotApplicableCase{QELLupard, 0x20, {1, 2, 4, 22}, {4, 11, 12, 23}, {1, 2, 4, 22}, {}, {}},
        NotApplicableCase{
            QELFosken, 0x50, {1, 2, 4, 22, 40, 41, 45}, {4, 11, 12, 23, 27}, {1, 2, 4, 22}, {40, 41, 45}, {44}},
        NotApplicableCase{QELDrumel,
                          0x30,
                          {1, 2, 4, 22, 40, 41, 45, 55, 57},
                          {4, 11, 12, 23, 27, 34, 35},
                          {1, 2, 4, 22},
                          {40, 41, 45, 55, 57},
                          {44, 51, 52}}));

TEST(Geral3Page, DrumelKeypadsAlwaysServeBothPartitions)
{
    // Built with no record argument; the save must write 3 into each of the four bytes 3247 to
    // 3250.
    Editor editor(QELDrumel, 0x27);
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(editor.record[3247 + k], 3);
}

TEST(Geral3Page, FoskenBefore140HasNoGeral3)
{
    EditorRecord r{};
    // 0xFF is a byte this firmware's pages do not handle. The keypad box must stay unticked, and
    // the save must keep the byte.
    r[510] = 0xFF;
    Editor editor(QELFosken, 0x13, r);
    EXPECT_FALSE(editor.tabShown("pgGeral3"));
    EXPECT_FALSE(editor.find<QCheckBox>("cbKPDVanto1")->isChecked()); // not loaded
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[510], 0xFF); // not saved
}

TEST(ZonasPage, PartitionAndTypeTakeTheFirstBitAndSaveOneChoice)
{
    EditorRecord r{};
    // Zone 5 is given two partitions and two types at once, which no single cell can show.
    setZoneBit(r, zone_array::ParticaoA, 5, true);
    setZoneBit(r, zone_array::ParticaoB, 5, true);
    setZoneBit(r, zone_array::Panico, 5, true);
    setZoneBit(r, zone_array::Incendio, 5, true);
    Editor editor(QELLupard, 0x20, r);
    QTableWidget *grid = static_cast<ZonasPage *>(editor.frame.page(PageId::Zonas))->grid();
    EXPECT_EQ(grid->objectName(), QStringLiteral("GridZonas"));
    // Row 4 is zone 5. The grid shows the first partition and the first type set: A and Pânico.
    EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("Partição A"));
    EXPECT_EQ(grid->item(4, 3)->text(), QStringLiteral("Pânico"));
    // Editing the cell text is enough to raise the changed flag.
    grid->item(4, 1)->setText(QStringLiteral("Partição B"));
    grid->item(4, 3)->setText(QStringLiteral("Comum"));
    EXPECT_TRUE(editor.frame.temAlteracoes());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    // The save writes exactly one partition, B, and clears every type array for the zone, since
    // Comum sets none of them.
    EXPECT_FALSE(zoneBit(editor.record, zone_array::ParticaoA, 5));
    EXPECT_TRUE(zoneBit(editor.record, zone_array::ParticaoB, 5));
    for (int base : {zone_array::Temporizada, zone_array::Seguidora, zone_array::Horas24, zone_array::Panico,
                     zone_array::EmergenciaMedica, zone_array::Incendio})
        EXPECT_FALSE(zoneBit(editor.record, base, 5)) << base;
}

TEST(ZonasPage, BlockedZonesOfZorvelCannotBeTicked)
{
    Editor editor(QELZorvel, 0x20);
    QTableWidget *grid = static_cast<ZonasPage *>(editor.frame.page(PageId::Zonas))->grid();
    // 24 rows, one per zone.
    ASSERT_EQ(grid->rowCount(), 24);
    for (int zone = 1; zone <= 24; ++zone) {
        // Zones 11 to 18 lose the checkboxes of columns 4, 5 and 7, while column 6 stays checkable
        // on every zone.
        const bool blocked = zone >= 11 && zone <= 18;
        for (int column : {4, 5, 7})
            EXPECT_EQ(bool(grid->item(zone - 1, column)->flags() & Qt::ItemIsUserCheckable), !blocked)
                << "zone " << zone << " column " << column;
        EXPECT_TRUE(grid->item(zone - 1, 6)->flags() & Qt::ItemIsUserCheckable);
    }
}

TEST(ZonasPage, ExtendedGridOnMezvin300)
{
    Editor editor(QELMezvin, 0x30);
    QTableWidget *grid = static_cast<ZonasPage *>(editor.frame.page(PageId::Zonas))->grid();
    // From firmware 0x30, QEL Mezvin uses the wider grid: 12 columns and 48 rows.
    EXPECT_EQ(grid->objectName(), QStringLiteral("GridZonasExt"));
    EXPECT_EQ(grid->columnCount(), 12);
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), QStringLiteral("Intel."));
    EXPECT_EQ(grid->rowCount(), 48);
    // Wireless zones: no fast, smart or NA flag, but tamper supervision.
    EXPECT_FALSE(grid->item(24, 4)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(grid->item(24, 8)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(grid->item(23, 8)->flags() & Qt::ItemIsUserCheckable);
}

TEST(ZonasPage, DigitNibbleAndSixteenBitControls)
{
    Editor editor(QELMezvin, 0x30);
    // A count of 0 is saved as 0x0A.
    editor.find<QSpinBox>("seDisparos")->setValue(0);
    // 300 is 0x012C and is saved high byte first: 0x01 in 3251, then 0x2C in 3252.
    editor.find<QSpinBox>("seTmpPortaAberta")->setValue(300);
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[382], 0x0A);
    EXPECT_EQ(editor.record[3251], 0x01);
    EXPECT_EQ(editor.record[3252], 0x2C);
}

TEST(SpinEdit, ATypedValueAboveTheMaximumBecomesTheMaximumAndMarksTheChange)
{
    Editor editor(QELLupard, 0x20);
    auto *spin = editor.find<QSpinBox>("seTmpSirene");
    // The spin's inner line edit takes the keystrokes, as typing by the operator would.
    QLineEdit *line = spin->findChild<QLineEdit *>();
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, "250");
    QTest::keyClick(line, Qt::Key_Return);
    // 250 is above this spin's maximum, so on Return the value is clamped to 99, and that clamp
    // counts as an edit.
    EXPECT_EQ(spin->value(), 99);
    EXPECT_TRUE(editor.frame.temAlteracoes());
}

TEST(Frame, DifferencesFromTheReferenceShowRedWhenComparing)
{
    EditorRecord r{};
    Editor editor(QELLupard, 0x20, r);
    // Only the reference differs from the record, and only in the chkFastArm bit.
    editor.reference[503] = 0x02; // chkFastArm differs
    editor.frame.core().compare = true;
    // Colors are applied by this call, after compare is set, not when the flag changes.
    editor.frame.CarregaCoresPaginas();
    const QColor red(0xFF, 0, 0), blue(0x08, 0x37, 0x72);
    EXPECT_EQ(editor.find<QCheckBox>("chkFastArm")->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(editor.find<QCheckBox>("chkBeepOnArmDis")->palette().color(QPalette::WindowText), blue);
    // With compare off, every control returns to the normal blue, and BitGetFontColor answers blue
    // even for the differing values 0x01 and 0x00.
    editor.frame.core().compare = false;
    editor.frame.CarregaCoresPaginas();
    EXPECT_EQ(editor.find<QCheckBox>("chkFastArm")->palette().color(QPalette::WindowText), blue);
    EXPECT_EQ(editor.frame.BitGetFontColor(0x01, 0x00, 1), blue);
}

TEST(Frame, ReadOnlyFrameCannotBeEdited)
{
    // The frame is built by hand rather than through Editor, so the test supplies its own
    // temporary home.
    test::TempHome home;
    EditorRecord r{};
    TFrameProgramacao frame;
    frame.core().model = QELLupard;
    frame.core().firmware = 0x20;
    frame.core().record = &r;
    // Record and reference are the same array, so nothing shows as changed.
    frame.core().reference = &r;
    frame.core().readOnly = true;
    // IniciaFrame must come before CarregaPaginas, as in every reload in this file.
    frame.IniciaFrame();
    frame.CarregaPaginas(0);
    EXPECT_FALSE(frame.findChild<QCheckBox *>("chkFastArm")->isEnabled());
    EXPECT_TRUE(frame.findChild<QPlainTextEdit *>("memoComentarios")->isReadOnly());
    QTableWidget *grid = frame.findChild<QTableWidget *>("GridZonas");
    EXPECT_FALSE(grid->item(0, 2)->flags() & Qt::ItemIsUserCheckable);
    // In read-only mode the generic click handler does not raise the changed flag.
    frame.GenericClick();
    EXPECT_FALSE(frame.temAlteracoes());
}

TEST(Frame, PageSetFollowsTheOperatorLevelAndTheGalvirShowsNoneOfThesePages)
{
    test::TempHome home;
    EditorRecord r{};
    TFrameProgramacao frame;
    // Only the model is set; the firmware keeps its default from the core.
    frame.core().model = QELGalvir;
    frame.core().record = &r;
    frame.IniciaFrame();
    frame.CarregaPaginas(0);
    // QEL Galvir shows none of the general or zone pages: only its own two pages and the comments.
    ASSERT_EQ(frame.pager()->count(), 3); // its own two pages and the comments
    EXPECT_EQ(frame.pageAt(0)->objectName(), QStringLiteral("pgQELGalvir"));
    EXPECT_EQ(frame.pageAt(1)->objectName(), QStringLiteral("pgAvancadoQELGalvir"));
    EXPECT_EQ(frame.pageAt(2)->objectName(), QStringLiteral("pgComentarios"));
}

TEST(Frame, LoadingOnePageLeavesTheOthersAsShown)
{
    EditorRecord r{};
    Editor editor(QELLupard, 0x20, r);
    // The record is edited after the load, so the pages still show the old values until reloaded.
    editor.record[503] = 0x02;
    editor.record[304] = 0x01;
    // Reloads only page 4, which the expectations show is the one holding the zone grid.
    // chkFastArm keeps its old unticked state while zone 1 shows ticked.
    editor.frame.CarregaPaginas(4);
    EXPECT_FALSE(editor.find<QCheckBox>("chkFastArm")->isChecked());
    QTableWidget *grid = static_cast<ZonasPage *>(editor.frame.page(PageId::Zonas))->grid();
    EXPECT_EQ(grid->item(0, 2)->checkState(), Qt::Checked);
}

TEST(Frame, CommentEditMarksOnlyTheCommentChanged)
{
    Editor editor(QELLupard, 0x20);
    // A two-line comment.
    editor.find<QPlainTextEdit>("memoComentarios")->setPlainText("nova\nlinha");
    EXPECT_TRUE(editor.frame.core().commentsChanged);
    // The comment flag is separate from the configuration flag, which stays down.
    EXPECT_FALSE(editor.frame.core().changed);
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    // The save splits the memo text at line breaks into the comments list.
    EXPECT_EQ(editor.frame.core().comments, QStringList({"nova", "linha"}));
}

} // namespace
} // namespace qel::editor

namespace qel::editor {
namespace {

// Texts that only tables hold (captions, list items, grid headers) escape the
// source scan of the language test: building every page for every model here
// asks for each of them, and the lookup adds what the file lacks.
TEST(EditorTexts, TheShippedLanguageFileHoldsEveryTextOfThesePages)
{
    // Read once, on the first case, and then reused for every model.
    QByteArray shipped;
    QStringList added;
    for (const ModelCase &c : pageModels()) {
        Editor editor(c.model, c.firmware);
        if (shipped.isEmpty()) {
            QFile file(test::sourceDir() + "/resources/Qeltrix.LNG");
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            shipped = file.readAll();
        }
        // The lookup adds missing texts to the language file in the editor's temporary home, so
        // that file lists every text the pages asked for.
        const QByteArray now = editor.home.read("Qeltrix.LNG");
        for (const QByteArray &line : now.split('\n')) {
            // A substring test against the whole shipped file, so a line that matches part of a
            // longer shipped line counts as present.
            if (!shipped.contains(line.trimmed()))
                added << QString::fromLatin1(line.trimmed());
        }
    }
    // The same text can be added for several models; each is listed once in the message.
    added.removeDuplicates();
    EXPECT_TRUE(added.isEmpty()) << "Add to resources/Qeltrix.LNG:\n" << added.join('\n').toStdString();
}

} // namespace
} // namespace qel::editor

#include "EditorDatabase.h"

namespace qel::editor {
namespace {

// An editor of QEL Lupard for client 3 on a test database.
class SalvarEdicao : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A database that failed to open stops the test before the editor is wired to it.
        ASSERT_TRUE(base.ok());
        editor.frame.setHost(base.host());
        // Client 3, for whom the saves below store their rows.
        editor.frame.core().clientCode = 3;
        // `image` is declared after `editor`, so its pointer is set here, once every member is
        // built.
        editor.frame.core().image = &image;
    }

    // Declared first, so it is built before the editor and torn down after it.
    test::EditorDatabase base;
    Editor editor{QELLupard, 0x20};
    ConfigImage image = emptyImage();
};

TEST_F(SalvarEdicao, AFailedStoreTellsTheOperatorAndKeepsTheEditsUnsaved)
{
    click(editor, "chkFastArm");
    // Without CONFIGCMT the store fails. The test expects no CONFIGQEL row afterwards either, so a
    // failed store leaves nothing behind.
    ASSERT_TRUE(db::Query(base.database(), "DROP TABLE CONFIGCMT").exec());
    EXPECT_FALSE(editor.frame.salvarEdicao());
    // Exactly one prompt, whose first line begins with the storage error.
    ASSERT_EQ(editor.prompts.shown.size(), 1u);
    EXPECT_TRUE(editor.prompts.shownLines()[0].startsWith("Erro: Não foi possível gravar a configuração"))
        << editor.prompts.shownLines()[0].toStdString();
    // The edits remain marked unsaved, so the operator can try again.
    EXPECT_TRUE(editor.frame.temAlteracoes());
    EXPECT_EQ(base.count("CONFIGQEL"), 0);
}

TEST_F(SalvarEdicao, ADownloadedConfigurationIsShownAndStoredAsANewRow)
{
    // The image is prepared for a reception before the test writes into it the bytes that arrived
    // from the panel.
    editor.frame.core().PreparaImagemParaRecepcao(1);
    // Image byte 675 carries the chkFastArm bit, which lands in the record at 503 with 0x02.
    image[675] = 0x02; // what the panel sent for "Geral 1"
    // After the reception the pages show the received values, nothing is marked changed, and one
    // row and one history entry are stored, with no prompt.
    ASSERT_TRUE(editor.frame.aposRecepcao(1));
    EXPECT_TRUE(editor.find<QCheckBox>("chkFastArm")->isChecked());
    EXPECT_FALSE(editor.frame.temAlteracoes());
    EXPECT_EQ(base.count("CONFIGQEL"), 1);
    ASSERT_EQ(base.history.size(), 1u);
    EXPECT_TRUE(editor.prompts.shown.empty());
}

// The codes' checks hold up the operator's own save; they never lose what a
// panel sent, and never hold up an operator who is not shown the codes.
TEST_F(SalvarEdicao, TheCodeChecksStopOnlyTheSavesOfThoseWhoSeeTheCodes)
{
    // Level 1: the record has no master code.
    Editor administrator(QELLupard, 0x20);
    // The level is set before the frame is reset and the pages loaded, so that the page set
    // follows level 1.
    administrator.frame.core().operatorLevel = 1;
    administrator.frame.setHost(base.host());
    administrator.frame.core().clientCode = 3;
    administrator.frame.core().image = &image;
    administrator.frame.IniciaFrame();
    administrator.frame.CarregaPaginas(0);
    click(administrator, "chkFastArm");
    // A level-1 save of a record with no master code is refused with a single warning, and no row
    // is written.
    EXPECT_FALSE(administrator.frame.salvarEdicao());
    ASSERT_EQ(administrator.prompts.shownLines().size(), 1u);
    EXPECT_EQ(administrator.prompts.shownLines()[0], QStringLiteral("Aviso: Senha Master deve ser definida"));
    EXPECT_EQ(base.count("CONFIGQEL"), 0);

    // A download without codes is stored all the same.
    administrator.frame.core().PreparaImagemParaRecepcao(0);
    image[675] = 0x02;
    ASSERT_TRUE(administrator.frame.aposRecepcao(0));
    EXPECT_EQ(base.count("CONFIGQEL"), 1);
    EXPECT_EQ(administrator.prompts.shownLines().size(), 1u);

    // Level 2 does not see the codes: the same record saves.
    click(editor, "chkFastArm");
    EXPECT_TRUE(editor.frame.salvarEdicao());
    EXPECT_EQ(base.count("CONFIGQEL"), 2);
}

} // namespace
} // namespace qel::editor
