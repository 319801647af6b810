#pragma once

#include "base/Clock.h"
#include "link/modem/HayesModem.h"
#include "link/session/SessionOptions.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace qel::link {

class ConexaoSession;
class Transport;

// The phone-modem link of the connection window: InicializaModem, dialling
// (IniciaDiscagem), the modem's events, the call-back answer and the
// re-initialisation 5 s after every session, over one shared serial port.
class ModemLink : public QObject {
    Q_OBJECT
public:
    // AtualizaStatusModem's values.
    enum ModemStatus : int { Ready = 0, Initialising = 1, PortFailure = 2, ModemError = 3, ModemTimeout = 4 };
    static constexpr int kReinitialiseMs = 5000;

    ModemLink(Clock &clock, ConexaoSession &session, QObject *parent = nullptr);
    ~ModemLink() override;

    // The serial port the modem is on (opened here at 300 bit/s by its
    // owner's settings) and the modem's command lines; kept for every later
    // re-initialisation. The port must outlive this object's use of it.
    void setPort(Transport &port, const QStringList &commandLines);
    // How long the modem has to answer each command ([MODEM] CommandTimeOut).
    void setCommandTimeoutMs(int ms) { m_commandTimeoutMs = ms; }
    // InicializaModem: (re)opens the port and sends the init string. Its
    // answer arrives as statusChanged(); false when the port cannot be used.
    bool InicializaModem();
    bool available() const { return m_available; }
    // A call is being dialled, answered or is up.
    bool inCall() const
    {
        return m_phase == Phase::Dialling || m_phase == Phase::Answering || m_phase == Phase::Connected;
    }
    bool lineUp() const { return m_phase == Phase::Connected; }

    // The direct serial cable takes the port the modem shares with it: the
    // port closes and the modem is unavailable until it is initialised again,
    // 5 s after the cable's session.
    void releasePortForSerial();

    // IniciaDiscagem: dials `number`; the session starts at CONNECT.
    void IniciaDiscagem(const QString &number);
    // A panel announced a call-back: the next incoming call is answered and
    // its session starts with the identification.
    void setCallBackExpected(bool expected) { m_callBackExpected = expected; }
    bool callBackExpected() const { return m_callBackExpected; }
    // Ends a call or an attempt; `reason` goes in parentheses after
    // "Desconectado".
    void CancelaConexao(const QString &reason = {});

    // Why the last attempt failed, untranslated; empty after a success.
    QString failureText() const { return m_failureText; }
    HayesModem &modem() { return m_modem; }

signals:
    void statusChanged(int status);
    void situationChanged(const QString &text);
    // The first ring of a call the program is waiting for.
    void callBackRinging();
    // The expected call is being taken (ANSWERCMD sent).
    void answering();
    // CONNECT: the line is up and the session has started on it.
    void callConnected();
    // The last call ended on the maximum connection time: the window warns
    // "A central foi desconectada pois foi alcançado o tempo máximo de uma
    // conexão." before the modem is initialised again.
    void maximumTimeWarning();
    // A dialled or answered call is over (the session ended, or the attempt
    // failed before it began).
    void ended(int endState);

private:
    enum class Phase { Idle, Initialising, Dialling, Answering, Connected };

    void onModemEvent(HayesModem::Event event);
    void onOpened();
    void onSessionEnded(int endState);
    void scheduleReinitialise();
    void setSituation(const QString &text);

    ConexaoSession &m_session;
    HayesModem m_modem;
    ClockTimer m_reinitTimer;
    QPointer<Transport> m_port;
    QStringList m_lines;
    Phase m_phase = Phase::Idle;
    bool m_available = false;
    bool m_callBackExpected = false;
    bool m_sessionRunning = false;
    bool m_hangUpFirst = false; // a call was up when the port was last closed
    int m_commandTimeoutMs = SessionOptions().modemCommandTimeoutMs;
    bool m_warnMaximumTime = false;
    bool m_lentToSerial = false;
    QString m_failureText;
};

} // namespace qel::link
