// Frames sent and traced per second: a whole configuration download of QEL
// Mezvin from the simulator over loopback with no latency, the link trace
// on. What bounds it is the program's own work per frame (encoding, the
// trace entry, the settings it consults), not the panel.
#include "DownloadRun.h"

#include "base/ProgramDirectory.h"
#include "sim/SimPanel.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace qel;

void TracedDownloadModel52(benchmark::State &state)
{
    QTemporaryDir home;
    setProgramDirectory(home.path());
    QFile ini(QDir(home.path()).filePath(QStringLiteral("Qeltrix.INI")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[Comunicacao]\r\nLog=1\r\n") < 0) {
        state.SkipWithError("no settings file");
        return;
    }
    ini.close();

    sim::SimulatorOptions options;
    options.panel.model = model::QELMezvin;
    options.panel.firmware = 0x30;
    options.tcpPort = 0;
    sim::Simulator simulator;
    if (!simulator.start(options).ok()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    qint64 commands = 0;
    QObject::connect(simulator.panel(), &sim::SimPanel::commandReceived, [&] { ++commands; });

    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = bench::downloadModel52(simulator.tcp()->port());
        seconds += double(timer.nsecsElapsed()) / 1e9;
        if (!ok) {
            state.SkipWithError("download failed");
            return;
        }
    }
    // Each command the panel received is one frame sent and one answer, both
    // traced.
    state.counters["frames_per_s"] = double(2 * commands) / seconds;
    state.counters["frames"] = double(2 * commands) / double(state.iterations());
}
BENCHMARK(TracedDownloadModel52)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
