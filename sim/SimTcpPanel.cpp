#include "sim/SimTcpPanel.h"

#include "sim/IpRelay.h"
#include "sim/SimPanel.h"

#include <QTcpSocket>

namespace qel::sim {

Status checkListenAddress(const QHostAddress &address, bool allowNonLoopback)
{
    if (address.isNull())
        return makeError(QStringLiteral("no listen address given"));
    if (!address.isLoopback() && !allowNonLoopback)
        return makeError(QStringLiteral("refusing to listen on %1: only loopback addresses are allowed "
                                        "unless --allow-non-loopback is given")
                             .arg(address.toString()));
    return {};
}

SimTcpPanel::SimTcpPanel(SimPanel *panel, QObject *parent) : QObject(parent), m_panel(panel), m_server(this)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimTcpPanel::accept);
}

Status SimTcpPanel::listen(const QHostAddress &address, quint16 port, bool allowNonLoopback)
{
    if (Status status = checkListenAddress(address, allowNonLoopback); !status)
        return status;
    if (!m_server.listen(address, port))
        return makeError(QStringLiteral("cannot listen on %1:%2: %3")
                             .arg(address.toString()).arg(port).arg(m_server.errorString()));
    return {};
}

int SimTcpPanel::connectionCount() const { return static_cast<int>(findChildren<IpRelay *>().size()); }

void SimTcpPanel::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *relay = new IpRelay(socket, this);
        relay->attachPanel(m_panel, LinkKind::Tcp);
    }
}

} // namespace qel::sim
