// The serial decoder (phone modem and serial cable) fed arbitrary bytes in
// arbitrary reads, with or without an acknowledgement pending; every frame it
// reports then goes through the trace formatting, as the link does.
#include "FuzzInput.h"

#include "link/codec/Crc16.h"
#include "link/codec/SerialFrame.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qel::link;
    const qel::fuzz::FuzzInput input(data, size);
    SerialDecoder decoder;
    if (input.control & 0x01)
        decoder.expectAcknowledge(input.control & 0x02 ? 0x10 : 0x12);
    TraceFormat trace = qel::fuzz::fuzzTrace(input.control, ConnectionKind::SerialPort);

    for (std::span<const std::uint8_t> read : input.reads()) {
        for (const FrameEvent &e : decoder.feed(read)) {
            qel::fuzz::checkEvent(e);
            if (e.answer == AnswerState::Good && e.kind == FrameEvent::Kind::Answer && Crc16(byteSpan(e.block)) != 0)
                std::abort();
            (void)trace.entryText(qel::fuzz::fuzzTime(), QStringLiteral("RX"), byteSpan(e.frame), e.receivedLength,
                                  e.crcResidue, true, e.code, 0);
        }
    }

    // Whatever the block, its frame decodes back to it.
    if (size >= 2 && size <= 120) {
        QByteArray block(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
        block[0] = static_cast<char>(size - 1);
        const qel::Result<QByteArray> frame = encodeSerialFrame(block);
        if (frame) {
            (void)trace.entryText(qel::fuzz::fuzzTime(), QStringLiteral("TX"), byteSpan(*frame), frame->size(), 0,
                                  false, byteAt(block, 1), 0);
            SerialDecoder back;
            const std::vector<FrameEvent> events = back.feed(*frame);
            const bool commandZero = byteAt(block, 1) == 0;
            if (!commandZero && (events.size() != 1 || events[0].block.left(block.size()) != block ||
                                 events[0].answer != AnswerState::Good))
                std::abort();
        }
    }
    return 0;
}
