// The panel's answers, command block in and answer blocks out, without a link.

#include "sim/SimPanel.h"

#include "link/codec/Commands.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace qel::sim {
namespace {

QByteArray ok(const Result<QByteArray> &r)
{
    EXPECT_TRUE(r.ok()) << r.errorMessage().toStdString();
    return r.ok() ? *r : QByteArray();
}

class PanelFixture {
public:
    explicit PanelFixture(std::uint8_t model = 24, PanelOptions options = {})
        : panel(withModel(options, model), PanelMemory::fromPattern(model, options.firmware, 1))
    {
    }
    static PanelOptions withModel(PanelOptions o, std::uint8_t model)
    {
        o.model = model;
        return o;
    }
    // The answers of one exchange (empty when the panel stays silent).
    QList<QByteArray> send(const QByteArray &block)
    {
        const int exchange = panel.beginExchange(LinkKind::Tcp, block);
        return panel.handle(session, exchange, block).answers;
    }
    QByteArray one(const QByteArray &block)
    {
        const QList<QByteArray> answers = send(block);
        EXPECT_EQ(answers.size(), 1) << "command " << int(static_cast<std::uint8_t>(block.at(1)));
        return answers.value(0);
    }
    // Data bytes of the single answer, after its length and command bytes.
    QByteArray data(const QByteArray &block) { return one(block).mid(2); }
    void login() { ASSERT_EQ(one(ok(link::TxComandoSenha(panel.options().password))), QByteArray("\x01\x50", 2)); }

    SimPanel panel;
    PanelSession session;
};

// A command block as the program sends it, written as hexadecimal bytes.
QByteArray block(const std::string &hex)
{
    return QByteArray::fromHex(QByteArray::fromStdString(hex));
}

TEST(SimPanel, IdentificationChecksThePassword)
{
    PanelFixture f;
    EXPECT_EQ(f.one(ok(link::TxComandoSenha(QStringLiteral("402616")))), QByteArray("\x01\x53", 2)); // 83
    EXPECT_FALSE(f.session.identified);
    EXPECT_EQ(f.one(ok(link::TxComandoSenha(QStringLiteral("402615")))), QByteArray("\x01\x50", 2)); // 80
    EXPECT_TRUE(f.session.identified);
}

TEST(SimPanel, TheVerboseLineMasksThePassword)
{
    ReceivedCommand identify;
    identify.exchange = 2;
    identify.block = ok(link::TxComandoSenha(QStringLiteral("402615")));
    const QString line = verboseLine(identify, 24);
    EXPECT_FALSE(line.contains("4a 26 15")) << line.toStdString();
    EXPECT_TRUE(line.endsWith(" 05 11 ** ** ** 34")) << line.toStdString();

    ReceivedCommand read;
    read.exchange = 3;
    read.block = ok(link::TXComandoLeituraEEProm(24, 0x0300, 4));
    EXPECT_TRUE(verboseLine(read, 24).startsWith("#3 tcp ")) << verboseLine(read, 24).toStdString();
    EXPECT_TRUE(verboseLine(read, 24).endsWith("04 12 03 00 04"));
}

TEST(SimPanel, IgnoresCommandsBeforeTheLogin)
{
    PanelFixture f;
    EXPECT_EQ(f.one(link::TXComandoRefresh()), QByteArray("\x01\x90", 2));
    EXPECT_TRUE(f.send(ok(link::TXComandoLeituraEEProm(24, 0, 8))).isEmpty());
    EXPECT_TRUE(f.send(link::TXComandoReadStatus()).isEmpty());
    EXPECT_FALSE(f.panel.received().at(1).answered);
    f.login();
    EXPECT_EQ(f.data(ok(link::TXComandoLeituraEEProm(24, 0, 8))), f.panel.memory().read(0, 8));
}

TEST(SimPanel, CallBackAnnouncedOnTheProgramsCallConnectedOnItsOwn)
{
    PanelOptions options;
    options.identification = 67;
    PanelFixture f(24, options);
    const QByteArray identify = ok(link::TxComandoSenha(QStringLiteral("402615")));
    const int first = f.panel.beginExchange(LinkKind::Modem, identify);
    const PanelReply reply = f.panel.handle(f.session, first, identify);
    EXPECT_EQ(reply.answers.value(0), QByteArray("\x01\x43", 2));
    EXPECT_TRUE(reply.endCall);
    EXPECT_TRUE(reply.callBack);

    PanelSession callBack;
    callBack.callBack = true;
    const PanelReply second = f.panel.handle(callBack, f.panel.beginExchange(LinkKind::Modem, identify), identify);
    EXPECT_EQ(second.answers.value(0), QByteArray("\x01\x50", 2));
    EXPECT_FALSE(second.endCall);
}

TEST(SimPanel, ReadsAndWritesWithTheModelsAddressWidth)
{
    PanelFixture nortak(37);
    nortak.login();
    // 24-bit address 0x03A5C0 = 238016, beyond any 16-bit address.
    const QByteArray data("\x11\x02\x03\x10", 4);
    const auto span = std::span(reinterpret_cast<const std::uint8_t *>(data.constData()), 4);
    EXPECT_EQ(nortak.one(ok(link::TXComandoEscritaEEProm(37, 0x03A5C0, span))), QByteArray("\x01\x93", 2));
    EXPECT_EQ(nortak.panel.memory().read(0x03A5C0, 4), data);
    EXPECT_EQ(nortak.data(ok(link::TXComandoLeituraEEProm(37, 0x03A5C0, 4))), data);
    EXPECT_EQ(nortak.one(ok(link::TXComandoEscritaCodigoEventos(37, 5888, span))), QByteArray("\x01\x9A", 2));

    PanelFixture common(24);
    common.login();
    EXPECT_EQ(common.data(ok(link::TXComandoLeituraEEProm(24, 0x0200, 32))), common.panel.memory().read(0x0200, 32));
    // A write whose count does not match its data is not carried out.
    const QByteArray before = common.panel.memory().bytes();
    EXPECT_TRUE(common.send(QByteArray("\x06\x13\x02\x00\x05\xAA\xBB", 7)).isEmpty());
    EXPECT_EQ(common.panel.memory().bytes(), before);
}

struct StatusCase {
    std::uint8_t model;
    int dataBytes;   // after the echoed command byte
    int clockOffset; // data index of the hour
};

class StatusLayout : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLayout, PlacesZonesAndClockWhereTheOnlinePageReadsThem)
{
    const StatusCase c = GetParam();
    PanelFixture f(c.model);
    f.login();
    f.panel.setZoneOpen(9, true);
    const QByteArray data = f.data(link::TXComandoReadStatus());
    ASSERT_EQ(data.size(), c.dataBytes);
    EXPECT_EQ(static_cast<std::uint8_t>(data.at(0)), c.model);
    EXPECT_EQ(static_cast<std::uint8_t>(data.at(1)), 0x30);
    EXPECT_EQ(data.at(5), 0x01); // group 1 open byte: zone 9
    EXPECT_EQ(data.at(c.clockOffset), 12);
    EXPECT_EQ(data.at(c.clockOffset + 2), 1);  // day
    EXPECT_EQ(data.at(c.clockOffset + 4), 24); // year - 2000
}

INSTANTIATE_TEST_SUITE_P(Families, StatusLayout,
                         ::testing::Values(StatusCase{24, 25, 20}, StatusCase{52, 25, 20}, StatusCase{65, 36, 24},
                                           StatusCase{37, 80, 72}));

TEST(SimPanel, ArmsRefusesWithOpenZonesAndLogsEvents)
{
    PanelFixture f;
    f.login();
    const int pointer = f.panel.memory().eventPointer();
    f.panel.setZoneOpen(3, true);
    EXPECT_EQ(f.data(link::TXComandoAtivacaoRemota(0)), QByteArray(1, char(0x80)));
    EXPECT_EQ(f.panel.live().armed, 0);

    // A bypassed open zone no longer blocks.
    EXPECT_EQ(f.one(link::TXComandoByPASS(24, std::vector<std::uint8_t>{0x04})), QByteArray("\x01\x9B", 2));
    EXPECT_EQ(f.data(link::TXComandoReadZoneStatus()), QByteArray("\x04\0\0\0\0\0", 6));
    EXPECT_EQ(f.data(link::TXComandoAtivacaoRemota(2)), QByteArray(1, '\0')); // partition B
    EXPECT_EQ(f.panel.live().armed, 0x02);
    EXPECT_EQ(f.data(link::TXComandoAtivacaoRemota(0)), QByteArray(1, '\0')); // A and B
    EXPECT_EQ(f.panel.live().armed, 0x03);

    // An alarm while armed: alarm memory, siren, event 130; then cleared.
    f.panel.setZoneOpen(5, true);
    EXPECT_TRUE(f.panel.live().violated[4]);
    EXPECT_EQ(f.data(link::TXComandoStatusFuncao(0x10)).at(0) & 0x04, 0x04);
    EXPECT_EQ(f.data(link::TXComandoAtivacaoRemota(0)), QByteArray(1, '\0')); // disarm both
    EXPECT_EQ(f.panel.live().armed, 0);
    f.one(link::TXComandoLimpaMemoriaZonas());
    EXPECT_FALSE(f.panel.live().violated.any());

    QList<int> codes;
    for (int i = pointer; i != f.panel.memory().eventPointer(); i = (i + 1) % 256)
        codes.append(static_cast<std::uint8_t>(f.panel.memory().eventRecord(i).at(1)));
    EXPECT_EQ(codes, (QList<int>{20, 20, 130, 148}));
}

TEST(SimPanel, SetsTheClockFromPackedDigits)
{
    PanelFixture f;
    f.login();
    f.one(link::TXComandoClockAdjust({0x25, 0x12, 0x31, 0x23, 0x59, 0x58, 0x03}));
    EXPECT_EQ(f.panel.live().clock, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58), Qt::UTC));
    // The 31st of February is not a date: no answer, and the clock stays.
    EXPECT_TRUE(f.send(link::TXComandoClockAdjust({0x25, 0x02, 0x31, 0x10, 0x00, 0x00, 0x01})).isEmpty());
    EXPECT_EQ(f.panel.live().clock.date(), QDate(2025, 12, 31));
}

TEST(SimPanel, SwitchesOutputsAndReportsTroubles)
{
    PanelFixture f(65);
    f.login();
    EXPECT_EQ(f.data(link::TXComandoStatusFuncao(0x60)), QByteArray(1, 0x40)); // PGM 1 on
    EXPECT_EQ(f.data(link::TXComandoStatusFuncao(0x80)), QByteArray(1, 0x60)); // and PGM 2
    f.one(link::TXComandoAtivaPGM(65, 12, 0));
    EXPECT_EQ(f.data(link::TXComandoReadStatus()).at(30), 0x01); // PGM 12..19 byte

    f.panel.setTrouble(1, true);
    const QByteArray troubles = f.data(link::TXComandoReadStatusProblemas(65));
    EXPECT_EQ(troubles.size(), 27);
    EXPECT_EQ(troubles.at(0), 0x02);

    PanelFixture mezvin(52);
    mezvin.login();
    EXPECT_EQ(mezvin.data(link::TXComandoReadStatusProblemas(52)).size(), 19);
}

// The communicator's status: data 0 model, 1..3 the version as characters
// (data 1 the firmware byte), 4 digital input, 5 GSM level in percent, 6 line
// present, 7 the line switch (0 lights its LED), 8 the output, 9..23 IMEI.
// The line-switch byte is the LED's new state, the PGM byte the output's.
TEST(SimPanel, GprsCommunicatorAnswersItsOwnStatusAndSwitches)
{
    PanelOptions options;
    options.firmware = 0x31;
    PanelFixture f(81, options);
    f.login();
    const auto status = [&f] { return f.data(block("01 1F")); };
    const QByteArray first = status();
    ASSERT_EQ(first.size(), 24);
    EXPECT_EQ(first.left(9), block("51 31 2E 31 01 50 01 00 00")); // "1.1", input on, 80 %, line, LED lit
    EXPECT_EQ(first.mid(9, 15), QByteArray("356938035643809"));

    EXPECT_EQ(f.data(block("02 1D 00")), block("00"));
    EXPECT_EQ(status().at(7), 1); // LED out
    EXPECT_FALSE(f.panel.live().lineLed);
    EXPECT_EQ(f.data(block("02 1D 01")), block("01"));
    EXPECT_EQ(status().at(7), 0); // LED lit again

    f.one(block("02 1E 01"));
    EXPECT_EQ(status().at(8), 1);
    f.one(block("02 1E 01")); // the state, not a toggle
    EXPECT_EQ(status().at(8), 1);
    f.one(block("02 1E 00"));
    EXPECT_EQ(status().at(8), 0);
}

// A download runs a quarter further per progress question; once it is made
// to fail, the next answer and every later one report 255, until a new
// download starts.
struct DownloadCase {
    const char *name;
    int failAfter; // progress answers before the failure is switched on; -1 never
    QList<int> percents;
};
void PrintTo(const DownloadCase &c, std::ostream *os)
{
    *os << c.name;
}
class FirmwareDownload : public ::testing::TestWithParam<DownloadCase> {};

TEST_P(FirmwareDownload, ReportsItsProgress)
{
    const DownloadCase &c = GetParam();
    PanelFixture f(52);
    f.login();
    EXPECT_EQ(f.data(block("02 28 01")), block("00"));
    QList<int> seen;
    for (int i = 0; i < 5; ++i) {
        if (i == c.failAfter)
            f.panel.setDownloadFails(true);
        seen.append(static_cast<std::uint8_t>(f.data(block("01 25")).at(0)));
    }
    EXPECT_EQ(seen, c.percents);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirmwareDownload,
                         ::testing::Values(DownloadCase{"Succeeds", -1, {25, 50, 75, 100, 100}},
                                           DownloadCase{"FailsAtOnce", 0, {255, 255, 255, 255, 255}},
                                           DownloadCase{"FailsHalfway", 2, {25, 50, 255, 255, 255}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SimPanel, ANewDownloadStartsOverAfterAFailure)
{
    PanelFixture f(37);
    f.login();
    f.panel.setDownloadFails(true);
    f.one(block("01 24"));
    EXPECT_EQ(f.data(block("01 25")), block("FF"));
    f.panel.setDownloadFails(false);
    f.one(block("01 24"));
    EXPECT_EQ(f.data(block("01 25")), block("19")); // 25 %
}

// QEL Nortak's own output ("PGM da central") goes through the function
// command and shows in bit 6 of its answer; PGM-expander output 1 goes
// through the PGM command and shows in bit 0 of status data 77. Neither
// touches the other.
TEST(SimPanel, NortakKeepsItsOwnOutputApartFromTheExpanders)
{
    PanelFixture f(37);
    f.login();
    const auto functions = [&f] { return static_cast<std::uint8_t>(f.data(block("02 19 10")).at(0)); };
    const auto expanderLeds = [&f] { return f.data(block("01 17")).mid(77, 2); };

    EXPECT_EQ(f.data(block("02 19 60")), block("40"));
    EXPECT_EQ(expanderLeds(), block("00 00"));

    f.one(block("03 1E 01 00")); // expander output 1
    EXPECT_EQ(expanderLeds(), block("01 00"));
    EXPECT_EQ(functions(), 0x40);
    EXPECT_TRUE(f.panel.live().panelOutput);
    EXPECT_TRUE(f.panel.live().outputs[1]);

    f.one(block("03 1E 10 00")); // expander output 16
    EXPECT_EQ(expanderLeds(), block("01 80"));
    EXPECT_EQ(f.data(block("02 19 60")), block("00")); // the panel's output off again
    EXPECT_EQ(expanderLeds(), block("01 80"));
    f.one(block("03 1E 14 00")); // wireless output 4: not in the status
    EXPECT_TRUE(f.panel.live().outputs[20]);
    EXPECT_EQ(expanderLeds(), block("01 80"));
}

// QEL Nortak's status: data 0 model, 1 firmware, 2 partitions A..H armed,
// 3..66 (open, violated) for each group of 8 zones, 67 unused, 68-69 supply
// and 70-71 battery (high byte first), 72..76 hour, minute, day, month,
// year - 2000, 77-78 the expander outputs' LEDs 1..16.
TEST(SimPanel, NortakStatusLayout)
{
    PanelFixture f(37);
    f.login();
    f.panel.setZoneOpen(100, true); // group 12, bit 3
    f.panel.setArmed(0x81, true);
    f.panel.setZoneViolated(250, true); // group 31, bit 1
    f.panel.setSupplyVoltage(0x0349);
    f.panel.setBatteryVoltage(0x0324);
    f.panel.setClock(QDateTime(QDate(2025, 11, 30), QTime(23, 58), Qt::UTC));
    f.panel.setOutput(9, true);
    const QByteArray d = f.data(block("01 17"));
    ASSERT_GE(d.size(), 79);
    EXPECT_EQ(d.left(3), block("25 30 81"));
    for (int g = 0; g < 32; ++g) {
        EXPECT_EQ(d.at(3 + 2 * g), g == 12 ? 0x08 : 0) << "open, group " << g;
        EXPECT_EQ(static_cast<std::uint8_t>(d.at(4 + 2 * g)), g == 31 ? 0x02 : 0) << "violated, group " << g;
    }
    EXPECT_EQ(d.mid(67, 12), block("00 03 49 03 24 17 3A 1E 0B 19 00 01"));
}

// Every request of the pages of QEL Mezvin / QEL Drumel, QEL Nortak and the
// communicator, as those pages send it, gets its answer.
struct PageRequests {
    std::uint8_t model;
    std::vector<std::string> blocks;
};
void PrintTo(const PageRequests &c, std::ostream *os)
{
    *os << "model " << int(c.model);
}
class FamilyPage : public ::testing::TestWithParam<PageRequests> {};

TEST_P(FamilyPage, EveryRequestIsAnswered)
{
    const PageRequests &c = GetParam();
    PanelFixture f(c.model);
    f.login();
    for (const std::string &hex : c.blocks) {
        const QList<QByteArray> answers = f.send(block(hex));
        ASSERT_EQ(answers.size(), 1) << hex;
        EXPECT_EQ(static_cast<std::uint8_t>(answers.at(0).at(0)) + 1, answers.at(0).size()) << hex;
        EXPECT_EQ(static_cast<std::uint8_t>(answers.at(0).at(1)), static_cast<std::uint8_t>(block(hex).at(1)) | 0x80)
            << hex;
    }
}

// Status, function status, bypass status, the status-page requests (53, 54,
// 49, 50, 35, 48), bus scan, download start (36; 40 with its byte) and
// progress (37), reset (57 with its option), PGM (30).
const std::vector<std::string> kMezvinPage = {
    "04 12 02 A3 01", "04 12 01 00 20", "04 12 01 78 08", // partition reads
    "01 17",          "01 34",          "02 19 10",       "01 1D", "01 35",    "01 36", "01 31",    "01 32",
    "01 23",          "01 30",          "01 22",          "01 24", "02 28 01", "01 25", "02 39 0A", "03 1E 01 00"};

INSTANTIATE_TEST_SUITE_P(Models, FamilyPage,
                         ::testing::Values(PageRequests{52, kMezvinPage}, PageRequests{54, kMezvinPage},
                                           PageRequests{37,
                                                        {"05 12 00 02 A3 01", "01 17", "01 14", "02 19 10", "02 19 60",
                                                         "01 1D", "01 23", "01 22", "01 24", "02 28 00", "01 25",
                                                         "03 1E 01 00", "03 1E 1F 00"}},
                                           PageRequests{81, {"01 1F", "02 1D 01", "02 1E 01", "01 17"}}),
                         [](const auto &info) { return "Model" + std::to_string(info.param.model); });

TEST(SimPanel, KeepsTheResetOption)
{
    PanelFixture f(54);
    f.login();
    EXPECT_EQ(f.one(block("02 39 07")), block("01 B9"));
    EXPECT_EQ(f.panel.live().lastReset, 7);
}

std::string zeros(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " 00";
    return text;
}

bool sameLiveState(const LiveState &a, const LiveState &b)
{
    return a.armed == b.armed && a.open == b.open && a.violated == b.violated && a.bypassed == b.bypassed &&
           a.troubles == b.troubles && a.siren == b.siren && a.outputs == b.outputs && a.clock == b.clock &&
           a.supplyRaw == b.supplyRaw && a.batteryRaw == b.batteryRaw && a.downloadPercent == b.downloadPercent &&
           a.lineLed == b.lineLed && a.panelOutput == b.panelOutput && a.lastReset == b.lastReset;
}

// A user command in the shape the online pages send it to a model, and a
// block that does not have that shape for the same model.
struct ShapeCase {
    const char *name;
    std::uint8_t model;
    std::string good;
    std::string bad;
};
void PrintTo(const ShapeCase &c, std::ostream *os)
{
    *os << c.name << " (model " << int(c.model) << ")";
}

class CommandShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CommandShape, OnlyTheWellFormedBlockIsAnswered)
{
    const ShapeCase &c = GetParam();
    PanelFixture f(c.model);
    f.login();
    const LiveState before = f.panel.live();
    const QByteArray bad = block(c.bad);
    ASSERT_EQ(static_cast<std::uint8_t>(bad.at(0)) + 1, bad.size()) << "the table's own length byte";
    EXPECT_TRUE(f.send(bad).isEmpty());
    EXPECT_FALSE(f.panel.received().last().answered);
    EXPECT_TRUE(sameLiveState(f.panel.live(), before)) << "a refused block changed the panel";

    const QByteArray good = block(c.good);
    const QByteArray answer = f.one(good);
    ASSERT_GE(answer.size(), 2);
    EXPECT_EQ(static_cast<std::uint8_t>(answer.at(0)) + 1, answer.size());
    EXPECT_EQ(static_cast<std::uint8_t>(answer.at(1)), static_cast<std::uint8_t>(good.at(1)) | 0x80);
}

INSTANTIATE_TEST_SUITE_P(
    OnlineCommands, CommandShape,
    ::testing::Values(
        // Arm/disarm: the selection byte.
        ShapeCase{"arm without selection", 24, "02 16 00", "01 16"},
        ShapeCase{"arm with two bytes", 24, "02 16 00", "03 16 00 00"},
        ShapeCase{"arm mask, QEL Nortak", 37, "02 16 01", "03 16 01 00"},
        // Clock: seven packed-BCD bytes, year - 2000 .. weekday (Sunday 0).
        ShapeCase{"clock of six bytes", 24, "08 18 25 12 31 23 59 58 03", "07 18 25 12 31 23 59 58"},
        ShapeCase{"clock of eight bytes", 24, "08 18 25 12 31 23 59 58 03", "09 18 25 12 31 23 59 58 03 00"},
        ShapeCase{"clock month not BCD", 24, "08 18 25 12 31 23 59 58 03", "08 18 25 1A 31 23 59 58 03"},
        ShapeCase{"clock second not BCD", 24, "08 18 25 12 31 23 59 58 03", "08 18 25 12 31 23 59 5F 03"},
        ShapeCase{"clock 30 February", 24, "08 18 25 12 31 23 59 58 03", "08 18 25 02 30 10 00 00 01"},
        ShapeCase{"clock month 13", 24, "08 18 25 12 31 23 59 58 03", "08 18 25 13 01 10 00 00 01"},
        ShapeCase{"clock hour 24", 24, "08 18 25 12 31 23 59 58 03", "08 18 25 12 31 24 00 00 03"},
        ShapeCase{"clock minute 60", 65, "08 18 25 12 31 23 59 58 03", "08 18 25 12 31 23 60 00 03"},
        ShapeCase{"clock weekday not the date's", 52, "08 18 25 12 31 23 59 58 03", "08 18 25 12 31 23 59 58 04"},
        ShapeCase{"clock Sunday as 7", 37, "08 18 24 01 07 08 00 00 00", "08 18 24 01 07 08 00 00 07"},
        // Bypass: one bit per zone, 6 bytes; 8 on models 52, 54, 65; 32 on 37.
        ShapeCase{"bypass of 8 bytes, common model", 24, "07 1B 04 00 00 00 00 00", "09 1B 04" + zeros(7)},
        ShapeCase{"bypass of 5 bytes, common model", 30, "07 1B 04 00 00 00 00 00", "06 1B 04 00 00 00 00"},
        ShapeCase{"bypass of 6 bytes, QEL Mezvin", 52, "09 1B 04" + zeros(7), "07 1B 04 00 00 00 00 00"},
        ShapeCase{"bypass of 6 bytes, QEL Drumel", 54, "09 1B" + zeros(8), "07 1B" + zeros(6)},
        ShapeCase{"bypass of 6 bytes, QEL Fosken", 65, "09 1B 04" + zeros(7), "07 1B 04 00 00 00 00 00"},
        ShapeCase{"bypass of 8 bytes, QEL Nortak", 37, "21 1B 04" + zeros(31), "09 1B 04" + zeros(7)},
        ShapeCase{"bypass of 33 bytes, QEL Nortak", 37, "21 1B 04" + zeros(31), "22 1B 04" + zeros(32)},
        // Function status: the function byte.
        ShapeCase{"function without its byte", 24, "02 19 10", "01 19"},
        ShapeCase{"function with two bytes", 65, "02 19 10", "03 19 10 00"},
        // PGM: output and action; model 81 the output only.
        ShapeCase{"PGM without action", 65, "03 1E 0C 00", "02 1E 0C"},
        ShapeCase{"PGM with three bytes", 37, "03 1E 01 00", "04 1E 01 00 00"},
        ShapeCase{"PGM with action, model 81", 81, "02 1E 01", "03 1E 01 00"},
        // Troubles: 0x34 on models 52 and 54, 0x14 on the others.
        ShapeCase{"troubles with QEL Mezvin's code", 24, "01 14", "01 34"},
        ShapeCase{"troubles with QEL Mezvin's code, QEL Fosken", 65, "01 14", "01 34"},
        ShapeCase{"troubles with QEL Mezvin's code, QEL Nortak", 37, "01 14", "01 34"},
        ShapeCase{"troubles with the common code, QEL Mezvin", 52, "01 34", "01 14"},
        ShapeCase{"troubles with the common code, QEL Drumel", 54, "01 34", "01 14"},
        ShapeCase{"troubles with a payload", 24, "01 14", "02 14 00"},
        // The requests without payload.
        ShapeCase{"status with a payload", 24, "01 17", "02 17 00"},
        ShapeCase{"zone status with a payload", 52, "01 1D", "02 1D 00"},
        ShapeCase{"line switch without its byte, model 81", 81, "02 1D 01", "01 1D"},
        ShapeCase{"clear alarm memory with a payload", 24, "01 1C", "02 1C 00"},
        ShapeCase{"bus scan with a payload", 65, "01 22", "02 22 00"},
        ShapeCase{"bus devices with a payload", 37, "01 23", "02 23 00"},
        ShapeCase{"GPRS status with a payload", 81, "01 1F", "02 1F 00"},
        ShapeCase{"wireless zones with a payload", 52, "01 35", "02 35 35"},
        ShapeCase{"download percentage with a payload", 52, "01 25", "02 25 00"},
        ShapeCase{"firmware download variant without it", 52, "02 28 01", "01 28"},
        ShapeCase{"reset without its option", 52, "02 39 02", "01 39"},
        // Partition read: a read with the model's address width.
        ShapeCase{"partition read with a 24-bit address", 24, "04 12 02 A3 01", "05 12 00 02 A3 01"},
        ShapeCase{"partition read with a 16-bit address, QEL Nortak", 37, "05 12 00 02 A3 01", "04 12 02 A3 01"}));

// The program's command builders and this panel's shapes come from the same
// protocol, written apart: for every model each online command the program
// builds must be one the panel answers.
TEST(SimPanel, AnswersEveryOnlineCommandTheProgramBuildsForItsModel)
{
    for (const std::uint8_t model : {8, 16, 24, 30, 32, 37, 46, 48, 49, 50, 52, 54, 65, 81, 97}) {
        PanelFixture f(model);
        f.login();
        QList<QByteArray> blocks = {link::TXComandoAtivacaoRemota(1),
                                    link::TXComandoStatusFuncao(0x10),
                                    link::TXComandoByPASS(model, std::vector<std::uint8_t>{0x01}),
                                    link::TXComandoAtivaPGM(model, 1, 0),
                                    link::TXComandoReadStatusProblemas(model),
                                    link::TXComandoLimpaMemoriaZonas(),
                                    link::TXComandoReadStatus(),
                                    link::TXComandoVarreduraBarramento(),
                                    link::TXComandoDispositivosBarramento(),
                                    link::TXComandoClockAdjust({0x25, 0x12, 0x31, 0x23, 0x59, 0x58, 0x03}),
                                    model == 81 ? link::TXComandoComutaLinha(1) : link::TXComandoReadZoneStatus()};
        const Result<link::PartitionRead> partitions = link::TXComandoPedeParticionamento(model, '=');
        ASSERT_TRUE(partitions.ok());
        blocks.append(partitions->block);
        for (const QByteArray &b : blocks) {
            const QList<QByteArray> answers = f.send(b);
            ASSERT_EQ(answers.size(), 1) << "model " << int(model) << ", block " << b.toHex(' ').toStdString();
            EXPECT_EQ(static_cast<std::uint8_t>(answers.at(0).at(1)), static_cast<std::uint8_t>(b.at(1)) | 0x80);
        }
    }
}

TEST(SimPanel, TheClockTakesTheDateItsWeekdayAndEverySecond)
{
    PanelFixture f;
    f.login();
    // Sunday is 0; 29 February exists in 2024.
    f.one(block("08 18 24 01 07 08 00 00 00"));
    EXPECT_EQ(f.panel.live().clock, QDateTime(QDate(2024, 1, 7), QTime(8, 0), Qt::UTC));
    f.one(block("08 18 24 02 29 00 00 59 04"));
    EXPECT_EQ(f.panel.live().clock, QDateTime(QDate(2024, 2, 29), QTime(0, 0, 59), Qt::UTC));
    EXPECT_TRUE(f.send(block("08 18 25 02 29 00 00 59 06")).isEmpty()); // not in 2025
    const QByteArray status = f.data(link::TXComandoReadStatus());
    EXPECT_EQ(status.mid(20, 5), QByteArray("\x00\x00\x1D\x02\x18", 5)); // 00:00, 29/02/(20)24
}

// QEL Fosken firmware below 1.50 takes PGM 4..19 as a two-byte mask, later
// firmware as the PGM number; versions read major.minor, so 0x1A is 1.10.
struct PgmCase {
    std::uint8_t firmware;
    const char *block;
};
class FoskenPgm : public ::testing::TestWithParam<PgmCase> {};

TEST_P(FoskenPgm, SwitchesPgm4)
{
    PanelOptions options;
    options.firmware = GetParam().firmware;
    PanelFixture f(65, options);
    f.login();
    f.one(block(GetParam().block));
    const QByteArray status = f.data(link::TXComandoReadStatus());
    EXPECT_EQ(status.at(29), 0x01); // PGM 4..11, bit 0 = PGM 4
    EXPECT_EQ(status.at(30), 0x00);
    EXPECT_FALSE(f.panel.live().outputs[1]);
}

INSTANTIATE_TEST_SUITE_P(Firmware, FoskenPgm,
                         ::testing::Values(PgmCase{0x14, "03 1E 01 00"}, PgmCase{0x1A, "03 1E 01 00"},
                                           PgmCase{0x15, "03 1E 04 00"}, PgmCase{0x16, "03 1E 04 00"},
                                           PgmCase{0x30, "03 1E 04 00"}));

TEST(SimPanel, UnknownCodesGoUnanswered)
{
    PanelFixture f;
    f.login();
    EXPECT_TRUE(f.send(QByteArray("\x01\x7E", 2)).isEmpty());
    EXPECT_TRUE(f.send(QByteArray("\x05\x12", 2)).isEmpty()); // length byte does not match
    EXPECT_EQ(f.panel.receivedCodes().last(), 0x12);
}

} // namespace
} // namespace qel::sim
