/*
 * Simulates a Hayes-style modem on a pseudo-terminal. Bytes from the terminal enter received(): in
 * command state they are built into lines and run as AT commands, and during a call they go to the
 * connected panel's PanelPort while "+++" is watched for. Dialling or answering creates that
 * PanelPort, whose answers are written back to the terminal while the call is up, and endCall()
 * tears it down. A panel that ends a call asking for a call-back is rung by a single-shot timer
 * until ATA, S0 auto-answer or maxRings. Outcomes are reported through result(), following the
 * echo, verbose and quiet settings that ATZ resets.
 */
#include "sim/SimModem.h"

#include "sim/PanelPort.h"
#include "sim/SimPanel.h"
#include "sim/SimSerialPanel.h"

namespace qel::sim {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kBackspace = '\b';

// Keeps only 0-9, '*' and '#', so "(555) 123-4" becomes "5551234". addNumber() and dial() both use
// it, so a stored number and a dialled one match however they are punctuated.
QString digitsOf(const QString &number)
{
    QString digits;
    for (QChar c : number) {
        if (c.isDigit() || c == QLatin1Char('*') || c == QLatin1Char('#'))
            digits.append(c);
    }
    return digits;
}

// Reads the decimal number at `pos`, moving past it; `fallback` when none.
int numberAt(const QString &text, qsizetype &pos, int fallback)
{
    const qsizetype start = pos;
    while (pos < text.size() && text.at(pos).isDigit())
        ++pos;
    // For "ATE" with nothing after the E, pos does not move and the fallback is returned, so E, V
    // and Q with no digit mean 0.
    return pos == start ? fallback : text.mid(start, pos - start).toInt();
}

} // namespace

SimModem::SimModem(Clock &clock, ModemOptions options, QObject *parent)
    : QObject(parent), m_options(options), m_guardTimer(clock)
{
    // Takes the echo setting from the options, the same as ATZ does.
    resetSettings();
    // Single-shot because ring() restarts the timer itself for each next RING, or leaves it
    // stopped once the call is answered or abandoned.
    m_ringTimer.setSingleShot(true);
    connect(&m_ringTimer, &QTimer::timeout, this, &SimModem::ring);
}

SimModem::~SimModem() = default;

Status SimModem::open()
{
    // On failure m_pty stays null; every write in this class checks m_pty, so the modem then stays
    // silent instead of failing.
    Result<std::unique_ptr<PseudoTerminal>> pty = PseudoTerminal::open();
    if (!pty)
        return pty.error();
    m_pty = std::move(*pty);
    connect(m_pty.get(), &PseudoTerminal::received, this, &SimModem::received);
    return {};
}

void SimModem::addNumber(const QString &number, SimPanel *panel)
{
    m_numbers.insert(digitsOf(number), panel);
}

void SimModem::resetSettings()
{
    m_echo = m_options.echo;
    m_verbose = true;
    m_quiet = false;
    m_autoAnswerRings = 0;
}

void SimModem::setState(State state)
{
    // Emits only on a real change, so listeners see each transition once.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void SimModem::received(const QByteArray &bytes)
{
    if (m_state != State::Online) {
        for (char byte : bytes)
            commandByte(byte);
        return;
    }
    // Data mode. "+++" counts only when the line stays quiet after it, so the
    // same bytes inside a frame do not drop the call.
    for (char byte : bytes)
        m_plusCount = byte == '+' ? m_plusCount + 1 : 0;
    // Any chunk that does not end in three pluses stops a running guard, so "+++" followed by more
    // data never escapes. The plus bytes themselves are still passed to the panel below.
    if (m_plusCount >= 3)
        m_guardTimer.start(m_options.guardMs, [this] { guardElapsed(); });
    else
        m_guardTimer.stop();
    if (m_port)
        deliverSerialBytes(m_decoder, *m_port, bytes);
}

void SimModem::guardElapsed()
{
    // Checks again because the call may have ended, or more data may have arrived, before the
    // guard time ran out.
    if (m_state != State::Online || m_plusCount < 3)
        return;
    m_plusCount = 0;
    setState(State::OnlineCommand);
    result(Code::Ok);
}

void SimModem::commandByte(char byte)
{
    // The echo comes before the byte is handled, so the carriage return and backspace are echoed
    // as well.
    if (m_echo && m_pty)
        m_pty->write(QByteArray(1, byte));
    if (byte == kCarriageReturn) {
        const QString line = QString::fromLatin1(m_line).trimmed();
        m_line.clear();
        // A blank line gives no result at all, not even OK.
        if (!line.isEmpty())
            executeLine(line);
        return;
    }
    // Ignoring LF lets a terminal send CR LF without the LF being added to the next command.
    if (byte == kLineFeed)
        return;
    if (byte == kBackspace) {
        m_line.chop(1);
        return;
    }
    // Bytes past 256 are dropped, but the next CR still runs the shortened line.
    if (m_line.size() < 256)
        m_line.append(byte);
}

void SimModem::executeLine(const QString &typed)
{
    // Keeps the line as typed, before it is uppercased, for commandLines().
    m_lines.append(typed);
    const QString line = typed.toUpper();
    if (!line.startsWith(QLatin1String("AT")))
        return; // a modem waits for "AT" and ignores the rest
    qsizetype pos = 2;
    while (pos < line.size()) {
        const QChar c = line.at(pos++);
        // Commands chain on one line: "ATE0V0" runs E0, then V0, then reports a single OK at the
        // end. D and A take the rest of the line and report their own result.
        switch (c.toLatin1()) {
        case ' ':
            break;
        case 'D':
            result(dial(line.mid(pos)));
            return;
        case 'A':
            result(answer());
            return;
        case 'H':
            numberAt(line, pos, 0);
            // report is false, so ATH answers OK and not NO CARRIER.
            endCall(false);
            break;
        case 'O':
            numberAt(line, pos, 0);
            // ATO works only after a "+++" escape with the call still up; otherwise it answers NO
            // CARRIER.
            if (m_state != State::OnlineCommand || !m_port) {
                result(Code::NoCarrier);
                return;
            }
            setState(State::Online);
            result(Code::Connect);
            return;
        case 'Z':
            numberAt(line, pos, 0);
            endCall(false);
            resetSettings();
            break;
        case 'E':
            m_echo = numberAt(line, pos, 0) != 0;
            break;
        case 'V':
            m_verbose = numberAt(line, pos, 0) != 0;
            break;
        case 'Q':
            m_quiet = numberAt(line, pos, 0) != 0;
            break;
        case 'I':
            numberAt(line, pos, 0);
            if (m_pty)
                m_pty->write(QByteArrayLiteral("\r\nQeltrix simulated modem\r\n"));
            break;
        case 'S': {
            // -1 marks a missing register number, as in "ATS=2", which gives ERROR.
            const int reg = numberAt(line, pos, -1);
            if (reg < 0 || pos >= line.size()) {
                result(Code::Error);
                return;
            }
            if (line.at(pos) == QLatin1Char('?')) {
                ++pos;
                if (m_pty)
                    m_pty->write(QStringLiteral("\r\n%1\r\n")
                                     .arg(reg == 0 ? m_autoAnswerRings : 0, 3, 10, QLatin1Char('0'))
                                     .toLatin1());
                break;
            }
            if (line.at(pos) != QLatin1Char('=')) {
                result(Code::Error);
                return;
            }
            ++pos;
            const int value = numberAt(line, pos, 0);
            if (reg == 0)
                m_autoAnswerRings = value;
            break;
        }
        case 'B':
        case 'C':
        case 'L':
        case 'M':
        case 'N':
        case 'W':
        case 'X':
        case 'Y':
        case 'P':
        case 'T':
            numberAt(line, pos, 0);
            break;
        case '&':
        case '\\':
        case '%':
            if (pos >= line.size() || !line.at(pos).isLetter()) {
                result(Code::Error);
                return;
            }
            ++pos;
            numberAt(line, pos, 0);
            break;
        case '+':
            // Skips to the end of the line, so anything after the '+' is accepted without being
            // checked.
            pos = line.size(); // extended commands: accepted as a whole
            break;
        default:
            result(Code::Error);
            return;
        }
    }
    result(Code::Ok);
}

SimModem::Code SimModem::dial(const QString &dialString)
{
    // Dialling while a call is up, even after the escape, is refused.
    if (m_state == State::Online || m_state == State::OnlineCommand)
        return Code::Error;
    QString number = dialString;
    // The line is already uppercased, so this strips the T of "atdt". Only the first character is
    // removed.
    if (number.startsWith(QLatin1Char('T')) || number.startsWith(QLatin1Char('P')))
        number.remove(0, 1);
    const QString digits = digitsOf(number);
    // Checked before the busy option, so an empty dial string gives NO DIALTONE even when every
    // number is busy.
    if (digits.isEmpty())
        return Code::NoDialTone;
    if (m_options.busy)
        return Code::Busy;
    auto it = m_numbers.constFind(digits);
    // A QPointer that has become null, because the panel was destroyed, is handled like an unknown
    // number.
    if (it == m_numbers.constEnd() || it->isNull())
        return Code::NoCarrier;
    connectCall(*it, false);
    return Code::Connect;
}

SimModem::Code SimModem::answer()
{
    if (m_state != State::Ringing || !m_callingPanel)
        return Code::NoCarrier;
    m_ringTimer.stop();
    connectCall(m_callingPanel, true);
    // Cleared after connecting, so ring() finds no caller if its timer fires again.
    m_callingPanel.clear();
    return Code::Connect;
}

void SimModem::connectCall(SimPanel *panel, bool callBack)
{
    // Resets the decoder and the plus count so that a partial frame or pluses left over from an
    // earlier call do not carry into this one.
    m_decoder.reset();
    m_plusCount = 0;
    m_port = new PanelPort(
        panel, LinkKind::Modem, AnswerFraming::Serial,
        [this](const QByteArray &bytes) {
            // Panel answers reach the terminal during the call and after "+++", but not once the
            // call has ended.
            if (m_pty && (m_state == State::Online || m_state == State::OnlineCommand))
                m_pty->write(bytes);
        },
        this);
    m_port->session().callBack = callBack;
    connect(m_port, &PanelPort::endRequested, this, &SimModem::panelEnded);
    setState(State::Online);
}

void SimModem::endCall(bool report)
{
    m_guardTimer.stop();
    m_ringTimer.stop();
    m_callingPanel.clear();
    // Recorded before m_port is cleared, so NO CARRIER is reported only if a call was actually up.
    const bool wasUp = m_port != nullptr;
    if (m_port) {
        m_port->detach();
        // endCall() can run from inside the port's own endRequested signal, through panelEnded(),
        // so the port is deleted later and not while it is still emitting.
        m_port->deleteLater();
        m_port = nullptr;
    }
    setState(State::Command);
    if (report && wasUp)
        result(Code::NoCarrier);
}

// The panel hung up (hang-up command, call-back, or the disconnect fault).
void SimModem::panelEnded(bool callBack)
{
    // The panel has to be taken before endCall() clears m_port.
    SimPanel *panel = m_port ? m_port->panel() : nullptr;
    endCall(true);
    if (callBack && panel) {
        m_callingPanel = panel;
        m_rings = 0;
        // The first RING comes callBackDelayMs after the hang-up; each later one comes
        // ringIntervalMs after the one before.
        m_ringTimer.start(m_options.callBackDelayMs);
    }
}

void SimModem::ring()
{
    // A call made or answered in the meantime stops the ringing.
    if (!m_callingPanel || m_state == State::Online || m_state == State::OnlineCommand)
        return;
    // With maxRings 10, ten RINGs are sent, and the eleventh timeout gives up and returns to
    // command state.
    if (m_rings >= m_options.maxRings) {
        m_callingPanel.clear();
        setState(State::Command);
        return;
    }
    setState(State::Ringing);
    ++m_rings;
    result(Code::Ring);
    // With S0=2, the first ring sets m_rings to 1 and waits; the second reaches 2, answers, and
    // sends CONNECT right after its RING.
    if (m_autoAnswerRings > 0 && m_rings >= m_autoAnswerRings) {
        result(answer());
        return;
    }
    m_ringTimer.start(m_options.ringIntervalMs);
}

void SimModem::result(Code code)
{
    // ATQ1 silences every result, including CONNECT and RING.
    if (m_quiet || !m_pty)
        return;
    static const char *const kWords[] = {"OK", "CONNECT", "RING", "NO CARRIER", "ERROR", "NO DIALTONE", "BUSY"};
    static const char kDigits[] = {'0', '1', '2', '3', '4', '6', '7'};
    // Indexes both tables in the order of the Code enum, so Connect gives "\r\nCONNECT\r\n" in
    // verbose mode and "1\r" after ATV0.
    const auto index = static_cast<int>(code);
    if (m_verbose)
        m_pty->write(QByteArrayLiteral("\r\n") + kWords[index] + QByteArrayLiteral("\r\n"));
    else
        m_pty->write(QByteArray(1, kDigits[index]) + kCarriageReturn);
}

} // namespace qel::sim
