#pragma once

// A panel in memory for the session engine's tests: it decodes the frames
// the session writes to a MemoryTransport and answers them as a handler
// says, one event-loop turn later (as a socket would).

#include "link/codec/IpFrame.h"
#include "link/codec/PanelFrame.h"
#include "link/codec/SerialFrame.h"
#include "link/io/MemoryTransport.h"
#include "link/session/ConexaoSession.h"
#include "link/session/SessionOptions.h"
#include "sim/SimPanel.h"
#include "support/SimulatorSupport.h"
#include "support/Waiting.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qel::link::test {

using qel::test::drainPostedEvents;
using qel::test::kWaitMs;
using qel::test::simulatorSetup;
using qel::test::waitFor;

struct Reply {
    QList<QByteArray> answers; // answer blocks [len][cmd][payload]
    bool ack = true;           // serial links: 0x06, or NAK
    bool badCrc = false;       // the first answer's CRC is spoiled
    bool silent = false;       // no acknowledgement, no answer
};
// Gets each command block the panel receives and its index (from 0).
using Handler = std::function<Reply(const QByteArray &block, int index)>;

inline QByteArray answerBlock(std::uint8_t command, const QByteArray &data = {})
{
    QByteArray block;
    block.append(static_cast<char>(data.size() + 1));
    block.append(static_cast<char>(command));
    block.append(data);
    return block;
}

class ScriptedPanel : public QObject {
public:
    ScriptedPanel(MemoryTransport &transport, ConnectionKind kind, Handler handler)
        : m_transport(transport), m_kind(kind), m_handler(std::move(handler))
    {
        QObject::connect(&transport, &MemoryTransport::bytesWritten, this, &ScriptedPanel::take, Qt::QueuedConnection);
    }

    QList<QByteArray> blocks;
    QList<std::uint8_t> codes() const
    {
        QList<std::uint8_t> out;
        for (const QByteArray &b : blocks)
            out.append(static_cast<std::uint8_t>(b.at(1)));
        return out;
    }
    int count(std::uint8_t command) const { return static_cast<int>(codes().count(command)); }

private:
    void take(const QByteArray &bytes)
    {
        const std::vector<FrameEvent> events = usesSerialFraming(m_kind) ? m_serial.feed(bytes) : m_ip.feed(bytes);
        for (const FrameEvent &event : events) {
            if (event.kind != FrameEvent::Kind::Answer || event.answer != AnswerState::Good)
                continue;
            const QByteArray block = event.block.left(event.block.size() - 2);
            blocks.append(block);
            answer(m_handler(block, static_cast<int>(blocks.size()) - 1));
        }
    }

    void answer(const Reply &reply)
    {
        if (reply.silent || !m_transport.isOpen())
            return;
        QByteArray out;
        if (usesSerialFraming(m_kind))
            out.append(reply.ack ? char(kSerialAck) : char(kSerialNack));
        if (!reply.ack) {
            m_transport.deliver(out);
            return;
        }
        bool first = true;
        for (const QByteArray &block : reply.answers) {
            QByteArray frame = *encodePanelFrame(block, m_kind);
            if (first && reply.badCrc) {
                // The CRC low byte: before the end byte (serial) or the check byte (IP).
                const qsizetype at = frame.size() - 2;
                frame[at] = static_cast<char>(frame.at(at) ^ 0x5A);
                if (usesSerialFraming(m_kind) && (frame.at(at) == 2 || frame.at(at) == 3 || frame.at(at) == 0x10))
                    frame[at] = static_cast<char>(frame.at(at) ^ 0x40);
            }
            first = false;
            out.append(frame);
        }
        m_transport.deliver(out);
    }

    MemoryTransport &m_transport;
    ConnectionKind m_kind;
    Handler m_handler;
    SerialDecoder m_serial;
    IpDecoder m_ip;
};

// A handler that lets a simulated panel (its memory, password and faults)
// answer every command.
inline Handler simulatedPanel(sim::SimPanel &panel)
{
    auto session = std::make_shared<sim::PanelSession>();
    return [&panel, session](const QByteArray &block, int) {
        const int exchange = panel.beginExchange(sim::LinkKind::Tcp, block);
        return Reply{panel.handle(*session, exchange, block).answers};
    };
}

// Everything the session told its caller.
struct SessionLog {
    QStringList situations;
    QList<LinkOperation> successes;
    QList<std::uint8_t> firmwareChanges;
    int ended = -1;
    qint64 progress = 0;
    qint64 maximum = 0;

    void watch(ConexaoSession &session)
    {
        QObject::connect(&session, &ConexaoSession::situationChanged, [this](const QString &t) { situations << t; });
        QObject::connect(&session, &ConexaoSession::succeeded, [this](LinkOperation op) { successes << op; });
        QObject::connect(&session, &ConexaoSession::firmwareChanged, [this](std::uint8_t v) { firmwareChanges << v; });
        QObject::connect(&session, &ConexaoSession::sessionEnded, [this](int state) { ended = state; });
        QObject::connect(&session, &ConexaoSession::progressChanged, [this](qint64 v, qint64 m) {
            progress = v;
            maximum = m;
        });
    }
};

} // namespace qel::link::test
