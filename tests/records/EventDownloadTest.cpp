// An event download end to end: the simulator's ring (wrapped past 256
// records) over TCP on 127.0.0.1 and over a pseudo-terminal, stored in a real
// database, reopened and exported.
#include "records/EventsCore.h"

#include "base/Clock.h"
#include "base/ModelCatalogue.h"
#include "history/TableExport.h"
#include "link/io/SerialTransport.h"
#include "link/io/TcpTransport.h"
#include "link/session/ConexaoSession.h"
#include "sim/PanelMemory.h"
#include "sim/SimSerialPanel.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/QelTestDatabase.h"
#include "support/SimulatorSupport.h"
#include "support/Waiting.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qel::records {
namespace {

using qel::test::waitFor;

enum class Via { Tcp, Serial };

struct DownloadCase {
    const char *name;
    Via via;
    std::uint8_t model;
    std::uint8_t firmware;
    QByteArray alarmText; // code 0x82 in the model's table
};
void PrintTo(const DownloadCase &c, std::ostream *os)
{
    *os << c.name;
}

class EventDownload : public test::QelDatabaseTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(EventDownload, StoreReopenAndExport)
{
    const DownloadCase &c = GetParam();
    sim::Simulator simulator;
    sim::SimulatorOptions options;
    options.panel.model = c.model;
    options.panel.firmware = c.firmware;
    options.seed = 3;
    options.tcpPort = 0;
    options.serial = c.via == Via::Serial;
    ASSERT_NO_FATAL_FAILURE(test::startSimulator(simulator, options));
    // 300 events on top of the seeded ones: the ring wraps. The newest is an
    // alarm on zone 33 of partition 2.
    sim::PanelMemory &memory = simulator.panel()->memory();
    const QDateTime start(QDate(2026, 5, 1), QTime(8, 0, 0), QTimeZone::utc());
    for (int i = 0; i < 299; ++i)
        memory.appendEvent(0x82, 1 + i % 40, 1, start.addSecs(60LL * i), c.firmware);
    memory.appendEvent(0x82, 33, 2, QDateTime(QDate(2026, 6, 30), QTime(23, 15, 7), QTimeZone::utc()), c.firmware);
    const int pointer = memory.eventPointer();

    ManualClock clock;
    link::MemoryImages images;
    link::ConexaoSession session{clock, images};
    std::unique_ptr<link::Transport> transport;
    if (c.via == Via::Tcp)
        transport = std::make_unique<link::TcpTransport>(QStringLiteral("127.0.0.1"), simulator.tcp()->port());
    else
        transport = std::make_unique<link::SerialTransport>(simulator.serial()->path(), 9600);
    link::SessionSetup setup =
        test::simulatorSetup(link::LinkOperation::DownloadEvents,
                             c.via == Via::Tcp ? link::ConnectionKind::Ethernet : link::ConnectionKind::SerialPort);
    setup.model = c.model;
    setup.firmware = c.firmware;
    ASSERT_TRUE(session.configure(setup).ok());
    bool done = false;
    QObject::connect(&session, &link::ConexaoSession::succeeded, &session, [&done] { done = true; });
    session.IniciaConexao(*transport);
    ASSERT_TRUE(waitFor([&] { return done; }, 60000));

    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    EventsHost host;
    host.database = [this] { return db(); };
    host.operatorCode = [] { return qint64{1}; };
    EventsCore core(host);
    ASSERT_TRUE(core.setClient(client, c.model, QStringLiteral("LOJA")));
    // The connect itself logged a remote access: the ring moved on by one.
    ASSERT_TRUE(core.downloaded(images.configuration, c.firmware));
    ASSERT_FALSE(core.hasUnstored());
    ASSERT_EQ(core.downloads().size(), 1);

    core.clear();
    ASSERT_TRUE(core.show(core.downloads().front().code));
    const std::vector<EventLine> &lines = core.lines();
    ASSERT_EQ(lines.size(), 256u);
    // Every record is in use after the wrap; the alarm of 30/06 is the newest
    // by date.
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const EventLine &l) { return l.inUse; }));
    EXPECT_EQ(lines.front().dateTime, "30/06/2026 23:15:07");
    EXPECT_EQ(lines.front().zoneOrUser, "33");
    EXPECT_EQ(lines.front().partition, "2");
    // The rows follow the panel's write pointer: the alarm was written just
    // before the connect's own record, which is the newest by position.
    EXPECT_EQ(lines.front().row, 255);
    EXPECT_EQ(lines.front().index, pointer - 1 < 0 ? 255 : pointer - 1);

    const QString csvPath = home.file(QStringLiteral("LOJA.CSV"));
    ASSERT_TRUE(saveExportFile(csvPath, tableToCsv(core.table())));
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> csvLines = csv.readAll().split('\n');
    ASSERT_GE(csvLines.size(), 257);
    EXPECT_TRUE(csvLines[0].contains("Data e hor\xc3\xa1rio"));
    EXPECT_EQ(csvLines[1].trimmed(), "255,30/06/2026 23:15:07," + c.alarmText + ",33,2,2");
}

INSTANTIATE_TEST_SUITE_P(Links, EventDownload,
                         ::testing::Values(DownloadCase{"VeskalOverTcp", Via::Tcp, model::QELVeskal, 0x30, "Disparo"},
                                           DownloadCase{"MezvinOverSerial", Via::Serial, model::QELMezvin, 0x30,
                                                        "Disparo de Zona"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace qel::records
