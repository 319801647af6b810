// The connection window's behaviour without widgets: the automatic
// connection, the three meanings of "&Conectar" and the buttons' states,
// against the simulator's receiver on 127.0.0.1.
#include "SessionTestSupport.h"

#include "base/ModelCatalogue.h"
#include "link/io/MemoryTransport.h"
#include "link/io/TcpTransport.h"
#include "link/modem/ModemLink.h"
#include "link/setup/ConexaoController.h"
#include "sim/SimPanel.h"
#include "sim/SimReceiver.h"
#include "sim/Simulator.h"
#include "support/TempHome.h"

namespace qel::link {
namespace {

using namespace qel::link::test;

// Fixture that wires a real ConexaoController to a simulator over TCP on loopback. The clock is
// driven by hand, so the automatic-connect delay passes only when a test advances it.
class Controller : public ::testing::Test {
protected:
    // Starts the simulator with one receiver account, 1A2B, online or not, and points the
    // controller at it. Port 0 is passed and the receiver's port is read back afterwards, so the
    // factory can only be set after start succeeds.
    void start(bool accountOnline, LinkOperation op, std::uint8_t model = 52)
    {
        sim::SimulatorOptions options;
        options.panel.model = model;
        options.receiverPort = 0;
        options.accounts = {sim::AccountOption{QStringLiteral("1A2B"), accountOnline}};
        const Status started = simulator.start(options);
        ASSERT_TRUE(started.ok()) << started.errorMessage().toStdString();
        SessionSetup setup = simulatorSetup(op);
        setup.model = model;
        ConnectionPlan plan;
        plan.account.account = QStringLiteral("1A2B");
        controller.setSetup(setup, plan);
        const quint16 port = simulator.receiver()->port();
        controller.setTransportFactory(
            [port](ConnectionKind) { return std::make_unique<TcpTransport>(QStringLiteral("127.0.0.1"), port); });
        // Signals are collected into the lists below so tests can assert on their order and count
        // once waitFor returns.
        QObject::connect(&controller, &ConexaoController::lastKindChosen, [this](ConnectionKind k) { kinds << k; });
        QObject::connect(&controller, &ConexaoController::closeRequested, [this](bool ok) { closes << ok; });
        QObject::connect(&connector, &LinkConnector::ended, [this](int) { ++ended; });
        QObject::connect(&controller, &ConexaoController::noticeRequested,
                         [this](ConexaoController::Notice n) { notices << n; });
    }
    // Inputs for model 52 with both addresses on loopback; receiverPort needs start() to have run
    // first.
    ConnectionInputs inputs() const
    {
        ConnectionInputs in;
        in.model = 52;
        in.lastKind = 2;
        in.panelAddress = QStringLiteral("127.0.0.1");
        in.receiverAddress = QStringLiteral("127.0.0.1");
        in.receiverPort = simulator.receiver()->port();
        return in;
    }

    qel::test::TempHome home;
    sim::Simulator simulator;
    ManualClock clock;
    MemoryImages images;
    // Declaration order matters because members are built top-down: the session gets the clock and
    // images, the connector gets the session, and the controller gets all three already
    // constructed.
    ConexaoSession session{clock, images};
    LinkConnector connector{clock, session};
    ConexaoController controller{clock, session, connector};
    QList<ConnectionKind> kinds;
    QList<bool> closes;
    QList<ConexaoController::Notice> notices;
    int ended = 0;
};

TEST_F(Controller, AutomaticConnectionTwoConnectsTheReceiverAccountAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(start(true, LinkOperation::Connect));
    controller.begin(inputs(), 2);
    // Before the delay runs out the Ethernet choice is shown checked. Only after kAutomaticDelayMs
    // does the receiver account take over and the connect begin, which disables the group and the
    // close button.
    EXPECT_TRUE(controller.choices().ethernet.checked);
    clock.advance(ConexaoController::kAutomaticDelayMs);
    EXPECT_TRUE(controller.choices().receiver.checked);
    EXPECT_EQ(controller.connectText(), QStringLiteral("&Desconecta"));
    EXPECT_FALSE(controller.groupEnabled());
    EXPECT_FALSE(controller.closeEnabled());
    // The connect runs over real sockets, so the test polls until closeRequested arrives; on a
    // timeout the failure text explains why.
    ASSERT_TRUE(waitFor([&] { return !closes.isEmpty(); })) << connector.failureText().toStdString();
    EXPECT_EQ(closes, QList<bool>{true});
    EXPECT_EQ(kinds, QList<ConnectionKind>{ConnectionKind::ReceiverAccount});
    // "&Desconecta" on the established session ends it.
    controller.pressConnect(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return ended > 0; }));
    EXPECT_EQ(controller.connectText(), QStringLiteral("&Conectar"));
    EXPECT_TRUE(controller.closeEnabled());
}

// After a failed connect the window offers the choices again at once with
// the way just tried still chosen: one click retries.
TEST_F(Controller, AfterAFailedConnectTheChoiceStaysAndConectarRetries)
{
    // The account is offline, so the connect fails and ended fires without any closeRequested.
    ASSERT_NO_FATAL_FAILURE(start(false, LinkOperation::Connect));
    controller.begin(inputs());
    EXPECT_TRUE(controller.choices().ethernet.checked);
    controller.pressConnect(ConnectionKind::ReceiverAccount);
    ASSERT_TRUE(waitFor([&] { return ended > 0; }));
    EXPECT_EQ(controller.connectText(), QStringLiteral("&Conectar"));
    EXPECT_TRUE(controller.groupEnabled());
    EXPECT_TRUE(controller.closeEnabled());
    EXPECT_EQ(controller.choices().checkedKind(), ConnectionKind::ReceiverAccount);
    // Pressing again with the still-checked kind starts a second attempt, recorded in kinds, while
    // no close has been requested.
    controller.pressConnect(controller.choices().checkedKind());
    EXPECT_EQ(kinds, (QList<ConnectionKind>{ConnectionKind::ReceiverAccount, ConnectionKind::ReceiverAccount}));
    EXPECT_TRUE(closes.isEmpty());
}

TEST_F(Controller, AfterAFailedTransferConectarGivesItUp)
{
    // When the operation is a transfer, a failure leaves the group disabled. The next press gives
    // the transfer up, re-enables the group and requests a close with false.
    ASSERT_NO_FATAL_FAILURE(start(false, LinkOperation::DownloadConfiguration));
    controller.begin(inputs());
    controller.pressConnect(ConnectionKind::ReceiverAccount);
    ASSERT_TRUE(waitFor([&] { return ended > 0; }));
    EXPECT_EQ(controller.connectText(), QStringLiteral("&Conectar"));
    EXPECT_FALSE(controller.groupEnabled());
    EXPECT_TRUE(controller.closeEnabled());
    controller.pressConnect(ConnectionKind::ReceiverAccount);
    EXPECT_TRUE(controller.groupEnabled());
    EXPECT_EQ(closes, QList<bool>{false});
    EXPECT_TRUE(controller.cancelledTransfer());
}

// The window shown again on an established session for a transfer that then
// fails: "&Conectar" gives the transfer up instead of connecting anew (a new
// connection would report success for a transfer that never completed).
TEST_F(Controller, AfterAFailedTransferOnAnEstablishedSessionConectarGivesItUp)
{
    ASSERT_NO_FATAL_FAILURE(start(true, LinkOperation::Connect));
    controller.begin(inputs());
    controller.pressConnect(ConnectionKind::ReceiverAccount);
    ASSERT_TRUE(waitFor([&] { return !closes.isEmpty(); })) << connector.failureText().toStdString();
    ASSERT_EQ(closes, QList<bool>{true});

    // A fault is armed three exchanges ahead so the download starts on the live session and breaks
    // partway through.
    simulator.panel()->faults().disconnect = sim::FaultTrigger::at(simulator.panel()->exchangeCount() + 3);
    controller.beginTransfer(inputs(), LinkOperation::DownloadConfiguration, 0);
    EXPECT_FALSE(controller.closeEnabled());
    ASSERT_TRUE(waitFor([&] { return ended > 0; }));
    EXPECT_EQ(controller.connectText(), QStringLiteral("&Conectar"));
    EXPECT_TRUE(controller.closeEnabled());
    controller.pressConnect(ConnectionKind::ReceiverAccount);
    EXPECT_EQ(closes, (QList<bool>{true, false}));
    EXPECT_TRUE(controller.cancelledTransfer());
    EXPECT_EQ(kinds.size(), 1) << "no new connection was started";
}

TEST_F(Controller, ThePhoneLineNeedsAnAvailableModem)
{
    ASSERT_NO_FATAL_FAILURE(start(true, LinkOperation::Connect));
    int unavailable = 0;
    QObject::connect(&controller, &ConexaoController::modemUnavailable, [&] { ++unavailable; });
    controller.begin(inputs());
    // The fixture has no ModemLink, so choosing the phone line raises modemUnavailable, starts
    // nothing and leaves the choices enabled.
    controller.pressConnect(ConnectionKind::PhoneModem);
    EXPECT_EQ(unavailable, 1);
    EXPECT_TRUE(kinds.isEmpty());
    EXPECT_TRUE(controller.groupEnabled());
}

// Closing the modem for new settings while the panel is reached another way
// leaves that connection as it is.
TEST(ControllerWithModem, TheModemEndingDoesNotEndAnEthernetConnection)
{
    qel::test::TempHome home;
    ManualClock clock;
    MemoryImages images;
    ConexaoSession session(clock, images);
    LinkConnector connector(clock, session);
    // The controller gets a ModemLink on its own MemoryTransport, while the Ethernet connect uses
    // a separate MemoryTransport from the factory.
    ModemLink modem(clock, session);
    MemoryTransport modemPort;
    modem.setPort(modemPort, {});
    ConexaoController controller(clock, session, connector, &modem);
    controller.setSetup(simulatorSetup(LinkOperation::Connect), ConnectionPlan{});
    controller.setTransportFactory([](ConnectionKind) { return std::make_unique<MemoryTransport>(); });
    ConnectionInputs in;
    in.model = 52;
    in.panelAddress = QStringLiteral("127.0.0.1");
    controller.begin(in);
    controller.pressConnect(ConnectionKind::Ethernet);
    // With in-memory transports the link is already up when pressConnect returns, without waiting.
    ASSERT_TRUE(session.linkUp());
    // Cancelling the modem leaves the Ethernet session and the button states as they were; only
    // cancelling the session itself restores &Conectar.
    modem.CancelaConexao();
    EXPECT_EQ(controller.connectText(), QStringLiteral("&Desconecta"));
    EXPECT_FALSE(controller.closeEnabled());
    EXPECT_TRUE(session.linkUp());
    session.CancelaConexao();
    EXPECT_EQ(controller.connectText(), QStringLiteral("&Conectar"));
}

// The GPRS communicator reminds the operator of firmware updates at a
// connect, except when the command line started it.
class UpdateReminder : public Controller, public ::testing::WithParamInterface<int> {};

TEST_P(UpdateReminder, ComesWithAConnectNotStartedFromTheCommandLine)
{
    // Parameter 0 connects by pressing and 2 waits out the automatic delay; the name generator
    // below labels them Operator and CommandLine.
    const int automatic = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(true, LinkOperation::Connect, model::QELGalvir));
    ConnectionInputs in = inputs();
    in.model = model::QELGalvir;
    controller.begin(in, automatic);
    if (automatic == 2)
        clock.advance(ConexaoController::kAutomaticDelayMs);
    else
        controller.pressConnect(ConnectionKind::ReceiverAccount);
    // Waits for either outcome, so a failed connect ends the wait instead of timing out; the next
    // line tells the two outcomes apart.
    ASSERT_TRUE(waitFor([&] { return !closes.isEmpty() || ended > 0; })) << connector.failureText().toStdString();
    EXPECT_EQ(closes, QList<bool>{true});
    // The reminder notice is expected only for the connect started by pressing.
    EXPECT_EQ(notices.contains(ConexaoController::Notice::UpdateReminder), automatic != 2);
    // Asks the session to disconnect and waits for ended, so no connection outlives the test.
    session.SolicitaDesconexao();
    ASSERT_TRUE(waitFor([&] { return ended > 0; }));
}

INSTANTIATE_TEST_SUITE_P(Controller, UpdateReminder, ::testing::Values(0, 2),
                         [](const auto &info) { return info.param == 2 ? "CommandLine" : "Operator"; });

} // namespace
} // namespace qel::link
