#include "link/modem/HayesModem.h"

#include "link/session/Transport.h"

namespace qel::link {
namespace {

// The answer words and their events; a CONNECT may carry the speed after it.
struct Word {
    const char *text;
    HayesModem::Event event;
    bool prefix;
};
constexpr Word kWords[] = {
    {"OK", HayesModem::Event::Ok, false},
    {"CONNECT", HayesModem::Event::Connect, true},
    {"BUSY", HayesModem::Event::Busy, false},
    {"VOICE", HayesModem::Event::Voice, false},
    {"NO CARRIER", HayesModem::Event::NoCarrier, false},
    {"NO DIALTONE", HayesModem::Event::NoDialTone, false},
    {"ERROR", HayesModem::Event::Error, false},
    {"RING", HayesModem::Event::Ring, false},
};
const QByteArray kNoCarrier = QByteArrayLiteral("NO CARRIER");
// A line longer than this is noise, not an answer word.
constexpr int kMaxLine = 80;

} // namespace

HayesModem::HayesModem(Clock &clock, QObject *parent)
    : QObject(parent), m_answerTimer(clock), m_ringTimer(clock), m_pauseTimer(clock)
{
}

HayesModem::~HayesModem()
{
    if (m_port)
        m_port->disconnect(this);
}

void HayesModem::setPort(Transport *port)
{
    if (m_port)
        m_port->disconnect(this);
    m_port = port;
    m_buffer.clear();
    m_online = false;
    m_answerTimer.stop();
    m_pauseTimer.stop();
    m_pieces.clear();
    if (port)
        connect(port, &Transport::received, this, &HayesModem::onReceived);
}

void HayesModem::sendCommand(ModemLine line)
{
    writeText(modemLineValue(m_lines, line));
    m_answerTimer.start(m_commandTimeoutMs, [this] { emitEvent(Event::CommandTimeout); });
}

void HayesModem::dial(const QString &number)
{
    m_online = false;
    writeText(modemLineValue(m_lines, DialLine) + number + modemLineValue(m_lines, DialTermLine));
    m_answerTimer.start(kDialTimeoutMs, [this] { emitEvent(Event::DialTimeout); });
}

void HayesModem::answer()
{
    m_online = false;
    writeText(modemLineValue(m_lines, AnswerLine));
    m_answerTimer.start(kDialTimeoutMs, [this] { emitEvent(Event::DialTimeout); });
}

void HayesModem::hangUp()
{
    m_online = false;
    m_answerTimer.stop();
    m_ringTimer.stop();
    m_rings = 0;
    writeText(modemLineValue(m_lines, HangUpLine));
}

// Strings are queued behind what is still waiting out a pause, so that a
// command given right after the hang-up string follows it in order.
void HayesModem::writeText(const QString &text)
{
    const QByteArray bytes = modemCommandBytes(text);
    m_lastCommand = QByteArray(bytes).replace('~', QByteArray()).trimmed();
    const bool idle = m_pieces.isEmpty() && !m_pauseTimer.isActive();
    QByteArray run;
    for (char c : bytes) {
        if (c != '~') {
            run.append(c);
            continue;
        }
        if (!run.isEmpty())
            m_pieces.append(run);
        run.clear();
        m_pieces.append(QByteArray()); // a pause
    }
    if (!run.isEmpty())
        m_pieces.append(run);
    if (idle)
        writeNextPiece();
}

// Each "~" holds the rest back for a pause, as the escape sequence "+++"
// needs silence after it.
void HayesModem::writeNextPiece()
{
    while (!m_pieces.isEmpty()) {
        const QByteArray piece = m_pieces.takeFirst();
        if (piece.isEmpty()) {
            m_pauseTimer.start(kPauseMs, [this] { writeNextPiece(); });
            return;
        }
        if (m_port)
            m_port->write(piece);
    }
}

void HayesModem::onReceived(const QByteArray &bytes)
{
    if (m_online) {
        // Data mode: only the carrier's loss matters here; the frames are the
        // session's. Keep a tail so a word split across reads is still seen.
        m_buffer.append(bytes);
        if (m_buffer.contains(kNoCarrier)) {
            m_buffer.clear();
            m_online = false;
            // The panel's last answer may sit in the same read: the session
            // takes it before it hears of the lost carrier.
            QMetaObject::invokeMethod(
                this, [this] { emitEvent(Event::NoCarrier); }, Qt::QueuedConnection);
            return;
        }
        m_buffer = m_buffer.right(kNoCarrier.size() - 1);
        return;
    }
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            const QByteArray line = m_buffer.trimmed();
            m_buffer.clear();
            if (!line.isEmpty())
                takeLine(line);
            if (m_online)
                return; // what follows CONNECT belongs to the session
            continue;
        }
        if (m_buffer.size() < kMaxLine)
            m_buffer.append(c);
    }
}

void HayesModem::takeLine(const QByteArray &line)
{
    if (line.compare(m_lastCommand, Qt::CaseInsensitive) == 0)
        return; // the modem's echo
    for (const Word &word : kWords) {
        const QByteArray text(word.text);
        if (line == text || (word.prefix && line.startsWith(text + ' '))) {
            if (word.event == Event::Ring) {
                ++m_rings;
                // The call is over when no ring came for the ring wait.
                m_ringTimer.start(kRingWaitMs, [this] { m_rings = 0; });
            } else {
                m_answerTimer.stop();
            }
            if (word.event == Event::Connect) {
                m_online = true;
                m_ringTimer.stop();
                m_rings = 0;
            }
            emitEvent(word.event);
            return;
        }
    }
}

void HayesModem::emitEvent(Event event)
{
    emit modemEvent(event);
}

} // namespace qel::link
