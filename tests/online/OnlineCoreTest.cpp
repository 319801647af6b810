// The online machinery against the simulator over TCP on 127.0.0.1 and a
// pseudo-terminal, on a manual clock: the poll cycle and its pause, the
// operator's commands, the bypass flow and the end of the session.
#include "online/OnlineCore.h"

#include "OnlineCoreFixture.h"
#include "base/ModelCatalogue.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qel::online {
namespace {

using qel::test::drainPostedEvents;
using qel::test::waitFor;

// The first cycle reads the partition settings, then the function status,
// the troubles and the general status; the next cycle starts once more whole
// seconds than the pause (2 s over the modem, 4 s otherwise) have passed.
struct CycleCase {
    const char *name;
    Via via;
    link::ConnectionKind kind;
    qint64 nextCycleMs;
};
void PrintTo(const CycleCase &c, std::ostream *os)
{
    *os << c.name;
}

class PollCycle : public OnlineCoreTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(PollCycle, RunsInOrderWithItsPause)
{
    const CycleCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x30, c.via, c.kind));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(online(), (QList<QByteArray>{QByteArray::fromHex("041202a301"), QByteArray::fromHex("0412010020"),
                                           QByteArray::fromHex("021910"), QByteArray::fromHex("0114"),
                                           QByteArray::fromHex("0117")}));
    EXPECT_EQ(core.view().modelText, "QEL Veskal");

    clock.advance(c.nextCycleMs - 1);
    drainPostedEvents();
    EXPECT_EQ(online().size(), 5);
    clock.advance(1);
    ASSERT_TRUE(receivedOnline(8));
    ASSERT_TRUE(cycleDone());
    // The partition settings are read once per session.
    EXPECT_EQ(onlineCodes().mid(5), (QList<std::uint8_t>{25, 20, 23}));
}

INSTANTIATE_TEST_SUITE_P(
    Media, PollCycle,
    ::testing::Values(CycleCase{"Ethernet", Via::Tcp, link::ConnectionKind::Ethernet, 5000},
                      CycleCase{"SerialCable", Via::Serial, link::ConnectionKind::SerialPort, 5000},
                      CycleCase{"PhoneModem", Via::Serial, link::ConnectionKind::PhoneModem, 3000}),
    [](const auto &info) { return std::string(info.param.name); });

// While another page is shown nothing is sent; back on the page the next
// cycle comes at most a pause later.
TEST_F(OnlineCoreTest, AHiddenPageSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x30));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    core.setPageVisible(false);
    EXPECT_FALSE(session.onlinePageVisible());
    clock.advance(60000);
    drainPostedEvents();
    EXPECT_EQ(online().size(), 5);
    core.setPageVisible(true);
    clock.advance(5000);
    ASSERT_TRUE(receivedOnline(8));
}

// The partition reads fill the configuration record, and the partition mode
// follows bit 0 of its byte 503.
TEST_F(OnlineCoreTest, ThePartitionReadsSetThePartitionMode)
{
    beforeConnect = [](sim::SimPanel &p) { ASSERT_TRUE(p.memory().write(0x2A3, QByteArray(1, '\x01'))); };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x30));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(record[503] & 1, 1);
    EXPECT_TRUE(core.view().partitioned);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(record.data()) + 240, 32),
              simulator.panel()->memory().read(0x100, 32));
}

// Arm and disarm: the selection sent, and the history code of an accepted
// command by partition mode, selection and the state shown when it was sent.
struct ArmCase {
    const char *name;
    bool partitioned;
    std::uint8_t armedBefore; // partitions armed in the panel
    std::uint8_t selection;
    int history;
};
void PrintTo(const ArmCase &c, std::ostream *os)
{
    *os << c.name;
}

class ArmDisarm : public OnlineCoreTest, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(ArmDisarm, IsRecordedWithItsHistoryCode)
{
    const ArmCase &c = GetParam();
    beforeConnect = [&c](sim::SimPanel &p) {
        ASSERT_TRUE(p.memory().write(0x2A3, QByteArray(1, c.partitioned ? '\x01' : '\x00')));
        p.live().armed = c.armedBefore;
    };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x30));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    core.setSelection(c.selection);
    ASSERT_TRUE(core.armDisarm());
    ASSERT_TRUE(receivedOnline(6));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(online().last(), QByteArray::fromHex("0216") + char(c.selection));
    EXPECT_EQ(history, QList<int>{c.history});
}

INSTANTIATE_TEST_SUITE_P(Codes, ArmDisarm,
                         ::testing::Values(ArmCase{"Completo", false, 0, 0, 80}, ArmCase{"Noturno", false, 0, 1, 81},
                                           ArmCase{"CompletoOff", false, 3, 0, 85},
                                           ArmCase{"PartitionA", true, 0, 1, 82},
                                           ArmCase{"PartitionBWhileBIsDisarmed", true, 1, 2, 83},
                                           ArmCase{"BothOn", true, 0, 0, 84}, ArmCase{"PartitionAOff", true, 1, 1, 87},
                                           ArmCase{"BothOff", true, 3, 0, 89}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OnlineCoreTest, ARefusedArmingWarnsAndRecordsNothing)
{
    beforeConnect = [](sim::SimPanel &p) { p.setZoneOpen(5, true); };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x30));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    EXPECT_TRUE(core.view().open[4]);
    QSignalSpy warnings(&core, &OnlineCore::warning);
    ASSERT_TRUE(core.armDisarm());
    ASSERT_TRUE(waitFor([&] { return warnings.size() == 1; }));
    EXPECT_EQ(warnings[0][0].toString(), "Aviso");
    EXPECT_EQ(warnings[0][1].toString(), "Existem zonas abertas.\nOperação não realizada");
    EXPECT_TRUE(history.isEmpty());
    EXPECT_TRUE(core.armEnabled());
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

// While a command waits to go out, another click is ignored: a bypass the
// dialog asked for is never dropped for it.
TEST_F(OnlineCoreTest, AClickWhileACommandIsPendingIsIgnored)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x30));
    ASSERT_TRUE(receivedOnline(1)); // the first partition read is in flight
    core.bypassChosen({QStringLiteral("05")});
    EXPECT_EQ(core.pending(), OnlineCore::BypassZones);
    EXPECT_FALSE(core.armEnabled());
    EXPECT_FALSE(core.armDisarm());
    EXPECT_FALSE(core.clearAlarms());
    EXPECT_EQ(core.pending(), OnlineCore::BypassZones);
    ASSERT_TRUE(waitFor([&] { return onlineCodes().contains(27); }));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(history, QList<int>{91});
    EXPECT_FALSE(onlineCodes().contains(22));
}

// "Anulação de zonas": the panel's bypasses are read and come up selected;
// "&Ok" sends the chosen zones.
TEST_F(OnlineCoreTest, BypassRoundTrip)
{
    beforeConnect = [](sim::SimPanel &p) {
        p.live().bypassed.set(2);
        p.live().bypassed.set(11);
    };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x30));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    QSignalSpy dialog(&core, &OnlineCore::bypassDialogRequested);
    QSignalSpy report(&core, &OnlineCore::bypassReportArrived);
    ASSERT_TRUE(core.startBypass());
    EXPECT_FALSE(core.bypassEnabled());
    ASSERT_TRUE(waitFor([&] { return report.size() == 1; }));
    EXPECT_EQ(online().last(), QByteArray::fromHex("011d"));
    clock.advance(OnlineCore::kBypassDialogDelayMs);
    EXPECT_EQ(dialog.size(), 1);
    EXPECT_EQ(core.bypassSelection(), (QStringList{"03", "12"}));
    EXPECT_EQ(core.bypassedFlags()[2], 1);
    EXPECT_EQ(core.bypassedFlags()[11], 1);
    EXPECT_EQ(core.bypassedFlags()[4], 0);

    core.bypassChosen({QStringLiteral("05"), QStringLiteral("12")});
    ASSERT_TRUE(waitFor([&] { return history == QList<int>{91}; }));
    EXPECT_EQ(online().last(), QByteArray::fromHex("071b100800000000"));
    EXPECT_TRUE(simulator.panel()->live().bypassed.test(4));
    EXPECT_TRUE(simulator.panel()->live().bypassed.test(11));
    EXPECT_FALSE(simulator.panel()->live().bypassed.test(2));
    EXPECT_TRUE(core.bypassEnabled());
}

// Below firmware 0x30 the dialog opens without reading the bypasses first.
TEST_F(OnlineCoreTest, BeforeFirmware30TheBypassesAreNotRead)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x2F));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    QSignalSpy dialog(&core, &OnlineCore::bypassDialogRequested);
    ASSERT_TRUE(core.startBypass());
    EXPECT_EQ(core.pending(), 0);
    clock.advance(OnlineCore::kBypassDialogDelayMs);
    EXPECT_EQ(dialog.size(), 1);
    drainPostedEvents();
    EXPECT_FALSE(onlineCodes().contains(29));
    core.bypassCancelled();
    EXPECT_TRUE(core.bypassEnabled());
}

TEST_F(OnlineCoreTest, TheClockCommandCarriesPackedBcd)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x30));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    ASSERT_TRUE(core.setClock(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58))));
    ASSERT_TRUE(waitFor([&] { return history == QList<int>{75}; }));
    EXPECT_EQ(online().last(), QByteArray::fromHex("0818251231235958"
                                                   "03"));
    EXPECT_EQ(simulator.panel()->live().clock, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58), Qt::UTC));
}

// The outputs' group shows from firmware 0x12.
struct OutputsCase {
    std::uint8_t firmware;
    bool visible;
};
class Outputs : public OnlineCoreTest, public ::testing::WithParamInterface<OutputsCase> {};

TEST_P(Outputs, ShowFromFirmware12)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, GetParam().firmware));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(core.view().pgmGroupVisible, GetParam().visible);
    EXPECT_EQ(core.pgmEnabled(1), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Firmware, Outputs, ::testing::Values(OutputsCase{0x11, false}, OutputsCase{0x12, true}));

TEST_F(OnlineCoreTest, SirenAndOutputsFollowTheFunctionStatus)
{
    beforeConnect = [](sim::SimPanel &p) {
        p.live().siren = true;
        p.setOutput(2, true);
    };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x30));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    EXPECT_TRUE(core.view().siren);
    EXPECT_FALSE(core.view().pgm[0]);
    EXPECT_TRUE(core.view().pgm[1]);
    ASSERT_TRUE(core.sirenOff());
    ASSERT_TRUE(waitFor([&] { return !core.view().siren; }));
    EXPECT_EQ(online().last(), QByteArray::fromHex("021940"));
    EXPECT_FALSE(core.sirenOffEnabled());
    ASSERT_TRUE(core.switchPgm(1));
    ASSERT_TRUE(waitFor([&] { return core.view().pgm[0]; }));
    EXPECT_EQ(online().last(), QByteArray::fromHex("021960"));
}

// Another firmware in the status answer is stored with the client; a store
// that fails is said in the status bar and the polling goes on.
TEST_F(OnlineCoreTest, AFailedFirmwareStoreIsReportedAndPollingGoesOn)
{
    firmwareStore = makeError(QStringLiteral("banco indisponível"));
    QSignalSpy status(&core, &OnlineCore::statusMessage);
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x31, Via::Tcp, link::ConnectionKind::Ethernet, 0x30));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(storedFirmware, QList<std::uint8_t>{0x31});
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status[0][0].toString().contains("banco indisponível"));
    EXPECT_EQ(core.view().firmwareText, "3.10");
    clock.advance(5000);
    ASSERT_TRUE(receivedOnline(8));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(storedFirmware.size(), 1); // the firmware is now the panel's
}

// QEL Fosken: the bus devices are read from version 3.80 ("3.10" compares
// below "3.8" as text).
struct BusCase {
    std::uint8_t firmware;
    bool busPage;
};
class BusPage : public OnlineCoreTest, public ::testing::WithParamInterface<BusCase> {};

TEST_P(BusPage, ShowsFromVersion380)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELFosken, GetParam().firmware));
    const qsizetype firstCycle = GetParam().busPage ? 7 : 6; // three partition reads first
    ASSERT_TRUE(receivedOnline(firstCycle));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(core.view().busPageVisible, GetParam().busPage);
    EXPECT_EQ(onlineCodes().contains(35), GetParam().busPage);
    if (GetParam().busPage) {
        EXPECT_EQ(online().last(), QByteArray::fromHex("0123"));
        EXPECT_TRUE(core.view().busDevicesKnown);
        EXPECT_TRUE(core.view().busDevices.keypads[0]);
    }
    EXPECT_EQ(core.view().zoneCount, 64);
}

INSTANTIATE_TEST_SUITE_P(Firmware, BusPage, ::testing::Values(BusCase{0x3A, false}, BusCase{0x38, true}));

TEST_F(OnlineCoreTest, FoskenTracesItsStatusUnderTheFoldedClientName)
{
    trace = true;
    clientName = QStringLiteral("Loja ../Centro");
    ASSERT_NO_FATAL_FAILURE(connect(model::QELFosken, 0x50));
    ASSERT_TRUE(receivedOnline(7));
    ASSERT_TRUE(cycleDone());
    const QStringList files = QDir(home.path()).entryList({"ON_*.TXT"});
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith("ON_LojaCentro_")) << files[0].toStdString();
    const QString text = QString::fromLatin1(home.read(files[0]));
    EXPECT_TRUE(text.contains("Tratando status\r\nDados: 97 41 50 ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Fim tratando status"));
}

TEST_F(OnlineCoreTest, DisconnectHangsUpAndEnds)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x30));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    QSignalSpy ended(&core, &OnlineCore::ended);
    core.requestDisconnect();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(core.running());
    ASSERT_TRUE(waitFor([&] { return onlineCodes().contains(21); }));
    ASSERT_TRUE(waitFor([&] { return !session.linkUp(); }));
}

TEST_F(OnlineCoreTest, ALostSessionEndsThePolling)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELVeskal, 0x30));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    QSignalSpy ended(&core, &OnlineCore::ended);
    session.CancelaConexao();
    ASSERT_TRUE(waitFor([&] { return ended.size() == 1; }));
}

} // namespace
} // namespace qel::online
