/*
 * Builds one simulated panel from the options and opens each link asked for around it: a TCP port,
 * a serial pseudo-terminal, a modem, a receiver, a cloud service and a discovery listener. start()
 * first tears down any earlier run, makes the panel memory, creates the panel, then opens the
 * links in a fixed order; the first failure stops everything already made. endpointLines() reports
 * the panel and each open link in the same order. parseMac and macText convert between six-byte
 * MAC addresses and their colon-separated text.
 */
#include "sim/Simulator.h"

#include "base/ModelCatalogue.h"
#include "link/codec/CommandTable.h"
#include "sim/NortakUsers.h"
#include "sim/SimCloud.h"
#include "sim/SimDiscovery.h"
#include "sim/SimReceiver.h"
#include "sim/SimSerialPanel.h"
#include "sim/SimTcpPanel.h"

#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace qel::sim {
namespace {

QString endpoint(const QHostAddress &address, quint16 port)
{
    return address.toString() + QLatin1Char(':') + QString::number(port);
}

} // namespace

std::optional<std::array<std::uint8_t, 6>> parseMac(const QString &text)
{
    // Either separator is accepted in any mix, so "00-1A:3F:00:00:01" parses too.
    const QStringList groups = text.trimmed().split(QRegularExpression(QStringLiteral("[:-]")));
    if (groups.size() != 6)
        return std::nullopt;
    std::array<std::uint8_t, 6> mac{};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint value = groups.at(i).toUInt(&ok, 16);
        // An empty group fails toUInt, and a group longer than two characters such as "001" is
        // refused even though its value fits.
        if (!ok || groups.at(i).size() > 2 || value > 0xFF)
            return std::nullopt;
        mac[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    }
    return mac;
}

QString macText(const std::array<std::uint8_t, 6> &mac)
{
    QStringList groups;
    for (std::uint8_t b : mac)
        groups.append(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
    return groups.join(QLatin1Char(':'));
}

Simulator::Simulator(QObject *parent) : QObject(parent) {}

// The links go before the members they use (the clock), not after them
// with the other children.
Simulator::~Simulator()
{
    stop();
}

void Simulator::stop()
{
    // The links go before the panel they point at; deleting a null pointer does nothing, so this
    // also clears a run that failed half way.
    for (QObject *o :
         std::initializer_list<QObject *>{m_tcp, m_serial, m_modem, m_receiver, m_cloud, m_discovery, m_panel})
        delete o;
    // Reset so a second stop(), a later start() or the destructor never deletes the same objects
    // again, and the accessors return null.
    m_tcp = nullptr;
    m_serial = nullptr;
    m_modem = nullptr;
    m_receiver = nullptr;
    m_cloud = nullptr;
    m_discovery = nullptr;
    m_panel = nullptr;
}

Status Simulator::start(const SimulatorOptions &options)
{
    stop();
    m_options = options;
    // With no memory file the memory is generated from the model, firmware and seed, so the same
    // seed gives the same memory.
    Result<PanelMemory> memory =
        options.memoryFile.isEmpty()
            ? Result<PanelMemory>(PanelMemory::fromPattern(options.panel.model, options.panel.firmware, options.seed))
            : PanelMemory::fromFile(options.panel.model, options.memoryFile);
    if (!memory)
        return memory.error();
    if (options.nortakUsers) {
        if (memory->model() != model::QELNortak)
            return makeError(QStringLiteral("--nortak-users: only model 37 keeps a user list"));
        writeNortakUsers(*memory, generatedNortakUsers(*options.nortakUsers, options.seed));
    }
    m_panel = new SimPanel(options.panel, std::move(*memory), this);
    // The fault settings are copied into the panel, so later changes to the options do not reach
    // it.
    m_panel->faults() = options.faults;
    if (options.verbose) {
        connect(m_panel, &SimPanel::commandReceived, this, [this](const ReceivedCommand &c) {
            QTextStream err(stderr);
            err << verboseLine(c, m_panel->model()) << Qt::endl;
        });
    }

    // Every error after the panel exists goes through here, so nothing built so far stays open.
    auto fail = [this](const Error &error) {
        stop();
        return Status(error);
    };
    // All listeners except discovery share this address; discovery has its own.
    const QHostAddress &address = options.listenAddress;
    if (options.tcpPort) {
        m_tcp = new SimTcpPanel(m_panel, this);
        if (Status s = m_tcp->listen(address, *options.tcpPort, options.allowNonLoopback); !s)
            return fail(s.error());
    }
    if (options.serial) {
        m_serial = new SimSerialPanel(m_panel, this);
        if (Status s = m_serial->open(); !s)
            return fail(s.error());
    }
    if (options.modem) {
        // The modem reads m_clock now, so a test clock must be set with setClock() before start().
        m_modem = new SimModem(*m_clock, options.modemOptions, this);
        m_modem->addNumber(options.phone, m_panel);
        if (Status s = m_modem->open(); !s)
            return fail(s.error());
    }
    if (options.receiverPort) {
        m_receiver = new SimReceiver(this);
        for (const AccountOption &account : options.accounts)
            m_receiver->addAccount(account.account, m_panel, account.online);
        m_receiver->setMinimumVariant(options.receiverMinimumVariant);
        m_receiver->setAcceptApplication(!options.receiverRefusesApplication);
        m_receiver->setRequiredCompanyCode(options.receiverCompanyCode);
        m_receiver->setLinkFails(options.receiverLinkFails);
        if (Status s = m_receiver->listen(address, *options.receiverPort, options.allowNonLoopback); !s)
            return fail(s.error());
    }
    if (options.cloudPort) {
        m_cloud = new SimCloud(this);
        // An empty key leaves the cloud service with its own key.
        if (!options.cloudKey.isEmpty())
            m_cloud->setKey(options.cloudKey);
        m_cloud->addPanel(m_panel, !options.cloudPanelOffline);
        m_cloud->setFirstAnsweredAttempt(options.cloudFirstAnsweredAttempt);
        if (Status s = m_cloud->listen(address, *options.cloudPort, options.allowNonLoopback); !s)
            return fail(s.error());
    }
    if (options.discoveryAddress) {
        m_discovery = new SimDiscovery(m_panel, this);
        if (Status s = m_discovery->listen(*options.discoveryAddress, options.discoveryPort, options.allowNonLoopback);
            !s)
            return fail(s.error());
    }
    return {};
}

QStringList Simulator::endpointLines() const
{
    QStringList lines;
    // Empty before a successful start() and after a failed one.
    if (!m_panel)
        return lines;
    const PanelOptions &p = m_panel->options();
    lines.append(QStringLiteral("panel model=%1 firmware=0x%2 mac=%3 memory=%4")
                     .arg(p.model)
                     .arg(p.firmware, 2, 16, QLatin1Char('0'))
                     .arg(macText(p.mac))
                     .arg(m_panel->memory().size()));
    if (m_tcp)
        lines.append(QStringLiteral("tcp ") + endpoint(m_tcp->address(), m_tcp->port()));
    if (m_serial)
        lines.append(QStringLiteral("serial ") + m_serial->path());
    if (m_modem)
        lines.append(QStringLiteral("modem %1 phone=%2").arg(m_modem->path(), m_options.phone));
    if (m_receiver)
        lines.append(QStringLiteral("receiver %1 accounts=%2")
                         .arg(endpoint(m_receiver->address(), m_receiver->port()), m_receiver->accounts().join(',')));
    if (m_cloud)
        lines.append(
            QStringLiteral("cloud %1 mac=%2").arg(endpoint(m_cloud->address(), m_cloud->port()), macText(p.mac)));
    if (m_discovery)
        lines.append(QStringLiteral("discovery ") + endpoint(m_discovery->address(), m_discovery->port()));
    return lines;
}

} // namespace qel::sim
