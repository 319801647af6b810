#include "link/io/SerialTransport.h"

#include <QTimer>

namespace qel::link {

SerialTransport::SerialTransport(QString portName, int baudRate, QObject *parent)
    : Transport(parent), m_portName(std::move(portName)), m_baudRate(baudRate), m_port(this)
{
    connect(&m_port, &QSerialPort::readyRead, this, [this] { emit received(m_port.readAll()); });
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // The device went away (a cable pulled, the other end of a
        // pseudo-terminal closed): the link is down.
        if (error == QSerialPort::ResourceError && m_port.isOpen()) {
            m_port.close();
            emit closed();
        }
    });
}

void SerialTransport::open()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.setPortName(m_portName);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QString reason = m_port.errorString();
        // Reported from the event loop, like a socket's failure.
        QTimer::singleShot(0, this, [this, reason] { emit failed(reason); });
        return;
    }
    m_port.setBaudRate(m_baudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setDataTerminalReady(true);
    m_port.setRequestToSend(true);
    m_port.clear();
    QTimer::singleShot(0, this, [this] {
        if (m_port.isOpen())
            emit opened();
    });
}

bool SerialTransport::isOpen() const
{
    return m_port.isOpen();
}

void SerialTransport::write(const QByteArray &bytes)
{
    if (m_port.isOpen())
        m_port.write(bytes);
}

void SerialTransport::close()
{
    if (!m_port.isOpen())
        return;
    m_port.flush(); // the hang-up goes out before the port closes
    m_port.close();
    emit closed();
}

} // namespace qel::link
