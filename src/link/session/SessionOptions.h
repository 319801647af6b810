#pragma once

namespace qel::link {

// What the settings file says about a link session, taken once when a
// session is set up and handed to the session, its trace and the modem, so
// that nothing reads the file while frames move. Defaults are those of a
// missing file.
struct SessionOptions {
    bool trace = false;                   // [Comunicacao] Log: write the link trace files
    int timeout19Ms = 30000;              // [Comunicacao] Timeout19: the answer time-out of command 19
    bool ignoraQELModelo = false;         // [Comunicacao] IgnoraQELModelo: take the client's model, not the panel's
    bool bloqueiaBlocoZeroDispRF = false; // [Comunicacao] BloqueiaBlocoZeroDispRF: never write an all-zero device block
    int modemCommandTimeoutMs = 3000;     // [MODEM] CommandTimeOut

    // The options as the settings file gives them now.
    static SessionOptions fromSettings();
};

} // namespace qel::link
