// The pages "Comunicação" and "Monitoramento IP" on real widgets: a load and
// a save keep a record as it is, each control changes only its own record
// bytes or bits, the codings' edge cases as the operator meets them, and the
// rules by model and firmware.

#include "EditorFrame.h"
#include "PageActions.h"
#include "RandomRecord.h"
#include "base/ModelCatalogue.h"
#include "editor/ui/IpEdit.h"

#include <QAbstractItemDelegate>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <vector>

namespace qel::editor {
namespace {

using namespace qel::model;
using Bytes = std::vector<std::uint8_t>;

// Copies `length` record bytes from `offset` so a whole field can be compared at once. Callers
// keep offset + length within kEditorRecordSize. For example, bytesAt(r, 553, 4) gives server 1's
// four address bytes.
Bytes bytesAt(const EditorRecord &r, int offset, int length)
{
    return Bytes(r.begin() + offset, r.begin() + offset + length);
}

// A text the shipped language file does not hold yet shows once as
// "LA(text)"; what matters here is the text itself.
QString plain(const QString &text)
{
    // For "LA(Computador)", of size 14, mid(3, 10) drops the three-character prefix and the
    // closing parenthesis, which leaves "Computador". Any other text comes back unchanged.
    if (text.startsWith(QLatin1String("LA(")) && text.endsWith(u')'))
        return text.mid(3, text.size() - 4);
    return text;
}

// Saves the two communication pages alone (those the model has).
void saveCommunicationPages(Editor &e)
{
    // A page the model lacks is not built, so only built pages are saved. This lets the same
    // helper serve models with and without the MonitoramentoIP page.
    for (PageId id : {PageId::Comunicacao, PageId::MonitoramentoIP}) {
        if (e.frame.page(id)->built())
            e.frame.page(id)->salva();
    }
}

// The record bits each page owns: first offset, last offset, bits.
struct Owned {
    // First record offset of the range, inclusive.
    int first;
    // Last record offset of the range, inclusive, so {387, 390} covers four bytes.
    int last;
    // Mask of the bits the page may change in each byte of the range. 0xFF means the whole byte.
    std::uint8_t bits;
};
// Numbers 1..8 only: the ninth is never written. Bit 7 of 507 is "Geral
// 1"'s; of 997 only bit 4 is this page's.
const Owned kComunicacaoOwns[] = {{360, 367, 0xFF}, {374, 375, 0xFF}, {379, 380, 0xFF}, {387, 390, 0xFF},
                                  {412, 492, 0xFF}, {507, 507, 0x7F}, {997, 997, 0x10}, {1773, 1773, 0xFF}};
// Bit 5 of 690 is no server's.
const Owned kMonitoramentoOwns[] = {{553, 644, 0xFF}, {685, 685, 0xFF}, {690, 690, 0xDF}};

// Returns the mask of the first range that holds `offset`, or 0 where the page owns nothing, so
// the round-trip check then demands the byte unchanged. For example, ownedBits(kMonitoramentoOwns,
// 690) is 0xDF, while 645 gives 0.
std::uint8_t ownedBits(std::span<const Owned> owns, int offset)
{
    for (const Owned &o : owns) {
        if (offset >= o.first && offset <= o.last)
            return o.bits;
    }
    return 0;
}

// One round-trip case: a model code, a firmware byte, and which of the two pages is saved.
struct ModelCase {
    std::uint8_t model;
    std::uint8_t firmware;
    PageId page;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is named by page,
// model and firmware in hex instead of raw bytes.
void PrintTo(const ModelCase &c, std::ostream *os)
{
    *os << (c.page == PageId::Comunicacao ? "Comunicacao" : "MonitoramentoIP") << " model 0x" << std::hex
        << int(c.model) << " fw 0x" << int(c.firmware);
}

// Parameterised fixture with no state of its own; each case builds its own editors.
class CommunicationRoundTrip : public ::testing::TestWithParam<ModelCase> {};

TEST_P(CommunicationRoundTrip, SavingChangesOnlyThePagesOwnBitsAndThenNothing)
{
    const ModelCase c = GetParam();
    // Picks the owned table of the page under test. Wrapping the first array in a span gives both
    // branches of the conditional one type.
    const std::span<const Owned> owns =
        c.page == PageId::Comunicacao ? std::span<const Owned>(kComunicacaoOwns) : kMonitoramentoOwns;
    // The seed is derived from both model and firmware, so cases get different random records, and
    // a rerun of one case gets the same record again.
    const EditorRecord raw = randomRecord(c.model * 31u + c.firmware);
    // A random record holds what no control can show (an hour of 200, a
    // value past a spin's range): the first save brings it into shape within
    // the page's own bits.
    Editor first(c.model, c.firmware, raw);
    ASSERT_TRUE(first.frame.page(c.page)->built());
    // The snapshot is taken after loading, not from the raw record. Other pages may already have
    // mended bytes while loading, and those differences are not the saved page's doing.
    const EditorRecord loaded = first.record; // other pages may mend what they load
    first.frame.page(c.page)->salva();
    // Every bit outside the owned masks must equal the snapshot. At 507, with mask 0x7F, a change
    // in 0x80 fails while a change in 0x01 passes. At 493..502 (the ninth number) any change
    // fails.
    for (int i = 0; i < kEditorRecordSize; ++i) {
        ASSERT_EQ((first.record[i] ^ loaded[i]) & ~ownedBits(owns, i), 0) << "record " << i;
    }
    // A second editor loads the shaped record. Saving it again must be a fixed point, byte for
    // byte, over the whole record.
    Editor second(c.model, c.firmware, first.record);
    second.frame.page(c.page)->salva();
    for (int i = 0; i < kEditorRecordSize; ++i) {
        ASSERT_EQ(second.record[i], first.record[i]) << "record " << i;
    }
    EXPECT_FALSE(second.frame.temAlteracoes()) << "loading marked the configuration changed";
}

// Builds the case list. Each catalogue model except QELNortak and QELGalvir is taken at firmware
// 0x20. Chosen models are then added at further firmwares where the tables below show the page's
// rules changing, such as Mezvin at 0x26 and 0x27 for the port range.
std::vector<ModelCase> roundTripCases()
{
    std::vector<ModelCase> cases;
    // Every case saves Comunicacao. MonitoramentoIP is added only where modelInfo reports ethernet
    // pages; otherwise the ASSERT on built() in the test would fail.
    auto add = [&cases](std::uint8_t model, std::uint8_t fw) {
        cases.push_back({model, fw, PageId::Comunicacao});
        if (modelInfo(model).ethernetPages)
            cases.push_back({model, fw, PageId::MonitoramentoIP});
    };
    for (const ModelInfo &info : modelCatalogue()) {
        if (info.code != QELNortak && info.code != QELGalvir)
            add(info.code, 0x20);
    }
    for (std::uint8_t fw : {0x26, 0x27})
        add(QELMezvin, fw);
    add(QELDrumel, 0x30);
    add(QELFosken, 0x50);
    add(QELPirano, 0x62);
    add(QELHostra, 0x40);
    return cases;
}

// Cases are printed through the PrintTo above, so each instance names its page, model and
// firmware.
INSTANTIATE_TEST_SUITE_P(EveryModel, CommunicationRoundTrip, ::testing::ValuesIn(roundTripCases()));

// One control changed by the operator: the save changes the record at
// first..last only (and, with `bits`, only those bits of `first`).
struct ControlCase {
    // Printed name of the case in test output.
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    // The operator's action on the live editor. It must leave a real change, because the test then
    // expects temAlteracoes to be true.
    std::function<void(Editor &)> act;
    // First record offset the action may change, inclusive.
    int first;
    // Last record offset the action may change, inclusive.
    int last;
    // -1 compares the whole bytes first..last. A mask limits the check to those bits of `first`,
    // as for the flag bytes 507, 690 and 997.
    int bits = -1;
};

void PrintTo(const ControlCase &c, std::ostream *os)
{
    *os << c.name;
}

class EachCommunicationControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(EachCommunicationControl, ChangesOnlyItsOwnBitsAndBytes)
{
    const ControlCase &c = GetParam();
    EditorRecord start;
    {
        // A throwaway editor first saves the random record through both pages. This puts the start
        // record in the pages' own shape, so the measured save cannot differ merely by mending
        // values no control can show. The braces destroy this editor before the measured one is
        // built.
        Editor shaped(c.model, c.firmware, randomRecord(7));
        saveCommunicationPages(shaped);
        start = shaped.record;
    }
    // A fresh editor on the shaped start. Its save must reproduce `start` everywhere except where
    // the action reaches.
    Editor editor(c.model, c.firmware, start);
    c.act(editor);
    EXPECT_TRUE(editor.frame.temAlteracoes());
    saveCommunicationPages(editor);
    // The comparison is against the shaped start, not the random record, with the case's range and
    // optional bit mask.
    expectOnlyChanged(start, editor.record, c.first, c.last, c.bits);
}

void typeAccount(Editor &e, const char *name)
{
    // The same two texts serve every account field. Each case's first..last range then checks that
    // only that account's two bytes move, two bytes per account from 360.
    typeInto(in<QLineEdit>(e, PageId::Comunicacao, name), QStringLiteral("1B2C"), QStringLiteral("0001"));
}
void setPhone(Editor &e, int n)
{
    // Row n-1 holds number n. Column 2 is the number itself, after the row index in column 0 and
    // the function in column 1.
    QTableWidgetItem *item = in<QTableWidget>(e, PageId::Comunicacao, "GridFones")->item(n - 1, 2);
    // Toggling between two numbers guarantees a change whatever the shaped record held, so the
    // save always has something to write.
    item->setText(item->text() == QLatin1String("5551234") ? QStringLiteral("5551235") : QStringLiteral("5551234"));
}

// Short names keep each row of the case tables readable.
constexpr PageId C = PageId::Comunicacao;
constexpr PageId M = PageId::MonitoramentoIP;

// Numbers are ten bytes each from 413, so number n spans 413+10(n-1)..422+10(n-1): number 3 is
// 433..442 and number 8 is 483..492. Each box on 507 owns one bit, 0x01 to 0x40. The spins own one
// byte each.
INSTANTIATE_TEST_SUITE_P(
    Comunicacao, EachCommunicationControl,
    ::testing::Values(
        ControlCase{"phone 1", QELLupard, 0x20, [](Editor &e) { setPhone(e, 1); }, 413, 422},
        ControlCase{"phone 3 on 0x41", QELFosken, 0x50, [](Editor &e) { setPhone(e, 3); }, 433, 442},
        ControlCase{"phone 8", QELLupard, 0x20, [](Editor &e) { setPhone(e, 8); }, 483, 492},
        ControlCase{"chkCallBack", QELLupard, 0x20, [](Editor &e) { click(e, C, "chkCallBack"); }, 507, 507, 0x01},
        ControlCase{"chkSobreposSecrEletr", QELFosken, 0x49, [](Editor &e) { click(e, C, "chkSobreposSecrEletr"); },
                    507, 507, 0x02},
        ControlCase{"chkReportRealTime", QELZorvel, 0x20, [](Editor &e) { click(e, C, "chkReportRealTime"); }, 507,
                    507, 0x04},
        ControlCase{"chkTensaoBateria", QELMezvin, 0x30, [](Editor &e) { click(e, C, "chkTensaoBateria"); }, 507,
                    507, 0x08},
        ControlCase{"chkBloqReportFalhaCom", QELHostra, 0x20, [](Editor &e) { click(e, C, "chkBloqReportFalhaCom"); },
                    507, 507, 0x10},
        ControlCase{"chkBloqReportSenhaErrada", QELLupard, 0x20,
                    [](Editor &e) { click(e, C, "chkBloqReportSenhaErrada"); }, 507, 507, 0x20},
        ControlCase{"cbTestePeriodicoLinha", QELPirano, 0x20, [](Editor &e) { click(e, C, "cbTestePeriodicoLinha"); },
                    507, 507, 0x40},
        ControlCase{"cbSmartphone", QELPirano, 0x20, [](Editor &e) { click(e, C, "cbSmartphone"); }, 997, 997, 0x10},
        ControlCase{"meConta0", QELLupard, 0x20, [](Editor &e) { typeAccount(e, "meConta0"); }, 360, 361},
        ControlCase{"meConta1", QELLupard, 0x20, [](Editor &e) { typeAccount(e, "meConta1"); }, 362, 363},
        ControlCase{"meConta2", QELFosken, 0x50, [](Editor &e) { typeAccount(e, "meConta2"); }, 364, 365},
        ControlCase{"meConta3", QELFosken, 0x50, [](Editor &e) { typeAccount(e, "meConta3"); }, 366, 367},
        ControlCase{"seNumToqAtend", QELKelmor, 0x20, [](Editor &e) { spinTo(e, C, "seNumToqAtend", 15); }, 387, 387},
        ControlCase{"seIntervaloTmp", QELLupard, 0x20, [](Editor &e) { spinTo(e, C, "seIntervaloTmp", 200); }, 388,
                    388},
        ControlCase{"dtHoraTestePeriodico", QELLupard, 0x20,
                    [](Editor &e) {
                        // The picker's time is saved only while its box is checked; a cleared box
                        // writes 0xFF 0xFF (see PeriodicTestTimeShowsAndHidesItsPicker). So the
                        // box is checked first, and if it was cleared, that click alone already
                        // changes 389..390.
                        auto *box = in<QCheckBox>(e, C, "chkHorarioTestePer");
                        if (!box->isChecked())
                            box->click();
                        auto *time = in<QTimeEdit>(e, C, "dtHoraTestePeriodico");
                        // Toggling between two times again guarantees a change whatever the start
                        // held.
                        time->setTime(time->time() == QTime(13, 45) ? QTime(14, 45) : QTime(13, 45));
                    },
                    389, 390},
        ControlCase{"chkHorarioTestePer", QELLupard, 0x20, [](Editor &e) { click(e, C, "chkHorarioTestePer"); }, 389,
                    390},
        ControlCase{"seAmplitudeDTMF", QELFosken, 0x50, [](Editor &e) { spinTo(e, C, "seAmplitudeDTMF", 4); }, 379,
                    379},
        ControlCase{"seNumTentaDisca", QELLupard, 0x20, [](Editor &e) { spinTo(e, C, "seNumTentaDisca", 6); }, 412,
                    412},
        ControlCase{"seTmpFalhaAC", QELMezvin, 0x30, [](Editor &e) { spinTo(e, C, "seTmpFalhaAC", 45); }, 1773, 1773},
        ControlCase{"report mode", QELLupard, 0x20,
                    [](Editor &e) { switchRadio(e, C, "rbRepDuploIP", "rbRepSplitTelefone"); }, 380, 380},
        ControlCase{"report mode on 0x34", QELMezvin, 0x30,
                    [](Editor &e) { switchRadio(e, C, "rbRepDuploIP", "rbRepRegularIPTelefone"); }, 380, 380},
        ControlCase{"protocol 1", QELLupard, 0x20,
                    [](Editor &e) { switchRadio(e, C, "rbProt1AdemcoExpress", "rbProt1ContactID"); }, 374, 374},
        ControlCase{"protocol 2", QELLupard, 0x20,
                    [](Editor &e) { switchRadio(e, C, "rbProt2ContactIDProg", "rbProt2ContactID"); }, 375, 375}));

// Each server has four address bytes, two port bytes and a 40-byte name. Server 1 starts at 553
// (address 553..556, port 557..558, name 559..598) and server 2 at 599 (599..602, 603..604,
// 605..644). The flag byte 690 gives each box, and each by-name choice, its own bit.
INSTANTIATE_TEST_SUITE_P(
    MonitoramentoIP, EachCommunicationControl,
    ::testing::Values(
        ControlCase{"ipeSrv1IP", QELLupard, 0x20,
                    [](Editor &e) {
                        typeInto(in<QLineEdit>(e, M, "ipeSrv1IP"), QStringLiteral("10.1.2.3"),
                                 QStringLiteral("10.1.2.4"));
                    },
                    553, 556},
        ControlCase{"ipeSrv2IP", QELMezvin, 0x30,
                    [](Editor &e) {
                        typeInto(in<QLineEdit>(e, M, "ipeSrv2IP"), QStringLiteral("10.1.2.3"),
                                 QStringLiteral("10.1.2.4"));
                    },
                    599, 602},
        ControlCase{"server 1 port", QELLupard, 0x20, [](Editor &e) { spinTo(e, M, "seMonIPSrv1Porta", 9001); }, 557,
                    558},
        ControlCase{"server 2 port", QELMezvin, 0x30, [](Editor &e) { spinTo(e, M, "seMonIPSrv2Porta", 40000); }, 603,
                    604},
        ControlCase{"edMonIPSrv1DNS", QELLupard, 0x20,
                    [](Editor &e) {
                        typeInto(in<QLineEdit>(e, M, "edMonIPSrv1DNS"), QStringLiteral("um.exemplo.com"),
                                 QStringLiteral("dois.exemplo.com"));
                    },
                    559, 598},
        ControlCase{"edMonIPSrv2DNS", QELFosken, 0x50,
                    [](Editor &e) {
                        typeInto(in<QLineEdit>(e, M, "edMonIPSrv2DNS"), QStringLiteral("um.exemplo.com"),
                                 QStringLiteral("dois.exemplo.com"));
                    },
                    605, 644},
        ControlCase{"server 1 by DNS name", QELLupard, 0x20,
                    [](Editor &e) { switchRadio(e, M, "rbMonIPSrv1DNS", "rbMonIPSrv1IP"); }, 690, 690, 0x04},
        ControlCase{"server 2 by DNS name", QELPirano, 0x20,
                    [](Editor &e) { switchRadio(e, M, "rbMonIPSrv2DNS", "rbMonIPSrv2IP"); }, 690, 690, 0x08},
        ControlCase{"chkMonIPSrv1Habilitar", QELLupard, 0x20, [](Editor &e) { click(e, M, "chkMonIPSrv1Habilitar"); },
                    690, 690, 0x01},
        ControlCase{"chkMonIPSrv2Habilitar", QELKelmor, 0x20, [](Editor &e) { click(e, M, "chkMonIPSrv2Habilitar"); },
                    690, 690, 0x02},
        ControlCase{"chkMonIPSrv1Vigilo", QELHostra, 0x20, [](Editor &e) { click(e, M, "chkMonIPSrv1Vigilo"); }, 690,
                    690, 0x40},
        ControlCase{"chkMonIPSrv2Vigilo", QELFosken, 0x50, [](Editor &e) { click(e, M, "chkMonIPSrv2Vigilo"); }, 690,
                    690, 0x80},
        ControlCase{"chkCloud", QELDrumel, 0x30, [](Editor &e) { click(e, M, "chkCloud"); }, 690, 690, 0x10},
        ControlCase{"priority", QELLupard, 0x20,
                    [](Editor &e) { switchRadio(e, M, "rbGPRSDepoisEthernet", "rbSomenteGPRS"); }, 685, 685}));

TEST(ComunicacaoPage, NumberCellTakesTwentyTelephoneCharactersAndShowsTheHint)
{
    // The cell editor comes from the delegate of column 2, the same path the table itself takes to
    // open a cell for editing.
    Editor editor(QELLupard, 0x20);
    auto *grid = in<QTableWidget>(editor, C, "GridFones");
    const QModelIndex index = grid->model()->index(0, 2);
    QAbstractItemDelegate *delegate = grid->itemDelegateForColumn(2);
    ASSERT_NE(delegate, nullptr);
    // createEditor gives a new widget that is not tied into the view's editing, so the test
    // deletes it itself at the end.
    auto *cell = qobject_cast<QLineEdit *>(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(plain(cell->toolTip()),
              QStringLiteral("Digite o caracter \",\" vírgula para representar espaço (pausa)"));
    // setEditorData runs first, as the view would, and the clear then makes only the typed keys
    // count.
    delegate->setEditorData(cell, index);
    cell->clear();
    QTest::keyClicks(cell, QStringLiteral("0,1A2 *-#"));
    // Tracing "0,1A2 *-#": '0', ',', '1', '2', '*' and '#' pass, while 'A', the space and '-' are
    // refused.
    EXPECT_EQ(cell->text(), QStringLiteral("0,12*#")) << "other keys are refused";
    // Writing the cell back into the model is what marks the frame changed.
    delegate->setModelData(cell, grid->model(), index);
    EXPECT_TRUE(editor.frame.temAlteracoes());
    editor.frame.page(C)->salva();
    // Row 0's number field is ten bytes at 413. The six accepted characters take the first three
    // bytes, and the other seven stay zero.
    EXPECT_EQ(bytesAt(editor.record, 413, 10), (Bytes{0xAD, 0x12, 0xEF, 0, 0, 0, 0, 0, 0, 0}));

    cell->clear();
    // Twenty-one digits are typed and the last is refused, so the cap is twenty characters.
    QTest::keyClicks(cell, QStringLiteral("123456789012345678901"));
    EXPECT_EQ(cell->text(), QStringLiteral("12345678901234567890"));
    delete cell;
}

TEST(ComunicacaoPage, GridShowsEightNumbersAndKeepsTheNinthAsItIs)
{
    // All zero except number 1 and the ninth number, so any write into 493..502 would show.
    EditorRecord r{};
    const Bytes ninth{0x12, 0x0B, 0xC0, 0x3A, 0, 0x45, 0, 0, 0, 0xFF};
    std::copy(ninth.begin(), ninth.end(), r.begin() + 493);
    r[413] = 0x12;
    r[414] = 0x3A;
    Editor editor(QELLupard, 0x20, r);
    auto *grid = in<QTableWidget>(editor, C, "GridFones");
    // Nine rows exist, one per stored number, and only the ninth is hidden.
    ASSERT_EQ(grid->rowCount(), 9);
    for (int row = 0; row < 8; ++row)
        EXPECT_FALSE(grid->isRowHidden(row)) << row;
    EXPECT_TRUE(grid->isRowHidden(8));
    EXPECT_FALSE(grid->item(8, 2)->flags() & Qt::ItemIsEditable);
    // Column 0 numbers the rows with two digits, starting at "01".
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("01"));
    EXPECT_EQ(grid->item(7, 0)->text(), QStringLiteral("08"));
    EXPECT_EQ(plain(grid->item(0, 1)->text()), QStringLiteral("Monitoramento #1"));
    EXPECT_EQ(plain(grid->item(2, 1)->text()), QStringLiteral("Computador"));
    EXPECT_EQ(plain(grid->item(7, 1)->text()), QStringLiteral("Pessoal #5"));
    EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsEditable) << "the function cannot be edited";
    // Bytes 0x12 and 0x3A at 413, followed by zeros, load as the text "1230".
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("1230"));
    // Saving must write the hidden ninth number back as it was, including its last byte 0xFF.
    editor.frame.page(C)->salva();
    EXPECT_EQ(bytesAt(editor.record, 493, 10), ninth);
}

TEST(ComunicacaoPage, AccountRefusesTheKeyAAndSavesPadded)
{
    Editor editor(QELLupard, 0x20);
    auto *conta = in<QLineEdit>(editor, C, "meConta0");
    conta->clear();
    // 'A' and 'a' are refused, so "A1a2" leaves "12".
    QTest::keyClicks(conta, QStringLiteral("A1a2"));
    EXPECT_EQ(conta->text(), QStringLiteral("12"));
    editor.frame.page(C)->salva();
    // A two-character account still fills both bytes, with 0xAA ahead of 0x12.
    EXPECT_EQ(bytesAt(editor.record, 360, 2), (Bytes{0xAA, 0x12}));
    conta->clear();
    // Lowercase 'b' is accepted although 'a' is not, and the fifth key 'E' is refused. The save
    // then gives 0xBA, 0xF9.
    QTest::keyClicks(conta, QStringLiteral("b0F9E"));
    EXPECT_EQ(conta->text(), QStringLiteral("b0F9")) << "at most four";
    editor.frame.page(C)->salva();
    EXPECT_EQ(bytesAt(editor.record, 360, 2), (Bytes{0xBA, 0xF9}));
}

TEST(ComunicacaoPage, PeriodicTestTimeShowsAndHidesItsPicker)
{
    EditorRecord r{};
    r[389] = 25; // no time of day
    r[390] = 10;
    // An hour of 25 is no time of day, so the box loads cleared and the picker hidden.
    Editor editor(QELLupard, 0x20, r);
    ProgramacaoPage *page = editor.frame.page(C);
    auto *box = in<QCheckBox>(editor, C, "chkHorarioTestePer");
    auto *picker = in<QTimeEdit>(editor, C, "dtHoraTestePeriodico");
    EXPECT_FALSE(box->isChecked());
    // isVisibleTo(page) checks visibility relative to the page, so it holds even though the page
    // is never shown on screen.
    EXPECT_FALSE(picker->isVisibleTo(page));
    box->click();
    EXPECT_TRUE(picker->isVisibleTo(page));
    EXPECT_TRUE(editor.frame.temAlteracoes());
    picker->setTime(QTime(6, 30));
    page->salva();
    // The hour comes first, then the minute: 6:30 is saved as bytes 6 and 30.
    EXPECT_EQ(bytesAt(editor.record, 389, 2), (Bytes{6, 30}));
    box->click();
    EXPECT_FALSE(picker->isVisibleTo(page));
    page->salva();
    // A cleared box writes 0xFF in both bytes, not the picker's last time.
    EXPECT_EQ(bytesAt(editor.record, 389, 2), (Bytes{0xFF, 0xFF}));

    // The record is changed behind the page and then reloaded. 23:59 is a valid time, so the box
    // comes back checked with the picker showing it.
    editor.record[389] = 23;
    editor.record[390] = 59;
    editor.frame.CarregaPaginas(7);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(picker->isVisibleTo(page));
    EXPECT_EQ(picker->time(), QTime(23, 59));
}

TEST(ComunicacaoPage, OlderPanelsSaveReportModeZeroForTheModesTheyLack)
{
    EditorRecord r{};
    // 5 matches none of the report-mode radios QELZorvel shows, so the group loads with none
    // checked (checkedId -1).
    r[380] = 5;
    Editor editor(QELZorvel, 0x20, r);
    auto *modes = in<QRadioButton>(editor, C, "rbRepDesabilitado")->group();
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->checkedId(), -1);
    for (const char *name : {"rbRepRegularIPTelefone", "rbRepSplitIP", "rbRepDuploIP", "rbRepDuploIPTelefone"})
        EXPECT_FALSE(in<QWidget>(editor, C, name)->isVisibleTo(editor.frame.page(C))) << name;
    // With no radio checked, the save writes 0 in place of the stored 5.
    editor.frame.page(C)->salva();
    EXPECT_EQ(editor.record[380], 0);

    // 2 is a mode this model does offer: it loads as rbRepSplitTelefone and saves back as 2.
    editor.record[380] = 2;
    editor.frame.CarregaPaginas(7);
    EXPECT_TRUE(in<QRadioButton>(editor, C, "rbRepSplitTelefone")->isChecked());
    editor.frame.page(C)->salva();
    EXPECT_EQ(editor.record[380], 2);
}

TEST(MonitoramentoIPPage, DnsNameTakesFortyCharactersAndFillsItsField)
{
    // A random record makes it likely that the byte after the name field is nonzero, so a write
    // past the field would show.
    Editor editor(QELLupard, 0x20, randomRecord(3));
    // 559 + 40 = 599 is the byte right after server 1's name field and the first byte of server
    // 2's address.
    const std::uint8_t after = editor.record[599];
    auto *name = in<QLineEdit>(editor, M, "edMonIPSrv1DNS");
    name->clear();
    const QString forty = QStringLiteral("abcdefghij.abcdefghij.abcdefghij.abcdefg");
    ASSERT_EQ(forty.size(), 40);
    // Forty-one characters are typed and the last one is refused.
    QTest::keyClicks(name, forty + QStringLiteral("h"));
    EXPECT_EQ(name->text(), forty) << "a 41st character cannot be typed";
    editor.frame.page(M)->salva();
    const QByteArray latin = forty.toLatin1();
    EXPECT_EQ(bytesAt(editor.record, 559, 40), Bytes(latin.begin(), latin.end()));
    // A full forty-character name leaves no room inside the field for anything more, and the save
    // must leave 599 as it was.
    EXPECT_EQ(editor.record[599], after);
}

TEST(IpEdit, TakesOnlyFourOctetsUpTo255)
{
    IpEdit edit;
    // Typing the final '6' would make the fourth octet 256, so that key is refused and "25" stays.
    QTest::keyClicks(&edit, QStringLiteral("192.168.0.256"));
    EXPECT_EQ(edit.text(), QStringLiteral("192.168.0.25")) << "an octet above 255 is refused";
    EXPECT_TRUE(edit.isValid());
    // Tracing ".7x": a fifth '.' is refused, '7' would turn "25" into 257 and is refused, and 'x'
    // is no digit.
    QTest::keyClicks(&edit, QStringLiteral(".7x"));
    EXPECT_EQ(edit.text(), QStringLiteral("192.168.0.25")) << "no fifth octet, no letters";
    edit.clear();
    // A trailing dot may be typed, but the address is incomplete and so not valid.
    QTest::keyClicks(&edit, QStringLiteral("10.0."));
    EXPECT_EQ(edit.text(), QStringLiteral("10.0."));
    EXPECT_FALSE(edit.isValid()) << "an address still being typed";
    int changes = 0;
    // ipChanged is counted only from here on, so the typing above does not count.
    QObject::connect(&edit, &IpEdit::ipChanged, [&changes] { ++changes; });
    // One setText emits exactly one ipChanged, and a complete address is valid.
    edit.setText(QStringLiteral("1.2.3.4"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(edit.isValid());
}

TEST(MonitoramentoIPPage, AnAddressStillBeingTypedStopsTheSave)
{
    EditorRecord r{};
    r[553] = 192;
    r[554] = 168;
    Editor editor(QELLupard, 0x20, r);
    // An operator of level 2 does not see the password pages, so theirs
    // are not the checks that stop this save.
    editor.frame.core().operatorLevel = 2;
    // AjustaAbas applies the new operator level to the tabs before anything is validated.
    editor.frame.AjustaAbas();
    auto *ip = in<QLineEdit>(editor, M, "ipeSrv1IP");
    ip->clear();
    // With only three octets, valida returns the message "Endereço IP inválido".
    QTest::keyClicks(ip, QStringLiteral("10.0.0"));
    EXPECT_EQ(plain(editor.frame.page(M)->valida()), QStringLiteral("Endereço IP inválido"));
    // SalvaPaginas refuses, shows the message once through the editor's prompts, and writes
    // nothing.
    EXPECT_FALSE(editor.frame.SalvaPaginas());
    ASSERT_EQ(editor.prompts.shown.size(), 1u);
    EXPECT_EQ(plain(editor.prompts.shown[0].text), QStringLiteral("Endereço IP inválido"));
    EXPECT_EQ(bytesAt(editor.record, 553, 4), (Bytes{192, 168, 0, 0})) << "nothing written";

    QTest::keyClicks(ip, QStringLiteral(".9"));
    EXPECT_TRUE(editor.frame.page(M)->valida().isEmpty());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(bytesAt(editor.record, 553, 4), (Bytes{10, 0, 0, 9}));
}

// Where each control shows and whether it can be changed, by model and
// firmware.
struct ShownCase {
    std::uint8_t model;
    std::uint8_t firmware;
    PageId page;
    const char *control;
    // Expected visibility relative to the page, not on screen.
    bool shown;
    // Checked only when the control is shown; a hidden control's enabled state is not asserted.
    bool enabled;
};

void PrintTo(const ShownCase &c, std::ostream *os)
{
    *os << c.control << " on 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

class CommunicationControlShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(CommunicationControlShown, AsTheModelHasIt)
{
    const ShownCase &c = GetParam();
    // A default record is used, since only the layout by model and firmware is under test.
    Editor editor(c.model, c.firmware);
    auto *w = in<QWidget>(editor, c.page, c.control);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->isVisibleTo(editor.frame.page(c.page)), c.shown);
    if (c.shown) {
        EXPECT_EQ(w->isEnabled(), c.enabled);
    }
}

// Pairs at neighbouring firmwares pin where a control switches: Fosken at 0x2F/0x50 and 0x49/0x50,
// Hostra at 0x20/0x40, Pirano at 0x61/0x62, and Mezvin at 0x26/0x30.
INSTANTIATE_TEST_SUITE_P(Models, CommunicationControlShown,
                         ::testing::Values(
                             // QEL Mezvin and QEL Drumel: no remote access, three report modes,
                             // the cloud, no "GPRS depois Ethernet".
                             ShownCase{QELMezvin, 0x30, C, "gbAcessoRemoto", false, false},
                             ShownCase{QELMezvin, 0x30, C, "seNumToqAtend", false, false},
                             ShownCase{QELMezvin, 0x30, C, "rbRepRegularTelefoneIP", false, false},
                             ShownCase{QELMezvin, 0x30, C, "rbRepRegularIPTelefone", true, true},
                             ShownCase{QELMezvin, 0x30, C, "rbRepDuploIP", true, true},
                             ShownCase{QELMezvin, 0x30, C, "rbRepRadio", false, false},
                             ShownCase{QELMezvin, 0x30, C, "gbSmartphone", false, false},
                             ShownCase{QELMezvin, 0x30, C, "meConta1", true, true},
                             ShownCase{QELMezvin, 0x30, C, "meConta2", false, false},
                             ShownCase{QELMezvin, 0x30, C, "GridFones", true, true},
                             ShownCase{QELMezvin, 0x30, C, "cbTestePeriodicoLinha", true, true},
                             ShownCase{QELMezvin, 0x30, M, "gbCloud", true, true},
                             ShownCase{QELMezvin, 0x30, M, "rbGPRSDepoisEthernet", false, false},
                             ShownCase{QELMezvin, 0x30, M, "rbSomenteEthernet", true, false},
                             ShownCase{QELMezvin, 0x30, M, "rbEthernetDepoisGPRS", true, true},
                             ShownCase{QELMezvin, 0x26, M, "rbSomenteEthernet", true, true},
                             ShownCase{QELDrumel, 0x30, C, "gbTelefones", false, false},
                             ShownCase{QELDrumel, 0x30, C, "meConta1", false, false},
                             ShownCase{QELDrumel, 0x30, C, "seNumTentaDisca", true, false},
                             ShownCase{QELDrumel, 0x30, C, "seAmplitudeDTMF", false, false},
                             ShownCase{QELDrumel, 0x30, C, "cbTestePeriodicoLinha", true, false},
                             ShownCase{QELDrumel, 0x30, M, "chkCloud", true, true},
                             // QEL Fosken: the radio mode and four accounts; from 5.00 only
                             // Contact ID, no call back or override.
                             ShownCase{QELFosken, 0x50, C, "rbRepRadio", true, true},
                             ShownCase{QELFosken, 0x50, C, "meConta2", true, true},
                             ShownCase{QELFosken, 0x50, C, "meConta3", true, true},
                             ShownCase{QELFosken, 0x50, C, "rbProt1ContactID", true, true},
                             ShownCase{QELFosken, 0x50, C, "rbProt1ContactIDProg", true, false},
                             ShownCase{QELFosken, 0x50, C, "rbProt2AdemcoExpress", true, false},
                             ShownCase{QELFosken, 0x50, C, "chkCallBack", true, false},
                             ShownCase{QELFosken, 0x50, C, "chkSobreposSecrEletr", true, false},
                             ShownCase{QELFosken, 0x50, C, "seNumToqAtend", true, true},
                             ShownCase{QELFosken, 0x50, C, "cbSmartphone", true, false},
                             ShownCase{QELFosken, 0x50, M, "rbGPRSDepoisEthernet", false, false},
                             ShownCase{QELFosken, 0x50, M, "gbCloud", false, false},
                             ShownCase{QELFosken, 0x50, M, "chkMonIPSrv1Vigilo", true, true},
                             ShownCase{QELFosken, 0x2F, C, "cbSmartphone", true, true},
                             ShownCase{QELFosken, 0x49, C, "rbProt1ContactIDProg", true, true},
                             ShownCase{QELFosken, 0x49, C, "chkCallBack", true, true},
                             ShownCase{QELFosken, 0x49, M, "rbGPRSDepoisEthernet", true, true},
                             // QEL Hostra: no telephone line, no GPRS.
                             ShownCase{QELHostra, 0x20, C, "GridFones", true, false},
                             ShownCase{QELHostra, 0x20, C, "gbAcessoRemoto", true, false},
                             ShownCase{QELHostra, 0x20, C, "rbRepSplitTelefone", true, false},
                             ShownCase{QELHostra, 0x20, C, "rbRepSplitIP", true, true},
                             ShownCase{QELHostra, 0x20, C, "rbProt1ContactID", true, false},
                             ShownCase{QELHostra, 0x20, C, "rbProt2ContactID", true, false},
                             ShownCase{QELHostra, 0x20, C, "seNumTentaDisca", true, false},
                             ShownCase{QELHostra, 0x20, C, "cbSmartphone", true, true},
                             ShownCase{QELHostra, 0x40, C, "cbSmartphone", true, false},
                             ShownCase{QELHostra, 0x20, M, "rbSomenteEthernet", true, true},
                             ShownCase{QELHostra, 0x20, M, "rbSomenteGPRS", false, false},
                             ShownCase{QELHostra, 0x20, M, "rbEthernetDepoisGPRS", false, false},
                             // The others.
                             ShownCase{QELJovrak, 0x20, C, "gbSmartphone", false, false},
                             ShownCase{QELLupard, 0x20, C, "gbSmartphone", false, false},
                             ShownCase{QELJovrak, 0x20, M, "chkMonIPSrv1Vigilo", false, false},
                             ShownCase{QELJovrak, 0x20, M, "rbGPRSDepoisEthernet", true, true},
                             ShownCase{QELPirano, 0x61, C, "cbSmartphone", true, true},
                             ShownCase{QELPirano, 0x62, C, "cbSmartphone", true, false},
                             ShownCase{QELPirano, 0x20, M, "rbGPRSDepoisEthernet", false, false},
                             ShownCase{QELZorvel, 0x20, C, "rbRepDuploTelefone", true, true},
                             ShownCase{QELZorvel, 0x20, C, "rbRepRegularIPTelefone", false, false},
                             ShownCase{QELZorvel, 0x20, C, "cbTestePeriodicoLinha", true, false},
                             ShownCase{QELZorvel, 0x20, C, "cbSmartphone", true, false},
                             ShownCase{QELZorvel, 0x20, C, "chkCallBack", true, true}));

// Values a model fixes or ranges it sets, whatever the record holds.
TEST(ComunicacaoPage, ValuesAndRangesTheModelFixes)
{
    // 0x03 sets the call back (0x01) and override (0x02) bits, as the control cases map them.
    EditorRecord r{};
    r[387] = 5; // rings
    r[412] = 3; // dialling attempts
    r[507] = 0x03;
    {
        Editor drumel(QELDrumel, 0x30, r);
        // Drumel fixes the dialling attempts at 9 whatever the record's 3 says, and the save
        // writes 9.
        EXPECT_EQ(in<QSpinBox>(drumel, C, "seNumTentaDisca")->value(), 9);
        drumel.frame.page(C)->salva();
        EXPECT_EQ(drumel.record[412], 9);
    }
    {
        Editor hostra(QELHostra, 0x20, r);
        // Hostra fixes 1 attempt and 0 rings, and shows both boxes cleared although the record
        // sets their bits.
        EXPECT_EQ(in<QSpinBox>(hostra, C, "seNumTentaDisca")->value(), 1);
        EXPECT_EQ(in<QSpinBox>(hostra, C, "seNumToqAtend")->value(), 0);
        EXPECT_FALSE(in<QCheckBox>(hostra, C, "chkCallBack")->isChecked());
        EXPECT_FALSE(in<QCheckBox>(hostra, C, "chkSobreposSecrEletr")->isChecked());
        hostra.frame.page(C)->salva();
        EXPECT_EQ(hostra.record[412], 1);
        EXPECT_EQ(hostra.record[387], 0);
        EXPECT_EQ(hostra.record[507] & 0x03, 0x03) << "cleared boxes write nothing";
    }
    struct Range {
        std::uint8_t model;
        std::uint8_t fw;
        const char *control;
        int maximum;
    };
    // Each entry pins a spin's maximum. Rings reach 20 on Kelmor but 9 on Jovrak and Lupard, and
    // Lupard's DTMF amplitude rises from 2 to 5 between firmware 0x46 and 0x47.
    for (const Range c : {Range{QELKelmor, 0x20, "seNumToqAtend", 20}, Range{QELJovrak, 0x20, "seNumToqAtend", 9},
                          Range{QELLupard, 0x20, "seNumToqAtend", 9}, Range{QELLupard, 0x46, "seAmplitudeDTMF", 2},
                          Range{QELLupard, 0x47, "seAmplitudeDTMF", 5}, Range{QELMezvin, 0x20, "seAmplitudeDTMF", 5},
                          Range{QELFosken, 0x20, "seAmplitudeDTMF", 5}, Range{QELZorvel, 0x20, "seNumTentaDisca", 9},
                          Range{QELLupard, 0x20, "seTmpFalhaAC", 99}}) {
        // A default record is used, so the maximum depends only on model and firmware.
        Editor editor(c.model, c.fw);
        EXPECT_EQ(in<QSpinBox>(editor, C, c.control)->maximum(), c.maximum)
            << c.control << " on 0x" << std::hex << int(c.model) << " fw 0x" << int(c.fw);
    }
}

TEST(ComunicacaoPage, WhatAModelDoesNotHaveKeepsItsRecordBytes)
{
    EditorRecord r = randomRecord(5);
    r[507] |= 0x43; // call back, override, line test
    r[997] |= 0x10;
    // Protocol 1's byte is set to 1.
    r[374] = 1;
    {
        // QEL Drumel: no telephone numbers, no second account, no DTMF
        // amplitude, the line test shown but not its own.
        Editor drumel(QELDrumel, 0x30, r);
        // The line-test box loads checked from bit 0x40, yet its bit stays as loaded after the
        // save.
        EXPECT_TRUE(in<QCheckBox>(drumel, C, "cbTestePeriodicoLinha")->isChecked());
        drumel.frame.page(C)->salva();
        // 413 + 90 = 503, so all nine numbers, 413..502, come back as loaded.
        EXPECT_EQ(bytesAt(drumel.record, 413, 90), bytesAt(r, 413, 90));
        EXPECT_EQ(bytesAt(drumel.record, 362, 2), bytesAt(r, 362, 2));
        EXPECT_EQ(drumel.record[379], r[379]);
        // All three forced bits of 507 survive the save.
        EXPECT_EQ(drumel.record[507] & 0x43, 0x43);
        EXPECT_EQ(drumel.record[997], r[997]);
    }
    {
        // QEL Fosken 5.00: protocol 1 "Contact ID Programável" is not loaded
        // and stays; call back and override show cleared and stay.
        Editor fosken(QELFosken, 0x50, r);
        // Protocol 1's stored 1 matches no radio on this firmware, so none is checked.
        EXPECT_EQ(in<QRadioButton>(fosken, C, "rbProt1ContactID")->group()->checkedId(), -1);
        EXPECT_FALSE(in<QCheckBox>(fosken, C, "chkCallBack")->isChecked());
        EXPECT_FALSE(in<QCheckBox>(fosken, C, "cbSmartphone")->isChecked());
        fosken.frame.page(C)->salva();
        // The 1 that no radio showed is written back unchanged.
        EXPECT_EQ(fosken.record[374], 1);
        // Boxes shown cleared and disabled do not clear their bits.
        EXPECT_EQ(fosken.record[507] & 0x03, 0x03);
        EXPECT_EQ(fosken.record[997], r[997]);
    }
    {
        // QEL Lupard has two accounts only.
        Editor lupard(QELLupard, 0x20, r);
        lupard.frame.page(C)->salva();
        // Accounts 2 and 3, at 364..367, keep their random bytes.
        EXPECT_EQ(bytesAt(lupard.record, 364, 4), bytesAt(r, 364, 4));
    }
}

TEST(ComunicacaoPage, ComputerNumberCannotBeEditedOnMezvinAndDrumel)
{
    Editor mezvin(QELMezvin, 0x30);
    // Row 2 is the "Computador" number, as the grid test shows.
    QTableWidgetItem *computer = in<QTableWidget>(mezvin, C, "GridFones")->item(2, 2);
    EXPECT_FALSE(computer->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(computer->flags() & Qt::ItemIsEnabled);
    // The next row stays editable, so only the computer number is locked.
    EXPECT_TRUE(in<QTableWidget>(mezvin, C, "GridFones")->item(3, 2)->flags() & Qt::ItemIsEditable);
    Editor lupard(QELLupard, 0x20);
    EXPECT_TRUE(in<QTableWidget>(lupard, C, "GridFones")->item(2, 2)->flags() & Qt::ItemIsEditable);
}

TEST(MonitoramentoIPPage, PortsAndPriorityFollowTheFirmware)
{
    EditorRecord r{};
    // The high byte comes first: 0x9C × 256 + 0x40 = 40000.
    r[557] = 0x9C; // 40000
    r[558] = 0x40;
    // A priority value for which firmware 0x26 shows no radio.
    r[685] = 3;
    {
        Editor before(QELMezvin, 0x26, r);
        auto *port = in<QSpinBox>(before, M, "seMonIPSrv1Porta");
        // 9999 is below the stored 40000.
        EXPECT_EQ(port->maximum(), 9999);
        EXPECT_EQ(in<QRadioButton>(before, M, "rbSomenteEthernet")->group()->checkedId(), -1)
            << "\"GPRS depois Ethernet\" is not offered";
        before.frame.page(M)->salva();
        // A priority with no radio shown is saved as it was loaded.
        EXPECT_EQ(before.record[685], 3);
    }
    Editor editor(QELMezvin, 0x27, r);
    // On 0x27 the port range reaches 65535, so 40000 loads unchanged.
    EXPECT_EQ(in<QSpinBox>(editor, M, "seMonIPSrv1Porta")->maximum(), 65535);
    EXPECT_EQ(in<QSpinBox>(editor, M, "seMonIPSrv1Porta")->value(), 40000);
    EXPECT_TRUE(in<QRadioButton>(editor, M, "rbEthernetDepoisGPRS")->isChecked());
    editor.frame.page(M)->salva();
    EXPECT_EQ(bytesAt(editor.record, 557, 2), (Bytes{0x9C, 0x40}));
    // The stored 3 loads as "Ethernet depois GPRS" and is saved as 2.
    EXPECT_EQ(editor.record[685], 2) << "fixed at \"Ethernet depois GPRS\"";

    // The panel reports 2.60 after all: the page is rebuilt for it.
    editor.frame.core().firmware = 0x26;
    // Setting the core's firmware alone changes nothing on screen. ReiniciaPaginasVersionadas
    // rebuilds the pages, bringing back the 9999 maximum and an enabled rbSomenteEthernet.
    editor.frame.ReiniciaPaginasVersionadas();
    EXPECT_EQ(in<QSpinBox>(editor, M, "seMonIPSrv1Porta")->maximum(), 9999);
    EXPECT_TRUE(in<QRadioButton>(editor, M, "rbSomenteEthernet")->isEnabled());
}

TEST(MonitoramentoIPPage, ServersLoadAsStored)
{
    EditorRecord r{};
    r[690] = 0x08; // server 2 by name
    const Bytes ip{192, 168, 0, 10};
    std::copy(ip.begin(), ip.end(), r.begin() + 553);
    const QByteArray name("monitor.exemplo.com.br");
    // The name is copied without a terminator. The record is zero elsewhere, so zeros end it
    // inside its 40-byte field at 605.
    std::copy(name.begin(), name.end(), r.begin() + 605);
    r[603] = 0x23;
    // The high byte comes first: 0x23 × 256 + 0x29 = 9001.
    r[604] = 0x29; // 9001
    Editor editor(QELLupard, 0x20, r);
    EXPECT_EQ(in<QLineEdit>(editor, M, "ipeSrv1IP")->text(), QStringLiteral("192.168.0.10"));
    EXPECT_EQ(in<QLineEdit>(editor, M, "ipeSrv2IP")->text(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(in<QLineEdit>(editor, M, "edMonIPSrv2DNS")->text(), QStringLiteral("monitor.exemplo.com.br"));
    EXPECT_EQ(in<QSpinBox>(editor, M, "seMonIPSrv2Porta")->value(), 9001);
    // Bit 0x04 is clear, so server 1 is chosen by address.
    EXPECT_TRUE(in<QRadioButton>(editor, M, "rbMonIPSrv1IP")->isChecked());
    EXPECT_TRUE(in<QRadioButton>(editor, M, "rbMonIPSrv2DNS")->isChecked());
}

TEST(CommunicationPages, DifferencesFromTheReferenceShowRed)
{
    EditorRecord r{};
    Editor editor(QELLupard, 0x20, r);
    // The record is all zeros, and each reference byte below makes exactly one field differ.
    editor.reference[414] = 0x11; // number 1
    editor.reference[363] = 0x11; // account 1
    editor.reference[557] = 0x01; // server 1 port
    editor.reference[690] = 0x04; // server 1 by name
    editor.reference[380] = 0x02; // report mode
    editor.frame.core().compare = true;
    // CarregaCoresPaginas recolours the pages; it runs after compare is set.
    editor.frame.CarregaCoresPaginas();
    // Red marks a difference from the reference, and this blue marks agreement.
    const QColor red(0xFF, 0, 0), blue(0x08, 0x37, 0x72);
    auto *grid = in<QTableWidget>(editor, C, "GridFones");
    // 414 lies inside number 1's field, 413..422, so row 0 turns red while row 1 stays blue.
    EXPECT_EQ(grid->item(0, 2)->foreground().color(), red);
    EXPECT_EQ(grid->item(1, 2)->foreground().color(), blue);
    auto text = [&editor](PageId page, const char *name) {
        return in<QWidget>(editor, page, name)->palette().color(QPalette::Text);
    };
    EXPECT_EQ(text(C, "meConta1"), red);
    EXPECT_EQ(text(C, "meConta0"), blue);
    // A report-mode difference colours its group box, while protocol 1's group box stays blue.
    EXPECT_EQ(text(C, "gbModoReportagem"), red);
    EXPECT_EQ(text(C, "gbProtocolo1"), blue);
    EXPECT_EQ(text(M, "seMonIPSrv1Porta"), red);
    EXPECT_EQ(text(M, "seMonIPSrv2Porta"), blue);
    // 0x04 of 690 is server 1's by-name bit, so only that radio turns red and server 2's stays
    // blue.
    EXPECT_EQ(text(M, "rbMonIPSrv1DNS"), red);
    EXPECT_EQ(text(M, "rbMonIPSrv2DNS"), blue);
    // Port 557 differs but the address 553..556 does not, so colours follow each field, not each
    // server.
    EXPECT_EQ(text(M, "ipeSrv1IP"), blue);
}

TEST(CommunicationPages, ReadOnlyFrameCannotBeEditedEvenAfterARebuild)
{
    // The frame here is set up by hand rather than through Editor, with its own temporary home and
    // language file.
    test::TempHome home;
    test::installLanguageFile(home);
    // r is declared before frame, so it is destroyed after it and outlives the pointers the
    // frame's core holds to it.
    EditorRecord r{};
    TFrameProgramacao frame;
    frame.core().model = QELFosken;
    frame.core().firmware = 0x49;
    frame.core().record = &r;
    // Record and reference point at the same bytes, so no difference can show.
    frame.core().reference = &r;
    frame.core().readOnly = true;
    // IniciaFrame runs before CarregaPaginas loads the record into the pages.
    frame.IniciaFrame();
    frame.CarregaPaginas(0);
    auto check = [&frame](const char *when) {
        for (const char *name :
             {"meConta0", "chkReportRealTime", "seTmpFalhaAC", "rbRepDuploIP", "rbProt1ContactID", "chkHorarioTestePer",
              "ipeSrv1IP", "edMonIPSrv2DNS", "seMonIPSrv1Porta", "rbSomenteEthernet", "chkMonIPSrv1Habilitar"}) {
            auto *w = frame.findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_NE(w, nullptr) << name;
            EXPECT_FALSE(w->isEnabled()) << name << " " << when;
        }
        auto *grid = frame.findChild<QTableWidget *>(QStringLiteral("GridFones"));
        // The grid is locked through its edit triggers rather than by disabling it.
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers) << when;
    };
    check("after the load");
    // Fosken offers different controls at 0x49 and 0x50, so the rebuild creates new widgets, and
    // those must come out read-only too.
    frame.core().firmware = 0x50;
    frame.ReiniciaPaginasVersionadas();
    check("after the rebuild");
}

} // namespace
} // namespace qel::editor
