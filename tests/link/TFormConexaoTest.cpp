// The connection window's choices per model and client (offscreen).
#include "link/ui/TFormConexao.h"

#include "link/setup/ConexaoController.h"

#include "base/Language.h"
#include "support/TempHome.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace qel::link {
namespace {

struct Offer {
    bool phone, ethernet, receiver, serial, cloud;
};

struct ChoiceCase {
    const char *name;
    ConnectionInputs inputs;
    Offer enabled;
    std::optional<ConnectionKind> checked;
};
void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

// Gives every link the data it needs (modem enabled and available, a phone, serial enabled, panel
// and receiver addresses, a receiver port and a MAC), so only the model and the last kind differ
// between cases; a case that wants a link to lack its data must take it away with `with`.
ConnectionInputs client(std::uint8_t model, int lastKind)
{
    ConnectionInputs in;
    in.model = model;
    in.lastKind = lastKind;
    in.modemEnabled = true;
    in.modemAvailable = true;
    in.phone = QStringLiteral("5551234");
    in.serialEnabled = true;
    in.panelAddress = QStringLiteral("192.168.0.10");
    in.receiverAddress = QStringLiteral("10.0.0.1");
    in.receiverPort = 9000;
    in.mac = QStringLiteral("00:1A:3F:00:00:01");
    return in;
}

// Takes the inputs by value and changes only that copy, so one `client(...)` call can be adjusted
// inside the `Values` list without a named variable.
ConnectionInputs with(ConnectionInputs in, const std::function<void(ConnectionInputs &)> &change)
{
    change(in);
    return in;
}

// A program directory holding the shipped language file, so that the window
// shows its texts as an operator reads them.
class WithLanguage {
protected:
    // The members are built before this body runs, so `home` already exists when the language file
    // is put into it; `resetLanguage` comes after that, so the window reads its texts, such as
    // "&Conectar" and "Situação", from the installed file.
    WithLanguage()
    {
        test::installLanguageFile(home);
        resetLanguage();
    }
    // Resets the language again, so later tests do not keep texts that were loaded from this
    // temporary home.
    ~WithLanguage() { resetLanguage(); }

    test::TempHome home;
};

// Lists `WithLanguage` first, so the language file is in place before any window in the test body
// is created.
class Choices : public WithLanguage, public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choices, FollowTheModelAndTheClient)
{
    const ChoiceCase &c = GetParam();
    TFormConexao window;
    window.setInputs(c.inputs);
    // Reads the enabled state of the five buttons in the same order as the fields of `Offer`,
    // because the braces fill those fields by position.
    const Offer shown{window.choiceButton(ConnectionKind::PhoneModem)->isEnabled(),
                      window.choiceButton(ConnectionKind::Ethernet)->isEnabled(),
                      window.choiceButton(ConnectionKind::ReceiverAccount)->isEnabled(),
                      window.choiceButton(ConnectionKind::SerialPort)->isEnabled(),
                      window.choiceButton(ConnectionKind::Cloud)->isEnabled()};
    EXPECT_EQ(shown.phone, c.enabled.phone);
    EXPECT_EQ(shown.ethernet, c.enabled.ethernet);
    EXPECT_EQ(shown.receiver, c.enabled.receiver);
    EXPECT_EQ(shown.serial, c.enabled.serial);
    EXPECT_EQ(shown.cloud, c.enabled.cloud);
    // `chosenKind` is an optional, so cases that expect `std::nullopt` check that no choice is
    // checked at all.
    EXPECT_EQ(window.chosenKind(), c.checked);
    // Every case expects "&Conectar" to be enabled, including the last case, where no choice is
    // enabled.
    EXPECT_TRUE(window.connectButton()->isEnabled());
    EXPECT_EQ(window.connectButton()->text(), QStringLiteral("&Conectar"));
}

// The lambda at the end turns each case's `name` into the test name, so the names must stay unique
// and be valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    TFormConexao, Choices,
    ::testing::Values(
        ChoiceCase{"Model24OnlyOffersThePhoneLine",
                   client(24, 1),
                   {true, false, false, false, false},
                   ConnectionKind::PhoneModem},
        ChoiceCase{"Model81WithoutAReceiverStillOffersItChecked",
                   with(client(81, 2),
                        [](ConnectionInputs &in) {
                            // Even with the receiver address, the port and the phone gone, the
                            // expected result for model 81 keeps the receiver account enabled and
                            // checked, and leaves the phone line disabled.
                            in.receiverAddress.clear();
                            in.receiverPort = 0;
                            in.phone.clear();
                        }),
                   {false, false, true, true, false},
                   ConnectionKind::ReceiverAccount},
        ChoiceCase{"Model52AllLinksLastCloud", client(52, 6), {true, true, true, true, true}, ConnectionKind::Cloud},
        ChoiceCase{"Model52WithoutAddresses",
                   with(client(52, 2),
                        [](ConnectionInputs &in) {
                            // Removes the panel address, the receiver port and the MAC (all
                            // blanks, which `parseCloudMac` reads as no address in the `CloudMac`
                            // cases) and turns serial off; only the phone line is then expected,
                            // with nothing checked.
                            in.panelAddress = QStringLiteral("0.0.0.0");
                            in.receiverPort = 0;
                            in.mac = QStringLiteral("  :  :  :  :  :");
                            in.serialEnabled = false;
                        }),
                   {true, false, false, false, false},
                   std::nullopt},
        ChoiceCase{"AModemNotInitialisedIsNotOffered",
                   with(client(24, 1), [](ConnectionInputs &in) { in.modemAvailable = false; }),
                   {false, false, false, false, false},
                   std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

class TFormConexaoWindow : public WithLanguage, public ::testing::Test {};

// Before any situation is set, the label shows only the translated word; after `setSituation`, it
// shows the word, a colon and the reason.
TEST_F(TFormConexaoWindow, ShowsTheSituationTranslatedWithItsReason)
{
    TFormConexao window;
    window.setInputs(client(24, 1));
    EXPECT_EQ(window.situationLabelText(), QStringLiteral("Situação"));
    window.setSituation(QStringLiteral("Desconectado (Ocupado)"));
    EXPECT_EQ(window.situationLabelText(), QStringLiteral("Situação: Desconectado (Ocupado)"));
}

TEST_F(TFormConexaoWindow, ConnectReportsTheChosenWay)
{
    TFormConexao window;
    window.setInputs(client(52, 4));
    std::optional<ConnectionKind> requested;
    // Captures `requested` by reference; a click delivers the signal directly on this same thread,
    // so the value is set by the time `click()` returns.
    QObject::connect(&window, &TFormConexao::connectRequested, [&](ConnectionKind k) { requested = k; });
    // Clicking Ethernet replaces whatever `setInputs` had checked, and the connect request carries
    // the clicked kind.
    window.choiceButton(ConnectionKind::Ethernet)->click();
    window.connectButton()->click();
    EXPECT_EQ(requested, ConnectionKind::Ethernet);
}

// With a controller the window shows its state: a receiver account that
// cannot be reached leaves "&Conectar", the choices disabled and "&Fechar"
// enabled; pressing "&Conectar" again gives the transfer up and closes.
TEST_F(TFormConexaoWindow, FollowsItsController)
{
    ManualClock clock;
    MemoryImages images;
    ConexaoSession session(clock, images);
    LinkConnector connector(clock, session);
    ConexaoController controller(clock, session, connector);
    SessionSetup setup;
    setup.model = 52;
    setup.password = QStringLiteral("402615");
    setup.operation = LinkOperation::DownloadConfiguration;
    controller.setSetup(setup, ConnectionPlan{});
    // The factory returns an empty pointer for every kind, so the connect attempt has no transport
    // to use; the checks below expect the failure state.
    controller.setTransportFactory([](ConnectionKind) { return std::unique_ptr<Transport>(); });
    TFormConexao window;
    // Attaches before `begin`, so the window follows the state that `begin` sets, such as the
    // checked receiver account.
    window.attach(controller);
    controller.begin(client(52, 4));
    EXPECT_TRUE(window.choiceButton(ConnectionKind::ReceiverAccount)->isChecked());
    // Shows the window first; otherwise the later `isVisible()` check would be false whether or
    // not the second click closes it.
    window.show();
    window.connectButton()->click();
    EXPECT_EQ(window.connectButton()->text(), QStringLiteral("&Conectar"));
    EXPECT_TRUE(window.closeButton()->isEnabled());
    // Checks the container that holds the choice buttons, not the button itself; the whole group
    // is expected to be disabled.
    EXPECT_FALSE(window.choiceButton(ConnectionKind::Ethernet)->parentWidget()->isEnabled());
    EXPECT_EQ(window.situationLabelText(), QStringLiteral("Situação: Falha ao conectar"));
    // A second press of "&Conectar" in the failed state is expected to hide the window with
    // `Rejected` and to mark the controller's transfer as cancelled.
    window.connectButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(controller.cancelledTransfer());
}

// The firmware-update reminder comes as the window closes: it stays over the
// window's owner and offers the maker's page as a link.
TEST_F(TFormConexaoWindow, TheUpdateReminderStaysOverTheOwner)
{
    ManualClock clock;
    MemoryImages images;
    ConexaoSession session(clock, images);
    LinkConnector connector(clock, session);
    ConexaoController controller(clock, session, connector);
    QWidget owner;
    // The window is parented to `owner` because the reminder box is later looked for among the
    // owner's direct children.
    TFormConexao window(&owner);
    window.attach(controller);
    owner.show();
    window.show();
    // The notice is emitted while the window is open, but the box is expected only once `accept()`
    // closes it.
    emit controller.noticeRequested(ConexaoController::Notice::UpdateReminder);
    window.accept();
    // `FindDirectChildrenOnly` requires the box to belong to the owner itself, not to the closed
    // window, so it stays on screen.
    const QList<QMessageBox *> boxes = owner.findChildren<QMessageBox *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first()->isVisible());
    EXPECT_EQ(boxes.first()->windowTitle(), QStringLiteral("Informação"));
    EXPECT_TRUE(boxes.first()->text().contains(QStringLiteral("href=\"") +
                                               QString::fromLatin1(ConexaoController::kFirmwareUpdatePage)));
    EXPECT_TRUE(boxes.first()->text().endsWith(QStringLiteral("Suas configurações não serão perdidas.")));
    // Hidden, the window shows no box at all.
    emit controller.noticeRequested(ConexaoController::Notice::WrongPassword);
    // The search is recursive over the hidden window, so no box created for the wrong-password
    // notice can be hiding under it.
    EXPECT_TRUE(window.findChildren<QMessageBox *>().isEmpty());
}

} // namespace
} // namespace qel::link
