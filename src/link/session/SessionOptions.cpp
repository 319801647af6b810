/*
 * Reads each session option once through the settings accessors and assigns it to the matching
 * field of a new SessionOptions.
 */
#include "link/session/SessionOptions.h"

#include "base/Settings.h"

namespace qel::link {

SessionOptions SessionOptions::fromSettings()
{
    SessionOptions options;
    options.trace = settings::comunicacaoLog();
    options.timeout19Ms = settings::timeout19();
    options.ignoraQELModelo = settings::ignoraQELModelo();
    options.bloqueiaBlocoZeroDispRF = settings::bloqueiaBlocoZeroDispRF();
    options.modemCommandTimeoutMs = settings::modemCommandTimeOut();
    return options;
}

} // namespace qel::link
