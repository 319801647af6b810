#pragma once

#include "base/Clock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <list>
#include <memory>
#include <optional>

class QTcpSocket;

namespace qel::link {

// The LAN finder's probe: a panel's Ethernet module answers the short frame
// 01 C4 3A on TCP port 9009 with [length][C4][MAC, 6 bytes][check].
constexpr quint16 kDiscoveryPort = 9009;
QByteArray discoveryRequest();
// The MAC an answer carries, as "00-1A-3F-0B-0C-0D"; nothing when its second
// byte is not C4 or it is too short to hold the six MAC bytes.
std::optional<QString> discoveryMac(const QByteArray &answer);

// "192.168.0." for "192.168.0.37"; nothing for what is no IPv4 address.
std::optional<QString> subnetPrefix(const QString &address);
// "a.b.c." with each group 0..255: a prefix the finder can scan.
bool isSubnetPrefix(const QString &prefix);

struct FoundPanel {
    int host = 0; // the last group of the address, 0..254
    QString address;
    QString mac;
    friend bool operator==(const FoundPanel &, const FoundPanel &) = default;
};

// Scans hosts 0..254 of a subnet for panels: a bounded number of probes at a
// time, each a socket on this thread's event loop with a time-out on the
// clock. The address of this machine is left out.
class PanelScanner : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString prefix;     // "192.168.0."
        QString ownAddress; // left out of the scan; may be empty
        quint16 port = kDiscoveryPort;
        int concurrent = 32;     // probes under way at once
        qint64 timeoutMs = 1500; // a probe's connect and answer together
    };

    explicit PanelScanner(Clock &clock, QObject *parent = nullptr);
    ~PanelScanner() override;

    // False (nothing starts) for a prefix that is not "a.b.c." or while a
    // scan runs.
    bool start(const Options &options);
    // Ends the scan at once: every probe under way is aborted and freed; no
    // signal follows.
    void stop();

    bool running() const { return m_running; }
    int total() const { return m_total; }
    int done() const { return m_done; }
    // In host order.
    const QList<FoundPanel> &found() const { return m_found; }

signals:
    void progress(int done, int total);
    void panelFound(const FoundPanel &panel);
    void finished();

private:
    struct Probe;
    void launchMore();
    void finishProbe(Probe *probe);

    Clock &m_clock;
    Options m_options;
    QList<int> m_pending; // hosts still to probe
    std::list<std::unique_ptr<Probe>> m_probes;
    QList<FoundPanel> m_found;
    int m_total = 0;
    int m_done = 0;
    bool m_running = false;
};

} // namespace qel::link
