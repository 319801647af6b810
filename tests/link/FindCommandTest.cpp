// qelctl find on loopback addresses only: two simulated panels answer on
// 127.0.0.2 and 127.0.0.5, every other 127.0.0.x refuses.

#include "cli/FindCommand.h"

#include "sim/SimDiscovery.h"
#include "sim/Simulator.h"
#include "support/CliRun.h"
#include "support/SimulatorSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace qel::cli {
namespace {

// Starts two simulated panels on loopback before each test; nothing listens on the other addresses
// in 127.0.0.x.
class FindCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first panel gets port 0 and its discovery port is read back. The second is started
        // on that same port, so a single --port value reaches both.
        startPanel("127.0.0.2", 0, {0x00, 0x1A, 0x3F, 0x00, 0x00, 0x02});
        ASSERT_FALSE(panels.empty());
        port = QString::number(panels[0]->discovery()->port());
        startPanel("127.0.0.5", panels[0]->discovery()->port(), {0x00, 0x1A, 0x3F, 0xAB, 0xCD, 0xEF});
    }

    void startPanel(const char *address, quint16 atPort, std::array<std::uint8_t, 6> mac)
    {
        test::startDiscoveryPanel(panels, address, atPort, mac);
    }

    std::vector<std::unique_ptr<sim::Simulator>> panels;
    QString port;
    QString out, err;
};

TEST_F(FindCommand, ListsThePanelsOfTheGivenSubnet)
{
    ASSERT_EQ(test::runCli(runFind, {"--prefix", "127.0.0.", "--port", port, "--timeout", "2000"}, out, err), 0)
        << err.toStdString();
    // Each line is the address padded to 16 columns and the MAC in dashed hex, in ascending host
    // order; the count goes to the error stream.
    EXPECT_EQ(out, "127.0.0.2       00-1A-3F-00-00-02\n"
                   "127.0.0.5       00-1A-3F-AB-CD-EF\n");
    EXPECT_TRUE(err.endsWith("2 panel(s) found\n")) << err.toStdString();

    ASSERT_EQ(test::runCli(runFind, {"--prefix=127.0.0.", "--port", port, "--json"}, out, err), 0) << err.toStdString();
    const QJsonArray found = QJsonDocument::fromJson(out.toUtf8()).array();
    ASSERT_EQ(found.size(), 2);
    // In the JSON output, host is the last octet as a number, given beside the full address and
    // the MAC.
    EXPECT_EQ(found[1].toObject()["host"].toInt(), 5);
    EXPECT_EQ(found[1].toObject()["address"].toString(), "127.0.0.5");
    EXPECT_EQ(found[1].toObject()["mac"].toString(), "00-1A-3F-AB-CD-EF");
}

TEST_F(FindCommand, RefusesWhatItCannotScan)
{
    // Each argument set has a usage fault: a prefix without the trailing dot, port 0, a
    // non-numeric timeout, a stray positional argument, or --prefix with no value. Each returns
    // exit code 2, prints nothing on standard output and explains on the error stream.
    for (const QStringList &args :
         {QStringList{"--prefix", "127.0.0"}, QStringList{"--prefix", "127.0.0.", "--port", "0"},
          QStringList{"--prefix", "127.0.0.", "--timeout", "abc"}, QStringList{"--prefix", "127.0.0.", "extra"},
          QStringList{"--prefix"}}) {
        EXPECT_EQ(test::runCli(runFind, args, out, err), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(out.isEmpty());
        EXPECT_FALSE(err.isEmpty());
    }
}

} // namespace
} // namespace qel::cli
