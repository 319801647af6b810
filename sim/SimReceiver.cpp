/*
 * Runs a simulated monitoring receiver on a TCP server: each accepted socket is wrapped in an
 * IpRelay, and every short frame it reports is logged to the dialogue and then answered with a
 * one-byte result. Per-connection state holds only the account a verify frame accepted, and set
 * link only succeeds for that same account on that same connection. A successful set link records
 * the relay in the account and attaches the account's panel to it, after which the relay carries
 * that panel's frames.
 */
#include "sim/SimReceiver.h"

#include "sim/IpRelay.h"
#include "sim/Listen.h"
#include "sim/SimPanel.h"

#include <QTcpSocket>

namespace qel::sim {
namespace {

enum : std::uint8_t {
    kApplicationId = 224,
    kAccountVerify = 227,
    kSetLink = 228,
    kCompanyCode = 234,
};

// The first payload byte of each short answer; the header lists which command can return which
// value.
enum : std::uint8_t { kRefused = 0, kAccepted = 1, kAlreadyLinked = 2 };

} // namespace

SimReceiver::SimReceiver(QObject *parent) : QObject(parent), m_server(this)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimReceiver::accept);
}

QString SimReceiver::normaliseAccount(const QString &account)
{
    // Padding only lengthens, so " 1a " gives "001A" and a five-character account stays five
    // characters; both the registered accounts and the account characters in frames go through
    // here so that lookups match.
    return account.trimmed().toUpper().rightJustified(4, QLatin1Char('0'));
}

void SimReceiver::addAccount(const QString &account, SimPanel *panel, bool online)
{
    // Inserting an account that is already present replaces its entry, which drops any link it
    // held.
    m_accounts.insert(normaliseAccount(account), Account{panel, online, nullptr});
}

void SimReceiver::setAccountOnline(const QString &account, bool online)
{
    // An unknown account is ignored; taking an account offline does not clear a link it already
    // holds, it only makes later verify and set link frames fail.
    auto it = m_accounts.find(normaliseAccount(account));
    if (it != m_accounts.end())
        it->online = online;
}

QStringList SimReceiver::accounts() const
{
    // Sorted because hash order is unspecified, and the simulator prints this list in its endpoint
    // line.
    QStringList accounts = m_accounts.keys();
    accounts.sort();
    return accounts;
}

bool SimReceiver::accountLinked(const QString &account) const
{
    auto it = m_accounts.constFind(normaliseAccount(account));
    // The link is a QPointer, so it reads as null once the relay object has been destroyed.
    return it != m_accounts.constEnd() && !it->link.isNull();
}

Status SimReceiver::listen(const QHostAddress &address, quint16 port, bool allowNonLoopback)
{
    return listenOn(m_server, address, port, allowNonLoopback);
}

void SimReceiver::accept()
{
    // One newConnection signal can stand for several sockets, so every pending one is taken.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *relay = new IpRelay(socket, this);
        m_connections.insert(relay, Connection{});
        connect(
            relay, &IpRelay::shortFrameReceived, this,
            [this, relay](std::uint8_t command, const QByteArray &payload) { shortFrame(relay, command, payload); });
        // Removing the entry forgets the connection's verified account; the account's link is not
        // touched here.
        connect(relay, &IpRelay::closed, this, [this, relay] { m_connections.remove(relay); });
    }
}

void SimReceiver::shortFrame(IpRelay *relay, std::uint8_t command, const QByteArray &payload)
{
    // Recorded before any check, so frames from a silent receiver or an unknown connection still
    // show up in the dialogue.
    m_dialogue.append(DialogueFrame{command, payload});
    auto it = m_connections.find(relay);
    if (it == m_connections.end() || m_silent)
        return;
    switch (command) {
    case kApplicationId:
        relay->sendShortAnswer(command, m_acceptApplication ? kAccepted : kRefused);
        break;
    case kAccountVerify:
        relay->sendShortAnswer(command, verify(*it, relay, payload));
        break;
    case kSetLink:
        relay->sendShortAnswer(command, setLink(*it, relay, payload));
        break;
    case kCompanyCode: {
        QByteArray code = payload;
        // Trailing NUL padding is dropped, so "AB\0\0" is compared as "AB".
        while (code.endsWith('\0'))
            code.chop(1);
        // An empty required code accepts any code.
        const bool good = m_companyCode.isEmpty() || QString::fromLatin1(code) == m_companyCode;
        relay->sendShortAnswer(command, good ? kAccepted : kRefused);
        break;
    }
    default:
        break; // not a receiver command: left unanswered
    }
}

// [variant][4 account characters]
std::uint8_t SimReceiver::verify(Connection &connection, IpRelay *relay, const QByteArray &payload)
{
    // Five bytes: the variant byte, then four account characters.
    if (payload.size() != 5)
        return kRefused;
    const QString account = normaliseAccount(QString::fromLatin1(payload.mid(1, 4)));
    auto it = m_accounts.find(account);
    if (it == m_accounts.end() || !it->online || !it->panel)
        return kRefused;
    // This check comes before the variant check, so a too-low variant on an account linked
    // elsewhere still gets 2, not 0.
    if (!it->link.isNull() && it->link != relay)
        return kAlreadyLinked;
    if (static_cast<std::uint8_t>(payload.at(0)) < m_minimumVariant)
        return kRefused;
    // Remembered for setLink, which refuses any account this connection has not verified.
    connection.verified = account;
    return kAccepted;
}

std::uint8_t SimReceiver::setLink(Connection &connection, IpRelay *relay, const QByteArray &payload)
{
    if (payload.size() != 5 || m_linkFails)
        return kRefused;
    const QString account = normaliseAccount(QString::fromLatin1(payload.mid(1, 4)));
    // A later verify of another account on the same connection replaces this value, so only the
    // last verified account can be linked.
    if (account != connection.verified)
        return kRefused;
    auto it = m_accounts.find(account);
    if (it == m_accounts.end() || !it->online || !it->panel || (!it->link.isNull() && it->link != relay))
        return kRefused;
    it->link = relay;
    // The same relay may link again, since an existing link to this relay passes the check above.
    relay->attachPanel(it->panel, LinkKind::Receiver);
    return kAccepted;
}

} // namespace qel::sim
