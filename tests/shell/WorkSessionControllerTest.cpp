// The work session without its window: a real embedded database, the
// simulated panel over TCP on 127.0.0.1, a manual clock, and a stand-in for
// the connection window that behaves as the real one does (it closes when
// the link asks, and its "&Fechar" works only while enabled). Each path
// checks what was stored, the history written and the state it ends in: a
// transfer that did not complete stores nothing and records nothing.

#include "shell/session/WorkSessionController.h"
#include "base/CredentialCipher.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "editor/ConfigStore.h"
#include "editor/NortakUsers.h"
#include "link/codec/MemoryMap.h"
#include "link/setup/ConexaoController.h"
#include "sim/NortakUsers.h"
#include "sim/SimPanel.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/QelTestDatabase.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/Waiting.h"

#include <QTest>

#include <gtest/gtest.h>

namespace qel::session {

// gtest finds this PrintTo by argument-dependent lookup in WorkState's namespace, so a failed
// comparison of states prints their names rather than raw values.
void PrintTo(WorkState state, std::ostream *os)
{
    *os << workStateName(state);
}

namespace {

using link::ConnectionKind;
using link::LinkOperation;

// The limit for every condition these tests poll while real TCP exchanges with the simulator run.
constexpr int kWaitMs = 30000;
// The program's path, ending in the first ';', as a hand-over line begins; each test appends its
// parameters to it.
const QString kProgram = QStringLiteral("/opt/qeltrix/qeltrix;");

// The connection window as the work session sees it.
class WindowStandIn : public QObject {
public:
    // Follows the window's life through the session's signals. connectionWindowRequested shows it
    // and records the operation, connectionWindowCloseRequested hides it without a result, and the
    // link's closeRequested finishes it with the link's verdict.
    explicit WindowStandIn(WorkSessionController &session) : m_session(session)
    {
        connect(&session, &WorkSessionController::connectionWindowRequested, this, [this](LinkOperation op) {
            shown = true;
            operation = op;
            // Counts every opening, including a reopening within a single test.
            ++shows;
        });
        connect(&session, &WorkSessionController::connectionWindowCloseRequested, this, [this] { shown = false; });
        // As TFormConexao: the link's request closes the window at once,
        // inside the signal that made it.
        connect(&session.link().controller(), &link::ConexaoController::closeRequested, this, [this](bool success) {
            // Ignored when the window is already closed, so a late request from the link cannot
            // report connectionWindowFinished a second time.
            if (shown)
                finish(success);
        });
    }

    void pressConnect(std::optional<ConnectionKind> kind = ConnectionKind::Ethernet)
    {
        // Goes straight to the link's controller, as the window's button does; the Ethernet
        // default matches the client row that openClient sets up.
        m_session.link().controller().pressConnect(kind);
    }
    // "&Fechar", Esc or the title bar: refused while "&Fechar" is disabled.
    bool pressClose()
    {
        // Returns false without touching the session when refused, so tests can assert the refusal
        // itself.
        if (!shown || !m_session.link().controller().closeEnabled())
            return false;
        finish(false);
        return true;
    }
    // The window goes whatever its buttons say (destroyed, or a result the
    // window should never have given).
    void finish(bool accepted)
    {
        // Cleared before reporting, so a closeRequested raised while the session handles the
        // result finds the window already gone and does nothing.
        shown = false;
        m_session.connectionWindowFinished(accepted);
    }

    bool shown = false;
    int shows = 0;
    // Meaningful only once shows is above zero.
    LinkOperation operation = LinkOperation::Connect;

private:
    WorkSessionController &m_session;
};

class WorkSessionFlow : public test::QelDatabaseTest {
protected:
    void startSimulator(std::uint8_t model)
    {
        m_model = model;
        sim::SimulatorOptions options;
        options.panel.model = model;
        // openClient stores this same password, encrypted, as the client's connection password.
        options.panel.password = QStringLiteral("402615");
        // Port 0 lets the system choose a free port; openClient reads the real one back from
        // simulator.tcp().
        options.tcpPort = 0;
        const Status started = simulator.start(options);
        ASSERT_TRUE(started.ok()) << started.errorMessage().toStdString();
    }

    void SetUp() override
    {
        test::QelDatabaseTest::SetUp();
        SessionDatabase database;
        // The main and timer connections are the same test database, so the counts below see
        // whatever either of them writes.
        database.main = [this] { return db(); };
        database.timer = [this] { return db(); };
        // The manual clock drives the session's timeouts, so the hand-over and hang-up waits
        // expire only when a test advances it.
        session = std::make_unique<WorkSessionController>(clock, database);
        // Messages and questions go to the recording prompter; each question's answer is whatever
        // prompts.ask returns.
        session->setPrompter(
            OperatorPrompter{[this](const QString &caption, const QString &text) { prompts.show(caption, text); },
                             [this](const QString &text) { return prompts.ask(QString(), text); }});
        window = std::make_unique<WindowStandIn>(*session);
    }

    void TearDown() override
    {
        // The window goes first, because it holds a reference to the session and is connected to
        // the signals of the session and its link.
        window.reset();
        session.reset();
        test::QelDatabaseTest::TearDown();
    }

    // A client reached by Ethernet on the simulator, opened by the
    // administrator.
    int openClient(std::uint8_t model, bool autoDownload = false)
    {
        const int code = addClient("Loja", "Loja");
        EXPECT_TRUE(db::Query(db(), "UPDATE QELCLIENTE SET QEL_CONNENDERIP = '127.0.0.1', QEL_CONNPORT = ?, "
                                    "QEL_MODELO = ?, QEL_VFIRMWARE = 48, QEL_LASTCONN = 2, QEL_CONNSENHA = ?, "
                                    "QEL_AUTOBAIXAR = ? WHERE QEL_CODIGO = ?")
                        .bind(simulator.tcp() ? simulator.tcp()->port() : 9)
                        .bind(model)
                        .bind(EncryptCredential("402615"))
                        .bind(autoDownload ? 1 : 0)
                        .bind(code)
                        .exec());
        // Moves the session out of NoOperator, the step every test needs before openClient.
        session->loggedIn(OperadorLogado{"Administrador", 1, 1});
        EXPECT_TRUE(session->openClient(code));
        return code;
    }

    bool waitFor(const std::function<bool()> &condition) { return test::waitFor(condition, kWaitMs); }
    bool waitForState(WorkState state)
    {
        return waitFor([&] { return session->state() == state; });
    }

    // "Conectar", then "&Conectar" in the window: connected.
    bool connect()
    {
        // If "Conectar" did not ask for the window, nothing further can happen, so the helper
        // fails at once rather than waiting out kWaitMs.
        session->BtnConectarClick();
        if (!window->shown)
            return false;
        window->pressConnect();
        const bool up = waitForState(WorkState::Connected);
        if (!up)
            ADD_FAILURE() << workStateName(session->state()) << " " << messages().join('\n').toStdString() << " "
                          << session->link().session().situationText().toStdString();
        return up;
    }

    // The panel drops the link `afterExchanges` frames from now.
    void dropLinkAfter(int afterExchanges)
    {
        // The trigger takes an absolute exchange count, so it is set relative to the panel's
        // current one. With 30 exchanges done, dropLinkAfter(5) drops the link at exchange 35.
        simulator.panel()->faults().disconnect =
            sim::FaultTrigger::at(simulator.panel()->exchangeCount() + afterExchanges);
    }
    // The panel goes silent `afterExchanges` frames from now.
    void silenceAfter(int afterExchanges)
    {
        // Counted from the current exchanges, as in dropLinkAfter. A test ends the silence by
        // setting neverAnswer back to FaultTrigger::never().
        simulator.panel()->faults().neverAnswer =
            sim::FaultTrigger::from(simulator.panel()->exchangeCount() + afterExchanges);
    }

    int history(int action)
    {
        // Counts the whole table, not one client's rows, so each expectation is a total for the
        // test so far.
        return count(QString("SELECT COUNT(*) FROM HISTORICO WHERE HST_EVENTO = %1").arg(action));
    }
    int configurations(int client)
    {
        // An absolute count; expectOutcome subtracts the count taken before the path under test.
        return count(QString("SELECT COUNT(*) FROM CONFIGQEL WHERE QELCLIENTE_QELCODIGO = %1").arg(client));
    }

    // What a path must leave behind.
    struct Outcome {
        int newRows = 0;     // CONFIGQEL rows of the client
        int downloads = 0;   // history 66
        int uploads = 0;     // history 64
        int connects = 0;    // history 48
        int disconnects = 0; // history 49
        // The state the session must settle in.
        WorkState state = WorkState::ClientOpen;
    };
    void expectOutcome(int client, int rowsBefore, const Outcome &o)
    {
        EXPECT_EQ(configurations(client) - rowsBefore, o.newRows);
        EXPECT_EQ(history(history_action::RecepcaoConfiguracoes), o.downloads);
        EXPECT_EQ(history(history_action::EnvioConfiguracoes), o.uploads);
        EXPECT_EQ(history(history_action::ConexaoCliente), o.connects);
        EXPECT_EQ(history(history_action::DesconexaoCliente), o.disconnects);
        EXPECT_EQ(session->state(), o.state);
        // A link attempt may remain only while connected or transferring; in any other end state,
        // none may be left.
        if (o.state != WorkState::Connected && o.state != WorkState::Transferring) {
            EXPECT_FALSE(session->link().attempting()) << "a session was left behind";
        }
    }

    // "Caption: text" of each message, and the text of each question.
    QStringList messages() const { return prompts.shownLines(); }
    QStringList questions() const { return prompts.askedTexts(); }

    sim::Simulator simulator;
    ManualClock clock;
    test::RecordingPrompter prompts;
    std::unique_ptr<WorkSessionController> session;
    std::unique_ptr<WindowStandIn> window;
    // An editor of the test's own, given to the session (which goes first).
    std::unique_ptr<EditorPort> ownEditor;
    // Set by startSimulator; openClient takes its model as a separate argument.
    std::uint8_t m_model = 0;
};

TEST_F(WorkSessionFlow, ADownloadThatCompletesIsStoredOnce)
{
    startSimulator(model::QELLupard);
    const int client = openClient(model::QELLupard);
    const int before = configurations(client);
    ASSERT_TRUE(connect());

    // The session enters Transferring as soon as the download is asked for, so the next two calls
    // meet a busy session.
    session->BaixarConfiguracoes(0);
    EXPECT_EQ(session->state(), WorkState::Transferring);
    EXPECT_EQ(window->operation, LinkOperation::DownloadConfiguration);
    // Nothing else starts while it moves.
    session->EnviaConfiguracoes(0);
    session->BtnConectarClick();
    EXPECT_TRUE(questions().isEmpty());
    ASSERT_TRUE(waitForState(WorkState::Connected));
    EXPECT_FALSE(window->shown);
    // One stored row, one download entry and the connect in the history, with no upload and no
    // disconnect, and the session still connected.
    expectOutcome(client, before, {1, 1, 0, 1, 0, WorkState::Connected});
    // The image is the panel's memory, not zeros.
    const QByteArray &image = session->link().images().configuration;
    int filled = 0;
    // Only nonzero bytes are compared, each against the panel's memory at the same address.
    // Requiring more than 1000 of them means an image of zeros cannot pass.
    for (int address = 0; address < image.size(); ++address) {
        if (image[address] == 0)
            continue;
        ++filled;
        ASSERT_EQ(std::uint8_t(image[address]), simulator.panel()->memory().at(address)) << address;
    }
    EXPECT_GT(filled, 1000);
}

// A configuration read and sent back unedited leaves the panel's memory as it
// was: bytes the editor has no field for go back as they came.
class UnchangedUpload : public WorkSessionFlow, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(UnchangedUpload, LeavesThePanelsMemoryAsItWas)
{
    const std::uint8_t model = GetParam();
    startSimulator(model);
    const int client = openClient(model);
    ASSERT_TRUE(connect());
    session->BaixarConfiguracoes(0);
    ASSERT_TRUE(waitForState(WorkState::Connected));
    // The configuration area's size for this model; both snapshots cover addresses 0 to size-1.
    const int size = link::areaImage(link::MemoryArea::Configuration, model).size;
    const QByteArray before = simulator.panel()->memory().read(0, size);
    ASSERT_EQ(before.size(), size);
    // The download is stored as it was read.
    const Result<qint64> newest = editor::newestConfiguration(db(), client);
    ASSERT_TRUE(newest.ok());
    const Result<editor::ConfigImage> stored = editor::readConfigurationImage(db(), *newest);
    ASSERT_TRUE(stored.ok());
    const QByteArray &read = session->link().images().configuration;
    ASSERT_EQ(static_cast<qsizetype>(stored->size()), read.size());
    // The stored blob and the in-memory image are compared byte for byte, so the database holds
    // exactly what was read.
    EXPECT_TRUE(std::equal(stored->begin(), stored->end(), reinterpret_cast<const std::uint8_t *>(read.data())));

    // An upload with no edits; the recording prompter answers its confirmation.
    session->EnviaConfiguracoes(0);
    // The upload's history entry marks its completion; only then is the return to Connected
    // awaited.
    ASSERT_TRUE(waitFor([&] { return history(history_action::EnvioConfiguracoes) == 1; }))
        << workStateName(session->state()) << " " << messages().join('\n').toStdString();
    ASSERT_TRUE(waitForState(WorkState::Connected));
    const QByteArray after = simulator.panel()->memory().read(0, size);
    int changed = 0;
    for (int a = 0; a < size; ++a) {
        // Only the first five differing addresses are reported, while changed counts all of them.
        if (before[a] != after[a] && ++changed <= 5)
            ADD_FAILURE() << "address " << a << " was " << int(std::uint8_t(before[a])) << ", now "
                          << int(std::uint8_t(after[a]));
    }
    EXPECT_EQ(changed, 0);
}

// Each instance is named by its model number.
INSTANTIATE_TEST_SUITE_P(Models, UnchangedUpload,
                         ::testing::Values(model::QELLupard, model::QELMezvin, model::QELFosken, model::QELHostra),
                         [](const auto &info) { return std::to_string(int(info.param)); });

TEST_F(WorkSessionFlow, AFailedTransferThenConectarGivesItUpAndConnectsAnew)
{
    startSimulator(model::QELLupard);
    const int client = openClient(model::QELLupard);
    const int before = configurations(client);
    ASSERT_TRUE(connect());

    // The link drops five frames into the download, before the download can complete.
    dropLinkAfter(5);
    session->BaixarConfiguracoes(0);
    ASSERT_TRUE(waitFor([&] { return !session->link().linkUp(); }));
    // The window shows the failure until the operator acts.
    EXPECT_TRUE(window->shown);
    EXPECT_EQ(session->state(), WorkState::Transferring);

    // Cleared before pressing again, so the new connection is not dropped by the old trigger.
    simulator.panel()->faults().disconnect = sim::FaultTrigger::never();
    window->pressConnect();
    EXPECT_FALSE(window->shown);
    // The transfer is given up, the session's end recorded, and "Conectar"
    // runs: the window opens for a new connection.
    ASSERT_TRUE(waitForState(WorkState::Connecting));
    EXPECT_TRUE(window->shown);
    EXPECT_EQ(window->operation, LinkOperation::Connect);
    window->pressConnect();
    ASSERT_TRUE(waitForState(WorkState::Connected));
    // Two connects and one disconnect (from the failed session), with no stored row and no
    // download entry.
    expectOutcome(client, before, {0, 0, 0, 2, 1, WorkState::Connected});
}

TEST_F(WorkSessionFlow, AFailedTransferNeverCountsWhateverTheWindowReports)
{
    startSimulator(model::QELLupard);
    const int client = openClient(model::QELLupard);
    const int before = configurations(client);
    ASSERT_TRUE(connect());

    // "&Fechar" after the failure.
    dropLinkAfter(4);
    session->BaixarConfiguracoes(0);
    ASSERT_TRUE(waitFor([&] { return !session->link().linkUp(); }));
    // The link is down, so "&Fechar" is enabled again and the window closes with false.
    EXPECT_TRUE(window->pressClose());
    ASSERT_TRUE(waitForState(WorkState::ClientOpen));
    // The failed download leaves only its connect and the forced disconnect.
    expectOutcome(client, before, {0, 0, 0, 1, 1, WorkState::ClientOpen});

    // A window that closes with Ok on a failed upload still records nothing.
    simulator.panel()->faults().disconnect = sim::FaultTrigger::never();
    ASSERT_TRUE(connect());
    // This download completes; it adds the one row and the one download entry that the final
    // outcome counts.
    session->BaixarConfiguracoes(0);
    ASSERT_TRUE(waitForState(WorkState::Connected));
    dropLinkAfter(4);
    session->EnviaConfiguracoes(0);
    ASSERT_TRUE(waitFor([&] { return !session->link().linkUp(); }));
    EXPECT_EQ(session->link().session().endState(), 0) << "the link dropped, nothing else";
    // finish(true) bypasses the link and hands the session an accepted result; the session must
    // still record no upload.
    window->finish(true);
    ASSERT_TRUE(waitForState(WorkState::ClientOpen));
    // Totals since the start of the test: one download row and entry, no upload, two connects and
    // two disconnects.
    expectOutcome(client, before, {1, 1, 0, 2, 2, WorkState::ClientOpen});
}

TEST_F(WorkSessionFlow, TheWindowGoingDuringAConnectOrATransferLeavesNoSessionBehind)
{
    startSimulator(model::QELLupard);
    const int client = openClient(model::QELLupard);
    const int before = configurations(client);

    // The panel never answers: the connect hangs on its first exchange.
    silenceAfter(1);
    session->BtnConectarClick();
    window->pressConnect();
    ASSERT_TRUE(waitFor([&] { return session->link().linkUp(); }));
    EXPECT_FALSE(window->pressClose()) << "closing is refused while the connect runs";
    // The window goes anyway, as if destroyed; the session must end the attempt on its own.
    window->finish(false);
    ASSERT_TRUE(waitFor([&] { return !session->link().attempting(); }));
    // Nothing in the history: a connect that never completed records neither a connect nor a
    // disconnect.
    expectOutcome(client, before, {0, 0, 0, 0, 0, WorkState::ClientOpen});

    // Connected, then a transfer that stalls.
    simulator.panel()->faults().neverAnswer = sim::FaultTrigger::never();
    ASSERT_TRUE(connect());
    // Three more exchanges and then silence, so the download starts and then stalls.
    silenceAfter(3);
    session->BaixarConfiguracoes(0);
    ASSERT_TRUE(
        waitFor([&] { return simulator.panel()->exchangeCount() > 0 && session->link().session().progress() > 0; }));
    EXPECT_FALSE(window->pressClose());
    window->finish(false);
    ASSERT_TRUE(waitForState(WorkState::ClientOpen));
    // The stalled download stores nothing; the completed connect and the forced end are each
    // recorded once.
    expectOutcome(client, before, {0, 0, 0, 1, 1, WorkState::ClientOpen});
}

TEST_F(WorkSessionFlow, AHandOverDuringAConnectWaitsThenHangsUp)
{
    startSimulator(model::QELLupard);
    openClient(model::QELLupard);
    session->BtnConectarClick();
    window->pressConnect();
    // The hand-over arrives while the connect is still running.
    session->receiveCommandLine(kProgram + "CONTA=FFFF;");
    // A full kCommandLineMs passes without the hand-over acting: the session keeps connecting,
    // with the client still open.
    clock.advance(WorkSessionController::kCommandLineMs);
    EXPECT_EQ(session->state(), WorkState::Connecting);
    EXPECT_TRUE(session->values().clientOpen());

    ASSERT_TRUE(waitForState(WorkState::Connected));
    // Only once the link has settled does the pending hand-over act, when the clock advances
    // again.
    clock.advance(WorkSessionController::kCommandLineMs);
    // The panel was asked to hang up, the session ended, the client closed.
    ASSERT_TRUE(waitForState(WorkState::LoggedIn));
    EXPECT_FALSE(session->values().clientOpen());
    EXPECT_FALSE(session->link().attempting());
    EXPECT_EQ(history(history_action::ConexaoCliente), 1);
    EXPECT_EQ(history(history_action::DesconexaoCliente), 1);
    // No ACESSOCLI row is left behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACESSOCLI"), 0);
}

TEST_F(WorkSessionFlow, AHandOverDuringTheAutomaticDownloadLetsItFinishForItsOwnClient)
{
    // QEL Mezvin reads its remote-control page after every connect.
    startSimulator(model::QELMezvin);
    const int client = openClient(model::QELMezvin);
    const int before = configurations(client);
    session->BtnConectarClick();
    window->pressConnect();
    // BtnConectarClick alone leads here; no download was asked for.
    ASSERT_TRUE(waitForState(WorkState::Transferring));
    EXPECT_EQ(window->operation, LinkOperation::DownloadConfiguration);

    session->receiveCommandLine(kProgram + "CONTA=FFFF;");
    clock.advance(WorkSessionController::kCommandLineMs);
    EXPECT_EQ(session->state(), WorkState::Transferring);
    // The open client stays the one opened, not the one the hand-over names, while its read runs.
    EXPECT_EQ(session->values().clientCode, client);

    ASSERT_TRUE(waitForState(WorkState::Connected));
    // The automatic read is stored and recorded like a requested download.
    expectOutcome(client, before, {1, 1, 0, 1, 0, WorkState::Connected});
    clock.advance(WorkSessionController::kCommandLineMs);
    ASSERT_TRUE(waitForState(WorkState::LoggedIn));
    // The hand-over closing the client removes nothing already stored.
    EXPECT_EQ(configurations(client) - before, 1);
    EXPECT_EQ(history(history_action::DesconexaoCliente), 1);
}

TEST_F(WorkSessionFlow, AHandOverDuringAnUploadWaitsForIt)
{
    startSimulator(model::QELLupard);
    const int client = openClient(model::QELLupard);
    const int before = configurations(client);
    ASSERT_TRUE(connect());
    session->BaixarConfiguracoes(0);
    ASSERT_TRUE(waitForState(WorkState::Connected));
    session->EnviaConfiguracoes(0);
    // The confirmation is asked before the transfer starts; the hand-over comes only after it.
    ASSERT_EQ(questions().value(0), "Confirma envio de todas as configurações ?");
    ASSERT_EQ(session->state(), WorkState::Transferring);
    session->receiveCommandLine(kProgram + "CONTA=FFFF;");
    clock.advance(WorkSessionController::kCommandLineMs);
    EXPECT_EQ(session->state(), WorkState::Transferring);

    ASSERT_TRUE(waitFor([&] { return history(history_action::EnvioConfiguracoes) == 1; }))
        << workStateName(session->state()) << " " << session->link().session().situationText().toStdString();
    // With the upload recorded, the next kCommandLineMs lets the waiting hand-over close the
    // client.
    clock.advance(WorkSessionController::kCommandLineMs);
    ASSERT_TRUE(waitForState(WorkState::LoggedIn));
    // Each event once, and the session back at LoggedIn.
    expectOutcome(client, before, {1, 1, 1, 1, 1, WorkState::LoggedIn});
    // The last command the panel received is the hang-up, sent after the upload ended.
    EXPECT_TRUE(waitFor([&] { return simulator.panel()->receivedCodes().last() == 21; })) << "the panel hung up";
}

TEST_F(WorkSessionFlow, ClosingTheProgramDuringATransferStoresNothing)
{
    startSimulator(model::QELLupard);
    const int client = openClient(model::QELLupard);
    const int before = configurations(client);
    ASSERT_TRUE(connect());
    // Slow enough that the transfer still moves when the program closes.
    simulator.panel()->faults().latencyMs = 20;
    session->BaixarConfiguracoes(0);
    ASSERT_TRUE(waitFor([&] { return session->link().session().progress() > 0; }));

    bool closedSignal = false;
    QObject::connect(session.get(), &WorkSessionController::programClosed, [&] { closedSignal = true; });
    // closeProgram hides the window itself; nothing waits for the operator.
    session->closeProgram();
    EXPECT_FALSE(window->shown);
    ASSERT_TRUE(waitFor([&] { return session->closed(); }));
    EXPECT_TRUE(closedSignal);
    // Whatever is still on its way from the window changes nothing.
    window->finish(true);
    // Lets any queued reaction to that late result run before the counts are read.
    test::drainPostedEvents();
    // The interrupted download stores nothing, and the session is left at ClientOpen.
    expectOutcome(client, before, {0, 0, 0, 1, 1, WorkState::ClientOpen});
    // The program's close records exactly one logout.
    EXPECT_EQ(history(history_action::Logout), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACESSOCLI"), 0);
}

TEST_F(WorkSessionFlow, ClosingWaitsForTheHangUpAtMostTwoSeconds)
{
    startSimulator(model::QELLupard);
    openClient(model::QELLupard);
    ASSERT_TRUE(connect());
    // An online page that does not end its session when asked.
    session->setOnlineEnder([] {});
    session->closeProgram();
    EXPECT_FALSE(session->closed());
    // One millisecond short of kHangUpWaitMs, nothing has closed and the link is still up; the
    // last millisecond ends it.
    clock.advance(WorkSessionController::kHangUpWaitMs - 1);
    EXPECT_FALSE(session->closed());
    EXPECT_TRUE(session->link().linkUp());
    clock.advance(1);
    EXPECT_TRUE(session->closed());
    EXPECT_FALSE(session->link().attempting());
    // A hang-up that timed out still records the disconnect and the logout.
    EXPECT_EQ(history(history_action::DesconexaoCliente), 1);
    EXPECT_EQ(history(history_action::Logout), 1);
}

TEST_F(WorkSessionFlow, ClosingAConnectedClientHangsUpFirst)
{
    startSimulator(model::QELLupard);
    openClient(model::QELLupard);
    ASSERT_TRUE(connect());
    // The exchange count so far, so the wait below needs at least one frame after the close.
    const int exchanges = simulator.panel()->exchangeCount();
    session->closeClient();
    ASSERT_TRUE(waitForState(WorkState::LoggedIn));
    // The hang-up (command 21) reached the panel before the link closed.
    ASSERT_TRUE(waitFor([&] { return simulator.panel()->exchangeCount() > exchanges; }));
    EXPECT_TRUE(waitFor([&] { return simulator.panel()->receivedCodes().last() == 21; }));
    EXPECT_EQ(history(history_action::DesconexaoCliente), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACESSOCLI"), 0);
}

// QEL Nortak's configuration goes through its own editor: the panel's user
// list is downloaded and stored, one user is edited and sent, and the panel
// then holds exactly that change. The panel's side of the user list is the
// simulator's own reading of the packed entries.
TEST_F(WorkSessionFlow, ANortakClientDownloadsEditsOneUserAndUploadsExactlyThatChange)
{
    startSimulator(model::QELNortak);
    QList<sim::SimUser> users = sim::generatedNortakUsers(1200, 7);
    sim::PanelMemory &panelMemory = simulator.panel()->memory();
    sim::writeNortakUsers(panelMemory, users);
    // The panel keeps the mode bytes of outputs 2..17 twice, at 565..580 and
    // at 8613..8628, alike; the editor reads the second copy and writes both.
    panelMemory.write(565, panelMemory.read(8613, 16));
    // Sorted by number, the order that the comparison with readNortakUsers at the end relies on.
    std::sort(users.begin(), users.end(), [](const auto &a, const auto &b) { return a.number < b.number; });
    // Finds a user by number, or end() when there is none.
    const auto user = [&users](int number) {
        return std::find_if(users.begin(), users.end(), [number](const sim::SimUser &u) { return u.number == number; });
    };
    // Held in ownEditor so it lives as long as the fixture; the session receives only a pointer to
    // it.
    ownEditor = std::make_unique<CoreNortakEditor>(
        editor::EditorHost{[this] { return db(); }, [] { return qint64(1); }, {}, {}});
    CoreNortakEditor &editor = static_cast<CoreNortakEditor &>(*ownEditor);
    // Fixing the editor's local time at 10:37 makes the stamp for each packed user 37, which is
    // checked below.
    editor.core().localTime = [] { return QTime(10, 37); };
    // Registered before openClient, so opening the Nortak client shows this editor.
    session->setEditor(EditorFrameKind::ProgramacaoQELNortak, &editor);
    const int client = openClient(model::QELNortak);
    EXPECT_TRUE(session->editorShown());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // A level-1 operator connected to a Nortak may use both transfers and the editing page.
    MainInputs in;
    in.rights = rightsFor(1);
    in.state = WorkState::Connected;
    in.model = model::QELNortak;
    const MainControlState controls = mainControls(in);
    EXPECT_TRUE(controls.baixar.enabled);
    EXPECT_TRUE(controls.enviar.enabled);
    EXPECT_TRUE(controls.page(MainPage::Edicao));

    const int before = configurations(client);
    ASSERT_TRUE(connect());
    session->BaixarConfiguracoes(0);
    ASSERT_TRUE(waitForState(WorkState::Connected)) << messages().join('\n').toStdString();
    EXPECT_EQ(configurations(client), before + 1);
    EXPECT_EQ(history(history_action::RecepcaoConfiguracoes), 1);
    // The download is stored whole, as read.
    const Result<qint64> newest = editor::newestConfiguration(db(), client);
    ASSERT_TRUE(newest.ok());
    // Read with an explicit size equal to the panel snapshot below, so both cover the same
    // addresses.
    const Result<editor::ConfigImage> stored = editor::readConfigurationImage(db(), *newest, 254241);
    ASSERT_TRUE(stored.ok());
    const QByteArray memory = simulator.panel()->memory().read(0, 254241);
    ASSERT_EQ(stored->size(), 254241u);
    ASSERT_EQ(memory.size(), 254241);
    int compared = 0;
    // Only addresses inside the model's configuration ranges for firmware 48, as set on the
    // client, are compared. More than 60000 must be, so an empty range list cannot pass.
    for (const link::AddressRange &range : link::memoryRanges(link::MemoryArea::Configuration, model::QELNortak, 48)) {
        for (std::uint32_t a = range.first; a <= range.last; ++a, ++compared)
            ASSERT_EQ((*stored)[a], std::uint8_t(memory[a])) << a;
    }
    EXPECT_GT(compared, 60000);
    editor::NortakRecord &record = *editor.core().record;
    ASSERT_NE(user(1), users.end());
    // Slot 1's code, as the editor decoded it, equals the code of the generated user 1.
    EXPECT_EQ(editor::slotCode(record, 1, 4), user(1)->code);

    // User 25 gets another code and the other "Permite Ativar"; nothing else
    // changes.
    const auto user25 = user(25);
    ASSERT_NE(user25, users.end());
    // The new value of the right: true when user 25 did not have it.
    const bool arms = (user25->rights & sim::NortakArm) == 0;
    user25->code = QStringLiteral("9081");
    // The simulator's own list gets the same edit, so it is the expected result of the upload.
    user25->rights ^= sim::NortakArm;
    editor::setSlotCode(record, 25, user25->code);
    editor::setPasswordRight(record, editor::nortak::PermiteAtivar, 25, arms);
    // The edit was made on the record directly, so the changed flag is set by hand.
    editor.core().changed = true;
    session->EnviaConfiguracoes(0);
    ASSERT_TRUE(waitFor([&] { return history(history_action::EnvioConfiguracoes) == 1; }))
        << workStateName(session->state()) << " " << messages().join('\n').toStdString();
    ASSERT_TRUE(waitForState(WorkState::Connected));

    // The user list read back from the panel equals the edited list: user 25 has the new code and
    // the flipped right, and every other user is as before.
    EXPECT_EQ(sim::readNortakUsers(simulator.panel()->memory()), users);
    // Outside the packed list and the stamp table only the right's byte
    // changed: "Permite Ativar" is the array at 33536, user 25 bit 0 of byte 3.
    const QByteArray after = simulator.panel()->memory().read(0, 254241);
    QList<int> changed;
    for (int a = 0; a < memory.size(); ++a) {
        // Addresses in the packed user list and the stamp table are left to the checks around this
        // loop.
        const bool packed = a >= 8960 && a < 8960 + 20480;
        const bool stamp = a >= 241048 && a < 241048 + 4096;
        if (!packed && !stamp && memory[a] != after[a])
            changed << a;
    }
    EXPECT_EQ(changed, QList<int>{33536 + 3});
    // Each packed user is stamped with the minute of the upload.
    for (const sim::SimUser &user : users)
        EXPECT_EQ(int(std::uint8_t(after[241048 + user.number])), 37) << user.number;
    // The upload stored the edit as a new configuration.
    EXPECT_EQ(configurations(client), before + 2);
}

// The editor's checks before an upload, in their order.
class CheckingEditor : public CoreEditor {
public:
    using CoreEditor::CoreEditor;
    // An empty refusal lets the passwords page pass.
    QString verificaPaginaSenhas() override { return refusal; }
    bool takePages() override
    {
        // After the base takes the pages, it can flip bits 0 and 4 of the image byte where the
        // monitoring account lands, so the converted account no longer matches.
        CoreEditor::takePages();
        if (corrupt)
            (*core().image)[monitoringAccountPlace(EditorFrameKind::Programacao).image] ^= 0x11;
        return true;
    }
    QString refusal;
    bool corrupt = false;
};

TEST_F(WorkSessionFlow, AnUploadChecksThePasswordsPageFirstAndTheConvertedAccountBeforeSending)
{
    startSimulator(model::QELLupard);
    ownEditor =
        std::make_unique<CheckingEditor>(editor::EditorHost{[this] { return db(); }, [] { return qint64(1); }, {}, {}});
    CheckingEditor &editor = static_cast<CheckingEditor &>(*ownEditor);
    session->setEditor(EditorFrameKind::Programacao, &editor);
    openClient(model::QELLupard);
    ASSERT_TRUE(connect());
    const int exchanges = simulator.panel()->exchangeCount();

    editor.refusal = QStringLiteral("Senha repetida");
    session->EnviaConfiguracoes(0);
    // The refusal is shown as a warning and stops the upload before any confirmation question.
    EXPECT_EQ(messages(), QStringList{"Aviso: Senha repetida"});
    EXPECT_TRUE(questions().isEmpty()) << "the check comes before the confirmation";

    editor.refusal.clear();
    editor.corrupt = true;
    session->EnviaConfiguracoes(0);
    // This time the confirmation is asked, so the account check comes after it.
    EXPECT_EQ(questions().size(), 1);
    // Index 1, because the refusal's warning is still the first message.
    EXPECT_EQ(messages().value(1),
              "Aviso: Ocorreu uma falha interna, necessário encerrar a edição e recarregar esta central.");
    // The internal failure closes the client: the session ends at LoggedIn with no upload
    // recorded.
    ASSERT_TRUE(waitForState(WorkState::LoggedIn));
    EXPECT_FALSE(session->values().clientOpen());
    EXPECT_EQ(history(history_action::EnvioConfiguracoes), 0);
    // Nothing but the hang-up reached the panel.
    EXPECT_LE(simulator.panel()->exchangeCount(), exchanges + 1);
}

// --- the main window's controls ------------------------------------------------------

struct ControlsCase {
    const char *name;
    // The operator level handed to rightsFor, from 1 to 4 in the rows.
    int level;
    WorkState state;
    std::uint8_t model;
    // expected
    bool selecionar, conectar, disconnectCaption, baixar, backup, clientes, configuracao, usuarios;
    bool edicao, mensagens, online, eventosButtonVisible;
};

// Prints only the row's name, so a failure names its row.
void PrintTo(const ControlsCase &c, std::ostream *os)
{
    *os << c.name;
}

class MainControlsTable : public ::testing::TestWithParam<ControlsCase> {};

TEST_P(MainControlsTable, FollowLevelStateAndModel)
{
    const ControlsCase &c = GetParam();
    MainInputs in;
    in.rights = rightsFor(c.level);
    in.state = c.state;
    in.model = c.model;
    in.hasClients = true;
    const MainControlState s = mainControls(in);
    EXPECT_EQ(s.selecionar.enabled, c.selecionar);
    EXPECT_EQ(s.conectar.enabled, c.conectar);
    EXPECT_EQ(s.connectReadsDisconnect, c.disconnectCaption);
    EXPECT_EQ(s.baixar.enabled, c.baixar);
    // enviar has no column of its own and must match baixar.
    EXPECT_EQ(s.enviar.enabled, c.baixar);
    EXPECT_EQ(s.backup.enabled, c.backup);
    EXPECT_EQ(s.clientes.enabled, c.clientes);
    EXPECT_EQ(s.configuracao.enabled, c.configuracao);
    EXPECT_EQ(s.usuarios.enabled, c.usuarios);
    EXPECT_EQ(s.page(MainPage::Edicao), c.edicao);
    EXPECT_EQ(s.page(MainPage::Mensagens), c.mensagens);
    EXPECT_EQ(s.page(MainPage::Online), c.online);
    EXPECT_EQ(s.eventos.visible, c.eventosButtonVisible);
    // These four are enabled in every row.
    EXPECT_TRUE(s.encerrar.enabled && s.sobre.enabled && s.buscador.enabled && s.manual.enabled);
}

using S = WorkState;
// Model codes used in the rows; the kGalvir rows expect a communicator's controls.
constexpr std::uint8_t kMezvin = 52, kGalvir = 81, kNortak = 37;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, MainControlsTable,
    ::testing::Values(
        //            name                     lvl state              model    sel    conn   disc   xfer   bkp    cli    cfg    usu    edic   msgs   onl    evBtn
        ControlsCase{"NoOperator",              1, S::NoOperator,   0,       false, false, false, false, false, false, false, false, false, false, false, true},
        ControlsCase{"Level1LoggedIn",          1, S::LoggedIn,     0,       true,  false, false, false, false, true,  true,  true,  false, false, false, true},
        ControlsCase{"Level2LoggedIn",          2, S::LoggedIn,     0,       true,  false, false, false, false, true,  true,  false, false, false, false, true},
        ControlsCase{"Level3LoggedIn",          3, S::LoggedIn,     0,       true,  false, false, false, false, false, false, false, false, false, false, true},
        ControlsCase{"Level4LoggedIn",          4, S::LoggedIn,     0,       true,  false, false, false, false, false, false, false, false, false, false, true},
        ControlsCase{"Level1ClientOpen",        1, S::ClientOpen,   kMezvin, true,  true,  false, false, true,  true,  true,  true,  true,  true,  false, true},
        ControlsCase{"Level3ClientOpen",        3, S::ClientOpen,   kMezvin, true,  true,  false, false, false, false, false, false, false, false, false, true},
        ControlsCase{"Level1Connecting",        1, S::Connecting,   kMezvin, false, false, false, false, true,  false, true,  true,  true,  true,  false, true},
        ControlsCase{"Level1Connected",         1, S::Connected,    kMezvin, true,  true,  true,  true,  true,  false, true,  true,  true,  true,  true,  true},
        ControlsCase{"Level2Connected",         2, S::Connected,    kMezvin, true,  true,  true,  true,  true,  false, true,  false, true,  true,  true,  true},
        ControlsCase{"Level3Connected",         3, S::Connected,    kMezvin, true,  true,  true,  false, false, false, false, false, false, false, true,  true},
        ControlsCase{"Level4Connected",         4, S::Connected,    kMezvin, true,  true,  true,  false, false, false, false, false, false, false, true,  true},
        ControlsCase{"Level1Transferring",      1, S::Transferring, kMezvin, false, false, true,  false, true,  false, true,  true,  true,  true,  true,  true},
        ControlsCase{"Level1Ending",            1, S::Ending,       kMezvin, false, false, true,  false, true,  false, true,  true,  true,  true,  true,  true},
        ControlsCase{"CommunicatorOpen",        1, S::ClientOpen,   kGalvir, true,  true,  false, false, true,  true,  true,  true,  true,  false, false, false},
        ControlsCase{"CommunicatorConnected",   2, S::Connected,    kGalvir, true,  true,  true,  true,  true,  false, true,  false, true,  false, true,  false},
        ControlsCase{"NortakConnected",         1, S::Connected,    kNortak, true,  true,  true,  true,  true,  false, true,  true,  true,  true,  true,  true}));
// clang-format on

// The rules that hold whatever the level and the state.
TEST(MainControls, EveryLevelInEveryState)
{
    // Each of the 28 level and state pairs is checked against rules written as formulas; the table
    // above covers what these do not.
    const WorkState states[] = {S::NoOperator, S::LoggedIn,     S::ClientOpen, S::Connecting,
                                S::Connected,  S::Transferring, S::Ending};
    for (int level = 1; level <= 4; ++level) {
        for (WorkState state : states) {
            SCOPED_TRACE(std::string("level ") + std::to_string(level) + " " + workStateName(state));
            MainInputs in;
            in.rights = rightsFor(level);
            in.state = state;
            in.model = kMezvin;
            in.hasClients = true;
            // With unsaved edits, salvar depends only on the state and the level.
            in.unsavedEdits = true;
            const MainControlState s = mainControls(in);
            const bool loggedIn = state != S::NoOperator;
            // A client is open in every state after LoggedIn.
            const bool clientOpen = loggedIn && state != S::LoggedIn;
            const bool moving = state == S::Connecting || state == S::Transferring || state == S::Ending;
            const bool online = state == S::Connected || state == S::Transferring || state == S::Ending;
            // Transfers only on an idle session, for levels 1 and 2.
            EXPECT_EQ(s.baixar.enabled, state == S::Connected && level <= 2);
            EXPECT_EQ(s.enviar.enabled, s.baixar.enabled);
            // Nothing new starts while a connect, a transfer or a hang-up runs.
            EXPECT_EQ(s.selecionar.enabled, loggedIn && !moving);
            // Enabled when idle with a client, or when connected, where the button reads as a
            // disconnect.
            EXPECT_EQ(s.conectar.enabled, state == S::ClientOpen || state == S::Connected);
            EXPECT_EQ(s.salvar.enabled, clientOpen && !moving && level <= 2);
            EXPECT_EQ(s.connectReadsDisconnect, online);
            EXPECT_EQ(s.selectReadsClose, clientOpen);
            // The client register is closed to a connected session.
            EXPECT_EQ(s.clientes.enabled, loggedIn && level <= 2 && !online && state != S::Connecting);
            EXPECT_EQ(s.usuarios.enabled, loggedIn && level == 1);
            EXPECT_EQ(s.historico.enabled, loggedIn && level <= 2);
            EXPECT_EQ(s.configuracao.enabled, loggedIn && level <= 2);
            EXPECT_EQ(s.supervisao.enabled, loggedIn && level <= 2);
            EXPECT_EQ(s.page(MainPage::Edicao), clientOpen && level <= 2);
            EXPECT_EQ(s.page(MainPage::Online), online);
            EXPECT_EQ(s.operationPanelVisible, loggedIn);
        }
    }
}

TEST(MainControls, SaveNeedsUnsavedEditsAndASettledSession)
{
    MainInputs in;
    in.rights = rightsFor(1);
    in.model = kMezvin;
    in.state = S::ClientOpen;
    // With no unsaved edits there is nothing to save, even at level 1 with a client open.
    EXPECT_FALSE(mainControls(in).salvar.enabled);
    in.unsavedEdits = true;
    EXPECT_TRUE(mainControls(in).salvar.enabled);
    in.state = S::Transferring;
    EXPECT_FALSE(mainControls(in).salvar.enabled);
    in.state = S::Connected;
    in.rights = rightsFor(3);
    // Level 3 cannot save, even while connected with unsaved edits.
    EXPECT_FALSE(mainControls(in).salvar.enabled);
}

TEST(MainControls, OpenedPagesShowOnlyWithAClient)
{
    MainInputs in;
    in.rights = rightsFor(1);
    in.model = kMezvin;
    in.state = S::ClientOpen;
    in.eventsOpened = in.backupOpened = true;
    MainControlState s = mainControls(in);
    EXPECT_TRUE(s.page(MainPage::Eventos));
    EXPECT_TRUE(s.page(MainPage::BackupProgramacao));
    EXPECT_TRUE(s.recuperar.visible);
    EXPECT_TRUE(s.recuperar.enabled);
    EXPECT_TRUE(s.activePageTransfers);
    // "Recuperar backup" stays while either backup page is open, and waits
    // for a transfer to end.
    in.backupOpened = false;
    in.backupMessagesOpened = true;
    s = mainControls(in);
    EXPECT_TRUE(s.recuperar.visible);
    EXPECT_TRUE(s.recuperar.enabled);
    in.state = S::Transferring;
    s = mainControls(in);
    EXPECT_TRUE(s.recuperar.visible);
    EXPECT_FALSE(s.recuperar.enabled);
    in.backupMessagesOpened = false;
    s = mainControls(in);
    EXPECT_FALSE(s.recuperar.visible);
    in.backupOpened = true;
    in.state = S::LoggedIn;
    s = mainControls(in);
    // With no client open, pages opened earlier are hidden and "Recuperar backup" goes with them.
    EXPECT_FALSE(s.page(MainPage::Eventos));
    EXPECT_FALSE(s.page(MainPage::BackupProgramacao));
    EXPECT_FALSE(s.recuperar.visible);
    // The communicator has no page transfers and no events page.
    in.state = S::ClientOpen;
    in.model = kGalvir;
    s = mainControls(in);
    EXPECT_FALSE(s.activePageTransfers);
    EXPECT_FALSE(s.page(MainPage::Eventos));
    // Without clients in the register the operation panel stays hidden.
    in.hasClients = false;
    EXPECT_FALSE(mainControls(in).operationPanelVisible);
}

} // namespace
} // namespace qel::session
