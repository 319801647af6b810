/*
 * Refuses a null address, and any address other than loopback unless allowNonLoopback is set, and
 * only then starts the server listening. listenOn runs that same check first, so it never listens
 * where checkListenAddress refuses.
 */
#include "sim/Listen.h"

namespace qel::sim {

Status checkListenAddress(const QHostAddress &address, bool allowNonLoopback)
{
    // A null address is refused even when non-loopback addresses are allowed.
    if (address.isNull())
        return makeError(QStringLiteral("no listen address given"));
    if (!address.isLoopback() && !allowNonLoopback)
        return makeError(QStringLiteral("refusing to listen on %1: only loopback addresses are allowed "
                                        "unless --allow-non-loopback is given")
                             .arg(address.toString()));
    return {};
}

Status listenOn(QTcpServer &server, const QHostAddress &address, quint16 port, bool allowNonLoopback)
{
    if (Status status = checkListenAddress(address, allowNonLoopback); !status)
        return status;
    if (!server.listen(address, port))
        return makeError(
            QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(server.errorString()));
    return {};
}

} // namespace qel::sim
