// The GPRS communicator's page values against its record, bytes written out
// by hand: where each value lives, what a save rewrites and leaves, and the
// check made before a save.

#include "editor/GalvirSettings.h"
#include "RandomRecord.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qel::editor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies `length` bytes starting at `offset`, so a field can be compared whole.
Bytes bytesAt(const EditorRecord &r, int offset, int length)
{
    return Bytes(r.begin() + offset, r.begin() + offset + length);
}

// Overwrites the record in place from `offset` with the given bytes.
void put(EditorRecord &r, int offset, const Bytes &bytes)
{
    std::copy(bytes.begin(), bytes.end(), r.begin() + offset);
}

// ASCII text followed by zero bytes up to `length`.
Bytes text(const std::string &s, int length)
{
    Bytes b(s.begin(), s.end());
    b.resize(size_t(length), 0);
    return b;
}

GalvirSettings sample()
{
    // A value set for every field that is saved. PIN 2 has only three digits and the zone number
    // only one, so the tests see the padding rules.
    GalvirSettings v;
    v.chips[0] = {true, QStringLiteral("gprs.um"), QStringLiteral("usuario"), QStringLiteral("segredo"),
                  QStringLiteral("1234")};
    v.chips[1] = {true, QStringLiteral("gprs.dois"), QStringLiteral("outro"), QStringLiteral("chave"),
                  QStringLiteral("987")};
    v.ip1 = QStringLiteral("200.1.2.3");
    v.porta1 = 9009;
    v.ip2 = QStringLiteral("monitor.example.com");
    v.porta2 = 65535;
    v.contaEnviada = 2;
    v.testeLink = 7;
    v.conta = QStringLiteral("1A2F");
    v.reporte = 4;
    v.pgm = 2;
    v.tempoPulso = 9;
    v.entrada = 1;
    v.numeroZona = QStringLiteral("5");
    v.associaPgm = 1;
    v.eventoAtivacao = QStringLiteral("E130");
    v.eventoRestauracao = QStringLiteral("R1");
    v.pausaPabx = 1;
    v.tempoEsperaPabx = 3;
    v.supervisionaLinha = 1;
    v.senhaRemota = QStringLiteral("102938");
    return v;
}

TEST(GalvirSettings, EachValueGoesToItsOwnBytes)
{
    EditorRecord r;
    // 0xEE marks every byte, so any byte the save skips shows up afterwards.
    r.fill(0xEE);
    saveGalvir(sample(), r);
    struct Field {
        const char *what;
        int offset;
        Bytes bytes;
    };
    // Offsets run from 0 with no gaps, each field starting where the one before ends. SIM card 1
    // and 2 both in use give bits 0 and 1, which is 0x03. The remote password "102938" packs as
    // 1,0→0x1A, 2,9→0x29, 3,8→0x38.
    const Field fields[] = {
        {"APN 1", 0, text("gprs.um", 30)},
        {"login 1", 30, text("usuario", 20)},
        {"password 1", 50, text("segredo", 20)},
        {"PIN 1 and the fifth byte", 70, {'1', '2', '3', '4', 0}},
        {"APN 2", 75, text("gprs.dois", 30)},
        {"login 2", 105, text("outro", 20)},
        {"password 2", 125, text("chave", 20)},
        {"PIN 2 of three digits", 145, {'9', '8', '7', 0, 0}},
        {"both SIM cards", 150, {0x03}},
        {"IP 1", 151, text("200.1.2.3", 40)},
        {"port 1", 191, {'9', '0', '0', '9', 0}},
        {"IP 2", 196, text("monitor.example.com", 40)},
        {"port 2", 236, {'6', '5', '5', '3', '5'}},
        {"account sent by the module", 241, {2}},
        {"link test", 242, {7}},
        {"account", 243, {'1', 'A', '2', 'F', 0}},
        {"report double", 248, {4}},
        {"output latched", 249, {2}},
        {"pulse time", 250, {9}},
        {"input enabled", 251, {1}},
        {"zone number", 252, {'0', '5'}},
        {"input drives the output", 254, {1}},
        {"activation event", 255, {'E', '1', '3', '0', 0}},
        {"restore event", 260, {'R', '1', 0, 0, 0}},
        {"wait for the PABX pause", 265, {1}},
        {"PABX wait", 266, {3}},
        {"supervise the line", 267, {1}},
        {"remote password, digit 0 as 0xA", 268, {0x1A, 0x29, 0x38}},
    };
    int covered = 0;
    for (const Field &f : fields) {
        EXPECT_EQ(bytesAt(r, f.offset, int(f.bytes.size())), f.bytes) << f.what;
        covered += int(f.bytes.size());
    }
    // 271 bytes written plus contiguous offsets from 0 means the table covers bytes 0..270
    // exactly.
    EXPECT_EQ(covered, 271) << "the table covers every byte the pages write";
    // Bytes past 270 keep the 0xEE they had before the save.
    EXPECT_EQ(r[271], 0xEE);
    EXPECT_EQ(r[511], 0xEE);

    GalvirSettings back = sample();
    // The one-digit zone "5" was written as '0','5', so it loads back as "05".
    back.numeroZona = QStringLiteral("05");
    EXPECT_EQ(loadGalvir(r), back) << "reads back what it wrote";
}

TEST(GalvirSettings, ReadsWhatTheModuleKeeps)
{
    // Zero-filled, so only the bytes set below carry values.
    EditorRecord r{};
    put(r, 0, text("apn.exemplo", 30));
    // The fifth byte '0' is not read as part of the PIN.
    put(r, 70, {'4', '3', '2', '1', '0'});
    // Only bit 1 of 0xFE counts among the SIM bits, giving SIM 1 off and SIM 2 on.
    r[150] = 0xFE; // only SIM card 2 (other bits unused)
    put(r, 191, {'0', '8', '0', '8', '0'});
    put(r, 236, {'9', '0', '0', '9', 0});
    put(r, 243, {'0', '0', '0', '0', '0'});
    put(r, 252, {'1', '2'});
    // Digit 0 is read from 0xA: 0xA1 → "01", 0x23 → "23", 0x45 → "45", giving "012345".
    put(r, 268, {0xA1, 0x23, 0x45});
    const GalvirSettings v = loadGalvir(r);
    EXPECT_EQ(v.chips[0].apn, QStringLiteral("apn.exemplo"));
    EXPECT_EQ(v.chips[0].pin, QStringLiteral("4321")) << "the fifth byte is no part of the PIN";
    EXPECT_FALSE(v.chips[0].usar);
    EXPECT_TRUE(v.chips[1].usar);
    EXPECT_EQ(v.chips[1].pin, QString()) << "an unset PIN reads empty, not 0000";
    EXPECT_EQ(v.porta1, 8080) << "a port written with a leading zero";
    EXPECT_EQ(v.porta2, 9009);
    EXPECT_EQ(v.conta, QStringLiteral("00000"));
    EXPECT_EQ(v.numeroZona, QStringLiteral("12"));
    EXPECT_EQ(v.senhaRemota, QStringLiteral("012345"));
}

TEST(GalvirSettings, ASaveRewritesBytes0To270AndNothingElse)
{
    const EditorRecord before = randomRecord(51);
    EditorRecord r = before;
    // A load followed by a save rewrites bytes 0..270 in normalised form from a random record.
    saveGalvir(loadGalvir(before), r);
    for (int i = 271; i < kEditorRecordSize; ++i)
        ASSERT_EQ(r[i], before[i]) << "record " << i;
    EXPECT_EQ(r[150] & 0xFC, 0) << "bits that no box shows become 0";
    EXPECT_EQ(r[74], 0) << "fifth byte of PIN 1";
    EXPECT_EQ(r[149], 0) << "fifth byte of PIN 2";
    EXPECT_EQ(r[259], 0) << "an event has at most four characters";
    EXPECT_EQ(r[264], 0);

    // A second save of what the first wrote changes nothing.
    EditorRecord again = r;
    // Saving what the first save wrote gives the same record again, byte for byte.
    saveGalvir(loadGalvir(r), again);
    EXPECT_EQ(again, r);
}

TEST(GalvirSettings, LongestTextsFillTheirFieldsWithoutATerminatingZero)
{
    GalvirSettings v = sample();
    // 30 characters fill the APN field, and 40 fill the server field.
    const QString apn = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123"); // 30
    const QString server = QString(40, QLatin1Char('s'));
    v.chips[1].apn = apn;
    v.ip1 = server;
    EditorRecord r{};
    saveGalvir(v, r);
    EXPECT_EQ(bytesAt(r, 75, 30), text("abcdefghijklmnopqrstuvwxyz0123", 30));
    // 'o' is the first letter of login 2 ("outro" in sample), which follows APN 2 with no zero
    // between them.
    EXPECT_EQ(r[105], 'o') << "the next field, login 2, starts right after";
    const GalvirSettings back = loadGalvir(r);
    EXPECT_EQ(back.chips[1].apn, apn);
    EXPECT_EQ(back.ip1, server);
    // Port 1 still reads 9009 even though the server field before it has no terminator.
    EXPECT_EQ(back.porta1, 9009);
}

TEST(GalvirSettings, ChoicesOutsideTheirValuesSaveAsNone)
{
    struct Case {
        const char *what;
        void (*set)(GalvirSettings &);
        int offset;
        Bytes bytes;
    };
    // A value with no matching choice saves as that field's default: 1 for the report and 0 for
    // the others. An empty zone number saves as two zero bytes.
    const Case cases[] = {
        {"no report button is \"Somente IP 1\"", [](GalvirSettings &v) { v.reporte = -1; }, 248, {1}},
        {"report 5", [](GalvirSettings &v) { v.reporte = 5; }, 248, {1}},
        {"report 0", [](GalvirSettings &v) { v.reporte = 0; }, 248, {1}},
        {"account sender: neither", [](GalvirSettings &v) { v.contaEnviada = -1; }, 241, {0}},
        {"account sender 3", [](GalvirSettings &v) { v.contaEnviada = 3; }, 241, {0}},
        {"output mode 3", [](GalvirSettings &v) { v.pgm = 3; }, 249, {0}},
        {"input 2", [](GalvirSettings &v) { v.entrada = 2; }, 251, {0}},
        {"associate: neither", [](GalvirSettings &v) { v.associaPgm = -1; }, 254, {0}},
        {"PABX pause: neither", [](GalvirSettings &v) { v.pausaPabx = -1; }, 265, {0}},
        {"line supervision: neither", [](GalvirSettings &v) { v.supervisionaLinha = -1; }, 267, {0}},
        {"no zone number", [](GalvirSettings &v) { v.numeroZona.clear(); }, 252, {0, 0}},
    };
    for (const Case &c : cases) {
        GalvirSettings v = sample();
        c.set(v);
        EditorRecord r;
        // 0x77 shows any byte the save fails to write.
        r.fill(0x77);
        saveGalvir(v, r);
        EXPECT_EQ(bytesAt(r, c.offset, int(c.bytes.size())), c.bytes) << c.what;
    }
}

TEST(GalvirSettings, PortsAreDecimalTextLeftAlignedInFiveBytes)
{
    struct Case {
        int port;
        Bytes bytes;
    };
    // Each port is decimal text from the left, padded with zeros. A five-digit port fills all five
    // bytes.
    const Case cases[] = {
        {9009, {'9', '0', '0', '9', 0}},
        {1024, {'1', '0', '2', '4', 0}},
        {65535, {'6', '5', '5', '3', '5'}},
        {20000, {'2', '0', '0', '0', '0'}},
    };
    for (const Case &c : cases) {
        GalvirSettings v = sample();
        v.porta2 = c.port;
        EditorRecord r{};
        saveGalvir(v, r);
        EXPECT_EQ(bytesAt(r, 236, 5), c.bytes) << c.port;
        EXPECT_EQ(loadGalvir(r).porta2, c.port);
    }
    // Whatever else the bytes hold, their digits are joined.
    EditorRecord r{};
    // On load, only digit characters count: '1',' ','2',0,'3' gives 123.
    put(r, 191, {'1', ' ', '2', 0, '3'});
    EXPECT_EQ(loadGalvir(r).porta1, 123);
    // No digits at all load as port 0.
    put(r, 191, {0, 0, 0, 0, 0});
    EXPECT_EQ(loadGalvir(r).porta1, 0);
}

// When `message` is empty, the check passes and the save goes on.
struct CheckCase {
    const char *what;
    const char *senha;
    const char *confirmacao;
    const char *conta;
    const char *message; // empty: the save goes on
};

void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.what;
}

class GalvirCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(GalvirCheck, FirstBrokenRuleGivesTheMessage)
{
    const CheckCase &c = GetParam();
    // Only the password and account change from sample. The confirmation is passed to the check on
    // its own.
    GalvirSettings v = sample();
    v.senhaRemota = QString::fromUtf8(c.senha);
    v.conta = QString::fromUtf8(c.conta);
    EXPECT_EQ(checkGalvir(v, QString::fromUtf8(c.confirmacao)), QString::fromUtf8(c.message));
}

// The rules are applied in order: the password must have six digits with blanks not counted, then
// the confirmation must match it, then the account must have four characters. Five characters are
// also accepted, and blanks do not count. The first rule broken decides the message.
INSTANTIATE_TEST_SUITE_P(
    SaveCheck, GalvirCheck,
    ::testing::Values(
        CheckCase{"all good", "123456", "123456", "1A2B", ""},
        CheckCase{"a five-character account", "123456", "123456", "1A2B3", ""},
        CheckCase{"five digits", "12345", "12345", "1A2B", "Senha deve possuir 6 dígitos"},
        CheckCase{"no password", "", "", "1A2B", "Senha deve possuir 6 dígitos"},
        CheckCase{"blanks do not count", " 12345 ", " 12345 ", "1A2B", "Senha deve possuir 6 dígitos"},
        CheckCase{"confirmation differs", "123456", "123465", "1A2B",
                  "Senha de confirmação é diferente da senha informada"},
        CheckCase{"no confirmation", "123456", "", "1A2B", "Senha de confirmação é diferente da senha informada"},
        CheckCase{"three-character account", "123456", "123456", "1A2", "Conta deve possuir 4 caracteres"},
        CheckCase{"account of blanks", "123456", "123456", " 12 ", "Conta deve possuir 4 caracteres"},
        CheckCase{"everything wrong: the password first", "123", "999", "", "Senha deve possuir 6 dígitos"},
        CheckCase{"confirmation before account", "123456", "654321", "",
                  "Senha de confirmação é diferente da senha "
                  "informada"}));

} // namespace
} // namespace qel::editor
