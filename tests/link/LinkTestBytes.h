#pragma once

#include "link/codec/FrameEvent.h"
#include "link/codec/LinkBytes.h"
#include "support/QtPrinters.h"

#include <QByteArray>

#include <functional>
#include <ostream>
#include <vector>

namespace qel::link::test {

// "02 01 10" -> bytes.
inline QByteArray hex(const char *spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

// The same bytes fed in several ways: whole, one byte at a time, split at every
// position, and (for decoders that can take glued frames) twice in one chunk.
// Each way must give the same events, which the caller checks.
inline std::vector<std::vector<QByteArray>> chunkings(const QByteArray &bytes)
{
    std::vector<std::vector<QByteArray>> ways;
    ways.push_back({bytes});
    std::vector<QByteArray> single;
    for (char c : bytes)
        single.push_back(QByteArray(1, c));
    ways.push_back(single);
    for (qsizetype cut = 1; cut < bytes.size(); ++cut)
        ways.push_back({bytes.left(cut), bytes.mid(cut)});
    return ways;
}

// Every event a decoder gives for the chunks, in order.
template <typename Decoder> std::vector<FrameEvent> feedAll(Decoder &decoder, const std::vector<QByteArray> &chunks)
{
    std::vector<FrameEvent> events;
    for (const QByteArray &chunk : chunks) {
        std::vector<FrameEvent> more = decoder.feed(chunk);
        events.insert(events.end(), more.begin(), more.end());
    }
    return events;
}

} // namespace qel::link::test

namespace qel::link {

inline void PrintTo(const FrameEvent &e, std::ostream *os)
{
    *os << "event{kind=" << int(e.kind) << " ack=" << int(e.ack) << " answer=" << int(e.answer)
        << " code=" << int(e.code) << " block=" << e.block.toHex(' ').toStdString()
        << " frame=" << e.frame.toHex(' ').toStdString() << " received=" << e.receivedLength << "}";
}

} // namespace qel::link
