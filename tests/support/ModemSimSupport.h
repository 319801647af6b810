#pragma once

// The phone modem against the simulator's modem on a pseudo-terminal: the
// settings' command texts, and an initialisation of the modem followed
// through the pauses of its hang-up string on the test's clock.

#include "base/Clock.h"
#include "link/modem/HayesModem.h"
#include "link/modem/ModemCommands.h"
#include "link/modem/ModemLink.h"
#include "link/session/Transport.h"
#include "sim/SimModem.h"
#include "support/Waiting.h"

#include <functional>

namespace qel::test {

// The settings file's defaults, with the database's init string.
inline link::ModemCommandTexts defaultModemTexts()
{
    return link::ModemCommandTexts{"ATZ^M", "ATDT^M", "+++~~~ATH0^M", "", "ATA^M", "", "^M"};
}

// Counts the openings of the modem's port. InicializaModem() closes and
// reopens it; once it is open again, the link has written its hang-up
// string up to the first pause (when a call was up) and queued the init
// string behind it.
class ModemPortWatch {
public:
    explicit ModemPortWatch(link::Transport &port)
    {
        QObject::connect(&port, &link::Transport::opened, &port, [this] { ++m_opened; });
    }
    // Waits for the next opening that was not waited for yet.
    bool nextOpening()
    {
        if (!waitFor([&] { return m_opened > m_taken; }))
            return false;
        ++m_taken;
        return true;
    }

private:
    int m_opened = 0;
    int m_taken = 0;
};

// After InicializaModem() (called directly or by the clock): waits until the
// port is open again, then moves the clock through the pauses of the
// hang-up string. The simulated modem's guard time after "+++" runs on the
// same clock, so with a call still up the modem must have heard "+++" before
// the pauses run out, or it would take the "ATH0" after them for data.
inline bool hangUpStringPassed(ManualClock &clock, ModemPortWatch &port, const sim::SimModem &modem)
{
    if (!port.nextOpening())
        return false;
    if (!waitFor([&] { return modem.state() != sim::SimModem::State::Online || modem.guardTimeRunning(); }))
        return false;
    for (int i = 0; i < 4; ++i)
        clock.advance(link::HayesModem::kPauseMs);
    return true;
}

// The hang-up string's pauses, then the init string's answer. `settled`
// tells when an answer came.
inline bool modemInitialised(link::ModemLink &link, ManualClock &clock, ModemPortWatch &port,
                             const sim::SimModem &modem, const std::function<bool()> &settled)
{
    return hangUpStringPassed(clock, port, modem) && waitFor([&] { return link.available() || settled(); }) &&
           link.available();
}

} // namespace qel::test
