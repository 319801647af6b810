// The LAN finder's scanner on loopback addresses only: simulated panels
// answering the probe on 127.0.0.2, .5 and .9, a host that accepts and stays
// silent, hosts with answers that are too short or of another command, and
// every other 127.0.0.x refusing.

#include "link/setup/PanelScanner.h"

#include "link/setup/LocalSubnets.h"

#include "sim/SimDiscovery.h"
#include "sim/Simulator.h"
#include "support/SimulatorSupport.h"
#include "support/Waiting.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace qel::link {
namespace {

TEST(DiscoveryAnswer, GivesTheMacOfAWholeAnswerOnly)
{
    const struct {
        QByteArray answer;
        std::optional<QString> mac;
    } cases[] = {
        {QByteArray("\x07\xC4\x00\x1A\x3F\x0B\x0C\xFD\x55", 9), QStringLiteral("00-1A-3F-0B-0C-FD")},
        // Bytes 3 to 8 are the MAC: eight bytes hold it, the check may follow later.
        {QByteArray("\x07\xC4\x00\x1A\x3F\x0B\x0C\xFD", 8), QStringLiteral("00-1A-3F-0B-0C-FD")},
        {QByteArray("\x07\xC4\x00\x1A\x3F\x0B\x0C", 7), std::nullopt},
        {QByteArray("\x07\xC5\x00\x1A\x3F\x0B\x0C\xFD\x55", 9), std::nullopt},
        {QByteArray(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(discoveryMac(c.answer), c.mac) << c.answer.toHex().toStdString();
    EXPECT_EQ(discoveryRequest(), QByteArray("\x01\xC4\x3A", 3));
}

TEST(SubnetPrefix, OfAnAddressAndAsGiven)
{
    EXPECT_EQ(subnetPrefix("192.168.0.37"), QStringLiteral("192.168.0."));
    EXPECT_EQ(subnetPrefix(" 10.1.2.3 "), QStringLiteral("10.1.2."));
    EXPECT_EQ(subnetPrefix("fe80::1"), std::nullopt);
    EXPECT_EQ(subnetPrefix("painel"), std::nullopt);
    for (const char *good : {"192.168.0.", "10.0.0.", "0.0.0.", "255.255.255."})
        EXPECT_TRUE(isSubnetPrefix(good)) << good;
    for (const char *bad : {"192.168.0", "192.168.0.1", "192.168.256.", "10.0..", "a.b.c.", "1.2.3.4.", "", "+1.2.3."})
        EXPECT_FALSE(isSubnetPrefix(bad)) << bad;
}

// The subnets offered: connected Ethernet or WiFi adapters' IPv4 addresses,
// one per prefix, never loopback or link-local.
TEST(ScanSubnets, OfConnectedEthernetAdaptersOnly)
{
    const QList<LocalAdapter> adapters{
        {"lo", false, true, {"127.0.0.1"}},    {"eth0", true, true, {"192.168.0.37", "192.168.0.38", "169.254.3.4"}},
        {"eth1", true, false, {"10.0.0.5"}},   {"wlan0", true, true, {"10.1.2.3"}},
        {"tun0", false, true, {"172.16.0.2"}}, {"eth2", true, true, {"127.0.1.1"}},
    };
    const QList<LocalSubnet> expected{{"192.168.0.", "192.168.0.37", "eth0"}, {"10.1.2.", "10.1.2.3", "wlan0"}};
    EXPECT_EQ(scanSubnets(adapters), expected);
    EXPECT_TRUE(scanSubnets({}).isEmpty());
}

// A host that accepts the probe and answers `answer`, then closes; with an
// empty answer it says nothing and keeps the connection open.
class FakeHost : public QObject {
public:
    FakeHost(const QString &address, quint16 port, QByteArray answer) : m_answer(std::move(answer))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress(address), port)) << address.toStdString();
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++accepted;
                if (m_answer.isEmpty())
                    continue;
                connect(socket, &QTcpSocket::readyRead, socket, [socket, answer = m_answer] {
                    socket->readAll();
                    socket->write(answer);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    int accepted = 0;

private:
    QTcpServer m_server;
    QByteArray m_answer;
};

class PanelScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first panel takes a free port; the others listen on it at
        // their own addresses.
        startPanel("127.0.0.2", 0, {0x00, 0x1A, 0x3F, 0x00, 0x00, 0x02});
        ASSERT_FALSE(panels.empty());
        port = panels[0]->discovery()->port();
        startPanel("127.0.0.5", port, {0x00, 0x1A, 0x3F, 0x00, 0x00, 0x05});
        startPanel("127.0.0.9", port, {0x00, 0x1A, 0x3F, 0xAB, 0xCD, 0xEF});
        silent = std::make_unique<FakeHost>("127.0.0.7", port, QByteArray());
        tooShort = std::make_unique<FakeHost>("127.0.0.11", port, QByteArray("\x07\xC4\x00\x1A\x3F\x00\x00", 7));
        otherCommand =
            std::make_unique<FakeHost>("127.0.0.12", port, QByteArray("\x07\xC5\x00\x1A\x3F\x00\x00\x0C\x00", 9));
    }

    void startPanel(const char *address, quint16 atPort, std::array<std::uint8_t, 6> mac)
    {
        test::startDiscoveryPanel(panels, address, atPort, mac);
    }

    PanelScanner::Options options() const
    {
        PanelScanner::Options o;
        o.prefix = QStringLiteral("127.0.0.");
        o.ownAddress = QStringLiteral("127.0.0.1");
        o.port = port;
        o.timeoutMs = 1500;
        return o;
    }

    ManualClock clock;
    std::vector<std::unique_ptr<sim::Simulator>> panels;
    std::unique_ptr<FakeHost> silent, tooShort, otherCommand;
    quint16 port = 0;
};

TEST_F(PanelScannerTest, ListsTheAnsweringPanelsInHostOrderAndEndsWhenEveryProbeHasEnded)
{
    PanelScanner scanner(clock);
    QSignalSpy progress(&scanner, &PanelScanner::progress);
    QSignalSpy finished(&scanner, &PanelScanner::finished);
    ASSERT_TRUE(scanner.start(options()));
    EXPECT_FALSE(scanner.start(options())) << "one scan at a time";
    EXPECT_EQ(scanner.total(), 254) << "hosts 0..254 but this machine's";

    // Every probe but the silent host's ends on its own.
    ASSERT_TRUE(test::waitFor([&] { return scanner.done() == 253; }));
    EXPECT_TRUE(scanner.running());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(silent->accepted, 1);
    clock.advance(1500);
    ASSERT_TRUE(test::waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(scanner.running());
    EXPECT_EQ(progress.count(), 254);
    EXPECT_EQ(progress.last().at(0).toInt(), 254);

    const QList<FoundPanel> expected{{2, "127.0.0.2", "00-1A-3F-00-00-02"},
                                     {5, "127.0.0.5", "00-1A-3F-00-00-05"},
                                     {9, "127.0.0.9", "00-1A-3F-AB-CD-EF"}};
    EXPECT_EQ(scanner.found(), expected);
    EXPECT_EQ(tooShort->accepted, 1);
    EXPECT_EQ(otherCommand->accepted, 1);
    for (const auto &panel : panels)
        EXPECT_EQ(panel->discovery()->probes(), 1);
}

TEST_F(PanelScannerTest, RefusesAPrefixItCannotScan)
{
    PanelScanner scanner(clock);
    PanelScanner::Options o = options();
    o.prefix = QStringLiteral("127.0.0");
    EXPECT_FALSE(scanner.start(o));
    EXPECT_FALSE(scanner.running());
}

// Stopping (closing the window) ends every probe at once: nothing is left to
// wait for and no signal follows.
TEST_F(PanelScannerTest, StopEndsEveryProbeAtOnce)
{
    auto scanner = std::make_unique<PanelScanner>(clock);
    QSignalSpy finished(scanner.get(), &PanelScanner::finished);
    PanelScanner::Options o = options();
    o.concurrent = 8;
    ASSERT_TRUE(scanner->start(o));
    ASSERT_TRUE(test::waitFor([&] { return silent->accepted == 1; }));
    scanner->stop();
    EXPECT_FALSE(scanner->running());
    const int done = scanner->done();
    EXPECT_LT(done, 254);
    clock.advance(10000);
    test::drainPostedEvents();
    EXPECT_EQ(scanner->done(), done);
    EXPECT_EQ(finished.count(), 0);
    scanner.reset();
    test::drainPostedEvents();
}

} // namespace
} // namespace qel::link
