#pragma once

#include "link/session/Transport.h"

#include <QSerialPort>

namespace qel::link {

// The direct serial cable: 8 data bits, no parity, 1 stop bit, DTR and RTS on,
// no flow control, at the speed of the settings (SERIAL/Taxa).
class SerialTransport final : public Transport {
    Q_OBJECT
public:
    SerialTransport(QString portName, int baudRate, QObject *parent = nullptr);

    void open() override;
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;
    void close() override;
    QString endpoint() const override { return m_portName; }

private:
    QString m_portName;
    int m_baudRate;
    QSerialPort m_port;
};

} // namespace qel::link
