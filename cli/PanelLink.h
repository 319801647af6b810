#pragma once

#include "base/Clock.h"
#include "base/Result.h"
#include "cli/CliCommand.h"
#include "link/modem/ModemLink.h"
#include "link/session/ConexaoSession.h"
#include "link/setup/LinkConnector.h"
#include "shell/TerminationSignals.h"

#include <QObject>
#include <QString>
#include <QTextStream>

#include <array>
#include <csignal>
#include <memory>
#include <optional>

// What the qelctl commands that call a panel share: the link options, the
// panel password, the call itself (Ethernet, serial cable, IP receiver's
// account, Norvastel Cloud or phone modem, on the session engine the program
// uses) and the hang-up asked for by a termination signal.
namespace qel::cli {

// A byte given in decimal or as 0x-prefixed hexadecimal, up to `maximum`.
std::optional<int> parseNumber(const QString &text, int maximum);

// The panel to call and how.
struct LinkRequest {
    link::SessionSetup setup;
    link::ConnectionPlan plan;
    std::unique_ptr<link::Transport> transport;
    QString phone;     // with --modem
    QString modemInit; // the init string MDM_INITSTR would give
    // The panel password given on the command line, or the file that holds
    // it; neither: it comes from standard input.
    std::optional<QString> password;
    std::optional<QString> passwordFile;
};

// The link options as given, before they are checked.
struct LinkOptionValues {
    std::optional<QString> model, password, passwordFile, fw;
    std::optional<QString> tcp, serial, baud, receiver, account, company, cloud, mac, modem, phone, modemInit;
    bool aes = false;
};
LinkOptionValues takeLinkOptions(OptionParser &options);

// --model (a code the catalogue lists), --password / --password-file and
// --fw; an error message when they do not fit.
std::optional<QString> applyPanelOptions(const LinkOptionValues &values, LinkRequest &request);
// Exactly one link with what goes with it, and the password's form; an error
// message when they do not fit.
std::optional<QString> applyLinkOptions(const LinkOptionValues &values, LinkRequest &request);

// The panel password from where the command line says. Read after
// everything else was checked, so that nobody types it for nothing.
Result<QString> panelPassword(const LinkRequest &request, Io &io, QTextStream &in);

// SIGTERM, SIGINT and SIGHUP while a panel is on the line reach the event
// loop, so that the panel is asked to hang up before the command ends, as the
// program's own ending does. The actions in place before come back when the
// guard goes.
class TerminationGuard {
public:
    TerminationGuard();
    ~TerminationGuard();
    TerminationGuard(const TerminationGuard &) = delete;
    TerminationGuard &operator=(const TerminationGuard &) = delete;

    const TerminationSignals &requests() const { return m_signals; }

private:
    static constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};
    std::array<struct sigaction, kSignals.size()> m_previous{};
    TerminationSignals m_signals;
};

// How long a panel asked to hang up by a signal is given, as the program
// gives it when it closes.
constexpr int kHangUpWaitMs = 2000;

// One call of the panel on a configured session: the connector for every
// link but the modem, whose initialisation and dialling run here.
class PanelLink : public QObject {
    Q_OBJECT
public:
    // `request` must outlive the call.
    PanelLink(Clock &clock, link::ConexaoSession &session, LinkRequest &request, QObject *parent = nullptr);

    bool viaModem() const { return m_request.setup.kind == link::ConnectionKind::PhoneModem; }
    // Calls the panel; the session must be configured.
    void open();
    // A termination was asked for: a modem that gets ready is not dialled.
    void stopDialling() { m_stopDialling = true; }
    // Ends whatever is still under way: a set-up dialogue, the session, the
    // transport.
    void cancel();
    // Why the call failed, as the operator reads it.
    QString failureText() const;

signals:
    // The call is over: its set-up failed, the modem failed, or the session
    // that followed ended.
    void ended();

private:
    LinkRequest &m_request;
    link::LinkConnector m_connector;
    link::ModemLink m_modemLink;
    QString m_modemFailure;
    bool m_stopDialling = false;
};

// How a call made for one operation ended.
enum class CallOutcome { Succeeded, Failed, Interrupted };

// Calls the panel on a configured session and runs the operation it was
// configured with: the progress is drawn on standard error when that is a
// terminal, and the panel is asked to hang up once the session reported the
// operation complete. A termination signal asks the panel to hang up (a
// second one waits no longer); what was still under way has been ended when
// Interrupted comes back. After Failed, panel.failureText() says why.
CallOutcome runPanelCall(link::ConexaoSession &session, PanelLink &panel);

} // namespace qel::cli
