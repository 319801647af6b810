#pragma once

// The simulator in-process, for tests of any folder that talk to it.

#include "link/session/ConexaoSession.h"
#include "link/session/SessionOptions.h"
#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace qel::test {

// Starts `simulator` with `options` (on 127.0.0.1); a simulator that cannot
// start fails the test. Call it inside ASSERT_NO_FATAL_FAILURE.
inline void startSimulator(sim::Simulator &simulator, const sim::SimulatorOptions &options)
{
    const Status started = simulator.start(options);
    ASSERT_TRUE(started.ok()) << started.errorMessage().toStdString();
}

// A panel that answers the LAN finder's probe at `address`:`port` (0: a
// free port) with `mac`; added to `panels`. A panel that cannot start fails
// the test.
inline void startDiscoveryPanel(std::vector<std::unique_ptr<sim::Simulator>> &panels, const char *address, quint16 port,
                                std::array<std::uint8_t, 6> mac)
{
    auto panel = std::make_unique<sim::Simulator>();
    sim::SimulatorOptions o;
    o.panel.model = 52;
    o.panel.mac = mac;
    o.discoveryAddress = QHostAddress(QString::fromLatin1(address));
    o.discoveryPort = port;
    const Status started = panel->start(o);
    ASSERT_TRUE(started.ok()) << started.errorMessage().toStdString();
    panels.push_back(std::move(panel));
}

// The session's inputs for the simulator's panel: model 52, firmware 3.0, the
// simulator's default password.
inline link::SessionSetup simulatorSetup(link::LinkOperation op,
                                         link::ConnectionKind kind = link::ConnectionKind::Ethernet)
{
    link::SessionSetup setup;
    setup.kind = kind;
    setup.model = 52;
    setup.firmware = 0x30;
    setup.password = QStringLiteral("402615");
    setup.clientName = QStringLiteral("Sim");
    setup.operation = op;
    setup.options = link::SessionOptions::fromSettings();
    return setup;
}

} // namespace qel::test
