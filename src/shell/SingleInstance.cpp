/*
 * Keeps one running process per installation and user. The constructor builds a local-socket name
 * from a digest of the key and the user tag. CheckPrevious either hands the joined command line to
 * a listener that answers, or makes this process the listener. The hand-over frame is a 4-byte
 * length followed by the UTF-8 payload. acceptConnections filters each peer, arms a timeout and
 * calls readHandOver, which runs again on each readyRead until the whole frame has arrived and
 * then emits commandLineReceived.
 */
#include "shell/SingleInstance.h"

#include "base/CredentialCipher.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace qel {
namespace {

constexpr int kConnectWaitMs = 2000;
constexpr int kReadWaitMs = 5000;
constexpr int kHeaderSize = 4;

// On Unix this is the numeric user id, elsewhere the USERNAME variable. It goes into the server
// name, so each user gets a listener of their own.
QString userTag()
{
#ifdef Q_OS_UNIX
    return QString::number(getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

bool peerIsSameUser([[maybe_unused]] QLocalSocket *socket)
{
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED gives the credentials of the connecting process. A failed query counts as a
    // different user.
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
#else
    // Elsewhere the socket's own access rights (UserAccessOption) keep other
    // users out.
    return true;
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent)
{
    // Short and free of path separators, whatever the installation path.
    const QByteArray digest = sha1((key + QLatin1Char('|') + userTag()).toUtf8()).toHex().left(24);
    // 24 hex characters of the digest follow the prefix, so the name is 32 characters long.
    m_serverName = QStringLiteral("qeltrix-") + QString::fromLatin1(digest);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::CheckPrevious(const QString &joinedCommandLine)
{
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(kConnectWaitMs)) {
        // Clipped to kMaxMessage bytes, the same limit the listener enforces, so a long command
        // line is not refused outright.
        const QByteArray payload = joinedCommandLine.toUtf8().left(kMaxMessage);
        QByteArray message;
        // QDataStream writes the quint32 big-endian in exactly kHeaderSize bytes, which is what
        // readHandOver parses back.
        QDataStream(&message, QIODevice::WriteOnly) << static_cast<quint32>(payload.size());
        message += payload;
        probe.write(message);
        // Waits for the bytes to leave before disconnecting, so the message is not dropped on the
        // way out.
        probe.waitForBytesWritten(kConnectWaitMs);
        probe.disconnectFromServer();
        return true;
    }

    // Nobody answers: this process is the instance. A socket file left by an
    // instance that crashed is removed first.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // Two starts at the very same moment: the other one won the name.
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    // Both branches return false: the process carries on as the instance, and when listen failed
    // it simply receives no hand-overs.
    return false;
}

void SingleInstance::acceptConnections()
{
    // Drains every pending connection, since a single newConnection may stand for several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Frees the socket once the connection ends, whether the peer closes it or an abort does.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A peer that connects and then says nothing is dropped.
        QTimer::singleShot(kReadWaitMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readHandOver(socket); });
        // Called once directly, because the frame may already be buffered before the readyRead
        // connection existed.
        readHandOver(socket);
    }
}

void SingleInstance::readHandOver(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < kHeaderSize)
        return;
    // Peeks rather than reads, so an incomplete frame stays whole for the next readyRead.
    QByteArray header = socket->peek(kHeaderSize);
    quint32 length = 0;
    QDataStream(header) >> length;
    // A header stating 70000 exceeds 65536 and ends the connection without reading further.
    if (length > kMaxMessage) {
        socket->abort();
        return;
    }
    // A stated length of 10 waits until 14 bytes are available.
    if (socket->bytesAvailable() < kHeaderSize + static_cast<qint64>(length))
        return;
    socket->read(kHeaderSize);
    const QByteArray payload = socket->read(length);
    // Cut from this object first so that no further readyRead re-enters readHandOver after the
    // abort.
    socket->disconnect(this);
    socket->abort();
    emit commandLineReceived(QString::fromUtf8(payload));
}

} // namespace qel
