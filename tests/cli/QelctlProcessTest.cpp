// The qelctl binary as a user runs it: from a terminal, beside another
// program on the same local database, and ended by a signal in mid-transfer.
#include "base/ModelCatalogue.h"
#include "cli/DbCommands.h"
#include "db/EngineRoot.h"
#include "db/Sql.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/DbTestSupport.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace qel::cli {
namespace {

// Only a bound for a run that went wrong; nothing here waits for time to pass.
constexpr int kWaitMs = 60000;
constexpr const char *kAdminPassword = "Chave9";

// A terminal as a user's shell leaves it (line editing, echo on) whose slave
// side a child reads as standard input; the test types at the master side.
class Terminal {
public:
    Terminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128] = {};
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
            ::ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_slavePath = QString::fromLocal8Bit(name);
        // Held open here as well, so that the line stays up between readers.
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~Terminal()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    bool ok() const { return m_slave >= 0; }
    const QString &slavePath() const { return m_slavePath; }
    void type(const QByteArray &keys) { ASSERT_EQ(::write(m_master, keys.constData(), keys.size()), keys.size()); }
    // What the terminal has shown so far: the echo of what was typed.
    QByteArray shown()
    {
        QByteArray bytes;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        return bytes;
    }
    bool echoes() const
    {
        termios mode{};
        return ::tcgetattr(m_slave, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

class QelctlProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::installLanguageFile(home));
        env = QProcessEnvironment::systemEnvironment();
        env.insert("QELTRIX_HOME", home.path());
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
    }

    void start(QProcess &process, const QStringList &args)
    {
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QELCTL_BINARY), args);
        ASSERT_TRUE(process.waitForStarted(kWaitMs));
    }

    // The event loop turns while the child runs: the simulated panel answers
    // in this process.
    static bool finished(QProcess &process)
    {
        return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kWaitMs);
    }

    // Until `text` is on the child's stderr; everything read is kept.
    static bool saysOnStderr(QProcess &process, QByteArray &stderrText, const QByteArray &text)
    {
        return QTest::qWaitFor(
                   [&] {
                       stderrText += process.readAllStandardError();
                       return stderrText.contains(text) || process.state() == QProcess::NotRunning;
                   },
                   kWaitMs) &&
               stderrText.contains(text);
    }

    test::TempHome home;
    QProcessEnvironment env;
};

// A local database made the way a user makes one, and nothing of this process
// holding it.
class QelctlOnLocalDatabase : public QelctlProcess {
protected:
    void SetUp() override
    {
        QelctlProcess::SetUp();
        home.write("Qeltrix.INI", "[BD]\r\nLocal=1\r\n");
        QString o, e;
        QTextStream os(&o), es(&e);
        Io io{os, es};
        ASSERT_EQ(runDb({"init", "--admin-password", kAdminPassword}, io), 0) << (es.flush(), e.toStdString());
    }

    QString databasePath() const { return home.file("QELDADOS.FDB"); }
};

// How a password typed at a terminal ends: Enter, or Ctrl+C at the prompt.
struct TypedPassword {
    const char *name;
    bool interrupted;
};
void PrintTo(const TypedPassword &c, std::ostream *os)
{
    *os << c.name;
}

class QelctlPasswordPrompt : public QelctlOnLocalDatabase, public ::testing::WithParamInterface<TypedPassword> {};

TEST_P(QelctlPasswordPrompt, IsNotEchoedAndTheTerminalEchoesAgainAfterwards)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    ASSERT_TRUE(terminal.echoes());
    QProcess process;
    process.setStandardInputFile(terminal.slavePath());
    start(process, {"operators", "list", "--as", "ADMIN"});
    QByteArray stderrText;
    ASSERT_TRUE(saysOnStderr(process, stderrText, "Password of ADMIN: ")) << stderrText.toStdString();
    if (GetParam().interrupted) {
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        ASSERT_TRUE(finished(process));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    } else {
        terminal.type(QByteArray(kAdminPassword) + "\n");
        ASSERT_TRUE(finished(process));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().contains("ADMIN"));
    }
    EXPECT_FALSE(terminal.shown().contains(kAdminPassword)) << "the password was echoed";
    EXPECT_TRUE(terminal.echoes()) << "the terminal was left without echo";
}

INSTANTIATE_TEST_SUITE_P(Cases, QelctlPasswordPrompt,
                         ::testing::Values(TypedPassword{"Typed", false},
                                           TypedPassword{"InterruptedAtThePrompt", true}),
                         [](const ::testing::TestParamInfo<TypedPassword> &info) {
                             return std::string(info.param.name);
                         });

// The embedded engine lets one process at a time open the file.
TEST_F(QelctlOnLocalDatabase, ACommandWaitingForItsPasswordLeavesTheDatabaseToOthers)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    QProcess waiting;
    waiting.setStandardInputFile(terminal.slavePath());
    start(waiting, {"history", "--as", "ADMIN"});
    QByteArray waitingStderr;
    ASSERT_TRUE(saysOnStderr(waiting, waitingStderr, "Password of ADMIN: ")) << waitingStderr.toStdString();

    QProcess other;
    start(other, {"operators", "list", "--as", "ADMIN"});
    other.write(QByteArray(kAdminPassword) + "\n");
    other.closeWriteChannel();
    ASSERT_TRUE(finished(other));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();

    terminal.type(QByteArray(kAdminPassword) + "\n");
    ASSERT_TRUE(finished(waiting));
    EXPECT_EQ(waiting.exitCode(), 0) << waiting.readAllStandardError().toStdString();
}

// The program keeps the local database open all day; a scheduled qelctl job
// reads and writes it meanwhile, and each sees what the other committed. The
// holder here opens the file exactly as the program does. It opens it only
// once the command runs: a child would otherwise inherit this process's
// handle of the file.
TEST_F(QelctlOnLocalDatabase, TheProgramAndQelctlShareTheLocalDatabase)
{
    QProcess adding;
    start(adding,
          {"operators", "add", "--as", "ADMIN", "--name", "Turno da noite", "--login", "NOITE", "--level", "3"});
    db::Connection holder("holder");
    ASSERT_TRUE(holder.open(databasePath(), test::embeddedLogin().user, test::embeddedLogin().password));
    ASSERT_TRUE(db::Query(holder.database(), "UPDATE USUARIO SET USU_NOME = 'Aberto pelo programa' "
                                             "WHERE USU_LOGIN = 'ADMIN'")
                    .value()
                    .ok());
    adding.write(QByteArray(kAdminPassword) + "\nNoite1234\n");
    adding.closeWriteChannel();
    ASSERT_TRUE(finished(adding));
    EXPECT_EQ(adding.exitCode(), 0) << adding.readAllStandardError().toStdString();

    QProcess listing;
    start(listing, {"operators", "list", "--as", "ADMIN"});
    listing.write(QByteArray(kAdminPassword) + "\n");
    listing.closeWriteChannel();
    ASSERT_TRUE(finished(listing));
    EXPECT_EQ(listing.exitCode(), 0) << listing.readAllStandardError().toStdString();
    const QByteArray listed = listing.readAllStandardOutput();
    EXPECT_TRUE(listed.contains("NOITE")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("Aberto pelo programa"))
        << "the program's commit was not seen: " << listed.toStdString();

    auto seen = db::Query(holder.database(), "SELECT COUNT(*) FROM USUARIO WHERE USU_LOGIN = 'NOITE'").value();
    ASSERT_TRUE(seen.ok());
    EXPECT_EQ(seen.value().toInt(), 1) << "the program did not see qelctl's commit";
}

// A process whose engine runs in the packaged one-process-per-file mode (an
// older version, another tool) cannot share the file: qelctl waits a few
// seconds for it, then names the file.
class QelctlBesideAnExclusiveEngine : public QelctlOnLocalDatabase {
protected:
    void SetUp() override
    {
        QelctlOnLocalDatabase::SetUp();
        const QString packaged = db::packagedEngineRoot();
        ASSERT_FALSE(packaged.isEmpty());
        env.insert("FIREBIRD", packaged);
    }
};

TEST_F(QelctlBesideAnExclusiveEngine, ADatabaseInUseIsWaitedForAndThenNamed)
{
    QProcess process;
    start(process, {"history", "--as", "ADMIN"});
    db::Connection holder("holder");
    ASSERT_TRUE(holder.open(databasePath(), test::embeddedLogin().user, test::embeddedLogin().password));
    process.write(QByteArray(kAdminPassword) + "\n");
    process.closeWriteChannel();
    ASSERT_TRUE(finished(process));
    const QString stderrText = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(stderrText.contains("in use by another program")) << stderrText.toStdString();
    EXPECT_TRUE(stderrText.contains(databasePath())) << stderrText.toStdString();
    EXPECT_FALSE(stderrText.contains("I/O error")) << "the engine's own message: " << stderrText.toStdString();
}

TEST_F(QelctlBesideAnExclusiveEngine, ACommandGoesOnOnceTheOtherProgramHasClosedTheDatabase)
{
    QProcess process;
    start(process, {"operators", "list", "--as", "ADMIN"});
    auto holder = std::make_unique<db::Connection>("holder");
    ASSERT_TRUE(holder->open(databasePath(), test::embeddedLogin().user, test::embeddedLogin().password));
    process.write(QByteArray(kAdminPassword) + "\n");
    process.closeWriteChannel();
    QByteArray stderrText;
    ASSERT_TRUE(saysOnStderr(process, stderrText, "waiting")) << stderrText.toStdString();
    holder.reset();
    ASSERT_TRUE(finished(process));
    EXPECT_EQ(process.exitCode(), 0) << (stderrText + process.readAllStandardError()).toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().contains("ADMIN"));
}

// Killed in mid-transfer, qelctl first asks the panel to hang up, so that the
// panel's line is not held until its own time-out.
TEST_F(QelctlProcess, TerminationDuringADownloadHangsUpAndWritesNothing)
{
    sim::Simulator simulator;
    sim::SimulatorOptions options;
    options.panel.model = model::QELMezvin;
    options.tcpPort = 0;
    // Slow enough that the transfer is still under way when the signal lands.
    options.faults.latencyMs = 50;
    ASSERT_TRUE(simulator.start(options).ok());

    QProcess process;
    bool signalled = false;
    QObject::connect(simulator.panel(), &sim::SimPanel::commandReceived, [&](const sim::ReceivedCommand &command) {
        if (command.command() == 18 && !std::exchange(signalled, true))
            ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    });
    const QString out = home.file("cfg.bin");
    start(process, {"download", "--model", "52", "--password", "402615", "--tcp",
                    QStringLiteral("127.0.0.1:%1").arg(simulator.tcp()->port()), "--out", out});
    ASSERT_TRUE(finished(process));
    ASSERT_TRUE(signalled) << "the transfer never began: " << process.readAllStandardError().toStdString();

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by the signal without hanging up";
    EXPECT_NE(process.exitCode(), 0);
    const QList<std::uint8_t> codes = simulator.panel()->receivedCodes();
    ASSERT_FALSE(codes.isEmpty());
    EXPECT_EQ(codes.back(), 21) << "the last command was not the hang-up";
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"Qeltrix.LNG"}) << "a partial image was left";
}

} // namespace
} // namespace qel::cli
