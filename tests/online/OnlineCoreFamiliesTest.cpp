// The online pages of QEL Mezvin / QEL Drumel, QEL Nortak and the GPRS
// communicator against the simulator over TCP on 127.0.0.1, on a manual
// clock: their poll cycles, answers, commands and time-outs.
#include "OnlineCoreFixture.h"
#include "base/ModelCatalogue.h"

#include <QSignalSpy>

namespace qel::online {
namespace {

using qel::test::drainPostedEvents;

// Memory reads (the partition reads) go out as command 18.
constexpr std::uint8_t kRead = 18;

class MezvinCore : public OnlineCoreTest {};

// A cycle: the partition reads once per session, then the function status,
// the troubles (command 52), the general status and the wireless zones;
// above firmware 0x17 the wireless sensors too. The next cycle comes after
// the pause.
struct MezvinCycle {
    std::uint8_t firmware;
    QList<std::uint8_t> cycle;
};
class MezvinPollCycle : public OnlineCoreTest, public ::testing::WithParamInterface<MezvinCycle> {};

TEST_P(MezvinPollCycle, ByFirmware)
{
    const MezvinCycle &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, c.firmware));
    const qsizetype first = 3 + c.cycle.size();
    ASSERT_TRUE(receivedOnline(first));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(onlineCodes(), (QList<std::uint8_t>{kRead, kRead, kRead} + c.cycle));
    EXPECT_EQ(core.view().modelText, ModelName(model::QELMezvin));
    EXPECT_TRUE(core.view().wirelessZonesKnown);
    EXPECT_EQ(core.view().sensorsKnown, c.firmware > 0x17);

    clock.advance(4999);
    drainPostedEvents();
    EXPECT_EQ(online().size(), first);
    clock.advance(1);
    ASSERT_TRUE(receivedOnline(first + c.cycle.size()));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(onlineCodes().mid(first), c.cycle);
}

INSTANTIATE_TEST_SUITE_P(Firmware, MezvinPollCycle,
                         ::testing::Values(MezvinCycle{0x17, {25, 52, 23, 53}},
                                           MezvinCycle{0x20, {25, 52, 23, 53, 54}}),
                         [](const auto &info) { return "Firmware" + std::to_string(info.param.firmware); });

// While "Status" is shown the cycle keeps going through its items (network,
// cellular, bus devices, connections, then back to the wireless sensors)
// without the main status; leaving the page ends the cycle.
TEST_F(MezvinCore, TheStatusPageIsRefreshedContinuously)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELDrumel, 0x31));
    core.setFramePage(FramePage::Status);
    ASSERT_TRUE(receivedOnline(3 + 5 + 4 + 5));
    EXPECT_EQ(onlineCodes().mid(3, 14), (QList<std::uint8_t>{25, 52, 23, 53, 54, 49, 50, 35, 48, 54, 49, 50, 35, 48}));
    const OnlineView &v = core.view();
    EXPECT_TRUE(v.networkKnown && v.cellularKnown && v.mezvinBusKnown && v.connectionsKnown);
    EXPECT_EQ(v.network.ip, (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
    EXPECT_EQ(v.cellular.module, 1);
    EXPECT_EQ(v.connections.ethernet, (std::array<bool, 3>{true, false, true}));

    core.setFramePage(FramePage::Main);
    ASSERT_TRUE(cycleDone());
    const qsizetype sent = online().size();
    clock.advance(5000);
    ASSERT_TRUE(receivedOnline(sent + 5));
    EXPECT_EQ(onlineCodes().mid(sent, 5), (QList<std::uint8_t>{25, 52, 23, 53, 54}));
}

// Troubles come from command 52's 19 bytes; with BytesTrouble the raw bytes
// are listed first.
TEST_F(MezvinCore, TroublesOfCommand52)
{
    troubleBytes = true;
    beforeConnect = [](sim::SimPanel &p) {
        p.setTrouble(0, true);   // mains
        p.setTrouble(144, true); // short circuit on zone 11
    };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x20));
    ASSERT_TRUE(receivedOnline(8));
    ASSERT_TRUE(cycleDone());
    const QStringList &t = core.view().troubles;
    ASSERT_EQ(t.size(), 19 + 2);
    EXPECT_EQ(t.first(), "Byte 01: 01 00000001");
    EXPECT_EQ(t.at(18), "Byte 19: 01 00000001");
    EXPECT_EQ(t.at(19), "Falta de rede elétrica");
    EXPECT_EQ(t.at(20), "Curto-circuito na zona 11");
}

// The partition choice comes from the configuration; the byte sent is the
// choice's, and the history is that of TFrameOnline's selection.
TEST_F(MezvinCore, ArmsTheChosenPartition)
{
    record[503] = 0x01;
    beforeConnect = [](sim::SimPanel &p) {
        ASSERT_TRUE(p.memory().write(0x2A3, QByteArray(1, '\x01'))); // partitioned
    };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x20));
    ASSERT_TRUE(receivedOnline(8));
    ASSERT_TRUE(cycleDone());
    // The partition reads brought the panel's zones of A and B into the
    // record; these are the operator's.
    std::fill_n(record.begin() + 240, 16, 0);
    std::fill_n(record.begin() + 2563, 6, 0);
    record[240] = 0x01;  // zone 1 in A
    record[248] = 0x02;  // zone 2 in B
    record[2563] = 0x01; // zone 1 is a stay zone
    core.AtualizaParticionamento();
    const OnlineView &v = core.view();
    ASSERT_TRUE(v.partitioned);
    EXPECT_EQ(v.choice, MezvinChoice::AB);
    EXPECT_TRUE(v.choices.enabled[static_cast<int>(MezvinChoice::StayA)]);
    EXPECT_FALSE(v.choices.enabled[static_cast<int>(MezvinChoice::StayB)]);

    core.setChoice(MezvinChoice::StayB); // not enabled: ignored
    EXPECT_EQ(v.choice, MezvinChoice::AB);
    core.setChoice(MezvinChoice::StayA);
    ASSERT_TRUE(core.armDisarm());
    ASSERT_TRUE(receivedOnline(9));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(online().last(), QByteArray::fromHex("021610"));
    EXPECT_EQ(simulator.panel()->live().armed, 0x01);
    EXPECT_EQ(history, QList<int>{82}); // partition A armed
}

// QEL Drumel has one partition whatever its configuration's flag says: it
// arms "Completo" and records it so.
TEST_F(MezvinCore, DrumelIsNeverPartitioned)
{
    record[503] = 0x01;
    beforeConnect = [](sim::SimPanel &p) { ASSERT_TRUE(p.memory().write(0x2A3, QByteArray(1, '\x01'))); };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELDrumel, 0x20));
    ASSERT_TRUE(receivedOnline(8));
    ASSERT_TRUE(cycleDone());
    EXPECT_FALSE(core.view().partitioned);
    EXPECT_EQ(core.view().choice, MezvinChoice::Full);
    ASSERT_TRUE(core.armDisarm());
    ASSERT_TRUE(receivedOnline(9));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(online().last(), QByteArray::fromHex("021603"));
    EXPECT_EQ(history, QList<int>{80});
}

// The reset page: nothing without an option; the reset of the programming
// only for levels 1 and 2; the answer ends the session.
TEST_F(MezvinCore, ResetCommands)
{
    level = 3;
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x30));
    ASSERT_TRUE(receivedOnline(8));
    ASSERT_TRUE(cycleDone());
    ASSERT_TRUE(core.resetPageShown());
    EXPECT_FALSE(core.sendReset(0));
    EXPECT_FALSE(core.sendReset(5)); // not an option of the page
    EXPECT_FALSE(core.sendReset(kResetProgramming));
    EXPECT_EQ(core.pending(), 0);
    EXPECT_TRUE(core.resetEnabled());

    QSignalSpy ended(&core, &OnlineCore::ended);
    ASSERT_TRUE(core.sendReset(3));
    ASSERT_TRUE(receivedOnline(9));
    EXPECT_EQ(online().last(), QByteArray::fromHex("023903"));
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return onlineCodes().last() == 21; })); // hung up
}

TEST_F(MezvinCore, ResetOfTheProgrammingForLevel2)
{
    level = 2;
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x30));
    ASSERT_TRUE(receivedOnline(8));
    ASSERT_TRUE(cycleDone());
    ASSERT_TRUE(core.sendReset(kResetProgramming));
    ASSERT_TRUE(receivedOnline(9));
    EXPECT_EQ(online().at(8), QByteArray::fromHex("02390a"));
}

// The firmware download: the start command by firmware, then on the
// "Firmware" page only the progress, once a second, until the panel reports
// the end; the session ends with a box either way.
struct DownloadCase {
    const char *name;
    std::uint8_t firmware;
    QByteArray start;
    bool fail;
};
class MezvinDownload : public OnlineCoreTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(MezvinDownload, RunsToTheEnd)
{
    const DownloadCase &c = GetParam();
    level = 3;
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, c.firmware));
    const qsizetype cycle = c.firmware > 0x17 ? 8 : 7;
    ASSERT_TRUE(receivedOnline(cycle));
    ASSERT_TRUE(cycleDone());
    EXPECT_FALSE(core.firmwareDownloadEnabled()); // level 3
    EXPECT_FALSE(core.startFirmwareDownload());
    level = 1;
    EXPECT_FALSE(core.startFirmwareDownload(1)); // BETA only with DownloadDEV
    core.setFramePage(FramePage::Firmware);
    ASSERT_TRUE(core.startFirmwareDownload());
    ASSERT_TRUE(receivedOnline(cycle + 2));
    EXPECT_EQ(online().at(cycle), c.start);
    EXPECT_EQ(onlineCodes().at(cycle + 1), 37);
    ASSERT_TRUE(quiet());
    EXPECT_TRUE(core.view().downloadRunning);
    EXPECT_EQ(core.view().downloadPercent, 25);
    if (c.fail)
        simulator.panel()->setDownloadFails(true);
    QSignalSpy info(&core, &OnlineCore::information);
    QSignalSpy warn(&core, &OnlineCore::warning);
    QSignalSpy ended(&core, &OnlineCore::ended);
    for (int second = 0; second < 3 && ended.isEmpty(); ++second) {
        const qsizetype sent = online().size();
        clock.advance(999);
        drainPostedEvents();
        EXPECT_EQ(online().size(), sent); // once a second
        clock.advance(1);
        ASSERT_TRUE(receivedOnline(sent + 1));
        ASSERT_TRUE(waitFor([&] { return core.awaited() == 0 || !ended.isEmpty(); }));
    }
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(info.size(), c.fail ? 0 : 1);
    ASSERT_EQ(warn.size(), c.fail ? 1 : 0);
    const QList<QVariant> box = c.fail ? warn.first() : info.first();
    EXPECT_EQ(box.at(0).toString(), c.fail ? "Erro" : "Informação");
    EXPECT_EQ(box.at(1).toString(), c.fail ? "Ocorreu erro na atualização da nova versão.\r"
                                             "Verifique a conexão e refaça o processo."
                                           : "Download da nova versão concluído.\rAguarde a central reiniciar.");
    // Nothing but the progress went out on the firmware page, then the
    // hang-up.
    ASSERT_TRUE(waitFor([&] { return onlineCodes().last() == 21; }));
    const QList<std::uint8_t> codes = onlineCodes();
    for (qsizetype i = cycle + 1; i + 1 < codes.size(); ++i)
        EXPECT_EQ(codes.at(i), 37);
    EXPECT_FALSE(core.view().downloadRunning);
}

INSTANTIATE_TEST_SUITE_P(Cases, MezvinDownload,
                         ::testing::Values(DownloadCase{"Before18", 0x17, QByteArray::fromHex("0124"), false},
                                           DownloadCase{"WithVariant", 0x20, QByteArray::fromHex("022800"), false},
                                           DownloadCase{"Failed", 0x20, QByteArray::fromHex("022800"), true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A request left unanswered is given up and the polling goes on.
TEST_F(MezvinCore, AnUnansweredRequestIsGivenUp)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x20));
    // The general status (the 6th request) goes unanswered.
    simulator.panel()->faults().neverAnswer = sim::FaultTrigger::at(static_cast<int>(connected) + 6);
    ASSERT_TRUE(receivedOnline(6));
    ASSERT_EQ(core.awaited(), 23);
    for (int i = 0; i < 6 && !onlineCodes().contains(54); ++i) {
        clock.advance(OnlineCore::kAnswerTimeoutMs);
        drainPostedEvents();
        waitFor([&] { return onlineCodes().contains(54); }, 200);
    }
    // The cycle went on past the lost answer.
    EXPECT_TRUE(onlineCodes().contains(54)) << ::testing::PrintToString(onlineCodes());
}

class NortakCore : public OnlineCoreTest {};

// The cycle: the partition-enable read (panel address 675), the function
// status, the troubles and the status of 250 zones; the bus devices from
// version 1.8. Zones above 64 are shown.
TEST_F(NortakCore, PollCycleAndZonesAbove64)
{
    beforeConnect = [](sim::SimPanel &p) {
        p.setZoneOpen(65, true);
        p.setZoneOpen(250, true);
        p.setZoneViolated(200, true);
        p.setTrouble(30, true); // an empty entry
        p.setTrouble(48, true);
        p.setOutput(2, true); // expander output 2
    };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x18));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(onlineCodes(), (QList<std::uint8_t>{kRead, 25, 20, 23, 35}));
    EXPECT_EQ(online().first(), QByteArray::fromHex("0512") + QByteArray::fromHex("0002a301"));
    const OnlineView &v = core.view();
    EXPECT_EQ(v.modelText, "QEL Nortak");
    ASSERT_EQ(v.open.size(), 250u);
    EXPECT_TRUE(v.open[64]);
    EXPECT_TRUE(v.open[249]);
    EXPECT_TRUE(v.violated[199]);
    EXPECT_EQ(std::count(v.open.begin(), v.open.end(), true), 2);
    EXPECT_EQ(v.troubles, QStringList{"Corte do fio da sirene"});
    EXPECT_TRUE(v.pgm[2]); // tag 3 = PGM2 do MDP1
    EXPECT_FALSE(v.pgm[1]);
    EXPECT_TRUE(v.busPageVisible);
    EXPECT_TRUE(v.busDevicesKnown);
}

TEST_F(NortakCore, BeforeVersion18NoBusDevices)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x17));
    ASSERT_TRUE(receivedOnline(4));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(onlineCodes(), (QList<std::uint8_t>{kRead, 25, 20, 23}));
    EXPECT_FALSE(core.view().busPageVisible);
}

// Partitioned: the boxes of the partitions with zones (any of their 32 zone
// bytes) are sent as a mask and any armed partition A..H counts as armed.
// Not partitioned the whole panel is armed.
TEST_F(NortakCore, ArmsPartitionsAToH)
{
    beforeConnect = [](sim::SimPanel &p) { ASSERT_TRUE(p.memory().write(0x2A3, QByteArray(1, '\x01'))); };
    record[41 + 32 * 7 + 31] = 0x80; // partition H: zone 256's byte only
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x18));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    const OnlineView &v = core.view();
    EXPECT_EQ(record[0] & 1, 1);
    ASSERT_TRUE(v.partitioned);
    EXPECT_TRUE(v.partitionHasZones[7]);
    EXPECT_FALSE(v.partitionHasZones[0]);
    core.setSelection(0x81); // A has no zones: left out
    ASSERT_TRUE(core.armDisarm());
    ASSERT_TRUE(receivedOnline(6));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(online().last(), QByteArray::fromHex("021680"));
    EXPECT_EQ(simulator.panel()->live().armed, 0x80);
    // The bus devices are read once: the next cycles have three requests.
    clock.advance(5000);
    ASSERT_TRUE(receivedOnline(9));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(v.armedBits, 0x80);
    EXPECT_TRUE(v.arm.armed);
}

TEST_F(NortakCore, NotPartitionedArmsTheWholePanel)
{
    beforeConnect = [](sim::SimPanel &p) { ASSERT_TRUE(p.memory().write(0x2A3, QByteArray(1, '\x00'))); };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x18));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    EXPECT_FALSE(core.view().partitioned);
    ASSERT_TRUE(core.armDisarm());
    ASSERT_TRUE(receivedOnline(6));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(online().last(), QByteArray::fromHex("021601"));
    EXPECT_EQ(history, QList<int>{80});
}

// Outputs: the siren and the panel's own output through the function
// status, the expander and wireless outputs by number (tag - 1).
TEST_F(NortakCore, OutputCommands)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x18));
    ASSERT_TRUE(receivedOnline(5));
    ASSERT_TRUE(cycleDone());
    struct Case {
        int tag;
        QByteArray sent;
    };
    for (const Case &c : {Case{1, QByteArray::fromHex("021960")}, Case{2, QByteArray::fromHex("031e0100")},
                          Case{17, QByteArray::fromHex("031e1000")}, Case{32, QByteArray::fromHex("031e1f00")}}) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(core.pgmEnabled(c.tag));
        const qsizetype sent = online().size();
        ASSERT_TRUE(core.switchPgm(c.tag));
        EXPECT_FALSE(core.pgmEnabled(c.tag));
        ASSERT_TRUE(receivedOnline(sent + 1));
        ASSERT_TRUE(quiet());
        EXPECT_EQ(online().last(), c.sent);
        EXPECT_TRUE(core.pgmEnabled(c.tag));
    }
    EXPECT_FALSE(core.pgmEnabled(33));
    clock.advance(5000);
    ASSERT_TRUE(receivedOnline(online().size() + 3));
    ASSERT_TRUE(cycleDone());
    EXPECT_TRUE(core.view().pgm[0]);  // the panel's own
    EXPECT_TRUE(core.view().pgm[1]);  // PGM1 do MDP1
    EXPECT_TRUE(core.view().pgm[16]); // PGM4 do MDP4
}

class GprsCore : public OnlineCoreTest {};

// The communicator's status once at start and then every 15 s; its output
// and line take the inverse of their LEDs, and the new state is asked for
// at once.
TEST_F(GprsCore, StatusEvery15SecondsAndItsTwoSwitches)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELGalvir, 0x31));
    ASSERT_TRUE(receivedOnline(1));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(online(), QList<QByteArray>{QByteArray::fromHex("011f")});
    const OnlineView &v = core.view();
    ASSERT_TRUE(v.gprsKnown);
    EXPECT_EQ(v.modelText, "QEL Galvir");
    EXPECT_EQ(v.gprs.imei, "356938035643809");
    EXPECT_TRUE(v.gprs.lineSwitchLed);
    EXPECT_FALSE(v.gprs.pgmLed);
    EXPECT_FALSE(core.armEnabled());
    EXPECT_FALSE(core.bypassEnabled());

    clock.advance(14999);
    drainPostedEvents();
    EXPECT_EQ(online().size(), 1);
    clock.advance(1);
    ASSERT_TRUE(receivedOnline(2));
    ASSERT_TRUE(quiet());

    ASSERT_TRUE(core.gprsSwitchPgm());
    ASSERT_TRUE(receivedOnline(4));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(online().at(2), QByteArray::fromHex("021e01"));
    EXPECT_EQ(onlineCodes().at(3), 31);
    EXPECT_TRUE(v.gprs.pgmLed);

    ASSERT_TRUE(core.gprsSwitchLine());
    ASSERT_TRUE(receivedOnline(6));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(online().at(4), QByteArray::fromHex("021d00"));
    EXPECT_FALSE(v.gprs.lineSwitchLed);
}

} // namespace
} // namespace qel::online
