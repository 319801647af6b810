#pragma once

#include "cli/CliCommand.h"

#include <QStringList>
#include <QTextStream>

namespace qel::cli {

// qelctl upload --client CODE --as LOGIN [--row N] [--kind KIND] [--yes]:
// the client's newest stored configuration (or its stored row N) sent to its
// panel the way "Enviar configurações" sends it. The stored image is read
// into the editor record and the record written back onto it; the passwords
// grid's check, the question "Confirma envio de todas as configurações ?",
// the monitoring-account checks and the link's upload of the configuration
// ranges follow, over the link stored with the client (the way it was last
// reached unless --kind names another) with the panel password of its
// record. --yes answers the questions; without it the first question is
// printed and nothing is sent. The operator (password on the first line of
// `in`) must be one who may transfer configurations: level 1 or 2. Success
// writes the history entry "Envio configurações"; a refusal or a failure
// writes none.
int runClientUpload(const QStringList &args, Io &io, QTextStream &in);

// The arguments ask for a client's configuration rather than a file.
bool namesClient(const QStringList &args);

} // namespace qel::cli
