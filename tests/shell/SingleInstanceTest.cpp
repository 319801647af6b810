/*
 * Checks the single-instance guard within one process. Two guards built from the same key meet on
 * one local socket: the second's CheckPrevious returns true, and the first emits
 * commandLineReceived with the second's line. Distinct keys never meet, and destroying the first
 * frees its key for a new start. The hand-over tests also write to the listening socket directly,
 * sending a QDataStream quint32 length and then payload bytes. An event filter counts each
 * connection the server lets go of, so every bad message is known to be fully handled before the
 * test checks that nothing was delivered.
 */
#include "shell/SingleInstance.h"

#include "support/QtPrinters.h"
#include "support/Waiting.h"

#include <QChildEvent>
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// A fresh UUID under a fixed folder-like path gives each test a key of its own, so no two tests
// share a server name.
QString uniqueKey()
{
    return QStringLiteral("/opt/qeltrix-test/") + QUuid::createUuid().toString();
}

// Builds a raw hand-over the way the instance reads it: the stated length as a QDataStream quint32
// (four bytes, big-endian by default), then a payload that may be shorter or longer than stated.
// For example, message(4, "a;b;EXTRA") is 00 00 00 04 followed by nine bytes.
QByteArray message(quint32 statedLength, const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << statedLength;
    return bytes + payload;
}

// Counts the connections a listening instance has let go of: each accepted
// connection is a child of its server until it is done with.
class ConnectionsDone : public QObject {
public:
    // Finds the instance's QLocalServer among its children. It is null when the instance never
    // became first, and listening() reports that so the test can stop instead of filtering
    // nothing.
    explicit ConnectionsDone(const SingleInstance &instance) : m_server(instance.findChild<QLocalServer *>())
    {
        if (m_server)
            m_server->installEventFilter(this);
    }
    bool listening() const { return m_server != nullptr; }
    int count = 0;

protected:
    // Each ChildRemoved on the server counts once; returning false lets the event carry on as
    // usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildRemoved)
            ++count;
        return false;
    }

private:
    // Not owned: it belongs to the instance, which must outlive this counter.
    QLocalServer *m_server;
};

} // namespace

TEST(SingleInstance, SecondStartHandsItsCommandLineToTheFirst)
{
    const QString key = uniqueKey();
    SingleInstance first(key);
    // The first start finds no previous instance and becomes the listener; the spy is attached
    // before the second guard exists.
    ASSERT_FALSE(first.CheckPrevious("/opt/qeltrix;"));
    QSignalSpy received(&first, &SingleInstance::commandLineReceived);

    SingleInstance second(key);
    const QString line = QStringLiteral("/opt/qeltrix;CONTA=12AB;SENHACNT=402615;RIP_IP=127.0.0.1;");
    // True means the line was handed over. The signal reaches the first guard later, on the event
    // loop, which is why the test waits for it.
    EXPECT_TRUE(second.CheckPrevious(line));
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.front().front().toString(), line);
}

TEST(SingleInstance, InstallationsInOtherFoldersDoNotMeet)
{
    SingleInstance a(uniqueKey());
    SingleInstance b(uniqueKey());
    // Each guard is first for its own key, so neither finds a previous one.
    EXPECT_FALSE(a.CheckPrevious("a;"));
    EXPECT_FALSE(b.CheckPrevious("b;"));
}

TEST(SingleInstance, AfterTheFirstEndsANewStartIsFirstAgain)
{
    const QString key = uniqueKey();
    {
        // The scope ends right after this, destroying the first guard, which must free the server
        // name for the next start.
        SingleInstance first(key);
        ASSERT_FALSE(first.CheckPrevious("x;"));
    }
    SingleInstance again(key);
    EXPECT_FALSE(again.CheckPrevious("y;"));
}

// A hand-over is read for exactly the length it states: a message that claims
// more than the limit, or ends before its stated length, delivers nothing.
TEST(SingleInstance, BadHandOversAreDropped)
{
    const QString key = uniqueKey();
    SingleInstance first(key);
    ASSERT_FALSE(first.CheckPrevious("x;"));
    QSignalSpy received(&first, &SingleInstance::commandLineReceived);
    // Built after CheckPrevious, since only from then on does the instance own a server to watch.
    ConnectionsDone done(first);
    ASSERT_TRUE(done.listening());

    int connections = 0;
    // Three bad messages: a length far above any limit; a stated 100 with only 11 payload bytes
    // before the peer disconnects; and two bytes, shorter than the length field itself.
    for (const QByteArray &bad :
         {message(0x7FFFFFFF, "SENHA=1234;"), message(100, "SENHA=1234;"), QByteArray("\x00\x00", 2)}) {
        QLocalSocket peer;
        peer.connectToServer(first.serverName());
        ASSERT_TRUE(peer.waitForConnected(2000));
        peer.write(bad);
        peer.waitForBytesWritten(2000);
        peer.disconnectFromServer();
        ++connections;
        // Waiting for the server to drop the connection, rather than a fixed delay, proves the
        // message was fully handled before the test asserts that nothing arrived.
        ASSERT_TRUE(test::waitFor([&] { return done.count == connections; })) << "the instance lets it go";
        // Delivers anything still queued, so a signal posted for the bad message would be counted.
        test::drainPostedEvents();
        EXPECT_EQ(received.count(), 0);
    }

    // Bytes after the stated length are not part of the command line.
    QLocalSocket peer;
    peer.connectToServer(first.serverName());
    ASSERT_TRUE(peer.waitForConnected(2000));
    // A stated length of 4 takes "a;b;" and leaves "EXTRA" unread. The peer stays connected, so
    // the line must be delivered on the stated length alone.
    peer.write(message(4, "a;b;EXTRA"));
    ASSERT_TRUE(received.wait(2000));
    EXPECT_EQ(received.front().front().toString(), "a;b;");
}
