/*
 * Lists this machine's network adapters through QNetworkInterface and reduces them to the distinct
 * IPv4 subnets the LAN finder may scan.
 */
#include "link/setup/LocalSubnets.h"

#include "link/setup/PanelScanner.h"

#include <QNetworkInterface>

namespace qel::link {

QList<LocalAdapter> localAdapters()
{
    QList<LocalAdapter> adapters;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        LocalAdapter adapter;
        adapter.name = interface.humanReadableName();
        // Wireless adapters count as Ethernet too.
        adapter.ethernet =
            interface.type() == QNetworkInterface::Ethernet || interface.type() == QNetworkInterface::Wifi;
        // An adapter must be both up and running, and not loopback.
        adapter.connected = interface.flags().testFlags(QNetworkInterface::IsUp | QNetworkInterface::IsRunning) &&
                            !interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            // Only IPv4 addresses are kept; IPv6 entries are skipped.
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                adapter.ipv4 << entry.ip().toString();
        }
        adapters << adapter;
    }
    return adapters;
}

QList<LocalSubnet> scanSubnets(const QList<LocalAdapter> &adapters)
{
    QList<LocalSubnet> subnets;
    for (const LocalAdapter &adapter : adapters) {
        if (!adapter.ethernet || !adapter.connected)
            continue;
        for (const QString &address : adapter.ipv4) {
            const std::optional<QString> prefix = subnetPrefix(address);
            if (!prefix || prefix->startsWith(QLatin1String("127.")) || prefix->startsWith(QLatin1String("169.254.")))
                continue;
            const bool known =
                std::any_of(subnets.begin(), subnets.end(), [&](const LocalSubnet &s) { return s.prefix == *prefix; });
            if (!known)
                subnets << LocalSubnet{*prefix, address, adapter.name};
        }
    }
    return subnets;
}

} // namespace qel::link
