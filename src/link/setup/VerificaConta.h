#pragma once

#include "base/Clock.h"
#include "link/codec/IpFrame.h"
#include "link/session/LinkTrace.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

namespace qel::link {

class Transport;

// What the receiver is told about the client.
struct AccountSetup {
    QString account; // up to four hexadecimal digits
    bool sendCompanyCode = false;
    QString companyCode; // up to five characters
};

// The receiver-account dialogue (ThreadVerificaConta) over a socket already
// connected to an IP monitoring receiver: identify the application (224),
// verify the account with a link variant (227, variants 69 to 72), link the
// session to the panel (228) and, when asked for, give the monitoring
// company's code (234). On success the panel session runs on the same socket
// with the variant reached here.
//
// Event-driven: it moves on when a short answer arrives and waits only through
// its Clock (40 s after a first send, 20 s after a resend; three sends of a
// frame at most).
class VerificaConta : public QObject {
    Q_OBJECT
public:
    enum State : int {
        Stop = 0,
        Start = 65,
        ApplicationSent = 66, // 224
        AccountSent = 67,     // 227
        LinkSent = 68,        // 228
        CompanySent = 69,     // 234
        Done = 127,
        NoAnswer = 144,
        UnexpectedAnswer = 145,
        AccountOffline = 154,
        LinkRefused = 155,
        ApplicationRefused = 156,
        AccountInUse = 159,
    };
    static constexpr int kFirstVariant = 69;
    static constexpr int kLastVariant = 72;
    static constexpr int kMaxSends = 3;

    explicit VerificaConta(Clock &clock, QObject *parent = nullptr);
    ~VerificaConta() override;

    // Where the frames of the dialogue are traced; none when null. The trace
    // must outlive this object.
    void setTrace(LinkTrace *trace) { m_trace = trace; }

    // Runs the dialogue on an open transport; ends in finished().
    void start(Transport &transport, const AccountSetup &setup);
    // Stops waiting without touching the transport.
    void abort();

    int state() const { return m_state; }
    int linkVariant() const { return m_variant; }
    bool running() const { return m_state != Stop && m_state != Done && m_state < 128; }
    // The end state (144 and up), 0 when the dialogue succeeded or the socket
    // closed under it.
    int endState() const { return m_endState; }
    // The situation the dialogue ended with, untranslated; empty on success.
    QString failureText() const { return m_failureText; }
    // The end state's own message when there is one, else failureText().
    QString reasonText() const;

signals:
    void situationChanged(const QString &text);
    // done: the session may start on the same transport. Otherwise the
    // hang-up has been written and the caller closes the transport.
    void finished(bool done);

private:
    void onReceived(const QByteArray &bytes);
    void onClosed();
    void onResult(std::uint8_t result);
    void onBadAnswer();
    void onTimeout();
    void sendNew(const QByteArray &frame, int state);
    void resend();
    bool canResend() const { return m_sends < kMaxSends; }
    void fail(int endState);
    void finish(bool done);
    void setSituation(const char *text);
    void write(const QByteArray &frame, const QString &direction);

    ClockTimer m_timer;
    QPointer<Transport> m_transport;
    LinkTrace *m_trace = nullptr;
    AccountSetup m_setup;
    IpDecoder m_decoder;
    int m_state = Stop;
    int m_variant = kFirstVariant;
    int m_sends = 0;
    QByteArray m_pending; // the frame the time-out resends
    int m_endState = 0;
    QString m_failureText;
};

} // namespace qel::link
