#pragma once

#include "base/Clock.h"
#include "link/modem/ModemLink.h"
#include "link/session/ConexaoSession.h"
#include "link/setup/ConexaoController.h"
#include "link/setup/ConnectionChoices.h"
#include "link/setup/LinkConnector.h"
#include "link/store/ClientLinkStore.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

namespace qel::link {

// The link parameters of the open client, as the main window reads them from
// its row.
struct ClientLink {
    int clientCode = 0;
    QString description; // names the trace file
    int lastKind = 0;    // QEL_LASTCONN
    QString phone;
    QString host;
    int port = 9009;
    QString mac;             // empty when only the mask was stored
    QString account;         // four upper-case hexadecimal digits
    QString password;        // deciphered
    QString receiverAddress; // empty without a receiver
    int receiverPort = 0;
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    QString companyCode;
    bool sendCompanyCode = false;
};

// The phone modem's port runs at 300 bit/s.
constexpr int kModemBaud = 300;

// The session's inputs for a call to the client (the settings file's link
// options as they are now).
SessionSetup sessionSetupFor(const ClientLink &client, LinkOperation op, int page, qint64 maximumConnectionMs);
// How the connector reaches the client through an IP receiver or the cloud.
ConnectionPlan connectionPlanFor(const ClientLink &client);
// The transport of an IP link or of the serial cable on COM `serialPort`
// (`device` names its device); nullptr when the client has no address for
// the link or the port names no device. The phone modem has a link of its own.
std::unique_ptr<Transport> transportFor(ConnectionKind kind, const ClientLink &client, int serialPort,
                                        const std::function<QString(int)> &device);

// What the main window reads after the connection window closed.
struct LinkOutcome {
    bool ok = false;
    std::uint8_t reportedModel = 0;
    bool linkLost = false;
    std::optional<ConnectionKind> kind; // the way the session runs
    QString account;                    // the account used through a receiver
    QDateTime sessionStart;
    bool cancelledTransfer = false; // "&Conectar" pressed after a failed transfer
};

// The link of the work session: one ConexaoSession with its connector, modem
// and the connection window's controller, living for the whole run. The main
// window sets the open client, asks for an operation, shows TFormConexao
// attached to controller() until it closes, and reads outcome(). Everything
// runs on the event loop; nothing here waits.
class LinkService : public QObject {
    Q_OBJECT
public:
    using DatabaseFn = std::function<QSqlDatabase()>;
    // COM port number -> the serial device that carries it.
    using PortDeviceFn = std::function<QString(int)>;

    LinkService(Clock &clock, DatabaseFn database, QObject *parent = nullptr);
    ~LinkService() override;

    void setPortDevice(PortDeviceFn fn) { m_portDevice = std::move(fn); }
    // Replaces the transports the choices open (tests).
    void setTransportFactory(ConexaoController::TransportFactory factory) { m_factoryOverride = std::move(factory); }

    void setClient(const ClientLink &client);
    const ClientLink &client() const { return m_client; }

    // CarregaConfiguracaoModem: the modem and serial-cable settings of MDMCONFIG.
    void CarregaConfiguracaoModem();
    const ModemConfig &modemConfig() const { return m_modemConfig; }
    // InicializaModem: opens the modem's port and sends its init string;
    // modemStatus() reports the outcome. False when the modem is disabled
    // or its port could not be opened.
    bool InicializaModem();
    // FinalizaSerialModem: hangs up and closes the modem's port.
    void FinalizaSerialModem();

    ConnectionInputs connectionInputs() const;

    // Readies the controller for `op` as the window is shown. Connecting
    // resets the window's choices (with `automatic` 1 or 2 as the controller
    // takes it); a transfer on an established session keeps the link and is
    // handed to the session at once.
    void prepare(LinkOperation op, int page, int automatic = 0);
    // The window closed (accepted or not): fills outcome().
    void finish(bool accepted);
    const LinkOutcome &outcome() const { return m_outcome; }
    // The session that is up: how it was reached and since when.
    std::optional<ConnectionKind> kindInUse() const { return m_kindChosen; }
    QDateTime sessionStart() const { return m_sessionStart; }

    // CancelaConexao: ends whatever link is up or being made.
    void CancelaConexao();
    // Asks the panel to hang up and ends the session (the online pages).
    void SolicitaDesconexao();
    bool linkUp() const { return m_session.linkUp(); }
    // Something of a connection is under way: a transport opening or up, a
    // set-up dialogue, a phone call.
    bool attempting() const;

    ConexaoSession &session() { return m_session; }
    ConexaoController &controller() { return m_controller; }
    ModemLink &modem() { return m_modem; }
    MemoryImages &images() { return m_images; }

signals:
    // AtualizaStatusModem's codes (0 ready .. 4 time-out).
    void modemStatus(int status);
    void situationChanged(const QString &text);
    void progressChanged(qint64 value, qint64 maximum);
    // A session that had come up is over.
    void sessionEnded(int endState);
    // The modem rings for an expected call-back while no window is shown.
    void callBackRinging();
    // The panel reported another firmware version (already stored).
    void firmwareChanged(std::uint8_t version);
    void maximumTimeWarning();

private:
    std::unique_ptr<Transport> openTransport(ConnectionKind kind);
    QString deviceFor(int port) const;

    Clock &m_clock;
    DatabaseFn m_database;
    PortDeviceFn m_portDevice;
    ConexaoController::TransportFactory m_factoryOverride;
    MemoryImages m_images;
    ConexaoSession m_session;
    LinkConnector m_connector;
    ModemLink m_modem;
    ConexaoController m_controller;
    std::unique_ptr<Transport> m_modemPort;
    ModemConfig m_modemConfig;
    ClientLink m_client;
    std::optional<ConnectionKind> m_kindChosen;
    QDateTime m_sessionStart;
    LinkOutcome m_outcome;
};

} // namespace qel::link
