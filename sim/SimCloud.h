#pragma once

#include "base/Result.h"
#include "sim/SimReceiver.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <array>
#include <cstdint>

namespace qel::sim {

class SimPanel;

// The maker's cloud service: the program names a panel by its MAC address,
// the service answers with the single byte 0xFE (the panel is connected to the
// cloud) or 0xFD (it is not) and then relays panel frames. Frames may come
// encrypted ([N][0xA1 or 0xA0][AES-128-ECB]); answers to an encrypted frame go
// back encrypted with the same key.
class SimCloud : public QObject {
    Q_OBJECT
public:
    explicit SimCloud(QObject *parent = nullptr);

    // The panel is found by the MAC address of its options.
    void addPanel(SimPanel *panel, bool online = true);
    void setPanelOnline(const std::array<std::uint8_t, 6> &mac, bool online);
    void setKey(const QByteArray &key) { m_key = key; }
    QByteArray key() const { return m_key; }
    // The MAC requests of earlier attempts (byte 0x45 first, 0x46 second)
    // stay unanswered; 3 or more: the service never answers.
    void setFirstAnsweredAttempt(int attempt) { m_firstAnswered = attempt; }

    Status listen(const QHostAddress &address, quint16 port, bool allowNonLoopback = false);
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }

    const QList<DialogueFrame> &dialogue() const { return m_dialogue; }
    // True when the last message of some connection came encrypted.
    bool sawEncryptedFrames() const { return m_sawEncrypted; }

private:
    struct Panel {
        QPointer<SimPanel> panel;
        bool online = true;
    };

    void accept();
    void shortFrame(IpRelay *relay, std::uint8_t command, const QByteArray &payload);

    QTcpServer m_server;
    QHash<QByteArray, Panel> m_panels;
    QList<DialogueFrame> m_dialogue;
    QByteArray m_key;
    int m_firstAnswered = 1;
    bool m_sawEncrypted = false;
};

} // namespace qel::sim
