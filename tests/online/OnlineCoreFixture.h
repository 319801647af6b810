/*
 * Provides a test fixture that starts a simulated panel, opens a ConexaoSession to it and attaches
 * an OnlineCore that polls on a ManualClock. connect() must run first: it brings the link up,
 * records how many blocks the panel had already received, and only then starts the core, so
 * online() and onlineCodes() cover just the core's traffic. The OnlineHost callbacks write into
 * the fixture's fields (history, storedFirmware, editorFirmware) and read record and level, so
 * tests set those before or between calls.
 */
#pragma once

// A connected session to a simulated panel over TCP on 127.0.0.1 (or a
// pseudo-terminal) and an OnlineCore polling it on a manual clock.
#include "online/OnlineCore.h"

#include "base/Clock.h"
#include "link/io/SerialTransport.h"
#include "link/io/TcpTransport.h"
#include "link/session/ConexaoSession.h"
#include "sim/SimPanel.h"
#include "sim/SimSerialPanel.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/ShippedLanguage.h"
#include "support/SimulatorSupport.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

namespace qel::online {

enum class Via { Tcp, Serial };

using qel::test::waitFor;

class OnlineCoreTest : public ::testing::Test {
protected:
    // A connected session to a simulated panel and the core polling it.
    void connect(std::uint8_t model, std::uint8_t firmware, Via via = Via::Tcp,
                 link::ConnectionKind kind = link::ConnectionKind::Ethernet, std::uint8_t clientFirmware = 0)
    {
        sim::SimulatorOptions options;
        options.panel.model = model;
        options.panel.firmware = firmware;
        options.seed = 5;
        options.tcpPort = 0;
        options.serial = via == Via::Serial;
        ASSERT_NO_FATAL_FAILURE(test::startSimulator(simulator, options));
        // Runs on the started panel before any transport is opened, so memory, live state and
        // faults set here are already in place for the session's first reads.
        beforeConnect(*simulator.panel());
        if (via == Via::Tcp)
            transport = std::make_unique<link::TcpTransport>(QStringLiteral("127.0.0.1"), simulator.tcp()->port());
        else
            transport = std::make_unique<link::SerialTransport>(simulator.serial()->path(), 9600);
        link::SessionSetup setup = test::simulatorSetup(link::LinkOperation::Connect, kind);
        setup.model = model;
        // A non-zero clientFirmware lets the program believe a firmware other than the panel's, so
        // the status answer reports a different firmware and the host's storeFirmware is called.
        setup.firmware = clientFirmware != 0 ? clientFirmware : firmware;
        setup.clientName = clientName;
        session.setConfigurationRecord([this] { return std::span<std::uint8_t>(record); });
        ASSERT_TRUE(session.configure(setup).ok());
        bool up = false;
        QObject::connect(&session, &link::ConexaoSession::succeeded, &session, [&up] { up = true; });
        session.IniciaConexao(*transport);
        ASSERT_TRUE(waitFor([&] { return up; }));
        // Blocks up to this index belong to the connection itself; online() starts after them, and
        // fault triggers count from here.
        connected = simulator.panel()->received().size();

        OnlineHost host;
        host.history = [this](int action) { history.append(action); };
        host.storeFirmware = [this](std::uint8_t v) -> Status {
            storedFirmware.append(v);
            return firmwareStore;
        };
        host.editorFirmware = [this](std::uint8_t v) { editorFirmware.append(v); };
        // The partition mode follows bit 0 of record byte 503, so it changes when the partition
        // reads write into record.
        host.partitioned = [this] { return (record[503] & 1) != 0; };
        host.record = [this] { return std::span<const std::uint8_t>(record); };
        host.operatorLevel = [this] { return level; };
        core.setHost(host);
        OnlineClient client{1, model, setup.firmware, clientName, trace, false};
        client.troubleBytes = troubleBytes;
        client.downloadDev = downloadDev;
        core.prepare(client);
        core.setPageVisible(true);
        core.start();
        // Advancing by the start delay sends the first poll without each test having to move the
        // clock.
        clock.advance(OnlineCore::kStartDelayMs);
    }

    // Called with the panel before the program connects.
    std::function<void(sim::SimPanel &)> beforeConnect = [](sim::SimPanel &) {};

    // The commands the panel received since the connect.
    QList<QByteArray> online() const
    {
        QList<QByteArray> blocks;
        const auto &received = simulator.panel()->received();
        for (qsizetype i = connected; i < received.size(); ++i)
            blocks.append(received[i].block);
        return blocks;
    }
    QList<std::uint8_t> onlineCodes() const
    {
        QList<std::uint8_t> codes;
        // Takes byte 1 of each block as the command code, e.g. "0117" gives 0x17 = 23.
        for (const QByteArray &b : online())
            codes.append(static_cast<std::uint8_t>(b.at(1)));
        return codes;
    }
    bool receivedOnline(qsizetype n)
    {
        return waitFor([&] { return online().size() >= n; });
    }
    // The cycle in flight is over: its last answer was handled.
    bool cycleDone()
    {
        // Unlike quiet(), this also requires the poll step to be back at 0, so a cycle still
        // partway through its requests does not count.
        return waitFor([&] { return core.pollStep() == 0 && core.awaited() == 0 && core.pending() == 0; });
    }
    // Nothing is waiting to go out or to be handled.
    bool quiet()
    {
        return waitFor([&] { return core.awaited() == 0 && core.pending() == 0; });
    }

    test::ShippedLanguageHome language;
    const test::TempHome &home = language.home();
    // Members are initialised in declaration order: clock and images must come before session, and
    // session before core, because each is given the earlier ones at construction.
    ManualClock clock;
    sim::Simulator simulator;
    link::MemoryImages images;
    std::unique_ptr<link::Transport> transport;
    link::ConexaoSession session{clock, images};
    OnlineCore core{clock, session};
    // Large enough for QEL Nortak's record too.
    std::vector<std::uint8_t> record = std::vector<std::uint8_t>(46698, 0);
    int level = 1;
    bool troubleBytes = false;
    bool downloadDev = false;
    QString clientName = QStringLiteral("Loja");
    bool trace = false;
    qsizetype connected = 0;
    QList<int> history;
    QList<std::uint8_t> storedFirmware;
    QList<std::uint8_t> editorFirmware;
    // Returned by the host's storeFirmware; a test can set it to an error to make the store fail.
    Status firmwareStore;
};

} // namespace qel::online
