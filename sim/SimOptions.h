#pragma once

#include "base/Result.h"
#include "sim/Simulator.h"

#include <QString>
#include <QStringList>

namespace qel::sim {

struct CommandLine {
    SimulatorOptions options;
    bool help = false;
    bool watchStdin = true; // end when standard input closes
};

// qelsim's command line (arguments without the program name).
Result<CommandLine> parseCommandLine(const QStringList &arguments);
QString commandLineHelp();

} // namespace qel::sim
