#pragma once

#include "base/Result.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

namespace qel::sim {

class SimPanel;

// A panel's own Ethernet port: each connection carries IP frames straight to
// the panel.
class SimTcpPanel : public QObject {
    Q_OBJECT
public:
    explicit SimTcpPanel(SimPanel *panel, QObject *parent = nullptr);

    Status listen(const QHostAddress &address, quint16 port, bool allowNonLoopback = false);
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    int connectionCount() const;

private:
    void accept();

    QPointer<SimPanel> m_panel;
    QTcpServer m_server;
};

} // namespace qel::sim
