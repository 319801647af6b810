#pragma once

// The simulator in-process, for tests of any folder that talk to it.

#include "link/session/ConexaoSession.h"
#include "link/session/SessionOptions.h"
#include "sim/Simulator.h"

#include <gtest/gtest.h>

namespace qel::test {

// Starts `simulator` with `options` (on 127.0.0.1); a simulator that cannot
// start fails the test. Call it inside ASSERT_NO_FATAL_FAILURE.
inline void startSimulator(sim::Simulator &simulator, const sim::SimulatorOptions &options)
{
    const Status started = simulator.start(options);
    ASSERT_TRUE(started.ok()) << started.errorMessage().toStdString();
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
