/*
 * Test-side clients that drive the simulator through the project's own codec: IpClient over a TCP
 * socket and SerialClient over a pseudo-terminal serial port. Each attaches a readyRead handler
 * when it connects or opens, so that call must come first. The handler records the raw bytes,
 * passes them through a decoder and appends the resulting frame events to a public deque, and the
 * waiting calls pop events from the front. Waiting spins the Qt event loop with QTest::qWaitFor,
 * so bytes are only taken while a test sits inside one of these waits.
 */
#pragma once

// The program's side of each link, built on the project's codec, for driving
// the simulator over real sockets and pseudo-terminals.

#include "link/codec/CloudCipher.h"
#include "link/codec/Commands.h"
#include "link/codec/IpFrame.h"
#include "link/codec/SerialFrame.h"

#include <QByteArray>
#include <QHostAddress>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace qel::sim::test {

// Default bound in milliseconds for every wait below; a wait that runs out gives an empty or false
// result instead of failing the test.
constexpr int kWaitMs = 3000;

// A codec failure becomes a non-fatal gtest failure carrying the result's message, and an empty
// array is returned so the test carries on.
inline QByteArray ok(const Result<QByteArray> &r)
{
    EXPECT_TRUE(r.ok()) << r.errorMessage().toStdString();
    return r.ok() ? *r : QByteArray();
}

// The data bytes of an answer event's block ([len][cmd][data][CRC]).
inline QByteArray answerData(const link::FrameEvent &event)
{
    // Drops the length and command bytes in front and the two CRC bytes at the end; e.g. a 7-byte
    // block gives mid(2, 3), its three data bytes.
    return event.block.mid(2, event.block.size() - 4);
}

// A TCP client speaking IP frames; optionally the cloud's AES layer.
class IpClient {
public:
    bool connectTo(quint16 port, const QHostAddress &host = QHostAddress(QHostAddress::LocalHost))
    {
        // Every received chunk goes through take(), which decrypts it when AES is on and decodes
        // it into events.
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { take(socket.readAll()); });
        socket.connectToHost(host, port);
        return socket.waitForConnected(kWaitMs);
    }
    // The key serves outgoing frames and seeds the receiving cipher; bytes taken before this call
    // were already decoded as plain.
    void useAes(const QByteArray &key)
    {
        m_key = key;
        m_cipher.emplace(key);
    }

    void sendRaw(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    void sendBlock(const QByteArray &block)
    {
        QByteArray frame = ok(link::encodeIpFrame(block));
        // Only a 16-byte key turns encryption on; with no key the IP frame goes out as encoded.
        if (m_key.size() == 16)
            frame = ok(link::encryptCloudFrame(frame, link::kCloudPanelHeader, m_key));
        sendRaw(frame);
    }
    void sendShort(const QByteArray &frame)
    {
        // Short frames are not wrapped by encodeIpFrame; with a 16-byte key they are only
        // encrypted, under the short-frame header.
        sendRaw(m_key.size() == 16 ? ok(link::encryptCloudFrame(frame, link::kCloudShortHeader, m_key)) : frame);
    }

    // Also stops waiting once the socket leaves the connected state, so a closing server does not
    // hold the caller for the whole timeout.
    std::optional<link::FrameEvent> next(int timeoutMs = kWaitMs)
    {
        (void)QTest::qWaitFor([this] { return !events.empty() || socket.state() != QAbstractSocket::ConnectedState; },
                              timeoutMs);
        // Nothing queued after the timeout or disconnect; events queued earlier are still
        // returned, oldest first.
        if (events.empty())
            return std::nullopt;
        link::FrameEvent event = std::move(events.front());
        events.pop_front();
        return event;
    }
    // An unread event left from before is returned ahead of this request's answer, so callers must
    // drain the queue to keep them paired.
    std::optional<link::FrameEvent> exchange(const QByteArray &block, int timeoutMs = kWaitMs)
    {
        sendBlock(block);
        return next(timeoutMs);
    }
    // The short-frame result of a dialogue step.
    std::optional<std::uint8_t> dialogue(const QByteArray &frame)
    {
        sendShort(frame);
        auto event = next();
        // Any other event kind is popped and discarded here.
        if (!event || event->kind != link::FrameEvent::Kind::ShortAnswer)
            return std::nullopt;
        return event->code;
    }
    bool waitClosed(int timeoutMs = kWaitMs)
    {
        // Needs UnconnectedState, so a socket that is still closing counts as not yet closed.
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }

    QTcpSocket socket;
    // One decoder sees every chunk in arrival order across all readyRead calls.
    link::IpDecoder decoder;
    std::deque<link::FrameEvent> events;
    QByteArray raw; // every byte received, as received

private:
    void take(const QByteArray &bytes)
    {
        raw.append(bytes);
        // raw keeps the bytes as they came off the wire; with AES on, only the decrypted bytes
        // reach the decoder.
        const QByteArray plain = m_cipher ? m_cipher->feed(bytes) : bytes;
        for (link::FrameEvent &e : decoder.feed(plain))
            events.push_back(std::move(e));
    }

    QByteArray m_key;
    std::optional<link::SecureCloudReceiver> m_cipher;
};

// A serial port on the simulator's pseudo-terminal: serial frames, each
// acknowledged with one byte before its answer. In text mode (the modem's
// command state) bytes are only collected.
class SerialClient {
public:
    bool open(const QString &path)
    {
        port.setPortName(path);
        // Bytes arrive through take(), which always appends them to received and decodes them only
        // in framing mode.
        QObject::connect(&port, &QSerialPort::readyRead, [this] { take(port.readAll()); });
        return port.open(QIODevice::ReadWrite);
    }
    void write(const QByteArray &bytes)
    {
        port.write(bytes);
        port.flush();
    }
    void setFraming(bool on)
    {
        m_framing = on;
        // The decoder is reset and queued events are dropped so that frame decoding starts fresh
        // after a mode change; received is kept.
        decoder.reset();
        events.clear();
    }

    struct Reply {
        link::AckState ack = link::AckState::None;
        std::optional<link::FrameEvent> answer;
    };
    Reply exchange(const QByteArray &block, int timeoutMs = kWaitMs)
    {
        Reply reply;
        // block.at(1) is the command byte, handed to the decoder before sending so it can match
        // the acknowledgement; the block needs at least two bytes.
        decoder.expectAcknowledge(static_cast<std::uint8_t>(block.at(1)));
        write(ok(link::encodeSerialFrame(block)));
        (void)QTest::qWaitFor([this] { return !events.empty(); }, timeoutMs);
        // With no event in time, or a first event that is not an acknowledgement, ack stays None
        // and answer empty; such an event stays queued.
        if (events.empty() || events.front().kind != link::FrameEvent::Kind::Acknowledge)
            return reply;
        reply.ack = events.front().ack;
        events.pop_front();
        // Without a positive acknowledgement no answer is awaited.
        if (reply.ack != link::AckState::Positive)
            return reply;
        (void)QTest::qWaitFor([this] { return !events.empty(); }, timeoutMs);
        // The answer gets its own full timeout, so an exchange can take up to twice timeoutMs.
        if (!events.empty()) {
            reply.answer = std::move(events.front());
            events.pop_front();
        }
        return reply;
    }
    // Waits until `text` has arrived after the last call of clearText().
    bool waitText(const QByteArray &text, int timeoutMs = kWaitMs)
    {
        // Searches everything accumulated since clearText(), so text that arrived before this call
        // also matches.
        return QTest::qWaitFor([&] { return received.contains(text); }, timeoutMs);
    }
    void clearText() { received.clear(); }

    QSerialPort port;
    link::SerialDecoder decoder;
    std::deque<link::FrameEvent> events;
    QByteArray received;

private:
    void take(const QByteArray &bytes)
    {
        received.append(bytes);
        // In text mode bytes go only to received.
        if (!m_framing)
            return;
        for (link::FrameEvent &e : decoder.feed(bytes))
            events.push_back(std::move(e));
    }

    bool m_framing = true;
};

} // namespace qel::sim::test
