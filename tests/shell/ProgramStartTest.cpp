// Starts of the real program binary: a second start of the same installation
// hands its command line over and ends; once the first is gone, even killed
// without a chance to tidy up, the next start is the first again.

#include "shell/SingleInstance.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace qel {
namespace {

constexpr int kStartMs = 30000;

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A local database that does not exist: the program stops at its
        // database message, running, which is all a start needs here.
        home.write("Qeltrix.INI", "[BD]\r\nLocal=1\r\n");
        env = QProcessEnvironment::systemEnvironment();
        env.insert("QELTRIX_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
    }

    void start(QProcess &process, const QStringList &args = {})
    {
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QELTRIX_BINARY), args);
        ASSERT_TRUE(process.waitForStarted(kStartMs));
    }

    // The running instance answers on the installation's local socket.
    bool listening()
    {
        const QString name = SingleInstance(QFileInfo(QStringLiteral(QELTRIX_BINARY)).canonicalFilePath()).serverName();
        return QTest::qWaitFor(
            [&] {
                QLocalSocket probe;
                probe.connectToServer(name);
                const bool up = probe.waitForConnected(200);
                // Say nothing: a silent peer is dropped by the instance.
                probe.abort();
                return up;
            },
            kStartMs);
    }

    test::TempHome home;
    QProcessEnvironment env;
};

TEST_F(ProgramStart, SecondStartHandsOverAndEndsAndAfterTheFirstANewStartIsFirst)
{
    QProcess first;
    start(first);
    ASSERT_TRUE(listening());

    QProcess second;
    start(second, {"CONTA=FFFF"});
    ASSERT_TRUE(second.waitForFinished(kStartMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill(); // no chance to remove its socket
    ASSERT_TRUE(first.waitForFinished(kStartMs));

    QProcess third;
    start(third);
    // Only the third can be listening: it runs as the first.
    ASSERT_TRUE(listening());
    EXPECT_EQ(third.state(), QProcess::Running) << "a start after the first ended must run as the first";
    third.kill();
    third.waitForFinished(kStartMs);
}

} // namespace
} // namespace qel
