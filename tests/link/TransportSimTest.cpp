// The receiver-account and cloud links end to end: the set-up dialogue and
// then the session on the same socket, against the simulator's receiver and
// cloud on 127.0.0.1.
#include "SessionTestSupport.h"
#include "TraceFileSupport.h"

#include "base/Settings.h"
#include "link/io/TcpTransport.h"
#include "link/setup/LinkConnector.h"
#include "sim/SimCloud.h"
#include "sim/SimReceiver.h"
#include "sim/Simulator.h"
#include "support/TempHome.h"

namespace qel::link {
namespace {

using namespace qel::link::test;

constexpr std::uint8_t kModel = 52;
const QString kAccount = QStringLiteral("1A2B");

class TransportSim : public ::testing::Test {
protected:
    // `adjust` runs after the defaults are set, so a case can override any of them before the
    // simulator starts.
    void startSimulator(const std::function<void(sim::SimulatorOptions &)> &adjust)
    {
        sim::SimulatorOptions options;
        options.panel.model = kModel;
        options.panel.password = QStringLiteral("402615");
        options.seed = 5;
        options.receiverPort = 0;
        options.accounts = {sim::AccountOption{kAccount, true}};
        options.cloudPort = 0;
        adjust(options);
        const Status started = simulator.start(options);
        ASSERT_TRUE(started.ok()) << started.errorMessage().toStdString();
        // `ended` stays -1 until the connector ends; the `waitFor` conditions below test `ended >=
        // 0` for this reason.
        QObject::connect(&connector, &LinkConnector::ended, [this](int state) { ended = state; });
        QObject::connect(&connector, &LinkConnector::situationChanged, [this](const QString &t) { situations << t; });
        QObject::connect(&session, &ConexaoSession::succeeded, [this](LinkOperation op) { successes << op; });
    }

    void connect(ConnectionKind kind, LinkOperation op, const ConnectionPlan &plan)
    {
        // Only `Cloud` goes to the cloud port; every other kind goes to the receiver port.
        const quint16 port = kind == ConnectionKind::Cloud ? simulator.cloud()->port() : simulator.receiver()->port();
        // The transport is kept as a member so that it lives as long as the connector uses it; a
        // second `connect` on the same fixture would destroy the first transport.
        transport = std::make_unique<TcpTransport>(QStringLiteral("127.0.0.1"), port);
        // The session is configured before `IniciaConexao`, so the session that follows the set-up
        // dialogue already has its setup.
        ASSERT_TRUE(session.configure(simulatorSetup(op, kind)).ok());
        connector.IniciaConexao(*transport, plan);
    }
    ConnectionPlan accountPlan(const QString &account = kAccount) const
    {
        ConnectionPlan plan;
        plan.account.account = account;
        return plan;
    }
    ConnectionPlan cloudPlan(bool aes) const
    {
        ConnectionPlan plan;
        // Uses the same MAC that the simulator's panel is expected to have;
        // `UnknownPanelInTheCloud` in the command tests shows that a different last byte is not
        // found.
        plan.mac = parseCloudMac(QStringLiteral("00:1A:3F:00:00:01"));
        plan.aes = aes;
        plan.aesKey = settings::cloudChaveAes();
        return plan;
    }
    bool downloaded()
    {
        // Waits up to 30000 ms for either a success or an end, and returns true only on success;
        // an end without success stops the wait early instead of running out the timeout.
        return waitFor([&] { return !successes.isEmpty() || ended >= 0; }, 30000) && !successes.isEmpty();
    }
    void expectWholeImage()
    {
        for (const AddressRange &r : memoryRanges(MemoryArea::Configuration, kModel, 0x30))
            ASSERT_EQ(images.configuration.mid(r.first, r.length()),
                      simulator.panel()->memory().read(int(r.first), r.length()));
    }
    // Keeps only each frame's command byte, so a test can compare the whole dialogue sequence in
    // one `EXPECT_EQ`.
    QList<std::uint8_t> dialogueCommands(const QList<sim::DialogueFrame> &frames) const
    {
        QList<std::uint8_t> out;
        for (const sim::DialogueFrame &f : frames)
            out.append(f.command);
        return out;
    }

    qel::test::TempHome home;
    sim::Simulator simulator;
    // Time moves only when a test calls `advance`, which lets the silent-cloud test place each
    // retry to the millisecond.
    ManualClock clock;
    MemoryImages images;
    std::unique_ptr<Transport> transport;
    // Declared after `clock` and `images` because both take references to them; member order sets
    // construction order.
    ConexaoSession session{clock, images};
    LinkConnector connector{clock, session};
    QList<LinkOperation> successes;
    QStringList situations;
    int ended = -1;
};

TEST_F(TransportSim, DownloadsThroughAReceiverAccount)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator([](sim::SimulatorOptions &) {}));
    connect(ConnectionKind::ReceiverAccount, LinkOperation::DownloadConfiguration, accountPlan());
    ASSERT_TRUE(downloaded()) << connector.failureText().toStdString();
    expectWholeImage();
    EXPECT_EQ(dialogueCommands(simulator.receiver()->dialogue()), (QList<std::uint8_t>{224, 227, 228}));
    EXPECT_TRUE(situations.contains(QStringLiteral("Verificando conta")));
    // With no minimum set in the simulator, the connector reports 69 as the variant.
    EXPECT_EQ(connector.linkVariant(), 69);
}

TEST_F(TransportSim, TheReceiverAcceptedVariantReachesTheSession)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator([](sim::SimulatorOptions &o) {
        // A minimum of 71 makes the same command repeat three times in the dialogue, and the
        // accepted 71 must reach both the connector and the session's setup.
        o.receiverMinimumVariant = 71;
        o.receiverCompanyCode = QStringLiteral("ACME");
    }));
    ConnectionPlan plan = accountPlan();
    plan.account.sendCompanyCode = true;
    plan.account.companyCode = QStringLiteral("ACME");
    connect(ConnectionKind::ReceiverAccount, LinkOperation::DownloadConfiguration, plan);
    ASSERT_TRUE(downloaded()) << connector.failureText().toStdString();
    EXPECT_EQ(connector.linkVariant(), 71);
    EXPECT_EQ(session.setup().linkVariant, 71);
    EXPECT_EQ(dialogueCommands(simulator.receiver()->dialogue()), (QList<std::uint8_t>{224, 227, 227, 227, 228, 234}));
}

struct RefusalCase {
    const char *name;
    std::function<void(sim::SimulatorOptions &)> adjust;
    const char *account;
    int endState;
    const char *failure;
    QList<std::uint8_t> commands;
};
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReceiverRefusal : public TransportSim, public ::testing::WithParamInterface<RefusalCase> {};

// Each refusal must end before any session starts: no success is reported and the simulated panel
// receives nothing.
TEST_P(ReceiverRefusal, EndsBeforeAnySession)
{
    const RefusalCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startSimulator(c.adjust));
    connect(ConnectionKind::ReceiverAccount, LinkOperation::Connect, accountPlan(QString::fromUtf8(c.account)));
    ASSERT_TRUE(waitFor([&] { return ended >= 0; }));
    EXPECT_EQ(ended, c.endState);
    EXPECT_EQ(connector.failureText().toStdString(), c.failure);
    EXPECT_TRUE(successes.isEmpty());
    EXPECT_TRUE(simulator.panel()->received().isEmpty());
    EXPECT_EQ(dialogueCommands(simulator.receiver()->dialogue()), c.commands);
}

INSTANTIATE_TEST_SUITE_P(TransportSim, ReceiverRefusal,
                         ::testing::Values(RefusalCase{"OfflineAccountAfterEveryVariant",
                                                       [](sim::SimulatorOptions &o) {
                                                           // With the account offline, the same command is sent
                                                           // four times after the first before the connector
                                                           // ends with 154.
                                                           o.accounts = {sim::AccountOption{kAccount, false}};
                                                       },
                                                       "1A2B",
                                                       154,
                                                       "A conta configurada para este cliente não está conectada",
                                                       {224, 227, 227, 227, 227}},
                                           RefusalCase{
                                               "ApplicationRefused",
                                               [](sim::SimulatorOptions &o) { o.receiverRefusesApplication = true; },
                                               "1A2B",
                                               156,
                                               "Receptor IP recusou a conexão da aplicação",
                                               {224}},
                                           RefusalCase{"LinkFails",
                                                       [](sim::SimulatorOptions &o) { o.receiverLinkFails = true; },
                                                       "1A2B",
                                                       155,
                                                       "Não foi possível conectar à central",
                                                       {224, 227, 228}}));

// A second connection to an account that already has its session is told 2.
TEST_F(TransportSim, AnAccountInUseIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator([](sim::SimulatorOptions &) {}));
    connect(ConnectionKind::ReceiverAccount, LinkOperation::Connect, accountPlan());
    // The first connection uses `Connect` and is not closed, so its account still has a session
    // when the second connector tries it.
    ASSERT_TRUE(waitFor([&] { return !successes.isEmpty(); })) << connector.failureText().toStdString();

    MemoryImages otherImages;
    ConexaoSession other(clock, otherImages);
    LinkConnector otherConnector(clock, other);
    int otherEnded = -1;
    QObject::connect(&otherConnector, &LinkConnector::ended, [&](int s) { otherEnded = s; });
    TcpTransport second(QStringLiteral("127.0.0.1"), simulator.receiver()->port());
    // Copies the first session's setup, so the second attempt differs only in meeting an account
    // that is already in use.
    SessionSetup setup = session.setup();
    setup.operation = LinkOperation::Connect;
    ASSERT_TRUE(other.configure(setup).ok());
    otherConnector.IniciaConexao(second, accountPlan());
    ASSERT_TRUE(waitFor([&] { return otherEnded >= 0; }));
    EXPECT_EQ(otherEnded, VerificaConta::AccountInUse);
    EXPECT_EQ(otherConnector.failureText().toStdString(), "Já existe conexão para esta conta");
    // Closes the first session once the check is done.
    session.SolicitaDesconexao();
}

class CloudDownload : public TransportSim, public ::testing::WithParamInterface<bool> {};

TEST_P(CloudDownload, DownloadsThroughTheCloud)
{
    const bool aes = GetParam();
    ASSERT_NO_FATAL_FAILURE(startSimulator([](sim::SimulatorOptions &) {}));
    connect(ConnectionKind::Cloud, LinkOperation::DownloadConfiguration, cloudPlan(aes));
    ASSERT_TRUE(downloaded()) << connector.failureText().toStdString();
    expectWholeImage();
    // The cloud sees encrypted frames exactly when the plan asks for AES.
    EXPECT_EQ(simulator.cloud()->sawEncryptedFrames(), aes);
    EXPECT_EQ(dialogueCommands(simulator.cloud()->dialogue()).first(), 229);
}

INSTANTIATE_TEST_SUITE_P(TransportSim, CloudDownload, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Aes" : "Plain"; });

TEST_F(TransportSim, ACloudWithoutThePanelAnswersFD)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator([](sim::SimulatorOptions &o) { o.cloudPanelOffline = true; }));
    connect(ConnectionKind::Cloud, LinkOperation::Connect, cloudPlan(false));
    ASSERT_TRUE(waitFor([&] { return ended >= 0; }));
    EXPECT_EQ(connector.failureText().toStdString(), "Central não conectada na Norvastel Cloud");
    // An answer that the panel is missing ends the dialogue after one attempt, without waiting for
    // a retry.
    EXPECT_EQ(connector.cloudDialogue().attempts(), 1);
}

// Two MAC requests 10 s apart; the second is marked as such (0x46).
TEST_F(TransportSim, ASilentCloudGetsTwoAttemptsThenNoAnswer)
{
    // The cloud answers only from attempt 3 on, and the connector makes two attempts, so neither
    // is answered.
    ASSERT_NO_FATAL_FAILURE(startSimulator([](sim::SimulatorOptions &o) { o.cloudFirstAnsweredAttempt = 3; }));
    connect(ConnectionKind::Cloud, LinkOperation::Connect, cloudPlan(false));
    sim::SimCloud &cloud = *simulator.cloud();
    ASSERT_TRUE(waitFor([&] { return cloud.dialogue().size() == 1; }));
    // 9999 ms is one short of the retry interval, so the second request must not go out yet.
    clock.advance(9999);
    // The second request would have gone out within advance(): the
    // connector counts it as it writes it.
    EXPECT_EQ(connector.cloudDialogue().attempts(), 1);
    // Runs the posted events so that any frame written during `advance` would reach the simulator
    // before the count is checked.
    drainPostedEvents();
    EXPECT_EQ(cloud.dialogue().size(), 1);
    // The last millisecond reaches 10000 ms, and only then does the second request go out.
    clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return cloud.dialogue().size() == 2; }));
    EXPECT_EQ(std::uint8_t(cloud.dialogue().at(0).payload.back()), 0x45);
    EXPECT_EQ(std::uint8_t(cloud.dialogue().at(1).payload.back()), 0x46);
    EXPECT_EQ(ended, -1);
    // Another full interval with no answer ends the dialogue; the failure text is also the last
    // situation shown.
    clock.advance(10000);
    ASSERT_TRUE(waitFor([&] { return ended >= 0; }));
    EXPECT_EQ(connector.failureText().toStdString(), "Não recebeu resposta de Norvastel Cloud");
    EXPECT_EQ(situations.last().toStdString(), "Não recebeu resposta de Norvastel Cloud");
}

TEST_F(TransportSim, TheCloudAnsweringTheSecondAttemptIsEnough)
{
    // The cloud ignores the first attempt and answers the second, which is sent after 10000 ms.
    ASSERT_NO_FATAL_FAILURE(startSimulator([](sim::SimulatorOptions &o) { o.cloudFirstAnsweredAttempt = 2; }));
    connect(ConnectionKind::Cloud, LinkOperation::DownloadConfiguration, cloudPlan(false));
    ASSERT_TRUE(waitFor([&] { return simulator.cloud()->dialogue().size() == 1; }));
    clock.advance(10000);
    ASSERT_TRUE(downloaded()) << connector.failureText().toStdString();
    EXPECT_EQ(connector.cloudDialogue().attempts(), 2);
}

// The set-up dialogues' frames are written to the session's trace file, in
// the session's format and order: the short frames under their command, the
// answers under their marker byte, the encrypted cloud request also in plain
// ("Prepara TX"). The panel password stays masked in the identification that
// follows.
struct SetUpTraceCase {
    const char *name;
    ConnectionKind kind;
    bool aes;
    QStringList lines; // in this order, each the start of a line of the file
};
void PrintTo(const SetUpTraceCase &c, std::ostream *os)
{
    *os << c.name;
}
class SetUpTrace : public TransportSim, public ::testing::WithParamInterface<SetUpTraceCase> {};

TEST_P(SetUpTrace, FollowsTheSessionsFormat)
{
    const SetUpTraceCase &c = GetParam();
    // Writes the settings file with `Log=1` before connecting; the test then expects the session
    // to have a trace file.
    home.write("Qeltrix.INI", "[Comunicacao]\r\nLog=1\r\n");
    ASSERT_NO_FATAL_FAILURE(startSimulator([](sim::SimulatorOptions &) {}));
    connect(c.kind, LinkOperation::Connect, c.kind == ConnectionKind::Cloud ? cloudPlan(c.aes) : accountPlan());
    ASSERT_TRUE(waitFor([&] { return !successes.isEmpty(); })) << connector.failureText().toStdString();
    // Disconnects and waits for the end, so the trace is complete before it is read.
    session.SolicitaDesconexao();
    ASSERT_TRUE(waitFor([&] { return ended >= 0; }));

    const QStringList lines = traceFileLines(session.trace().filePath());
    ASSERT_FALSE(lines.isEmpty()) << session.trace().filePath().toStdString();
    // `linesInOrder` accepts a match at the start of a line or after the 15-character time stamp,
    // and each expected text must come after the previous one.
    EXPECT_TRUE(linesInOrder(lines, c.lines));
    const QString text = lines.join(QLatin1Char('\n'));
    // The password bytes may appear only in the masked form that the next check expects.
    EXPECT_FALSE(text.contains(QStringLiteral("05 11 4A 26 15 34"))) << "the password in clear";
    EXPECT_TRUE(text.contains(QStringLiteral("05 11 ** ** ** 34")));
}

INSTANTIATE_TEST_SUITE_P(
    TransportSim, SetUpTrace,
    ::testing::Values(
        SetUpTraceCase{"ReceiverAccount",
                       ConnectionKind::ReceiverAccount,
                       false,
                       {"TX: ACC APPLICATION_ID", "TX: 02 E0 01 ", "RX: ACC APPLICATION_ID", "RX: 02 E0 01 ",
                        "TX: ACC ACCOUNT VERIFY", "TX: 06 E3 45 31 41 32 42 ", "RX: ACC ACCOUNT VERIFY",
                        "TX: ACC SET LINK", "TX: 06 E4 45 31 41 32 42 ", "RX: ACC SET LINK", "TX: ACC FORWARD  REFRESH",
                        "TX: ACC FORWARD  IDENTIFY", "RX: : ACC FORWARD"}},
        SetUpTraceCase{"PlainCloud",
                       ConnectionKind::Cloud,
                       false,
                       {"TX: ACC REMOVE LINK", "TX: 12 E5 04 00 00 00 00 00 00 00 00 00 1A 3F 00 00 01 00 45 ",
                        "RX: Desconhecido", "RX: FE ", "TX: ACC FORWARD  REFRESH"}},
        SetUpTraceCase{"EncryptedCloud",
                       ConnectionKind::Cloud,
                       true,
                       {"Prepara TX: ACC REMOVE LINK", "Prepara TX: 12 E5 04 ", "TX: ACC REMOVE LINK", "TX: 14 A0 ",
                        "RX: Desconhecido", "RX: FE ", "Prepara TX: ACC FORWARD  REFRESH", "TX: 07 A1 "}}),
    [](const auto &info) { return std::string(info.param.name); });

struct MacCase {
    const char *text;
    std::optional<MacAddress> mac;
};
void PrintTo(const MacCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}
class CloudMac : public ::testing::TestWithParam<MacCase> {};
// Each group is read as hex, and a group that is not hex reads as 0: "ff:zz:3f:1:0:10" gives FF 00
// 3F 01 00 10; "AB:CD" fills the four missing groups with 0.
TEST_P(CloudMac, ReadsEachGroupAsHex)
{
    EXPECT_EQ(parseCloudMac(QString::fromUtf8(GetParam().text)), GetParam().mac);
}
INSTANTIATE_TEST_SUITE_P(Transport, CloudMac,
                         ::testing::Values(MacCase{"00:1A:3F:00:00:01", MacAddress{0x00, 0x1A, 0x3F, 0x00, 0x00, 0x01}},
                                           MacCase{"ff:zz:3f:1:0:10", MacAddress{0xFF, 0x00, 0x3F, 0x01, 0x00, 0x10}},
                                           MacCase{"  :  :  :  :  :", std::nullopt}, MacCase{"", std::nullopt},
                                           MacCase{"AB:CD", MacAddress{0xAB, 0xCD, 0, 0, 0, 0}}));

} // namespace
} // namespace qel::link
