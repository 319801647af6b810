/*
 * Glues the work session's link parts together. The constructor forwards the controller's,
 * session's and modem's signals as the service's own, and stores the chosen connection kind and a
 * reported firmware version for the open client. setClient sizes the memory images for the
 * client's model. prepare readies the controller before the window is shown, and finish copies the
 * session's result into the outcome afterwards. The service owns the modem's serial port and lends
 * it to ModemLink by reference, and free functions build the session setup, connection plan and
 * transport for each kind.
 */
#include "link/service/LinkService.h"

#include "base/Settings.h"
#include "link/codec/MemoryMap.h"
#include "link/io/SerialTransport.h"
#include "link/io/TcpTransport.h"
#include "link/modem/ModemCommands.h"
#include "link/setup/VerificaCloud.h"

namespace qel::link {

// Members are built in declaration order, so m_images exists before the session that takes it, and
// the session exists before the connector, modem and controller that take the session.
LinkService::LinkService(Clock &clock, DatabaseFn database, QObject *parent)
    : QObject(parent), m_clock(clock), m_database(std::move(database)), m_session(clock, m_images),
      m_connector(clock, m_session), m_modem(clock, m_session), m_controller(clock, m_session, m_connector, &m_modem)
{
    // Every transport the controller opens comes through openTransport, so a test factory set
    // later still takes effect.
    m_controller.setTransportFactory([this](ConnectionKind kind) { return openTransport(kind); });

    connect(&m_controller, &ConexaoController::lastKindChosen, this, [this](ConnectionKind kind) {
        // The kind is also kept in m_client, so connectionInputs offers it next time even when no
        // client row (code 0) can store it.
        m_kindChosen = kind;
        m_client.lastKind = static_cast<int>(kind);
        // The choice is offered checked next time; a failed write only loses that.
        if (m_client.clientCode > 0)
            (void)storeLastConnectionKind(m_database(), m_client.clientCode, kind);
    });
    connect(&m_controller, &ConexaoController::situationChanged, this, &LinkService::situationChanged);
    connect(&m_session, &ConexaoSession::situationChanged, this, &LinkService::situationChanged);
    connect(&m_session, &ConexaoSession::progressChanged, this, &LinkService::progressChanged);
    connect(&m_session, &ConexaoSession::succeeded, this, [this](LinkOperation op) {
        // Only a new connection or an answered call-back sets the start; a transfer on a session
        // already up keeps the earlier time.
        if (op == LinkOperation::Connect || op == LinkOperation::AnswerCallBack)
            m_sessionStart = QDateTime::currentDateTime();
    });
    connect(&m_session, &ConexaoSession::firmwareChanged, this, [this](std::uint8_t version) {
        m_client.firmware = version;
        if (m_client.clientCode > 0)
            (void)AtualizaVersaoFirmwareBD(m_database(), m_client.clientCode, version);
        emit firmwareChanged(version);
    });
    connect(&m_session, &ConexaoSession::sessionEnded, this, &LinkService::sessionEnded);
    connect(&m_modem, &ModemLink::statusChanged, this, &LinkService::modemStatus);
    connect(&m_modem, &ModemLink::callBackRinging, this, &LinkService::callBackRinging);
    connect(&m_modem, &ModemLink::maximumTimeWarning, this, &LinkService::maximumTimeWarning);
}

LinkService::~LinkService()
{
    // The session goes first: its CancelaConexao drops its signals from the transport and closes
    // it, and emits sessionEnded only if a session was active.
    m_session.CancelaConexao();
    m_connector.CancelaConexao();
}

void LinkService::setClient(const ClientLink &client)
{
    m_client = client;
    // Each image is replaced by zeros at the new model's size, so nothing of the previous client's
    // memory remains.
    m_images.configuration = QByteArray(configurationImageSize(client.model), '\0');
    m_images.messages = QByteArray(messagesImageSize(client.model), '\0');
    m_images.devices = QByteArray(devicesImageSize(client.model), '\0');
    // No kind is in use for the new client until the controller reports a choice.
    m_kindChosen.reset();
}

void LinkService::CarregaConfiguracaoModem()
{
    m_modemConfig = readModemConfig(m_database());
}

bool LinkService::InicializaModem()
{
    // Any earlier port is hung up, closed and freed first, so a disabled modem is left with no
    // port at all.
    FinalizaSerialModem();
    if (!m_modemConfig.modemEnabled)
        return false;
    // deviceFor gives an empty name when no port-device function was set.
    m_modemPort = std::make_unique<SerialTransport>(deviceFor(m_modemConfig.modemPort), kModemBaud);
    m_modem.setPort(*m_modemPort, modemCommandLines(modemCommandTextsFromSettings(), m_modemConfig.initString));
    // The command time-out is read from the settings again on every initialisation.
    m_modem.setCommandTimeoutMs(SessionOptions::fromSettings().modemCommandTimeoutMs);
    return m_modem.InicializaModem();
}

void LinkService::FinalizaSerialModem()
{
    // A second call, or one before any initialisation, does nothing.
    if (!m_modemPort)
        return;
    m_modem.CancelaConexao();
    m_modemPort->close();
    // The modem link keeps a guarded pointer to its port; freeing it here
    // leaves that pointer null.
    m_modemPort.reset();
}

ConnectionInputs LinkService::connectionInputs() const
{
    ConnectionInputs in;
    in.model = m_client.model;
    in.lastKind = m_client.lastKind;
    in.modemEnabled = m_modemConfig.modemEnabled;
    in.modemAvailable = m_modem.available();
    in.phone = m_client.phone;
    in.serialEnabled = m_modemConfig.serialEnabled;
    in.panelAddress = m_client.host;
    in.receiverAddress = m_client.receiverAddress;
    in.receiverPort = m_client.receiverPort;
    in.mac = m_client.mac;
    return in;
}

void LinkService::prepare(LinkOperation op, int page, int automatic)
{
    m_outcome = {};
    // A transfer on a session that is up skips the set-up dialogue; Connect always starts the
    // controller afresh, even with a link up.
    if (op != LinkOperation::Connect && m_session.linkUp()) {
        m_controller.beginTransfer(connectionInputs(), op, page);
        return;
    }

    // The maximum connection time is read from the database and the link options from the settings
    // each time, so edits apply to the next connection.
    m_controller.setSetup(sessionSetupFor(m_client, op, page, readMaximumConnectionMs(m_database())),
                          connectionPlanFor(m_client));
    m_controller.setPhone(m_client.phone);
    m_controller.begin(connectionInputs(), automatic);
}

void LinkService::finish(bool accepted)
{
    m_outcome.ok = accepted;
    m_outcome.reportedModel = m_session.connectedModel();
    // True whenever the session is not up at close, including when it never came up.
    m_outcome.linkLost = !m_session.linkUp();
    m_outcome.kind = m_kindChosen;
    if (m_kindChosen == ConnectionKind::ReceiverAccount)
        m_outcome.account = m_client.account;
    m_outcome.sessionStart = m_sessionStart;
    m_outcome.cancelledTransfer = m_controller.cancelledTransfer();
}

void LinkService::CancelaConexao()
{
    // A session that is up is ended first; otherwise the kind chosen decides whether the modem's
    // call or the connector's set-up is cancelled.
    if (m_session.linkUp())
        m_session.CancelaConexao();
    else if (m_kindChosen == ConnectionKind::PhoneModem)
        m_modem.CancelaConexao();
    else
        m_connector.CancelaConexao();
}

void LinkService::SolicitaDesconexao()
{
    m_session.SolicitaDesconexao();
}

bool LinkService::attempting() const
{
    // A modem call counts only when the phone modem is the chosen kind, since the modem also waits
    // for call-backs outside any attempt.
    return m_session.transportInUse() || m_connector.inSetUp() ||
           (m_kindChosen == ConnectionKind::PhoneModem && m_modem.inCall());
}

std::unique_ptr<Transport> LinkService::openTransport(ConnectionKind kind)
{
    if (m_factoryOverride)
        return m_factoryOverride(kind);
    // The phone modem gets nullptr here: ModemLink carries its call.
    return transportFor(kind, m_client, m_modemConfig.serialPort, [this](int port) { return deviceFor(port); });
}

QString LinkService::deviceFor(int port) const
{
    return m_portDevice ? m_portDevice(port) : QString();
}

SessionSetup sessionSetupFor(const ClientLink &client, LinkOperation op, int page, qint64 maximumConnectionMs)
{
    SessionSetup setup;
    setup.model = client.model;
    setup.firmware = client.firmware;
    setup.password = client.password;
    setup.clientName = client.description;
    setup.operation = op;
    setup.page = page;
    setup.maximumConnectionMs = maximumConnectionMs;
    setup.options = SessionOptions::fromSettings();
    return setup;
}

ConnectionPlan connectionPlanFor(const ClientLink &client)
{
    ConnectionPlan plan;
    plan.account.account = client.account;
    plan.account.sendCompanyCode = client.sendCompanyCode;
    plan.account.companyCode = client.companyCode;
    plan.mac = parseCloudMac(client.mac);
    plan.aes = settings::cloudAes();
    plan.aesKey = settings::cloudChaveAes();
    return plan;
}

std::unique_ptr<Transport> transportFor(ConnectionKind kind, const ClientLink &client, int serialPort,
                                        const std::function<QString(int)> &device)
{
    auto tcp = [](const QString &host, int port) -> std::unique_ptr<Transport> {
        // Port 0 or 70000, or a host of only blanks, gives nullptr; otherwise the trimmed host is
        // used.
        if (host.trimmed().isEmpty() || port < 1 || port > 65535)
            return nullptr;
        return std::make_unique<TcpTransport>(host.trimmed(), static_cast<quint16>(port));
    };
    switch (kind) {
    case ConnectionKind::Ethernet:
        return tcp(client.host, client.port);
    case ConnectionKind::ReceiverAccount:
        return tcp(client.receiverAddress, client.receiverPort);
    case ConnectionKind::Cloud:
        return tcp(settings::cloudIp(), settings::cloudPorta());
    case ConnectionKind::SerialPort: {
        const QString path = device ? device(serialPort) : QString();
        // No port-device function, or one naming no device, leaves the serial choice without a
        // transport.
        if (path.isEmpty())
            return nullptr;
        return std::make_unique<SerialTransport>(path, settings::serialTaxa());
    }
    case ConnectionKind::PhoneModem:
        break;
    }
    return nullptr;
}

} // namespace qel::link
