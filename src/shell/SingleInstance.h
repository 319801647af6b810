#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace qel {

// One running program per installation. The first start listens on a local
// socket named after its executable's path and the user; a second start finds
// it, hands it its joined command line and ends.
//
// The command line can carry an operator's and a panel's password, so the
// listener accepts a hand-over only from a process of the same user on this
// machine (the socket is the user's own, and on Linux the peer's credentials
// are checked), and reads exactly the length the message states, never more
// than kMaxMessage bytes.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxMessage = 64 * 1024;

    // `key` tells installations apart: the executable's full path.
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another instance runs and has been handed `joinedCommandLine`:
    // this process must stop. False when this process is now the instance.
    bool CheckPrevious(const QString &joinedCommandLine);

    QString serverName() const { return m_serverName; }

signals:
    // A second start's joined command line.
    void commandLineReceived(const QString &joinedCommandLine);

private:
    void acceptConnections();
    void readHandOver(QLocalSocket *socket);

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

} // namespace qel
