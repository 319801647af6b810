#pragma once

#include "link/session/Transport.h"

#include <QList>

namespace qel::link {

// A transport whose other end is the test: what the session writes is kept
// in written() and announced by bytesWritten(); deliver() hands bytes to the
// session as if they came from a panel; drop() is the link going down.
class MemoryTransport final : public Transport {
    Q_OBJECT
public:
    using Transport::Transport;

    void open() override
    {
        m_open = true;
        emit opened();
    }
    bool isOpen() const override { return m_open; }
    void write(const QByteArray &bytes) override
    {
        if (!m_open)
            return;
        m_written.append(bytes);
        emit bytesWritten(bytes);
    }
    void close() override
    {
        if (!m_open)
            return;
        m_open = false;
        emit closed();
    }
    QString endpoint() const override { return QStringLiteral("memory"); }

    void deliver(const QByteArray &bytes) { emit received(bytes); }
    void drop() { close(); }
    const QList<QByteArray> &written() const { return m_written; }
    void clearWritten() { m_written.clear(); }

signals:
    void bytesWritten(const QByteArray &bytes);

private:
    bool m_open = false;
    QList<QByteArray> m_written;
};

} // namespace qel::link
