// QEL Nortak's pages "Zonas", "Geral 2" and "Bloco PGM": what each control
// reads and writes in the editor record, read-only mode and the colours.
#include "NortakPageTesting.h"
#include "base/Language.h"
#include "editor/NortakRecord.h"
#include "editor/ui/EditorColours.h"
#include "editor/ui/NortakPage.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace qel::editor {
namespace {

// Drives the Zonas, Geral 2 and Bloco PGM pages through widgets found by object name, and checks
// the bytes that load followed by save leaves in a NortakRecord. A round trip over random records
// shows what each page normalises. expectChanges then flips one control at a time from a freshly
// loaded record and requires exactly one byte to change. Further tests cover read-only mode, which
// must refuse edits, and colour, which paints a control kDiferente where the record differs from a
// reference. Zone bit arrays hold zone z at byte (z − 1)/8, bit (z − 1) % 8.
QString tr(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

bool bitOf(const NortakRecord &r, int offset, int bit)
{
    // Bit 0 is the least significant bit of the byte.
    return (r[std::size_t(offset)] >> bit & 1) != 0;
}

void setBit(NortakRecord &r, int offset, int bit, bool on)
{
    if (on)
        r[std::size_t(offset)] = static_cast<std::uint8_t>(r[std::size_t(offset)] | (1 << bit));
    else
        r[std::size_t(offset)] = static_cast<std::uint8_t>(r[std::size_t(offset)] & ~(1 << bit));
}

// EXPECT_NE records the failure but lets the test go on; callers then receive nullptr.
QAbstractItemModel *gridModel(NortakPage &page, const char *name)
{
    auto *view = page.findChild<QTableView *>(QString::fromLatin1(name));
    EXPECT_NE(view, nullptr) << name;
    return view ? view->model() : nullptr;
}

template <typename W> W *child(NortakPage &page, const char *name)
{
    return childNamed<W>(page, name);
}

void toggleCell(QAbstractItemModel *model, int row, int column)
{
    // Requests the opposite of the current state, so it works whatever the record held; the ASSERT
    // fails the helper if the model refuses.
    const QModelIndex index = model->index(row, column);
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    ASSERT_TRUE(model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
}

// Toggles cell (row, column) of the grid `grid` of `page`.
void toggleGridCell(const char *grid, int row, int column, NortakPage &page)
{
    // The page comes last so std::bind_front can fix grid, row and column and leave a callable
    // taking only the page, as Change::act expects.
    toggleCell(gridModel(page, grid), row, column);
}

void toggleBox(NortakPage &page, const char *name)
{
    // click() emits the same signals a user's click would, for check boxes and radio buttons
    // alike.
    child<QAbstractButton>(page, name)->click();
}

void moveSpin(NortakPage &page, const char *name, int value)
{
    auto *spin = child<QSpinBox>(page, name);
    // If the spin box already shows the target it moves to its minimum instead, so the value
    // changes unless that minimum is the target itself.
    spin->setValue(spin->value() == value ? spin->minimum() : value);
}

void toggleItem(NortakPage &page, const char *list, int item)
{
    QListWidgetItem *it = child<QListWidget>(page, list)->item(item);
    // Flips the item's check state, whatever it held.
    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// One control changed, then saved: only `offset` differs from the start,
// by the bits of `mask` (or to `value` when it is >= 0).
struct Change {
    const char *what;
    // The single control change to make on the freshly loaded page.
    std::function<void(NortakPage &)> act;
    // The only byte allowed to differ after saving.
    int offset;
    // Bits expected to flip at offset, compared by XOR with the loaded byte.
    int mask;
    // When 0 or more, the exact byte save must write, used where a control writes a whole value
    // rather than flipping bits.
    int value = -1;
};

void expectChanges(NortakPage &page, const NortakRecord &loaded, std::span<const Change> changes)
{
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        // Each change starts from a fresh load, so one change cannot carry into the next.
        page.load(loaded);
        QSignalSpy spy(&page, &NortakPage::changed);
        change.act(page);
        // Every user change must emit changed at least once.
        EXPECT_GE(spy.count(), 1);
        NortakRecord after = loaded;
        page.save(after);
        // Exactly one byte may differ from the loaded record.
        EXPECT_EQ(differingOffsets(loaded, after), std::vector<int>{change.offset});
        if (change.value >= 0)
            EXPECT_EQ(after[std::size_t(change.offset)], change.value);
        else
            EXPECT_EQ(after[std::size_t(change.offset)] ^ loaded[std::size_t(change.offset)], change.mask);
    }
}

QColor foreground(QAbstractItemModel *model, int row, int column)
{
    return model->index(row, column).data(Qt::ForegroundRole).value<QColor>();
}

// ---------------------------------------------------------------- Zonas

constexpr int kParticao[8] = {41, 73, 105, 137, 169, 201, 233, 265};
// Each of kParticao (A..H) and kTipo holds 32 bytes, one bit per zone. No partition bit shows
// "Nenhuma", no type bit "Comum", and save keeps one bit per zone at most.
constexpr int kTipo[8] = {489, 521, 553, 585, 617, 649, 681, 713};
// Ativa, Stay, Rápida, Inteligente, Silenciosa, NA, Chime, Ronda.
constexpr int kFlagArrays[8] = {457, 297, 329, 361, 393, 425, 745, 45756};

std::unique_ptr<NortakPage> zonasPage()
{
    // Created without a parent, so the unique_ptr owns the page.
    return std::unique_ptr<NortakPage>(newNortakZonasPage(nullptr));
}

// Keeps only the first set bit of zone z among eight arrays.
void keepFirst(NortakRecord &r, const int (&arrays)[8], int zone)
{
    // Zone 1 → byte 0 bit 0; zone 250 → byte 31 bit 1.
    const int byte = (zone - 1) / 8;
    const int bit = (zone - 1) % 8;
    bool seen = false;
    // Arrays run in order A..H, so the earliest set bit wins, matching the page showing zone 250
    // in B and G as "Partição B".
    for (int base : arrays) {
        if (bitOf(r, base + byte, bit)) {
            if (seen)
                setBit(r, base + byte, bit, false);
            seen = true;
        }
    }
}

TEST(NortakZonasPage, RoundTripKeepsEverythingButTheExclusiveChoices)
{
    auto page = zonasPage();
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        NortakRecord r = randomNortak(seed);
        // 0x30 puts a high nibble into the byte that save must drop.
        r[777] = static_cast<std::uint8_t>(0x30 | seed); // digits 1..3
        // Smart-zone time 11..13 lies inside the spin box's 1..30, so it survives unchanged.
        r[778] = static_cast<std::uint8_t>(10 + seed);
        NortakRecord expected = r;
        // Where a zone has several partition or type bits, the expected record keeps only the
        // first.
        for (int z = 1; z <= 250; ++z) {
            keepFirst(expected, kParticao, z);
            keepFirst(expected, kTipo, z);
        }
        expected[777] = static_cast<std::uint8_t>(seed); // the low nibble alone
        // The first round trip may normalise.
        const NortakRecord once = loadThenSave(*page, r);
        EXPECT_EQ(differingOffsets(once, expected), std::vector<int>{});
        // A second round trip must change nothing.
        EXPECT_EQ(loadThenSave(*page, once), once);
    }
}

TEST(NortakZonasPage, ControlsNormaliseOutOfRangeBytes)
{
    auto page = zonasPage();
    struct Case {
        std::uint8_t disparos, tmpZonaInt;
        int shownDisparos, shownTmp;
        std::uint8_t savedDisparos, savedTmp;
    };
    // Disparos shows the low nibble, with 0xA read as 0 and anything above 9 shown as 9, and 0 is
    // saved as 0x0A. The smart time is shown within 1..30, so 0 → 1 and 200 → 30.
    const Case cases[] = {
        {0xA3, 1, 3, 1, 0x03, 1},    // high nibble dropped
        {0x0A, 30, 0, 30, 0x0A, 30}, // 0 kept as 0xA
        {0x00, 0, 0, 1, 0x0A, 1},    // 0 written as 0xA; smart time at least 1
        {0x0F, 200, 9, 30, 0x09, 30},
    };
    for (const Case &c : cases) {
        NortakRecord r = filledNortak(0);
        r[777] = c.disparos;
        r[778] = c.tmpZonaInt;
        page->load(r);
        EXPECT_EQ(child<QSpinBox>(*page, "seDisparos")->value(), c.shownDisparos);
        EXPECT_EQ(child<QSpinBox>(*page, "seTmpZonaInt")->value(), c.shownTmp);
        page->save(r);
        EXPECT_EQ(r[777], c.savedDisparos);
        EXPECT_EQ(r[778], c.savedTmp);
    }
    EXPECT_EQ(child<QSpinBox>(*page, "seTmpZonaInt")->maximum(), 30);
    EXPECT_EQ(child<QSpinBox>(*page, "seDisparos")->maximum(), 9);
}

TEST(NortakZonasPage, SavesOnlyTheZoneBitsOfZones1To250)
{
    auto page = zonasPage();
    page->load(filledNortak(0));
    NortakRecord r = filledNortak(0xFF);
    // A page loaded from zeros, saved onto 0xFF, clears bytes 0..30 of every zone array. Byte 31
    // keeps bits 2..7 for zones 251..256, hence 0xFC.
    page->save(r);
    NortakRecord expected = filledNortak(0xFF);
    for (const auto *arrays : {&kParticao, &kTipo, &kFlagArrays}) {
        for (int base : *arrays) {
            for (int i = 0; i < 31; ++i)
                expected[std::size_t(base + i)] = 0;
            expected[std::size_t(base + 31)] = 0xFC; // zones 251..256 are no zones
        }
    }
    // Only bit 7 of byte 1 belongs to chkMaxTrigByZoneOpening; 0xFF → 0x7F.
    expected[1] = 0x7F;
    // Disparos 0 is written as 0xA.
    expected[777] = 0x0A;
    expected[778] = 1;
    EXPECT_EQ(differingOffsets(r, expected), std::vector<int>{});
}

TEST(NortakZonasPage, EachControlWritesItsOwnBit)
{
    auto page = zonasPage();
    NortakRecord start = randomNortak(7);
    start[777] = 0x05;
    start[778] = 12;
    // Starting from one round trip keeps normalisation out of the single-byte comparison.
    const NortakRecord loaded = loadThenSave(*page, start);
    // Row is zone − 1. Columns: 2 Ativa, 4 Stay, 5 Rápida, 6 Inteligente, 7 Silenciosa, 8 NA, 9
    // Chime, 10 Ronda. E.g. NA zone 100 is byte 12 bit 3 → 425 + 12 = 437, mask 0x08.
    const auto cell = [](int row, int column) { return std::bind_front(toggleGridCell, "GridZonas", row, column); };
    const Change changes[] = {
        {"Ativa zone 1", cell(0, 2), 457, 0x01},
        {"Stay zone 9", cell(8, 4), 298, 0x01},
        {"Rápida zone 250", cell(249, 5), 360, 0x02},
        {"Inteligente zone 17", cell(16, 6), 363, 0x01},
        {"Silenciosa zone 8", cell(7, 7), 393, 0x80},
        {"NA zone 100", cell(99, 8), 437, 0x08},
        {"Chime zone 2", cell(1, 9), 745, 0x02},
        {"Ronda zone 250", cell(249, 10), 45787, 0x02},
        {"chkMaxTrigByZoneOpening", [](NortakPage &p) { toggleBox(p, "chkMaxTrigByZoneOpening"); }, 1, 0x80},
        {"seDisparos 0", [](NortakPage &p) { moveSpin(p, "seDisparos", 0); }, 777, 0, 0x0A},
        {"seDisparos 9", [](NortakPage &p) { moveSpin(p, "seDisparos", 9); }, 777, 0, 0x09},
        {"seTmpZonaInt 25", [](NortakPage &p) { moveSpin(p, "seTmpZonaInt", 25); }, 778, 0, 25},
    };
    expectChanges(*page, loaded, changes);
}

TEST(NortakZonasPage, PartitionAndTypeAreExclusiveChoices)
{
    auto page = zonasPage();
    QAbstractItemModel *model = gridModel(*page, "GridZonas");
    NortakRecord r = filledNortak(0);
    // Zone 250 in partitions B and G, zone 3 in A and B, zone 5 without type,
    // zone 6 with types "Seguidora" and "Incêndio".
    setBit(r, kParticao[1] + 31, 1, true);
    setBit(r, kParticao[6] + 31, 1, true);
    setBit(r, kParticao[0], 2, true);
    setBit(r, kParticao[1], 2, true);
    setBit(r, kTipo[1], 5, true);
    setBit(r, kTipo[5], 5, true);
    page->load(r);
    // Zones 251..256 have no rows.
    EXPECT_EQ(model->rowCount(), 250);
    // Zone numbers are padded to two digits.
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("01"));
    EXPECT_EQ(model->index(249, 0).data().toString(), QStringLiteral("250"));
    EXPECT_EQ(model->index(249, 1).data().toString(), tr("Partição B"));
    EXPECT_EQ(model->index(2, 1).data().toString(), tr("Partição A"));
    EXPECT_EQ(model->index(0, 1).data().toString(), tr("Nenhuma"));
    EXPECT_EQ(model->index(4, 3).data().toString(), tr("Comum"));
    EXPECT_EQ(model->index(5, 3).data().toString(), tr("Seguidora"));
    EXPECT_EQ(model->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // Setting a caption picks one array and clears the others: zone 250 loses B and G, and zone 3
    // keeps only H.
    ASSERT_TRUE(model->setData(model->index(249, 1), tr("Nenhuma")));
    ASSERT_TRUE(model->setData(model->index(2, 1), tr("Partição H")));
    ASSERT_TRUE(model->setData(model->index(5, 3), tr("Comum")));
    ASSERT_TRUE(model->setData(model->index(4, 3), tr("Toque de porteiro")));
    // Text that names no type is refused.
    EXPECT_FALSE(model->setData(model->index(4, 3), QStringLiteral("Nada")));
    NortakRecord after = r;
    page->save(after);
    // Zone 6's two type bits are cleared by "Comum"; 777 and 778 take the values saved from zero
    // bytes.
    NortakRecord expected = filledNortak(0);
    setBit(expected, kParticao[7], 2, true); // zone 3 in H only
    setBit(expected, kTipo[7], 4, true);     // zone 5 "Toque de porteiro"
    expected[777] = 0x0A;
    expected[778] = 1;
    EXPECT_EQ(differingOffsets(after, expected), std::vector<int>{});
}

TEST(NortakZonasPage, ReadOnlyRefusesEditsAndLoadingMarksNothing)
{
    auto page = zonasPage();
    QSignalSpy spy(page.get(), &NortakPage::changed);
    page->load(filledNortak(0));
    // Loading must not emit changed.
    EXPECT_EQ(spy.count(), 0);
    page->setReadOnly(true);
    QAbstractItemModel *model = gridModel(*page, "GridZonas");
    for (int column = 1; column <= 10; ++column) {
        // Every editable column, partition through Ronda, loses both edit and check flags.
        const Qt::ItemFlags flags = model->flags(model->index(10, column));
        EXPECT_FALSE(flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << column;
    }
    EXPECT_FALSE(model->setData(model->index(10, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model->setData(model->index(10, 1), tr("Nenhuma")));
    // The group holding the spin boxes and the check box is disabled as a whole.
    EXPECT_FALSE(child<QGroupBox>(*page, "gbControles")->isEnabled());
    EXPECT_EQ(spy.count(), 0);
    page->setReadOnly(false);
    EXPECT_TRUE(model->setData(model->index(10, 1), tr("Partição C")));
    // After read-only is lifted, one accepted edit emits changed once.
    EXPECT_EQ(spy.count(), 1);
}

TEST(NortakZonasPage, DifferencesAreRed)
{
    auto page = zonasPage();
    QAbstractItemModel *model = gridModel(*page, "GridZonas");
    // Normalised first so the colours reflect only the bytes altered below.
    const NortakRecord r = loadThenSave(*page, randomNortak(11));
    NortakRecord reference = r;
    // Zone 5 is byte 0 bit 4, grid row 4, column 2.
    reference[457] ^= 0x10;                  // Ativa of zone 5
    reference[778] = r[778] == 20 ? 21 : 20; // smart time
    // Flipping partition A's bit for zone 1 makes row 0, column 1 differ.
    setBit(reference, kParticao[0], 0, !bitOf(r, kParticao[0], 0));
    page->load(r);
    page->colour(r, &reference);
    // Only the changed cell turns red: the next zone and zone 5's Stay stay kIgual.
    EXPECT_EQ(foreground(model, 4, 2), kDiferente);
    EXPECT_EQ(foreground(model, 5, 2), kIgual);
    EXPECT_EQ(foreground(model, 4, 4), kIgual);
    EXPECT_EQ(foreground(model, 0, 1), kDiferente);
    EXPECT_EQ(foreground(model, 1, 1), kIgual);
    EXPECT_EQ(child<QSpinBox>(*page, "seTmpZonaInt")->palette().color(QPalette::Text), kDiferente);
    EXPECT_EQ(child<QSpinBox>(*page, "seDisparos")->palette().color(QPalette::Text), kIgual);
    // With no reference, colours go back to kIgual.
    page->colour(r, nullptr);
    EXPECT_EQ(foreground(model, 4, 2), kIgual);
}

// ---------------------------------------------------------------- Geral 2

std::unique_ptr<NortakPage> geral2Page()
{
    return std::unique_ptr<NortakPage>(newNortakGeral2Page(nullptr));
}

// kOpeningNA and kClosingNA are the N/A items, whose bits save always sets.
constexpr int kOpeningNA[] = {1, 2, 4, 22};
constexpr int kClosingNA[] = {4, 11, 12, 23, 27};

TEST(NortakGeral2Page, RoundTripNormalisesOnlyChoicesAndFixedItems)
{
    auto page = geral2Page();
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        NortakRecord r = randomNortak(seed);
        // Byte 20 is wiring, 21 current and 22 supervision; each seed uses its own column.
        const std::uint8_t wiring[] = {0x53, 0x30, 0x09, 0xAF};
        const std::uint8_t current[] = {2, 9, 0, 3};
        const std::uint8_t supervision[] = {5, 0, 6, 1};
        r[20] = wiring[seed - 1];
        r[21] = current[seed - 1];
        r[22] = supervision[seed - 1];
        NortakRecord expected = r;
        // Wiring 0x53 keeps its low nibble (0x03), and 0x30 writes 0 as 0x0A. With 9 or F in the
        // low nibble no choice matches and the byte is kept. Current 9 and supervision 6 become 0.
        const std::uint8_t savedWiring[] = {0x03, 0x0A, 0x09, 0xAF}; // 9 and 15 are no choice
        const std::uint8_t savedCurrent[] = {2, 0, 0, 3};
        const std::uint8_t savedSupervision[] = {5, 0, 0, 1};
        expected[20] = savedWiring[seed - 1];
        expected[21] = savedCurrent[seed - 1];
        expected[22] = savedSupervision[seed - 1];
        // Opening item i is at 23 + i/8, bit i % 8; closing item i is at 31 + i/8.
        for (int item : kOpeningNA)
            setBit(expected, 23 + item / 8, item % 8, true);
        for (int item : kClosingNA)
            setBit(expected, 31 + item / 8, item % 8, true);
        const NortakRecord once = loadThenSave(*page, r);
        EXPECT_EQ(differingOffsets(once, expected), std::vector<int>{});
        EXPECT_EQ(loadThenSave(*page, once), once);
    }
}

TEST(NortakGeral2Page, ListsHoldTheItemsInBitOrder)
{
    auto page = geral2Page();
    page->load(filledNortak(0));
    auto *opening = child<QListWidget>(*page, "clEventosHabOpen");
    auto *closing = child<QListWidget>(*page, "clEventosHabClose");
    // 46 opening items span bytes 23..28, and 31 closing items bytes 31..34.
    ASSERT_EQ(opening->count(), 46);
    ASSERT_EQ(closing->count(), 31);
    EXPECT_EQ(opening->item(0)->text(), tr("(1 401) - Desativação pelo usuário"));
    EXPECT_EQ(opening->item(20)->text(), tr("(1 407) - Desativação via computador ou telefone"));
    EXPECT_EQ(opening->item(45)->text(), tr("(1 611) - Falha na zona da ronda"));
    EXPECT_EQ(closing->item(25)->text(), tr("(3 147) - Restauração da supervisão Smart"));
    EXPECT_EQ(closing->item(30)->text(), tr("(3 611) - Zona de ronda ok"));
    for (int item : kOpeningNA) {
        EXPECT_EQ(opening->item(item)->text(), tr("N/A")) << item;
        EXPECT_EQ(opening->item(item)->checkState(), Qt::Checked) << item;
        // N/A items are checked and cannot be changed.
        EXPECT_FALSE(opening->item(item)->flags() & Qt::ItemIsEnabled) << item;
    }
    for (int item : kClosingNA) {
        EXPECT_EQ(closing->item(item)->text(), tr("N/A")) << item;
        EXPECT_EQ(closing->item(item)->checkState(), Qt::Checked) << item;
    }
    EXPECT_TRUE(opening->item(20)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(opening->item(20)->checkState(), Qt::Unchecked);
}

TEST(NortakGeral2Page, EachControlWritesItsOwnBits)
{
    auto page = geral2Page();
    // Wiring 1, current 0, supervision none.
    NortakRecord start = randomNortak(5);
    start[20] = 0x01;
    start[21] = 0;
    start[22] = 0;
    const NortakRecord loaded = loadThenSave(*page, start);
    auto radio = [](const char *name) { return [name](NortakPage &p) { toggleBox(p, name); }; };
    auto item = [](const char *list, int i) { return [list, i](NortakPage &p) { toggleItem(p, list, i); }; };
    // The start bytes, wiring 0x01 and 0 for current and supervision, differ from every value
    // written here. Opening 20 → 23 + 2 = 25 bit 4, and closing 30 → 31 + 3 = 34 bit 6.
    const Change changes[] = {
        {"rbZSsemRFL", radio("rbZSsemRFL"), 20, 0, 0x0A},
        {"rbDupParalelo", radio("rbDupParalelo"), 20, 0, 0x07},
        {"rbCorrente4", radio("rbCorrente4"), 21, 0, 3},
        {"rbCorrente2", radio("rbCorrente2"), 21, 0, 1},
        {"rbTmpSupPeriodico1", radio("rbTmpSupPeriodico1"), 22, 0, 1},
        {"rbTmpSupPeriodico5", radio("rbTmpSupPeriodico5"), 22, 0, 5},
        {"opening 0", item("clEventosHabOpen", 0), 23, 0x01},
        {"opening 20", item("clEventosHabOpen", 20), 25, 0x10},
        {"opening 45", item("clEventosHabOpen", 45), 28, 0x20},
        {"closing 0", item("clEventosHabClose", 0), 31, 0x01},
        {"closing 28", item("clEventosHabClose", 28), 34, 0x10},
        {"closing 30", item("clEventosHabClose", 30), 34, 0x40},
    };
    expectChanges(*page, loaded, changes);
}

TEST(NortakGeral2Page, ReadOnlyDisablesEverything)
{
    auto page = geral2Page();
    page->load(filledNortak(0));
    page->setReadOnly(true);
    for (const char *group : {"gbLigacao", "gbCorrente", "gbSupervisao"})
        EXPECT_FALSE(child<QGroupBox>(*page, group)->isEnabled()) << group;
    for (const char *name : {"clEventosHabOpen", "clEventosHabClose"}) {
        auto *list = child<QListWidget>(*page, name);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_FALSE(list->item(i)->flags() & Qt::ItemIsEnabled) << name << i;
    }
    // Leaving read-only enables the controls again, except the N/A items such as closing item 4.
    page->setReadOnly(false);
    EXPECT_TRUE(child<QGroupBox>(*page, "gbSupervisao")->isEnabled());
    EXPECT_TRUE(child<QListWidget>(*page, "clEventosHabClose")->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(child<QListWidget>(*page, "clEventosHabClose")->item(4)->flags() & Qt::ItemIsEnabled);
}

TEST(NortakGeral2Page, DifferencesAreRed)
{
    auto page = geral2Page();
    const NortakRecord r = loadThenSave(*page, randomNortak(9));
    NortakRecord reference = r;
    reference[25] ^= 0x10; // opening item 20
    reference[20] ^= 0x01; // wiring
    page->colour(r, &reference);
    auto *opening = child<QListWidget>(*page, "clEventosHabOpen");
    EXPECT_EQ(opening->item(20)->foreground().color(), kDiferente);
    EXPECT_EQ(opening->item(21)->foreground().color(), kIgual);
    // A group box shows a difference through its window-text colour.
    EXPECT_EQ(child<QGroupBox>(*page, "gbLigacao")->palette().color(QPalette::WindowText), kDiferente);
    EXPECT_EQ(child<QGroupBox>(*page, "gbCorrente")->palette().color(QPalette::WindowText), kIgual);
}

// ---------------------------------------------------------------- Bloco PGM

std::unique_ptr<NortakPage> blocoPage()
{
    return std::unique_ptr<NortakPage>(newNortakBlocoPgmPage(nullptr));
}

TEST(NortakBlocoPgmPage, RoundTripAndCaptions)
{
    auto page = blocoPage();
    const NortakRecord r = randomNortak(21);
    // No exclusive choices exist here, so a random record survives the round trip unchanged.
    EXPECT_EQ(loadThenSave(*page, r), r);
    QAbstractItemModel *model = gridModel(*page, "GridBlocoPGM");
    EXPECT_EQ(model->rowCount(), 250);
    // Column 0 is the zone caption, then one column per block.
    EXPECT_EQ(model->columnCount(), 9);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), tr("Zonas"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), tr("Bloco") + QStringLiteral(" 1"));
    EXPECT_EQ(model->headerData(8, Qt::Horizontal).toString(), tr("Bloco") + QStringLiteral(" 8"));
    EXPECT_EQ(model->index(0, 0).data().toString(), tr("Zona") + QStringLiteral(" 1"));
    EXPECT_EQ(model->index(249, 0).data().toString(), tr("Zona") + QStringLiteral(" 250"));
    // Block 1, zone 1 is bit 0 of 28604.
    EXPECT_EQ(model->index(0, 1).data(Qt::CheckStateRole).toInt() == Qt::Checked, bitOf(r, 28604, 0));
}

TEST(NortakBlocoPgmPage, EachCellWritesItsOwnBitAndNothingElse)
{
    auto page = blocoPage();
    const NortakRecord loaded = randomNortak(22);
    const auto cell = [](int row, int column) { return std::bind_front(toggleGridCell, "GridBlocoPGM", row, column); };
    // Block b, zone z is at 28604 + 32(b − 1) + (z − 1)/8. Block 3, zone 9 → 28604 + 64 + 1 =
    // 28669, bit 0; block 8, zone 250 → 28859, bit 1.
    const Change changes[] = {
        {"block 1 zone 1", cell(0, 1), 28604, 0x01},
        {"block 3 zone 9", cell(8, 3), 28669, 0x01},
        {"block 8 zone 250", cell(249, 8), 28859, 0x02},
    };
    expectChanges(*page, loaded, changes);

    // Zones 251..256 are no zones: their bits are not written.
    page->load(filledNortak(0));
    NortakRecord r = filledNortak(0xFF);
    page->save(r);
    NortakRecord expected = filledNortak(0xFF);
    for (int b = 0; b < 8; ++b) {
        for (int i = 0; i < 31; ++i)
            expected[std::size_t(28604 + 32 * b + i)] = 0;
        // Bits 2..7 of byte 31 are zones 251..256 and keep their 0xFF bits; the eight arrays end
        // at 28604 + 256 = 28860.
        expected[std::size_t(28604 + 32 * b + 31)] = 0xFC;
    }
    EXPECT_EQ(differingOffsets(r, expected), std::vector<int>{});
}

TEST(NortakBlocoPgmPage, ReadOnlyAndColours)
{
    auto page = blocoPage();
    QAbstractItemModel *model = gridModel(*page, "GridBlocoPGM");
    const NortakRecord r = filledNortak(0);
    NortakRecord reference = r;
    // Block 3, zone 9 is grid row 8, column 3; its neighbours in row 8 and column 3 must stay
    // kIgual.
    setBit(reference, 28604 + 32 * 2 + 1, 0, true); // block 3, zone 9
    page->load(r);
    page->colour(r, &reference);
    EXPECT_EQ(foreground(model, 8, 3), kDiferente);
    EXPECT_EQ(foreground(model, 8, 2), kIgual);
    EXPECT_EQ(foreground(model, 9, 3), kIgual);

    // A refused edit in read-only mode leaves save writing back exactly the loaded bytes.
    page->setReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(8, 3)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model->setData(model->index(8, 3), Qt::Checked, Qt::CheckStateRole));
    NortakRecord after = r;
    page->save(after);
    EXPECT_EQ(after, r);
}

} // namespace
} // namespace qel::editor

namespace qel::editor {
namespace {

TEST(NortakZonasPagesLayout, PagesFitTheWindow)
{
    // Passes all three page factories, QWidget::minimumSizeHint and a 1280 by 640 bound to
    // expectPagesFit.
    expectPagesFit({newNortakGeral2Page, newNortakZonasPage, newNortakBlocoPgmPage}, &QWidget::minimumSizeHint, 1280,
                   640);
}

} // namespace
} // namespace qel::editor
