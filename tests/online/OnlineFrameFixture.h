#pragma once

// The "Online" page over a connected simulated panel: a session over TCP on
// 127.0.0.1, the OnlineCore polling it on a manual clock and the page showing
// the frame of the panel's model.
#include "online/ui/TFrameOnline.h"

#include "base/Clock.h"
#include "link/io/TcpTransport.h"
#include "link/session/ConexaoSession.h"
#include "sim/SimPanel.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/ShippedLanguage.h"
#include "support/SimulatorSupport.h"
#include "support/Waiting.h"

#include <QLabel>
#include <QSize>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace qel {

class OnlineFrameFixture : public ::testing::Test {
protected:
    // A connected session to a simulated panel, the core polling it and the
    // page shown for a client of that model.
    void connect(std::uint8_t model, std::uint8_t firmware)
    {
        sim::SimulatorOptions options;
        options.panel.model = model;
        options.panel.firmware = firmware;
        options.tcpPort = 0;
        ASSERT_NO_FATAL_FAILURE(test::startSimulator(simulator, options));
        beforeConnect(*simulator.panel());
        transport = std::make_unique<link::TcpTransport>(QStringLiteral("127.0.0.1"), simulator.tcp()->port());
        link::SessionSetup setup = test::simulatorSetup(link::LinkOperation::Connect);
        setup.model = model;
        setup.firmware = firmware;
        ASSERT_TRUE(session.configure(setup).ok());
        bool up = false;
        QObject::connect(&session, &link::ConexaoSession::succeeded, &session, [&up] { up = true; });
        session.IniciaConexao(*transport);
        ASSERT_TRUE(test::waitFor([&] { return up; }));
        online::OnlineHost host;
        host.history = [this](int action) { history.append(action); };
        host.partitioned = [this] { return partitioned; };
        host.record = [this] { return std::span<const std::uint8_t>(record); };
        core.setHost(host);
        online::OnlineClient client{1, model, firmware, QStringLiteral("Loja")};
        client.manualBusScan = manualBusScan;
        client.downloadDev = downloadDev;
        core.prepare(client);
        core.setPageVisible(true);
        core.start();
        page.carregaCliente({1, model, 1});
        page.IniciaFrameOnline();
        page.resize(pageSize);
        page.show();
        clock.advance(online::OnlineCore::kStartDelayMs);
    }
    // The first cycle ended: the status arrived and the core pauses.
    bool cycleDone()
    {
        return test::waitFor(
            [&] { return !core.view().modelText.isEmpty() && core.pollStep() == 0 && core.awaited() == 0; });
    }
    // The pause between cycles ends: the next cycle starts.
    void nextCycle() { clock.advance((online::OnlineCore::kPauseSeconds + 1) * 1000LL); }
    const QList<sim::ReceivedCommand> &received() const { return simulator.panel()->received(); }
    int countOf(std::uint8_t command) const
    {
        return static_cast<int>(std::count_if(received().begin(), received().end(),
                                              [command](const auto &c) { return c.command() == command; }));
    }
    std::uint8_t lastCommand() const { return static_cast<std::uint8_t>(received().last().block.at(1)); }
    static bool lit(const QLabel *led) { return led->property("lit").toBool(); }

    // Called with the panel before the program connects.
    std::function<void(sim::SimPanel &)> beforeConnect = [](sim::SimPanel &) {};
    test::ShippedLanguageHome language;
    ManualClock clock;
    sim::Simulator simulator;
    link::MemoryImages images;
    std::unique_ptr<link::Transport> transport;
    link::ConexaoSession session{clock, images};
    online::OnlineCore core{clock, session};
    OnlinePage page{core};
    QSize pageSize{1300, 900};
    QList<int> history;
    bool partitioned = false;
    std::vector<std::uint8_t> record = std::vector<std::uint8_t>(4096, 0);
    bool manualBusScan = false;
    bool downloadDev = false;
};

} // namespace qel
