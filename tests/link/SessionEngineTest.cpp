/*
 * Drives ConexaoSession against a ScriptedPanel over a MemoryTransport, with answers mostly built
 * by simulatedPanel from a SimPanel. A ManualClock means every timeout is reached only by
 * advancing it explicitly. The SessionEngine fixture builds a SessionSetup, reads options from the
 * temporary home's settings file, then configures and starts the session, while SessionLog records
 * situations, successes, progress, firmware changes and the end state. The tests cover the connect
 * sequence, identification results, resends and keep-alive timing, maximum connection time,
 * downloads and uploads into MemoryImages, bad answers, user commands and their queue, tracing,
 * and transfers refused up front.
 */
#include "SessionTestSupport.h"

#include "base/IniFile.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "link/codec/CloudCipher.h"
#include "link/codec/CommandTable.h"
#include "link/codec/Commands.h"
#include "link/session/SessionTexts.h"
#include "link/setup/SecureCloudTransport.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

namespace qel::link {
namespace {

using namespace qel::link::test;

// Command codes as they appear in a block's second byte. panel->codes() and count() are compared
// against them.
constexpr std::uint8_t kRefresh = 16, kIdentify = 17, kRead = 18, kWrite = 19, kHangUp = 21, kArm = 22, kStatus = 23,
                       kEventCodes = 26;

// The bytes of the image at the ranges, and the panel's at the same addresses.
void expectRangesEqual(const QByteArray &image, const sim::PanelMemory &memory, const RangeList &ranges,
                       std::uint32_t base = 0)
{
    for (const AddressRange &r : ranges) {
        EXPECT_EQ(image.mid(r.first - base, r.length()), memory.read(static_cast<int>(r.first), r.length()))
            << "range " << r.first << "-" << r.last;
    }
}

class SessionEngine : public ::testing::Test {
protected:
    // Watching starts in the constructor, so every signal from the first begin onward lands in the
    // log.
    SessionEngine() { log.watch(*session); }

    // Firmware defaults to 0x30, and tests for other models override it on the returned setup.
    SessionSetup setupFor(std::uint8_t model, ConnectionKind kind, LinkOperation op = LinkOperation::Connect,
                          int page = 0)
    {
        SessionSetup s;
        s.kind = kind;
        s.model = model;
        s.firmware = 0x30;
        s.password = QStringLiteral("402615");
        s.clientName = QStringLiteral("Cliente Teste");
        s.operation = op;
        s.page = page;
        return s;
    }
    sim::SimPanel &simPanel(std::uint8_t model, std::uint8_t firmware = 0x30)
    {
        sim::PanelOptions options;
        options.model = model;
        options.firmware = firmware;
        sim = std::make_unique<sim::SimPanel>(options, sim::PanelMemory::fromPattern(model, firmware, 7));
        return *sim;
    }
    // The settings file's options are taken as the link service takes them
    // when it sets up a session.
    void begin(SessionSetup setup, Handler handler)
    {
        // Options are read again at every begin. A settings file written with home.write before
        // begin therefore takes effect, as in the IgnoraQELModelo and Log=1 tests.
        setup.options = SessionOptions::fromSettings();
        // A new ScriptedPanel replaces any earlier one, so codes() and count() cover only the
        // current session's blocks.
        panel = std::make_unique<ScriptedPanel>(transport, setup.kind, std::move(handler));
        // configure must succeed before IniciaConexao starts the session on the transport.
        ASSERT_TRUE(session->configure(setup).ok());
        session->IniciaConexao(transport);
    }
    bool connected()
    {
        // Stops waiting at the first success or at any end, and is true only for a success. A
        // session that ended fails at once instead of running out the wait.
        return waitFor([&] { return !log.successes.isEmpty() || log.ended >= 0; }) && !log.successes.isEmpty();
    }
    bool ended()
    {
        // log.ended stays -1 until the session ends.
        return waitFor([&] { return log.ended >= 0; });
    }
    // Lets the scripted panel's queued answers arrive, and whatever they set
    // off, without moving the clock.
    void settle() { drainPostedEvents(); }

    qel::test::TempHome home;
    ManualClock clock;
    MemoryImages images;
    MemoryTransport transport;
    std::unique_ptr<sim::SimPanel> sim;
    std::unique_ptr<ConexaoSession> session = std::make_unique<ConexaoSession>(clock, images);
    std::unique_ptr<ScriptedPanel> panel;
    SessionLog log;
};

TEST_F(SessionEngine, RefreshesIdentifiesAndChecksTheModel)
{
    begin(setupFor(model::QELVeskal, ConnectionKind::Ethernet), simulatedPanel(simPanel(model::QELVeskal)));
    ASSERT_TRUE(connected());
    // Refresh, identify and status, in that order, make up the whole connect exchange.
    EXPECT_EQ(panel->codes(), (QList<std::uint8_t>{kRefresh, kIdentify, kStatus}));
    EXPECT_EQ(log.situations.mid(0, 3),
              (QStringList{QString::fromUtf8(situation::Conectando), QString::fromUtf8(situation::PortaConectada),
                           QString::fromUtf8(situation::Autenticando)}));
    EXPECT_EQ(log.situations.last(), QString::fromUtf8(situation::Conectado));
    EXPECT_EQ(log.successes, QList<LinkOperation>{LinkOperation::Connect});
    EXPECT_EQ(session->connectedModel(), model::QELVeskal);
    EXPECT_EQ(session->state(), ConexaoSession::Idle);
    EXPECT_TRUE(session->linkUp());
}

struct IdentificationCase {
    std::uint8_t result;
    int endState;
};
void PrintTo(const IdentificationCase &c, std::ostream *os)
{
    *os << "result " << int(c.result);
}

class Identification : public SessionEngine, public ::testing::WithParamInterface<IdentificationCase> {};

TEST_P(Identification, EndsTheSessionWithItsMessage)
{
    const std::uint8_t result = GetParam().result;
    // Identify is answered with the result under test. Every other command is answered with its
    // own code | 0x80, which the session accepts as an answer.
    begin(setupFor(model::QELVeskal, ConnectionKind::SerialPort), [result](const QByteArray &block, int) {
        if (block.at(1) == kIdentify)
            return Reply{{answerBlock(result)}};
        return Reply{{answerBlock(block.at(1) | 0x80)}};
    });
    ASSERT_TRUE(ended());
    EXPECT_EQ(log.ended, GetParam().endState);
    EXPECT_EQ(session->endState(), GetParam().endState);
    EXPECT_EQ(session->failureText(), endStateText(GetParam().endState));
    EXPECT_TRUE(log.successes.isEmpty());
    // Only the CallBack end state leaves a call-back expected for the next session.
    EXPECT_EQ(session->callBackExpected(), GetParam().endState == ConexaoSession::CallBack);
    // Any identification failure also closes the transport.
    EXPECT_FALSE(transport.isOpen());
}

// Result 0 used to leave the session waiting for ever; it is an unknown mode.
INSTANTIATE_TEST_SUITE_P(Results, Identification,
                         ::testing::Values(IdentificationCase{67, 146}, IdentificationCase{83, 147},
                                           IdentificationCase{86, 148}, IdentificationCase{0, 149},
                                           IdentificationCase{99, 149}));

TEST_F(SessionEngine, AfterACallBackTheNextSessionStartsWithIdentification)
{
    sim::SimPanel &p = simPanel(model::QELMezvin);
    // Result 67 is the one this test requires to leave callBackExpected set.
    begin(setupFor(model::QELMezvin, ConnectionKind::SerialPort), [](const QByteArray &block, int) {
        return Reply{{answerBlock(block.at(1) == kIdentify ? 67 : block.at(1) | 0x80)}};
    });
    ASSERT_TRUE(ended());
    ASSERT_TRUE(session->callBackExpected());

    SessionSetup again = setupFor(model::QELMezvin, ConnectionKind::SerialPort);
    // The flag is carried into the next setup by hand, as a caller would do.
    again.callBackExpected = session->callBackExpected();
    begin(again, simulatedPanel(p));
    ASSERT_TRUE(waitFor([&] { return log.situations.contains(QString::fromUtf8(situation::AtendendoChamada)); }));
    // The second session skips refresh and opens with identify. It reports AnswerCallBack and
    // afterwards returns to the Connect operation.
    EXPECT_EQ(panel->codes(), (QList<std::uint8_t>{kIdentify, kStatus}));
    EXPECT_EQ(log.successes.last(), LinkOperation::AnswerCallBack);
    EXPECT_EQ(session->operation(), LinkOperation::Connect);
}

struct TimeoutCase {
    ConnectionKind kind;
    QByteArray command;
    int timeoutMs;
};
void PrintTo(const TimeoutCase &c, std::ostream *os)
{
    *os << "kind " << int(c.kind) << " command " << int(c.command.at(1)) << " " << c.timeoutMs << " ms";
}

class AnswerTimeout : public SessionEngine, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(AnswerTimeout, ThreeSendsThenHangUpAndNoAnswer)
{
    const TimeoutCase &c = GetParam();
    const std::uint8_t command = static_cast<std::uint8_t>(c.command.at(1));
    sim::SimPanel &p = simPanel(model::QELMezvin);
    Handler answer = simulatedPanel(p);
    // The command under test gets a reply with no answer blocks, while everything else goes to the
    // simulated panel.
    begin(setupFor(model::QELMezvin, c.kind), [&](const QByteArray &block, int i) {
        if (static_cast<std::uint8_t>(block.at(1)) == command)
            return Reply{{}, true, false, true};
        return answer(block, i);
    });
    ASSERT_TRUE(connected());
    ASSERT_TRUE(session->sendUserCommand(c.command).ok());
    ASSERT_TRUE(waitFor([&] { return panel->count(command) == 1; }));
    // Worked example for serial (8000 ms): at 7999 ms there is one send, at 8000 the second and at
    // 16000 the third. Nothing ends at 23999, and the session gives up at 24000.
    clock.advance(c.timeoutMs - 1);
    settle();
    EXPECT_EQ(panel->count(command), 1);
    clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return panel->count(command) == 2; }));
    // tries() counts sends, so it reads 2 after the first resend.
    EXPECT_EQ(session->tries(), 2);
    clock.advance(c.timeoutMs);
    ASSERT_TRUE(waitFor([&] { return panel->count(command) == 3; }));
    clock.advance(c.timeoutMs - 1);
    settle();
    EXPECT_EQ(log.ended, -1);
    clock.advance(1);
    ASSERT_TRUE(ended());
    EXPECT_EQ(log.ended, ConexaoSession::NoAnswer);
    EXPECT_EQ(session->failureText(), QStringLiteral("Não recebeu resposta"));
    // After giving up, the session sends a hang-up, and the command is never sent a fourth time.
    ASSERT_TRUE(waitFor([&] { return panel->codes().last() == kHangUp; }));
    EXPECT_EQ(panel->count(command), 3);
}

// The answer timeout depends on the link, and over Ethernet also on the command: 8000 ms serial,
// 20000 ms Ethernet, and 30000 ms for the status-function command.
INSTANTIATE_TEST_SUITE_P(Links, AnswerTimeout,
                         ::testing::Values(TimeoutCase{ConnectionKind::SerialPort, TXComandoReadZoneStatus(), 8000},
                                           TimeoutCase{ConnectionKind::Ethernet, TXComandoReadZoneStatus(), 20000},
                                           TimeoutCase{ConnectionKind::Ethernet, TXComandoStatusFuncao(3), 30000}));

struct KeepAliveCase {
    ConnectionKind kind;
    int idleMs;
};
void PrintTo(const KeepAliveCase &c, std::ostream *os)
{
    *os << "kind " << int(c.kind);
}
class KeepAlive : public SessionEngine, public ::testing::WithParamInterface<KeepAliveCase> {};

TEST_P(KeepAlive, AnIdleSessionRefreshesUnlessTheOnlinePageIsShown)
{
    // The single refresh counted right after connecting is the one sent while connecting.
    begin(setupFor(model::QELMezvin, GetParam().kind), simulatedPanel(simPanel(model::QELMezvin)));
    ASSERT_TRUE(connected());
    // An idle refresh goes out exactly idleMs after the last exchange and again after each further
    // idleMs: 9000 ms on serial and 20000 ms on Ethernet.
    clock.advance(GetParam().idleMs - 1);
    settle();
    EXPECT_EQ(panel->count(kRefresh), 1);
    clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return panel->count(kRefresh) == 2; }));
    clock.advance(GetParam().idleMs);
    ASSERT_TRUE(waitFor([&] { return panel->count(kRefresh) == 3; }));

    // While the online page is shown, three idle periods pass without a refresh and the link stays
    // up.
    session->setOnlinePageVisible(true);
    clock.advance(3 * GetParam().idleMs);
    settle();
    EXPECT_EQ(panel->count(kRefresh), 3);
    EXPECT_TRUE(session->linkUp());
}

INSTANTIATE_TEST_SUITE_P(Links, KeepAlive,
                         ::testing::Values(KeepAliveCase{ConnectionKind::SerialPort, 9000},
                                           KeepAliveCase{ConnectionKind::Ethernet, 20000}));

TEST_F(SessionEngine, MaximumTimeEndsAnIdleSession)
{
    SessionSetup setup = setupFor(model::QELVeskal, ConnectionKind::Ethernet);
    // maximumConnectionMs(1) is 60000 ms, so the session must still be running at 59000 and must
    // end at 60000.
    setup.maximumConnectionMs = maximumConnectionMs(1);
    begin(setup, simulatedPanel(simPanel(model::QELVeskal)));
    ASSERT_TRUE(connected());
    clock.advance(59000);
    settle();
    EXPECT_EQ(log.ended, -1);
    clock.advance(1000);
    ASSERT_TRUE(ended());
    EXPECT_EQ(log.ended, ConexaoSession::MaximumTime);
    EXPECT_TRUE(session->maximumTimeReached());
    EXPECT_EQ(session->failureText(), QStringLiteral("Tempo máximo de conexão foi alcançado"));
}

TEST(MaximumConnectionTime, BelowOneMinuteCountsAsTen)
{
    // Zero or negative minutes become ten minutes (600000 ms). Otherwise the minutes are
    // multiplied by 60000: 30 gives 1800000.
    EXPECT_EQ(maximumConnectionMs(0), 600000);
    EXPECT_EQ(maximumConnectionMs(-5), 600000);
    EXPECT_EQ(maximumConnectionMs(1), 60000);
    EXPECT_EQ(maximumConnectionMs(30), 1800000);
}

TEST_F(SessionEngine, MaximumTimeDoesNotInterruptATransfer)
{
    sim::SimPanel &p = simPanel(model::QELVeskal);
    Handler answer = simulatedPanel(p);
    SessionSetup setup = setupFor(model::QELVeskal, ConnectionKind::Ethernet, LinkOperation::DownloadConfiguration);
    setup.maximumConnectionMs = maximumConnectionMs(1);
    // Each read moves the clock 15000 ms from inside the handler, so the one-minute limit passes
    // during the download.
    begin(setup, [&](const QByteArray &block, int i) {
        if (block.at(1) == kRead)
            clock.advance(15000); // each read takes a quarter of a minute
        return answer(block, i);
    });
    ASSERT_TRUE(ended());
    // The download still completes and is reported before the session ends for maximum time, and
    // the image holds every range.
    EXPECT_EQ(log.successes, QList<LinkOperation>{LinkOperation::DownloadConfiguration});
    EXPECT_EQ(log.ended, ConexaoSession::MaximumTime);
    expectRangesEqual(images.configuration, p.memory(),
                      memoryRanges(MemoryArea::Configuration, model::QELVeskal, 0x30));
}

TEST_F(SessionEngine, WholeDownloadFillsTheImageAndNothingElse)
{
    sim::SimPanel &p = simPanel(model::QELMezvin);
    // 0xEE everywhere shows which bytes the download writes. The final size check shows the image
    // is not resized.
    images.configuration = QByteArray(29183, '\xEE');
    begin(setupFor(model::QELMezvin, ConnectionKind::Ethernet, LinkOperation::DownloadConfiguration),
          simulatedPanel(p));
    ASSERT_TRUE(connected());
    EXPECT_EQ(log.situations.last(), QString::fromUtf8(situation::RecepcaoConcluida));
    const RangeList ranges = memoryRanges(MemoryArea::Configuration, model::QELMezvin, 0x30);
    expectRangesEqual(images.configuration, p.memory(), ranges);
    EXPECT_EQ(images.configuration.size(), 29183);
    // Offset 400 lies between ranges, and after a whole download it holds zero rather than the old
    // 0xEE.
    EXPECT_EQ(images.configuration.at(300 + 100), '\0'); // between ranges: zero, not what was there
    // Progress and its maximum both end at the total byte count of the configuration ranges.
    EXPECT_EQ(log.progress, CalculaTotalBytes(ranges));
    EXPECT_EQ(log.maximum, CalculaTotalBytes(ranges));
    // A completed transfer is followed by a refresh, and the operation falls back to Connect.
    EXPECT_EQ(panel->codes().last(), kRefresh);
    EXPECT_EQ(session->operation(), LinkOperation::Connect);
}

TEST_F(SessionEngine, PageDownloadKeepsTheRestOfTheConfiguration)
{
    sim::SimPanel &p = simPanel(model::QELMezvin);
    images.configuration = QByteArray(29183, '\xEE');
    begin(setupFor(model::QELMezvin, ConnectionKind::Ethernet, LinkOperation::DownloadConfiguration, 16),
          simulatedPanel(p));
    ASSERT_TRUE(connected());
    expectRangesEqual(images.configuration, p.memory(), pageRanges(16, model::QELMezvin, 0x30));
    // A page download leaves the first 28512 bytes untouched.
    EXPECT_EQ(images.configuration.left(28512), QByteArray(28512, '\xEE'));
    // One page over IP is cut into blocks of up to 190 bytes.
    EXPECT_EQ(panel->count(kRead), 4); // 610 bytes
}

TEST_F(SessionEngine, Model37DownloadStopsAtTheUsedEntries)
{
    sim::SimPanel &p = simPanel(model::QELNortak, 0x10);
    // Sets the bytes at 3866 and 3867 on the panel before the page download reads them.
    p.memory().set(3866, 9);
    p.memory().set(3867, 0);
    begin(setupFor(model::QELNortak, ConnectionKind::Ethernet, LinkOperation::DownloadConfiguration, 5),
          simulatedPanel(p));
    ASSERT_TRUE(connected());
    QList<std::uint32_t> reads;
    for (const QByteArray &b : panel->blocks) {
        if (b.at(1) == kRead)
            reads << ((std::uint8_t(b.at(2)) << 16) | (std::uint8_t(b.at(3)) << 8) | std::uint8_t(b.at(4)));
    }
    ASSERT_GE(reads.size(), 3);
    // The first read is at 3866, where the bytes set above live, and the next two follow at 8960
    // and 29440.
    EXPECT_EQ(reads[0], 3866u);
    EXPECT_EQ(reads[1], 8960u);
    EXPECT_EQ(reads[2], 29440u);
    EXPECT_EQ(images.configuration.size(), 254241);
}

TEST_F(SessionEngine, WholeUploadWritesEveryRangeButTheReadOnlyOne)
{
    sim::SimPanel &p = simPanel(model::QELFosken, 0x50);
    const sim::PanelMemory before = p.memory();
    images.configuration = QByteArray(29183, '\0');
    // A value that varies with the offset, so bytes written at the wrong address show up in the
    // range comparison.
    for (int i = 0; i < images.configuration.size(); ++i)
        images.configuration[i] = static_cast<char>(i * 7 + 1);
    SessionSetup setup = setupFor(model::QELFosken, ConnectionKind::SerialPort, LinkOperation::UploadConfiguration);
    setup.firmware = 0x50;
    begin(setup, simulatedPanel(p));
    ASSERT_TRUE(connected());
    EXPECT_EQ(log.situations.last(), QString::fromUtf8(situation::TransmissaoConcluida));
    RangeList written = memoryRanges(MemoryArea::Configuration, model::QELFosken, 0x50);
    // Every configuration range except kReadOnlyRange must match, and the six bytes at 1776 keep
    // what the panel held before.
    written.erase(std::remove(written.begin(), written.end(), kReadOnlyRange), written.end());
    expectRangesEqual(images.configuration, p.memory(), written);
    EXPECT_EQ(p.memory().read(1776, 6), before.read(1776, 6));
    // Only the custom event codes go with command 26: 255 bytes in 8 blocks.
    EXPECT_EQ(panel->count(kEventCodes), 8);
    EXPECT_EQ(panel->codes().last(), kRefresh);
}

TEST_F(SessionEngine, EventCodesPageIsWrittenWithItsOwnCommandEvenWhenResent)
{
    sim::SimPanel &p = simPanel(model::QELVeskal);
    Handler answer = simulatedPanel(p);
    images.configuration = QByteArray(29183, '\x21');
    begin(setupFor(model::QELVeskal, ConnectionKind::Ethernet, LinkOperation::UploadConfiguration, 12),
          [&](const QByteArray &block, int i) {
              // Only the first command-26 block gets no answer, so it is sent again after the
              // 20000 ms Ethernet timeout.
              if (block.at(1) == kEventCodes && panel->count(kEventCodes) == 1)
                  return Reply{{}, true, false, true}; // the first write's answer is lost
              return answer(block, i);
          });
    ASSERT_TRUE(waitFor([&] { return panel->count(kEventCodes) == 1; }));
    clock.advance(20000);
    ASSERT_TRUE(connected());
    // The resend still uses command 26, never plain write 19. Over Ethernet the 255 bytes are 190
    // + 65.
    EXPECT_EQ(panel->count(kWrite), 0);
    EXPECT_EQ(panel->count(kEventCodes), 3); // 255 bytes in two blocks, the first one twice
    EXPECT_EQ(p.memory().read(5888, 255), QByteArray(255, '\x21'));
}

TEST_F(SessionEngine, UploadOfAnEmptyConfigurationIsRefused)
{
    // One non-zero byte at offset 300 is not enough, and the upload is still refused before any
    // write is sent.
    images.configuration = QByteArray(29183, '\0');
    images.configuration[300] = 1;
    begin(setupFor(model::QELVeskal, ConnectionKind::Ethernet, LinkOperation::UploadConfiguration),
          simulatedPanel(simPanel(model::QELVeskal)));
    ASSERT_TRUE(ended());
    EXPECT_EQ(log.ended, ConexaoSession::UploadFailed);
    EXPECT_EQ(session->failureText(), QStringLiteral("Falha ao enviar programações"));
    EXPECT_EQ(panel->count(kWrite), 0);
    EXPECT_TRUE(log.successes.isEmpty());
}

TEST_F(SessionEngine, UploadNeverSucceedsWithoutEveryAcknowledgement)
{
    sim::SimPanel &p = simPanel(model::QELVeskal);
    Handler answer = simulatedPanel(p);
    images.configuration = QByteArray(29183, '\x33');
    begin(setupFor(model::QELVeskal, ConnectionKind::Ethernet, LinkOperation::UploadConfiguration),
          [&](const QByteArray &block, int i) {
              // From the second command-26 block on, nothing is answered: that block goes out, is
              // resent twice at 20000 ms intervals, and after the third timeout the session ends.
              if (block.at(1) == kEventCodes && panel->count(kEventCodes) >= 2)
                  return Reply{{}, true, false, true}; // the last block is never acknowledged
              return answer(block, i);
          });
    ASSERT_TRUE(waitFor([&] { return panel->count(kEventCodes) == 2; }));
    for (int send = 2; send <= 3; ++send) {
        clock.advance(20000);
        ASSERT_TRUE(waitFor([&] { return panel->count(kEventCodes) == send + 1; }));
    }
    clock.advance(20000);
    ASSERT_TRUE(ended());
    EXPECT_EQ(log.ended, ConexaoSession::NoAnswer);
    EXPECT_TRUE(log.successes.isEmpty());
    // No success is reported, and progress stops short of its maximum because the last block was
    // never acknowledged.
    EXPECT_LT(log.progress, log.maximum);
}

enum class BadRead { Short, WrongCommand, BadCrc, Long };
void PrintTo(BadRead b, std::ostream *os)
{
    *os << int(b);
}
class BadReadAnswer : public SessionEngine, public ::testing::WithParamInterface<BadRead> {};

TEST_P(BadReadAnswer, IsResentAndNeverStored)
{
    sim::SimPanel &p = simPanel(model::QELVeskal);
    Handler answer = simulatedPanel(p);
    begin(setupFor(model::QELVeskal, ConnectionKind::Ethernet, LinkOperation::DownloadConfiguration),
          [&](const QByteArray &block, int i) {
              Reply reply = answer(block, i);
              // Only the first read's answer is damaged, and every other block passes through
              // unchanged.
              if (block.at(1) != kRead || panel->count(kRead) != 1)
                  return reply;
              QByteArray &data = reply.answers.front();
              switch (GetParam()) {
              case BadRead::Short:
                  // Keeps 100 data bytes after length and command and rebuilds the answer around
                  // them, so the frame is well-formed but short.
                  data = answerBlock(0x92, data.mid(2, 100));
                  break;
              case BadRead::Long:
                  // Two extra bytes make the answer longer than the read asked for.
                  data = answerBlock(0x92, data.mid(2) + "xx");
                  break;
              case BadRead::WrongCommand:
                  // 0x93 answers a different command than the read's 0x92.
                  data[1] = char(0x93);
                  break;
              case BadRead::BadCrc:
                  reply.badCrc = true;
                  break;
              }
              return reply;
          });
    ASSERT_TRUE(waitFor([&] { return panel->count(kRead) == 1; }));
    settle();
    // Nothing from the damaged answer is stored: the first 189 bytes stay zero and progress stays
    // 0 until the resend after 20000 ms.
    EXPECT_EQ(images.configuration.left(189), QByteArray(189, '\0'));
    EXPECT_EQ(log.progress, 0);
    clock.advance(20000);
    ASSERT_TRUE(connected());
    expectRangesEqual(images.configuration, p.memory(),
                      memoryRanges(MemoryArea::Configuration, model::QELVeskal, 0x30));
    EXPECT_EQ(panel->count(kRead), 7); // six blocks, the first one twice
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadReadAnswer,
                         ::testing::Values(BadRead::Short, BadRead::Long, BadRead::WrongCommand, BadRead::BadCrc));

TEST_F(SessionEngine, DisconnectMidTransferKeepsWhatArrivedAndReportsNoSuccess)
{
    sim::SimPanel &p = simPanel(model::QELVeskal);
    Handler answer = simulatedPanel(p);
    begin(setupFor(model::QELVeskal, ConnectionKind::SerialPort, LinkOperation::DownloadConfiguration),
          [&](const QByteArray &block, int i) {
              // On the fifth read the link drops and no answer comes.
              if (block.at(1) == kRead && panel->count(kRead) == 5) {
                  transport.drop();
                  return Reply{{}, true, false, true};
              }
              return answer(block, i);
          });
    ASSERT_TRUE(ended());
    EXPECT_TRUE(log.successes.isEmpty());
    // A dropped link ends with state 0, and the failure text is the disconnected situation.
    EXPECT_EQ(log.ended, 0);
    EXPECT_EQ(session->failureText(), QString::fromUtf8(situation::Desconectado));
    // Worked example: the four answered reads brought 128 bytes. Those are kept, the next 112 stay
    // zero, and progress stops at 128.
    EXPECT_EQ(images.configuration.left(128), p.memory().read(0, 128));
    EXPECT_EQ(images.configuration.mid(128, 112), QByteArray(112, '\0'));
    EXPECT_EQ(log.progress, 128);
}

TEST_F(SessionEngine, NegativeAcknowledgementIsResentAfterTheTimeOut)
{
    sim::SimPanel &p = simPanel(model::QELMezvin);
    Handler answer = simulatedPanel(p);
    begin(setupFor(model::QELMezvin, ConnectionKind::SerialPort), [&](const QByteArray &block, int i) {
        // The first send is answered with a negative acknowledgement and no answer.
        if (i == 0)
            return Reply{{}, false};
        return answer(block, i);
    });
    ASSERT_TRUE(waitFor([&] { return panel->blocks.size() == 1; }));
    settle();
    // The session keeps waiting in RefreshSent. Only the 8000 ms serial timeout sends the refresh
    // again, which is why refresh appears twice in the codes.
    EXPECT_EQ(session->state(), ConexaoSession::RefreshSent);
    clock.advance(8000);
    ASSERT_TRUE(connected());
    EXPECT_EQ(panel->codes(), (QList<std::uint8_t>{kRefresh, kRefresh, kIdentify, kStatus}));
}

class ModelCheck : public SessionEngine, public ::testing::WithParamInterface<bool> {};

TEST_P(ModelCheck, AnotherModelEndsTheSessionUnlessIgnored)
{
    const bool ignore = GetParam();
    if (ignore)
        home.write("Qeltrix.INI", "[Comunicacao]\r\nIgnoraQELModelo=1\r\n");
    sim::SimPanel &p = simPanel(model::QELMezvin, 0x51);
    // The panel reports model QELMezvin while the setup asks for QELFosken.
    p.faults().wrongModel = model::QELMezvin;
    SessionSetup setup = setupFor(model::QELFosken, ConnectionKind::Ethernet);
    setup.firmware = 0x50;
    begin(setup, simulatedPanel(p));
    if (ignore) {
        ASSERT_TRUE(connected());
        // With the check ignored, the session keeps the model from the setup.
        EXPECT_EQ(session->connectedModel(), model::QELFosken);
        // The model check passed: the firmware the panel reports is the client's.
        EXPECT_EQ(log.firmwareChanges, QList<std::uint8_t>{0x51});
        return;
    }
    ASSERT_TRUE(ended());
    EXPECT_EQ(session->failureText(), QString::fromUtf8(situation::ModeloDiferente));
    EXPECT_TRUE(log.successes.isEmpty());
    // On a mismatch, the session reports no firmware change and ends with a hang-up.
    EXPECT_TRUE(log.firmwareChanges.isEmpty());
    EXPECT_TRUE(waitFor([&] { return panel->codes().last() == kHangUp; }));
}

INSTANTIATE_TEST_SUITE_P(IgnoraQELModelo, ModelCheck, ::testing::Bool());

TEST_F(SessionEngine, FirmwareOfModel65ComesFromTheStatusAnswer)
{
    SessionSetup setup = setupFor(model::QELFosken, ConnectionKind::Ethernet);
    setup.firmware = 0x50;
    // The setup says firmware 0x50, while the panel runs 0x52. The status answer wins, and a
    // change is reported.
    begin(setup, simulatedPanel(simPanel(model::QELFosken, 0x52)));
    ASSERT_TRUE(connected());
    EXPECT_EQ(log.firmwareChanges, QList<std::uint8_t>{0x52});
    EXPECT_EQ(session->firmware(), 0x52);
}

TEST_F(SessionEngine, TransferWaitsForTheUserCommandBusyMark)
{
    sim::SimPanel &p = simPanel(model::QELVeskal);
    Handler answer = simulatedPanel(p);
    begin(setupFor(model::QELVeskal, ConnectionKind::Ethernet), [&](const QByteArray &block, int i) {
        Reply reply = answer(block, i);
        // The second status is the user command. Its answer is given command byte 0xA0, which does
        // not match, so the busy mark it set stays.
        if (block.at(1) == kStatus && panel->count(kStatus) == 2)
            reply.answers.front()[1] = char(0xA0); // an answer to something else: the mark stays
        return reply;
    });
    ASSERT_TRUE(connected());
    ASSERT_TRUE(session->sendUserCommand(TXComandoReadStatus()).ok());
    ASSERT_TRUE(waitFor([&] { return session->state() == ConexaoSession::Idle; }));
    ASSERT_TRUE(session->requestOperation(LinkOperation::DownloadConfiguration, 0).ok());
    settle();
    // The requested download waits in AguardandoInformacoes without a single read, until the clock
    // moves 10000 ms.
    EXPECT_EQ(log.situations.last(), QString::fromUtf8(situation::AguardandoInformacoes));
    EXPECT_EQ(panel->count(kRead), 0);
    clock.advance(10000);
    ASSERT_TRUE(waitFor([&] { return log.successes.size() == 2; }));
    EXPECT_EQ(log.successes.last(), LinkOperation::DownloadConfiguration);
}

// A second operation asked for while a transfer moves would take over its
// cursor and its success would be reported under the other's name.
TEST_F(SessionEngine, ASecondOperationIsRefusedWhileATransferMoves)
{
    begin(setupFor(model::QELVeskal, ConnectionKind::Ethernet), simulatedPanel(simPanel(model::QELVeskal)));
    ASSERT_TRUE(connected());
    ASSERT_TRUE(session->requestOperation(LinkOperation::DownloadConfiguration, 0).ok());
    // While the download is pending, both another kind and the same kind of operation are refused.
    EXPECT_FALSE(session->requestOperation(LinkOperation::UploadConfiguration, 0).ok());
    EXPECT_FALSE(session->requestOperation(LinkOperation::DownloadConfiguration, 0).ok());
    ASSERT_TRUE(waitFor([&] { return log.successes.size() == 2; }));
    EXPECT_EQ(log.successes.last(), LinkOperation::DownloadConfiguration);
    // Once the download has been reported, a new operation is accepted.
    EXPECT_TRUE(session->requestOperation(LinkOperation::UploadConfiguration, 0).ok());
    ASSERT_TRUE(waitFor([&] { return log.successes.size() == 3; }));
    EXPECT_EQ(log.successes.last(), LinkOperation::UploadConfiguration);
    // Without a session there is nothing to run it on.
    session->CancelaConexao();
    EXPECT_FALSE(session->requestOperation(LinkOperation::DownloadConfiguration, 0).ok());
}

TEST_F(SessionEngine, UserCommandAnswersGoToTheQueue)
{
    begin(setupFor(model::QELMezvin, ConnectionKind::Ethernet), simulatedPanel(simPanel(model::QELMezvin)));
    ASSERT_TRUE(connected());
    ASSERT_TRUE(session->sendUserCommand(TXComandoReadStatusProblemas(model::QELMezvin)).ok());
    ASSERT_TRUE(waitFor([&] { return session->state() == ConexaoSession::Idle; }));
    // The answer to the problem-status command lands in slot 1: 52 at index 0, the answer code 52
    // | 0x80 at index 2, and the write index moves to 2.
    const AnswerQueue::Slot &slot = session->answerQueue().slot(1);
    EXPECT_EQ(slot[0], 52);
    EXPECT_EQ(slot[2], 52 | 0x80);
    EXPECT_EQ(session->answerQueue().writeIndex(), 2);
}

// An operator's command while a poll waits for its answer is held, not
// refused; a second one replaces it, and it goes out once the poll's
// exchange is over.
TEST_F(SessionEngine, AUserCommandDuringAnExchangeWaitsAndASecondReplacesIt)
{
    sim::SimPanel &p = simPanel(model::QELVeskal);
    Handler answer = simulatedPanel(p);
    begin(setupFor(model::QELVeskal, ConnectionKind::Ethernet), [&](const QByteArray &block, int i) {
        // The second status send is the user's read-status command, and its first send gets no
        // answer.
        if (block.at(1) == kStatus && panel->count(kStatus) == 2)
            return Reply{{}, true, false, true}; // the poll's first send is lost
        return answer(block, i);
    });
    ASSERT_TRUE(connected());
    ASSERT_TRUE(session->sendUserCommand(TXComandoReadStatus()).ok());
    ASSERT_TRUE(waitFor([&] { return panel->count(kStatus) == 2; }));

    ASSERT_TRUE(session->sendUserCommand(TXComandoAtivacaoRemota(1)).ok());
    // Sent while the status waits: it replaces the first arming command instead of being refused.
    ASSERT_TRUE(session->sendUserCommand(TXComandoAtivacaoRemota(2)).ok());
    settle();
    EXPECT_TRUE(session->userCommandHeld());
    EXPECT_EQ(panel->count(kArm), 0);

    clock.advance(20000); // the poll is sent again and answered
    ASSERT_TRUE(waitFor([&] { return panel->count(kArm) == 1; }));
    settle();
    EXPECT_EQ(panel->count(kArm), 1);
    // Worked example: 02 16 02 is length 2, command 22 (kArm) and argument 2, the second command's
    // block.
    EXPECT_EQ(panel->blocks.last(), QByteArray::fromHex("021602"));
    // The status was resent once and answered before the held command went out.
    EXPECT_EQ(panel->count(kStatus), 3);
    EXPECT_FALSE(session->userCommandHeld());
    EXPECT_EQ(session->state(), ConexaoSession::Idle);

    // A transfer on its way takes no user command.
    ASSERT_TRUE(session->requestOperation(LinkOperation::DownloadConfiguration, 0).ok());
    EXPECT_FALSE(session->sendUserCommand(TXComandoReadStatus()).ok());
}

// The busy mark comes from the first-send list and the resend list: a PGM
// command holds a transfer back when first sent.
TEST_F(SessionEngine, APgmCommandHoldsATransferBackUntilItsAnswer)
{
    sim::SimPanel &p = simPanel(model::QELFosken, 0x50);
    Handler answer = simulatedPanel(p);
    SessionSetup setup = setupFor(model::QELFosken, ConnectionKind::Ethernet);
    setup.firmware = 0x50;
    begin(setup, [&](const QByteArray &block, int i) {
        if (block.at(1) == 30)
            return Reply{{answerBlock(0xA0)}}; // an answer to something else: the mark stays
        return answer(block, i);
    });
    ASSERT_TRUE(connected());
    // 03 1e 05 00 is command 30 with two data bytes. Its answer is replaced with 0xA0 so that it
    // does not match.
    ASSERT_TRUE(session->sendUserCommand(QByteArray::fromHex("031e0500")).ok());
    ASSERT_TRUE(waitFor([&] { return session->state() == ConexaoSession::Idle && panel->count(30) == 1; }));
    ASSERT_TRUE(session->requestOperation(LinkOperation::DownloadConfiguration, 0).ok());
    // The transfer waits in AguardandoInformacoes without sending any reads, because the mark from
    // command 30 never clears.
    settle();
    EXPECT_EQ(log.situations.last(), QString::fromUtf8(situation::AguardandoInformacoes));
    EXPECT_EQ(panel->count(kRead), 0);
}

// The cloud link traces each frame in plain ("Prepara TX") before its cipher.
TEST_F(SessionEngine, ACloudFrameIsTracedPlainBeforeItsCipher)
{
    home.write("Qeltrix.INI", "[Comunicacao]\r\nLog=1\r\n");
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    // The secure transport wraps the memory transport, so written() holds the ciphered bytes.
    SecureCloudTransport secure(transport, key);
    SessionSetup setup = setupFor(model::QELVeskal, ConnectionKind::Cloud);
    setup.options = SessionOptions::fromSettings();
    ASSERT_TRUE(session->configure(setup).ok());
    session->IniciaConexao(secure);
    ASSERT_TRUE(waitFor([&] { return !transport.written().isEmpty(); }));
    // Only the first frame is checked, so the session is cancelled as soon as it has been written.
    session->CancelaConexao();

    const QByteArray plain = *encodePanelFrame(TXComandoRefresh(), ConnectionKind::Cloud);
    // The expected cipher is rebuilt from the plain refresh frame with the same header and key.
    const QByteArray cipher = *encryptCloudFrame(plain, kCloudPanelHeader, key);
    EXPECT_EQ(transport.written().front(), cipher);
    // The trace's format: uppercase hex bytes separated by spaces, with a trailing space.
    auto dump = [](const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()) + ' '; };
    const QStringList files = QDir(home.path()).entryList({"COM_*.TXT"});
    ASSERT_EQ(files.size(), 1);
    const QString trace = QString::fromLatin1(home.read(files.front()));
    const qsizetype prepared = trace.indexOf("Prepara TX: " + dump(plain));
    const qsizetype sent = trace.indexOf("TX: " + dump(cipher));
    EXPECT_GE(prepared, 0) << trace.toStdString();
    // The plain "Prepara TX" line comes before the ciphered "TX" line for the same frame.
    EXPECT_GT(sent, prepared) << trace.toStdString();
}

TEST_F(SessionEngine, HangUpOnRequest)
{
    begin(setupFor(model::QELVeskal, ConnectionKind::Ethernet), simulatedPanel(simPanel(model::QELVeskal)));
    ASSERT_TRUE(connected());
    // A requested disconnect sends a hang-up as the last command, and the link is down afterwards.
    session->SolicitaDesconexao();
    ASSERT_TRUE(ended());
    EXPECT_TRUE(waitFor([&] { return panel->codes().last() == kHangUp; }));
    EXPECT_FALSE(session->linkUp());
}

TEST_F(SessionEngine, TracesEveryFrameWhenLogIsOn)
{
    home.write("Qeltrix.INI", "[Comunicacao]\r\nLog=1\r\n");
    begin(setupFor(model::QELVeskal, ConnectionKind::SerialPort), simulatedPanel(simPanel(model::QELVeskal)));
    ASSERT_TRUE(connected());
    session->SolicitaDesconexao();
    ASSERT_TRUE(ended());
    // With Log=1, exactly one COM_*.TXT trace is written in the home directory.
    const QStringList files = QDir(home.path()).entryList({"COM_*.TXT"});
    ASSERT_EQ(files.size(), 1);
    const QString trace = QString::fromLatin1(home.read(files.front()));
    EXPECT_TRUE(trace.contains("TX: REFRESH"));
    EXPECT_TRUE(trace.contains("RX: ACK"));
    // Either label for the identify answer is accepted.
    EXPECT_TRUE(trace.contains("RX: IDENTIFY") || trace.contains("RX: CONECTADO"));
    EXPECT_TRUE(trace.contains("DESCONEX"));
}

TEST_F(SessionEngine, TransfersTheModelCannotHoldAreRefused)
{
    // configure itself refuses: an events download on QELGalvir, and configuration uploads of
    // pages 21 and 23 on QELVeskal.
    EXPECT_FALSE(
        session->configure(setupFor(model::QELGalvir, ConnectionKind::Ethernet, LinkOperation::DownloadEvents)).ok());
    EXPECT_FALSE(
        session->configure(setupFor(model::QELVeskal, ConnectionKind::Ethernet, LinkOperation::UploadConfiguration, 21))
            .ok());
    EXPECT_FALSE(
        session->configure(setupFor(model::QELVeskal, ConnectionKind::Ethernet, LinkOperation::UploadConfiguration, 23))
            .ok());
}

TEST(LinkTexts, EveryTextIsInTheShippedLanguageFile)
{
    const IniFile lng = IniFile::load(qel::test::sourceDir() + "/resources/Qeltrix.LNG");
    QStringList missing;
    // Each situation text must have its languageKey in the Labels_PTB section. The failure message
    // lists ready-made key=text lines for the missing ones.
    for (const char *text : linkSituationTexts()) {
        const QString t = QString::fromUtf8(text);
        if (!lng.hasKey("Labels_PTB", languageKey(t)))
            missing << languageKey(t) + "=" + t;
    }
    EXPECT_TRUE(missing.isEmpty()) << "Add to resources/Qeltrix.LNG:\n" << missing.join('\n').toStdString();
}

} // namespace
} // namespace qel::link
