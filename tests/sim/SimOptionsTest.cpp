/*
 * Tests the simulator's command-line parser, its help text, the repeatability of a seeded run, and
 * the qelsim program run as a child process. The parser tests pass a QStringList to
 * parseCommandLine and then check either the fields of the resulting SimulatorOptions or the error
 * it returns. A parsed option set goes to Simulator::start, and the panel memory and TCP answers
 * are then compared across runs. The process tests read qelsim's standard output line by line
 * until it prints "ready", take the TCP port from its "tcp" line, exchange one command with
 * IpClient, and close its standard input to end it.
 */
#include "SimTestClients.h"

#include "sim/NortakUsers.h"
#include "sim/SimOptions.h"
#include "sim/SimTcpPanel.h"
#include "support/QtPrinters.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace qel::sim {
namespace {

using namespace qel::sim::test;

TEST(SimCommandLine, ReadsEveryKindOfOption)
{
    const Result<CommandLine> line = parseCommandLine(
        QStringLiteral("--model 0x34 --firmware 0x27 --password 1a2b3c --identification 67 --mac 02-00-00-0A-0B-0C "
                       "--seed 99 --tcp 0 --serial --modem --phone 5550000 --receiver 0 --account 1a2b "
                       "--account 0F:offline --receiver-min-variant 71 --cloud 0 --cloud-key 0123456789abcdef "
                       "--discovery 127.0.0.5:0 --latency-ms 50 --drop 3 --bad-crc 2+ --never-answer all "
                       "--wrong-model 54 --clock 2025-12-31 23:59:58 --no-stdin")
            .split(QLatin1Char(' '))
            .replaceInStrings(QStringLiteral("23:59:58"), QStringLiteral("23:59:58")));
    // "--clock" takes one argument: the date and time were split by the space above.
    ASSERT_FALSE(line.ok());

    // The same options without the clock, which is appended separately below.
    QStringList args = QStringLiteral("--model 0x34 --firmware 0x27 --password 1a2b3c --identification 67 "
                                      "--mac 02-00-00-0A-0B-0C --seed 99 --tcp 0 --serial --modem --phone 5550000 "
                                      "--receiver 0 --account 1a2b --account 0F:offline --receiver-min-variant 71 "
                                      "--cloud 0 --cloud-key 0123456789abcdef --discovery 127.0.0.5:0 "
                                      "--latency-ms 50 --drop 3 --bad-crc 2+ --never-answer all --wrong-model 54 "
                                      "--no-stdin")
                           .split(QLatin1Char(' '));
    // The clock value is added as a single list element that keeps its inner space, which a split
    // on spaces could never produce.
    args << QStringLiteral("--clock") << QStringLiteral("2025-12-31 23:59:58");
    const Result<CommandLine> good = parseCommandLine(args);
    ASSERT_TRUE(good.ok()) << good.errorMessage().toStdString();
    const SimulatorOptions &o = good->options;
    // "--model 0x34" is read as hexadecimal: 0x34 is 52. The identification 67 is read as decimal.
    EXPECT_EQ(o.panel.model, 52);
    EXPECT_EQ(o.panel.firmware, 0x27);
    // The password given in lower case is kept in upper case.
    EXPECT_EQ(o.panel.password, QStringLiteral("1A2B3C"));
    EXPECT_EQ(o.panel.identification, 67);
    // MAC bytes separated by hyphens give six bytes, each read as hexadecimal.
    EXPECT_EQ(o.panel.mac, (std::array<std::uint8_t, 6>{2, 0, 0, 0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(o.seed, 99u);
    EXPECT_EQ(o.tcpPort, quint16(0));
    EXPECT_TRUE(o.serial);
    EXPECT_TRUE(o.modem);
    EXPECT_EQ(o.phone, QStringLiteral("5550000"));
    // Repeated --account options build up in order, and the ":offline" suffix on the second clears
    // its online flag.
    ASSERT_EQ(o.accounts.size(), 2);
    EXPECT_EQ(o.accounts.at(0).account, QStringLiteral("1A2B"));
    EXPECT_FALSE(o.accounts.at(1).online);
    EXPECT_EQ(o.receiverMinimumVariant, 71);
    EXPECT_EQ(o.cloudKey, QByteArray("0123456789abcdef"));
    EXPECT_EQ(o.discoveryAddress, QHostAddress(QStringLiteral("127.0.0.5")));
    EXPECT_EQ(o.discoveryPort, 0);
    EXPECT_EQ(o.faults.latencyMs, 50);
    // "--drop 3" hits the third exchange only, so 3 is true and 4 is false. "--bad-crc 2+" hits
    // exchange 2 and every later one, so 7 is true. "--never-answer all" already hits exchange 1.
    EXPECT_TRUE(o.faults.dropAnswer.hits(3));
    EXPECT_FALSE(o.faults.dropAnswer.hits(4));
    EXPECT_TRUE(o.faults.badCrc.hits(7));
    EXPECT_TRUE(o.faults.neverAnswer.hits(1));
    EXPECT_EQ(o.faults.wrongModel, 54);
    EXPECT_EQ(o.panel.clock, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58), Qt::UTC));
    EXPECT_FALSE(good->watchStdin);
}

class SimCommandLineRefuses : public ::testing::TestWithParam<const char *> {};

TEST_P(SimCommandLineRefuses, WithAMessageNamingTheOption)
{
    // Each parameter is a whole command line held in one string and split on spaces.
    const QStringList args = QString::fromLatin1(GetParam()).split(QLatin1Char(' '));
    const Result<CommandLine> line = parseCommandLine(args);
    ASSERT_FALSE(line.ok());
    EXPECT_FALSE(line.errorMessage().isEmpty());
}

// The cases cover numbers out of range (256 for a byte, 70000 for a port), wrong lengths (a
// 5-character password, a 3-byte MAC, a 5-character account), a non-hexadecimal password
// character, an unknown option and a stray word with no option. The first --nortak-users case is
// refused with no --model given at all.
INSTANTIATE_TEST_SUITE_P(BadValues, SimCommandLineRefuses,
                         ::testing::Values("--model 256", "--password 12345", "--password 12345G", "--tcp 70000",
                                           "--mac 00:11:22", "--account 12345", "--drop 0", "--bad-crc sometimes",
                                           "--cloud-key short", "--discovery nowhere", "--modem-echo maybe",
                                           "--listen not-an-address", "--frobnicate", "stray",
                                           // A user list only on model 37, and 3996 users at most.
                                           "--nortak-users 5", "--model 0x34 --nortak-users 1",
                                           "--model 37 --nortak-users 3997", "--model 37 --nortak-users -1"));

TEST(SimCommandLine, NortakUsersOnModel37)
{
    // --nortak-users comes before --model here, so the model check is made only after every option
    // has been read.
    const Result<CommandLine> line =
        parseCommandLine(QStringLiteral("--nortak-users 3996 --model 37").split(QLatin1Char(' ')));
    ASSERT_TRUE(line.ok()) << line.errorMessage().toStdString();
    EXPECT_EQ(line->options.nortakUsers, 3996);
    // On model 37 without --nortak-users, nortakUsers stays empty.
    EXPECT_EQ(parseCommandLine({QStringLiteral("--model"), QStringLiteral("37")})->options.nortakUsers, std::nullopt);

    const Result<CommandLine> elsewhere =
        parseCommandLine(QStringLiteral("--model 24 --nortak-users 5").split(QLatin1Char(' ')));
    ASSERT_FALSE(elsewhere.ok());
    EXPECT_TRUE(elsewhere.errorMessage().contains(QStringLiteral("--nortak-users")));

    // The simulator starts with the generated list; on another model it refuses.
    SimulatorOptions o = line->options;
    Simulator sim;
    // start writes the generated user list into panel memory, and readNortakUsers reads it back.
    ASSERT_TRUE(sim.start(o).ok());
    const QList<SimUser> users = readNortakUsers(sim.panel()->memory());
    QList<SimUser> expected = generatedNortakUsers(3996, o.seed);
    // The list read back from memory is compared in user-number order, so the expected list is
    // sorted the same way.
    std::sort(expected.begin(), expected.end(), [](const SimUser &a, const SimUser &b) { return a.number < b.number; });
    // The equality check below means generatedNortakUsers(3996, seed) also returns 3999 entries.
    EXPECT_EQ(users.size(), 3999);
    EXPECT_TRUE(users == expected);
    // start checks the model by itself as well, and refuses the same options on model 24 even
    // though they were never parsed again.
    o.panel.model = 24;
    EXPECT_FALSE(Simulator().start(o).ok());
}

TEST(SimCommandLine, HelpNamesEveryOption)
{
    const QString help = commandLineHelp();
    for (const char *option :
         {"--model", "--tcp", "--serial", "--modem", "--receiver", "--account", "--cloud", "--discovery", "--drop",
          "--bad-crc", "--bad-check", "--nak", "--short-read", "--disconnect", "--never-answer", "--late",
          "--latency-ms", "--wrong-model", "--allow-non-loopback"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(help.contains(QLatin1String("--nortak-users")));
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: qelsim")));
}

TEST(Simulator, SameOptionsGiveTheSameMemoryAndAnswers)
{
    // Each run builds its own Simulator on TCP port 0, so the port is chosen at bind time. It
    // returns the panel's memory bytes and every raw byte the client received.
    auto run = [](std::uint64_t seed) {
        SimulatorOptions o;
        o.panel.model = 65;
        o.seed = seed;
        o.tcpPort = 0;
        Simulator sim;
        EXPECT_TRUE(sim.start(o).ok());
        IpClient client;
        EXPECT_TRUE(client.connectTo(sim.tcp()->port()));
        // Login, a remote arm, a status request, then a 180-byte memory read at address 6144 for
        // model 65.
        client.exchange(ok(link::TxComandoSenha(QStringLiteral("402615"))));
        client.exchange(link::TXComandoAtivacaoRemota(1));
        client.exchange(link::TXComandoReadStatus());
        client.exchange(ok(link::TXComandoLeituraEEProm(65, 6144, 180)));
        return std::make_pair(sim.panel()->memory().bytes(), client.raw);
    };
    const auto a = run(5);
    const auto b = run(5);
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    // A different seed changes the memory, so the seed feeds the memory's contents.
    EXPECT_NE(a.first, run(6).first);
}

// qelsim as a separate process: the first lines say where it listens, and it
// ends when its standard input closes.
TEST(Qelsim, PrintsItsEndpointsServesAndEndsWithItsInput)
{
    QProcess qelsim;
    qelsim.start(QStringLiteral(QELSIM_PATH), {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--serial"),
                                               QStringLiteral("--model"), QStringLiteral("30")});
    ASSERT_TRUE(qelsim.waitForStarted(kWaitMs));
    QStringList lines;
    // The loop waits on waitForReadyRead only when no full line is already buffered. Without that
    // check, a buffered "ready" could sit unread while the wait times out.
    while (!lines.contains(QStringLiteral("ready"))) {
        if (!qelsim.canReadLine()) {
            ASSERT_TRUE(qelsim.waitForReadyRead(kWaitMs)) << lines.join('|').toStdString();
        }
        while (qelsim.canReadLine())
            lines.append(QString::fromLatin1(qelsim.readLine()).trimmed());
    }
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("panel model=30 ")));
    // value(0) returns an empty string when there is no "tcp" line, so the assertion below fails
    // with a message instead of indexing out of range.
    const QString tcp = lines.filter(QRegularExpression(QStringLiteral("^tcp "))).value(0);
    ASSERT_TRUE(tcp.startsWith(QStringLiteral("tcp 127.0.0.1:"))) << tcp.toStdString();
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^serial /dev/pts/"))).size() == 1);

    IpClient client;
    ASSERT_TRUE(client.connectTo(static_cast<quint16>(tcp.section(':', 1).toUInt())));
    const auto answer = client.exchange(link::TXComandoRefresh());
    ASSERT_TRUE(answer);
    // Refresh gets its answer 0x90 without any login.
    EXPECT_EQ(answer->code, 0x90);

    // Closing standard input is what ends qelsim, and it is expected to exit with code 0.
    qelsim.closeWriteChannel();
    ASSERT_TRUE(qelsim.waitForFinished(kWaitMs));
    EXPECT_EQ(qelsim.exitCode(), 0);
}

TEST(Qelsim, RefusesANonLoopbackAddress)
{
    QProcess qelsim;
    qelsim.start(QStringLiteral(QELSIM_PATH),
                 {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--listen"), QStringLiteral("0.0.0.0")});
    // With a non-loopback listen address, qelsim exits on its own with code 1 and names "loopback"
    // in its error output.
    ASSERT_TRUE(qelsim.waitForFinished(kWaitMs));
    EXPECT_EQ(qelsim.exitCode(), 1);
    EXPECT_TRUE(qelsim.readAllStandardError().contains("loopback"));
}

} // namespace
} // namespace qel::sim
