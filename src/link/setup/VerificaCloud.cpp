/*
 * Runs the cloud check: the panel is named by its MAC, the request is repeated once after a
 * time-out, and the dialogue ends on the first clear answer byte, a closed socket or the last
 * time-out. start connects to the transport's signals, sendAttempt writes and arms the timer, and
 * finish disconnects and reports through situationChanged and finished. abort ends without any
 * signal.
 */
#include "link/setup/VerificaCloud.h"

#include "link/codec/CloudCipher.h"
#include "link/codec/Commands.h"
#include "link/session/SessionTexts.h"
#include "link/session/Transport.h"

#include <QStringList>

namespace qel::link {

std::optional<MacAddress> parseCloudMac(const QString &text)
{
    // Removing the colons first makes the mask ":  :  :  :  :" trim to empty, so it counts as no
    // address, like an empty text.
    QString bare = text;
    bare.remove(QLatin1Char(':'));
    if (bare.trimmed().isEmpty())
        return std::nullopt;
    MacAddress mac{};
    const QStringList groups = text.split(QLatin1Char(':'));
    // Fewer than six groups leave the rest at 0 and groups past the sixth are ignored: "0A:1B"
    // gives 0A 1B 00 00 00 00.
    for (int i = 0; i < static_cast<int>(mac.size()) && i < groups.size(); ++i) {
        bool ok = false;
        const uint value = groups.at(i).trimmed().toUInt(&ok, 16);
        // A group above FF, such as "100", is stored as 0, like an unreadable one.
        mac[static_cast<std::size_t>(i)] = ok && value <= 0xFF ? static_cast<std::uint8_t>(value) : 0;
    }
    return mac;
}

VerificaCloud::VerificaCloud(Clock &clock, QObject *parent) : QObject(parent), m_timer(clock) {}

VerificaCloud::~VerificaCloud()
{
    if (m_transport)
        m_transport->disconnect(this);
}

void VerificaCloud::start(Transport &transport, const MacAddress &mac, const QByteArray &aesKey)
{
    // Any dialogue under way is dropped first, so its signal connections are not doubled.
    abort();
    m_transport = &transport;
    m_mac = mac;
    m_key = aesKey;
    m_decoder.reset();
    m_decoder.setCloudSetup(true);
    m_attempt = 0;
    m_answer = 0;
    m_failureText.clear();
    m_running = true;
    connect(&transport, &Transport::received, this, &VerificaCloud::onReceived);
    connect(&transport, &Transport::closed, this, &VerificaCloud::onClosed);
    sendAttempt();
}

void VerificaCloud::abort()
{
    m_timer.stop();
    if (m_transport)
        m_transport->disconnect(this);
    m_transport = nullptr;
    m_running = false;
}

void VerificaCloud::sendAttempt()
{
    ++m_attempt;
    Result<QByteArray> frame = NorvastelCloudEnviaMAC(m_mac, m_attempt);
    // The command byte for the trace is taken from the plain frame, before encryption replaces the
    // frame.
    const std::uint8_t command = frame && frame->size() > 1 ? static_cast<std::uint8_t>(frame->at(1)) : 0;
    if (frame && !m_key.isEmpty()) {
        // The plain request first, as it is hard to read once encrypted.
        if (m_trace)
            traceSetUpFrame(*m_trace, QStringLiteral("Prepara TX"), *frame, command);
        frame = encryptCloudFrame(*frame, kCloudShortHeader, m_key);
    }
    if (frame && m_trace)
        traceSetUpFrame(*m_trace, QStringLiteral("TX"), *frame, command);
    if (frame && m_transport)
        m_transport->write(*frame);
    emit situationChanged(QString::fromUtf8(situation::AguardandoCloud));
    // Each attempt rearms the timer; once kAttempts (2) requests have gone out, the next time-out
    // ends with answer 0.
    m_timer.start(kCloudSetupTimeoutMs, [this] {
        if (m_attempt < kAttempts)
            sendAttempt();
        else
            finish(0);
    });
}

void VerificaCloud::onReceived(const QByteArray &bytes)
{
    if (!m_running)
        return;
    for (const FrameEvent &event : m_decoder.feed(bytes)) {
        if (m_trace)
            traceSetUpAnswer(*m_trace, event);
        if (event.kind == FrameEvent::Kind::CloudByte) {
            // The first cloud byte ends the dialogue; later events in the same chunk are not
            // traced.
            finish(event.code);
            return;
        }
    }
}

void VerificaCloud::onClosed()
{
    if (m_running)
        finish(0);
}

void VerificaCloud::finish(std::uint8_t answer)
{
    m_timer.stop();
    m_running = false;
    m_answer = answer;
    if (m_transport)
        m_transport->disconnect(this);
    // Only FE is success; FD gives the out-of-cloud text, and any other byte, 0 included, gives
    // the no-answer text.
    if (answer == kCloudSetupAnswerFE) {
        emit finished(true);
        return;
    }
    m_failureText =
        QString::fromUtf8(answer == kCloudSetupAnswerFD ? situation::CentralForaDaCloud : situation::SemRespostaCloud);
    emit situationChanged(m_failureText);
    emit finished(false);
}

} // namespace qel::link
