#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <cstdint>

namespace qel::sim {

class IpRelay;
class SimPanel;

// A short frame the program sent to a service, for tests to inspect.
struct DialogueFrame {
    std::uint8_t command = 0;
    QByteArray payload;
};

// An IP monitoring receiver: panels hold accounts on it, the program asks for
// an account and, once linked, its panel frames are relayed to that panel.
//
// The account dialogue answers each short frame with a short frame whose
// first payload byte is the result: 224 (application) 1, or 0 when the
// receiver refuses the program; 227 (verify account, link variant) 1, 0 for an
// unknown or offline account or a variant below the lowest accepted, 2 when
// the account already has a session; 228 (set link) 1, or 0 when the link
// cannot be made; 234 (monitoring-company code) 1, or 0 for a code the
// receiver was told to refuse.
class SimReceiver : public QObject {
    Q_OBJECT
public:
    explicit SimReceiver(QObject *parent = nullptr);

    // `account`: up to four hexadecimal digits.
    void addAccount(const QString &account, SimPanel *panel, bool online = true);
    void setAccountOnline(const QString &account, bool online);
    void setAcceptApplication(bool accept) { m_acceptApplication = accept; }
    void setMinimumVariant(int variant) { m_minimumVariant = variant; }
    void setRequiredCompanyCode(const QString &code) { m_companyCode = code; }
    void setLinkFails(bool fails) { m_linkFails = fails; }
    void setSilent(bool silent) { m_silent = silent; }

    Status listen(const QHostAddress &address, quint16 port, bool allowNonLoopback = false);
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }

    const QList<DialogueFrame> &dialogue() const { return m_dialogue; }
    bool accountLinked(const QString &account) const;
    QStringList accounts() const;

    static QString normaliseAccount(const QString &account);

private:
    struct Account {
        QPointer<SimPanel> panel;
        bool online = true;
        QPointer<IpRelay> link; // the connection holding the account's session
    };
    struct Connection {
        QString verified;
    };

    void accept();
    void shortFrame(IpRelay *relay, std::uint8_t command, const QByteArray &payload);
    std::uint8_t verify(Connection &connection, IpRelay *relay, const QByteArray &payload);
    std::uint8_t setLink(Connection &connection, IpRelay *relay, const QByteArray &payload);

    QTcpServer m_server;
    QHash<QString, Account> m_accounts;
    QHash<IpRelay *, Connection> m_connections;
    QList<DialogueFrame> m_dialogue;
    bool m_acceptApplication = true;
    int m_minimumVariant = 69;
    QString m_companyCode;
    bool m_linkFails = false;
    bool m_silent = false;
};

} // namespace qel::sim
