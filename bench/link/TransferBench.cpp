// A whole configuration download of QEL Mezvin (model 52) from the simulator
// over loopback, each answer held back 20 ms, against the stop-and-wait limit:
// one block per answer, so no engine can do better than blocks x 20 ms. An
// engine that pauses between rounds shows here as a ratio well above 1.
#include "DownloadRun.h"

#include "link/session/TransferCursor.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace qel;

constexpr int kLatencyMs = 20;

int blockCount(std::uint8_t model, std::uint8_t firmware)
{
    link::TransferCursor cursor(link::memoryRanges(link::MemoryArea::Configuration, model, firmware),
                                link::kIpBlockSize, {});
    int blocks = 0;
    for (; !cursor.atEnd(); ++blocks)
        cursor.advance(cursor.current().count);
    return blocks;
}

void WholeDownloadModel52(benchmark::State &state)
{
    sim::SimulatorOptions options;
    options.panel.model = model::QELMezvin;
    options.panel.firmware = 0x30;
    options.tcpPort = 0;
    options.faults.latencyMs = kLatencyMs;
    sim::Simulator simulator;
    if (!simulator.start(options).ok()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    const int blocks = blockCount(model::QELMezvin, 0x30);
    double transferMs = 0;
    double sessionMs = 0;
    for (auto _ : state) {
        QElapsedTimer whole;
        QElapsedTimer transfer;
        qint64 transferEnd = 0;
        whole.start();
        const bool ok = bench::downloadModel52(simulator.tcp()->port(), [&](link::ConexaoSession &session) {
            QObject::connect(&session, &link::ConexaoSession::progressChanged, [&](qint64 value, qint64 maximum) {
                if (value == 0)
                    transfer.start(); // the first read goes out now
                else if (value == maximum)
                    transferEnd = transfer.elapsed(); // the last block has arrived
            });
        });
        if (!ok) {
            state.SkipWithError("download failed");
            return;
        }
        transferMs += double(transferEnd);
        sessionMs += double(whole.elapsed());
    }
    const double runs = double(state.iterations());
    const double limitMs = double(blocks) * kLatencyMs;
    state.counters["blocks"] = blocks;
    state.counters["limit_ms"] = limitMs;
    state.counters["transfer_ms"] = transferMs / runs;
    state.counters["ratio"] = transferMs / runs / limitMs;
    // Connect (refresh, identification, status) and the closing refresh too.
    state.counters["session_ms"] = sessionMs / runs;
    state.counters["session_ratio"] = sessionMs / runs / (double(blocks + 4) * kLatencyMs);
}
BENCHMARK(WholeDownloadModel52)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
