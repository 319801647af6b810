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
#include <concepts>
#include <csignal>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace qel::cli {
namespace {

// The panel memory byte whose bit 0 enables the partitions.
constexpr int kPartitionEnableAddress = 0x02A3;

// Selects the link linkArgs builds: --tcp with the simulator's port, or --serial with its
// pseudo-terminal path at 9600 baud.
enum class Via { Tcp, Serial };

// Every case below is named, in the test's name and its printout, by its
// `name`.
template <class Case>
requires std::convertible_to<decltype(Case::name), const char *>
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}
// Name generator for INSTANTIATE_TEST_SUITE_P. gtest accepts only letters, digits and underscores
// in these names, so every case name is a single such word.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return info.param.name;
    }
};

// Only bit 0 changes. A byte of 0x84 becomes 0x85 when turned on and stays 0x84 when turned off;
// the other bits are kept.
void setPartitionsEnabled(sim::SimPanel &panel, bool on)
{
    const std::uint8_t byte = panel.memory().at(kPartitionEnableAddress);
    panel.memory().set(kPartitionEnableAddress, static_cast<std::uint8_t>(on ? byte | 1u : byte & ~1u));
}

// QEL Mezvin's configuration as the partition reads find it: zones 1-4 in
// partition A, 5-8 in B, zones 1 and 2 stay zones.
void mezvinPartitions(sim::SimPanel &panel)
{
    // Clearing both ranges first leaves only the bits set below, whatever the simulator held there
    // before.
    for (int a = 0x0100; a < 0x0120; ++a)
        panel.memory().set(a, 0);
    for (int a = 0x0178; a < 0x0180; ++a)
        panel.memory().set(a, 0);
    // Reading bit 0 as zone 1, 0x0F marks zones 1-4 and 0xF0 at 0x0108 marks zones 5-8. 0x03 at
    // 0x0178 marks zones 1 and 2.
    panel.memory().set(0x0100, 0x0F);
    panel.memory().set(0x0108, 0xF0);
    panel.memory().set(0x0178, 0x03);
}

// One command of the online page: what the panel did with it, and what
// qelctl said and returned. As written a case is a command a partitioned
// panel accepts ("accepted" on stdout, exit 0, `command` sent); the calls
// below say what differs.
struct CommandCase {
    const char *name;
    QStringList args; // after the link options
    // The command that must (or, with `sent` false, must not) reach the
    // panel: its code and the first bytes after it.
    QByteArray command;
    // Checks the panel's state after the run. There is no default, so every case must supply one.
    std::function<void(const sim::SimPanel &)> after;
    // Read only by OnlineFamilyCommand, which starts this panel. OnlineCommandOutcome runs on the
    // fixture's QEL Veskal whatever this holds.
    std::uint8_t model = 0; // the panel started for the case; 0: the fixture's
    std::uint8_t firmware = 0;
    // Written to the partition-enable bit before `before` runs, so a case's own setup is applied
    // on top of it.
    bool partitioned = true;
    // A no-op by default, so checkCommand can call it for every case.
    std::function<void(sim::SimPanel &)> before = [](sim::SimPanel &) {};
    int exitCode = 0;
    // Checked with contains, so the empty text that refused() sets matches any stdout.
    const char *outText = "accepted"; // on stdout
    const char *errText = "";         // on stderr
    // When false, `command` is a prefix that no received block may start with. kArm or hex("16")
    // alone therefore forbids any arm or disarm block.
    bool sent = true;

    // Each setter returns the case itself, so a case is built by chaining, for example
    // .given(zone5Open).refused(...).
    CommandCase &of(std::uint8_t panelModel, std::uint8_t panelFirmware)
    {
        model = panelModel;
        firmware = panelFirmware;
        return *this;
    }
    CommandCase &unpartitioned()
    {
        partitioned = false;
        return *this;
    }
    CommandCase &given(std::function<void(sim::SimPanel &)> set)
    {
        before = std::move(set);
        return *this;
    }
    CommandCase &exits(int code)
    {
        exitCode = code;
        return *this;
    }
    CommandCase &says(const char *text)
    {
        outText = text;
        return *this;
    }
    // Refused: exit 3, nothing on stdout, `text` on stderr.
    CommandCase &refused(const char *text)
    {
        errText = text;
        return exits(3).says("");
    }
    CommandCase &notSent()
    {
        sent = false;
        return *this;
    }
};

// Each test gets a new home with the language file and a simulator serving both TCP and a serial
// pseudo-terminal. panelModel and panelFirmware remember what was started, so linkArgs passes the
// same values to qelctl.
class OnlineCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts come out as the operator reads them.
        ASSERT_TRUE(test::installLanguageFile(home));
        // The default panel is QEL Veskal at firmware 0x30 with partitions enabled. Family tests
        // replace this SetUp and start their own panel.
        ASSERT_NO_FATAL_FAILURE(startPanel(model::QELVeskal, 0x30));
        setPartitioned(true);
    }

    void startPanel(std::uint8_t model, std::uint8_t firmware)
    {
        panelModel = model;
        panelFirmware = firmware;
        sim::SimulatorOptions options;
        options.panel.model = model;
        options.panel.firmware = firmware;
        options.tcpPort = 0;
        // Serial is enabled alongside TCP, so one panel can be reached either way.
        options.serial = true;
        ASSERT_NO_FATAL_FAILURE(test::startSimulator(simulator, options));
    }

    sim::SimPanel &panel() { return *simulator.panel(); }

    void setPartitioned(bool on) { setPartitionsEnabled(panel(), on); }

    // The link options and the password; with the firmware (3.0) given, the
    // first poll already decodes the siren and the outputs.
    QStringList linkArgs(Via via = Via::Tcp, bool firmwareGiven = true) const
    {
        // The model goes as a decimal number. The password is always given here, unless a case's
        // own arguments override it.
        QStringList args{"--model", QString::number(panelModel), "--password", "402615"};
        if (firmwareGiven)
            args << "--fw" << QStringLiteral("0x%1").arg(panelFirmware, 2, 16, QLatin1Char('0'));
        if (via == Via::Tcp)
            args << "--tcp" << QStringLiteral("127.0.0.1:%1").arg(simulator.tcp()->port());
        else
            args << "--serial" << simulator.serial()->path() << "--baud"
                 << "9600";
        return args;
    }

    int run(const QStringList &args, QString input = {})
    {
        // Every run goes through runOnlineWithInput, with empty standard input unless input is
        // given.
        return test::runCli(runOnlineWithInput, args, std::move(input), out, err);
    }
    // Runs `args` (a --watch) with `look` called every 10 ms to follow the
    // output.
    int runWatched(const QStringList &args, const std::function<void()> &look)
    {
        // Both timers fire from the Qt event loop, so they only act while the command under test
        // turns that loop.
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, look);
        timer.start();
        // Only a bound for a run that went wrong: the watch would go on for good.
        QTimer bound;
        bound.setSingleShot(true);
        // SIGINT is what ends a watch cleanly. A run that never reaches its last stage still
        // returns, and the test then fails on `stage`.
        QObject::connect(&bound, &QTimer::timeout, [] { std::raise(SIGINT); });
        bound.start(6 * test::kWaitMs);
        return run(args);
    }
    // The command of `c` on the panel started: what qelctl said and
    // returned, what reached the panel and what the panel did.
    void checkCommand(const CommandCase &c)
    {
        setPartitioned(c.partitioned);
        c.before(panel());
        // linkArgs() returns a fresh list, so << appends the case's arguments to that copy only.
        EXPECT_EQ(run(linkArgs() << c.args), c.exitCode) << err.toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.outText))) << out.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.errText))) << err.toStdString();
        // Everything the command sent is in once the hang-up is.
        EXPECT_TRUE(hungUp()) << "the panel was not hung up";
        EXPECT_EQ(receivedCommand(c.command), c.sent) << "command " << c.command.toHex().toStdString();
        c.after(panel());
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
            // mid(1) skips the block's length byte. The download start 0x28 0x00 arrives as 0x02
            // 0x28 0x00, so kArmA (0x16 0x01) matches a block 0x02 0x16 0x01.
            if (c.block.mid(1).startsWith(command))
                return true;
        }
        return false;
    }
    // The panel got the hang-up last. Its bytes may still be on their way
    // when the command is back: the panel answers in this process.
    bool hungUp() const
    {
        // Polls until the last code received is 21, because the panel may still be taking in the
        // final bytes after the command has returned.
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
        // Troubles 0 and 34 come out as the two trouble texts the status tests expect from the
        // language file.
        panel().setTrouble(0, true);
        panel().setTrouble(34, true);
        panel().setArmed(0x01, true);
        panel().setOutput(2, true);
        // 850 x 0.01642 = 13.957, which the text status prints as "13,96 V" and the JSON gives as
        // 13.96.
        panel().setSupplyVoltage(850); // 850 x 0.01642 V
        // Set in UTC and shown as 29/02/2024 08:05 in the text status, and as "2024-02-29" and
        // "08:05" in the JSON.
        panel().setClock(QDateTime(QDate(2024, 2, 29), QTime(8, 5), Qt::UTC));
    }

    test::TempHome home;
    sim::Simulator simulator;
    std::uint8_t panelModel = 0;
    std::uint8_t panelFirmware = 0;
    QString out, err;
};

// Over either link; without --fw the siren and the outputs are there all the
// same, from the poll after the one that told the firmware.
struct StatusCase {
    const char *name;
    Via via;
    bool firmwareGiven;
};

class OnlineStatus : public OnlineCommand, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(OnlineStatus, PrintsWhatThePanelReportsAndHangsUp)
{
    busySite();
    // With no command option, qelctl prints the status and hangs up.
    ASSERT_EQ(run(linkArgs(GetParam().via, GetParam().firmwareGiven)), 0) << err.toStdString();
    // The whole output is compared, so an extra or reordered line fails. Numbers use a decimal
    // comma, and trouble texts come from the language file.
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
                         CaseName{});

TEST_F(OnlineCommand, StatusAsJsonHasTheDocumentedKeys)
{
    busySite();
    ASSERT_EQ(run(linkArgs() << "--json"), 0) << err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    const QJsonObject o = doc.object();
    // QJsonObject keeps its keys sorted, so keys() returns this alphabetical list, and a missing
    // or extra key fails.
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
    // 48 zones for QEL Veskal, matching the six mask bytes of BypassTheZonesGiven.
    EXPECT_EQ(o["zoneCount"].toInt(), 48);
    EXPECT_EQ(o["open"].toArray(), QJsonArray({5}));
    EXPECT_EQ(o["violated"].toArray(), QJsonArray({9}));
    EXPECT_EQ(o["bypassed"].toArray(), QJsonArray({12}));
    EXPECT_EQ(o["troubles"].toArray(), QJsonArray({"Falta de rede elétrica", "Corte de linha telefônica"}));
    EXPECT_EQ(o["siren"], QJsonValue(false));
    EXPECT_EQ(o["outputs"].toArray(),
              QJsonArray({QJsonObject{{"pgm", 1}, {"on", false}}, QJsonObject{{"pgm", 2}, {"on", true}}}));
}

class OnlineCommandOutcome : public OnlineCommand, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(OnlineCommandOutcome, TellsWhatThePanelDid)
{
    checkCommand(GetParam());
}

// The arm/disarm command (22) of the common page: 0 selects A+B, 1 A, 2 B.
const QByteArray kArm(1, 22);
const QByteArray kArmAll = QByteArray::fromHex("1600");
const QByteArray kArmA = QByteArray::fromHex("1601");
const QByteArray kArmB = QByteArray::fromHex("1602");
QByteArray hex(const char *bytes)
{
    return QByteArray::fromHex(bytes);
}
// Returns a checker of the live armed mask, one bit per partition: 0x01 is A, 0x02 is B and 0x03
// is both.
const auto armedBits = [](std::uint8_t bits) {
    return [bits](const sim::SimPanel &p) { EXPECT_EQ(p.live().armed, bits); };
};
const auto outputOn = [](int output) {
    // The index is the simulator's output number, which is not always the --output number: on QEL
    // Nortak, --output 2 sets outputs[1].
    return [output](const sim::SimPanel &p) { EXPECT_TRUE(p.live().outputs[static_cast<std::size_t>(output)]); };
};
// The panel's bypassed zones are these and no other.
const auto bypassedZones = [](std::initializer_list<int> zones) {
    // Zone n is bit n-1, and the whole bitset is compared, so a zone bypassed before the run but
    // missing from the list fails the check.
    return [expected = std::vector<int>(zones)](const sim::SimPanel &p) {
        std::bitset<256> bits;
        for (int zone : expected)
            bits.set(static_cast<std::size_t>(zone - 1));
        EXPECT_EQ(p.live().bypassed, bits);
    };
};
const auto zone5Open = [](sim::SimPanel &p) { p.setZoneOpen(5, true); };
const auto zone7Bypassed = [](sim::SimPanel &p) { p.setBypassed(7, true); };

INSTANTIATE_TEST_SUITE_P(
    Cases, OnlineCommandOutcome,
    ::testing::Values(
        CommandCase{"ArmRefusedWhileAZoneIsOpen", {"--arm", "all"}, kArm, armedBits(0)}.given(zone5Open).refused(
            "Existem zonas abertas. Operação não realizada"),
        CommandCase{"ArmPartitionA", {"--arm", "A"}, kArmA, armedBits(0x01)},
        CommandCase{"ArmAll", {"--arm", "all"}, kArmAll, armedBits(0x03)},
        CommandCase{"ArmTheWholeUnpartitionedPanel", {"--arm", "all"}, kArmAll, armedBits(0x03)}.unpartitioned(),
        CommandCase{"DisarmPartitionB", {"--disarm", "b"}, kArmB, armedBits(0x01)}.given([](sim::SimPanel &p) {
            p.setArmed(0x03, true);
        }),
        CommandCase{"ArmedPartitionIsNotToggled", {"--arm", "A"}, kArm, armedBits(0x01)}
            .given([](sim::SimPanel &p) { p.setArmed(0x01, true); })
            .refused("partition A is already armed")
            .notSent(),
        CommandCase{"DisarmedPartitionIsNotToggled", {"--disarm", "all"}, kArm, armedBits(0)}
            .refused("partitions A, B are not armed")
            .notSent(),
        CommandCase{"UnpartitionedPanelTakesAllOnly", {"--arm", "A"}, kArm, armedBits(0)}
            .unpartitioned()
            .refused("not partitioned")
            .notSent(),
        CommandCase{"BypassTheZonesGiven", {"--bypass", "3,12"}, hex("1b040800000000"), bypassedZones({3, 12})}.given(
            zone7Bypassed),
        CommandCase{"BypassNoneClearsThem",
                    {"--bypass", "none"},
                    hex("1b000000000000"),
                    [](const sim::SimPanel &p) { EXPECT_TRUE(p.live().bypassed.none()); }}
            .given(zone7Bypassed),
        CommandCase{"OutputSwitchedOn", {"--output", "2", "on"}, hex("1980"), outputOn(2)},
        CommandCase{"ClearAlarms",
                    {"--clear-alarms"},
                    QByteArray(1, 28),
                    [](const sim::SimPanel &p) { EXPECT_TRUE(p.live().violated.none()); }}
            .given([](sim::SimPanel &p) { p.setZoneViolated(9, true); }),
        CommandCase{"SetClock",
                    {"--set-clock", "2025-12-31T23:59:58"},
                    hex("1825123123595803"),
                    [](const sim::SimPanel &p) {
                        EXPECT_EQ(p.live().clock, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58), Qt::UTC));
                    }},
        CommandCase{"RefusalAsJson", {"--arm", "A", "--json"}, kArmA, armedBits(0)}.given(zone5Open).exits(3).says(
            "\"accepted\": false")),
    CaseName{});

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
    // Fails on any code-25 block whose byte after the length and code is 0x60. With no code-25
    // block at all, the loop passes.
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

class OnlineWatch : public OnlineCommand, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(OnlineWatch, PrintsEachChangeUntilTheEnd)
{
    const WatchCase &c = GetParam();
    // 0 until the status is out, 1 once the site has changed, 2 once every change line has
    // appeared and the end has been triggered.
    int stage = 0;
    const int exitCode = runWatched(linkArgs() << "--watch", [&] {
        // "Outputs:" is the last line of QEL Veskal's status, so the site changes only after the
        // status is complete.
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
    EXPECT_EQ(exitCode, c.exitCode) << err.toStdString();
    // Stage 2 proves the run ended from the callback and not from the bound timer's SIGINT.
    EXPECT_EQ(stage, 2) << out.toStdString();
    EXPECT_TRUE(out.startsWith("Model:        QEL Veskal (24)\n")) << out.toStdString();
    // One line each, after a time stamp.
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    for (const char *change : {"siren on", "zone 7 open", "partition B armed", "trouble: Bateria baixa"}) {
        const QStringList matching = lines.filter(QString::fromUtf8(change));
        // Exactly one line per change, so a change repeated on every poll fails.
        ASSERT_EQ(matching.size(), 1) << change;
        // The first 19 characters must parse as "yyyy-MM-dd HH:mm:ss": 10 for the date, a space
        // and 8 for the time.
        EXPECT_TRUE(QDateTime::fromString(matching.front().left(19), "yyyy-MM-dd HH:mm:ss").isValid())
            << matching.front().toStdString();
    }
    if (c.dropTheLink) {
        // A dropped link has no hang-up to wait for; the reason must appear on stderr.
        EXPECT_FALSE(err.isEmpty());
    } else {
        EXPECT_TRUE(hungUp()) << "the panel was not hung up";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlineWatch,
                         ::testing::Values(WatchCase{"EndedBySigint", false, 0}, WatchCase{"LinkDrops", true, 1}),
                         CaseName{});

// What cannot make a session of the online page is refused before the panel
// is called.
struct UsageCase {
    const char *name;
    QStringList args; // TCP stands for the panel's address
    const char *errText;
};

class OnlineUsage : public OnlineCommand, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(OnlineUsage, ExitsWithTwoAndCallsNoPanel)
{
    const UsageCase &c = GetParam();
    QStringList args;
    for (const QString &a : c.args)
        args << (a == "TCP" ? QStringLiteral("127.0.0.1:%1").arg(simulator.tcp()->port()) : a);
    // The password comes from standard input, so cases without --password are refused for the
    // reason they test, not for a missing password.
    EXPECT_EQ(run(args, "402615\n"), 2);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.errText))) << err.toStdString();
    EXPECT_TRUE(err.contains("Usage: qelctl online")) << err.toStdString();
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(panelHeardNothing()) << "the panel was called";
}

TEST_F(OnlineCommand, HelpListsItAndItsJsonKeys)
{
    // Both streams write into one string, and only o is flushed before reading.
    QString text;
    QTextStream o(&text), e(&text);
    Io io{o, e};
    // --help must exit 0, and the top-level help must list online with its one-line description.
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
    // \b on each side requires the key as a whole word, so a key found only inside a longer word
    // does not count.
    for (const char *key :
         {"model", "modelText", "firmware", "panelDate", "panelTime", "supply", "battery", "partitioned", "armed",
          "zoneCount", "open", "violated", "bypassed", "troubles", "siren", "outputs", "time", "changes", "command",
          "accepted", "text",
          // QEL Mezvin, QEL Nortak, the GPRS communicator.
          "name", "wirelessZones", "wirelessSensors", "network", "cellular", "busDevices", "builtInReceiver",
          "connections", "digitalInput", "gsmLevel", "linePresent", "lineSwitch", "imei"})
        EXPECT_TRUE(keys.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(key)))) << key;
}

// Models 52, 54, 37, 65 and 81 select the other families, whose own limits appear in the expected
// messages.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnlineUsage,
    ::testing::Values(
        UsageCase{"NoModel", {"--tcp", "TCP"}, "--model"}, UsageCase{"NoLink", {"--model", "24"}, "give one of --tcp"},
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
        UsageCase{"PasswordOfFiveDigits", {"--model", "24", "--tcp", "TCP", "--password", "40261"}, "six digits"},
        // The commands of QEL Mezvin, QEL Nortak and the GPRS communicator.
        UsageCase{"ResetProgrammingWithoutYes", {"--model", "52", "--tcp", "TCP", "--reset", "programming"}, "--yes"},
        UsageCase{"ResetOfSomethingElse", {"--model", "52", "--tcp", "TCP", "--reset", "events"}, "--reset users|"},
        UsageCase{"ResetOnQelNortak", {"--model", "37", "--tcp", "TCP", "--reset", "zones"}, "QEL Nortak (37)"},
        UsageCase{"FirmwareDownloadWithoutYes", {"--model", "37", "--tcp", "TCP", "--firmware-download"}, "--yes"},
        UsageCase{"FirmwareDownloadOnACommonModel",
                  {"--model", "24", "--tcp", "TCP", "--firmware-download", "--yes"},
                  "--firmware-download"},
        UsageCase{"BetaAlone", {"--model", "52", "--tcp", "TCP", "--beta"}, "--beta"},
        UsageCase{"BetaOnQelNortak",
                  {"--model", "37", "--tcp", "TCP", "--firmware-download", "--beta", "--yes"},
                  "one firmware download only"},
        UsageCase{"LineOnAnAlarmPanel", {"--model", "52", "--tcp", "TCP", "--line", "on"}, "--line"},
        UsageCase{"LineStateMisspelt", {"--model", "81", "--tcp", "TCP", "--line", "lit"}, "--line on|off"},
        UsageCase{"ArmTheCommunicator", {"--model", "81", "--tcp", "TCP", "--arm", "all"}, "--line on|off only"},
        UsageCase{"CommunicatorOutput2", {"--model", "81", "--tcp", "TCP", "--output", "2", "on"}, "N is 1"},
        UsageCase{"NortakOutput33", {"--model", "37", "--tcp", "TCP", "--output", "33", "on"}, "1 to 32"},
        UsageCase{"NortakPartitionI", {"--model", "37", "--tcp", "TCP", "--arm", "A,I"}, "A to H"},
        UsageCase{"NortakZone251", {"--model", "37", "--tcp", "TCP", "--bypass", "64,251"}, "1 to 250"},
        UsageCase{"DrumelPartitionA", {"--model", "54", "--tcp", "TCP", "--arm", "A"}, "all or stay"},
        UsageCase{"DrumelZone13", {"--model", "54", "--tcp", "TCP", "--bypass", "13"}, "1 to 12 and 25 to 48"},
        UsageCase{"MezvinStayC", {"--model", "52", "--tcp", "TCP", "--disarm", "stay-C"}, "stay-B"}),
    CaseName{});

// --- QEL Mezvin / QEL Drumel, QEL Nortak and the GPRS communicator ---------

// Each test starts the panel of its family itself.
class OnlineFamily : public OnlineCommand {
protected:
    // Only the language file is installed. Each test calls startPanel itself, and linkArgs needs
    // the started simulator for its port.
    void SetUp() override { ASSERT_TRUE(test::installLanguageFile(home)); }
};

// The lines of `text` hold `expected` as whole lines, in this order.
::testing::AssertionResult hasLinesInOrder(const QString &text, const QStringList &expected)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype at = 0;
    for (const QString &line : expected) {
        const qsizetype found = lines.indexOf(line, at);
        if (found < 0)
            return ::testing::AssertionFailure() << "missing or out of order: \"" << line.toStdString() << "\" in\n"
                                                 << text.toStdString();
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

struct FamilyStatusCase {
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    std::function<void(sim::SimPanel &)> before;
    QStringList lines;         // in this order
    QStringList absent;        // no line starts with these
    QList<std::uint8_t> asked; // requests the panel must have had
    bool exact;                // the lines are the whole status
};

class OnlineFamilyStatus : public OnlineFamily, public ::testing::WithParamInterface<FamilyStatusCase> {};

TEST_P(OnlineFamilyStatus, ShowsWhatItsPageShows)
{
    const FamilyStatusCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPanel(c.model, c.firmware));
    c.before(panel());
    ASSERT_EQ(run(linkArgs()), 0) << err.toStdString();
    // With exact set, the lines joined by newlines plus a final newline must be the whole output.
    if (c.exact)
        EXPECT_EQ(out, c.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    else
        EXPECT_TRUE(hasLinesInOrder(out, c.lines));
    for (const QString &label : c.absent)
        EXPECT_FALSE(
            QRegularExpression(QStringLiteral("(^|\n)") + QRegularExpression::escape(label)).match(out).hasMatch())
            << label.toStdString() << " in\n"
            << out.toStdString();
    EXPECT_TRUE(hungUp()) << "the panel was not hung up";
    // Each request code in `asked` must have been received at least once.
    for (std::uint8_t code : c.asked)
        EXPECT_FALSE(received(code).isEmpty()) << "request " << int(code) << " was not sent";
    // Looking changes nothing.
    for (std::uint8_t code : {22, 27, 30, 36, 40, 57})
        EXPECT_TRUE(received(code).isEmpty()) << "command " << int(code) << " was sent";
}

INSTANTIATE_TEST_SUITE_P(
    Families, OnlineFamilyStatus,
    ::testing::Values(
        // The status page's items: network card, cellular module, bus devices
        // (two of each on model 54), connections; the wireless sensors of
        // firmware above 0x18.
        FamilyStatusCase{"Drumel",
                         model::QELDrumel,
                         0x30,
                         [](sim::SimPanel &p) {
                             // The bit is set, yet QEL Drumel still prints "not partitioned", so
                             // the model decides and not this memory bit.
                             setPartitionsEnabled(p, true); // not on this model
                             p.setZoneOpen(5, true);
                             p.setZoneOpen(30, true);
                             p.setZoneViolated(47, true);
                             p.live().busDevices[0] = 0x26; // keypads 2 and 3, receiver 2
                         },
                         {"Model:        QEL Drumel (54)",
                          "Firmware:     3.00",
                          "Panel clock:  01/01/2024 12:00",
                          "Partitions:   not partitioned; armed: none",
                          "Open zones:   5, 30",
                          "Alarm memory: 47",
                          "Bypassed:     none",
                          "Troubles:     none",
                          "Siren:        off",
                          "Outputs:      PGM 1 off, PGM 2 off",
                          "Wireless:     zones 25, 26, 27, 28",
                          "Sensors:      zone 25 supervised, signal 80 %",
                          "              zone 26 supervised, signal 80 %",
                          "              zone 27 supervised, signal 80 %",
                          "              zone 28 supervised, signal 80 %",
                          "Receivers:    central supervised, 1 not supervised, 2 not supervised, 3 not supervised, "
                          "4 not supervised",
                          "Network:      IP 127.  0.  0.  1, mask 255.  0.  0.  0, gateway 127.  0.  0.  1",
                          "              DNS 127.  0.  0.  1, 127.  0.  0.  1, MAC 00-1A-3F-00-00-01",
                          "Cellular:     GMX 2G, signal 64 %, Chip 1, carrier Vivo",
                          "              SIM 89550310000000000017, IMEI 3569380356438090",
                          "Bus devices:  keypads 2; receivers 2",
                          "Connections:  GPRS; Ethernet: IP1, Cloud; cellular: none"},
                         {},
                         {53, 54, 49, 50, 35, 48},
                         false},
        FamilyStatusCase{"MezvinWithoutSensors",
                         model::QELMezvin,
                         0x18,
                         [](sim::SimPanel &p) {
                             setPartitionsEnabled(p, true);
                             p.setArmed(0x02, true);
                         },
                         {"Model:        QEL Mezvin (52)", "Partitions:   partitioned; armed: B",
                          "Bypassed:     unknown", "Wireless:     zones 25, 26, 27, 28",
                          "Network:      IP 127.  0.  0.  1, mask 255.  0.  0.  0, gateway 127.  0.  0.  1",
                          "Bus devices:  keypads 1; receivers 1"},
                         {"Sensors:", "Receivers:"},
                         {49, 50, 35, 48},
                         false},
        // Zones up to 250, partitions A..H, outputs 1..17 (the panel's own
        // and the expanders'), the bus devices.
        FamilyStatusCase{"Nortak",
                         model::QELNortak,
                         0x30,
                         [](sim::SimPanel &p) {
                             setPartitionsEnabled(p, true);
                             for (int zone : {3, 100, 250})
                                 p.setZoneOpen(zone, true);
                             p.setZoneViolated(200, true);
                             // 0x81 sets bits 0 and 7, printed as partitions A and H.
                             p.setArmed(0x81, true);
                             p.setPanelOutput(true);
                             // Simulator output 1 is listed as number 2 and output 16 as number
                             // 17, because the panel's own PGM takes number 1.
                             p.setOutput(1, true);  // expander output 1
                             p.setOutput(16, true); // expander output 16
                             // Output 20 would be number 21, beyond the 17 listed.
                             p.setOutput(20, true); // wireless output 4: not reported
                         },
                         {"Model:        QEL Nortak (37)",
                          "Firmware:     3.00",
                          "Panel clock:  01/01/2024 12:00",
                          "Partitions:   partitioned; armed: A, H",
                          "Open zones:   3, 100, 250",
                          "Alarm memory: 200",
                          "Bypassed:     none",
                          "Troubles:     none",
                          "Siren:        off",
                          "Outputs:      1 PGM da central: on",
                          "              2 PGM1 do MDP1: on",
                          "              3 PGM2 do MDP1: off",
                          "              4 PGM3 do MDP1: off",
                          "              5 PGM4 do MDP1: off",
                          "              6 PGM1 do MDP2: off",
                          "              7 PGM2 do MDP2: off",
                          "              8 PGM3 do MDP2: off",
                          "              9 PGM4 do MDP2: off",
                          "              10 PGM1 do MDP3: off",
                          "              11 PGM2 do MDP3: off",
                          "              12 PGM3 do MDP3: off",
                          "              13 PGM4 do MDP3: off",
                          "              14 PGM1 do MDP4: off",
                          "              15 PGM2 do MDP4: off",
                          "              16 PGM3 do MDP4: off",
                          "              17 PGM4 do MDP4: on",
                          "Bus devices:  keypads 1; receivers 1; PGM expanders 1; zone expanders none"},
                         {"              18 "},
                         {20, 25, 35},
                         false},
        FamilyStatusCase{"GprsCommunicator",
                         model::QELGalvir,
                         0x31,
                         [](sim::SimPanel &p) { p.live().gsmLevel = 55; },
                         {"Model:        QEL Galvir (81)", "Firmware:     1.1", "Input:        enabled",
                          "GSM level:    55 %", "Line:         present", "Line switch:  on", "Outputs:      PGM 1 off",
                          "IMEI:         356938035643809"},
                         {},
                         {31},
                         true}),
    CaseName{});

QJsonObject parsedObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // EXPECT, because gtest's ASSERT cannot be used in a function returning a value. On a parse
    // error an empty object comes back and the key checks fail.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return doc.object();
}

TEST_F(OnlineFamily, MezvinStatusAsJsonAddsItsStatusPage)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin, 0x30));
    ASSERT_EQ(run(linkArgs() << "--json"), 0) << err.toStdString();
    const QJsonObject o = parsedObject(out);
    for (const char *key : {"armed",   "battery",  "bypassed",   "firmware",   "model",         "modelText",
                            "open",    "outputs",  "panelDate",  "panelTime",  "partitioned",   "siren",
                            "supply",  "troubles", "violated",   "zoneCount",  "wirelessZones", "wirelessSensors",
                            "network", "cellular", "busDevices", "connections"})
        EXPECT_TRUE(o.contains(QLatin1String(key))) << key;
    EXPECT_EQ(o["model"].toInt(), 52);
    EXPECT_EQ(o["wirelessZones"].toArray(), QJsonArray({25, 26, 27, 28}));
    EXPECT_EQ(o["network"].toObject(), (QJsonObject{{"ip", "127.0.0.1"},
                                                    {"mask", "255.0.0.0"},
                                                    {"gateway", "127.0.0.1"},
                                                    {"dns1", "127.0.0.1"},
                                                    {"dns2", "127.0.0.1"},
                                                    {"mac", "00-1A-3F-00-00-01"}}));
    const QJsonObject cellular = o["cellular"].toObject();
    EXPECT_TRUE(cellular["present"].toBool());
    // 20 of 31 is 64.5 %, reported as 64.
    EXPECT_EQ(cellular["signal"].toInt(), 64); // level 20 of 31
    EXPECT_EQ(cellular["sim"].toInt(), 1);
    EXPECT_EQ(cellular["carrier"].toString(), "Vivo");
    EXPECT_EQ(cellular["imei"].toString(), "3569380356438090");
    EXPECT_EQ(o["busDevices"].toObject(), (QJsonObject{{"keypads", QJsonArray({1})}, {"receivers", QJsonArray({1})}}));
    EXPECT_EQ(
        o["connections"].toObject(),
        (QJsonObject{{"technology", "GPRS"}, {"ethernet", QJsonArray({"IP1", "Cloud"})}, {"cellular", QJsonArray()}}));
    const QJsonObject sensors = o["wirelessSensors"].toObject();
    ASSERT_EQ(sensors["sensors"].toArray().size(), 4);
    EXPECT_EQ(sensors["sensors"].toArray().at(0).toObject(), (QJsonObject{{"zone", 25},
                                                                          {"supervised", true},
                                                                          {"lowBattery", false},
                                                                          {"supervisionFailure", false},
                                                                          {"tamper", false},
                                                                          {"ivp", false},
                                                                          {"signal", 80}}));
    EXPECT_EQ(sensors["receivers"].toArray(),
              QJsonArray({"supervised", "not supervised", "not supervised", "not supervised", "not supervised"}));
}

TEST_F(OnlineFamily, NortakStatusAsJsonNamesTheOutputs)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELNortak, 0x30));
    setPartitioned(true);
    panel().setZoneOpen(100, true);
    panel().setArmed(0x04, true);
    panel().setOutput(1, true);
    ASSERT_EQ(run(linkArgs() << "--json"), 0) << err.toStdString();
    const QJsonObject o = parsedObject(out);
    EXPECT_EQ(o["zoneCount"].toInt(), 250);
    EXPECT_EQ(o["open"].toArray(), QJsonArray({100}));
    EXPECT_EQ(o["armed"].toArray(), QJsonArray({"C"}));
    const QJsonArray outputs = o["outputs"].toArray();
    // 17 outputs: the panel's own PGM, then four on each of four expanders, as the text status
    // lists them.
    ASSERT_EQ(outputs.size(), 17);
    // setOutput(1) shows at index 1 as pgm 2, while pgm 1, the panel's own, stays off.
    EXPECT_EQ(outputs.at(0).toObject(), (QJsonObject{{"pgm", 1}, {"on", false}, {"name", "PGM da central"}}));
    EXPECT_EQ(outputs.at(1).toObject(), (QJsonObject{{"pgm", 2}, {"on", true}, {"name", "PGM1 do MDP1"}}));
    EXPECT_EQ(o["busDevices"].toObject()["keypads"].toArray(), QJsonArray({1}));
}

// The communicator has no clock, zones or partitions: its own keys only.
TEST_F(OnlineFamily, CommunicatorStatusAsJson)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELGalvir, 0x31));
    panel().live().lineLed = false;
    panel().setOutput(1, true);
    ASSERT_EQ(run(linkArgs() << "--json"), 0) << err.toStdString();
    const QJsonObject o = parsedObject(out);
    // Whole-object equality, so any extra key fails. gsmLevel is not set in this test, unlike the
    // 55 of GprsCommunicator. lineLed false comes out as lineSwitch false.
    EXPECT_EQ(o, (QJsonObject{{"model", 81},
                              {"modelText", "QEL Galvir"},
                              {"firmware", "1.1"},
                              {"digitalInput", true},
                              {"gsmLevel", 80},
                              {"linePresent", true},
                              {"lineSwitch", false},
                              {"outputs", QJsonArray({QJsonObject{{"pgm", 1}, {"on", true}}})},
                              {"imei", "356938035643809"}}));
}

// --watch on QEL Mezvin: the status with its "Status" page's items, then the
// main page's cycle goes on and brings the site's changes.
TEST_F(OnlineFamily, MezvinWatchGoesOnWithTheMainCycle)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin, 0x30));
    int stage = 0;
    const int exitCode = runWatched(linkArgs() << "--watch", [&] {
        // "Connections:" is the last line of QEL Mezvin's status.
        if (stage == 0 && out.contains("Connections:")) {
            stage = 1;
            panel().setZoneOpen(7, true);
            panel().setSiren(true);
        } else if (stage == 1 && out.contains("zone 7 open") && out.contains("siren on")) {
            stage = 2;
            std::raise(SIGINT);
        }
    });
    EXPECT_EQ(exitCode, 0) << err.toStdString();
    EXPECT_EQ(stage, 2) << out.toStdString();
    EXPECT_TRUE(hungUp()) << "the panel was not hung up";
}

// One command of a family's page against the simulated panel.
class OnlineFamilyCommand : public OnlineFamily, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(OnlineFamilyCommand, TellsWhatThePanelDid)
{
    const CommandCase &c = GetParam();
    // Starts the panel the case names. Every family case sets its model through of().
    ASSERT_NO_FATAL_FAILURE(startPanel(c.model, c.firmware));
    checkCommand(c);
}

// The cases of a family's panel: QEL Nortak and QEL Mezvin at 3.00, QEL
// Drumel at 3.00 (never partitioned), the GPRS communicator at 1.1 (no
// partitions).
CommandCase nortak(CommandCase c)
{
    // Each helper takes the case by value and returns it with its family's model and firmware.
    // drumel and communicator also turn partitions off.
    return c.of(model::QELNortak, 0x30);
}
CommandCase mezvin(CommandCase c)
{
    return c.of(model::QELMezvin, 0x30);
}
CommandCase drumel(CommandCase c)
{
    return c.of(model::QELDrumel, 0x30).unpartitioned();
}
CommandCase communicator(CommandCase c)
{
    return c.of(model::QELGalvir, 0x31).unpartitioned();
}
const auto lastReset = [](int code) { return [code](const sim::SimPanel &p) { EXPECT_EQ(p.live().lastReset, code); }; };
const auto lineLed = [](bool on) { return [on](const sim::SimPanel &p) { EXPECT_EQ(p.live().lineLed, on); }; };

INSTANTIATE_TEST_SUITE_P(
    Families, OnlineFamilyCommand,
    ::testing::Values(
        // QEL Nortak: partitions A..H as a mask, zones beyond 64, outputs by tag.
        nortak({"NortakArmRefusedWithZone100Open", {"--arm", "all"}, hex("16ff"), armedBits(0)})
            .given([](sim::SimPanel &p) { p.setZoneOpen(100, true); })
            .refused("Existem zonas abertas. Operação não realizada"),
        nortak({"NortakArmsPartitionsAAndC", {"--arm", "A,C"}, hex("1605"), armedBits(0x05)}),
        nortak({"NortakDisarmsH", {"--disarm", "h"}, hex("1680"), armedBits(0x01)}).given([](sim::SimPanel &p) {
            p.setArmed(0x81, true);
        }),
        nortak({"NortakWithoutPartitionsArmsTheWholePanel", {"--arm", "all"}, hex("1601"), armedBits(0x01)})
            .unpartitioned(),
        nortak({"NortakBypassesZone200",
                {"--bypass", "3,200"},
                hex("1b04000000000000000000000000000000000000000000000080"),
                bypassedZones({3, 200})}),
        nortak({"NortakOutput2IsExpanderOutput1",
                {"--output", "2", "on"},
                hex("1e0100"),
                [](const sim::SimPanel &p) {
                    EXPECT_TRUE(p.live().outputs[1]);
                    EXPECT_FALSE(p.live().panelOutput);
                }}),
        nortak({"NortakOutput1IsThePanelsOwn",
                {"--output", "1", "on"},
                hex("1960"),
                [](const sim::SimPanel &p) {
                    EXPECT_TRUE(p.live().panelOutput);
                    EXPECT_FALSE(p.live().outputs[1]);
                }}),
        nortak({"NortakOutput17Off",
                {"--output", "17", "off"},
                hex("1e1000"),
                [](const sim::SimPanel &p) { EXPECT_FALSE(p.live().outputs[16]); }})
            .given([](sim::SimPanel &p) { p.setOutput(16, true); }),
        nortak({"NortakOutputAlreadyOn", {"--output", "2", "on"}, hex("1e"), outputOn(1)})
            .given([](sim::SimPanel &p) { p.setOutput(1, true); })
            .says("already on; nothing was sent")
            .notSent(),
        // A wireless output's state is not reported: "off" switches it once
        // all the same.
        nortak({"NortakWirelessOutputSwitchedOnce", {"--output", "21", "off"}, hex("1e1400"), outputOn(20)})
            .says("does not report the state of output 21 (PGM SF 4)"),
        // The communicator: its line switch and output take the new state.
        communicator({"GprsLineOff", {"--line", "off"}, hex("1d00"), lineLed(false)}),
        communicator({"GprsLineOn", {"--line", "on"}, hex("1d01"), lineLed(true)}).given([](sim::SimPanel &p) {
            p.live().lineLed = false;
        }),
        communicator({"GprsLineAlreadyOn", {"--line", "on"}, hex("1d"), lineLed(true)})
            .says("the line switch is already on; nothing was sent")
            .notSent(),
        communicator({"GprsOutputOn", {"--output", "1", "on", "--json"}, hex("1e01"), outputOn(1)})
            .says("\"accepted\": true"),
        // QEL Mezvin: its choices by the configuration (A: zones 1-4 with
        // stay zones 1 and 2, B: zones 5-8 without), stay in the high nibble.
        mezvin({"MezvinArmStayA", {"--arm", "stay-A"}, hex("1610"), armedBits(0x01)}).given(mezvinPartitions),
        mezvin({"MezvinArmB", {"--arm", "B"}, hex("1602"), armedBits(0x02)}).given(mezvinPartitions),
        mezvin({"MezvinStayBNotOffered", {"--arm", "stay-B"}, hex("16"), armedBits(0)})
            .given(mezvinPartitions)
            .refused("stay-B")
            .notSent(),
        mezvin({"MezvinDisarmAll", {"--disarm", "all"}, hex("1603"), armedBits(0)}).given([](sim::SimPanel &p) {
            mezvinPartitions(p);
            p.setArmed(0x03, true);
        }),
        mezvin({"MezvinUnpartitionedStay", {"--arm", "stay"}, hex("1630"), armedBits(0x03)}).unpartitioned(),
        mezvin({"MezvinUnpartitionedRefusesA", {"--arm", "A"}, hex("16"), armedBits(0)})
            .unpartitioned()
            .refused("not partitioned")
            .notSent(),
        drumel({"DrumelArmAll", {"--arm", "all"}, hex("1603"), armedBits(0x01)}),
        mezvin({"MezvinOutput2", {"--output", "2", "on"}, hex("1980"), outputOn(2)}).unpartitioned(),
        // The resets: the panel takes them and restarts.
        mezvin({"MezvinResetZones", {"--reset", "zones"}, hex("3903"), lastReset(3)}).unpartitioned(),
        drumel({"DrumelResetProgrammingWithYes", {"--reset", "programming", "--yes"}, hex("390a"), lastReset(10)}),
        CommandCase{"MezvinResetBeforeFirmware300", {"--reset", "users"}, hex("39"), lastReset(0)}
            .of(model::QELMezvin, 0x20)
            .unpartitioned()
            .refused("no resets")
            .notSent()),
    CaseName{});

// The firmware download: the start (QEL Mezvin from firmware 0x18: 40 with
// the variant; QEL Nortak: 36), then the progress until the panel reports 100
// or 255.
struct DownloadCase {
    const char *name;
    std::uint8_t model;
    bool beta;
    bool fails;
    // The code and data as expected on the wire, without the length byte the panel's received
    // blocks begin with.
    QByteArray start;
    int exitCode;
};

class OnlineDownload : public OnlineFamily, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(OnlineDownload, PrintsTheProgressToTheEnd)
{
    const DownloadCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPanel(c.model, 0x30));
    panel().setDownloadFails(c.fails);
    QStringList args = linkArgs() << "--firmware-download"
                                  << "--yes";
    if (c.beta)
        args << "--beta";
    EXPECT_EQ(run(args), c.exitCode) << err.toStdString();
    EXPECT_TRUE(hungUp()) << "the panel was not hung up";
    // Exactly one start block: the length byte followed by `start`, for example 0x02 0x28 0x01 for
    // the beta variant.
    ASSERT_EQ(received(static_cast<std::uint8_t>(c.start.at(0))),
              QList<QByteArray>{QByteArray(1, char(c.start.size())) + c.start});
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (c.fails) {
        // On failure, only the first progress line appears, the verdict is a single stderr line
        // without carriage return, and there is exactly one progress request (37).
        EXPECT_EQ(lines, QStringList{"firmware download: 0 %"});
        // The panel's verdict, as one line.
        EXPECT_TRUE(err.startsWith("qelctl online: ")) << err.toStdString();
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        EXPECT_FALSE(err.contains(QLatin1Char('\r')));
        EXPECT_EQ(received(37).size(), 1);
    } else {
        // On success, five progress lines from 0 to 100 in steps of 25 plus one closing line,
        // nothing on stderr and four progress requests.
        ASSERT_EQ(lines.size(), 6) << out.toStdString();
        EXPECT_EQ(lines.mid(0, 5),
                  (QStringList{"firmware download: 0 %", "firmware download: 25 %", "firmware download: 50 %",
                               "firmware download: 75 %", "firmware download: 100 %"}));
        EXPECT_FALSE(lines.at(5).contains(QLatin1Char('\r')));
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        EXPECT_EQ(received(37).size(), 4);
    }
    // Only the progress is asked for while the download runs.
    const QList<std::uint8_t> all = codes();
    const qsizetype started = all.indexOf(static_cast<std::uint8_t>(c.start.at(0)));
    for (qsizetype i = started + 1; i < all.size(); ++i)
        EXPECT_TRUE(all.at(i) == 37 || all.at(i) == 21) << "request " << int(all.at(i)) << " during the download";
}

// QEL Mezvin sends 0x28 with 00, or 01 for --beta. QEL Nortak sends 0x24 alone and fails with exit
// 3.
INSTANTIATE_TEST_SUITE_P(Cases, OnlineDownload,
                         ::testing::Values(DownloadCase{"Mezvin", model::QELMezvin, false, false, hex("2800"), 0},
                                           DownloadCase{"MezvinBeta", model::QELMezvin, true, false, hex("2801"), 0},
                                           DownloadCase{"NortakFails", model::QELNortak, false, true, hex("24"), 3}),
                         CaseName{});

} // namespace
} // namespace qel::cli
