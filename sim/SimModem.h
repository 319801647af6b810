#pragma once

#include "base/Clock.h"
#include "base/Result.h"
#include "link/codec/SerialFrame.h"
#include "sim/PseudoTerminal.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace qel::sim {

class PanelPort;
class SimPanel;

struct ModemOptions {
    bool echo = true;          // ATE1 after a reset
    int guardMs = 100;         // silence after "+++" before it counts as the escape (on the modem's clock)
    int callBackDelayMs = 200; // from the end of the call to the panel's first ring
    int ringIntervalMs = 500;
    int maxRings = 10;
    bool busy = false; // every number dialled is busy
};

// A Hayes-style modem on a pseudo-terminal, with the telephone network behind
// it: dialling a configured number connects to that panel, after which the
// line carries the serial framing; "+++" followed by silence returns to
// command mode with the call up. A panel that announced a call-back hangs up
// and then rings (RING) until the program answers with ATA.
//
// Commands: AT, ATZ, ATE0/1, ATV0/1, ATQ0/1, ATS<n>=<v>, ATS<n>?, ATI, ATD[T|P]<number>, ATA,
// ATH[0], ATO, and the harmless settings B, C, L, M, N, W, X, Y, &x, \x, %x and +x (accepted).
// Results: OK, CONNECT, RING, NO CARRIER, ERROR, BUSY (words, or digits after ATV0).
//
// The guard time after "+++" runs on the clock given: the real time in
// qelsim, the test's manual clock in tests of the hang-up, so that they wait
// for no real silence.
class SimModem : public QObject {
    Q_OBJECT
public:
    enum class State { Command, Online, OnlineCommand, Ringing };

    // `clock` must outlive the modem.
    explicit SimModem(Clock &clock, ModemOptions options = {}, QObject *parent = nullptr);
    ~SimModem() override;

    Status open();
    QString path() const { return m_pty ? m_pty->slavePath() : QString(); }
    PseudoTerminal *terminal() const { return m_pty.get(); }

    void addNumber(const QString &number, SimPanel *panel);
    ModemOptions &options() { return m_options; }

    State state() const { return m_state; }
    // "+++" has come during a call and the line has stayed quiet since: the
    // escape takes effect when the guard time is over.
    bool guardTimeRunning() const { return m_guardTimer.isActive(); }
    // The command lines received, as typed (without the carriage return).
    const QStringList &commandLines() const { return m_lines; }

signals:
    void stateChanged(qel::sim::SimModem::State state);

private:
    enum class Code { Ok, Connect, Ring, NoCarrier, Error, NoDialTone, Busy };

    void received(const QByteArray &bytes);
    void commandByte(char byte);
    void executeLine(const QString &line);
    Code dial(const QString &dialString);
    Code answer();
    void result(Code code);
    void connectCall(SimPanel *panel, bool callBack);
    void endCall(bool report);
    void panelEnded(bool callBack);
    void ring();
    void guardElapsed();
    void setState(State state);
    void resetSettings();

    ModemOptions m_options;
    std::unique_ptr<PseudoTerminal> m_pty;
    QHash<QString, QPointer<SimPanel>> m_numbers;
    State m_state = State::Command;
    QByteArray m_line;
    QStringList m_lines;
    bool m_echo = true;
    bool m_verbose = true;
    bool m_quiet = false;
    int m_autoAnswerRings = 0; // S0
    int m_rings = 0;
    int m_plusCount = 0;
    QPointer<SimPanel> m_callingPanel;
    QTimer m_ringTimer;
    ClockTimer m_guardTimer;
    PanelPort *m_port = nullptr;
    link::SerialDecoder m_decoder;
};

} // namespace qel::sim
