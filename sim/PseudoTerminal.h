#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>

namespace qel::sim {

// The device end of a pseudo-terminal: the program opens slavePath() as its
// serial port, and what it writes arrives here. The simulator keeps a handle
// of the slave open itself, so the line stays up while the program closes
// and reopens its port (otherwise the master reads end-of-file over and over).
class PseudoTerminal : public QObject {
    Q_OBJECT
public:
    static Result<std::unique_ptr<PseudoTerminal>> open();
    ~PseudoTerminal() override;

    QString slavePath() const { return m_slavePath; }
    void write(const QByteArray &bytes);
    QByteArray written() const { return m_written; }

signals:
    void received(const QByteArray &bytes);

private:
    PseudoTerminal(int master, int slave, QString slavePath);
    void readable();
    void writable();

    int m_master;
    int m_slave;
    QString m_slavePath;
    QByteArray m_pending; // not yet accepted by the terminal
    QByteArray m_written; // everything written, for tests
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
};

} // namespace qel::sim
