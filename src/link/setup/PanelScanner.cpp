/*
 * Finds panels on a subnet given by its first three address groups. It opens TCP connections to
 * each host number from 0 to 254 except this machine's own, at most `concurrent` at a time. Each
 * Probe owns a socket and a time-out: on connect it sends the discovery request. It ends through
 * finishProbe() on a full answer, a foreign answer, a disconnect, an error or the time-out.
 * finishProbe() parses any MAC, keeps m_found sorted by host and launches the next probe. Slots of
 * its signals may call stop(), so m_running is checked again after each emit.
 */
#include "link/setup/PanelScanner.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>

namespace qel::link {

namespace {

constexpr char kDiscoveryCommand = '\xC4';
// [length][C4][MAC, 6 bytes]: the check byte that follows is not needed.
constexpr int kAnswerBytes = 8;

} // namespace

QByteArray discoveryRequest()
{
    return QByteArray("\x01\xC4\x3A", 3);
}

std::optional<QString> discoveryMac(const QByteArray &answer)
{
    // An answer counts only if it has at least kAnswerBytes bytes and its second byte is the
    // discovery command.
    if (answer.size() < kAnswerBytes || answer.at(1) != kDiscoveryCommand)
        return std::nullopt;
    QStringList groups;
    // Bytes 2 to 7 become uppercase hex pairs joined by dashes; a byte of value 10 becomes "0A".
    for (int i = 2; i < kAnswerBytes; ++i)
        groups << QStringLiteral("%1").arg(std::uint8_t(answer.at(i)), 2, 16, QLatin1Char('0')).toUpper();
    return groups.join(QLatin1Char('-'));
}

std::optional<QString> subnetPrefix(const QString &address)
{
    QHostAddress host;
    // Parsing through QHostAddress rejects IPv6 and text that is not an address, and toString()
    // gives the normalised form.
    if (!host.setAddress(address.trimmed()) || host.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    const QString text = host.toString();
    return text.left(text.lastIndexOf(QLatin1Char('.')) + 1);
}

bool isSubnetPrefix(const QString &prefix)
{
    if (!prefix.endsWith(QLatin1Char('.')))
        return false;
    // For example, "10.0.1." is chopped to "10.0.1", which has the three groups required.
    const QStringList groups = prefix.chopped(1).split(QLatin1Char('.'));
    if (groups.size() != 3)
        return false;
    return std::all_of(groups.begin(), groups.end(), [](const QString &group) {
        bool ok = false;
        const int value = group.toInt(&ok);
        // Rejects an empty group (toInt fails), "+1", four-digit groups such as "0001" and values
        // above 255.
        return ok && group.size() <= 3 && !group.startsWith(QLatin1Char('+')) && value >= 0 && value <= 255;
    });
}

struct PanelScanner::Probe {
    Probe(Clock &clock, int host) : host(host), timer(clock) {}
    int host;
    QTcpSocket *socket = nullptr;
    ClockTimer timer;
    QByteArray received;
};

PanelScanner::PanelScanner(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

PanelScanner::~PanelScanner()
{
    stop();
}

bool PanelScanner::start(const Options &options)
{
    // A scan already running, or a bad prefix, is refused without touching the current state.
    if (m_running || !isSubnetPrefix(options.prefix))
        return false;
    m_options = options;
    // A concurrency of zero or less is raised to 1, so at least one probe runs.
    m_options.concurrent = std::max(1, options.concurrent);
    m_pending.clear();
    m_found.clear();
    for (int host = 0; host <= 254; ++host) {
        if (options.prefix + QString::number(host) != options.ownAddress.trimmed())
            m_pending << host;
    }
    m_total = static_cast<int>(m_pending.size());
    m_done = 0;
    m_running = true;
    launchMore();
    return true;
}

void PanelScanner::stop()
{
    m_running = false;
    m_pending.clear();
    for (const std::unique_ptr<Probe> &probe : m_probes) {
        probe->timer.stop();
        probe->socket->disconnect(this);
        probe->socket->abort();
        probe->socket->deleteLater();
    }
    m_probes.clear();
}

void PanelScanner::launchMore()
{
    while (m_running && !m_pending.isEmpty() && static_cast<int>(m_probes.size()) < m_options.concurrent) {
        auto probe = std::make_unique<Probe>(m_clock, m_pending.takeFirst());
        Probe *p = probe.get();
        p->socket = new QTcpSocket(this);
        // Lambdas capture the raw Probe pointer; it stays valid because every connection is
        // removed before the probe is dropped.
        connect(p->socket, &QTcpSocket::connected, this, [p] { p->socket->write(discoveryRequest()); });
        connect(p->socket, &QTcpSocket::readyRead, this, [this, p] {
            p->received += p->socket->readAll();
            // Another answer, or a whole one: the probe has what it came for.
            if ((p->received.size() >= 2 && p->received.at(1) != kDiscoveryCommand) ||
                p->received.size() >= kAnswerBytes)
                finishProbe(p);
        });
        connect(p->socket, &QTcpSocket::disconnected, this, [this, p] { finishProbe(p); });
        connect(p->socket, &QTcpSocket::errorOccurred, this, [this, p] { finishProbe(p); });
        // Each probe's time-out ends it even if the socket never reports anything.
        p->timer.start(m_options.timeoutMs, [this, p] { finishProbe(p); });
        m_probes.push_back(std::move(probe));
        // The probe is in m_probes before connecting, so a finishProbe() reached from this point
        // finds it.
        p->socket->connectToHost(m_options.prefix + QString::number(p->host), m_options.port);
    }
}

void PanelScanner::finishProbe(Probe *probe)
{
    // The lookup makes a second end of the same probe a no-op.
    const auto it = std::find_if(m_probes.begin(), m_probes.end(),
                                 [probe](const std::unique_ptr<Probe> &p) { return p.get() == probe; });
    if (it == m_probes.end())
        return; // already ended (an error after the time-out, say)
    std::unique_ptr<Probe> ended = std::move(*it);
    m_probes.erase(it);
    ended->timer.stop();
    ended->socket->disconnect(this);
    ended->socket->abort();
    ended->socket->deleteLater();

    ++m_done;
    if (const std::optional<QString> mac = discoveryMac(ended->received)) {
        const FoundPanel panel{ended->host, m_options.prefix + QString::number(ended->host), *mac};
        // Inserting at the lower bound keeps m_found sorted by host number, whatever order the
        // answers arrive in.
        const auto at = std::lower_bound(m_found.begin(), m_found.end(), panel.host,
                                         [](const FoundPanel &f, int host) { return f.host < host; });
        m_found.insert(at, panel);
        emit panelFound(panel);
    }
    if (!m_running)
        return; // stopped by a slot of the signal above
    emit progress(m_done, m_total);
    if (!m_running)
        return;
    // The scan finishes once every queued host has been tried, found or not.
    if (m_done == m_total) {
        m_running = false;
        emit finished();
        return;
    }
    launchMore();
}

} // namespace qel::link
