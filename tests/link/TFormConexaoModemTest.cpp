// The connection window on the phone line (offscreen): the operator chooses
// the phone line and presses "&Conectar"; the window follows the call
// through its controller and the modem link, against the simulator's modem
// on a pseudo-terminal.
#include "SessionTestSupport.h"

#include "base/Language.h"
#include "link/io/SerialTransport.h"
#include "link/setup/ConexaoController.h"
#include "link/setup/LinkConnector.h"
#include "link/ui/TFormConexao.h"
#include "sim/SimModem.h"
#include "sim/SimSerialPanel.h"
#include "sim/Simulator.h"
#include "support/ModemSimSupport.h"
#include "support/TempHome.h"

#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace qel::link {
namespace {

using namespace qel::link::test;
using qel::test::ModemPortWatch;

// The same number is given to the simulated modem, the controller and the inputs, so the expected
// dial line is "AT DT" followed by it.
const QString kPhone = QStringLiteral("5551234");

// The language file is installed and the language reset in the constructor, and reset again in the
// destructor, so every expected text comes from that file and no loaded language carries into the
// next test.
class PhoneWindow : public ::testing::Test {
protected:
    PhoneWindow()
    {
        qel::test::installLanguageFile(home);
        resetLanguage();
    }
    ~PhoneWindow() override { resetLanguage(); }

    // Order matters here: adjust runs before the simulator starts, the port can only open the
    // modem's pseudo-terminal path once the simulator is running, and the signal recorders are
    // connected before InicializaModem so its first statuses are captured. The window is attached
    // to the controller only after the operation and phone are set.
    void start(LinkOperation op, const std::function<void(sim::SimulatorOptions &)> &adjust = {})
    {
        sim::SimulatorOptions options;
        options.panel.model = 52;
        options.modem = true;
        options.phone = kPhone;
        if (adjust)
            adjust(options);
        simulator.setClock(clock);
        ASSERT_NO_FATAL_FAILURE(qel::test::startSimulator(simulator, options));
        port = std::make_unique<SerialTransport>(simulator.modem()->path(), 300);
        portWatch = std::make_unique<ModemPortWatch>(*port);
        // The modem gets the default command texts with "ATE1" as an extra command line.
        modem.setPort(*port, modemCommandLines(qel::test::defaultModemTexts(), QStringLiteral("ATE1")));
        QObject::connect(&modem, &ModemLink::statusChanged, [this](int s) { statuses << s; });
        QObject::connect(&modem, &ModemLink::ended, [this](int s) { ended << s; });
        QObject::connect(&controller, &ConexaoController::closeRequested, [this](bool ok) { closes << ok; });
        QObject::connect(&controller, &ConexaoController::changed, [this] { buttonTexts << controller.connectText(); });

        setOperation(op);
        controller.setPhone(kPhone);
        window.attach(controller);
        ASSERT_TRUE(modem.InicializaModem());
        ASSERT_TRUE(initialised());
    }
    // Replaces the controller's setup with the simulator's for op and an empty plan; a test can
    // call it again later to run a different operation on a call that is already up.
    void setOperation(LinkOperation op) { controller.setSetup(simulatorSetup(op), ConnectionPlan{}); }
    // Passes once more than one status has been recorded, so callers clear statuses before a
    // second initialisation or the old entries would satisfy the wait at once.
    bool initialised()
    {
        return qel::test::modemInitialised(modem, clock, *portWatch, *simulator.modem(),
                                           [&] { return statuses.size() > 1; });
    }
    // Model 52 matches the simulated panel, and lastKind makes the phone line the pre-checked
    // choice; the tests that need other choices change fields on this copy.
    ConnectionInputs inputs() const
    {
        ConnectionInputs in;
        in.model = 52;
        in.lastKind = static_cast<int>(ConnectionKind::PhoneModem);
        in.modemEnabled = true;
        in.phone = kPhone;
        in.panelAddress = QStringLiteral("0.0.0.0");
        return in;
    }
    // The operator's part: the phone line is offered checked; "&Conectar".
    void dial()
    {
        controller.begin(inputs());
        window.show();
        ASSERT_TRUE(window.choiceButton(ConnectionKind::PhoneModem)->isEnabled());
        ASSERT_TRUE(window.choiceButton(ConnectionKind::PhoneModem)->isChecked());
        window.connectButton()->click();
        EXPECT_EQ(window.connectButton()->text(), QStringLiteral("&Desliga"));
        EXPECT_FALSE(window.closeButton()->isEnabled());
    }

    // The box the window shows over itself, if any.
    QMessageBox *notice() const
    {
        // Returns the most recently created box, or nullptr when the window has none.
        const QList<QMessageBox *> boxes = window.findChildren<QMessageBox *>();
        return boxes.isEmpty() ? nullptr : boxes.last();
    }

    qel::test::TempHome home;
    // The members below are built in declaration order and each later one takes references to
    // earlier ones (session to clock and images, connector and modem to session, controller to all
    // of them), so reordering them would pass references to unconstructed objects.
    ManualClock clock; // the link's and the simulated modem's
    sim::Simulator simulator;
    MemoryImages images;
    ConexaoSession session{clock, images};
    LinkConnector connector{clock, session};
    ModemLink modem{clock, session};
    ConexaoController controller{clock, session, connector, &modem};
    TFormConexao window;
    std::unique_ptr<SerialTransport> port;
    std::unique_ptr<ModemPortWatch> portWatch;
    QList<int> statuses;
    QList<int> ended;
    QList<bool> closes;
    QStringList buttonTexts;
};

TEST_F(PhoneWindow, DialsAndDownloads)
{
    ASSERT_NO_FATAL_FAILURE(start(LinkOperation::DownloadConfiguration));
    ASSERT_NO_FATAL_FAILURE(dial());
    // Either signal ends the wait, so a failed call fails here quickly with the modem's failure
    // text instead of running into the 60 s limit.
    ASSERT_TRUE(waitFor([&] { return !closes.isEmpty() || !ended.isEmpty(); }, 60000))
        << modem.failureText().toStdString();
    EXPECT_EQ(closes, QList<bool>{true});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.situationLabelText(), QStringLiteral("Situação: Recepção concluída"));
    EXPECT_EQ(window.progressBar()->value(), window.progressBar()->maximum());
    // "&Desliga" while dialling, "&Desconecta" once the modem connected.
    EXPECT_TRUE(buttonTexts.contains(QStringLiteral("&Desconecta")));
    EXPECT_EQ(window.connectButton()->text(), QStringLiteral("&Desconecta"));
    // Every configuration range for model 52 must match the simulated panel's memory byte for
    // byte.
    for (const AddressRange &r : memoryRanges(MemoryArea::Configuration, 52, 0x30))
        ASSERT_EQ(images.configuration.mid(r.first, r.length()),
                  simulator.panel()->memory().read(int(r.first), r.length()));
    EXPECT_TRUE(simulator.modem()->commandLines().contains(QStringLiteral("AT DT") + kPhone));
    // After the disconnect request the session end is awaited, and the button goes back to
    // "&Conectar".
    session.SolicitaDesconexao();
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(window.connectButton()->text(), QStringLiteral("&Conectar"));
}

// After a plain connect the call stays up; the window shown again for a
// download runs it on the same call, without dialling again.
TEST_F(PhoneWindow, ATransferRunsOnTheEstablishedCall)
{
    ASSERT_NO_FATAL_FAILURE(start(LinkOperation::Connect));
    ASSERT_NO_FATAL_FAILURE(dial());
    ASSERT_TRUE(waitFor([&] { return !closes.isEmpty() || !ended.isEmpty(); }, 30000))
        << modem.failureText().toStdString();
    ASSERT_EQ(closes, QList<bool>{true});
    EXPECT_EQ(window.situationLabelText(), QStringLiteral("Situação: Conectado"));

    setOperation(LinkOperation::DownloadConfiguration);
    controller.begin(inputs());
    window.show();
    EXPECT_EQ(window.connectButton()->text(), QStringLiteral("&Desconecta"));
    // While the call is up, the box holding the connection choices is disabled, so the kind cannot
    // be changed.
    EXPECT_FALSE(window.choiceButton(ConnectionKind::PhoneModem)->parentWidget()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return closes.size() > 1 || !ended.isEmpty(); }, 60000));
    EXPECT_EQ(closes, (QList<bool>{true, true}));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    for (const AddressRange &r : memoryRanges(MemoryArea::Configuration, 52, 0x30))
        ASSERT_EQ(images.configuration.mid(r.first, r.length()),
                  simulator.panel()->memory().read(int(r.first), r.length()));
    // Exactly one dial line across both operations proves the download reused the call.
    EXPECT_EQ(simulator.modem()->commandLines().count(QStringLiteral("AT DT") + kPhone), 1);
    session.SolicitaDesconexao();
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
}

// BUSY ends the attempt; the phone line is offered again only once the modem
// has been initialised again, 5 s later.
TEST_F(PhoneWindow, ABusyLineShowsDesconectadoOcupado)
{
    ASSERT_NO_FATAL_FAILURE(
        start(LinkOperation::Connect, [](sim::SimulatorOptions &o) { o.modemOptions.busy = true; }));
    ASSERT_NO_FATAL_FAILURE(dial());
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(window.situationLabelText(), QStringLiteral("Situação: Desconectado (Ocupado)"));
    EXPECT_EQ(window.connectButton()->text(), QStringLiteral("&Conectar"));
    EXPECT_TRUE(window.closeButton()->isEnabled());
    EXPECT_TRUE(window.isVisible());
    // "&Conectar" after the failed attempt offers the choices again.
    window.connectButton()->click();
    EXPECT_TRUE(window.choiceButton(ConnectionKind::PhoneModem)->parentWidget()->isEnabled());
    EXPECT_TRUE(closes.isEmpty());
    EXPECT_FALSE(window.choiceButton(ConnectionKind::PhoneModem)->isEnabled());
    statuses.clear();
    clock.advance(ModemLink::kReinitialiseMs);
    ASSERT_TRUE(initialised());
    EXPECT_TRUE(window.choiceButton(ConnectionKind::PhoneModem)->isEnabled());
}

// The panel asks for a call-back (identification result 67): the call ends
// with "Aguardando call back". When the panel rings, the main window shows
// the window again; the modem answers with ANSWERCMD, the new session
// identifies at once (no refresh first) and the window closes with success
// on "Atendendo chamada".
TEST_F(PhoneWindow, AnswersTheCallBack)
{
    ASSERT_NO_FATAL_FAILURE(
        start(LinkOperation::Connect, [](sim::SimulatorOptions &o) { o.panel.identification = 67; }));
    // Plays the main window's part: when the panel rings back, the controller is started again and
    // the window reopened.
    QObject::connect(&modem, &ModemLink::callBackRinging, [this] {
        controller.begin(inputs());
        window.show();
    });
    ASSERT_NO_FATAL_FAILURE(dial());
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }, 30000));
    EXPECT_EQ(ended.first(), ConexaoSession::CallBack);
    EXPECT_EQ(window.situationLabelText(), QStringLiteral("Situação: Aguardando call back"));
    ASSERT_TRUE(waitFor([&] { return notice() != nullptr; }));
    EXPECT_EQ(notice()->windowTitle(), QStringLiteral("Informação"));
    EXPECT_EQ(notice()->text(), QStringLiteral("A central está configurada para realizar call back.\nEsta chamada será "
                                               "encerrada, pois a central entrará em contato"));
    notice()->accept();
    window.reject(); // the operator closes the window and waits
    // The number of codes the panel has received so far; the code right after it must be 17, the
    // new session's identification.
    const qsizetype before = simulator.panel()->receivedCodes().size();
    buttonTexts.clear();

    // Advancing the clock starts the modem's re-initialisation, and the hang-up string must reach
    // the simulated modem before it can answer the call-back with ATA.
    clock.advance(ModemLink::kReinitialiseMs);
    ASSERT_TRUE(qel::test::hangUpStringPassed(clock, *portWatch, *simulator.modem()));
    ASSERT_TRUE(waitFor([&] { return !closes.isEmpty(); }, 30000)) << modem.failureText().toStdString();
    EXPECT_EQ(closes, QList<bool>{true});
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(simulator.modem()->commandLines().contains(QStringLiteral("ATA")));
    ASSERT_GT(simulator.panel()->receivedCodes().size(), before);
    EXPECT_EQ(simulator.panel()->receivedCodes().at(before), 17) << "identification first";
    EXPECT_TRUE(buttonTexts.contains(QStringLiteral("&Desliga")));
    EXPECT_EQ(window.connectButton()->text(), QStringLiteral("&Desconecta"));
    ASSERT_TRUE(waitFor([&] { return window.situationLabelText().endsWith(QStringLiteral("Atendendo chamada")); }));
    session.SolicitaDesconexao();
    ASSERT_TRUE(waitFor([&] { return ended.size() > 1; }));
}

// The serial cable and the modem share one port: choosing the cable closes
// the modem's side and the modem is unavailable until it is initialised
// again, 5 s after the cable's session.
TEST_F(PhoneWindow, TheSerialCableTakesTheModemsPort)
{
    ASSERT_NO_FATAL_FAILURE(start(LinkOperation::Connect, [](sim::SimulatorOptions &o) { o.serial = true; }));
    const QString cable = simulator.serial()->path();
    // The factory builds a transport only for the serial cable and returns nullptr for every other
    // kind.
    controller.setTransportFactory([cable](ConnectionKind kind) {
        return kind == ConnectionKind::SerialPort ? std::make_unique<SerialTransport>(cable, 9600) : nullptr;
    });
    ConnectionInputs in = inputs();
    in.serialEnabled = true;
    in.lastKind = static_cast<int>(ConnectionKind::SerialPort);
    controller.begin(in);
    window.show();
    ASSERT_TRUE(window.choiceButton(ConnectionKind::SerialPort)->isChecked());
    window.connectButton()->click();
    // Clicking already closes the modem's port and makes the modem unavailable, before the cable
    // session has connected.
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(modem.available());
    ASSERT_TRUE(waitFor([&] { return !closes.isEmpty(); })) << session.failureText().toStdString();
    EXPECT_EQ(closes, QList<bool>{true});
    EXPECT_EQ(window.connectButton()->text(), QStringLiteral("&Desconecta"));

    session.SolicitaDesconexao();
    ASSERT_TRUE(waitFor([&] { return !session.linkUp(); }));
    // Ending the cable session alone does not give the port back; only the re-initialisation after
    // kReinitialiseMs reopens it.
    EXPECT_FALSE(modem.available());
    statuses.clear();
    clock.advance(ModemLink::kReinitialiseMs);
    ASSERT_TRUE(initialised());
    EXPECT_TRUE(port->isOpen());
}

// A session that ends for a reason the operator must act on leaves a box
// over the window.
struct NoticeCase {
    const char *name;
    std::function<void(sim::SimulatorOptions &)> adjust;
    QMessageBox::Icon icon;
    const char *caption;
    const char *text;
};
// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const NoticeCase &c, std::ostream *os)
{
    *os << c.name;
}
class PhoneNotice : public PhoneWindow, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(PhoneNotice, IsShownOverTheWindow)
{
    const NoticeCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(LinkOperation::Connect, c.adjust));
    ASSERT_NO_FATAL_FAILURE(dial());
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }, 30000));
    ASSERT_TRUE(waitFor([&] { return notice() != nullptr; }));
    EXPECT_EQ(notice()->icon(), c.icon);
    EXPECT_EQ(notice()->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(notice()->text().toStdString(), c.text);
    // The controller never asks the window to close, so the box stays over the still-open window.
    EXPECT_TRUE(closes.isEmpty());
}

// Three cases, each named after its name field through the last lambda, so each reported test name
// carries that name: a wrong password gives a critical box, identification 86 and model 54 give
// warnings.
INSTANTIATE_TEST_SUITE_P(
    PhoneWindow, PhoneNotice,
    ::testing::Values(
        NoticeCase{"WrongPassword", [](sim::SimulatorOptions &o) { o.panel.password = QStringLiteral("111111"); },
                   QMessageBox::Critical, "Erro", "A senha configurada está incorreta.\nA chamada será encerrada"},
        NoticeCase{"NeedsNewerVersion", [](sim::SimulatorOptions &o) { o.panel.identification = 86; },
                   QMessageBox::Warning, "Informação",
                   "É necessário versão de software de download mais recente.\n\nAcesso o site da Norvastel e "
                   "realize download da versão mais recente"},
        NoticeCase{"ModelMismatch", [](sim::SimulatorOptions &o) { o.panel.model = 54; }, QMessageBox::Warning,
                   "Informação", "Central conectada é diferente da central cadastrada\nA conexão será finalizada."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace qel::link
