// qelctl online against the simulator on 127.0.0.1 and its pseudo-terminal:
// the status as text and JSON, the commands and their outcomes, the changes
// followed by --watch, and the command lines refused before the panel is
// called.
#include "cli/OnlineCommand.h"
#include "base/ModelCatalogue.h"
#include "sim/SimSerialPanel.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/CliRun.h"
#include "support/SimulatorSupport.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <bitset>
#include <csignal>
#include <functional>

namespace qel::cli {
namespace {

// The panel memory byte whose bit 0 enables the partitions.
constexpr int kPartitionEnableAddress = 0x02A3;

enum class Via { Tcp, Serial };

class OnlineCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts come out as the operator reads them.
        ASSERT_TRUE(test::installLanguageFile(home));
        sim::SimulatorOptions options;
        options.panel.model = model::QELVeskal;
        options.panel.firmware = 0x30;
        options.tcpPort = 0;
        options.serial = true;
        ASSERT_NO_FATAL_FAILURE(test::startSimulator(simulator, options));
        setPartitioned(true);
    }

    sim::SimPanel &panel() { return *simulator.panel(); }

    void setPartitioned(bool on)
    {
        const std::uint8_t byte = panel().memory().at(kPartitionEnableAddress);
        panel().memory().set(kPartitionEnableAddress, static_cast<std::uint8_t>(on ? byte | 1u : byte & ~1u));
    }

    // The link options and the password; with the firmware (3.0) given, the
    // first poll already decodes the siren and the outputs.
    QStringList linkArgs(Via via = Via::Tcp, bool firmwareGiven = true) const
    {
        QStringList args{"--model", "24", "--password", "402615"};
        if (firmwareGiven)
            args << "--fw"
                 << "0x30";
        if (via == Via::Tcp)
            args << "--tcp" << QStringLiteral("127.0.0.1:%1").arg(simulator.tcp()->port());
        else
            args << "--serial" << simulator.serial()->path() << "--baud"
                 << "9600";
        return args;
    }

    int run(const QStringList &args, QString input = {})
    {
        return test::runCli(runOnlineWithInput, args, std::move(input), out, err);
    }

    QList<std::uint8_t> codes() const { return simulator.panel()->receivedCodes(); }
    // The user commands the panel received with this code, as blocks.
    QList<QByteArray> received(std::uint8_t code) const
    {
        QList<QByteArray> blocks;
        for (const sim::ReceivedCommand &c : simulator.panel()->received()) {
            if (c.command() == code)
                blocks << c.block;
        }
        return blocks;
    }
    // A block whose code and payload begin with `command` was received.
    bool receivedCommand(const QByteArray &command) const
    {
        for (const sim::ReceivedCommand &c : simulator.panel()->received()) {
            if (c.block.mid(1).startsWith(command))
                return true;
        }
        return false;
    }
    // The panel got the hang-up last. Its bytes may still be on their way
    // when the command is back: the panel answers in this process.
    bool hungUp() const
    {
        return test::waitFor([this] { return !codes().isEmpty() && codes().back() == 21; });
    }
    bool panelHeardNothing() const
    {
        return simulator.panel()->received().isEmpty() && simulator.panel()->rejectedFrames().isEmpty();
    }

    // A site with something to show: zone 5 open, zone 9 in alarm memory,
    // zone 12 bypassed, mains failure and a cut telephone line, partition A
    // armed, PGM 2 on, its own supply reading and clock.
    void busySite()
    {
        panel().setZoneOpen(5, true);
        panel().setZoneViolated(9, true);
        panel().setBypassed(12, true);
        panel().setTrouble(0, true);
        panel().setTrouble(34, true);
        panel().setArmed(0x01, true);
        panel().setOutput(2, true);
        panel().setSupplyVoltage(850); // 850 x 0.01642 V
        panel().setClock(QDateTime(QDate(2024, 2, 29), QTime(8, 5), Qt::UTC));
    }

    test::TempHome home;
    sim::Simulator simulator;
    QString out, err;
};

// Over either link; without --fw the siren and the outputs are there all the
// same, from the poll after the one that told the firmware.
struct StatusCase {
    const char *name;
    Via via;
    bool firmwareGiven;
};
void PrintTo(const StatusCase &c, std::ostream *os)
{
    *os << c.name;
}

class OnlineStatus : public OnlineCommand, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(OnlineStatus, PrintsWhatThePanelReportsAndHangsUp)
{
    busySite();
    ASSERT_EQ(run(linkArgs(GetParam().via, GetParam().firmwareGiven)), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("Model:        QEL Veskal (24)\n"
                                  "Firmware:     3.00\n"
                                  "Panel clock:  29/02/2024 08:05\n"
                                  "Supply:       13,96 V\n"
                                  "Battery:      13,20 V\n"
                                  "Partitions:   partitioned; armed: A\n"
                                  "Open zones:   5\n"
                                  "Alarm memory: 9\n"
                                  "Bypassed:     12\n"
                                  "Troubles:     Falta de rede elétrica\n"
                                  "              Corte de linha telefônica\n"
                                  "Siren:        off\n"
                                  "Outputs:      PGM 1 off, PGM 2 on\n"));
    EXPECT_TRUE(hungUp()) << "the panel was not hung up";
    // Looking changes nothing.
    EXPECT_TRUE(received(22).isEmpty());
    EXPECT_TRUE(received(27).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlineStatus,
                         ::testing::Values(StatusCase{"Tcp", Via::Tcp, true}, StatusCase{"Serial", Via::Serial, true},
                                           StatusCase{"FirmwareNotGiven", Via::Tcp, false}),
                         [](const ::testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

TEST_F(OnlineCommand, StatusAsJsonHasTheDocumentedKeys)
{
    busySite();
    ASSERT_EQ(run(linkArgs() << "--json"), 0) << err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    const QJsonObject o = doc.object();
    EXPECT_EQ(o.keys(), QStringList({"armed", "battery", "bypassed", "firmware", "model", "modelText", "open",
                                     "outputs", "panelDate", "panelTime", "partitioned", "siren", "supply", "troubles",
                                     "violated", "zoneCount"}));
    EXPECT_EQ(o["model"].toInt(), 24);
    EXPECT_EQ(o["modelText"].toString(), "QEL Veskal");
    EXPECT_EQ(o["firmware"].toString(), "3.00");
    EXPECT_EQ(o["panelDate"].toString(), "2024-02-29");
    EXPECT_EQ(o["panelTime"].toString(), "08:05");
    EXPECT_DOUBLE_EQ(o["supply"].toDouble(), 13.96);
    EXPECT_DOUBLE_EQ(o["battery"].toDouble(), 13.20);
    EXPECT_TRUE(o["partitioned"].toBool());
    EXPECT_EQ(o["armed"].toArray(), QJsonArray({"A"}));
    EXPECT_EQ(o["zoneCount"].toInt(), 48);
    EXPECT_EQ(o["open"].toArray(), QJsonArray({5}));
    EXPECT_EQ(o["violated"].toArray(), QJsonArray({9}));
    EXPECT_EQ(o["bypassed"].toArray(), QJsonArray({12}));
    EXPECT_EQ(o["troubles"].toArray(), QJsonArray({"Falta de rede elétrica", "Corte de linha telefônica"}));
    EXPECT_EQ(o["siren"], QJsonValue(false));
    EXPECT_EQ(o["outputs"].toArray(),
              QJsonArray({QJsonObject{{"pgm", 1}, {"on", false}}, QJsonObject{{"pgm", 2}, {"on", true}}}));
}

// One command of the online page: what the panel did with it, and what
// qelctl said and returned.
struct CommandCase {
    const char *name;
    std::function<void(sim::SimPanel &)> before;
    bool partitioned;
    QStringList args; // after the link options
    int exitCode;
    const char *outText; // on stdout
    const char *errText; // on stderr
    // The command that must (or, with `sent` false, must not) reach the
    // panel: its code and the first bytes after it.
    QByteArray command;
    bool sent;
    std::function<void(const sim::SimPanel &)> after;
};
void PrintTo(const CommandCase &c, std::ostream *os)
{
    *os << c.name;
}

class OnlineCommandOutcome : public OnlineCommand, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(OnlineCommandOutcome, TellsWhatThePanelDid)
{
    const CommandCase &c = GetParam();
    setPartitioned(c.partitioned);
    c.before(panel());
    EXPECT_EQ(run(linkArgs() << c.args), c.exitCode) << err.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8(c.outText))) << out.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.errText))) << err.toStdString();
    // Everything the command sent is in once the hang-up is.
    EXPECT_TRUE(hungUp()) << "the panel was not hung up";
    EXPECT_EQ(receivedCommand(c.command), c.sent) << "command " << c.command.toHex().toStdString();
    c.after(panel());
}

const auto nothing = [](sim::SimPanel &) {};
// The arm/disarm command (22) of the common page: 0 selects A+B, 1 A, 2 B.
const QByteArray kArm(1, 22);
const QByteArray kArmAll = QByteArray::fromHex("1600");
const QByteArray kArmA = QByteArray::fromHex("1601");
const QByteArray kArmB = QByteArray::fromHex("1602");
const auto armedBits = [](std::uint8_t bits) {
    return [bits](const sim::SimPanel &p) { EXPECT_EQ(p.live().armed, bits); };
};

INSTANTIATE_TEST_SUITE_P(
    Cases, OnlineCommandOutcome,
    ::testing::Values(
        CommandCase{"ArmRefusedWhileAZoneIsOpen",
                    [](sim::SimPanel &p) { p.setZoneOpen(5, true); },
                    true,
                    {"--arm", "all"},
                    3,
                    "",
                    "Existem zonas abertas. Operação não realizada",
                    kArm,
                    true,
                    armedBits(0)},
        CommandCase{"ArmPartitionA", nothing, true, {"--arm", "A"}, 0, "accepted", "", kArmA, true, armedBits(0x01)},
        CommandCase{"ArmAll", nothing, true, {"--arm", "all"}, 0, "accepted", "", kArmAll, true, armedBits(0x03)},
        CommandCase{"ArmTheWholeUnpartitionedPanel",
                    nothing,
                    false,
                    {"--arm", "all"},
                    0,
                    "accepted",
                    "",
                    kArmAll,
                    true,
                    armedBits(0x03)},
        CommandCase{"DisarmPartitionB",
                    [](sim::SimPanel &p) { p.setArmed(0x03, true); },
                    true,
                    {"--disarm", "b"},
                    0,
                    "accepted",
                    "",
                    kArmB,
                    true,
                    armedBits(0x01)},
        CommandCase{"ArmedPartitionIsNotToggled",
                    [](sim::SimPanel &p) { p.setArmed(0x01, true); },
                    true,
                    {"--arm", "A"},
                    3,
                    "",
                    "partition A is already armed",
                    kArm,
                    false,
                    armedBits(0x01)},
        CommandCase{"DisarmedPartitionIsNotToggled",
                    nothing,
                    true,
                    {"--disarm", "all"},
                    3,
                    "",
                    "partitions A, B are not armed",
                    kArm,
                    false,
                    armedBits(0)},
        CommandCase{"UnpartitionedPanelTakesAllOnly",
                    nothing,
                    false,
                    {"--arm", "A"},
                    3,
                    "",
                    "not partitioned",
                    kArm,
                    false,
                    armedBits(0)},
        CommandCase{"BypassTheZonesGiven",
                    [](sim::SimPanel &p) { p.setBypassed(7, true); },
                    true,
                    {"--bypass", "3,12"},
                    0,
                    "accepted",
                    "",
                    QByteArray::fromHex("1b040800000000"),
                    true,
                    [](const sim::SimPanel &p) {
                        std::bitset<256> zones;
                        zones.set(2).set(11);
                        EXPECT_EQ(p.live().bypassed, zones);
                    }},
        CommandCase{"BypassNoneClearsThem",
                    [](sim::SimPanel &p) { p.setBypassed(7, true); },
                    true,
                    {"--bypass", "none"},
                    0,
                    "accepted",
                    "",
                    QByteArray::fromHex("1b000000000000"),
                    true,
                    [](const sim::SimPanel &p) { EXPECT_TRUE(p.live().bypassed.none()); }},
        CommandCase{"OutputSwitchedOn",
                    nothing,
                    true,
                    {"--output", "2", "on"},
                    0,
                    "accepted",
                    "",
                    QByteArray::fromHex("1980"),
                    true,
                    [](const sim::SimPanel &p) { EXPECT_TRUE(p.live().outputs[2]); }},
        CommandCase{"ClearAlarms",
                    [](sim::SimPanel &p) { p.setZoneViolated(9, true); },
                    true,
                    {"--clear-alarms"},
                    0,
                    "accepted",
                    "",
                    QByteArray(1, 28),
                    true,
                    [](const sim::SimPanel &p) { EXPECT_TRUE(p.live().violated.none()); }},
        CommandCase{"SetClock",
                    nothing,
                    true,
                    {"--set-clock", "2025-12-31T23:59:58"},
                    0,
                    "accepted",
                    "",
                    QByteArray::fromHex("1825123123595803"),
                    true,
                    [](const sim::SimPanel &p) {
                        EXPECT_EQ(p.live().clock, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58), Qt::UTC));
                    }},
        CommandCase{"RefusalAsJson",
                    [](sim::SimPanel &p) { p.setZoneOpen(5, true); },
                    true,
                    {"--arm", "A", "--json"},
                    3,
                    "\"accepted\": false",
                    "",
                    kArmA,
                    true,
                    armedBits(0)}),
    [](const ::testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

// The output already in the state asked for is not switched: the panel never
// gets the switch of PGM 1.
TEST_F(OnlineCommand, AnOutputAlreadySoIsNotSwitched)
{
    panel().setOutput(1, true);
    ASSERT_EQ(run(linkArgs() << "--output"
                             << "1"
                             << "on"),
              0)
        << err.toStdString();
    ASSERT_TRUE(hungUp());
    for (const QByteArray &block : received(25))
        EXPECT_NE(static_cast<std::uint8_t>(block.at(2)), 0x60) << "PGM 1 was switched";
    EXPECT_TRUE(panel().live().outputs[1]);
}

// --watch: the status, then the site's changes line by line, until a signal
// hangs up (exit 0) or the link drops (exit 1). The site changes once the
// status is out; the signal or the drop comes once the changes are.
struct WatchCase {
    const char *name;
    bool dropTheLink;
    int exitCode;
};
void PrintTo(const WatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class OnlineWatch : public OnlineCommand, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(OnlineWatch, PrintsEachChangeUntilTheEnd)
{
    const WatchCase &c = GetParam();
    int stage = 0;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (stage == 0 && out.contains("Outputs:")) {
            stage = 1;
            panel().setZoneOpen(7, true);
            panel().setTrouble(1, true);
            panel().setArmed(0x02, true);
            panel().setSiren(true);
        } else if (stage == 1 && out.contains("siren on") && out.contains("zone 7 open") &&
                   out.contains("partition B armed") && out.contains("trouble: Bateria baixa")) {
            stage = 2;
            if (c.dropTheLink)
                panel().faults().disconnect = sim::FaultTrigger::from(panel().exchangeCount() + 1);
            else
                std::raise(SIGINT);
        }
    });
    look.start();
    // Only a bound for a run that went wrong: the watch would go on for good.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { std::raise(SIGINT); });
    bound.start(6 * test::kWaitMs);
    EXPECT_EQ(run(linkArgs() << "--watch"), c.exitCode) << err.toStdString();
    EXPECT_EQ(stage, 2) << out.toStdString();
    EXPECT_TRUE(out.startsWith("Model:        QEL Veskal (24)\n")) << out.toStdString();
    // One line each, after a time stamp.
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    for (const char *change : {"siren on", "zone 7 open", "partition B armed", "trouble: Bateria baixa"}) {
        const QStringList matching = lines.filter(QString::fromUtf8(change));
        ASSERT_EQ(matching.size(), 1) << change;
        EXPECT_TRUE(QDateTime::fromString(matching.front().left(19), "yyyy-MM-dd HH:mm:ss").isValid())
            << matching.front().toStdString();
    }
    if (c.dropTheLink) {
        EXPECT_FALSE(err.isEmpty());
    } else {
        EXPECT_TRUE(hungUp()) << "the panel was not hung up";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlineWatch,
                         ::testing::Values(WatchCase{"EndedBySigint", false, 0}, WatchCase{"LinkDrops", true, 1}),
                         [](const ::testing::TestParamInfo<WatchCase> &info) { return std::string(info.param.name); });

// What cannot make a session of the online page is refused before the panel
// is called.
struct UsageCase {
    const char *name;
    QStringList args; // TCP stands for the panel's address
    const char *errText;
};
void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << c.name;
}

class OnlineUsage : public OnlineCommand, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(OnlineUsage, ExitsWithTwoAndCallsNoPanel)
{
    const UsageCase &c = GetParam();
    QStringList args;
    for (const QString &a : c.args)
        args << (a == "TCP" ? QStringLiteral("127.0.0.1:%1").arg(simulator.tcp()->port()) : a);
    EXPECT_EQ(run(args, "402615\n"), 2);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.errText))) << err.toStdString();
    EXPECT_TRUE(err.contains("Usage: qelctl online")) << err.toStdString();
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(panelHeardNothing()) << "the panel was called";
}

TEST_F(OnlineCommand, HelpListsItAndItsJsonKeys)
{
    QString text;
    QTextStream o(&text), e(&text);
    Io io{o, e};
    ASSERT_EQ(runQelctl({"--help"}, io), 0);
    o.flush();
    EXPECT_TRUE(text.contains(QRegularExpression("\\n  online +show a connected panel's live status")))
        << text.toStdString();
    text.clear();
    ASSERT_EQ(runQelctl({"online", "--help"}, io), 0);
    o.flush();
    // The keys the JSON object has, each named where --json is explained.
    const qsizetype from = text.indexOf("--json:");
    ASSERT_GE(from, 0) << text.toStdString();
    const QString keys = text.mid(from, text.indexOf("Exit:") - from);
    for (const char *key : {"model",       "modelText", "firmware",  "panelDate", "panelTime", "supply",   "battery",
                            "partitioned", "armed",     "zoneCount", "open",      "violated",  "bypassed", "troubles",
                            "siren",       "outputs",   "time",      "changes",   "command",   "accepted", "text"})
        EXPECT_TRUE(keys.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(key)))) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnlineUsage,
    ::testing::Values(
        UsageCase{"NoModel", {"--tcp", "TCP"}, "--model"},
        UsageCase{"ModelOfAnotherOnlinePage", {"--model", "52", "--tcp", "TCP"}, "QEL Mezvin (52)"},
        UsageCase{"NoLink", {"--model", "24"}, "give one of --tcp"},
        UsageCase{"TwoCommands", {"--model", "24", "--tcp", "TCP", "--arm", "A", "--clear-alarms"}, "one command"},
        UsageCase{"WatchWithACommand", {"--model", "24", "--tcp", "TCP", "--watch", "--arm", "A"}, "--watch"},
        UsageCase{"PartitionCOnATwoPartitionPanel", {"--model", "24", "--tcp", "TCP", "--arm", "C"}, "PART"},
        UsageCase{"PartitionEOnQelFosken", {"--model", "65", "--tcp", "TCP", "--disarm", "E"}, "A, B, C, D"},
        UsageCase{"ZoneBeyondThePanel", {"--model", "24", "--tcp", "TCP", "--bypass", "3,49"}, "1 to 48"},
        UsageCase{"ZoneNotANumber", {"--model", "24", "--tcp", "TCP", "--bypass", "3;12"}, "--bypass"},
        UsageCase{"OutputWithoutState", {"--model", "24", "--tcp", "TCP", "--output", "2"}, "--output N on|off"},
        UsageCase{"OutputBeyondThePanel", {"--model", "24", "--tcp", "TCP", "--output", "3", "on"}, "1 to 2"},
        UsageCase{"OutputStateMisspelt", {"--model", "24", "--tcp", "TCP", "--output", "1", "yes"}, "on|off"},
        UsageCase{
            "ClockNotADate", {"--model", "24", "--tcp", "TCP", "--set-clock", "2024-02-30T10:00:00"}, "--set-clock"},
        UsageCase{
            "ClockBefore2000", {"--model", "24", "--tcp", "TCP", "--set-clock", "1999-12-31T10:00:00"}, "2000 to 2099"},
        UsageCase{"StrayWord", {"--model", "24", "--tcp", "TCP", "status"}, "unexpected status"},
        UsageCase{"PasswordOfFiveDigits", {"--model", "24", "--tcp", "TCP", "--password", "40261"}, "six digits"}),
    [](const ::testing::TestParamInfo<UsageCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace qel::cli
