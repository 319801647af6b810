// Each fault switch, observed from the program's side of a real link the way
// the session's failure paths meet it.

#include "SimTestClients.h"

#include "sim/SimSerialPanel.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/QtPrinters.h"
#include "support/Waiting.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace qel::sim {
namespace {

using namespace qel::sim::test;
using link::AckState;
using link::AnswerState;

enum class Kind { Tcp, Serial };

// The explicit length of 4 fixes the size of the array, independent of any particular byte value
// inside it. The tests write these bytes at 0x0300 and expect to read them back unchanged.
const QByteArray kData("\xC0\xFF\xEE\x01", 4);

std::span<const std::uint8_t> bytesOf(const QByteArray &b)
{
    // The span shares b's storage without copying, so it is only valid while b lives. Callers here
    // pass file-level constants.
    return {reinterpret_cast<const std::uint8_t *>(b.constData()), static_cast<std::size_t>(b.size())};
}

// The program's end of a TCP or serial link, logged in (exchanges 1 and 2),
// so that the fault under test hits exchange 3.
class FaultFixture : public ::testing::TestWithParam<Kind> {
protected:
    // Exchanges 1 and 2, the refresh and the identification, happen here. That is why every
    // trigger of FaultTrigger::at(3) lands on the first frame a test sends itself. A tcpPort of 0
    // lets the system pick a free port, which is then read back through sim.tcp()->port().
    void start(Faults faults)
    {
        SimulatorOptions o;
        // Model 24 matches the model argument that every EEPROM read and write frame in this file
        // passes.
        o.panel.model = 24;
        o.faults = faults;
        if (GetParam() == Kind::Tcp)
            o.tcpPort = 0;
        else
            o.serial = true;
        Status s = sim.start(o);
        ASSERT_TRUE(s.ok()) << s.errorMessage().toStdString();
        if (GetParam() == Kind::Tcp)
            ASSERT_TRUE(ip.connectTo(sim.tcp()->port()));
        else
            ASSERT_TRUE(serial.open(sim.serial()->path()));
        ASSERT_TRUE(exchange(link::TXComandoRefresh()));
        const auto identify = exchange(ok(link::TxComandoSenha(QStringLiteral("402615"))));
        ASSERT_TRUE(identify);
        // Identification is answered with code 80 unless the panel is configured otherwise.
        // SimLinksTest's call-back case sets 67 instead.
        ASSERT_EQ(identify->code, 80);
    }
    bool serialLink() const { return GetParam() == Kind::Serial; }

    // On serial the acknowledgement is stored in lastAck before the answer is returned. A refused
    // frame therefore shows up as an empty result together with AckState::Negative.
    std::optional<link::FrameEvent> exchange(const QByteArray &block)
    {
        if (!serialLink())
            return ip.exchange(block);
        SerialClient::Reply reply = serial.exchange(block);
        lastAck = reply.ack;
        return reply.answer;
    }
    // Sends a frame without waiting for anything (the panel may stay silent).
    void sendOnly(const QByteArray &block)
    {
        // Serial frames must be wrapped by encodeSerialFrame before the raw write, while TCP's
        // sendBlock takes the bare block. encodeSerialFrame can fail, so ok() unwraps its result.
        if (serialLink())
            serial.write(ok(link::encodeSerialFrame(block)));
        else
            ip.sendBlock(block);
    }

    Simulator sim;
    IpClient ip;
    SerialClient serial;
    // Only exchange() on a serial link sets this, so it stays None for TCP runs.
    AckState lastAck = AckState::None;
};

TEST_P(FaultFixture, ALateAnswerGoesOutAheadOfTheNextFramesAnswer)
{
    Faults f;
    f.lateAnswer = FaultTrigger::at(3);
    start(f);
    // The first read is carried out; its answer waits.
    if (serialLink())
        serial.decoder.expectAcknowledge(0x12);
    // On serial, the decoder is told what acknowledgement to expect before the frame goes out,
    // because the acknowledgement may arrive as soon as the frame is written.
    sendOnly(ok(link::TXComandoLeituraEEProm(24, 0x0300, 4)));
    // The panel has the frame, and on a serial link has acknowledged it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sim.panel()->received().size() == 3 && (!serialLink() || !serial.events.empty()); }, kWaitMs));
    // Posted events are drained first, so an answer that was not held back would already appear in
    // the event queue before it is checked as empty.
    qel::test::drainPostedEvents();
    // On serial the acknowledgement is consumed here so the polling loop below sees only what the
    // next frame releases.
    if (serialLink()) {
        // Only its acknowledgement came.
        ASSERT_EQ(serial.events.size(), 1u);
        EXPECT_EQ(serial.events.front().ack, AckState::Positive);
        serial.events.pop_front();
    } else {
        EXPECT_TRUE(ip.events.empty());
    }
    // The next frame releases it: the late answer comes first, then the
    // write's acknowledgement and answer, in that order.
    sendOnly(ok(link::TXComandoEscritaEEProm(24, 0x0300, bytesOf(kData))));
    // Only answers are collected, across polls. Acknowledgements are popped and dropped. Polling
    // stops at two codes: 0x92 is the read's answer code, and 0x93 is the write's.
    std::vector<int> codes;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto &events = serialLink() ? serial.events : ip.events;
            while (!events.empty()) {
                if (events.front().kind == link::FrameEvent::Kind::Answer)
                    codes.push_back(events.front().code);
                events.pop_front();
            }
            return codes.size() >= 2;
        },
        kWaitMs));
    EXPECT_EQ(codes, (std::vector<int>{0x92, 0x93}));
}

TEST_P(FaultFixture, DroppedAnswerTheCommandWasStillCarriedOut)
{
    Faults f;
    f.dropAnswer = FaultTrigger::at(3);
    // dropAnswer at 3 carries out the write but discards its answer.
    start(f);
    if (serialLink()) {
        // The write is acknowledged, its answer never comes.
        serial.decoder.expectAcknowledge(0x13);
        sendOnly(ok(link::TXComandoEscritaEEProm(24, 0x0300, bytesOf(kData))));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !serial.events.empty(); }, kWaitMs));
        EXPECT_EQ(serial.events.front().ack, AckState::Positive);
        serial.events.pop_front();
    } else {
        // TCP has no acknowledgement, so the write is sent and nothing is awaited.
        sendOnly(ok(link::TXComandoEscritaEEProm(24, 0x0300, bytesOf(kData))));
    }
    // The next answer to arrive is the read's: the write's was lost.
    const auto read = exchange(ok(link::TXComandoLeituraEEProm(24, 0x0300, 4)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->code, 0x92);
    // Reading kData back at 0x0300 proves the write happened even though its answer was lost.
    EXPECT_EQ(answerData(*read), kData);
}

TEST_P(FaultFixture, BadCrcMarksTheAnswerBadOnce)
{
    Faults f;
    f.badCrc = FaultTrigger::at(3);
    // badCrc at 3 corrupts only exchange 3's answer. A non-zero crcResidue is what marks it Bad.
    // The resent status is exchange 4, which falls outside the trigger.
    start(f);
    const auto bad = exchange(link::TXComandoReadStatus());
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->kind, link::FrameEvent::Kind::Answer);
    EXPECT_EQ(bad->answer, AnswerState::Bad);
    EXPECT_NE(bad->crcResidue, 0);
    const auto resent = exchange(link::TXComandoReadStatus());
    ASSERT_TRUE(resent);
    EXPECT_EQ(resent->answer, AnswerState::Good);
}

TEST_P(FaultFixture, NeverAnswerStaysSilentAndDoesNothing)
{
    Faults f;
    f.neverAnswer = FaultTrigger::at(3);
    // neverAnswer at 3 makes the panel skip both the action and any reply for frame 3.
    start(f);
    const QByteArray before = sim.panel()->memory().bytes();
    sendOnly(ok(link::TXComandoEscritaEEProm(24, 0x0300, bytesOf(kData))));
    // No acknowledgement and no answer: what comes next belongs to the refresh.
    const auto refresh = exchange(link::TXComandoRefresh());
    // The count of 4 covers refresh, identification, the silent write and this refresh, so the
    // silent frame is still counted. Unchanged memory shows the write was not carried out.
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->code, 0x90);
    EXPECT_EQ(sim.panel()->memory().bytes(), before);
    EXPECT_EQ(sim.panel()->exchangeCount(), 4);
}

TEST_P(FaultFixture, DisconnectDropsTheLinkMidTransfer)
{
    Faults f;
    f.disconnect = FaultTrigger::at(4);
    // disconnect at 4 lets exchange 3, the read at 0, complete normally. The read at 32 is
    // exchange 4 and triggers the fault.
    start(f);
    const auto first = exchange(ok(link::TXComandoLeituraEEProm(24, 0, 32)));
    ASSERT_TRUE(first);
    // Over TCP the panel closes the socket without answering frame 4.
    if (!serialLink()) {
        sendOnly(ok(link::TXComandoLeituraEEProm(24, 32, 32)));
        EXPECT_TRUE(ip.waitClosed());
        EXPECT_TRUE(ip.events.empty());
        return;
    }
    // A cable stays plugged in, but the panel has lost the session: it
    // answers a refresh and ignores reads until the next identification.
    sendOnly(ok(link::TXComandoLeituraEEProm(24, 32, 32)));
    // The read at 32 got nothing, so the next answer belongs to this refresh.
    const auto refresh = exchange(link::TXComandoRefresh());
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->code, 0x90);
    sendOnly(ok(link::TXComandoLeituraEEProm(24, 64, 32)));
    ASSERT_TRUE(exchange(link::TXComandoRefresh()));
    // The received log so far is refresh, identify, read 0, read 32, refresh, read 64. Index 5 is
    // therefore the read at 64, which was ignored because identification was not repeated.
    EXPECT_FALSE(sim.panel()->received().at(5).answered);
}

TEST_P(FaultFixture, LatencyHoldsEveryAnswerBack)
{
    Faults f;
    f.latencyMs = 150;
    start(f);
    QElapsedTimer clock;
    // The clock starts just before the exchange, so the elapsed time includes the 150 ms hold on
    // its answer.
    clock.start();
    const auto status = exchange(link::TXComandoReadStatus());
    ASSERT_TRUE(status);
    EXPECT_GE(clock.elapsed(), 150);
}

TEST_P(FaultFixture, WrongModelInTheStatusAnswer)
{
    Faults f;
    f.wrongModel = 54;
    start(f);
    const auto status = exchange(link::TXComandoReadStatus());
    ASSERT_TRUE(status);
    // Without this fault, the first status data byte carries the configured model, as SimLinksTest
    // checks with 52.
    EXPECT_EQ(answerData(*status).at(0), 54);
}

TEST_P(FaultFixture, ShortReadCarriesFewerBytesThanAsked)
{
    Faults f;
    f.shortRead = FaultTrigger::at(3);
    start(f);
    const auto read = exchange(ok(link::TXComandoLeituraEEProm(24, 0x0200, 32)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->answer, AnswerState::Good);
    // The answer passes its CRC check but carries 16 bytes instead of 32. readAnswerData, told
    // that 32 were asked for, refuses it.
    EXPECT_EQ(answerData(*read).size(), 16);
    EXPECT_FALSE(link::readAnswerData(read->block.chopped(2), 32).ok());
    // This is exchange 4, outside at(3), so the full 32 bytes come back.
    const auto again = exchange(ok(link::TXComandoLeituraEEProm(24, 0x0200, 32)));
    ASSERT_TRUE(again);
    EXPECT_EQ(answerData(*again).size(), 32);
}

INSTANTIATE_TEST_SUITE_P(Links, FaultFixture, ::testing::Values(Kind::Tcp, Kind::Serial),
                         [](const ::testing::TestParamInfo<Kind> &info) {
                             // Names the instances Tcp and Serial instead of by index.
                             return std::string(info.param == Kind::Tcp ? "Tcp" : "Serial");
                         });

// Faults that exist on one framing only.
class IpOnlyFault : public FaultFixture {};

TEST_P(IpOnlyFault, WrongCheckByteWithAGoodCrc)
{
    Faults f;
    f.badCheckByte = FaultTrigger::at(3);
    start(f);
    // The raw length is noted before the exchange, so mid(before) isolates the bytes of this
    // answer alone.
    const qsizetype before = ip.raw.size();
    const auto status = exchange(link::TXComandoReadStatus());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->answer, AnswerState::Good); // the program does not verify the check byte
    const QByteArray frame = ip.raw.mid(before);
    // The last byte differs from checkByte computed over the rest of the frame, even though the
    // answer was decoded as Good.
    EXPECT_NE(static_cast<std::uint8_t>(frame.back()), link::checkByte(link::byteSpan(frame.chopped(1))));
}

// start() chooses the link from the parameter, so this suite is limited to Kind::Tcp.
INSTANTIATE_TEST_SUITE_P(Tcp, IpOnlyFault, ::testing::Values(Kind::Tcp));

class SerialOnlyFault : public FaultFixture {};

TEST_P(SerialOnlyFault, NegativeAcknowledgeRefusesTheCommand)
{
    Faults f;
    f.negativeAck = FaultTrigger::at(3);
    // negativeAck at 3 refuses the first write with a negative acknowledgement. The resend is
    // exchange 4, so it is acknowledged and carried out.
    start(f);
    const QByteArray before = sim.panel()->memory().bytes();
    const auto refused = exchange(ok(link::TXComandoEscritaEEProm(24, 0x0300, bytesOf(kData))));
    EXPECT_EQ(lastAck, AckState::Negative);
    EXPECT_FALSE(refused);
    EXPECT_EQ(sim.panel()->memory().bytes(), before);
    const auto resent = exchange(ok(link::TXComandoEscritaEEProm(24, 0x0300, bytesOf(kData))));
    EXPECT_EQ(lastAck, AckState::Positive);
    ASSERT_TRUE(resent);
    EXPECT_EQ(sim.panel()->memory().read(0x0300, 4), kData);
}

// Regression: with latency on, the acknowledgement of a second frame went out
// before the held-back answer to the first.
TEST_P(SerialOnlyFault, AcknowledgementsWaitBehindHeldBackAnswers)
{
    // With 60 ms latency, both frames are sent back to back. The second frame's acknowledgement
    // must therefore queue behind the first frame's held-back answer.
    Faults f;
    f.latencyMs = 60;
    start(f);
    serial.clearText();
    sendOnly(link::TXComandoRefresh());
    sendOnly(link::TXComandoReadStatus());
    // The expected refresh answer is encoded the same way the panel frames it, so the comparison
    // is byte for byte.
    const QByteArray refresh = ok(link::encodeSerialFrame(QByteArray("\x01\x90", 2)));
    // The wait lasts until bytes beyond the acknowledgement, answer and acknowledgement prefix
    // arrive, so the check never runs on a partial stream.
    ASSERT_TRUE(QTest::qWaitFor([&] { return serial.received.size() > 2 + refresh.size() + 5; }, kWaitMs));
    // The required order is a 0x06 acknowledgement, the whole refresh answer, then the 0x06
    // acknowledgement for the status frame.
    EXPECT_EQ(serial.received.left(2 + refresh.size()), '\x06' + refresh + '\x06');
}

INSTANTIATE_TEST_SUITE_P(Serial, SerialOnlyFault, ::testing::Values(Kind::Serial));

TEST(FaultTrigger, ParsesItsThreeForms)
{
    // "all" hits every exchange, "N" hits only exchange N, and "N+" hits N and every later one.
    // "0" and non-numbers yield no trigger, text() returns the form parsed, and never() hits
    // nothing.
    EXPECT_TRUE(FaultTrigger::parse(QStringLiteral("all"))->hits(1));
    EXPECT_TRUE(FaultTrigger::parse(QStringLiteral("all"))->hits(99));
    const FaultTrigger third = *FaultTrigger::parse(QStringLiteral("3"));
    EXPECT_FALSE(third.hits(2));
    EXPECT_TRUE(third.hits(3));
    EXPECT_FALSE(third.hits(4));
    const FaultTrigger onwards = *FaultTrigger::parse(QStringLiteral("3+"));
    EXPECT_FALSE(onwards.hits(2));
    EXPECT_TRUE(onwards.hits(40));
    EXPECT_EQ(onwards.text(), QStringLiteral("3+"));
    EXPECT_FALSE(FaultTrigger::parse(QStringLiteral("0")).has_value());
    EXPECT_FALSE(FaultTrigger::parse(QStringLiteral("x")).has_value());
    EXPECT_FALSE(FaultTrigger::never().hits(1));
}

} // namespace
} // namespace qel::sim
