// The phone-modem link: the command set built from the settings, and
// dialling, BUSY and the call-back against the simulator's modem on a
// pseudo-terminal.
#include "SessionTestSupport.h"

#include "link/io/MemoryTransport.h"
#include "link/io/SerialTransport.h"
#include "link/session/SessionOptions.h"
#include "link/session/SessionTexts.h"
#include "sim/SimModem.h"
#include "sim/Simulator.h"
#include "support/ModemSimSupport.h"
#include "support/TempHome.h"

namespace qel::link {
namespace {

using namespace qel::link::test;
using qel::test::ModemPortWatch;

// The default modem command texts from the test support, copied fresh for each use so that one
// test's edits stay local.
ModemCommandTexts defaults()
{
    return qel::test::defaultModemTexts();
}

TEST(ModemCommandSet, TakesTheDatabaseInitStringWhenTheSettingsHaveNone)
{
    // The command set is 16 "KEY=value" lines; the database init string is used because the
    // default texts carry none of their own, and "^M" is appended as the terminator.
    const QStringList lines = modemCommandLines(defaults(), QStringLiteral("AT&F E0"));
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.at(InitLine), QStringLiteral("INITCMD=AT&F E0^M"));
    EXPECT_EQ(lines.at(HangUpLine), QStringLiteral("HANGUPCMD=+++~~~ATH0^M"));
    EXPECT_EQ(lines.at(7), QStringLiteral("ROK=OK"));
    EXPECT_EQ(lines.last(), QStringLiteral("RTERM=^M"));
    // An init string in the texts overrides the database string, which is then ignored.
    ModemCommandTexts own = defaults();
    own.init = QStringLiteral("ATE1^M");
    EXPECT_EQ(modemCommandLines(own, QStringLiteral("AT&F")).at(InitLine), QStringLiteral("INITCMD=ATE1^M"));
    // Tone dialling changes only the dial line, to "AT DT".
    EXPECT_EQ(withToneDialling(lines).at(DialLine), QStringLiteral("DIALCMD=AT DT"));
}

struct V32Case {
    const char *name;
    const char *v32;
    const char *init; // MDM_INITSTR
    const char *expected;
};
void PrintTo(const V32Case &c, std::ostream *os)
{
    *os << c.name;
}
// insertV32Force puts the V.32 text before the init line's "^M", and leaves the line alone if the
// text is empty, only a terminator, or already in the line.
class V32Force : public ::testing::TestWithParam<V32Case> {};
TEST_P(V32Force, JoinsTheInitLineOnce)
{
    ModemCommandTexts texts = defaults();
    texts.v32Force = QString::fromUtf8(GetParam().v32);
    const QStringList lines = insertV32Force(modemCommandLines(texts, QString::fromUtf8(GetParam().init)));
    EXPECT_EQ(lines.at(InitLine).toStdString(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(ModemCommandSet, V32Force,
                         ::testing::Values(V32Case{"None", "", "ATE0", "INITCMD=ATE0^M"},
                                           V32Case{"OnlyTheTerminator", "^M", "ATE0", "INITCMD=ATE0^M"},
                                           V32Case{"Inserted", "+MS=V32^M", "ATE0", "INITCMD=ATE0+MS=V32^M"},
                                           V32Case{"AlreadyThere", "+MS=V32^M", "ATE0+MS=V32",
                                                   "INITCMD=ATE0+MS=V32^M"}),
                         [](const auto &info) { return std::string(info.param.name); });

// A modem that never answers its init string: the command time-out of the
// settings file (CommandTimeOut) reports status 4.
TEST(ModemInitialisation, ASilentModemTimesOutAfterCommandTimeOut)
{
    // The command time-out in the settings file is 1500 ms.
    qel::test::TempHome home;
    home.write("Qeltrix.INI", "[MODEM]\r\nCommandTimeOut=1500\r\n");
    // ManualClock moves only when advanced, so the time-out can be checked at the exact
    // millisecond.
    ManualClock clock;
    MemoryImages images;
    ConexaoSession session(clock, images);
    ModemLink link(clock, session);
    // This transport records what is written and never answers, so the modem stays silent.
    MemoryTransport port;
    QList<int> statuses;
    QObject::connect(&link, &ModemLink::statusChanged, [&](int s) { statuses << s; });
    link.setPort(port, modemCommandLines(defaults(), QStringLiteral("ATE1")));
    // The time-out has to be set before InicializaModem starts the wait.
    link.setCommandTimeoutMs(SessionOptions::fromSettings().modemCommandTimeoutMs);
    ASSERT_TRUE(link.InicializaModem());
    ASSERT_EQ(port.written().size(), 1);
    // The init line's "^M" goes out as a carriage return.
    EXPECT_EQ(port.written().first(), QByteArray("ATE1\r"));
    // At 1499 ms only Initialising has been reported; the 1500th millisecond brings ModemTimeout
    // and leaves the link unavailable.
    clock.advance(1499);
    EXPECT_EQ(statuses, QList<int>{ModemLink::Initialising});
    clock.advance(1);
    EXPECT_EQ(statuses, (QList<int>{ModemLink::Initialising, ModemLink::ModemTimeout}));
    EXPECT_FALSE(link.available());
}

// A simulated model 52 panel and a modem on a pseudo-terminal share the test's manual clock, while
// the link talks to the modem through a SerialTransport on the terminal's path. Every status,
// situation text, end and success is collected for the checks.
class ModemSim : public ::testing::Test {
protected:
    void start(const std::function<void(sim::SimulatorOptions &)> &adjust = {})
    {
        sim::SimulatorOptions options;
        options.panel.model = 52;
        options.modem = true;
        if (adjust)
            adjust(options);
        // The clock is set before the simulator starts, so the link and the simulated modem count
        // the same milliseconds.
        simulator.setClock(clock);
        ASSERT_NO_FATAL_FAILURE(qel::test::startSimulator(simulator, options));
        // The port can only be opened here, once the simulator has made the pseudo-terminal and
        // its path exists.
        port = std::make_unique<SerialTransport>(simulator.modem()->path(), 300);
        portWatch = std::make_unique<ModemPortWatch>(*port);
        link.setPort(*port, modemCommandLines(defaults(), QStringLiteral("ATE1")));
        QObject::connect(&link, &ModemLink::statusChanged, [this](int s) { statuses << s; });
        QObject::connect(&link, &ModemLink::situationChanged, [this](const QString &t) { situations << t; });
        QObject::connect(&link, &ModemLink::ended, [this](int s) { ended << s; });
        QObject::connect(&session, &ConexaoSession::situationChanged, [this](const QString &t) { situations << t; });
        QObject::connect(&session, &ConexaoSession::succeeded, [this](LinkOperation op) { successes << op; });
    }
    void configure(LinkOperation op)
    {
        // The session must accept a modem setup for the operation before the dial, or the call has
        // nothing to run.
        ASSERT_TRUE(session.configure(simulatorSetup(op, ConnectionKind::PhoneModem)).ok());
    }
    bool initialised()
    {
        // Init counts as done once the helper sees it pass and a status beyond Initialising has
        // arrived.
        return qel::test::modemInitialised(link, clock, *portWatch, *simulator.modem(),
                                           [&] { return statuses.size() > 1; });
    }

    qel::test::TempHome home;
    ManualClock clock; // the link's and the simulated modem's
    sim::Simulator simulator;
    MemoryImages images;
    // Declared after the clock and images because they take references to them, and members are
    // constructed in declaration order.
    ConexaoSession session{clock, images};
    ModemLink link{clock, session};
    std::unique_ptr<SerialTransport> port;
    std::unique_ptr<ModemPortWatch> portWatch;
    QList<int> statuses;
    QStringList situations;
    QList<int> ended;
    QList<LinkOperation> successes;
};

TEST_F(ModemSim, DialsAndDownloads)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(configure(LinkOperation::DownloadConfiguration));
    ASSERT_TRUE(link.InicializaModem());
    ASSERT_TRUE(initialised());
    EXPECT_EQ(statuses, (QList<int>{ModemLink::Initialising, ModemLink::Ready}));
    link.IniciaDiscagem(QStringLiteral("5551234"));
    // Waits up to 60 s for either outcome; on failure the link's failure text is printed.
    ASSERT_TRUE(waitFor([&] { return !successes.isEmpty() || !ended.isEmpty(); }, 60000))
        << link.failureText().toStdString();
    ASSERT_EQ(successes, QList<LinkOperation>{LinkOperation::DownloadConfiguration});
    // Every configuration range of model 52 at firmware 0x30 must match the simulated panel's
    // memory byte for byte.
    for (const AddressRange &r : memoryRanges(MemoryArea::Configuration, 52, 0x30))
        ASSERT_EQ(images.configuration.mid(r.first, r.length()),
                  simulator.panel()->memory().read(int(r.first), r.length()));
    // The dial line sent is "AT DT" followed by the number.
    EXPECT_TRUE(simulator.modem()->commandLines().contains(QStringLiteral("AT DT5551234")));
    EXPECT_TRUE(situations.contains(QStringLiteral("Modem conectado")));
    session.SolicitaDesconexao();
}

TEST_F(ModemSim, ABusyLineEndsTheAttempt)
{
    // With busy set, the simulated modem answers the dial with BUSY.
    ASSERT_NO_FATAL_FAILURE(start([](sim::SimulatorOptions &o) { o.modemOptions.busy = true; }));
    ASSERT_NO_FATAL_FAILURE(configure(LinkOperation::Connect));
    ASSERT_TRUE(link.InicializaModem());
    ASSERT_TRUE(initialised());
    link.IniciaDiscagem(QStringLiteral("5551234"));
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(link.failureText().toStdString(), "Desconectado (Ocupado)");
    EXPECT_FALSE(link.available());
    // The modem is initialised again 5 s later.
    statuses.clear();
    // Only the manual clock reaching kReinitialiseMs starts the new initialisation.
    clock.advance(ModemLink::kReinitialiseMs);
    ASSERT_TRUE(initialised());
}

// A call that reached the maximum connection time is warned about when the
// modem is initialised again, not before.
TEST_F(ModemSim, WarnsOfTheMaximumTimeAtTheNextInitialisation)
{
    ASSERT_NO_FATAL_FAILURE(start());
    SessionSetup setup;
    setup.kind = ConnectionKind::PhoneModem;
    setup.model = 52;
    setup.password = QStringLiteral("402615");
    setup.clientName = QStringLiteral("Sim");
    // With a 60000 ms maximum, advancing the clock by 60000 after the download ends the call with
    // MaximumTime.
    setup.maximumConnectionMs = 60000;
    ASSERT_TRUE(session.configure(setup).ok());
    int warnings = 0;
    QObject::connect(&link, &ModemLink::maximumTimeWarning, [&] { ++warnings; });
    ASSERT_TRUE(link.InicializaModem());
    ASSERT_TRUE(initialised());
    link.IniciaDiscagem(QStringLiteral("5551234"));
    ASSERT_TRUE(waitFor([&] { return !successes.isEmpty(); }, 30000)) << link.failureText().toStdString();
    session.setOnlinePageVisible(true); // no keep-alive in the way
    clock.advance(60000);
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(ended.first(), ConexaoSession::MaximumTime);
    // No warning when the call ends; it comes once, when the clock reaches the re-initialisation.
    EXPECT_EQ(warnings, 0);
    statuses.clear();
    clock.advance(ModemLink::kReinitialiseMs);
    EXPECT_EQ(warnings, 1);
    ASSERT_TRUE(initialised());
}

// The panel announces a call-back (identification result 67): the call ends,
// the modem is initialised again, the panel's ring is answered and the new
// session starts with the identification.
TEST_F(ModemSim, AnswersTheCallBack)
{
    // Identification result 67 makes the simulated panel announce a call-back.
    ASSERT_NO_FATAL_FAILURE(start([](sim::SimulatorOptions &o) { o.panel.identification = 67; }));
    ASSERT_NO_FATAL_FAILURE(configure(LinkOperation::Connect));
    int rang = 0;
    QObject::connect(&link, &ModemLink::callBackRinging, [&] { ++rang; });
    ASSERT_TRUE(link.InicializaModem());
    ASSERT_TRUE(initialised());
    link.IniciaDiscagem(QStringLiteral("5551234"));
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }, 30000));
    EXPECT_EQ(ended.first(), ConexaoSession::CallBack);
    // With a call-back expected, the next initialisation waits for the panel's ring and answers it
    // instead of dialling.
    EXPECT_TRUE(link.callBackExpected());
    clock.advance(ModemLink::kReinitialiseMs);
    // The hang-up string's pauses, before the init string goes out.
    ASSERT_TRUE(qel::test::hangUpStringPassed(clock, *portWatch, *simulator.modem()));
    ASSERT_TRUE(waitFor([&] { return !successes.isEmpty(); }, 30000)) << link.failureText().toStdString();
    // The new session reports AnswerCallBack, the ring is signalled once and the modem was sent
    // ATA.
    EXPECT_EQ(successes.first(), LinkOperation::AnswerCallBack);
    EXPECT_EQ(rang, 1);
    EXPECT_TRUE(situations.contains(QStringLiteral("Atendendo chamada")));
    EXPECT_TRUE(simulator.modem()->commandLines().contains(QStringLiteral("ATA")));
    session.SolicitaDesconexao();
}

} // namespace
} // namespace qel::link
