// The pages "Ethernet" and "GPRS" on real widgets: a load and a save keep a
// record as it is, each control changes only its own record bytes or bits,
// the limits the operator meets while typing, the rules by model and
// firmware, read-only mode and the difference colours.

#include "EditorFrame.h"
#include "PageActions.h"
#include "RandomRecord.h"
#include "base/ModelCatalogue.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace qel::editor {
namespace {

using namespace qel::model;
using Bytes = std::vector<std::uint8_t>;

// Short names for the two pages these tests drive.
constexpr PageId Eth = PageId::Ethernet;
constexpr PageId Gprs = PageId::GPRS;

// Copies `length` record bytes from `offset` for comparison in one EXPECT_EQ.
Bytes bytesAt(const EditorRecord &r, int offset, int length)
{
    return Bytes(r.begin() + offset, r.begin() + offset + length);
}

// A text the shipped language file does not hold yet shows once as
// "LA(text)"; what matters here is the text itself.
QString plain(const QString &text)
{
    // "LA(minutos)" has 11 characters and mid(3, 7) gives "minutos". A text lacking either the
    // prefix or the closing ")" is returned unchanged.
    if (text.startsWith(QLatin1String("LA(")) && text.endsWith(u')'))
        return text.mid(3, text.size() - 4);
    return text;
}

bool shownOn(Editor &e, PageId page, const char *name)
{
    // Uses isVisibleTo the page rather than isVisible, so a control counts as shown when its page
    // would show it, even though the frame is never put on screen.
    return in<QWidget>(e, page, name)->isVisibleTo(e.frame.page(page));
}

// Saves the two network pages alone (those the model has).
void saveNetworkPages(Editor &e)
{
    // Pages not built for the model are skipped, so one call serves every model, including those
    // with a single network page.
    for (PageId id : {Eth, Gprs}) {
        if (e.frame.page(id)->built())
            e.frame.page(id)->salva();
    }
}

// The record bits each page owns: first offset, last offset, bits.
struct Owned {
    // first and last are inclusive offsets, and bits is the mask the page owns in every byte of
    // that range.
    int first;
    int last;
    std::uint8_t bits;
};
// 712: bits 0 and 1 (DHCP), 4 (keep-alive).
const Owned kEthernetOwns[] = {{691, 711, 0xFF}, {712, 712, 0x13}};
// 712 bit 5 (keep-alive); 997 but bit 4 (the smartphone option of
// "Comunicação"); 1774 bits 0..3 (SMS events), then the five SMS numbers.
const Owned kGprsOwns[] = {{712, 712, 0x20}, {733, 802, 0xFF}, {829, 898, 0xFF},   {906, 906, 0xFF},
                           {987, 995, 0xFF}, {997, 997, 0xEF}, {1774, 1774, 0x0F}, {1775, 1824, 0xFF}};

// Gives the mask of the range holding the offset, or 0 for a byte the page does not own. The
// ranges in each table do not overlap, so their order does not matter.
std::uint8_t ownedBits(std::span<const Owned> owns, int offset)
{
    for (const Owned &o : owns) {
        if (offset >= o.first && offset <= o.last)
            return o.bits;
    }
    return 0;
}

struct ModelCase {
    std::uint8_t model;
    std::uint8_t firmware;
    // The page whose salva() is checked; the other page is loaded but not saved.
    PageId page;
};

void PrintTo(const ModelCase &c, std::ostream *os)
{
    *os << (c.page == Eth ? "Ethernet" : "GPRS") << " model 0x" << std::hex << int(c.model) << " fw 0x"
        << int(c.firmware);
}

class NetworkRoundTrip : public ::testing::TestWithParam<ModelCase> {};

TEST_P(NetworkRoundTrip, SavingChangesOnlyThePagesOwnBitsAndThenNothing)
{
    const ModelCase c = GetParam();
    const std::span<const Owned> owns = c.page == Eth ? std::span<const Owned>(kEthernetOwns) : kGprsOwns;
    // The seed comes from model and firmware, so the Ethernet and GPRS cases of one model and
    // firmware share a seed.
    const EditorRecord raw = randomRecord(c.model * 131u + c.firmware);
    // A random record holds what no control can show (a PIN of letters, a
    // value past a spin's range): the first save brings it into shape within
    // the page's own bits.
    Editor first(c.model, c.firmware, raw);
    ASSERT_TRUE(first.frame.page(c.page)->built());
    const EditorRecord loaded = first.record; // other pages may mend what they load
    // 691 + 1134 = 1825, so the compared span runs from the first Ethernet byte to 1824, the last
    // byte of SMS number 5.
    EXPECT_EQ(bytesAt(loaded, 691, 1134), bytesAt(raw, 691, 1134)) << "loading changed the record";
    first.frame.page(c.page)->salva();
    for (int i = 0; i < kEditorRecordSize; ++i) {
        // XOR marks each bit the save changed, and the mask removes those the page owns. At 712,
        // for example, the Ethernet page may change bits in 0x13, but a change in 0x20 fails here.
        ASSERT_EQ((first.record[i] ^ loaded[i]) & ~ownedBits(owns, i), 0) << "record " << i;
    }
    // Loading the first save's result and saving again must change nothing, so a shaped record is
    // a fixed point of load and save.
    Editor second(c.model, c.firmware, first.record);
    second.frame.page(c.page)->salva();
    for (int i = 0; i < kEditorRecordSize; ++i) {
        ASSERT_EQ(second.record[i], first.record[i]) << "record " << i;
    }
    EXPECT_FALSE(second.frame.temAlteracoes()) << "loading marked the configuration changed";
}

std::vector<ModelCase> roundTripCases()
{
    std::vector<ModelCase> cases;
    const std::pair<std::uint8_t, std::uint8_t> models[] = {{QELPirano, 0x20}, {QELPirano, 0x87}, {QELJovrak, 0x20},
                                                            {QELKelmor, 0x20}, {QELLupard, 0x20}, {QELMezvin, 0x26},
                                                            {QELMezvin, 0x27}, {QELDrumel, 0x30}, {QELFosken, 0x49},
                                                            {QELFosken, 0x50}, {QELFosken, 0x51}, {QELHostra, 0x20}};
    // The loop yields twelve model and firmware pairs.
    for (auto [model, firmware] : models) {
        cases.push_back({model, firmware, Eth});
        // QELHostra gets no GPRS case, since that model shows no GPRS tab; the pairs give 12 + 11
        // = 23 cases.
        if (model != QELHostra)
            cases.push_back({model, firmware, Gprs});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ModelFamilies, NetworkRoundTrip, ::testing::ValuesIn(roundTripCases()));

// One control changed by the operator: the save changes the record at
// first..last only (and, with `bits`, exactly those bits of `first`).
struct ControlCase {
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    // The operator's edit, run on an editor freshly loaded from the shaped record.
    std::function<void(Editor &)> act;
    int first;
    int last;
    // -1 leaves every bit of first..last free to change.
    int bits = -1;
};

void PrintTo(const ControlCase &c, std::ostream *os)
{
    *os << c.name;
}

class EachNetworkControl : public ::testing::TestWithParam<ControlCase> {};

// A record the network pages can show, for a model and firmware: a random
// one after a first save (made once per model and firmware).
EditorRecord shapedRecord(std::uint8_t model, std::uint8_t firmware)
{
    // Kept for the whole run, one record per model and firmware. Every key starts from seed 17,
    // and each call returns a copy, so a test's edits never reach the cache.
    static std::map<std::pair<std::uint8_t, std::uint8_t>, EditorRecord> shaped;
    const auto key = std::pair{model, firmware};
    if (!shaped.count(key)) {
        Editor editor(model, firmware, randomRecord(17));
        // This first save brings in line what the random record holds that the controls cannot
        // show. A later save after one edit then differs only by that edit.
        saveNetworkPages(editor);
        shaped[key] = editor.record;
    }
    return shaped[key];
}

TEST_P(EachNetworkControl, ChangesOnlyItsOwnBitsAndBytes)
{
    const ControlCase &c = GetParam();
    EditorRecord start = shapedRecord(c.model, c.firmware);
    // Both chip bits are set because a chip's text fields are disabled while its bit is clear.
    start[997] |= 0x03; // both chips in use: their fields can be edited
    Editor editor(c.model, c.firmware, start);
    c.act(editor);
    // An edit that did not mark the frame changed fails here, before the byte checks.
    EXPECT_TRUE(editor.frame.temAlteracoes());
    saveNetworkPages(editor);
    expectOnlyChanged(start, editor.record, c.first, c.last, c.bits);
}

std::function<void(Editor &)> typing(PageId page, const char *name, const char *text, const char *otherwise)
{
    return [=](Editor &e) {
        typeInto(in<QLineEdit>(e, page, name), QString::fromLatin1(text), QString::fromLatin1(otherwise));
    };
}
std::function<void(Editor &)> typingIp(PageId page, const char *name)
{
    // Two addresses that differ only in the last octet, both passed on to typeInto.
    return typing(page, name, "10.20.30.40", "10.20.30.41");
}
std::function<void(Editor &)> clicking(PageId page, const char *name)
{
    return [=](Editor &e) { click(e, page, name); };
}
void setSmsPhone(Editor &e, int n)
{
    // Row n - 1, column 1, since column 0 holds the labels "01".."05". Switching between two
    // numbers makes the cell change whatever it held before.
    QTableWidgetItem *item = in<QTableWidget>(e, Gprs, "GridFoneSMS")->item(n - 1, 1);
    item->setText(item->text() == QLatin1String("5551234") ? QStringLiteral("5551235") : QStringLiteral("5551234"));
}

// The plain and _Ext layouts write the same bytes: both IP edits go to 691..694, both gateways to
// 699..702, and rbEthDHCP and rbEthDHCP_Ext both to bit 0 of 712.
INSTANTIATE_TEST_SUITE_P(
    Ethernet, EachNetworkControl,
    ::testing::Values(
        ControlCase{"rbEthDHCP", QELLupard, 0x20, [](Editor &e) { switchRadio(e, Eth, "rbEthDHCP", "rbEthUsarConf"); },
                    712, 712, 0x01},
        ControlCase{"rbEthDHCP_Ext", QELMezvin, 0x27,
                    [](Editor &e) { switchRadio(e, Eth, "rbEthUsarConf_Ext", "rbEthDHCP_Ext"); }, 712, 712, 0x01},
        ControlCase{"rbEthDNSDHCP_Ext", QELDrumel, 0x30,
                    [](Editor &e) { switchRadio(e, Eth, "rbEthDNSDHCP_Ext", "rbEthUsarConfDNS_Ext"); }, 712, 712, 0x02},
        ControlCase{"ipeEthIpLocal", QELPirano, 0x20, typingIp(Eth, "ipeEthIpLocal"), 691, 694},
        ControlCase{"ipeEthMascara", QELHostra, 0x20, typingIp(Eth, "ipeEthMascara"), 695, 698},
        ControlCase{"ipeEthGateway", QELLupard, 0x20, typingIp(Eth, "ipeEthGateway"), 699, 702},
        ControlCase{"ipeEthServDNS1", QELFosken, 0x50, typingIp(Eth, "ipeEthServDNS1"), 703, 706},
        ControlCase{"ipeEthServDNS2", QELJovrak, 0x20, typingIp(Eth, "ipeEthServDNS2"), 707, 710},
        ControlCase{"ipeEthIpLocal_Ext", QELDrumel, 0x30, typingIp(Eth, "ipeEthIpLocal_Ext"), 691, 694},
        ControlCase{"ipeEthGateway_Ext", QELMezvin, 0x26, typingIp(Eth, "ipeEthGateway_Ext"), 699, 702},
        ControlCase{"ipeEthServDNS2_Ext", QELMezvin, 0x27, typingIp(Eth, "ipeEthServDNS2_Ext"), 707, 710},
        ControlCase{"eeEthTeste", QELJovrak, 0x20, [](Editor &e) { spinTo(e, Eth, "eeEthTeste", 200); }, 711, 711},
        ControlCase{"chkMonKeepAliveEth", QELMezvin, 0x27, clicking(Eth, "chkMonKeepAliveEth"), 712, 712, 0x10},
        ControlCase{"chkMonKeepAliveEth on 0x41 5.10", QELFosken, 0x51, clicking(Eth, "chkMonKeepAliveEth"), 712, 712,
                    0x10}));

// The GPRS bits of 997 run as follows: bit 0 is chip 1, bit 1 is chip 2, bit 2 is cbEnviaSMS, bit
// 3 is cbRecebeSMS, bit 6 is cbSomenteSMS or cbSomente2G by model, and bit 7 is
// cbHabilitarLigacoes. The four SMS events take bits 0..3 of 1774.
INSTANTIATE_TEST_SUITE_P(
    GPRS, EachNetworkControl,
    ::testing::Values(
        ControlCase{"chkGPRSChip1", QELLupard, 0x20, clicking(Gprs, "chkGPRSChip1"), 997, 997, 0x01},
        ControlCase{"chkGPRSChip2", QELMezvin, 0x27, clicking(Gprs, "chkGPRSChip2"), 997, 997, 0x02},
        ControlCase{"edGPRSLoginChip1", QELLupard, 0x20, typing(Gprs, "edGPRSLoginChip1", "usuario", "outro"), 733,
                    748},
        ControlCase{"edGPRSSenhaChip1", QELPirano, 0x20, typing(Gprs, "edGPRSSenhaChip1", "segredo", "outra"), 749,
                    764},
        ControlCase{"edGPRSAPNChip1", QELFosken, 0x50, typing(Gprs, "edGPRSAPNChip1", "apn.um", "apn.dois"), 765, 798},
        ControlCase{"medGPRSPINChip1", QELLupard, 0x20, typing(Gprs, "medGPRSPINChip1", "1234", "4321"), 799, 802},
        ControlCase{"edGPRSLoginChip2", QELDrumel, 0x30, typing(Gprs, "edGPRSLoginChip2", "usuario", "outro"), 829,
                    844},
        ControlCase{"edGPRSSenhaChip2", QELKelmor, 0x20, typing(Gprs, "edGPRSSenhaChip2", "segredo", "outra"), 845,
                    860},
        ControlCase{"edGPRSAPNChip2", QELJovrak, 0x20, typing(Gprs, "edGPRSAPNChip2", "apn.um", "apn.dois"), 861, 894},
        ControlCase{"medGPRSPINChip2", QELMezvin, 0x26, typing(Gprs, "medGPRSPINChip2", "1234", "4321"), 895, 898},
        ControlCase{"ipeGPRSServDNS1", QELLupard, 0x20, typingIp(Gprs, "ipeGPRSServDNS1"), 987, 990},
        ControlCase{"ipeGPRSServDNS2", QELFosken, 0x49, typingIp(Gprs, "ipeGPRSServDNS2"), 991, 994},
        ControlCase{"seGPRSTesteLink", QELPirano, 0x20, [](Editor &e) { spinTo(e, Gprs, "seGPRSTesteLink", 200); }, 906,
                    906},
        ControlCase{"SEGPRSReconnectionTime", QELFosken, 0x49,
                    [](Editor &e) { spinTo(e, Gprs, "SEGPRSReconnectionTime", 15); }, 995, 995},
        ControlCase{"chkMonKeepAliveGPRS", QELDrumel, 0x30, clicking(Gprs, "chkMonKeepAliveGPRS"), 712, 712, 0x20},
        ControlCase{"cbEnviaSMS", QELLupard, 0x20, clicking(Gprs, "cbEnviaSMS"), 997, 997, 0x04},
        ControlCase{"cbRecebeSMS", QELPirano, 0x86, clicking(Gprs, "cbRecebeSMS"), 997, 997, 0x08},
        ControlCase{"cbSomenteSMS", QELJovrak, 0x20, clicking(Gprs, "cbSomenteSMS"), 997, 997, 0x40},
        ControlCase{"cbSomente2G", QELMezvin, 0x27, clicking(Gprs, "cbSomente2G"), 997, 997, 0x40},
        ControlCase{"cbHabilitarLigacoes", QELDrumel, 0x30, clicking(Gprs, "cbHabilitarLigacoes"), 997, 997, 0x80},
        ControlCase{"cbEvSMS01", QELLupard, 0x20, clicking(Gprs, "cbEvSMS01"), 1774, 1774, 0x01},
        ControlCase{"cbEvSMS02", QELKelmor, 0x20, clicking(Gprs, "cbEvSMS02"), 1774, 1774, 0x02},
        ControlCase{"cbEvSMS03", QELFosken, 0x49, clicking(Gprs, "cbEvSMS03"), 1774, 1774, 0x04},
        ControlCase{"cbEvSMS04", QELPirano, 0x20, clicking(Gprs, "cbEvSMS04"), 1774, 1774, 0x08},
        ControlCase{"SMS phone 1", QELLupard, 0x20, [](Editor &e) { setSmsPhone(e, 1); }, 1775, 1784},
        ControlCase{"SMS phone 5", QELMezvin, 0x30, [](Editor &e) { setSmsPhone(e, 5); }, 1815, 1824}));

TEST(GPRSPage, TextsTakeTheirFieldsLengthAndAFullApnHasNoZero)
{
    EditorRecord r{};
    // Both chips are in use, so the edits of both chips take typing.
    r[997] = 0x03;
    Editor editor(QELLupard, 0x20, r);
    auto *apn = in<QLineEdit>(editor, Gprs, "edGPRSAPNChip1");
    const QString full = QStringLiteral("internet.operadora.exemplo.com.br1");
    ASSERT_EQ(full.size(), 34);
    apn->clear();
    // One character past the 34 that the APN field holds.
    QTest::keyClicks(apn, full + QStringLiteral("x"));
    EXPECT_EQ(apn->text(), full) << "a 35th character cannot be typed";
    auto *login = in<QLineEdit>(editor, Gprs, "edGPRSLoginChip2");
    login->clear();
    QTest::keyClicks(login, QStringLiteral("usu"));
    // A key event carrying "á" is refused and the text goes on from "usu". The rest is then cut at
    // 16 characters, the field's length.
    QTest::sendKeyEvent(QTest::Click, login, Qt::Key_Aacute, QStringLiteral("á"), Qt::NoModifier);
    QTest::keyClicks(login, QStringLiteral("rio_do_chip_dois"));
    EXPECT_EQ(login->text(), QStringLiteral("usurio_do_chip_d")) << "ASCII only, at most 16";
    auto *senha = in<QLineEdit>(editor, Gprs, "edGPRSSenhaChip1");
    senha->clear();
    QTest::keyClicks(senha, QStringLiteral("12345678901234567"));
    EXPECT_EQ(senha->text(), QStringLiteral("1234567890123456"));
    editor.frame.page(Gprs)->salva();
    const QByteArray ascii = full.toLatin1();
    // The full APN fills 765..798 with no zero after it.
    EXPECT_EQ(bytesAt(editor.record, 765, 34), Bytes(ascii.begin(), ascii.end()));
    const QByteArray typed = login->text().toLatin1();
    EXPECT_EQ(bytesAt(editor.record, 829, 16), Bytes(typed.begin(), typed.end()));
    EXPECT_EQ(editor.record[799], 0) << "the PIN after the APN is still unset";

    // Reloading shows the 34-character APN and the 16-character text whole, because the load stops
    // at the field's end.
    Editor again(QELLupard, 0x20, editor.record);
    EXPECT_EQ(in<QLineEdit>(again, Gprs, "edGPRSAPNChip1")->text(), full);
    EXPECT_EQ(in<QLineEdit>(again, Gprs, "edGPRSSenhaChip1")->text(), QStringLiteral("1234567890123456"));
}

TEST(GPRSPage, PinTakesFourDigitsAndAnUnsetPinStaysUnset)
{
    EditorRecord r{};
    r[997] = 0x03;
    Editor editor(QELFosken, 0x49, r);
    auto *pin1 = in<QLineEdit>(editor, Gprs, "medGPRSPINChip1");
    EXPECT_EQ(pin1->text(), QString());
    pin1->clear();
    // The letter is refused, and the fifth and sixth digits do not fit.
    QTest::keyClicks(pin1, QStringLiteral("12a345"));
    EXPECT_EQ(pin1->text(), QStringLiteral("1234")) << "digits only, at most four";
    pin1->clear();
    QTest::keyClicks(pin1, QStringLiteral("123"));
    // The three digits are saved, while PIN 2 stays as loaded, empty.
    editor.frame.page(Gprs)->salva();
    EXPECT_EQ(bytesAt(editor.record, 799, 4), (Bytes{'1', '2', '3', 0}));
    EXPECT_EQ(bytesAt(editor.record, 895, 4), (Bytes{0, 0, 0, 0})) << "an unset PIN is not saved as \"0000\"";

    Editor again(QELFosken, 0x49, editor.record);
    EXPECT_EQ(in<QLineEdit>(again, Gprs, "medGPRSPINChip1")->text(), QStringLiteral("123"));
    EXPECT_EQ(in<QLineEdit>(again, Gprs, "medGPRSPINChip2")->text(), QString());
}

// An address still being typed is refused at the save, with the same text
// as the monitoring servers' edits, and nothing is written.
TEST(NetworkPages, AnAddressStillBeingTypedStopsTheSave)
{
    EditorRecord r{};
    r[699] = 192;
    r[700] = 168;
    r[991] = 8;
    r[994] = 8;
    Editor editor(QELLupard, 0x20, r);
    // An operator of level 2 does not see the password pages, so theirs are
    // not the checks that stop this save.
    editor.frame.core().operatorLevel = 2;
    // AjustaAbas applies the new operator level to the tabs.
    editor.frame.AjustaAbas();
    auto *gateway = in<QLineEdit>(editor, Eth, "ipeEthGateway");
    gateway->clear();
    QTest::keyClicks(gateway, QStringLiteral("10.0.0"));
    EXPECT_EQ(plain(editor.frame.page(Eth)->valida()), QStringLiteral("Endereço IP inválido"));
    // SalvaPaginas shows the refusal once as a prompt and returns false.
    EXPECT_FALSE(editor.frame.SalvaPaginas());
    ASSERT_EQ(editor.prompts.shown.size(), 1u);
    EXPECT_EQ(plain(editor.prompts.shown[0].text), QStringLiteral("Endereço IP inválido"));
    EXPECT_EQ(bytesAt(editor.record, 699, 4), (Bytes{192, 168, 0, 0})) << "nothing written";

    QTest::keyClicks(gateway, QStringLiteral(".1"));
    auto *dns = in<QLineEdit>(editor, Gprs, "ipeGPRSServDNS2");
    dns->clear();
    QTest::keyClicks(dns, QStringLiteral("8.8..8"));
    EXPECT_EQ(plain(editor.frame.page(Gprs)->valida()), QStringLiteral("Endereço IP inválido"));
    EXPECT_FALSE(editor.frame.SalvaPaginas());
    EXPECT_EQ(bytesAt(editor.record, 699, 4), (Bytes{192, 168, 0, 0})) << "nothing written";
    EXPECT_EQ(bytesAt(editor.record, 991, 4), (Bytes{8, 0, 0, 8}));

    dns->clear();
    QTest::keyClicks(dns, QStringLiteral("8.8.4.4"));
    // With both addresses valid, one save writes both.
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(bytesAt(editor.record, 699, 4), (Bytes{10, 0, 0, 1}));
    EXPECT_EQ(bytesAt(editor.record, 991, 4), (Bytes{8, 8, 4, 4}));
}

TEST(EthernetPage, TheOtherLayoutsEditsHoldNothingAndStopNoSave)
{
    // Mezvin 0x27 shows the _Ext layout, so the plain edits stay empty. valida must pass over
    // them, or no save could go through.
    Editor editor(QELMezvin, 0x27);
    editor.frame.core().operatorLevel = 2;
    editor.frame.AjustaAbas();
    EXPECT_TRUE(in<QLineEdit>(editor, Eth, "ipeEthGateway")->text().isEmpty());
    EXPECT_TRUE(editor.frame.page(Eth)->valida().isEmpty());
    EXPECT_TRUE(editor.frame.SalvaPaginas());
}

TEST(EthernetPage, LoadsTheAddressesAndChoicesAsStored)
{
    EditorRecord r{};
    // Five addresses of four bytes each from 691, read into the IP, mask, gateway, DNS 1 and DNS 2
    // edits in that order.
    const Bytes addresses{192, 168, 0, 50, 255, 255, 255, 0, 192, 168, 0, 1, 8, 8, 8, 8, 1, 1, 1, 1};
    std::copy(addresses.begin(), addresses.end(), r.begin() + 691);
    r[711] = 12;
    r[712] = 0x12; // DNS by DHCP, keep-alive
    Editor mezvin(QELMezvin, 0x30, r);
    EXPECT_EQ(in<QLineEdit>(mezvin, Eth, "ipeEthIpLocal_Ext")->text(), QStringLiteral("192.168.0.50"));
    EXPECT_EQ(in<QLineEdit>(mezvin, Eth, "ipeEthMascara_Ext")->text(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(in<QLineEdit>(mezvin, Eth, "ipeEthGateway_Ext")->text(), QStringLiteral("192.168.0.1"));
    EXPECT_EQ(in<QLineEdit>(mezvin, Eth, "ipeEthServDNS1_Ext")->text(), QStringLiteral("8.8.8.8"));
    EXPECT_EQ(in<QLineEdit>(mezvin, Eth, "ipeEthServDNS2_Ext")->text(), QStringLiteral("1.1.1.1"));
    // Bit 0 of 712 is clear, so rbEthUsarConf_Ext is the checked button of the IP choice.
    EXPECT_TRUE(in<QRadioButton>(mezvin, Eth, "rbEthUsarConf_Ext")->isChecked());
    EXPECT_TRUE(in<QRadioButton>(mezvin, Eth, "rbEthDNSDHCP_Ext")->isChecked());
    EXPECT_TRUE(in<QCheckBox>(mezvin, Eth, "chkMonKeepAliveEth")->isChecked());
    EXPECT_EQ(in<QSpinBox>(mezvin, Eth, "eeEthTeste")->value(), 12);
    // The spin shows its unit as a suffix, checked here without surrounding spaces.
    EXPECT_EQ(plain(in<QSpinBox>(mezvin, Eth, "eeEthTeste")->suffix().trimmed()), QStringLiteral("minutos"));

    // Setting bit 0 checks rbEthDHCP on the plain layout that Lupard uses.
    r[712] = 0x01;
    Editor lupard(QELLupard, 0x20, r);
    EXPECT_EQ(in<QLineEdit>(lupard, Eth, "ipeEthServDNS2")->text(), QStringLiteral("1.1.1.1"));
    EXPECT_TRUE(in<QRadioButton>(lupard, Eth, "rbEthDHCP")->isChecked());
}

// QEL Fosken 5.00: no reconnection time and no SMS. Loading leaves the
// record alone; a save writes the reconnection time as 0 and keeps the SMS
// settings as they are.
TEST(GPRSPage, FoskenFrom500ShowsNoReconnectionTimeAndNoSms)
{
    EditorRecord r{};
    // 995 holds the reconnection time, and 1775..1776 hold SMS number 1 as "1230".
    r[995] = 7;
    r[997] = 0x0C; // sending and receiving SMS
    r[1774] = 0x0F;
    r[1775] = 0x12;
    r[1776] = 0x3A;
    {
        // 0x49 comes before the cut, so the stored values show and can be changed.
        Editor before(QELFosken, 0x49, r);
        EXPECT_EQ(in<QSpinBox>(before, Gprs, "SEGPRSReconnectionTime")->value(), 7);
        EXPECT_TRUE(in<QCheckBox>(before, Gprs, "cbEnviaSMS")->isChecked());
        EXPECT_TRUE(in<QCheckBox>(before, Gprs, "cbEnviaSMS")->isEnabled());
        EXPECT_EQ(in<QTableWidget>(before, Gprs, "GridFoneSMS")->item(0, 1)->text(), QStringLiteral("1230"));
    }
    Editor editor(QELFosken, 0x50, r);
    EXPECT_EQ(editor.record[995], 7) << "loading never changes the record";
    auto *reconexao = in<QSpinBox>(editor, Gprs, "SEGPRSReconnectionTime");
    EXPECT_TRUE(shownOn(editor, Gprs, "SEGPRSReconnectionTime"));
    // At 0x50 the spin shows 0 whatever the record holds.
    EXPECT_EQ(reconexao->value(), 0);
    EXPECT_FALSE(reconexao->isEnabled());
    for (const char *name : {"cbEnviaSMS", "cbRecebeSMS", "cbEvSMS01", "cbEvSMS02", "cbEvSMS03", "cbEvSMS04"}) {
        auto *box = in<QCheckBox>(editor, Gprs, name);
        EXPECT_FALSE(box->isChecked()) << name;
        EXPECT_FALSE(box->isEnabled()) << name;
    }
    auto *grid = in<QTableWidget>(editor, Gprs, "GridFoneSMS");
    EXPECT_FALSE(grid->isEnabled());
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(grid->item(row, 1)->text().isEmpty()) << row;
    // The save writes 0 at 995 but leaves 997, 1774 and number 1 as loaded, though the controls
    // showed them cleared.
    editor.frame.page(Gprs)->salva();
    EXPECT_EQ(editor.record[995], 0);
    EXPECT_EQ(editor.record[997], 0x0C);
    EXPECT_EQ(editor.record[1774], 0x0F);
    EXPECT_EQ(bytesAt(editor.record, 1775, 2), (Bytes{0x12, 0x3A}));
}

// QEL Pirano from 8.70: the SMS controls show as stored and cannot be
// changed. A new firmware only reloads the page, which follows it.
TEST(GPRSPage, PiranoFrom870ShowsTheSmsSettingsFixed)
{
    EditorRecord r{};
    // cbEnviaSMS is bit 2 of 997, cbEvSMS02 is bit 1 of 1774, and 1785 begins SMS number 2.
    r[997] = 0x04;
    r[1774] = 0x02;
    r[1785] = 0x9A;
    Editor editor(QELPirano, 0x86, r);
    auto *envia = in<QCheckBox>(editor, Gprs, "cbEnviaSMS");
    auto *grid = in<QTableWidget>(editor, Gprs, "GridFoneSMS");
    EXPECT_TRUE(envia->isEnabled());
    EXPECT_TRUE(grid->isEnabled());

    // The frame's firmware changes and ReiniciaPaginasVersionadas reloads the versioned pages. The
    // widget pointers taken at 0x86 are used afterwards, so the rebuild keeps those widgets.
    editor.frame.core().firmware = 0x87;
    editor.frame.ReiniciaPaginasVersionadas();
    EXPECT_TRUE(envia->isChecked());
    EXPECT_FALSE(envia->isEnabled());
    EXPECT_TRUE(in<QCheckBox>(editor, Gprs, "cbEvSMS02")->isChecked());
    EXPECT_FALSE(in<QCheckBox>(editor, Gprs, "cbEvSMS02")->isEnabled());
    // 0x9A gives '9' then '0', and the zero byte after it ends the number.
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("90"));
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_TRUE(in<QCheckBox>(editor, Gprs, "chkGPRSChip1")->isEnabled()) << "only the SMS controls";
    editor.frame.page(Gprs)->salva();
    EXPECT_EQ(editor.record[997], 0x04);
    EXPECT_EQ(editor.record[1774], 0x02);
    // The save keeps the stored SMS settings, including the zero second byte of number 2.
    EXPECT_EQ(bytesAt(editor.record, 1785, 2), (Bytes{0x9A, 0x00}));
}

TEST(GPRSPage, AChipsFieldsCanBeEditedOnlyWhileItIsInUse)
{
    EditorRecord r{};
    // Only chip 1 is in use, so only its four edits start enabled.
    r[997] = 0x01;
    Editor editor(QELLupard, 0x20, r);
    const char *chip1[] = {"edGPRSLoginChip1", "edGPRSSenhaChip1", "edGPRSAPNChip1", "medGPRSPINChip1"};
    const char *chip2[] = {"edGPRSLoginChip2", "edGPRSSenhaChip2", "edGPRSAPNChip2", "medGPRSPINChip2"};
    auto expectEnabled = [&editor](const char *const(&names)[4], bool enabled, const char *when) {
        for (const char *name : names)
            EXPECT_EQ(in<QLineEdit>(editor, Gprs, name)->isEnabled(), enabled) << name << " " << when;
    };
    expectEnabled(chip1, true, "as loaded");
    expectEnabled(chip2, false, "as loaded");
    click(editor, Gprs, "chkGPRSChip2");
    EXPECT_TRUE(editor.frame.temAlteracoes());
    expectEnabled(chip2, true, "chip 2 ticked");
    click(editor, Gprs, "chkGPRSChip1");
    expectEnabled(chip1, false, "chip 1 unticked");
    editor.frame.page(Gprs)->salva();
    // Chip 2 ticked and chip 1 unticked leave bit 1 alone.
    EXPECT_EQ(editor.record[997], 0x02);
}

TEST(GPRSPage, SmsNumberCellTakesTwentyTelephoneCharacters)
{
    EditorRecord r{};
    // SMS number 5 at 1815: 0x12 0x3A loads as "1230" in row 4.
    r[1815] = 0x12;
    r[1816] = 0x3A;
    Editor editor(QELLupard, 0x20, r);
    auto *grid = in<QTableWidget>(editor, Gprs, "GridFoneSMS");
    ASSERT_EQ(grid->rowCount(), 5);
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(plain(grid->horizontalHeaderItem(0)->text()), QStringLiteral("Telef."));
    EXPECT_EQ(plain(grid->horizontalHeaderItem(1)->text()), QStringLiteral("Número"));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("01"));
    EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral("05"));
    // The label column cannot be edited.
    EXPECT_FALSE(grid->item(4, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("1230"));
    EXPECT_EQ(plain(in<QGroupBox>(editor, Gprs, "gbFonesSMS")->title()), QStringLiteral("Telefones para SMS"));

    const QModelIndex index = grid->model()->index(4, 1);
    QAbstractItemDelegate *delegate = grid->itemDelegateForColumn(1);
    ASSERT_NE(delegate, nullptr);
    // Builds the number column's editor through its delegate, as the grid would, and requires it
    // to be a QLineEdit.
    auto *cell = qobject_cast<QLineEdit *>(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(plain(cell->toolTip()),
              QStringLiteral("Digite o caracter \",\" vírgula para representar espaço (pausa)"));
    cell->clear();
    // 21 characters, of which the 21st is dropped.
    QTest::keyClicks(cell, QStringLiteral("123456789012345678901"));
    EXPECT_EQ(cell->text(), QStringLiteral("12345678901234567890"));
    cell->clear();
    // The letter, the space and '-' are refused.
    QTest::keyClicks(cell, QStringLiteral("0,1A2 *-#"));
    EXPECT_EQ(cell->text(), QStringLiteral("0,12*#")) << "other keys are refused";
    // setModelData writes the cell's text back into the grid item, and that must mark the frame
    // changed.
    delegate->setModelData(cell, grid->model(), index);
    delete cell;
    EXPECT_TRUE(editor.frame.temAlteracoes());
    editor.frame.page(Gprs)->salva();
    // "0,12*#" is written as in the field tests: 0xAD, 0x12, 0xEF, then zeros.
    EXPECT_EQ(bytesAt(editor.record, 1815, 10), (Bytes{0xAD, 0x12, 0xEF, 0, 0, 0, 0, 0, 0, 0}));
}

// Where each control shows and whether it can be changed, by model and
// firmware: one editor per model and firmware, the controls it checks.
struct Shown {
    PageId page;
    const char *control;
    // Expected visibility within the page; enabled is compared only when this is true.
    bool shown;
    bool enabled;
};

struct ShownCase {
    std::uint8_t model;
    std::uint8_t firmware;
    std::vector<Shown> controls;
};

void PrintTo(const ShownCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

class NetworkControlShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(NetworkControlShown, AsTheModelHasIt)
{
    const ShownCase &c = GetParam();
    EditorRecord r{};
    // Both chips are in use, so a chip field's enabled state depends on model and firmware alone.
    r[997] = 0x03;
    Editor editor(c.model, c.firmware, r);
    for (const Shown &s : c.controls) {
        auto *w = in<QWidget>(editor, s.page, s.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->isVisibleTo(editor.frame.page(s.page)), s.shown) << s.control;
        // A hidden control's enabled state is left unchecked.
        if (s.shown) {
            EXPECT_EQ(w->isEnabled(), s.enabled) << s.control;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, NetworkControlShown,
    ::testing::Values(
        // The two Ethernet layouts, keep-alive, no reconnection time, no SMS
        // but calls, "Somente 2G" from 2.70.
        ShownCase{QELMezvin, 0x26, {{Eth, "chkMonKeepAliveEth", true, true}, {Gprs, "gbConexaoRede", false, false}}},
        ShownCase{QELMezvin,
                  0x27,
                  {{Eth, "gbEthConfigIP", false, false},
                   {Eth, "gbEthConfigIP_Ext", true, true},
                   {Eth, "gbEthDNS_Ext", true, true},
                   {Gprs, "cbSomente2G", true, true},
                   {Gprs, "lbSomente2G", true, true}}},
        ShownCase{QELDrumel,
                  0x30,
                  {{Eth, "rbEthDNSDHCP_Ext", true, true},
                   {Eth, "ipeEthServDNS1_Ext", true, true},
                   {Eth, "ipeEthServDNS1", false, false},
                   {Gprs, "chkMonKeepAliveGPRS", true, true},
                   {Gprs, "SEGPRSReconnectionTime", false, false},
                   {Gprs, "gbSMS", false, false},
                   {Gprs, "cbEnviaSMS", false, false},
                   {Gprs, "gbEventosSMS", false, false},
                   {Gprs, "cbHabilitarLigacoes", true, true},
                   {Gprs, "GridFoneSMS", true, true}}},
        ShownCase{QELLupard,
                  0x20,
                  {{Eth, "gbEthConfigIP", true, true},
                   {Eth, "ipeEthServDNS2", true, true},
                   {Eth, "gbEthConfigIP_Ext", false, false},
                   {Eth, "gbEthDNS_Ext", false, false},
                   {Gprs, "gbConexaoRede", false, false},
                   {Gprs, "gbLigacoes", false, false},
                   {Gprs, "cbSomenteSMS", true, true}}},
        ShownCase{QELJovrak, 0x20, {{Gprs, "cbSomenteSMS", true, true}, {Gprs, "chkMonKeepAliveGPRS", false, false}}},
        ShownCase{QELKelmor, 0x20, {{Gprs, "cbEvSMS04", true, true}, {Gprs, "cbSomenteSMS", false, false}}},
        ShownCase{QELHostra, 0x20, {{Eth, "rbEthDHCP", true, true}}},
        // QEL Fosken: keep-alive above 5.00; from 5.00 no reconnection time
        // and no SMS.
        ShownCase{
            QELFosken, 0x49, {{Gprs, "SEGPRSReconnectionTime", true, true}, {Gprs, "cbSomenteSMS", false, false}}},
        ShownCase{QELFosken,
                  0x50,
                  {{Eth, "chkMonKeepAliveEth", false, false},
                   {Gprs, "chkMonKeepAliveGPRS", false, false},
                   {Gprs, "SEGPRSReconnectionTime", true, false},
                   {Gprs, "GridFoneSMS", true, false}}},
        ShownCase{
            QELFosken, 0x51, {{Eth, "chkMonKeepAliveEth", true, true}, {Gprs, "chkMonKeepAliveGPRS", true, true}}},
        // QEL Pirano: the SMS controls fixed from 8.70.
        ShownCase{QELPirano,
                  0x86,
                  {{Eth, "chkMonKeepAliveEth", false, false},
                   {Gprs, "SEGPRSReconnectionTime", true, true},
                   {Gprs, "cbSomenteSMS", false, false},
                   {Gprs, "cbEvSMS01", true, true}}},
        ShownCase{QELPirano, 0x87, {{Gprs, "cbEvSMS01", true, false}, {Gprs, "cbRecebeSMS", true, false}}}));

// The spin ranges the operator meets, with what each does to a stored value
// past them.
TEST(NetworkPages, SpinRangesByModel)
{
    struct Range {
        std::uint8_t model;
        std::uint8_t fw;
        PageId page;
        const char *control;
        int minimum;
        int maximum;
    };
    for (const Range c :
         {Range{QELKelmor, 0x20, Eth, "eeEthTeste", 1, 25}, Range{QELFosken, 0x49, Eth, "eeEthTeste", 1, 20},
          Range{QELJovrak, 0x20, Eth, "eeEthTeste", 1, 255}, Range{QELHostra, 0x20, Eth, "eeEthTeste", 0, 255},
          Range{QELDrumel, 0x30, Gprs, "seGPRSTesteLink", 0, 20},
          Range{QELLupard, 0x20, Gprs, "seGPRSTesteLink", 1, 255},
          Range{QELFosken, 0x50, Gprs, "seGPRSTesteLink", 1, 20},
          Range{QELKelmor, 0x20, Gprs, "SEGPRSReconnectionTime", 0, 20}}) {
        // The editor is built from model and firmware alone, so only the ranges are checked here.
        Editor editor(c.model, c.fw);
        auto *spin = in<QSpinBox>(editor, c.page, c.control);
        EXPECT_EQ(spin->minimum(), c.minimum) << c.control << " on 0x" << std::hex << int(c.model);
        EXPECT_EQ(spin->maximum(), c.maximum) << c.control << " on 0x" << std::hex << int(c.model);
    }
    EditorRecord r{};
    // 200 lies past Kelmor's 1..25, and the spin shows 25, its maximum.
    r[711] = 200;
    Editor editor(QELKelmor, 0x20, r);
    EXPECT_EQ(in<QSpinBox>(editor, Eth, "eeEthTeste")->value(), 25);
    EXPECT_EQ(plain(in<QSpinBox>(editor, Gprs, "SEGPRSReconnectionTime")->suffix().trimmed()),
              QStringLiteral("minutos para reconectar"));
}

TEST(NetworkPages, TabsFollowMonitoramentoIP)
{
    // All three models are built at firmware 0x30, and pgEthernet and pgGPRS must follow
    // pgMonitoramentoIP directly in the pager.
    for (std::uint8_t model : {QELMezvin, QELLupard, QELFosken}) {
        Editor editor(model, 0x30);
        std::vector<QString> names;
        for (int i = 0; i < editor.frame.pager()->count(); ++i)
            names.push_back(editor.frame.pageAt(i)->objectName());
        const auto at = std::find(names.begin(), names.end(), QStringLiteral("pgMonitoramentoIP"));
        ASSERT_NE(at, names.end()) << std::hex << int(model);
        // at + 2 must still lie inside names, or at[1] and at[2] would read past the end.
        ASSERT_LT(at + 2, names.end()) << std::hex << int(model);
        EXPECT_EQ(at[1], QStringLiteral("pgEthernet")) << std::hex << int(model);
        EXPECT_EQ(at[2], QStringLiteral("pgGPRS")) << std::hex << int(model);
    }
    Editor hostra(QELHostra, 0x20);
    EXPECT_TRUE(hostra.tabShown(QStringLiteral("pgEthernet")));
    EXPECT_FALSE(hostra.tabShown(QStringLiteral("pgGPRS")));
    Editor corvia(QELCorvia, 0x20);
    EXPECT_FALSE(corvia.tabShown(QStringLiteral("pgEthernet")));
    EXPECT_FALSE(corvia.tabShown(QStringLiteral("pgGPRS")));
}

TEST(NetworkPages, DifferencesFromTheReferenceShowRed)
{
    EditorRecord r{};
    Editor editor(QELMezvin, 0x30, r);
    // 700 falls inside the gateway 699..702, 870 inside chip 2's APN 861..894, 1820 inside SMS
    // number 5 at 1815..1824, and 906 is the GPRS link test.
    editor.reference[700] = 0x01;  // gateway
    // The record's 712 is 0, so 0x22 differs only in bits 1 and 5. rbEthDNSDHCP_Ext and
    // chkMonKeepAliveGPRS turn red, while bit 0 (rbEthDHCP_Ext) and bit 4 (chkMonKeepAliveEth)
    // stay blue.
    editor.reference[712] = 0x22;  // DNS by DHCP, GPRS keep-alive
    editor.reference[870] = 0x41;  // APN of chip 2
    editor.reference[1820] = 0x10; // SMS number 5
    editor.reference[906] = 3;     // GPRS link test
    editor.frame.core().compare = true;
    // Colours are applied only after compare is switched on.
    editor.frame.CarregaCoresPaginas();
    const QColor red(0xFF, 0, 0), blue(0x08, 0x37, 0x72);
    auto text = [&editor](PageId page, const char *name) {
        return in<QWidget>(editor, page, name)->palette().color(QPalette::Text);
    };
    EXPECT_EQ(text(Eth, "ipeEthGateway_Ext"), red);
    EXPECT_EQ(text(Eth, "ipeEthIpLocal_Ext"), blue);
    EXPECT_EQ(text(Eth, "rbEthDNSDHCP_Ext"), red);
    EXPECT_EQ(text(Eth, "rbEthDHCP_Ext"), blue);
    EXPECT_EQ(text(Eth, "chkMonKeepAliveEth"), blue);
    EXPECT_EQ(text(Gprs, "chkMonKeepAliveGPRS"), red);
    EXPECT_EQ(text(Gprs, "edGPRSAPNChip2"), red);
    EXPECT_EQ(text(Gprs, "edGPRSAPNChip1"), blue);
    EXPECT_EQ(text(Gprs, "seGPRSTesteLink"), red);
    auto *grid = in<QTableWidget>(editor, Gprs, "GridFoneSMS");
    // Number 5 is row 4. Row 3 holds number 4, which matches the reference.
    EXPECT_EQ(grid->item(4, 1)->foreground().color(), red);
    EXPECT_EQ(grid->item(3, 1)->foreground().color(), blue);
    EXPECT_FALSE(editor.frame.temAlteracoes()) << "colouring is no edit";
}

TEST(NetworkPages, ReadOnlyFrameCannotBeEditedEvenAfterARebuild)
{
    test::TempHome home;
    test::installLanguageFile(home);
    EditorRecord r{};
    r[997] = 0x03;
    // The frame is set up by hand rather than through Editor, with record and reference the same
    // array, so no byte differs.
    TFrameProgramacao frame;
    frame.core().model = QELMezvin;
    frame.core().firmware = 0x26;
    frame.core().record = &r;
    frame.core().reference = &r;
    // readOnly is set before the frame is started and loaded.
    frame.core().readOnly = true;
    frame.IniciaFrame();
    frame.CarregaPaginas(0);
    auto check = [&frame](const char *when) {
        for (const char *name : {"rbEthDHCP_Ext", "ipeEthIpLocal_Ext", "ipeEthServDNS2_Ext", "eeEthTeste",
                                 "chkMonKeepAliveEth", "chkGPRSChip1", "edGPRSAPNChip1", "medGPRSPINChip2",
                                 "ipeGPRSServDNS1", "seGPRSTesteLink", "cbHabilitarLigacoes", "chkMonKeepAliveGPRS"}) {
            auto *w = frame.findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_NE(w, nullptr) << name;
            EXPECT_FALSE(w->isEnabled()) << name << " " << when;
        }
        auto *grid = frame.findChild<QTableWidget *>(QStringLiteral("GridFoneSMS"));
        // The grid gets no edit triggers and is disabled, so no cell editor can open.
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers) << when;
        EXPECT_FALSE(grid->isEnabled()) << when;
    };
    check("after the load");
    // A new firmware and a rebuild of the versioned pages must still leave every control
    // read-only.
    frame.core().firmware = 0x30;
    frame.ReiniciaPaginasVersionadas();
    check("after the rebuild");
    // Neither the load nor the rebuild counts as an edit.
    EXPECT_FALSE(frame.temAlteracoes());
}

} // namespace
} // namespace qel::editor
