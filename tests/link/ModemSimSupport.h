#pragma once

// The phone modem against the simulator's modem on a pseudo-terminal: the
// settings' command texts and the wait for an initialisation to settle.

#include "SessionTestSupport.h"

#include "link/modem/HayesModem.h"
#include "link/modem/ModemCommands.h"
#include "link/modem/ModemLink.h"

namespace qel::link::test {

// The settings file's defaults, with the database's init string.
inline ModemCommandTexts defaultModemTexts()
{
    return ModemCommandTexts{"ATZ^M", "ATDT^M", "+++~~~ATH0^M", "", "ATA^M", "", "^M"};
}

// Lets the pauses of a hang-up string that may still be going out pass (the
// simulated modem also wants 100 ms of real silence after "+++"), then waits
// for the init string's answer. `settled` tells when an answer came.
inline bool modemInitialised(ModemLink &link, ManualClock &clock, const std::function<bool()> &settled)
{
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(60);
        clock.advance(HayesModem::kPauseMs);
    }
    return waitFor([&] { return link.available() || settled(); }) && link.available();
}

} // namespace qel::link::test
