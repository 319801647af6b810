/*
 * Drives the receiver-account dialogue as a state machine over short answers. start sends the
 * application frame, and onResult moves through the account, link and optional company-code
 * frames. Each step's frame is kept in m_pending, so time-outs and bad answers can resend it.
 * Every ending except a closed socket passes through finish, which stops the timer, drops the
 * signal links and, on failure, writes a hang-up before emitting finished; fail records the end
 * state and the situation texts first.
 */
#include "link/setup/VerificaConta.h"

#include "link/codec/Commands.h"
#include "link/codec/PanelFrame.h"
#include "link/session/SessionTexts.h"
#include "link/session/Transport.h"

namespace qel::link {

VerificaConta::VerificaConta(Clock &clock, QObject *parent) : QObject(parent), m_timer(clock) {}

VerificaConta::~VerificaConta()
{
    if (m_transport)
        m_transport->disconnect(this);
}

void VerificaConta::start(Transport &transport, const AccountSetup &setup)
{
    abort();
    m_transport = &transport;
    m_setup = setup;
    m_decoder.reset();
    // Each start begins at the oldest variant; linkVariant() later reports the one the receiver
    // accepted.
    m_variant = kFirstVariant;
    m_endState = 0;
    m_failureText.clear();
    m_state = Start;
    connect(&transport, &Transport::received, this, &VerificaConta::onReceived);
    connect(&transport, &Transport::closed, this, &VerificaConta::onClosed);

    setSituation(situation::VerificandoConta);
    Result<QByteArray> frame = AccApplicationIdFrame();
    if (!frame) {
        fail(UnexpectedAnswer);
        return;
    }
    sendNew(*frame, ApplicationSent);
}

void VerificaConta::abort()
{
    m_timer.stop();
    if (m_transport)
        m_transport->disconnect(this);
    m_transport = nullptr;
    // Only a running dialogue is set to Stop, so an end state from a finished one stays readable.
    if (running())
        m_state = Stop;
}

QString VerificaConta::reasonText() const
{
    // When endStateText gives nothing for the end state, the stored failure text stands in.
    const QString own = endStateText(m_endState);
    return own.isEmpty() ? m_failureText : own;
}

void VerificaConta::onReceived(const QByteArray &bytes)
{
    for (const FrameEvent &event : m_decoder.feed(bytes)) {
        // An answer earlier in the same chunk may have ended the dialogue; the rest of the chunk
        // is then ignored.
        if (!running())
            return;
        if (m_trace)
            traceSetUpAnswer(*m_trace, event);
        if (event.kind == FrameEvent::Kind::ShortAnswer)
            onResult(event.code);
        else if (event.kind == FrameEvent::Kind::Answer && event.answer == AnswerState::Bad)
            onBadAnswer();
        // Intact panel frames and scraps are no answer of this dialogue.
    }
}

void VerificaConta::onClosed()
{
    if (!running())
        return;
    m_timer.stop();
    m_state = Stop;
    // A closed socket leaves m_endState at 0 and writes no hang-up, since finish is not called.
    m_failureText = QString::fromUtf8(situation::SemRespostaReceptor);
    setSituation(situation::SemRespostaReceptor);
    if (m_transport)
        m_transport->disconnect(this);
    emit finished(false);
}

void VerificaConta::onResult(std::uint8_t result)
{
    // Only the result codes handled in the current state act; any other code is ignored while the
    // timer keeps running, so it leads to the time-out path.
    switch (m_state) {
    case ApplicationSent:
        if (result == 1) {
            Result<QByteArray> frame = AccAccountVerifyFrame(static_cast<std::uint8_t>(m_variant), m_setup.account);
            frame ? sendNew(*frame, AccountSent) : fail(AccountOffline);
        } else if (result == 0) {
            fail(ApplicationRefused);
        }
        break;
    case AccountSent:
        if (result == 1) {
            Result<QByteArray> frame = AccSetLinkFrame(static_cast<std::uint8_t>(m_variant), m_setup.account);
            frame ? sendNew(*frame, LinkSent) : fail(LinkRefused);
        } else if (result == 2) {
            fail(AccountInUse);
        } else if (result == 0) {
            // A receiver may not know the newer variants: step down the list
            // of variants it might accept, from the oldest up.
            if (m_variant < kLastVariant) {
                // Refused at variant 69, the account frame goes again at 70, then 71 and 72; a
                // refusal at 72 ends in AccountOffline. Each variant is a new first send with
                // three sends of its own.
                ++m_variant;
                Result<QByteArray> frame = AccAccountVerifyFrame(static_cast<std::uint8_t>(m_variant), m_setup.account);
                frame ? sendNew(*frame, AccountSent) : fail(AccountOffline);
            } else {
                fail(AccountOffline);
            }
        }
        break;
    case LinkSent:
        if (result == 1) {
            if (m_setup.sendCompanyCode) {
                Result<QByteArray> frame = AccCompanyCodeFrame(m_setup.companyCode);
                frame ? sendNew(*frame, CompanySent) : fail(ApplicationRefused);
            } else {
                finish(true);
            }
        } else if (result == 0) {
            fail(LinkRefused);
        }
        break;
    case CompanySent:
        if (result == 1)
            finish(true);
        else if (result == 0)
            fail(ApplicationRefused);
        break;
    default:
        break;
    }
}

// Only a panel frame with a wrong CRC is a bad answer here.
void VerificaConta::onBadAnswer()
{
    // The company code is sent once, so a bad answer to it ends the dialogue at once.
    if (m_state == CompanySent) {
        fail(NoAnswer);
        return;
    }
    // When the sends run out, a bad answer to the application frame ends in UnexpectedAnswer and
    // one to a later frame ends in NoAnswer.
    if (canResend())
        resend();
    else
        fail(m_state == ApplicationSent ? UnexpectedAnswer : NoAnswer);
}

void VerificaConta::onTimeout()
{
    if (!running())
        return;
    // The company code is sent once; the other frames three times.
    if (m_state != CompanySent && canResend())
        resend();
    else
        fail(NoAnswer);
}

void VerificaConta::sendNew(const QByteArray &frame, int state)
{
    // A new frame resets the send count to 1 and waits the longer first-send time.
    m_state = state;
    m_pending = frame;
    m_sends = 1;
    write(frame, QStringLiteral("TX"));
    m_timer.start(kAccountDialogueTimeoutMs, [this] { onTimeout(); });
}

void VerificaConta::resend()
{
    ++m_sends;
    // The trace direction follows the send count, and a resend waits the shorter answer time.
    write(m_pending, LinkTrace::resendDirection(m_sends));
    m_timer.start(kIpAnswerTimeoutMs, [this] { onTimeout(); });
}

void VerificaConta::fail(int endState)
{
    m_endState = endState;
    // The end state's own message first, then what the dialogue concludes.
    setSituation(endStateText(endState).toUtf8().constData());
    // AccountInUse reports the already-connected text; AccountOffline and LinkRefused keep the end
    // state's own text as the failure; every other end state falls back to the no-answer text.
    if (endState == AccountInUse) {
        m_failureText = QString::fromUtf8(situation::ContaJaConectada);
        setSituation(situation::ContaJaConectada);
    } else if (endState != AccountOffline && endState != LinkRefused) {
        m_failureText = QString::fromUtf8(situation::SemRespostaReceptor);
        setSituation(situation::SemRespostaReceptor);
    } else {
        m_failureText = endStateText(endState);
    }
    finish(false);
}

void VerificaConta::finish(bool done)
{
    m_timer.stop();
    // The state becomes Done, the end state, or Stop; end states are 144 and up, so running() is
    // false for each.
    m_state = done ? Done : (m_endState != 0 ? m_endState : Stop);
    if (m_transport) {
        m_transport->disconnect(this);
        // The receiver is told to drop whatever it started for this account.
        if (!done) {
            // disconnect only drops the signal links, so the hang-up still goes out over
            // m_transport.
            Result<QByteArray> hangUp = encodePanelFrame(TXComandoHANGUP(), ConnectionKind::ReceiverAccount);
            if (hangUp)
                write(*hangUp, QStringLiteral("TX"));
        }
    }
    emit finished(done);
}

void VerificaConta::write(const QByteArray &frame, const QString &direction)
{
    if (m_trace)
        traceSetUpFrame(*m_trace, direction, frame);
    if (m_transport)
        m_transport->write(frame);
}

void VerificaConta::setSituation(const char *text)
{
    emit situationChanged(QString::fromUtf8(text));
}

} // namespace qel::link
