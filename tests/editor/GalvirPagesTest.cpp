// The GPRS communicator's "Geral" and "Avançado" pages on real widgets: a
// load and save keeps a record the pages wrote, each control writes its own
// bytes, the refused saves, the warning on leaving the confirmation, the
// advanced groups and read-only mode.

#include "editor/ui/GalvirPages.h"
#include "EditorFrame.h"
#include "RandomRecord.h"
#include "base/ModelCatalogue.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace qel::editor {
namespace {

using model::QELGalvir;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kFirmware = 0x31;

// Overwrites `bytes.size()` bytes of the record in place, starting at `offset`.
void put(EditorRecord &r, int offset, const Bytes &bytes)
{
    std::copy(bytes.begin(), bytes.end(), r.begin() + offset);
}

// Builds a fixed-width text field: the string's bytes, then zero bytes up to `length`. A longer
// string is cut to `length` by the resize.
Bytes text(const std::string &s, int length)
{
    Bytes b(s.begin(), s.end());
    b.resize(size_t(length), 0);
    return b;
}

// Copies `length` bytes starting at `offset`, so one field can be compared as a whole.
Bytes bytesAt(const EditorRecord &r, int offset, int length)
{
    return Bytes(r.begin() + offset, r.begin() + offset + length);
}

// Bytes 0..270 as the pages write them (remote password "123450", account
// "1A2B"); the rest random.
EditorRecord wellFormed()
{
    // Starts from random bytes, so bytes 271 and up hold data that the save must keep as it is.
    // Bytes 0..270 are then overwritten field by field.
    EditorRecord r = randomRecord(7);
    put(r, 0, text("apn.um", 30));
    put(r, 30, text("login1", 20));
    put(r, 50, text("senha1", 20));
    // PIN 1 has four digits, and its fifth byte is zero.
    put(r, 70, {'1', '2', '3', '4', 0});
    put(r, 75, text("apn.dois", 30));
    put(r, 105, text("login2", 20));
    put(r, 125, text("senha2", 20));
    put(r, 145, {'5', '6', '7', '8', 0});
    // Only bit 0 is set, so SIM card 1 is checked and SIM card 2 is not. The cbSimcard cases below
    // rely on this.
    r[150] = 0x01;
    put(r, 151, text("10.0.0.1", 40));
    put(r, 191, {'2', '0', '0', '0', 0});
    put(r, 196, text("servidor.exemplo", 40));
    // Port 30000 fills all five bytes, with no zero after it.
    put(r, 236, {'3', '0', '0', '0', '0'});
    r[241] = 1;
    r[242] = 5;
    put(r, 243, {'1', 'A', '2', 'B', 0});
    r[248] = 3;
    r[249] = 1;
    r[250] = 3;
    r[251] = 1;
    // The zone number is two ASCII digits with no terminator. It loads as "07".
    put(r, 252, {'0', '7'});
    r[254] = 1;
    put(r, 255, {'E', '1', '3', '0', 0});
    put(r, 260, {'3', '1', '3', '0', 0});
    r[265] = 1;
    r[266] = 4;
    r[267] = 1;
    // The remote password "123450" is packed two digits per byte, with digit 0 stored as 0xA: 1,2
    // → 0x12, 3,4 → 0x34, 5,0 → 0x5A.
    put(r, 268, {0x12, 0x34, 0x5A});
    return r;
}

// What the operator types, key by key (the edits' own key filters apply).
void type(Editor &e, const char *name, const char *keys)
{
    // Clearing first and then sending key clicks runs the edit's validator and length limit, which
    // setText would skip.
    QLineEdit *edit = e.find<QLineEdit>(name);
    edit->clear();
    QTest::keyClicks(edit, QString::fromUtf8(keys));
}

void click(Editor &e, const char *name)
{
    // click() toggles a check box and selects a radio button, just as a mouse click would.
    e.find<QAbstractButton>(name)->click();
}

// Sends a FocusOut with the given reason straight to the edit, without moving the real focus. This
// lets a test choose the reason the pages see.
void leave(QLineEdit *edit, Qt::FocusReason reason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(edit, &out);
}

// The communicator has three pages, in this order: Geral, Avançado and the comments page. The
// editor opens on the first one.
TEST(GalvirPages, TheCommunicatorShowsGeralAvancadoAndComments)
{
    Editor e(QELGalvir, kFirmware, wellFormed());
    ASSERT_EQ(e.frame.pager()->count(), 3);
    EXPECT_EQ(e.frame.pageAt(0)->objectName(), QStringLiteral("pgQELGalvir"));
    EXPECT_EQ(e.frame.pageAt(1)->objectName(), QStringLiteral("pgAvancadoQELGalvir"));
    EXPECT_EQ(e.frame.pageAt(2)->objectName(), QStringLiteral("pgComentarios"));
    EXPECT_EQ(e.frame.pager()->tabText(0), QStringLiteral("Geral"));
    EXPECT_EQ(e.frame.pager()->tabText(1), QStringLiteral("Avançado"));
    EXPECT_EQ(e.frame.pager()->currentIndex(), 0);
}

TEST(GalvirPages, LoadingAndSavingKeepsEveryByteOfARecordThePagesWrote)
{
    const EditorRecord start = wellFormed();
    Editor e(QELGalvir, kFirmware, start);
    EXPECT_EQ(e.find<QLineEdit>("edAPN2Galvir")->text(), QStringLiteral("apn.dois"));
    EXPECT_EQ(e.find<QSpinBox>("sePorta2Galvir")->value(), 30000);
    EXPECT_EQ(e.find<QLineEdit>("meNumeroZona")->text(), QStringLiteral("07"));
    EXPECT_EQ(e.find<QLineEdit>("edSenhaRemota")->text(), QStringLiteral("123450"));
    // If the save is refused, the prompts that were shown become the failure message.
    ASSERT_TRUE(e.frame.SalvaPaginas()) << e.prompts.shownLines().join('\n').toStdString();
    // Every byte must match, including the random bytes past 270 and the fields the pages read and
    // write back.
    for (int i = 0; i < kEditorRecordSize; ++i)
        ASSERT_EQ(e.record[i], start[i]) << "record " << i;
    EXPECT_FALSE(e.frame.temAlteracoes()) << "loading marked the configuration changed";
}

// The record is fully random, except for the two fields the save checks.
TEST(GalvirPages, BytesPast270NeverChangeEvenFromARandomRecord)
{
    EditorRecord start = randomRecord(99);
    put(start, 243, {'C', '0', 'D', 'E', 0}); // an account, or the save is refused
    put(start, 268, {0x98, 0x76, 0x54});      // a six-digit password
    Editor e(QELGalvir, kFirmware, start);
    ASSERT_TRUE(e.frame.SalvaPaginas()) << e.prompts.shownLines().join('\n').toStdString();
    for (int i = 271; i < kEditorRecordSize; ++i)
        ASSERT_EQ(e.record[i], start[i]) << "record " << i;
    // Only bits 0 and 1 of byte 150 have boxes, so the save clears bits 2..7, whatever the random
    // byte held.
    EXPECT_EQ(e.record[150] & 0xFC, 0) << "the save rewrites the whole of 0..270";
}

// One control's edit: `act` performs it on the live widgets, and `bytes` is what lands at
// `offset`.
struct ControlCase {
    const char *name;
    std::function<void(Editor &)> act;
    int offset;
    Bytes bytes; // what the record holds there after the save
};

// gtest uses this overload to print a parameter, so a failing case shows the control's name.
void PrintTo(const ControlCase &c, std::ostream *os)
{
    *os << c.name;
}

class GalvirControl : public ::testing::TestWithParam<ControlCase> {};

// After one edit and a save, the control's own field holds the expected bytes. The loop checks
// that every byte outside that field still equals the starting record.
TEST_P(GalvirControl, WritesItsOwnBytesAndNoOthers)
{
    const ControlCase &c = GetParam();
    const EditorRecord start = wellFormed();
    Editor e(QELGalvir, kFirmware, start);
    c.act(e);
    EXPECT_TRUE(e.frame.temAlteracoes()) << "the edit marks the configuration changed";
    ASSERT_TRUE(e.frame.SalvaPaginas()) << e.prompts.shownLines().join('\n').toStdString();
    EXPECT_EQ(bytesAt(e.record, c.offset, int(c.bytes.size())), c.bytes);
    for (int i = 0; i < kEditorRecordSize; ++i) {
        if (i < c.offset || i >= c.offset + int(c.bytes.size())) {
            EXPECT_EQ(e.record[i], start[i]) << "record " << i << " changed";
        }
    }
}

// Each expectation is traced from wellFormed. cbSimcard1 unchecks bit 0 of 0x01 and gives 0x00,
// while cbSimcard2 adds bit 1 and gives 0x03. edPIN2Galvir lists four bytes because the fifth was
// already 0. The account "ffee" is upper-cased by the edit's filter. The report buttons replace
// the stored 3 with 2 or 4.
INSTANTIATE_TEST_SUITE_P(
    Geral, GalvirControl,
    ::testing::Values(
        ControlCase{"edAPN1Galvir", [](Editor &e) { type(e, "edAPN1Galvir", "zap.br"); }, 0, text("zap.br", 30)},
        ControlCase{"edUsuario1Galvir", [](Editor &e) { type(e, "edUsuario1Galvir", "eu"); }, 30, text("eu", 20)},
        ControlCase{"edSenha1Galvir", [](Editor &e) { type(e, "edSenha1Galvir", "pw"); }, 50, text("pw", 20)},
        ControlCase{"edPIN1Galvir", [](Editor &e) { type(e, "edPIN1Galvir", "9876"); }, 70, {'9', '8', '7', '6', 0}},
        ControlCase{"edAPN2Galvir", [](Editor &e) { type(e, "edAPN2Galvir", "x"); }, 75, text("x", 30)},
        ControlCase{"edUsuario2Galvir", [](Editor &e) { type(e, "edUsuario2Galvir", "y"); }, 105, text("y", 20)},
        ControlCase{"edSenha2Galvir", [](Editor &e) { type(e, "edSenha2Galvir", "z"); }, 125, text("z", 20)},
        ControlCase{"edPIN2Galvir", [](Editor &e) { type(e, "edPIN2Galvir", "4321"); }, 145, {'4', '3', '2', '1'}},
        ControlCase{"cbSimcard1", [](Editor &e) { click(e, "cbSimcard1"); }, 150, {0x00}},
        ControlCase{"cbSimcard2", [](Editor &e) { click(e, "cbSimcard2"); }, 150, {0x03}},
        ControlCase{"edIP1Galvir", [](Editor &e) { type(e, "edIP1Galvir", "1.2.3.4"); }, 151, text("1.2.3.4", 40)},
        ControlCase{"sePorta1Galvir 9009",
                    [](Editor &e) { e.find<QSpinBox>("sePorta1Galvir")->setValue(9009); },
                    191,
                    {'9', '0', '0', '9', 0}},
        ControlCase{"edIP2Galvir", [](Editor &e) { type(e, "edIP2Galvir", "a.b"); }, 196, text("a.b", 40)},
        ControlCase{"sePorta2Galvir 65535",
                    [](Editor &e) { e.find<QSpinBox>("sePorta2Galvir")->setValue(65535); },
                    236,
                    {'6', '5', '5', '3', '5'}},
        ControlCase{"rbModulo", [](Editor &e) { click(e, "rbModulo"); }, 241, {2}},
        ControlCase{"seTentaRecon", [](Editor &e) { e.find<QSpinBox>("seTentaRecon")->setValue(10); }, 242, {10}},
        ControlCase{"edContaConexaoGalvir",
                    [](Editor &e) { type(e, "edContaConexaoGalvir", "ffee"); },
                    243,
                    {'F', 'F', 'E', 'E', 0}},
        ControlCase{"report Somente IP 2", [](Editor &e) { click(e, "rbSomenteIP2Galvir"); }, 248, {2}},
        ControlCase{"report Duplo", [](Editor &e) { click(e, "rbDuploGalvir"); }, 248, {4}}));

// Each button here selects a value different from wellFormed's: 0 or 2 where the record holds 1.
// The spin boxes move to 10. "abc" is upper-cased and padded with zeros to five bytes.
INSTANTIATE_TEST_SUITE_P(
    Avancado, GalvirControl,
    ::testing::Values(
        ControlCase{"rbPGMDesligada", [](Editor &e) { click(e, "rbPGMDesligada"); }, 249, {0}},
        ControlCase{"rbPGMRetensao", [](Editor &e) { click(e, "rbPGMRetensao"); }, 249, {2}},
        ControlCase{
            "seTempoPulsoGalvir", [](Editor &e) { e.find<QSpinBox>("seTempoPulsoGalvir")->setValue(10); }, 250, {10}},
        ControlCase{"rbEntradaDesabilitada", [](Editor &e) { click(e, "rbEntradaDesabilitada"); }, 251, {0}},
        ControlCase{"meNumeroZona", [](Editor &e) { type(e, "meNumeroZona", "42"); }, 252, {'4', '2'}},
        ControlCase{"rbAssociaPGMNAO", [](Editor &e) { click(e, "rbAssociaPGMNAO"); }, 254, {0}},
        ControlCase{
            "edAberturaGalvir", [](Editor &e) { type(e, "edAberturaGalvir", "abc"); }, 255, {'A', 'B', 'C', 0, 0}},
        ControlCase{
            "edFechamentoGalvir", [](Editor &e) { type(e, "edFechamentoGalvir", "9"); }, 260, {'9', 0, 0, 0, 0}},
        ControlCase{"rbPausaPABXNAO", [](Editor &e) { click(e, "rbPausaPABXNAO"); }, 265, {0}},
        ControlCase{
            "seTempoEsperaPABX", [](Editor &e) { e.find<QSpinBox>("seTempoEsperaPABX")->setValue(10); }, 266, {10}},
        ControlCase{"rbSuperLinhaTelNAO", [](Editor &e) { click(e, "rbSuperLinhaTelNAO"); }, 267, {0}},
        ControlCase{"edSenhaRemota",
                    [](Editor &e) {
                        // The password alone would be refused, so the confirmation must match it.
                        // "908070" packs to 0x9A, 0x8A, 0x7A, with each 0 stored as 0xA.
                        type(e, "edSenhaRemota", "908070");
                        type(e, "edConfirmaSenhaRemota", "908070");
                    },
                    268,
                    {0x9A, 0x8A, 0x7A}}));

// A short PIN is not left-padded. "123" becomes '1','2','3',0,0, and reloading shows "123" rather
// than "0123".
TEST(GalvirPages, AThreeDigitPinIsStoredWithAZeroAndLoadsBackAsTyped)
{
    Editor e(QELGalvir, kFirmware, wellFormed());
    type(e, "edPIN1Galvir", "123");
    ASSERT_TRUE(e.frame.SalvaPaginas());
    EXPECT_EQ(bytesAt(e.record, 70, 5), (Bytes{'1', '2', '3', 0, 0}));
    Editor again(QELGalvir, kFirmware, e.record);
    EXPECT_EQ(again.find<QLineEdit>("edPIN1Galvir")->text(), QStringLiteral("123"));
}

// A PIN field of five zero bytes loads as an empty edit, and saving writes the zeros back
// unchanged.
TEST(GalvirPages, AnUnsetPinStaysEmpty)
{
    EditorRecord r = wellFormed();
    put(r, 145, {0, 0, 0, 0, 0});
    Editor e(QELGalvir, kFirmware, r);
    EXPECT_EQ(e.find<QLineEdit>("edPIN2Galvir")->text(), QString());
    ASSERT_TRUE(e.frame.SalvaPaginas());
    EXPECT_EQ(bytesAt(e.record, 145, 5), Bytes(5, 0));
}

TEST(GalvirPages, AnApnOfThirtyCharactersFillsItsFieldAndLoadsBackWhole)
{
    Editor e(QELGalvir, kFirmware, wellFormed());
    // The edit keeps 30 of these 31 characters. The saved field then has no terminating zero, and
    // login 1 begins right at byte 30.
    type(e, "edAPN1Galvir", "abcdefghijklmnopqrstuvwxyz01234"); // one past the edit's limit
    ASSERT_TRUE(e.frame.SalvaPaginas());
    EXPECT_EQ(bytesAt(e.record, 0, 30), text("abcdefghijklmnopqrstuvwxyz0123", 30));
    EXPECT_EQ(bytesAt(e.record, 30, 6), text("login1", 6)) << "login 1 follows at once";
    Editor again(QELGalvir, kFirmware, e.record);
    EXPECT_EQ(again.find<QLineEdit>("edAPN1Galvir")->text(), QStringLiteral("abcdefghijklmnopqrstuvwxyz0123"));
}

// A stored 0 matches no report button, so none is checked. The save then writes 1.
TEST(GalvirPages, NoReportButtonSavesSomenteIP1)
{
    EditorRecord r = wellFormed();
    r[248] = 0;
    Editor e(QELGalvir, kFirmware, r);
    for (const char *name : {"rbSomenteIP1Galvir", "rbSomenteIP2Galvir", "rbRegularGalvir", "rbDuploGalvir"})
        EXPECT_FALSE(e.find<QAbstractButton>(name)->isChecked()) << name;
    ASSERT_TRUE(e.frame.SalvaPaginas());
    EXPECT_EQ(e.record[248], 1);
}

// "00080" reads as 80, which is below the spin box's minimum of 1024. "99999" is above 65535. Each
// is shown clamped to the nearer end.
TEST(GalvirPages, AStoredPortOutsideTheRangeShowsTheNearestEnd)
{
    EditorRecord r = wellFormed();
    put(r, 191, {'0', '0', '0', '8', '0'});
    put(r, 236, {'9', '9', '9', '9', '9'});
    Editor e(QELGalvir, kFirmware, r);
    EXPECT_EQ(e.find<QSpinBox>("sePorta1Galvir")->value(), 1024);
    EXPECT_EQ(e.find<QSpinBox>("sePorta2Galvir")->value(), 65535);
    // The clamped value reaches the record only if a save is run.
    EXPECT_EQ(bytesAt(e.record, 191, 5), (Bytes{'0', '0', '0', '8', '0'})) << "loading writes nothing";
}

TEST(GalvirPages, EditsTakeOnlyTheirKeys)
{
    Editor e(QELGalvir, kFirmware, wellFormed());
    struct Case {
        const char *edit;
        const char *keys;
        const char *shown;
    };
    // Each edit's filter drops the keys it refuses: non-hex letters, '-', spaces and letters in
    // digit-only edits. It also upper-cases, and stops at its length: five for the account, four
    // for each event, four for the PIN, two for the zone and six for the passwords.
    const Case cases[] = {
        {"edContaConexaoGalvir", "1a2g3f9", "1A23F"}, // hexadecimal, upper case, five at most
        {"edAberturaGalvir", "abcde", "ABCD"},        // four at most
        {"edFechamentoGalvir", "e-1z3", "E13"},
        {"edPIN1Galvir", "1x2345", "1234"},
        {"meNumeroZona", "a123", "12"},
        {"edSenhaRemota", "12a3456789", "123456"},
        {"edConfirmaSenhaRemota", "9 8765432", "987654"},
    };
    for (const Case &c : cases) {
        type(e, c.edit, c.keys);
        EXPECT_EQ(e.find<QLineEdit>(c.edit)->text(), QString::fromLatin1(c.shown)) << c.edit;
    }
    // Both password edits hide what is typed.
    EXPECT_EQ(e.find<QLineEdit>("edSenhaRemota")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(e.find<QLineEdit>("edConfirmaSenhaRemota")->echoMode(), QLineEdit::Password);
}

// The two password texts and the account to put into the edits, with the one warning the save must
// show.
struct RefusalCase {
    const char *what;
    const char *senha;
    const char *confirmacao;
    const char *conta;
    const char *message;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.what;
}

class GalvirRefusedSave : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GalvirRefusedSave, ShowsTheMessageAndWritesNothing)
{
    const RefusalCase &c = GetParam();
    const EditorRecord start = wellFormed();
    Editor e(QELGalvir, kFirmware, start);
    type(e, "edAPN1Galvir", "outra.apn"); // an edit the refusal must not write either
    // setText skips the key filters, so values the edits would never accept by typing, such as a
    // three-character account, reach the save's check.
    e.find<QLineEdit>("edSenhaRemota")->setText(QString::fromUtf8(c.senha));
    e.find<QLineEdit>("edConfirmaSenhaRemota")->setText(QString::fromUtf8(c.confirmacao));
    e.find<QLineEdit>("edContaConexaoGalvir")->setText(QString::fromUtf8(c.conta));
    EXPECT_FALSE(e.frame.SalvaPaginas());
    // Only one prompt appears, even when several rules are broken.
    ASSERT_EQ(e.prompts.shown.size(), 1u);
    EXPECT_EQ(e.prompts.shown[0], (test::Prompt{QStringLiteral("Aviso"), QString::fromUtf8(c.message)}));
    // A refused save writes nothing, not even the APN edit that would otherwise have been valid.
    EXPECT_EQ(e.record, start);
    // The pending edits stay marked as changed, so they are not lost.
    EXPECT_TRUE(e.frame.temAlteracoes());
}

// The checks run in a fixed order: password length, then confirmation, then account. The last case
// breaks all three and gets only the first message.
INSTANTIATE_TEST_SUITE_P(
    Galvir, GalvirRefusedSave,
    ::testing::Values(RefusalCase{"short password", "12345", "12345", "1A2B", "Senha deve possuir 6 dígitos"},
                      RefusalCase{"different confirmation", "123456", "123457", "1A2B",
                                  "Senha de confirmação é diferente da senha informada"},
                      RefusalCase{"short account", "123456", "123456", "1A2", "Conta deve possuir 4 caracteres"},
                      RefusalCase{"all three: the password first", "1", "2", "", "Senha deve possuir 6 dígitos"}));

TEST(GalvirPages, LeavingADifferentConfirmationWarns)
{
    Editor e(QELGalvir, kFirmware, wellFormed());
    QLineEdit *confirma = e.find<QLineEdit>("edConfirmaSenhaRemota");

    leave(confirma, Qt::TabFocusReason);
    EXPECT_TRUE(e.prompts.shown.empty()) << "the loaded password needs no second typing";

    // "12345" differs from the loaded "123450".
    type(e, "edConfirmaSenhaRemota", "12345");
    leave(confirma, Qt::ActiveWindowFocusReason);
    // The edit now differs, but leaving for the window's sake shows no warning.
    EXPECT_TRUE(e.prompts.shown.empty()) << "the window losing the focus is not leaving the edit";

    // A Tab away from a differing confirmation warns once, with the same message the save uses.
    leave(confirma, Qt::TabFocusReason);
    ASSERT_EQ(e.prompts.shown.size(), 1u);
    EXPECT_EQ(
        e.prompts.shown[0],
        (test::Prompt{QStringLiteral("Aviso"), QStringLiteral("Senha de confirmação é diferente da senha informada")}));

    // A matching confirmation adds no second prompt, whichever way the focus leaves.
    type(e, "edConfirmaSenhaRemota", "123450");
    leave(confirma, Qt::MouseFocusReason);
    EXPECT_EQ(e.prompts.shown.size(), 1u);
}

// By default the input and telephone line groups are hidden on Avançado, while the remote password
// stays visible.
TEST(GalvirPages, InputAndLineGroupsShowOnlyForAdvancedInstallations)
{
    const EditorRecord start = wellFormed();
    Editor e(QELGalvir, kFirmware, start);
    QWidget *page = e.frame.page(PageId::AvancadoQELGalvir);
    auto *entrada = e.find<QGroupBox>("gbEntradaGalvir");
    auto *linha = e.find<QGroupBox>("gbLinhaTelefonicaGalvir");
    EXPECT_FALSE(entrada->isVisibleTo(page));
    EXPECT_FALSE(linha->isVisibleTo(page));
    EXPECT_TRUE(e.find<QLineEdit>("edSenhaRemota")->isVisibleTo(page));
    // Hidden, they still hold their values and are saved.
    EXPECT_EQ(e.find<QLineEdit>("edAberturaGalvir")->text(), QStringLiteral("E130"));
    // Bytes 249..270 save unchanged, so the hidden controls keep and write their loaded values.
    ASSERT_TRUE(e.frame.SalvaPaginas());
    EXPECT_EQ(bytesAt(e.record, 249, 22), bytesAt(start, 249, 22));

    // With Avancado=1 written to the file, the frame is set up again and the pages reloaded, and
    // both groups then show.
    e.home.write(QStringLiteral("Qeltrix.INI"), "[Interface]\r\nAvancado=1\r\n");
    e.frame.IniciaFrame();
    e.frame.CarregaPaginas(0);
    EXPECT_TRUE(entrada->isVisibleTo(page));
    EXPECT_TRUE(linha->isVisibleTo(page));
}

TEST(GalvirPages, ReadOnlyPagesCannotBeEdited)
{
    Editor e(QELGalvir, kFirmware, wellFormed());
    // The flag is set before the frame is set up and the pages are loaded, so the controls come up
    // disabled.
    e.frame.core().readOnly = true;
    e.frame.IniciaFrame();
    e.frame.CarregaPaginas(0);
    for (const char *name : {"edAPN1Galvir", "cbSimcard1", "sePorta1Galvir", "rbDuploGalvir", "seTempoPulsoGalvir",
                             "edSenhaRemota", "edConfirmaSenhaRemota"})
        EXPECT_FALSE(e.find<QWidget>(name)->isEnabled()) << name;
    // A disabled edit still takes setText. Leaving it with a differing confirmation shows no
    // warning here.
    e.find<QLineEdit>("edConfirmaSenhaRemota")->setText(QStringLiteral("1"));
    leave(e.find<QLineEdit>("edConfirmaSenhaRemota"), Qt::TabFocusReason);
    EXPECT_TRUE(e.prompts.shown.empty());
    // A click handled in read-only mode leaves the configuration unchanged.
    e.frame.GenericClick();
    EXPECT_FALSE(e.frame.temAlteracoes());
}

// Only controls whose bytes differ from the reference turn red; the rest keep the normal blue.
TEST(GalvirPages, DifferencesFromTheReferenceShowRed)
{
    Editor e(QELGalvir, kFirmware, wellFormed());
    e.reference = e.record;
    // The reference holds 'F' where the record has '2' (the third account character), so the
    // account edit turns red and APN 1 does not.
    e.reference[245] = 'F';  // the account
    // 0x03 differs from the record's 0x01 only in bit 1. Only the SIM card 2 box turns red.
    e.reference[150] = 0x03; // SIM card 2
    // The record holds 1 here, so the line supervision buttons differ from the reference.
    // rbPGMPulso stays blue because byte 249 is the same in both.
    e.reference[267] = 0;    // line supervision
    e.frame.core().compare = true;
    e.frame.CarregaCoresPaginas();
    const QColor red(0xFF, 0, 0), blue(0x08, 0x37, 0x72);
    auto colour = [&e](const char *name, QPalette::ColorRole role) {
        return e.find<QWidget>(name)->palette().color(role);
    };
    EXPECT_EQ(colour("edContaConexaoGalvir", QPalette::Text), red);
    EXPECT_EQ(colour("edAPN1Galvir", QPalette::Text), blue);
    EXPECT_EQ(colour("cbSimcard2", QPalette::WindowText), red);
    EXPECT_EQ(colour("cbSimcard1", QPalette::WindowText), blue);
    EXPECT_EQ(colour("rbSuperLinhaTelSIM", QPalette::WindowText), red);
    EXPECT_EQ(colour("rbPGMPulso", QPalette::WindowText), blue);
}

} // namespace
} // namespace qel::editor
