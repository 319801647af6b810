#pragma once

#include "base/Result.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

namespace qel::sim {

class SimPanel;

// The LAN finder's probe answer of a panel's Ethernet module: to the short
// frame 01 C4 3A it answers the short frame [07][C4][MAC, 6 bytes][check].
// Each panel listens on an address of its own (any of 127.x.y.z in tests).
class SimDiscovery : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 9009;

    explicit SimDiscovery(SimPanel *panel, QObject *parent = nullptr);

    Status listen(const QHostAddress &address, quint16 port = kDefaultPort, bool allowNonLoopback = false);
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    int probes() const { return m_probes; }

private:
    void accept();

    QPointer<SimPanel> m_panel;
    QTcpServer m_server;
    int m_probes = 0;
};

} // namespace qel::sim
