// The session engine against the simulator over real sockets on 127.0.0.1
// and pseudo-terminals: transfers byte for byte, and the panel's faults.
#include "SessionTestSupport.h"

#include "base/ModelCatalogue.h"
#include "link/codec/Commands.h"
#include "link/io/SerialTransport.h"
#include "link/io/TcpTransport.h"
#include "sim/SimSerialPanel.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/TempHome.h"

#include <QDir>

namespace qel::link {
namespace {

using namespace qel::link::test;

// Chooses the transport built in run, the ConnectionKind put in the setup, and the decoder that
// taps the replies.
enum class Via { Tcp, Serial };

// Member order matters here: clock and images are declared before session, which takes them by
// reference, and log comes after session because its initialiser watches it. home comes first, so
// the settings file it holds is in place before run reads SessionOptions.
class SimulatorSession : public ::testing::Test {
protected:
    // The panel gets a fixed seed of 11 and both links at once. tcpPort 0 leaves the port open to
    // the simulator, and run asks simulator.tcp() for the port in use. Because of the ASSERT
    // inside, a failed start only returns from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void startSimulator(std::uint8_t model, std::uint8_t firmware = 0x30, const sim::Faults &faults = {},
                        const QString &password = QStringLiteral("402615"))
    {
        sim::SimulatorOptions options;
        options.panel.model = model;
        options.panel.firmware = firmware;
        options.panel.password = password;
        options.seed = 11;
        options.faults = faults;
        options.tcpPort = 0;
        options.serial = true;
        const Status started = simulator.start(options);
        ASSERT_TRUE(started.ok()) << started.errorMessage().toStdString();
    }

    // Connects to the simulator and runs `op`; true when the session reported
    // success.
    void run(Via via, std::uint8_t model, std::uint8_t firmware, LinkOperation op, int page = 0,
             qint64 maximumMs = 600000)
    {
        // The serial link runs at 9600 on the pseudo-terminal path the simulator exposes.
        if (via == Via::Tcp)
            transport = std::make_unique<TcpTransport>(QStringLiteral("127.0.0.1"), simulator.tcp()->port());
        else
            transport = std::make_unique<SerialTransport>(simulator.serial()->path(), 9600);
        // model, firmware and password must match what startSimulator gave the panel, or the
        // session ends at the password or model check; WrongPasswordEndsTheSession relies on that
        // mismatch.
        SessionSetup setup;
        setup.kind = via == Via::Tcp ? ConnectionKind::Ethernet : ConnectionKind::SerialPort;
        setup.model = model;
        setup.firmware = firmware;
        setup.password = QStringLiteral("402615");
        setup.clientName = QStringLiteral("Sim");
        setup.operation = op;
        setup.page = page;
        setup.maximumConnectionMs = maximumMs;
        // Read here, after any write to home, so an INI written by a test, such as Log=1 in
        // PartitionRead, reaches the session.
        setup.options = SessionOptions::fromSettings();
        ASSERT_TRUE(session.configure(setup).ok());
        // The tap below is connected only after this call.
        session.IniciaConexao(*transport);
        // After the session's own connection, so that each read reaches the
        // session first.
        QObject::connect(transport.get(), &Transport::received, transport.get(),
                         [this, serial = via == Via::Serial](const QByteArray &bytes) {
                             // Decodes the same bytes the session gets, so a test can count
                             // answers, bad ones included, without relying on the session's own
                             // state.
                             for (const FrameEvent &e : serial ? m_serialTap.feed(bytes) : m_ipTap.feed(bytes))
                                 replies.push_back(e);
                         });
    }
    // A Connect run counts as finished only when the session ends. A transfer also counts as
    // finished once a success is logged, since the session may stay open after it. waitFor is
    // given 30000 here.
    bool finished()
    {
        return waitFor([&] { return log.ended >= 0 || (!log.successes.isEmpty() && isTransfer()); }, 30000);
    }
    bool isTransfer() const { return session.setup().operation != LinkOperation::Connect; }
    // Waits until the panel has received `n` commands.
    bool received(int n)
    {
        // Counts the commands the simulated panel has recorded. Resends count too, which is how
        // the fault tests step through each exchange.
        return waitFor([&] { return simulator.panel()->received().size() >= n; });
    }
    // Waits until `n` answer frames of the panel, good or bad, have reached
    // the session, and lets it finish with them.
    bool answersArrived(int n)
    {
        // Counting decoded frames shows only that the bytes arrived; the drain that follows lets
        // the session act on them before the test checks its state.
        const bool arrived = waitFor([&] { return replies.size() >= static_cast<std::size_t>(n); });
        drainPostedEvents();
        return arrived;
    }
    // Each range is compared at its own panel address against the image at that address less base.
    // With base set to messagesBase(model), a range starting at base + 10 is checked against image
    // byte 10. Configuration and events pass base 0.
    void expectImageMatches(const QByteArray &image, const RangeList &ranges, std::uint32_t base = 0)
    {
        for (const AddressRange &r : ranges) {
            const int length = r.length() + 0;
            EXPECT_EQ(image.mid(r.first - base, length), simulator.panel()->memory().read(int(r.first), length))
                << "range " << r.first << "-" << r.last;
        }
    }

    qel::test::TempHome home;
    sim::Simulator simulator;
    ManualClock clock;
    MemoryImages images;
    std::unique_ptr<Transport> transport;
    ConexaoSession session{clock, images};
    // Built by a lambda run at once, so the log watches the session before any operation starts
    // and misses none of its signals.
    SessionLog log = [this] {
        SessionLog l;
        l.watch(session);
        return l;
    }();
    // The panel's frames as they reached the session, decoded apart from it
    // (acknowledgement bytes are no frames).
    std::vector<FrameEvent> replies;

private:
    // One decoder for each kind of link; run picks the one matching via, and the other is never
    // fed.
    SerialDecoder m_serialTap;
    IpDecoder m_ipTap;
};

// page 0 means the whole area. A non-zero page selects pageRanges, and only for the Configuration
// area.
struct TransferCase {
    const char *name;
    Via via;
    std::uint8_t model;
    std::uint8_t firmware;
    LinkOperation op;
    int page;
};
// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const TransferCase &c, std::ostream *os)
{
    *os << c.name;
}

class Transfer : public SimulatorSession, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(Transfer, MovesTheImageByteForByte)
{
    const TransferCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startSimulator(c.model, c.firmware));
    // Messages and devices images begin at a model-dependent panel address, so their panel ranges
    // are offset by that base. Configuration and events start at 0.
    const MemoryArea area = operationArea(c.op);
    const std::uint32_t base = area == MemoryArea::Messages  ? messagesBase(c.model)
                               : area == MemoryArea::Devices ? devicesBase(c.model)
                                                             : 0;
    const RangeList ranges = area == MemoryArea::Configuration && c.page != 0 ? pageRanges(c.page, c.model, c.firmware)
                                                                              : memoryRanges(area, c.model, c.firmware);
    // Uploads need an image to send. Byte i is (i * 13 + 5) & 0xFF, so byte 0 is 5, byte 1 is 18
    // and byte 20 is 265 & 0xFF = 9.
    if (isUpload(c.op)) {
        // An image unlike the panel's memory, so that every written byte shows.
        QByteArray &image = area == MemoryArea::Messages  ? images.messages
                            : area == MemoryArea::Devices ? images.devices
                                                          : images.configuration;
        const int size = area == MemoryArea::Messages  ? messagesImageSize(c.model)
                         : area == MemoryArea::Devices ? devicesImageSize(c.model)
                                                       : configurationImageSize(c.model);
        image = QByteArray(size, '\0');
        for (int i = 0; i < size; ++i)
            image[i] = static_cast<char>((i * 13 + 5) & 0xFF);
    }
    run(c.via, c.model, c.firmware, c.op, c.page);
    ASSERT_TRUE(finished());
    // Exactly one success, for this operation; failureText is shown when it differs.
    ASSERT_EQ(log.successes, QList<LinkOperation>{c.op}) << session.failureText().toStdString();
    const QByteArray &image = area == MemoryArea::Messages  ? images.messages
                              : area == MemoryArea::Devices ? images.devices
                                                            : images.configuration;
    // After an upload, the panel's bytes in kReadOnlyRange are not expected to follow the image,
    // so that range is dropped from the comparison. Downloads still compare it.
    RangeList compared = ranges;
    if (isUpload(c.op))
        compared.erase(std::remove(compared.begin(), compared.end(), kReadOnlyRange), compared.end());
    expectImageMatches(image, compared, base);
    // For uploads, progress must reach the maximum the session announced. For downloads, it must
    // equal the total byte count of every range read, including the read-only range.
    EXPECT_EQ(log.progress, isUpload(c.op) ? log.maximum : CalculaTotalBytes(ranges));
}

// The last argument names each instance after its case. gtest accepts only letters, digits and
// underscores in these names, so the case names must keep to them.
INSTANTIATE_TEST_SUITE_P(
    Models, Transfer,
    ::testing::Values(
        TransferCase{"Model24WholeDownloadTcp", Via::Tcp, model::QELVeskal, 0x30, LinkOperation::DownloadConfiguration,
                     0},
        TransferCase{"Model52WholeDownloadSerial", Via::Serial, model::QELMezvin, 0x30,
                     LinkOperation::DownloadConfiguration, 0},
        TransferCase{"Model65WholeDownloadTcp", Via::Tcp, model::QELFosken, 0x50, LinkOperation::DownloadConfiguration,
                     0},
        TransferCase{"Model54Page4DownloadSerial", Via::Serial, model::QELDrumel, 0x27,
                     LinkOperation::DownloadConfiguration, 4},
        TransferCase{"Model37Page7DownloadTcp", Via::Tcp, model::QELNortak, 0x10, LinkOperation::DownloadConfiguration,
                     7},
        TransferCase{"Model24WholeUploadTcp", Via::Tcp, model::QELVeskal, 0x30, LinkOperation::UploadConfiguration, 0},
        TransferCase{"Model52Page4UploadSerial", Via::Serial, model::QELMezvin, 0x30,
                     LinkOperation::UploadConfiguration, 4},
        TransferCase{"Model65WholeUploadSerial", Via::Serial, model::QELFosken, 0x51,
                     LinkOperation::UploadConfiguration, 0},
        TransferCase{"Model24EventsTcp", Via::Tcp, model::QELVeskal, 0x30, LinkOperation::DownloadEvents, 0},
        TransferCase{"Model49MessagesDownloadTcp", Via::Tcp, model::QELKelmor, 0x30, LinkOperation::DownloadMessages,
                     0},
        TransferCase{"Model65MessagesUploadTcp", Via::Tcp, model::QELFosken, 0x50, LinkOperation::UploadMessages, 0},
        TransferCase{"Model65DevicesDownloadSerial", Via::Serial, model::QELFosken, 0x50,
                     LinkOperation::DownloadDevices, 0},
        // The second device range of these models ends past the configuration image.
        TransferCase{"Model52DevicesDownloadTcp", Via::Tcp, model::QELMezvin, 0x30, LinkOperation::DownloadDevices, 0}),
    [](const ::testing::TestParamInfo<TransferCase> &info) { return std::string(info.param.name); });

// One answer comes after the time-out, just ahead of the answer to the
// resend. Read and write answers carry no address, so the answer still owed
// to the resend must never be taken for the next block's: the image stays
// byte for byte, the upload complete.
struct LateCase {
    const char *name;
    Via via;
    LinkOperation op;
};
void PrintTo(const LateCase &c, std::ostream *os)
{
    *os << c.name;
}

class LateAnswer : public SimulatorSession, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateAnswer, NeverShiftsABlock)
{
    const LateCase &c = GetParam();
    sim::Faults faults;
    // Exchanges 1 to 3 are the refresh, the identification and the model
    // check; 4 is the first block. The fourth block (7) and the fifth have
    // the same length on both links (512-700 and 5888-6076 in blocks of 189,
    // 96-127 and 128-159 in blocks of 32), so only the time tells their
    // answers apart.
    faults.lateAnswer = sim::FaultTrigger::at(7);
    ASSERT_NO_FATAL_FAILURE(startSimulator(model::QELVeskal, 0x30, faults));
    // The image is filled with byte i = (i * 7 + 3) & 0xFF, so a block written at the wrong
    // address shows up in the comparison.
    if (isUpload(c.op)) {
        images.configuration = QByteArray(configurationImageSize(model::QELVeskal), '\0');
        for (int i = 0; i < images.configuration.size(); ++i)
            images.configuration[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    }
    run(c.via, model::QELVeskal, 0x30, c.op);
    // The seventh command is the fourth block, the one whose answer the panel holds back.
    ASSERT_TRUE(received(7));
    // A serial link acknowledges the frame at once; its answer stays behind.
    if (c.via == Via::Serial) {
        ASSERT_TRUE(waitFor([&] {
            return session.state() == ConexaoSession::ReadAcknowledged ||
                   session.state() == ConexaoSession::WriteAcknowledged;
        }));
    }
    // With posted events drained, no success yet means the session is truly stalled on that block
    // and has not skipped it.
    drainPostedEvents();
    EXPECT_TRUE(log.successes.isEmpty());
    // Exactly one answer time-out makes the session resend. The held answer then arrives, followed
    // by the one owed to the resend.
    clock.advance(c.via == Via::Tcp ? kIpAnswerTimeoutMs : kSerialAnswerTimeoutMs);
    ASSERT_TRUE(finished());
    ASSERT_EQ(log.successes, QList<LinkOperation>{c.op}) << session.failureText().toStdString();
    // The whole configuration area is compared, so a block stored one answer off would fail at
    // least one range.
    RangeList ranges = memoryRanges(MemoryArea::Configuration, model::QELVeskal, 0x30);
    if (isUpload(c.op))
        ranges.erase(std::remove(ranges.begin(), ranges.end(), kReadOnlyRange), ranges.end());
    expectImageMatches(images.configuration, ranges);
}

// Each of the two operations runs on both links, since the serial acknowledgement step changes
// when the late answer arrives.
INSTANTIATE_TEST_SUITE_P(Links, LateAnswer,
                         ::testing::Values(LateCase{"DownloadTcp", Via::Tcp, LinkOperation::DownloadConfiguration},
                                           LateCase{"DownloadSerial", Via::Serial,
                                                    LinkOperation::DownloadConfiguration},
                                           LateCase{"UploadTcp", Via::Tcp, LinkOperation::UploadConfiguration},
                                           LateCase{"UploadSerial", Via::Serial, LinkOperation::UploadConfiguration}),
                         [](const ::testing::TestParamInfo<LateCase> &info) { return std::string(info.param.name); });

// The refresh's answer comes late, so one is still owed when the password
// goes out; the panel then never answers the identification. Taken for the
// identification's result, the owed refresh answer would end the session as
// an unknown authentication mode; it ends for want of an answer.
TEST_F(SimulatorSession, AnOwedRefreshAnswerIsNeverTakenForTheIdentification)
{
    sim::Faults faults;
    // Command 1 is the refresh, and its answer is held back. From command 3 on, the panel never
    // answers.
    faults.lateAnswer = sim::FaultTrigger::at(1);
    faults.neverAnswer = sim::FaultTrigger::from(3);
    ASSERT_NO_FATAL_FAILURE(startSimulator(model::QELVeskal, 0x30, faults));
    run(Via::Tcp, model::QELVeskal, 0x30, LinkOperation::Connect);
    ASSERT_TRUE(received(1));
    // The refresh times out and goes out again as command 2. The identification follows as command
    // 3.
    clock.advance(kIpAnswerTimeoutMs);
    ASSERT_TRUE(received(3));
    // The refresh answers: the one held back, then the one owed to the resend.
    ASSERT_TRUE(answersArrived(2));
    // The second refresh answer came after the identification went out, and the session must not
    // end because of it.
    EXPECT_EQ(log.ended, -1) << "still waiting for the identification";
    // Each further time-out resends the identification, as commands 4 and 5. The third gives up.
    clock.advance(kIpAnswerTimeoutMs);
    ASSERT_TRUE(received(4));
    clock.advance(kIpAnswerTimeoutMs);
    ASSERT_TRUE(received(5));
    clock.advance(kIpAnswerTimeoutMs);
    ASSERT_TRUE(finished());
    EXPECT_EQ(log.ended, ConexaoSession::NoAnswer);
    EXPECT_EQ(session.failureText(), QStringLiteral("Não recebeu resposta"));
}

// With the identification's own answer late, it still connects.
TEST_F(SimulatorSession, ALateIdentificationAnswerStillConnects)
{
    sim::Faults faults;
    // Command 2, the identification, is answered late on the serial link.
    faults.lateAnswer = sim::FaultTrigger::at(2);
    ASSERT_NO_FATAL_FAILURE(startSimulator(model::QELVeskal, 0x30, faults));
    run(Via::Serial, model::QELVeskal, 0x30, LinkOperation::Connect);
    ASSERT_TRUE(received(2));
    // One serial time-out resends the identification; the late answer and the resend's answer both
    // follow.
    clock.advance(kSerialAnswerTimeoutMs);
    ASSERT_TRUE(waitFor([&] { return !log.successes.isEmpty() || log.ended >= 0; }));
    EXPECT_EQ(log.successes, QList<LinkOperation>{LinkOperation::Connect}) << session.failureText().toStdString();
    // Refresh, the identification twice, the refresh that marks the link
    // clean again, then the model check.
    EXPECT_EQ(simulator.panel()->receivedCodes(), (QList<std::uint8_t>{16, 17, 17, 16, 23}));
    EXPECT_EQ(session.connectedModel(), model::QELVeskal);
}

TEST_F(SimulatorSession, WrongPasswordEndsTheSession)
{
    // The panel is given a password other than the one run sends, so authentication fails before
    // any transfer.
    ASSERT_NO_FATAL_FAILURE(startSimulator(model::QELVeskal, 0x30, {}, QStringLiteral("123456")));
    run(Via::Tcp, model::QELVeskal, 0x30, LinkOperation::DownloadConfiguration);
    ASSERT_TRUE(finished());
    EXPECT_EQ(log.ended, ConexaoSession::WrongPassword);
    EXPECT_EQ(session.failureText(), QStringLiteral("Senha incorreta"));
    EXPECT_TRUE(log.successes.isEmpty());
}

TEST_F(SimulatorSession, WrongModelEndsTheSessionOverSerial)
{
    sim::Faults faults;
    // The panel reports QELDrumel while the setup names QELMezvin, which the model check must
    // reject.
    faults.wrongModel = model::QELDrumel;
    ASSERT_NO_FATAL_FAILURE(startSimulator(model::QELMezvin, 0x30, faults));
    run(Via::Serial, model::QELMezvin, 0x30, LinkOperation::Connect);
    ASSERT_TRUE(finished());
    EXPECT_EQ(session.failureText(), QStringLiteral("Central conectada é diferente da central cadastrada"));
    EXPECT_TRUE(log.successes.isEmpty());
}

TEST_F(SimulatorSession, NoAnswerIsSentThreeTimesThenGivenUp)
{
    sim::Faults faults;
    // Commands 1 to 3 are the connection exchanges, so every read goes unanswered.
    faults.neverAnswer = sim::FaultTrigger::from(4); // the first read and everything after
    ASSERT_NO_FATAL_FAILURE(startSimulator(model::QELVeskal, 0x30, faults));
    run(Via::Tcp, model::QELVeskal, 0x30, LinkOperation::DownloadConfiguration);
    ASSERT_TRUE(received(4));
    // Each advance of 20000 lets the pending read time out, and the next command is counted before
    // the clock moves again.
    clock.advance(20000);
    ASSERT_TRUE(received(5));
    clock.advance(20000);
    ASSERT_TRUE(received(6));
    clock.advance(20000);
    ASSERT_TRUE(finished());
    EXPECT_EQ(log.ended, ConexaoSession::NoAnswer);
    EXPECT_EQ(session.failureText(), QStringLiteral("Não recebeu resposta"));
    // One more command reaches the panel after the session gives up. codes.mid(3) skips the three
    // connection exchanges, leaving the three reads and that final command.
    ASSERT_TRUE(received(7));
    const QList<std::uint8_t> codes = simulator.panel()->receivedCodes();
    EXPECT_EQ(codes.mid(3), (QList<std::uint8_t>{18, 18, 18, 21}));
}

TEST_F(SimulatorSession, BadCrcIsFollowedByAGoodResend)
{
    sim::Faults faults;
    // Commands 1 to 3 are the connection exchanges and 4 is the first read, so answer 5 is the
    // second read's, sent with a bad CRC.
    faults.badCrc = sim::FaultTrigger::at(5); // the second read's answer
    ASSERT_NO_FATAL_FAILURE(startSimulator(model::QELMezvin, 0x30, faults));
    run(Via::Serial, model::QELMezvin, 0x30, LinkOperation::DownloadConfiguration);
    ASSERT_TRUE(received(5));
    // The tap sees five frames and the last one is bad. No success may be logged until the read
    // has been repeated.
    ASSERT_TRUE(answersArrived(5));
    EXPECT_EQ(replies.back().answer, AnswerState::Bad);
    EXPECT_TRUE(log.successes.isEmpty());
    // Moving the clock by 8000 lets the read be sent again. Its good answer carries the download
    // to the end, with the image intact.
    clock.advance(8000);
    ASSERT_TRUE(finished());
    ASSERT_EQ(log.successes, QList<LinkOperation>{LinkOperation::DownloadConfiguration});
    expectImageMatches(images.configuration, memoryRanges(MemoryArea::Configuration, model::QELMezvin, 0x30));
}

TEST_F(SimulatorSession, ShortIpReadsAreResentNotStored)
{
    sim::Faults faults;
    // Answer 4, the first read's, comes back shorter than asked.
    faults.shortRead = sim::FaultTrigger::at(4);
    ASSERT_NO_FATAL_FAILURE(startSimulator(model::QELVeskal, 0x30, faults));
    run(Via::Tcp, model::QELVeskal, 0x30, LinkOperation::DownloadConfiguration);
    ASSERT_TRUE(received(4));
    ASSERT_TRUE(answersArrived(4));
    // Progress still at 0 shows that the short answer was neither stored nor counted.
    EXPECT_EQ(log.progress, 0);
    // The read has to time out before it is resent, which is why the clock moves by 20000.
    clock.advance(20000);
    ASSERT_TRUE(finished());
    ASSERT_EQ(log.successes, QList<LinkOperation>{LinkOperation::DownloadConfiguration});
    expectImageMatches(images.configuration, memoryRanges(MemoryArea::Configuration, model::QELVeskal, 0x30));
}

TEST_F(SimulatorSession, DisconnectMidTransferReportsNoSuccessAndKeepsWhatArrived)
{
    sim::Faults faults;
    // Command 7 is the fourth read, the block 512-700.
    faults.disconnect = sim::FaultTrigger::at(7); // the fourth read
    ASSERT_NO_FATAL_FAILURE(startSimulator(model::QELVeskal, 0x30, faults));
    run(Via::Tcp, model::QELVeskal, 0x30, LinkOperation::DownloadConfiguration);
    ASSERT_TRUE(finished());
    EXPECT_TRUE(log.successes.isEmpty());
    EXPECT_EQ(session.failureText(), QStringLiteral("Desconectado"));
    // 0-188, 189-239 and 256-375 arrived; 512-700 did not.
    expectImageMatches(images.configuration, {{0, 239}, {256, 375}});
    // The image is checked for zeros there, so nothing of the lost block was written.
    EXPECT_EQ(images.configuration.mid(512, 189), QByteArray(189, '\0'));
}

TEST_F(SimulatorSession, MaximumTimeWaitsForTheTransferToFinish)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator(model::QELMezvin, 0x30));
    // Each progress step moves the clock by 20000, so the 60000 maximum passes during the
    // transfer. The session must still finish the download, then end as MaximumTime.
    QObject::connect(&session, &ConexaoSession::progressChanged, [&](qint64, qint64) { clock.advance(20000); });
    run(Via::Tcp, model::QELMezvin, 0x30, LinkOperation::DownloadConfiguration, 0, 60000);
    ASSERT_TRUE(waitFor([&] { return log.ended >= 0; }, 30000));
    EXPECT_EQ(log.successes, QList<LinkOperation>{LinkOperation::DownloadConfiguration});
    EXPECT_EQ(log.ended, ConexaoSession::MaximumTime);
    expectImageMatches(images.configuration, memoryRanges(MemoryArea::Configuration, model::QELMezvin, 0x30));
}

// A partition read's answer goes into the configuration record (bit 0 of
// the partition-enable byte, or the bytes read) and into the answer queue
// under the read's code. The IP trace shows the read's own address with its
// answer.
struct PartitionCase {
    const char *name;
    std::uint8_t model;
    Via via;
    // Passed to TXComandoPedeParticionamento to choose what is read.
    char which;
    int address;      // in the panel's memory
    int count;        // bytes read
    int recordOffset; // where they land in the record
    bool bit0Only;
};
void PrintTo(const PartitionCase &c, std::ostream *os)
{
    *os << c.name;
}

class PartitionRead : public SimulatorSession, public ::testing::WithParamInterface<PartitionCase> {};

TEST_P(PartitionRead, LandsInTheRecordAndTheQueue)
{
    const PartitionCase &c = GetParam();
    // Log=1 turns on the trace, so the TCP cases can look for their COM_*.TXT file in home.
    home.write("Qeltrix.INI", "[Comunicacao]\r\nLog=1\r\n");
    ASSERT_NO_FATAL_FAILURE(startSimulator(c.model));
    // Bit 0 set in the panel, other bits that the record must keep.
    QByteArray panelBytes;
    // The bytes are 0x41, 0x42 and on. The first one, 0x41, has bit 0 set and other bits set too.
    for (int i = 0; i < c.count; ++i)
        panelBytes.append(static_cast<char>(0x41 + i));
    ASSERT_TRUE(simulator.panel()->memory().write(c.address, panelBytes));
    // 0xF0 has bit 0 clear and the high bits set. In the bit0Only cases the byte must become 0xF0
    // | 1 = 0xF1: bit 0 is taken from the panel, and the record keeps its other bits rather than
    // taking 0x41.
    std::vector<std::uint8_t> record(3261, 0xF0);
    session.setConfigurationRecord([&] { return std::span<std::uint8_t>(record); });
    // The partition read is sent only after a Connect session has succeeded, and over the same
    // open link.
    run(c.via, c.model, 0x30, LinkOperation::Connect);
    ASSERT_TRUE(waitFor([&] { return !log.successes.isEmpty(); }));

    Result<link::PartitionRead> read = TXComandoPedeParticionamento(c.model, c.which);
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(session.sendPartitionRead(*read).ok());
    // The answer is waited for through the queue's write index. By the time it reaches 2, slot 1
    // holds this read's answer.
    ASSERT_TRUE(waitFor([&] { return session.answerQueue().writeIndex() == 2; }));

    if (c.bit0Only) {
        EXPECT_EQ(record[c.recordOffset], 0xF1);
        // The record byte after a single enable byte stays untouched.
        EXPECT_EQ(record[c.recordOffset + 1], 0xF0);
    } else {
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(record[c.recordOffset + i], 0x41 + i) << i;
        // The bytes on each side of the copied run keep 0xF0, so exactly count bytes landed, at
        // recordOffset.
        EXPECT_EQ(record[c.recordOffset + c.count], 0xF0);
    }
    EXPECT_EQ(record[c.recordOffset - 1], 0xF0);
    // The queue slot starts with the read's own code, which.
    EXPECT_EQ(session.answerQueue().slot(1)[0], static_cast<std::uint8_t>(c.which));
    EXPECT_EQ(session.answerQueue().slot(1)[2], 0x92);

    // The session is ended before the trace is read, and home must then hold exactly one COM_*.TXT
    // file.
    if (c.via == Via::Tcp) {
        session.SolicitaDesconexao();
        ASSERT_TRUE(waitFor([&] { return log.ended >= 0; }));
        const QStringList files = QDir(home.path()).entryList({"COM_*.TXT"});
        ASSERT_EQ(files.size(), 1);
        const QString trace = QString::fromLatin1(home.read(files.front()));
        // The address is written as 0x and four upper-case hex digits, so 0x0178 shows as
        // "0x0178". NBytes is count + 1, so the 32-byte zone read is expected as "NBytes: 33".
        const QString address = "0x" + QStringLiteral("%1").arg(c.address, 4, 16, QLatin1Char('0')).toUpper();
        EXPECT_TRUE(trace.contains(QStringLiteral("READ_EEPROM  NBytes: %1    %2").arg(c.count + 1).arg(address)))
            << trace.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, PartitionRead,
    ::testing::Values(PartitionCase{"CommonEnable", model::QELVeskal, Via::Tcp, '=', 0x02A3, 1, 503, true},
                      PartitionCase{"CommonZones", model::QELVeskal, Via::Serial, '>', 0x0100, 32, 240, false},
                      PartitionCase{"MezvinEnable", model::QELMezvin, Via::Serial, '=', 0x02A3, 1, 503, true},
                      PartitionCase{"MezvinZones", model::QELMezvin, Via::Tcp, '>', 0x0100, 32, 240, false},
                      PartitionCase{"FoskenKeypads", model::QELFosken, Via::Tcp, '?', 0x0178, 8, 2563, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SimulatorSession, ConnectionRefusedFails)
{
    TcpTransport closed(QStringLiteral("127.0.0.1"), 1);
    SessionSetup setup;
    setup.model = model::QELVeskal;
    setup.password = QStringLiteral("402615");
    ASSERT_TRUE(session.configure(setup).ok());
    session.IniciaConexao(closed);
    // The session has to end by itself; no clock advance is needed for a refused connection.
    ASSERT_TRUE(waitFor([&] { return log.ended >= 0; }));
    EXPECT_EQ(session.failureText(), QStringLiteral("Falha ao conectar"));
}

} // namespace
} // namespace qel::link
