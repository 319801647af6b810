// The IP decoder (Ethernet, receiver account, cloud) fed arbitrary bytes in
// arbitrary reads, in the cloud set-up mode or not; every frame it reports
// then goes through the trace formatting, as the link does.
#include "FuzzInput.h"

#include "link/codec/Crc16.h"
#include "link/codec/IpFrame.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qel::link;
    const qel::fuzz::FuzzInput input(data, size);
    IpDecoder decoder;
    decoder.setCloudSetup(input.control & 0x01);
    if (input.control & 0x02)
        decoder.expectAcknowledge();
    TraceFormat trace = qel::fuzz::fuzzTrace(input.control, ConnectionKind::Ethernet);

    for (std::span<const std::uint8_t> read : input.reads()) {
        for (const FrameEvent &e : decoder.feed(read)) {
            qel::fuzz::checkEvent(e);
            if (e.kind == FrameEvent::Kind::Answer && e.answer == AnswerState::Good && Crc16(byteSpan(e.block)) != 0)
                std::abort();
            (void)trace.entryText(qel::fuzz::fuzzTime(), QStringLiteral("RX: "), byteSpan(e.frame), e.receivedLength,
                                  e.crcResidue, true, 231, 0x0200);
        }
    }

    if (size >= 2 && size <= 250) {
        QByteArray block(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
        block[0] = static_cast<char>(size - 1);
        const qel::Result<QByteArray> frame = encodeIpFrame(block);
        if (!frame)
            std::abort();
        (void)trace.entryText(qel::fuzz::fuzzTime(), QStringLiteral("TX"), byteSpan(*frame), frame->size(), 0, false,
                              231, 0);
        IpDecoder back;
        const std::vector<FrameEvent> events = back.feed(*frame);
        if (events.size() != 1 || events[0].answer != AnswerState::Good || events[0].block.left(block.size()) != block)
            std::abort();
    }
    return 0;
}
