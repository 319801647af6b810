#pragma once

#include "link/session/Transport.h"

#include <QTcpSocket>

namespace qel::link {

// IniciaSocket: a TCP connection to a panel's Ethernet port (and, later, to a
// receiver or the cloud), carrying IP frames.
class TcpTransport final : public Transport {
    Q_OBJECT
public:
    TcpTransport(QString host, quint16 port, QObject *parent = nullptr);

    void open() override;
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;
    void close() override;
    QString endpoint() const override;

private:
    QString m_host;
    quint16 m_port;
    QTcpSocket m_socket;
    bool m_connected = false;
};

} // namespace qel::link
