// The main window's work session, offscreen, against a real embedded database
// and the simulated panel on 127.0.0.1: the login, opening and closing a
// client, connecting, transfers through the connection window, the command
// line of a monitoring receiver and the operator levels.

#include "base/CredentialCipher.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "base/Platform.h"
#include "history/ui/TFormHistorico.h"
#include "link/service/LinkService.h"
#include "link/ui/TFormConexao.h"
#include "online/ui/TFrameOnline.h"
#include "operators/ui/TFormUsuarios.h"
#include "shell/session/MainControls.h"
#include "shell/ui/TFormMain.h"
#include "shell/ui/TFormSobre.h"
#include "sim/SimPanel.h"
#include "sim/SimReceiver.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/QelTestDatabase.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/Waiting.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qel {
namespace {

// Upper bound, in milliseconds, for every wait on the window, the simulator and the database.
constexpr int kWaitMs = 30000;
// Model code shared by the simulated panel and every Ethernet client in this file, so the window
// talks to the model the simulator plays.
constexpr std::uint8_t kModel = 52;
// First field of every command line, the program path, ended by ';' so that the parameters follow
// it.
const QString kProgram = QStringLiteral("/opt/qeltrix/qeltrix;");

// Each test runs one simulator with a panel, a TCP port and a receiver that knows account 12AB.
class MainWindow : public test::QelDatabaseTest {
protected:
    void SetUp() override
    {
        test::QelDatabaseTest::SetUp();
        sim::SimulatorOptions options;
        options.panel.model = kModel;
        options.panel.password = QStringLiteral("402615");
        // Port 0 lets the system choose free ports; the tests read them back through tcp()->port()
        // and receiver()->port().
        options.tcpPort = 0;
        options.receiverPort = 0;
        options.accounts = {sim::AccountOption{QStringLiteral("12AB"), true}};
        const Status started = simulator.start(options);
        // A simulator that fails to start ends the test, and its error message is printed.
        ASSERT_TRUE(started.ok()) << started.errorMessage().toStdString();
    }

    void TearDown() override
    {
        // window is null when makeWindow was never called or a test already reset it. It is closed
        // before the base TearDown, so its logout and hang-up still reach the database.
        if (window) {
            window->close();
            window.reset();
        }
        test::QelDatabaseTest::TearDown();
    }

    // A window whose boxes are recorded and whose questions are answered Yes.
    void makeWindow(const QString &commandLine, std::optional<OperadorLogado> login = std::nullopt)
    {
        // manualTime is read when the window is built, so a test sets it before makeWindow.
        window = manualTime ? std::make_unique<TFormMain>(clock) : std::make_unique<TFormMain>();
        prompts.answer = [this](const test::Prompt &question) {
            // A question is refused when its first line is in refuse; the later lines of a
            // two-line question do not matter.
            return !refuse.contains(question.text.section('\n', 0, 0));
        };
        window->setPrompter(prompts.prompter());
        // The login prompt returns the given operator. nullopt stands for a cancelled prompt, and
        // then only the command line can log in.
        window->setLoginPrompt([login](QWidget *) { return login; });
        // Only records that the window asked to quit, so the test process keeps running.
        window->setQuitHandler([this] { quitCalled = true; });
        // The command line is handed over before show and startUp, as the program receives it at
        // launch.
        window->receiveCommandLine(kProgram + commandLine);
        window->show();
        window->startUp();
    }

    bool loggedIn()
    {
        // Waits until someone is logged in or the window is ending. The second check tells the two
        // apart, so a refused login returns false without waiting the full kWaitMs.
        return QTest::qWaitFor([&] { return window->workSession().operador.loggedIn() || window->ending(); },
                               kWaitMs) &&
               window->workSession().operador.loggedIn();
    }

    bool connected()
    {
        return QTest::qWaitFor([&] { return window->workSession().connected; }, kWaitMs);
    }

    // Connected with nothing moving (QEL Mezvin reads a page after every
    // connect).
    bool settled()
    {
        return QTest::qWaitFor(
            [&] {
                // Connected and with the connection window hidden, which means no transfer is
                // running.
                return window->controller().state() == session::WorkState::Connected &&
                       !window->conexaoWindow()->isVisible();
            },
            kWaitMs);
    }

    bool waitForHistory(int action, int expected)
    {
        // Waits first for the history count, then for the controller to leave Transferring, so the
        // next step never starts during a transfer.
        return QTest::qWaitFor([&] { return history(action) == expected; }, kWaitMs) &&
               QTest::qWaitFor([&] { return window->controller().state() != session::WorkState::Transferring; },
                               kWaitMs);
    }

    // A client reached by Ethernet, last connected that way.
    int addEthernetClient(const QString &name)
    {
        const int code = addClient(name, name);
        // Points the client at the simulator's TCP port on 127.0.0.1. The panel password is stored
        // encrypted, as the program stores it.
        EXPECT_TRUE(db::Query(db(), "UPDATE QELCLIENTE SET QEL_CONNENDERIP = '127.0.0.1', QEL_CONNPORT = ?, "
                                    "QEL_MODELO = ?, QEL_VFIRMWARE = 48, QEL_LASTCONN = 2, QEL_CONNSENHA = ?, "
                                    "QEL_AUTOBAIXAR = 0 WHERE QEL_CODIGO = ?")
                        .bind(simulator.tcp()->port())
                        .bind(kModel)
                        .bind(EncryptCredential("402615"))
                        .bind(code)
                        .exec());
        return code;
    }

    // Presses "&Conectar" in the connection window once it is shown. A
    // timer, so that it also fires inside the window's own event loop.
    void pressConnectWhenShown()
    {
        // The timer belongs to clicker, which lives as long as the fixture, so a poll that never
        // clicks is destroyed with it.
        auto *poll = new QTimer(&clicker);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
            link::TFormConexao *conexao = window ? window->conexaoWindow() : nullptr;
            // Any unmet condition just waits for the next 20 ms tick: window shown, Connect
            // enabled and a kind of connection chosen.
            if (!conexao || !conexao->isVisible() || !conexao->connectButton()->isEnabled() || !conexao->chosenKind())
                return;
            // Stopped and scheduled for deletion before the click, so it presses only once even
            // when the click runs a nested event loop.
            poll->stop();
            poll->deleteLater();
            conexao->connectButton()->click();
        });
        poll->start();
    }

    // The administrator logged in with an Ethernet client open.
    bool openEthernetClientAsAdministrator()
    {
        const int code = addEthernetClient("Loja");
        makeWindow(QString(), OperadorLogado{"Administrador", 1, 1});
        // abrirCliente is called only after a successful login.
        return loggedIn() && window->abrirCliente(code);
    }

    // "Conectar", and "&Conectar" in the connection window.
    bool connectOpenClient()
    {
        // Armed before the click, because the click can open the connection window and wait inside
        // it.
        pressConnectWhenShown();
        window->connectButton()->click();
        return connected();
    }

    int history(int action)
    {
        // Counts the history rows of one event, whatever their item.
        return count(QString("SELECT COUNT(*) FROM HISTORICO WHERE HST_EVENTO = %1").arg(action));
    }

    // "Caption: text" of each message, and the text of each question.
    QStringList messages() const { return prompts.shownLines(); }
    QStringList questions() const { return prompts.askedTexts(); }

    sim::Simulator simulator;
    ManualClock clock;
    bool manualTime = false; // the window takes its time from `clock`, else the real time
    // Parent of the polling timers, which ends them with the fixture.
    QObject clicker;
    test::RecordingPrompter prompts;
    // Read each time a question is asked, so a test can change it between calls.
    QStringList refuse; // first lines of the questions answered No
    std::unique_ptr<TFormMain> window;
    bool quitCalled = false;
};

TEST_F(MainWindow, CommandLineLoginRightAndWrong)
{
    // USUARIO and SENHA on the command line log in without the login prompt, since makeWindow is
    // given no operator.
    makeWindow(QStringLiteral("USUARIO=ADMIN;SENHA=%1;").arg(test::kAdminPassword));
    ASSERT_TRUE(loggedIn()) << messages().join('\n').toStdString();
    EXPECT_EQ(window->statusText(0), "Usuário: Administrador");
    EXPECT_EQ(history(history_action::Login), 1);
    EXPECT_TRUE(window->toolAction("&Usuários")->isEnabled());
    EXPECT_TRUE(window->toolAction("&Clientes")->isEnabled());
    // Closing the window logs the operator out and records it once.
    window->close();
    EXPECT_EQ(history(history_action::Logout), 1);
    window.reset();

    // A wrong password logs nobody in, shows one warning and asks the program to quit.
    makeWindow(QStringLiteral("USUARIO=ADMIN;SENHA=errada;"));
    EXPECT_FALSE(loggedIn());
    EXPECT_TRUE(quitCalled);
    EXPECT_EQ(messages().value(0), "Aviso: Parâmetros de acesso incorretos. O programa será encerrado.");
}

TEST_F(MainWindow, CancelledLoginEndsTheProgram)
{
    // No command line and a cancelled prompt end the program with a warning.
    makeWindow(QString());
    EXPECT_FALSE(loggedIn());
    EXPECT_TRUE(quitCalled);
    EXPECT_EQ(messages().value(0), "Aviso: Usuário não informado. O programa será encerrado.");
}

TEST_F(MainWindow, OpenAndCloseAClient)
{
    const int code = addEthernetClient("Loja");
    makeWindow(QString(), OperadorLogado{"Administrador", 1, 1});
    ASSERT_TRUE(loggedIn());
    EXPECT_TRUE(window->operationPanel()->isVisibleTo(window.get()));

    // The chooser returns the client's code directly, instead of showing the client list.
    window->setClientChooser([code](QWidget *) { return std::optional<int>(code); });
    window->selectButton()->click();
    EXPECT_EQ(window->workSession().clientCode, code);
    EXPECT_EQ(window->selectButton()->text(), "Fechar edição");
    EXPECT_EQ(window->statusText(1), "Cliente: Loja");
    EXPECT_TRUE(window->pageVisible(TFormMain::Edicao));
    EXPECT_TRUE(window->connectButton()->isEnabled());
    // Opening a client records one access row for operator 1, and closing it removes every access
    // row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACESSOCLI WHERE USU_CODIGO = 1"), 1);

    window->selectButton()->click(); // "Fechar edição"
    EXPECT_EQ(window->workSession().clientCode, 0);
    EXPECT_EQ(window->selectButton()->text(), "Selecionar cliente");
    EXPECT_FALSE(window->connectButton()->isEnabled());
    EXPECT_FALSE(window->pages()->isVisibleTo(window.get()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACESSOCLI"), 0);
}

TEST_F(MainWindow, ConnectDownloadUploadAndDisconnect)
{
    ASSERT_TRUE(openEthernetClientAsAdministrator());
    // Counted before connecting; each reception adds one row.
    const int configsBefore = count("SELECT COUNT(*) FROM CONFIGQEL");

    ASSERT_TRUE(connectOpenClient()) << window->conexaoWindow()->situationLabelText().toStdString();
    EXPECT_EQ(history(history_action::ConexaoCliente), 1);
    EXPECT_EQ(window->connectButton()->text(), "Desconectar");
    EXPECT_TRUE(window->pageVisible(TFormMain::Online));
    EXPECT_FALSE(window->toolAction("&Clientes")->isEnabled());
    // QEL Mezvin reads its remote-control page at once; the transfer
    // buttons wait for it.
    EXPECT_FALSE(window->downloadButton()->isEnabled());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(window->statusText(2).startsWith("Tempo de conexão: 00:00:"));
    // The automatic read after connecting is recorded as one reception.
    EXPECT_EQ(history(history_action::RecepcaoConfiguracoes), 1);
    EXPECT_TRUE(window->downloadButton()->isEnabled());

    // 0 asks for every page.
    window->BaixarConfiguracoes(0);
    ASSERT_TRUE(waitForHistory(history_action::RecepcaoConfiguracoes, 2));
    // Two rows: one from the automatic read and one from this download.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONFIGQEL"), configsBefore + 2);
    EXPECT_TRUE(window->lastActionText().startsWith("Configurações recebidas às "))
        << window->lastActionText().toStdString();
    window->BaixarConfiguracoes(4); // "Zonas" only
    ASSERT_TRUE(waitForHistory(history_action::RecepcaoConfiguracoes, 3));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONFIGQEL"), configsBefore + 3);
    EXPECT_TRUE(window->workSession().connected);

    // The question is answered Yes by makeWindow's prompter.
    window->EnviaConfiguracoes(0);
    EXPECT_EQ(questions().value(0), "Confirma envio de todas as configurações ?");
    ASSERT_TRUE(waitForHistory(history_action::EnvioConfiguracoes, 1));
    EXPECT_TRUE(window->workSession().connected);
    EXPECT_TRUE(window->lastActionText().startsWith("Configurações enviadas às "))
        << window->lastActionText().toStdString();

    window->connectButton()->click(); // "Desconectar"
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->workSession().connected; }, kWaitMs));
    EXPECT_EQ(history(history_action::DesconexaoCliente), 1);
    EXPECT_EQ(window->connectButton()->text(), "Conectar");
    EXPECT_FALSE(window->pageVisible(TFormMain::Online));
    EXPECT_FALSE(window->downloadButton()->isEnabled());
    EXPECT_TRUE(window->toolAction("&Clientes")->isEnabled());
    EXPECT_EQ(window->statusText(2), "Situação: Desconectado");
    // No message box appeared during the whole session.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(MainWindow, ReceiverCommandLineCreatesConnectsAndLaterOnlyReconnects)
{
    // A receiver line: the account, receiver address and port, panel password and model make the
    // window create a client named after the account and port, then connect to it.
    const QString line = QStringLiteral("USUARIO=ADMIN;SENHA=%1;CONTA=12AB;RIP_IP=127.0.0.1;RIP_PT=%2;SENHACNT=402615;"
                                        "MODELO=34;")
                             .arg(test::kAdminPassword)
                             .arg(simulator.receiver()->port());
    makeWindow(line);
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(connected()) << messages().join('\n').toStdString();
    const QString description = QStringLiteral("Conta 12AB na porta %1").arg(simulator.receiver()->port());
    EXPECT_EQ(window->workSession().clientName, description);
    // The description is quoted into the SQL text; it holds no quote characters.
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM QELCLIENTE WHERE QEL_DESCRICAO = '%1'").arg(description)), 1);
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM RECEPTORIP WHERE RIP_DESCRICAO = '127.0.0.1:%1'")
                        .arg(simulator.receiver()->port())),
              1);
    EXPECT_EQ(history(history_action::InsercaoCliente), 1);
    EXPECT_EQ(history(history_action::ConexaoCliente), 1);
    EXPECT_EQ(window->linkService().kindInUse(), link::ConnectionKind::ReceiverAccount);

    // A second start hands the same line over: the client is closed, found
    // again and reconnected; nothing is created.
    window->receiveCommandLine(kProgram + line.section(';', 2));
    // Waits for the second connection; the first one is hung up once in between.
    ASSERT_TRUE(QTest::qWaitFor([&] { return history(history_action::ConexaoCliente) == 2; }, kWaitMs));
    EXPECT_TRUE(connected());
    EXPECT_EQ(history(history_action::DesconexaoCliente), 1);
    EXPECT_EQ(history(history_action::InsercaoCliente), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), 1);

    // The account FFFF does nothing but close what was open.
    window->receiveCommandLine(kProgram + "CONTA=FFFF;");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->workSession().clientOpen(); }, kWaitMs));
    // Posted events are drained, so a late reopen would show up before the checks.
    test::drainPostedEvents();
    EXPECT_FALSE(window->workSession().clientOpen());
    EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), 1);
}

TEST_F(MainWindow, UploadThroughAReceiverAsksWhenTheConfiguredAccountDiffers)
{
    // No RIP_IP here, unlike the previous test.
    makeWindow(QStringLiteral("USUARIO=ADMIN;SENHA=%1;CONTA=12AB;RIP_PT=%2;SENHACNT=402615;MODELO=34;")
                   .arg(test::kAdminPassword)
                   .arg(simulator.receiver()->port()));
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(connected());
    ASSERT_TRUE(settled());
    // A new client has no codes yet: nothing is sent until they are set.
    const qsizetype asked = questions().size();
    window->EnviaConfiguracoes(0);
    // Only the start and end of the warning are fixed; the name of the code in between is not
    // checked.
    EXPECT_TRUE(messages().value(0).startsWith("Aviso: Senha ") && messages().value(0).endsWith(" deve ser definida"))
        << messages().value(0).toStdString();
    EXPECT_EQ(questions().size(), asked);
    // The codes grid is found by its object name. Rows 0, 2 and 3 are filled, as their comments
    // say.
    auto *codes = window->findChild<QTableWidget *>("GridSenhas4P");
    ASSERT_NE(codes, nullptr);
    codes->item(0, 1)->setText("1234");   // Master
    codes->item(2, 1)->setText("4321");   // Instalador
    codes->item(3, 1)->setText("135790"); // remote configuration

    // The account question is answered No, so nothing is sent.
    refuse << "A conta configurada é diferente da conta utilizada para conexão.";
    window->EnviaConfiguracoes(0);
    // The account question is the second one recorded, and its second line asks for confirmation.
    ASSERT_EQ(questions().size(), 2) << questions().join("|").toStdString();
    EXPECT_EQ(questions()[1], "A conta configurada é diferente da conta utilizada para conexão.\n"
                              "Confirma envio das configurações ?");
    EXPECT_EQ(history(history_action::EnvioConfiguracoes), 0);

    // One page, confirmed: sent.
    refuse.clear();
    // 4 sends one page; the third question recorded is the page question, answered Yes.
    window->EnviaConfiguracoes(4);
    EXPECT_EQ(questions()[2], "Confirma o envio das configurações da aba em edição ?\n"
                              "Recomendamos que todas as configurações sejam baixadas antes do envio desta aba.");
    EXPECT_TRUE(waitForHistory(history_action::EnvioConfiguracoes, 1));
}

TEST_F(MainWindow, ClosingAPageClosesTheClientOnlyForTheEditingPages)
{
    ASSERT_TRUE(openEthernetClientAsAdministrator());
    // The events button opens the Eventos page.
    window->eventsButton()->click();
    EXPECT_TRUE(window->pageVisible(TFormMain::Eventos));
    // Closing a page that is not an editing page leaves the client open and returns to Edicao.
    window->closePage(TFormMain::Eventos);
    EXPECT_FALSE(window->pageVisible(TFormMain::Eventos));
    EXPECT_TRUE(window->workSession().clientOpen());
    EXPECT_EQ(window->pages()->currentIndex(), int(TFormMain::Edicao));

    // The close mark acts a moment later, on the page it belongs to.
    emit window->pages()->tabCloseRequested(TFormMain::Edicao);
    EXPECT_TRUE(window->workSession().clientOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->workSession().clientOpen(); }, kWaitMs));
    EXPECT_FALSE(window->pages()->isVisibleTo(window.get()));
}

TEST_F(MainWindow, ClosingWhileConnectedHangsUpAndRecordsTheLogout)
{
    ASSERT_TRUE(openEthernetClientAsAdministrator());
    ASSERT_TRUE(connectOpenClient());

    // Closing while connected hangs up, records the disconnection and the logout, and removes the
    // access row.
    window->close();
    EXPECT_FALSE(window->linkService().linkUp());
    EXPECT_EQ(history(history_action::DesconexaoCliente), 1);
    EXPECT_EQ(history(history_action::Logout), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACESSOCLI"), 0);
}

TEST_F(MainWindow, AboutShowsTheVersion)
{
    TFormSobre about;
    EXPECT_EQ(about.versionText(), "Versão: " + ProgramFileVersion());
}

// The client is found by its account, 12AB, from the command line. Without SENHACNT, the panel
// password stored with the client is the one used.
TEST_F(MainWindow, WithoutSenhacntTheStoredPanelPasswordIsUsed)
{
    const int code = addClient("Conta 12AB", "Conta 12AB");
    ASSERT_TRUE(db::Query(db(), "UPDATE QELCLIENTE SET QEL_CONNCONTA = ?, QEL_CONNSENHA = ?, QEL_MODELO = ?, "
                                "QEL_VFIRMWARE = 48, QEL_CONNENDERIP = '127.0.0.1', QEL_CONNPORT = ? "
                                "WHERE QEL_CODIGO = ?")
                    .bind(0x12AB)
                    .bind(EncryptCredential("402615"))
                    .bind(kModel)
                    .bind(simulator.tcp()->port())
                    .bind(code)
                    .exec());
    // Written before makeWindow, so the window reads these settings at startup.
    home.write("Qeltrix.INI", "[BD]\r\nLocal=1\r\n[Modelos]\r\nCONTAEPORTA=0\r\n");
    // Automatic connection 1: Ethernet preselected, the operator connects.
    pressConnectWhenShown();
    makeWindow(QStringLiteral("USUARIO=ADMIN;SENHA=%1;CONTA=12AB;RIP_PT=%2;")
                   .arg(test::kAdminPassword)
                   .arg(simulator.receiver()->port()));
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(connected()) << window->conexaoWindow()->situationLabelText().toStdString();
    // The stored client is used, and no new one is created for the account.
    EXPECT_EQ(window->workSession().clientCode, code);
    EXPECT_EQ(window->linkService().kindInUse(), link::ConnectionKind::Ethernet);
}

TEST_F(MainWindow, LevelThreeWatchesButDoesNotEdit)
{
    const int code = addEthernetClient("Loja");
    // Level 3 disables the client, configuration and operator tools.
    makeWindow(QString(), OperadorLogado{"Monitor", 7, 3});
    ASSERT_TRUE(loggedIn());
    EXPECT_FALSE(window->toolAction("&Clientes")->isEnabled());
    EXPECT_FALSE(window->toolAction("Con&figuração")->isEnabled());
    EXPECT_FALSE(window->toolAction("&Usuários")->isEnabled());
    ASSERT_TRUE(window->abrirCliente(code));
    // With a client open, level 3 still gets no editing page and no backups.
    EXPECT_FALSE(window->pageVisible(TFormMain::Edicao));
    EXPECT_FALSE(window->backupButton()->isEnabled());

    // Level 3 may still connect and watch.
    ASSERT_TRUE(connectOpenClient());
    EXPECT_FALSE(window->downloadButton()->isEnabled());
    EXPECT_FALSE(window->uploadButton()->isEnabled());
    EXPECT_FALSE(window->pageVisible(TFormMain::Edicao));
    // No transfer ran: level 3 has no configuration to store.
    EXPECT_EQ(history(history_action::RecepcaoConfiguracoes), 0);
    const int configs = count("SELECT COUNT(*) FROM CONFIGQEL");
    // Both calls are ignored: no send is recorded and no configuration row is added.
    window->EnviaConfiguracoes(0);
    window->BaixarConfiguracoes(0);
    EXPECT_EQ(history(history_action::EnvioConfiguracoes), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONFIGQEL"), configs);
}

TEST_F(MainWindow, AHandOverDuringATransferWaitsForTheWindow)
{
    // The window's clock moves only when the test advances it, so the delay before a command line
    // is looked at is under the test's control.
    manualTime = true;
    ASSERT_TRUE(openEthernetClientAsAdministrator());
    ASSERT_TRUE(connectOpenClient());
    ASSERT_TRUE(settled());

    const int before = history(history_action::RecepcaoConfiguracoes);
    // A panel slow enough that the transfer is still moving when the line
    // arrives.
    simulator.panel()->faults().latencyMs = 20;
    window->BaixarConfiguracoes(0);
    link::TFormConexao *conexao = window->conexaoWindow();
    ASSERT_TRUE(conexao->isVisible());
    // While the transfer moves the window cannot be closed: neither Esc nor
    // the title bar gives it up.
    EXPECT_FALSE(conexao->closeButton()->isEnabled());
    QTest::keyClick(conexao, Qt::Key_Escape);
    conexao->close();
    EXPECT_TRUE(conexao->isVisible());

    // The window looks at a line after a short delay of its own clock: the
    // transfer is still moving then, so the client stays open.
    window->receiveCommandLine(kProgram + "CONTA=FFFF;");
    ASSERT_EQ(window->controller().state(), session::WorkState::Transferring);
    // Advanced by exactly the hand-over delay: the line is looked at while the transfer is still
    // running, so the client stays open.
    clock.advance(session::WorkSessionController::kCommandLineMs);
    EXPECT_TRUE(window->workSession().clientOpen());
    EXPECT_EQ(window->controller().state(), session::WorkState::Transferring);
    // The transfer finished and was recorded before the client was closed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each poll moves the clock on by 10 ms, so the window keeps looking at the waiting
            // line until the transfer has ended.
            clock.advance(10);
            return !window->workSession().clientOpen();
        },
        kWaitMs));
    // The download was recorded before the disconnection that the FFFF line caused.
    EXPECT_EQ(history(history_action::RecepcaoConfiguracoes), before + 1);
    EXPECT_EQ(history(history_action::DesconexaoCliente), 1);
}

// A panel of the common online page: once connected the page shows it live,
// and "Desconectar" has it hang up.
TEST_F(MainWindow, TheOnlinePageShowsTheConnectedPanelAndDisconnectHangsUp)
{
    // A second simulator with a QELJovrak panel on its own TCP port.
    sim::Simulator jovrak;
    sim::SimulatorOptions options;
    options.panel.model = model::QELJovrak;
    options.tcpPort = 0;
    ASSERT_TRUE(jovrak.start(options).ok());
    // Zone 5 is opened before connecting, so the live page must show it.
    jovrak.panel()->setZoneOpen(5, true);
    const int code = addEthernetClient("Jovrak");
    // Moves the client to the Jovrak simulator's model and port.
    ASSERT_TRUE(db::Query(db(), "UPDATE QELCLIENTE SET QEL_MODELO = ?, QEL_CONNPORT = ? WHERE QEL_CODIGO = ?")
                    .bind(model::QELJovrak)
                    .bind(jovrak.tcp()->port())
                    .bind(code)
                    .exec());
    makeWindow(QString(), OperadorLogado{"Administrador", 1, 1});
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(window->abrirCliente(code));
    ASSERT_TRUE(connectOpenClient());
    EXPECT_TRUE(window->pageVisible(TFormMain::Online));
    // qobject_cast yields null unless the online frame is an OnlinePage.
    auto *page = qobject_cast<OnlinePage *>(window->onlineFrame());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->currentFrame(), page->frameOnline());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->currentFrame()->valueLabel("Modelo")->text() == "QEL Jovrak"; }, kWaitMs));
    // Waits for row 0, column 4 of the zone grid to turn black once the page shows zone 5 open.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->currentFrame()->zoneGrid()->item(0, 4)->background().color() == QColor(Qt::black); },
        kWaitMs));

    window->connectButton()->click(); // "Desconectar"
    // Waits until the simulated panel has received code 21, then until the window reports the
    // disconnection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return jovrak.panel()->receivedCodes().contains(21); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->workSession().connected; }, kWaitMs));
    EXPECT_EQ(history(history_action::DesconexaoCliente), 1);
    // Closed here because jovrak is a local and is destroyed before TearDown would close the
    // window.
    window->close();
    window.reset();
}

TEST_F(MainWindow, TheOperatorRegisterOpensOnItsOperators)
{
    makeWindow(QString(), OperadorLogado{"Administrador", 1, 1});
    ASSERT_TRUE(loggedIn());
    int rows = -1;
    QString first;
    // Looks inside the operator register and rejects every dialog.
    window->setDialogRunner([&](QDialog &dialog) {
        if (auto *list = qobject_cast<TFormUsuarios *>(&dialog)) {
            rows = list->grid()->rowCount();
            // Column 2 of the first row holds the operator's login name.
            first = rows > 0 ? list->grid()->item(0, 2)->text() : QString();
        }
        return int(QDialog::Rejected);
    });
    window->toolAction("&Usuários")->trigger();
    // Only the administrator exists, as ADMIN.
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(first, "ADMIN");
}

// A long history is read only when asked for: the window opens with its
// filters set and an empty list, and "Aplicar filtros" reads it.
// A laptop's 1366x768 or 1280x800 screen leaves about 1280x720 to the
// window once the desktop's panels are drawn: with any client open, the
// window fits there, status bar included; the editor's pages scroll.
TEST_F(MainWindow, FitsA1280x720ScreenWithAClientOfEachModelOpen)
{
    makeWindow(QString(), OperadorLogado{"Administrador", 1, 1});
    ASSERT_TRUE(loggedIn());
    // The screen height less 30 pixels for the title bar, so 690 pixels are left.
    const QSize screen(1280, 720 - 30); // less the title bar
    int opened = 0;
    for (const ModelInfo &model : modelCatalogue()) {
        // Models without an editor cannot be opened and are skipped.
        if (!session::editorAvailable(model.code))
            continue;
        const int code = addClient(model.name, model.name);
        // Every model gets firmware byte 80.
        ASSERT_TRUE(db::Query(db(), "UPDATE QELCLIENTE SET QEL_MODELO = ?, QEL_VFIRMWARE = 80 WHERE QEL_CODIGO = ?")
                        .bind(model.code)
                        .bind(code)
                        .exec());
        ASSERT_TRUE(window->abrirCliente(code)) << model.name;
        ++opened;
        window->resize(screen);
        // Layout requests are posted events, so they are drained before any size is read.
        test::drainPostedEvents(); // the layout requests
        // The size the window needs is the larger of its minimum size hint and its minimum size.
        const QSize needed = window->minimumSizeHint().expandedTo(window->minimumSize());
        EXPECT_LE(needed.width(), screen.width()) << model.name;
        EXPECT_LE(needed.height(), screen.height()) << model.name;
        // The resize must take effect unchanged; a larger minimum would enlarge the window.
        EXPECT_EQ(window->size(), screen) << model.name;
        EXPECT_TRUE(window->statusBar()->geometry().bottom() < screen.height()) << model.name;
        // The client is closed before the next model's client is opened.
        window->selectButton()->click(); // "Fechar edição"
        ASSERT_EQ(window->workSession().clientCode, 0);
    }
    // At least five models with an editor were opened.
    EXPECT_GE(opened, 5);
}

TEST_F(MainWindow, TheHistoryOpensEmptyUntilTheFiltersAreApplied)
{
    makeWindow(QString(), OperadorLogado{"Administrador", 1, 1});
    ASSERT_TRUE(loggedIn());
    int rowsOnOpening = -1;
    int rowsApplied = -1;
    window->setDialogRunner([&](QDialog &dialog) {
        if (auto *history = qobject_cast<TFormHistorico *>(&dialog)) {
            // The register opens with no rows; only Aplicar filtros reads the history.
            rowsOnOpening = history->table()->model()->rowCount();
            history->applyButton()->click();
            rowsApplied = history->table()->model()->rowCount();
        }
        return int(QDialog::Rejected);
    });
    window->toolAction("&Histórico")->trigger();
    EXPECT_EQ(rowsOnOpening, 0);
    EXPECT_GE(rowsApplied, 1) << "the login of this session is in the history";
}

TEST_F(MainWindow, AManualThatCannotBeOpenedShowsItsAddress)
{
    // A manual link is set in the INI before the window reads it.
    home.write("Qeltrix.INI", "[BD]\r\nLocal=1\r\n[Manual]\r\nLink=https://manual.example/qeltrix\r\n");
    makeWindow(QString(), OperadorLogado{"Instalador", 5, 2});
    ASSERT_TRUE(loggedIn());
    QUrl asked;
    // Returning false makes opening the manual fail, so the window falls back to showing the
    // address.
    window->setUrlOpener([&](const QUrl &url) {
        asked = url;
        return false;
    });
    window->toolAction("&Manual")->trigger();
    EXPECT_EQ(asked, QUrl("https://manual.example/qeltrix"));
    EXPECT_EQ(messages().value(0), "Informação: Não foi possível abrir o manual neste computador. Abra este endereço "
                                   "em um navegador:\nhttps://manual.example/qeltrix");
}

TEST_F(MainWindow, ToolButtonsRefuseALowLevel)
{
    makeWindow(QString(), OperadorLogado{"Instalador", 5, 2});
    ASSERT_TRUE(loggedIn());
    EXPECT_FALSE(window->toolAction("&Usuários")->isEnabled());
    // Enabled by hand, to show that the action's handler checks the level itself.
    window->toolAction("&Usuários")->setEnabled(true);
    window->toolAction("&Usuários")->trigger();
    EXPECT_EQ(messages().value(0), "Erro: Usuário não possui autorização de acesso à esta função");
}

} // namespace
} // namespace qel
