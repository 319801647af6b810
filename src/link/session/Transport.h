#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace qel::link {

// One way to a panel: a TCP connection, a serial port, or bytes in memory for
// tests. The session engine only writes frames and reacts to what arrives;
// framing and checks are the codec's.
class Transport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts opening; ends in opened() or failed(). A transport that opens at
    // once may signal before open() returns.
    virtual void open() = 0;
    virtual bool isOpen() const = 0;
    // Writes the bytes as one send. Skipped when the transport is not open (the
    // answer time-out then ends the exchange).
    virtual void write(const QByteArray &bytes) = 0;
    // What write() puts on the wire for `bytes`: the bytes themselves, or
    // their cipher on an encrypting transport (empty when they cannot go).
    virtual QByteArray wireBytes(const QByteArray &bytes) const { return bytes; }
    // Closes after pushing out what was written; emits closed() if it was open.
    virtual void close() = 0;
    // "host:port" or the device, for messages.
    virtual QString endpoint() const = 0;

signals:
    void opened();
    void failed(const QString &reason);
    void received(const QByteArray &bytes);
    // The link dropped or was closed.
    void closed();
};

} // namespace qel::link
