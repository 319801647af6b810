/*
 * Drives the phone-modem link over a Transport through the phases Idle, Initialising, Dialling,
 * Answering and Connected. InicializaModem reopens the port, onOpened hands the port to the
 * HayesModem and sends the init line, and modem events then move the phase on. On CONNECT the
 * ConexaoSession is configured for a phone modem and started on the same port, while the modem
 * layer keeps watching for NO CARRIER. Every end of a call, whether through CancelaConexao before
 * a session or through sessionEnded after one, schedules a re-initialisation and emits ended.
 */
#include "link/modem/ModemLink.h"

#include "link/session/ConexaoSession.h"
#include "link/session/SessionTexts.h"
#include "link/session/Transport.h"

namespace qel::link {

ModemLink::ModemLink(Clock &clock, ConexaoSession &session, QObject *parent)
    : QObject(parent), m_session(session), m_modem(clock), m_reinitTimer(clock)
{
    connect(&m_modem, &HayesModem::modemEvent, this, &ModemLink::onModemEvent);
    connect(&m_session, &ConexaoSession::sessionEnded, this, &ModemLink::onSessionEnded);
}

ModemLink::~ModemLink()
{
    if (m_port)
        m_port->disconnect(this);
}

void ModemLink::setPort(Transport &port, const QStringList &commandLines)
{
    if (m_port)
        m_port->disconnect(this);
    m_port = &port;
    m_lines = commandLines;
    connect(&port, &Transport::opened, this, &ModemLink::onOpened);
    // A port failure drops the phase to Idle and marks the modem unavailable, whatever phase it
    // was in.
    connect(&port, &Transport::failed, this, [this](const QString &) {
        m_phase = Phase::Idle;
        m_available = false;
        emit statusChanged(PortFailure);
    });
}

bool ModemLink::InicializaModem()
{
    m_reinitTimer.stop();
    // A maximum-time warning left pending by the last session is emitted once, here.
    if (m_warnMaximumTime) {
        m_warnMaximumTime = false;
        emit maximumTimeWarning();
    }
    m_available = false;
    if (!m_port)
        return false;
    // Detaching clears the modem layer's buffer and stops its answer and pause timers before the
    // port is closed and reopened.
    m_modem.setPort(nullptr);
    m_port->close();
    m_phase = Phase::Initialising;
    emit statusChanged(Initialising);
    m_port->open();
    // This returns true while the open is still pending (phase still Initialising), and false when
    // there is no port or a failure already moved the phase to Idle.
    return m_port->isOpen() || m_phase == Phase::Initialising;
}

void ModemLink::onOpened()
{
    // Opens not started by InicializaModem are ignored.
    if (m_phase != Phase::Initialising || !m_port)
        return;
    m_modem.setPort(m_port);
    // Tone dialling is applied first; then the V32 force command joins the init line.
    m_modem.setCommandLines(insertV32Force(withToneDialling(m_lines)));
    m_modem.setCommandTimeoutMs(m_commandTimeoutMs);
    // The port closed with the call up: make sure the modem is back in
    // command mode and on hook before it is given its init string.
    if (m_hangUpFirst)
        m_modem.hangUp();
    m_hangUpFirst = false;
    m_modem.sendCommand(InitLine);
}

void ModemLink::releasePortForSerial()
{
    if (!m_port)
        return;
    m_reinitTimer.stop();
    m_modem.setPort(nullptr);
    m_port->close();
    m_phase = Phase::Idle;
    m_available = false;
    // With this flag set, the next sessionEnded only schedules a re-initialisation instead of
    // being treated as the end of a modem call.
    m_lentToSerial = true;
}

void ModemLink::IniciaDiscagem(const QString &number)
{
    m_failureText.clear();
    setSituation(QString::fromUtf8(situation::Discando));
    m_phase = Phase::Dialling;
    m_modem.dial(number);
}

void ModemLink::onModemEvent(HayesModem::Event event)
{
    using Event = HayesModem::Event;
    switch (event) {
    case Event::Ok:
        if (m_phase == Phase::Initialising) {
            m_phase = Phase::Idle;
            m_available = true;
            emit statusChanged(Ready);
        } else if (m_phase == Phase::Dialling) {
            setSituation(QString::fromUtf8(situation::AguardandoConexao));
        }
        break;
    case Event::Connect:
        // CONNECT counts only for a call that was dialled or answered.
        if (m_phase != Phase::Dialling && m_phase != Phase::Answering)
            break;
        setSituation(QString::fromUtf8(situation::ModemConectado));
        m_phase = Phase::Connected;
        if (m_port) {
            // The session reads the frames; the modem layer keeps watching
            // for the carrier's loss.
            SessionSetup setup = m_session.setup();
            setup.callBackExpected = m_callBackExpected;
            setup.kind = ConnectionKind::PhoneModem;
            // The call-back expectation is used up by this call's setup.
            m_callBackExpected = false;
            if (Status ok = m_session.configure(setup); !ok) {
                // m_sessionRunning is still false here, so this hangs up and cancels the call
                // itself.
                CancelaConexao(ok.errorMessage());
                break;
            }
            m_sessionRunning = true;
            emit callConnected();
            m_session.start(*m_port);
        }
        break;
    case Event::Busy:
        CancelaConexao(QString::fromUtf8(situation::Ocupado));
        break;
    case Event::NoCarrier:
        // During a session the loss goes to the session, and its sessionEnded brings the cleanup;
        // otherwise only a call still being set up is cancelled.
        if (m_sessionRunning)
            m_session.CancelaConexao(QString::fromUtf8(situation::ModemDesconectado));
        else if (m_phase == Phase::Dialling || m_phase == Phase::Answering)
            CancelaConexao(QString::fromUtf8(situation::ModemDesconectado));
        break;
    case Event::DialTimeout:
        CancelaConexao(QString::fromUtf8(situation::TimeoutAoDiscar));
        break;
    case Event::Error:
    case Event::NoDialTone:
    case Event::Voice:
        if (m_phase == Phase::Initialising) {
            m_phase = Phase::Idle;
            emit statusChanged(ModemError);
        } else if (m_phase == Phase::Dialling) {
            setSituation(QString::fromUtf8(situation::FalhaAoDiscar));
            CancelaConexao();
        } else {
            setSituation(QString::fromUtf8(situation::ErroModem));
        }
        break;
    case Event::CommandTimeout:
        if (m_phase == Phase::Initialising) {
            m_phase = Phase::Idle;
            emit statusChanged(ModemTimeout);
        }
        break;
    case Event::Ring:
        // A ring is answered only while a call-back is expected and no call is up or being
        // answered. callBackRinging fires only on the call's first ring.
        if (!m_callBackExpected || m_phase == Phase::Connected || m_phase == Phase::Answering)
            break;
        if (m_modem.rings() == 1)
            emit callBackRinging();
        m_phase = Phase::Answering;
        m_modem.answer();
        emit answering();
        break;
    }
}

void ModemLink::CancelaConexao(const QString &reason)
{
    // With a session running, the session ends the call and onSessionEnded does the cleanup.
    if (m_sessionRunning) {
        m_session.CancelaConexao(reason);
        return;
    }
    QString text = QString::fromUtf8(m_callBackExpected ? situation::AguardandoCallBack : situation::Desconectado);
    // The reason is appended in brackets, as in "<situation> (<reason>)", and kept as the failure
    // text.
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    m_failureText = text;
    setSituation(text);
    if (m_port && m_port->isOpen())
        m_modem.hangUp();
    m_phase = Phase::Idle;
    m_available = false;
    scheduleReinitialise();
    // ended(0) marks a call that never reached a session.
    emit ended(0);
}

void ModemLink::onSessionEnded(int endState)
{
    if (m_lentToSerial) {
        m_lentToSerial = false;
        scheduleReinitialise();
        return;
    }
    if (!m_sessionRunning)
        return;
    m_sessionRunning = false;
    // The port was closed with the call still up, so the next onOpened sends the hang-up string
    // before the init line.
    m_hangUpFirst = true;
    m_phase = Phase::Idle;
    m_available = false;
    m_failureText = m_session.failureText();
    // A call-back announced in this call is answered on the next ring.
    m_callBackExpected = m_session.callBackExpected();
    m_warnMaximumTime = m_session.maximumTimeReached();
    scheduleReinitialise();
    emit ended(endState);
}

void ModemLink::scheduleReinitialise()
{
    // A running timer is not restarted, so several ends close together lead to a single
    // re-initialisation at the first scheduled time.
    if (!m_reinitTimer.isActive())
        m_reinitTimer.start(kReinitialiseMs, [this] { InicializaModem(); });
}

void ModemLink::setSituation(const QString &text)
{
    emit situationChanged(text);
}

} // namespace qel::link
