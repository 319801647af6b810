#pragma once

#include "base/Result.h"

#include <QHostAddress>
#include <QTcpServer>

namespace qel::sim {

// Listening addresses: loopback unless the caller explicitly allows more.
// Every service of the simulator listens through here.
Status checkListenAddress(const QHostAddress &address, bool allowNonLoopback);
Status listenOn(QTcpServer &server, const QHostAddress &address, quint16 port, bool allowNonLoopback);

} // namespace qel::sim
