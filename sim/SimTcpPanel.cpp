/*
 * Listens on TCP as the panel's own port: every accepted connection becomes an IpRelay attached
 * straight to the panel as a TCP link, with no account dialogue. The relays are children of this
 * object, which is how connectionCount finds them.
 */
#include "sim/SimTcpPanel.h"

#include "sim/IpRelay.h"
#include "sim/Listen.h"
#include "sim/SimPanel.h"

#include <QTcpSocket>

namespace qel::sim {

SimTcpPanel::SimTcpPanel(SimPanel *panel, QObject *parent) : QObject(parent), m_panel(panel), m_server(this)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimTcpPanel::accept);
}

Status SimTcpPanel::listen(const QHostAddress &address, quint16 port, bool allowNonLoopback)
{
    return listenOn(m_server, address, port, allowNonLoopback);
}

int SimTcpPanel::connectionCount() const
{
    // Counts the IpRelay children, which are the relays accept() created and that have not been
    // deleted.
    return static_cast<int>(findChildren<IpRelay *>().size());
}

void SimTcpPanel::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *relay = new IpRelay(socket, this);
        relay->attachPanel(m_panel, LinkKind::Tcp);
    }
}

} // namespace qel::sim
