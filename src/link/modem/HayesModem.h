#pragma once

#include "base/Clock.h"
#include "link/modem/ModemCommands.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace qel::link {

class Transport;

// A small AT-command modem layer over a serial port: it sends the lines of
// the modem's command set and turns the modem's answer words into events.
// After CONNECT the port carries the panel's frames; the layer then only
// watches for NO CARRIER. Waits are timers of the Clock: the command
// time-out, the dial time-out, and the pauses ("~") of the hang-up string.
class HayesModem : public QObject {
    Q_OBJECT
public:
    enum class Event { Ok, Connect, Busy, Voice, NoCarrier, NoDialTone, Error, Ring, CommandTimeout, DialTimeout };
    Q_ENUM(Event)

    static constexpr int kDialTimeoutMs = 180000;
    static constexpr int kRingWaitMs = 8000;
    static constexpr int kPauseMs = 500; // one "~" of a command string

    explicit HayesModem(Clock &clock, QObject *parent = nullptr);
    ~HayesModem() override;

    // The serial port the modem is on, already open; nullptr detaches.
    void setPort(Transport *port);
    Transport *port() const { return m_port; }
    void setCommandLines(const QStringList &lines) { m_lines = lines; }
    const QStringList &commandLines() const { return m_lines; }
    void setCommandTimeoutMs(int ms) { m_commandTimeoutMs = ms; }

    // Sends one line of the command set and waits for its answer word (or the
    // command time-out).
    void sendCommand(ModemLine line);
    // The dial line, the number and the dial terminator; waits up to 180 s.
    void dial(const QString &number);
    // Takes the incoming call; waits for CONNECT like a dial.
    void answer();
    // The hang-up string, pauses included. The call is over for this layer
    // at once.
    void hangUp();

    bool online() const { return m_online; }
    // Rings of the current incoming call (0 when none).
    int rings() const { return m_rings; }

signals:
    void modemEvent(qel::link::HayesModem::Event event);

private:
    void onReceived(const QByteArray &bytes);
    void takeLine(const QByteArray &line);
    void emitEvent(Event event);
    void writeText(const QString &text);
    void writeNextPiece();

    QPointer<Transport> m_port;
    QStringList m_lines;
    int m_commandTimeoutMs = 3000;
    ClockTimer m_answerTimer;
    ClockTimer m_ringTimer;
    ClockTimer m_pauseTimer;
    QByteArray m_buffer;
    QByteArray m_lastCommand; // its echo is not an answer
    // What is still to be written; an empty piece is a pause.
    QList<QByteArray> m_pieces;
    bool m_online = false;
    int m_rings = 0;
};

} // namespace qel::link
