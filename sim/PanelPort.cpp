#include "sim/PanelPort.h"

#include "link/codec/IpFrame.h"
#include "link/codec/LinkBytes.h"
#include "link/codec/SerialFrame.h"

// The answers are framed with the program's own codec (CRC, serial stuffing,
// IP frame and check byte). Sharing it cannot let the program and the panel
// agree on a wrong frame unseen: the codec's own tests pin the CRC to its
// check value (0xFEE8 for "123456789") and pin both framings of the refresh,
// the status read and a 32-byte read at 0x0200 to fixed bytes, so a fault
// there fails those tests. What the simulator checks on its own is what goes
// inside the frames: codes, payloads and answers.
namespace qel::sim {
namespace {

using link::byteAt;

// Changes the CRC low byte of a serial frame without upsetting its stuffing:
// the byte before the end byte is the CRC low byte, preceded by an escape
// when it needed one. An escaped byte is data whatever its value; an
// unescaped one is changed to a value that needs no escape either.
QByteArray spoilSerialCrc(QByteArray frame)
{
    const qsizetype pos = frame.size() - 2;
    if (pos < 2)
        return frame;
    const auto value = static_cast<std::uint8_t>(frame.at(pos));
    const bool escaped = byteAt(frame, pos - 1) == link::kSerialEscape && byteAt(frame, pos - 2) != link::kSerialEscape;
    auto changed = static_cast<std::uint8_t>(value ^ 0x80);
    if (!escaped && (changed == link::kSerialStart || changed == link::kSerialEnd || changed == link::kSerialEscape))
        changed = static_cast<std::uint8_t>(value ^ 0x40);
    frame[pos] = static_cast<char>(changed);
    return frame;
}

// The CRC low byte of an IP frame is second to last; the check byte is then
// made to match, so only the CRC is wrong.
QByteArray spoilIpCrc(QByteArray frame)
{
    const qsizetype pos = frame.size() - 2;
    frame[pos] = static_cast<char>(byteAt(frame, pos) ^ 0x80);
    frame[frame.size() - 1] = static_cast<char>(link::checkByte(link::byteSpan(frame.left(frame.size() - 1))));
    return frame;
}

// How long the panel takes over the frame that released a late answer.
constexpr qint64 kAfterLateAnswerMs = 100;

} // namespace

PanelPort::PanelPort(SimPanel *panel, LinkKind link, AnswerFraming framing, Writer writer, QObject *parent)
    : QObject(parent), m_panel(panel), m_link(link), m_framing(framing), m_writer(std::move(writer))
{
    m_session.link = link;
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PanelPort::flush);
}

void PanelPort::frameReceived(const QByteArray &block)
{
    if (m_detached || !m_panel)
        return;
    SimPanel &panel = *m_panel;
    const Faults &faults = panel.faults();
    const int exchange = panel.beginExchange(m_link, block);
    // A held answer goes out now, ahead of whatever this frame brings; the
    // panel then takes a moment over this frame, so its answer comes apart
    // from the late one, as from a slow panel.
    const qint64 pause = m_held.empty() ? 0 : kAfterLateAnswerMs;
    while (!m_held.empty()) {
        Outgoing held = std::move(m_held.front());
        m_held.pop_front();
        held.dueMs = m_clock.elapsed();
        queue(std::move(held));
    }

    if (faults.neverAnswer.hits(exchange))
        return;
    if (faults.disconnect.hits(exchange)) {
        m_session.identified = false;
        queue(Outgoing{{}, 0, true, false});
        return;
    }
    const bool serial = m_framing == AnswerFraming::Serial;
    // The acknowledgement goes out at once, but behind any answer still held
    // back: a panel works through its frames one at a time.
    const qint64 now = m_clock.elapsed();
    if (serial && faults.negativeAck.hits(exchange)) {
        queue(Outgoing{QByteArray(1, static_cast<char>(link::kSerialNack)), now, false, false});
        return;
    }
    if (serial)
        queue(Outgoing{QByteArray(1, static_cast<char>(link::kSerialAck)), now, false, false});

    const PanelReply reply = panel.handle(m_session, exchange, block);
    if (faults.lateAnswer.hits(exchange)) {
        for (const QByteArray &answer : reply.answers)
            m_held.push_back(Outgoing{frameAnswer(answer, exchange), 0, false, false});
    } else if (!faults.dropAnswer.hits(exchange)) {
        for (const QByteArray &answer : reply.answers)
            queue(Outgoing{frameAnswer(answer, exchange), now + faults.latencyMs + pause, false, false});
    }
    if (reply.endCall)
        queue(Outgoing{{}, now + faults.latencyMs + pause, true, reply.callBack});
}

void PanelPort::badFrameReceived(const QByteArray &frame)
{
    if (m_detached || !m_panel)
        return;
    m_panel->noteRejectedFrame(frame);
    if (m_framing == AnswerFraming::Serial)
        queue(Outgoing{QByteArray(1, static_cast<char>(link::kSerialNack)), m_clock.elapsed(), false, false});
}

void PanelPort::detach()
{
    m_detached = true;
    m_outgoing.clear();
    m_held.clear();
    m_timer.stop();
    m_session.identified = false;
}

QByteArray PanelPort::frameAnswer(const QByteArray &block, int exchange) const
{
    const Faults &faults = m_panel->faults();
    const bool badCrc = faults.badCrc.hits(exchange);
    if (m_framing == AnswerFraming::Serial) {
        Result<QByteArray> frame = link::encodeSerialFrame(block);
        if (!frame)
            return {};
        return badCrc ? spoilSerialCrc(*frame) : *frame;
    }
    Result<QByteArray> frame = link::encodeIpFrame(block);
    if (!frame)
        return {};
    QByteArray bytes = badCrc ? spoilIpCrc(*frame) : *frame;
    if (faults.badCheckByte.hits(exchange))
        bytes[bytes.size() - 1] = static_cast<char>(byteAt(bytes, bytes.size() - 1) ^ 0xFF);
    return m_wrapper ? m_wrapper(bytes) : bytes;
}

void PanelPort::queue(Outgoing item)
{
    m_outgoing.push_back(std::move(item));
    flush();
}

void PanelPort::flush()
{
    while (!m_outgoing.empty() && !m_detached) {
        const qint64 wait = m_outgoing.front().dueMs - m_clock.elapsed();
        if (wait > 0) {
            m_timer.start(static_cast<int>(wait));
            return;
        }
        Outgoing item = std::move(m_outgoing.front());
        m_outgoing.pop_front();
        if (!item.bytes.isEmpty())
            m_writer(item.bytes);
        if (item.end) {
            m_session.identified = false;
            emit endRequested(item.callBack);
        }
    }
}

} // namespace qel::sim
