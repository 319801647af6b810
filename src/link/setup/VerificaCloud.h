#pragma once

#include "base/Clock.h"
#include "link/codec/IpFrame.h"
#include "link/session/LinkTrace.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace qel::link {

class Transport;

using MacAddress = std::array<std::uint8_t, 6>;

// QEL_MAC as the cloud wants it: six groups split at ":", each read as
// hexadecimal (an unreadable group counts as 0). An empty text or the empty
// input mask ":  :  :  :  :" is no address.
std::optional<MacAddress> parseCloudMac(const QString &text);

// The cloud dialogue (ThreadVerificaCloud) over a socket already connected to
// Norvastel Cloud: the panel is named by its MAC address, twice at most, 10 s
// apart; the single byte 0xFE says the panel is reachable and the session then
// runs on the same socket, 0xFD that it is not.
//
// The answer byte always comes in clear, so the dialogue reads the socket
// itself, ahead of the cipher layer; with a key its own request goes out
// encrypted as a short frame.
class VerificaCloud : public QObject {
    Q_OBJECT
public:
    static constexpr int kAttempts = 2;

    explicit VerificaCloud(Clock &clock, QObject *parent = nullptr);
    ~VerificaCloud() override;

    // Where the request and the answer are traced; none when null. The trace
    // must outlive this object.
    void setTrace(LinkTrace *trace) { m_trace = trace; }

    // `aesKey` empty: the plain framing.
    void start(Transport &transport, const MacAddress &mac, const QByteArray &aesKey = {});
    void abort();

    bool running() const { return m_running; }
    int attempts() const { return m_attempt; }
    // 0xFE, 0xFD, or 0 when no answer came.
    std::uint8_t answer() const { return m_answer; }
    // Untranslated; empty on success.
    QString failureText() const { return m_failureText; }

signals:
    void situationChanged(const QString &text);
    // done: the panel is reachable through the cloud; otherwise the caller
    // closes the transport.
    void finished(bool done);

private:
    void sendAttempt();
    void onReceived(const QByteArray &bytes);
    void onClosed();
    void finish(std::uint8_t answer);

    ClockTimer m_timer;
    QPointer<Transport> m_transport;
    LinkTrace *m_trace = nullptr;
    MacAddress m_mac{};
    QByteArray m_key;
    IpDecoder m_decoder;
    bool m_running = false;
    int m_attempt = 0;
    std::uint8_t m_answer = 0;
    QString m_failureText;
};

} // namespace qel::link
