/*
 * Wraps a QTcpSocket as a Transport by turning its connected, readyRead, disconnected and
 * errorOccurred signals into opened, received, closed and failed. The m_connected flag says
 * whether the link is up. It gates write(), decides whether a socket error counts as a failed
 * attempt, and lets closed() be emitted once per connection, whether it comes from close() or from
 * the socket's disconnected().
 */
#include "link/io/TcpTransport.h"

namespace qel::link {

TcpTransport::TcpTransport(QString host, quint16 port, QObject *parent)
    : Transport(parent), m_host(std::move(host)), m_port(port), m_socket(this)
{
    // Turns off Nagle's algorithm so that small frames go out at once instead of being held back
    // to be joined with later writes.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_connected = true;
        emit opened();
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { emit received(m_socket.readAll()); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        if (!m_connected)
            return;
        m_connected = false;
        emit closed();
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // Before the connection: a failed attempt. After it: the drop is
        // reported by disconnected().
        if (!m_connected)
            emit failed(m_socket.errorString());
    });
}

void TcpTransport::open()
{
    m_socket.abort();
    m_connected = false;
    m_socket.connectToHost(m_host, m_port);
}

bool TcpTransport::isOpen() const
{
    return m_connected;
}

void TcpTransport::write(const QByteArray &bytes)
{
    if (m_connected)
        m_socket.write(bytes);
}

void TcpTransport::close()
{
    // The flag is cleared before disconnectFromHost(), so a disconnected() signal it raises finds
    // it false and emits nothing; closed() then comes only from here.
    const bool wasConnected = m_connected;
    m_connected = false;
    // What was written still goes out (the hang-up) before the FIN.
    m_socket.disconnectFromHost();
    if (wasConnected)
        emit closed();
}

QString TcpTransport::endpoint() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

} // namespace qel::link
