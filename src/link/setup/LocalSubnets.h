#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qel::link {

// One network adapter of this machine, as the LAN finder sees it.
struct LocalAdapter {
    QString name;
    bool ethernet = false; // a wired or wireless Ethernet adapter
    bool connected = false;
    QStringList ipv4; // its IPv4 addresses
};

// The machine's adapters (Qt's network interfaces).
QList<LocalAdapter> localAdapters();

// A subnet the finder may scan: the prefix ("192.168.0.") and the address
// this machine has in it.
struct LocalSubnet {
    QString prefix;
    QString ownAddress;
    QString adapter;
    friend bool operator==(const LocalSubnet &, const LocalSubnet &) = default;
};

// The subnets of the connected Ethernet adapters, one per prefix, in adapter
// order; loopback and link-local (169.254.) addresses are left out.
QList<LocalSubnet> scanSubnets(const QList<LocalAdapter> &adapters);

} // namespace qel::link
