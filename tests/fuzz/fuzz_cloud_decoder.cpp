// The cloud receive path: the secure layer's reassembly and decryption in
// front of the IP decoder, and the short-frame parser of the set-up services.
#include "FuzzInput.h"

#include "link/codec/CloudCipher.h"
#include "link/codec/IpFrame.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qel::link;
    const QByteArray key("Tp3#Wv8qLm2^Rx6k");
    const qel::fuzz::FuzzInput input(data, size);

    SecureCloudReceiver receiver(key);
    IpDecoder decoder;
    decoder.setCloudSetup(input.control & 0x01);
    for (std::span<const std::uint8_t> read : input.reads()) {
        for (const FrameEvent &e : decoder.feed(receiver.feed(read)))
            qel::fuzz::checkEvent(e);
    }

    const QByteArray stream(reinterpret_cast<const char *>(input.stream.data()),
                            static_cast<qsizetype>(input.stream.size()));
    const qel::Result<ShortFrame> parsed = parseShortFrame(stream);
    if (parsed) {
        const qel::Result<QByteArray> again = encodeShortFrame(parsed->command, parsed->payload);
        if (!again || *again != stream)
            std::abort();
    }

    // Encrypting any frame and receiving it gives the frame back.
    if (!stream.isEmpty() && stream.size() <= 255) {
        const qel::Result<QByteArray> message = encryptCloudFrame(stream, kCloudPanelHeader, key);
        if (!message)
            std::abort();
        SecureCloudReceiver back(key);
        const QByteArray plain = back.feed(*message);
        const qsizetype expected = std::min<qsizetype>(byteAt(stream, 0) + 2, stream.size());
        if (plain != stream.left(expected))
            std::abort();
    }
    return 0;
}
