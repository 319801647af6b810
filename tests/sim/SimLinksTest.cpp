// Every link kind carries a read and a write through the project's codec, over
// real sockets and pseudo-terminals.

#include "SimTestClients.h"

#include "sim/SimCloud.h"
#include "sim/SimDiscovery.h"
#include "sim/SimReceiver.h"
#include "sim/SimSerialPanel.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace qel::sim {
namespace {

using namespace qel::sim::test;
using link::AckState;
using link::AnswerState;

const QByteArray kWritten("\x02\x03\x10\x55", 4); // bytes that need stuffing on serial links

std::span<const std::uint8_t> bytesOf(const QByteArray &b)
{
    // The span shares b's storage without copying, so it is only valid while b lives.
    return {reinterpret_cast<const std::uint8_t *>(b.constData()), static_cast<std::size_t>(b.size())};
}

class SimLinks : public ::testing::Test {
protected:
    // Model 52 is what the status answer's first data byte must report. It is also the model
    // argument of every EEPROM frame in readAndWrite.
    SimulatorOptions options()
    {
        SimulatorOptions o;
        o.panel.model = 52;
        return o;
    }
    void start(const SimulatorOptions &o)
    {
        // A fatal failure here ends only this helper, which is why callers wrap it in ASSERT or
        // check state afterwards.
        Status s = sim.start(o);
        ASSERT_TRUE(s.ok()) << s.errorMessage().toStdString();
    }
    // Dereferenced without a check, so this is only valid after start() has succeeded.
    SimPanel &panel() { return *sim.panel(); }

    // Refresh, identification, status, a read of 32 bytes at 0x0200 and a
    // write at 0x0300, then a read-back: the whole of a short session.
    template <typename Exchange> void readAndWrite(Exchange exchange)
    {
        // Exchange is any callable that takes a block and returns an optional FrameEvent, so the
        // same session script runs over TCP, serial, modem, receiver and cloud. Each step depends
        // on the previous one: the read is only answered after identification, and the read-back
        // relies on the write.
        const auto refresh = exchange(link::TXComandoRefresh());
        ASSERT_TRUE(refresh);
        EXPECT_EQ(refresh->block.left(2), QByteArray("\x01\x90", 2));
        const auto identify = exchange(ok(link::TxComandoSenha(QStringLiteral("402615"))));
        ASSERT_TRUE(identify);
        EXPECT_EQ(identify->code, 80);
        const auto status = exchange(link::TXComandoReadStatus());
        ASSERT_TRUE(status);
        EXPECT_EQ(answerData(*status).at(0), 52);
        const auto read = exchange(ok(link::TXComandoLeituraEEProm(52, 0x0200, 32)));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->answer, AnswerState::Good);
        // The read answer is compared with the panel's memory directly, not with a fixed value.
        EXPECT_EQ(answerData(*read), panel().memory().read(0x0200, 32));
        const auto write = exchange(ok(link::TXComandoEscritaEEProm(52, 0x0300, bytesOf(kWritten))));
        ASSERT_TRUE(write);
        EXPECT_EQ(write->code, 0x93);
        // Memory is checked before the read-back, so a wrong read-back can be told apart from a
        // write that never landed.
        EXPECT_EQ(panel().memory().read(0x0300, 4), kWritten);
        const auto back = exchange(ok(link::TXComandoLeituraEEProm(52, 0x0300, 4)));
        ASSERT_TRUE(back);
        EXPECT_EQ(answerData(*back), kWritten);
    }

    // Members are destroyed in reverse order, so declaring clock before sim keeps it alive while
    // the simulator shuts down.
    ManualClock clock; // the modem's guard time; outlives the simulator
    Simulator sim;
};

TEST_F(SimLinks, DirectTcp)
{
    SimulatorOptions o = options();
    o.tcpPort = 0;
    start(o);
    IpClient client;
    ASSERT_TRUE(client.connectTo(sim.tcp()->port()));
    readAndWrite([&](const QByteArray &block) { return client.exchange(block); });
    // The first frame the panel logged is tagged with the link it came over.
    EXPECT_EQ(panel().received().first().link, LinkKind::Tcp);

    // Hang-up: answered, then the panel closes the connection.
    const auto hangUp = client.exchange(link::TXComandoHANGUP());
    ASSERT_TRUE(hangUp);
    EXPECT_EQ(hangUp->code, 0x95);
    // After answering with 0x95, the panel closes the TCP connection itself.
    EXPECT_TRUE(client.waitClosed());
}

TEST_F(SimLinks, SerialCableAcknowledgesThenAnswers)
{
    SimulatorOptions o = options();
    o.serial = true;
    start(o);
    SerialClient client;
    ASSERT_TRUE(client.open(sim.serial()->path()));
    readAndWrite([&](const QByteArray &block) -> std::optional<link::FrameEvent> {
        SerialClient::Reply reply = client.exchange(block);
        EXPECT_EQ(reply.ack, AckState::Positive);
        return reply.answer;
    });

    // A frame with a broken CRC is refused with NAK and not carried out.
    QByteArray frame = ok(link::encodeSerialFrame(QByteArray("\x01\x17", 2)));
    // XOR with 0x01 flips one bit in the byte before the last. The CRC no longer matches, while
    // the frame's length and final byte stay as encoded.
    frame[frame.size() - 2] = static_cast<char>(frame.at(frame.size() - 2) ^ 0x01);
    client.decoder.expectAcknowledge(0x17);
    // The count is taken before writing, so equality afterwards shows the refused frame was never
    // counted as an exchange. It goes only into rejectedFrames.
    const int before = panel().exchangeCount();
    client.write(frame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.events.empty(); }, kWaitMs));
    EXPECT_EQ(client.events.front().ack, AckState::Negative);
    EXPECT_EQ(panel().exchangeCount(), before);
    EXPECT_EQ(panel().rejectedFrames().size(), 1);
}

class SimModemLink : public SimLinks {
protected:
    void startModem(SimulatorOptions o)
    {
        // Echo is off, so command replies hold only result text. The call-back delay and ring
        // interval are in tens of milliseconds so the call-back test finishes quickly.
        o.modem = true;
        o.modemOptions.echo = false;
        o.modemOptions.guardMs = kGuardMs;
        o.modemOptions.callBackDelayMs = 10;
        o.modemOptions.ringIntervalMs = 20;
        // The manual clock must be set before start, so the modem measures the guard time with it.
        sim.setClock(clock);
        start(o);
        ASSERT_TRUE(line.open(sim.modem()->path()));
        // The line starts unframed, so AT command text is read as text rather than decoded as
        // serial frames.
        line.setFraming(false);
    }
    // Sends an AT command and waits for `answer`.
    bool at(const QByteArray &command, const QByteArray &answer)
    {
        // Earlier output is cleared so waitText matches only this command's reply. The carriage
        // return ends the command line.
        line.clearText();
        line.write(command + '\r');
        return line.waitText(answer);
    }
    std::optional<link::FrameEvent> exchange(const QByteArray &block)
    {
        // Every frame over the modem must be positively acknowledged before its answer counts.
        SerialClient::Reply reply = line.exchange(block);
        EXPECT_EQ(reply.ack, AckState::Positive);
        return reply.answer;
    }
    // Dials the panel; the line then carries its frames.
    void call()
    {
        // 5551234 is a number this modem connects to; BusyUnknownNumberAndEcho shows 999 getting
        // NO CARRIER.
        ASSERT_TRUE(at("ATDT5551234", "CONNECT"));
        ASSERT_EQ(sim.modem()->state(), SimModem::State::Online);
    }
    // Writes "+++" during a call and waits until the modem has heard it.
    void escape()
    {
        // Framing is turned off so the modem's reply after the escape is read as text. The wait
        // ends once the guard timer starts, from which point the test moves the manual clock
        // itself.
        line.setFraming(false);
        line.clearText();
        line.write("+++");
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim.modem()->guardTimeRunning(); }, kWaitMs));
    }

    static constexpr int kGuardMs = 1000;
    SerialClient line;
};

TEST_F(SimModemLink, DialsThePanelAndCarriesSerialFrames)
{
    startModem(options());
    EXPECT_TRUE(at("ATZ", "\r\nOK\r\n"));
    EXPECT_TRUE(at("AT&FE0V1S0=0", "\r\nOK\r\n"));
    // ATG1 is a command this modem does not accept, so it answers ERROR rather than OK.
    EXPECT_TRUE(at("ATG1", "\r\nERROR\r\n"));
    // The dial string with a space and a dash still connects to the same number.
    EXPECT_TRUE(at("ATDT 555-1234", "\r\nCONNECT\r\n"));
    line.setFraming(true);
    readAndWrite([&](const QByteArray &block) { return exchange(block); });
    EXPECT_EQ(panel().received().first().link, LinkKind::Modem);

    // The program's hang-up: "+++", a pause, ATH0. The escape counts once
    // the line stayed quiet for the guard time after it.
    ASSERT_NO_FATAL_FAILURE(escape());
    // At one millisecond short of the guard time the call stays Online. The final millisecond
    // switches it to OnlineCommand.
    clock.advance(kGuardMs - 1);
    EXPECT_EQ(sim.modem()->state(), SimModem::State::Online);
    clock.advance(1);
    EXPECT_EQ(sim.modem()->state(), SimModem::State::OnlineCommand);
    ASSERT_TRUE(line.waitText("\r\nOK\r\n"));
    EXPECT_TRUE(at("ATH0", "\r\nOK\r\n"));
    // ATH0 from online command mode ends the call and returns the modem to plain Command state.
    EXPECT_EQ(sim.modem()->state(), SimModem::State::Command);
}

// "+++" inside the data is no escape: a byte before the guard time is over
// keeps the call in data mode, and "ATH0" then goes to the panel as data.
TEST_F(SimModemLink, DataWithinTheGuardTimeKeepsTheCallUp)
{
    startModem(options());
    ASSERT_NO_FATAL_FAILURE(call());
    ASSERT_NO_FATAL_FAILURE(escape());
    clock.advance(kGuardMs - 1);
    // These bytes arrive within the guard time. The test waits until they stop the guard timer, so
    // advancing a full guard time afterwards changes nothing.
    line.write("ATH0\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.modem()->guardTimeRunning(); }, kWaitMs));
    clock.advance(kGuardMs);
    EXPECT_EQ(sim.modem()->state(), SimModem::State::Online);
    // ATH0 is absent from commandLines because it was carried to the panel as data.
    EXPECT_FALSE(sim.modem()->commandLines().contains(QStringLiteral("ATH0")));

    // The same escape followed by silence leaves data mode.
    ASSERT_NO_FATAL_FAILURE(escape());
    // With nothing sent after "+++", a full guard time leaves data mode.
    clock.advance(kGuardMs);
    EXPECT_EQ(sim.modem()->state(), SimModem::State::OnlineCommand);
    EXPECT_TRUE(line.waitText("\r\nOK\r\n"));
}

TEST_F(SimModemLink, BusyUnknownNumberAndEcho)
{
    SimulatorOptions o = options();
    o.modemOptions.busy = true;
    startModem(o);
    EXPECT_TRUE(at("ATDT5551234", "\r\nBUSY\r\n"));
    // busy is cleared through options() while the simulator runs, and the next dial sees the
    // change.
    sim.modem()->options().busy = false;
    EXPECT_TRUE(at("ATDT999", "\r\nNO CARRIER\r\n"));
    EXPECT_TRUE(at("ATE1", "OK"));
    // With ATE1 on, the typed "AT" and its carriage return come back ahead of the result.
    EXPECT_TRUE(at("AT", "AT\r\r\nOK\r\n")); // echoed as typed
    // ATV0 switches to numeric results: "0" for OK and "1" for CONNECT, each ending in a carriage
    // return.
    EXPECT_TRUE(at("ATV0", "0\r"));
    EXPECT_TRUE(at("ATDT5551234", "1\r"));
}

TEST_F(SimModemLink, PanelHangsUpOnTheHangUpCommand)
{
    startModem(options());
    ASSERT_TRUE(at("ATDT5551234", "CONNECT"));
    line.setFraming(true);
    ASSERT_TRUE(exchange(ok(link::TxComandoSenha(QStringLiteral("402615")))));
    line.clearText();
    const auto hangUp = exchange(link::TXComandoHANGUP());
    ASSERT_TRUE(hangUp);
    // Once it has answered the hang-up, the panel drops the carrier, the modem reports NO CARRIER,
    // and it returns to Command state.
    EXPECT_EQ(hangUp->code, 0x95);
    EXPECT_TRUE(line.waitText("\r\nNO CARRIER\r\n"));
    EXPECT_EQ(sim.modem()->state(), SimModem::State::Command);
}

TEST_F(SimModemLink, DisconnectFaultDropsTheCarrierMidTransfer)
{
    SimulatorOptions o = options();
    o.faults.disconnect = FaultTrigger::at(4);
    startModem(o);
    ASSERT_TRUE(at("ATDT5551234", "CONNECT"));
    line.setFraming(true);
    ASSERT_TRUE(exchange(link::TXComandoRefresh()));
    ASSERT_TRUE(exchange(ok(link::TxComandoSenha(QStringLiteral("402615")))));
    ASSERT_TRUE(exchange(ok(link::TXComandoLeituraEEProm(52, 0, 32))));
    // Frame 4 is written raw instead of through exchange(), which would expect an acknowledgement.
    // The test instead checks that no 0x06 arrives.
    line.clearText();
    line.write(ok(link::encodeSerialFrame(ok(link::TXComandoLeituraEEProm(52, 32, 32)))));
    EXPECT_TRUE(line.waitText("\r\nNO CARRIER\r\n"));
    EXPECT_FALSE(line.received.contains('\x06')); // not even acknowledged
    EXPECT_EQ(sim.modem()->state(), SimModem::State::Command);
}

TEST_F(SimModemLink, CallBackRingsAndConnectsOnAnswer)
{
    SimulatorOptions o = options();
    // Identification 67 replaces the usual 80 in the identification answer.
    o.panel.identification = 67;
    startModem(o);
    ASSERT_TRUE(at("ATDT5551234", "CONNECT"));
    line.setFraming(true);
    const auto identify = exchange(ok(link::TxComandoSenha(QStringLiteral("402615"))));
    ASSERT_TRUE(identify);
    EXPECT_EQ(identify->code, 67);
    // Framing is turned off so the text NO CARRIER and then RING can be read after the panel drops
    // the call.
    line.setFraming(false);
    ASSERT_TRUE(line.waitText("NO CARRIER"));
    ASSERT_TRUE(line.waitText("\r\nRING\r\n"));
    EXPECT_TRUE(at("ATA", "\r\nCONNECT\r\n"));
    line.setFraming(true);
    const auto again = exchange(ok(link::TxComandoSenha(QStringLiteral("402615"))));
    ASSERT_TRUE(again);
    // After answering with ATA, the identification is answered with 80.
    EXPECT_EQ(again->code, 80);
}

class SimReceiverLink : public SimLinks {
protected:
    void startReceiver(SimulatorOptions o)
    {
        o.receiverPort = 0;
        // Two accounts are configured: "1A2B" flagged true, and "0F" flagged false.
        o.accounts = {AccountOption{QStringLiteral("1A2B"), true}, AccountOption{QStringLiteral("0F"), false}};
        start(o);
    }
    bool connect(IpClient &client) { return client.connectTo(sim.receiver()->port()); }
    std::optional<std::uint8_t> verify(IpClient &c, int variant, const QString &account)
    {
        // The variant is narrowed to one byte. The result is the receiver's answer byte, or empty
        // if none came.
        return c.dialogue(ok(link::AccAccountVerifyFrame(static_cast<std::uint8_t>(variant), account)));
    }
};

TEST_F(SimReceiverLink, AccountDialogueThenRelaysToThePanel)
{
    startReceiver(options());
    IpClient client;
    ASSERT_TRUE(connect(client));
    // Panel frames before the link is set go nowhere.
    client.sendBlock(link::TXComandoRefresh());
    // The panel frame sent before the set-link step is not relayed, which is why exchangeCount is
    // still 0.
    EXPECT_EQ(client.dialogue(ok(link::AccApplicationIdFrame())), 1);
    EXPECT_EQ(panel().exchangeCount(), 0);
    // The account is sent in lower case and still accepted.
    EXPECT_EQ(verify(client, 69, QStringLiteral("1a2b")), 1);
    EXPECT_EQ(client.dialogue(ok(link::AccSetLinkFrame(69, QStringLiteral("1A2B")))), 1);
    EXPECT_EQ(client.dialogue(ok(link::AccCompanyCodeFrame(QStringLiteral("123")))), 1);
    EXPECT_TRUE(sim.receiver()->accountLinked(QStringLiteral("1A2B")));
    readAndWrite([&](const QByteArray &block) { return client.exchange(block); });
    EXPECT_EQ(panel().received().first().link, LinkKind::Receiver);
    ASSERT_EQ(sim.receiver()->dialogue().size(), 4);
    // The literal is split so the hex escape \x45 cannot swallow the following '1' as another hex
    // digit. The verify step's recorded payload is the variant byte 0x45, which is 69, then the
    // account in upper case.
    EXPECT_EQ(sim.receiver()->dialogue().at(1).payload, QByteArray("\x45"
                                                                   "1A2B",
                                                                   5));

    // A second program asking for the same account meets result 2.
    IpClient second;
    ASSERT_TRUE(connect(second));
    // While the first connection holds the link for "1A2B", a second verify gets result 2.
    EXPECT_EQ(verify(second, 69, QStringLiteral("1A2B")), 2);

    client.socket.disconnectFromHost();
    // Disconnecting the first client releases the link. Once it is released, the same verify gets
    // result 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.receiver()->accountLinked(QStringLiteral("1A2B")); }, kWaitMs));
    EXPECT_EQ(verify(second, 69, QStringLiteral("1A2B")), 1);
}

struct DialogueCase {
    const char *name;
    std::function<void(SimulatorOptions &)> setUp;
    const char *account;
    std::uint8_t command; // the step that is refused
    // The result byte expected at the refused step. Earlier steps must answer 1.
    std::uint8_t result;
};

class ReceiverRefusal : public SimReceiverLink, public ::testing::WithParamInterface<DialogueCase> {};

TEST_P(ReceiverRefusal, AnswersTheResultTheDialogueExpects)
{
    const DialogueCase &c = GetParam();
    SimulatorOptions o = options();
    c.setUp(o);
    startReceiver(o);
    IpClient client;
    ASSERT_TRUE(connect(client));
    const QString account = QString::fromLatin1(c.account);
    // These are the command numbers of the four dialogue steps, in the order the dialogue runs:
    // application id, verify, set link, company code. The loop stops at the refused step, and the
    // FAIL at the end catches a case whose step never matched.
    const std::uint8_t steps[] = {224, 227, 228, 234};
    for (std::uint8_t step : steps) {
        std::optional<std::uint8_t> result;
        switch (step) {
        case 224:
            result = client.dialogue(ok(link::AccApplicationIdFrame()));
            break;
        case 227:
            result = verify(client, 69, account);
            break;
        case 228:
            result = client.dialogue(ok(link::AccSetLinkFrame(69, account)));
            break;
        default:
            result = client.dialogue(ok(link::AccCompanyCodeFrame(QStringLiteral("99"))));
            break;
        }
        ASSERT_TRUE(result) << "step " << int(step);
        if (step == c.command) {
            EXPECT_EQ(*result, c.result);
            return;
        }
        EXPECT_EQ(*result, 1) << "step " << int(step);
    }
    FAIL() << "the refused step never came";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReceiverRefusal,
    ::testing::Values(
        DialogueCase{"application", [](SimulatorOptions &o) { o.receiverRefusesApplication = true; }, "1A2B", 224, 0},
        DialogueCase{"offlineAccount", [](SimulatorOptions &) {}, "000F", 227, 0},
        DialogueCase{"unknownAccount", [](SimulatorOptions &) {}, "BEEF", 227, 0},
        DialogueCase{"variantTooLow", [](SimulatorOptions &o) { o.receiverMinimumVariant = 71; }, "1A2B", 227, 0},
        DialogueCase{"linkFails", [](SimulatorOptions &o) { o.receiverLinkFails = true; }, "1A2B", 228, 0},
        DialogueCase{"companyCode", [](SimulatorOptions &o) { o.receiverCompanyCode = QStringLiteral("123"); }, "1A2B",
                     234, 0}),
    [](const ::testing::TestParamInfo<DialogueCase> &info) { return std::string(info.param.name); });

TEST_F(SimReceiverLink, AcceptsTheVariantTheProgramStepsUpTo)
{
    SimulatorOptions o = options();
    o.receiverMinimumVariant = 71;
    startReceiver(o);
    IpClient client;
    ASSERT_TRUE(connect(client));
    // Below the minimum variant of 71, verify answers 0. Set link must then use the accepted 71.
    EXPECT_EQ(verify(client, 69, QStringLiteral("1A2B")), 0);
    EXPECT_EQ(verify(client, 70, QStringLiteral("1A2B")), 0);
    EXPECT_EQ(verify(client, 71, QStringLiteral("1A2B")), 1);
    EXPECT_EQ(client.dialogue(ok(link::AccSetLinkFrame(71, QStringLiteral("1A2B")))), 1);
}

class SimCloudLink : public SimLinks, public ::testing::WithParamInterface<bool> {};

TEST_P(SimCloudLink, AnswersTheMacRequestAndRelays)
{
    // Each instance runs the same session once in plain form and once wrapped with
    // encryptCloudFrame.
    const bool aes = GetParam();
    SimulatorOptions o = options();
    o.cloudPort = 0;
    start(o);
    IpClient client;
    ASSERT_TRUE(client.connectTo(sim.cloud()->port()));
    // The decoder is told a set-up reply is due, so the bare reply byte is not parsed as a panel
    // frame.
    client.decoder.setCloudSetup(true);
    const QByteArray key = QByteArrayLiteral("Tp3#Wv8qLm2^Rx6k");
    const QByteArray request = ok(link::NorvastelCloudEnviaMAC(panel().options().mac, 1));
    client.sendRaw(aes ? ok(link::encryptCloudFrame(request, link::kCloudShortHeader, key)) : request);
    // The set-up answer is the bare byte, outside the cipher layer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.raw.isEmpty(); }, kWaitMs));
    // The panel knows this MAC and answers the single byte 0xFE. Events are then cleared so the
    // set-up leaves nothing in the queue for readAndWrite.
    EXPECT_EQ(client.raw, QByteArray(1, char(0xFE)));
    client.events.clear();
    client.decoder.setCloudSetup(false);
    // After set-up, the client encrypts its frames with the same key used for the MAC request.
    if (aes)
        client.useAes(key);

    readAndWrite([&](const QByteArray &block) { return client.exchange(block); });
    EXPECT_EQ(panel().received().first().link, LinkKind::Cloud);
    EXPECT_EQ(sim.cloud()->sawEncryptedFrames(), aes);
    if (aes) {
        // Answers went back as [N][0xA1][cipher].
        EXPECT_EQ(static_cast<std::uint8_t>(client.raw.at(2)), link::kCloudPanelHeader);
    }
}

INSTANTIATE_TEST_SUITE_P(Plain, SimCloudLink, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Aes, SimCloudLink, ::testing::Values(true));

TEST_F(SimLinks, CloudDoesNotKnowOtherMacsAndCanIgnoreTheFirstAttempt)
{
    SimulatorOptions o = options();
    o.cloudPort = 0;
    // With the first answered attempt set to 2, attempt 1 gets no reply. Attempt 2 gets 0xFD,
    // because the MAC is not the panel's. Both attempts are recorded in dialogue.
    o.cloudFirstAnsweredAttempt = 2;
    start(o);
    IpClient client;
    ASSERT_TRUE(client.connectTo(sim.cloud()->port()));
    const std::array<std::uint8_t, 6> other{1, 2, 3, 4, 5, 6};
    client.sendShort(ok(link::NorvastelCloudEnviaMAC(other, 1)));
    client.sendShort(ok(link::NorvastelCloudEnviaMAC(other, 2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.raw.isEmpty(); }, kWaitMs));
    EXPECT_EQ(client.raw, QByteArray(1, char(0xFD)));
    EXPECT_EQ(sim.cloud()->dialogue().size(), 2);
}

TEST_F(SimLinks, DiscoveryAnswersTheProbeWithTheMac)
{
    SimulatorOptions o = options();
    o.discoveryAddress = QHostAddress(QStringLiteral("127.0.0.2"));
    o.discoveryPort = 0;
    start(o);
    IpClient client;
    ASSERT_TRUE(client.connectTo(sim.discovery()->port(), QHostAddress(QStringLiteral("127.0.0.2"))));
    client.sendRaw(QByteArray("\x01\xC4\x3A", 3));
    // The wait is for 9 bytes: the 8 listed bytes plus the trailing check byte.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.raw.size() >= 9; }, kWaitMs));
    EXPECT_EQ(client.raw,
              QByteArray("\x07\xC4\x00\x1A\x3F\x00\x00\x01", 8) + char(~(0x07 ^ 0xC4 ^ 0x1A ^ 0x3F ^ 0x01)));
    EXPECT_EQ(sim.discovery()->probes(), 1);
}

TEST(SimListen, RefusesAddressesOffThisMachine)
{
    Simulator sim;
    SimulatorOptions o;
    o.tcpPort = 0;
    o.listenAddress = QHostAddress(QStringLiteral("192.0.2.10"));
    const Status refused = sim.start(o);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.errorMessage().contains(QStringLiteral("loopback")));
    // A null panel shows the failed start left nothing running.
    EXPECT_EQ(sim.panel(), nullptr); // nothing stays open

    o.listenAddress = QHostAddress(QHostAddress::LocalHost);
    // Even with a loopback listen address, an off-machine discovery address makes start fail.
    o.discoveryAddress = QHostAddress(QStringLiteral("192.0.2.10"));
    EXPECT_FALSE(sim.start(o).ok());
}

} // namespace
} // namespace qel::sim
