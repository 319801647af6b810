// Throughput of the link codec: the largest IP transfer block and a serial
// block full of bytes that need stuffing, encoded and decoded, and the
// secure cloud layer around an IP frame.
#include "link/codec/CloudCipher.h"
#include "link/codec/Commands.h"
#include "link/codec/IpFrame.h"
#include "link/codec/SerialFrame.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace qel::link;

namespace {

// Builds an EEPROM write command of 189 bytes of 0x10 at 0x020000; valueOr({}) gives an empty
// block if the command cannot be built.
QByteArray ipWriteBlock()
{
    const std::vector<std::uint8_t> data(189, 0x10);
    return TXComandoEscritaEEProm(37, 0x020000, data).valueOr({});
}

void BM_IpEncode(benchmark::State &state)
{
    const QByteArray block = ipWriteBlock();
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeIpFrame(block));
    // The bytes counted are the block before encoding, so the rate is payload per second.
    state.SetBytesProcessed(state.iterations() * block.size());
}
BENCHMARK(BM_IpEncode);

void BM_IpDecode(benchmark::State &state)
{
    // Encoding happens once outside the loop, so only decoding is timed; the same decoder is fed
    // the same whole frame on each iteration.
    const QByteArray frame = encodeIpFrame(ipWriteBlock()).valueOr({});
    IpDecoder decoder;
    for (auto _ : state)
        benchmark::DoNotOptimize(decoder.feed(frame));
    state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(BM_IpDecode);

void BM_SerialRoundTrip(benchmark::State &state)
{
    const std::vector<std::uint8_t> data(32, 0x03);
    const QByteArray block = TXComandoEscritaEEProm(24, 0x0200, data).valueOr({});
    SerialDecoder decoder;
    for (auto _ : state) {
        // Encoding is inside the loop, so the rate covers both directions; the bytes counted are
        // the block before stuffing.
        const QByteArray frame = encodeSerialFrame(block).valueOr({});
        benchmark::DoNotOptimize(decoder.feed(frame));
    }
    state.SetBytesProcessed(state.iterations() * block.size());
}
BENCHMARK(BM_SerialRoundTrip);

void BM_SecureCloudRoundTrip(benchmark::State &state)
{
    const QByteArray key("Tp3#Wv8qLm2^Rx6k");
    const QByteArray frame = encodeIpFrame(ipWriteBlock()).valueOr({});
    SecureCloudReceiver receiver(key);
    for (auto _ : state) {
        // Each iteration encrypts the already encoded IP frame under kCloudPanelHeader, and a
        // receiver built with the same key takes it back in, so both directions are timed.
        const QByteArray message = encryptCloudFrame(frame, kCloudPanelHeader, key).valueOr({});
        benchmark::DoNotOptimize(receiver.feed(message));
    }
    state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(BM_SecureCloudRoundTrip);

} // namespace
// BENCHMARK_MAIN supplies a plain main for this binary, with no Qt application object.
BENCHMARK_MAIN();
