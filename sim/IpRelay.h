#pragma once

#include "link/codec/IpFrame.h"
#include "sim/SimPanel.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <cstdint>

namespace qel::sim {

class PanelPort;

// One TCP connection from the program that carries IP frames: the panel's own
// port, a receiver account after its dialogue, the cloud after its set-up.
// Short frames (the set-up dialogues) are handed to the service that owns the
// connection; panel frames go to the panel once one is attached.
class IpRelay : public QObject {
    Q_OBJECT
public:
    IpRelay(QTcpSocket *socket, QObject *parent);
    ~IpRelay() override;

    // From now on the panel frames of this connection reach `panel`.
    void attachPanel(SimPanel *panel, LinkKind link);
    SimPanel *panel() const;
    // Cloud connections: messages may come encrypted as [N][0xA0|0xA1][cipher];
    // answers to encrypted frames go back encrypted with the same key.
    void setCloudKey(const QByteArray &key) { m_cloudKey = key; }
    bool encrypted() const { return m_encrypted; }

    void send(const QByteArray &bytes);
    void sendShortAnswer(std::uint8_t command, std::uint8_t result);
    // Closes after what was written has gone out.
    void close();
    QTcpSocket *socket() const { return m_socket; }

signals:
    void shortFrameReceived(std::uint8_t command, const QByteArray &payload);
    // A panel frame arrived while no panel was attached, or a bad one.
    void strayFrame(const QByteArray &frame);
    void closed();

private:
    void readAll();
    void takePlain(const QByteArray &bytes);
    void takeCloudMessages();
    void disconnected();

    QPointer<QTcpSocket> m_socket;
    link::IpDecoder m_decoder;
    PanelPort *m_port = nullptr;
    QByteArray m_cloudKey;
    QByteArray m_cloudPending;
    bool m_encrypted = false;
};

} // namespace qel::sim
