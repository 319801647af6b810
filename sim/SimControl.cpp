/*
 * Parses the text control lines that a test types into the simulator and applies them to a
 * SimPanel. applyControlLine splits a line into words and dispatches on the lower-cased first
 * word. It checks every argument with the helpers (number, onOff, inRange, partitions, byteValue)
 * before calling any panel setter, and returns exactly one "ok" or "error:" string. ControlInput
 * sits in front of it: it assembles raw bytes into newline-ended lines, caps their length and
 * skips blanks and comments. kLines feeds both helpLine and controlLinesHelp, so a new line needs
 * an entry there as well as a branch in applyControlLine.
 */
#include "sim/SimControl.h"

#include "sim/SimPanel.h"

#include "base/ModelCatalogue.h"

#include <QDateTime>
#include <QRegularExpression>

#include <optional>
#include <utility>
#include <variant>

namespace qel::sim {
namespace {

// One help entry: helpLine and controlLinesHelp both list the syntax, but only controlLinesHelp
// shows the meaning; usage errors use their own literal strings.
struct LineHelp {
    const char *syntax;
    const char *meaning;
};

const LineHelp kLines[] = {
    {"open ZONE", "the zone opens; while a partition is armed that sets off the alarm"},
    {"close ZONE", "the zone closes"},
    {"alarm ZONE", "the zone's alarm memory is set (violated)"},
    {"clear-alarms", "the alarm memory of every zone is cleared"},
    {"bypass ZONE on|off", "the zone is bypassed or no longer bypassed"},
    {"trouble BIT on|off", "trouble bit BIT of the trouble answer (bit k of data byte i is 8i + k)"},
    {"siren on|off", "the siren sounds or stops"},
    {"output PGM on|off", "PGM output 1-32 switches on or off (QEL Nortak: 1-16 expander, 17-31 wireless outputs)"},
    {"arm PARTITIONS", "partitions A-H, as letters (\"arm AB\", \"arm A B\") or \"all\", are armed"},
    {"disarm PARTITIONS", "the partitions are disarmed"},
    {"voltage supply|battery RAW", "the raw voltage reading, 0-65535 (841 is about 13.8 V)"},
    {"clock yyyy-MM-ddThh:mm:ss", "the panel clock is set (years 2000-2099); it stands still"},
    {"download fail|ok", "the firmware download fails (its progress answer reports 255) or runs to 100 %"},
    {"event CODE ZONE PARTITION [yyyy-MM-ddThh:mm:ss]",
     "one record is written to the event log (CODE decimal or 0x hex), at the panel clock unless a time is given"},
    {"events N", "N records (1-4096) are written to the event log: code 162, user 1, 2, ..., partition 1, one second "
                 "apart and the last at the panel clock"},
    {"help", "lists these lines"},
};

const QString kZone = QStringLiteral("zone");

QString ok(const QString &text)
{
    return QStringLiteral("ok ") + text;
}
QString error(const QString &text)
{
    return QStringLiteral("error: ") + text;
}
QString usage(const char *syntax)
{
    return error(QStringLiteral("usage: ") + QLatin1String(syntax));
}

// A word of the line as it may be shown back: printable and short.
QString shown(const QString &word)
{
    // Non-printable characters become '?', and a word over 40 characters is cut, with "..." placed
    // inside the closing quote. A binary or huge argument therefore cannot flood the reply line: a
    // 50-character word shows its first 40 and then ...".
    QString text = word.left(40);
    for (QChar &c : text) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    return QLatin1Char('"') + text + (word.size() > 40 ? QStringLiteral("...\"") : QStringLiteral("\""));
}

std::optional<int> number(const QString &word)
{
    // At most nine digits keeps the value below 10^9, inside int, so toInt cannot overflow; signs,
    // spaces and hex are all refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(word).hasMatch())
        return std::nullopt;
    return word.toInt();
}

std::optional<bool> onOff(const QString &word)
{
    // Both words are matched case-insensitively, so "ON" and "Off" are accepted too.
    if (word.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// A number in 1..count (or 0..count - 1 when `fromZero`), or the error line.
std::variant<int, QString> inRange(const QString &what, const QString &word, int count, bool fromZero = false)
{
    // A count of zero or less means the panel has none of the thing, and this is reported before
    // the word is looked at. Example: trouble bits with count 24 and fromZero accept 0-23, so "24"
    // gives: trouble bit "24" is not 0-23.
    if (count <= 0)
        return error(QStringLiteral("this panel has no %1s").arg(what));
    const int first = fromZero ? 0 : 1;
    const int last = fromZero ? count - 1 : count;
    const std::optional<int> n = number(word);
    if (!n || *n < first || *n > last)
        return error(QStringLiteral("%1 %2 is not %3-%4").arg(what, shown(word)).arg(first).arg(last));
    return *n;
}

QString partitionLetters(std::uint8_t mask)
{
    QStringList letters;
    // Bit p of the mask stands for letter 'A' + p, so mask 0x05 gives "A C".
    for (int p = 0; p < 8; ++p) {
        if (mask & (1u << p))
            letters.append(QChar(QLatin1Char('A').unicode() + p));
    }
    return letters.join(QLatin1Char(' '));
}

// "arm A B", "arm AB", "arm all": the mask of the partitions named.
std::variant<std::uint8_t, QString> partitions(const SimPanel &panel, const QStringList &words)
{
    const int count = panel.partitionCount();
    if (count <= 0)
        return error(QStringLiteral("this panel has no partitions"));
    // Example: with count 3, last is "C" and all is 0b111. The words are joined before the letters
    // are read, so "A B" and "AB" both become "AB" and give mask 0x03. A repeated letter only sets
    // the same bit again.
    const QString last = QChar(QLatin1Char('A').unicode() + count - 1);
    const auto all = static_cast<std::uint8_t>((1u << count) - 1);
    const QString text = words.join(QString()).toUpper();
    if (text == QLatin1String("ALL"))
        return all;
    std::uint8_t mask = 0;
    for (const QChar c : text) {
        const int p = c.unicode() - QLatin1Char('A').unicode();
        if (p < 0 || p >= count)
            return error(QStringLiteral("partition %1 is not on this panel (A-%2)").arg(shown(QString(c)), last));
        mask = static_cast<std::uint8_t>(mask | (1u << p));
    }
    return mask;
}

QString setClock(SimPanel &panel, const QStringList &words)
{
    // The time may be one word or a date and a time in two words; joining with 'T' makes
    // "2025-12-31 23:59:58" the same as "2025-12-31T23:59:58".
    const QString text = words.join(QLatin1Char('T'));
    const QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    if (!time.isValid() || time.date().year() < 2000 || time.date().year() > 2099)
        return error(QStringLiteral("%1 is not a time yyyy-MM-ddThh:mm:ss between 2000 and 2099").arg(shown(text)));
    // The date and time are rebuilt as UTC, so the typed fields are stored as given instead of
    // being converted from local time.
    panel.setClock(QDateTime(time.date(), time.time(), Qt::UTC));
    return ok(QStringLiteral("clock ") + time.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")));
}

// What one event record can hold on this panel: the zone or user is kept as
// a multiple of 100 (256 on QEL Nortak) in four bits plus a byte, the
// partition in six bits on the newer layout and in four on the older one,
// the year as 2000 plus six bits.
int maxEventZone(std::uint8_t model)
{
    // Example: 100 * 16 - 1 = 1599 for most models and 256 * 16 - 1 = 4095 for QEL Nortak. Callers
    // pass this value plus one as an inRange count with fromZero.
    return (model == model::QELNortak ? 256 : 100) * 16 - 1;
}
int maxEventPartition(std::uint8_t model)
{
    const bool newLayout = model == model::QELNortak || model == model::QELMezvin || model == model::QELDrumel ||
                           model == model::QELFosken;
    return newLayout ? 63 : 15;
}
// The highest year that six bits above 2000 can hold: 2000 + 63.
constexpr int kLastEventYear = 2063;
constexpr int kMaxEventBurst = 4096;
// The burst's records: a manual test by user 1, 2, ... (up to 999, then again).
constexpr std::uint8_t kBurstCode = 162;
// Burst users cycle through 1..999: record k gets user (k - 1) % 999 + 1, so record 1000 is user 1
// again.
constexpr int kBurstUsers = 999;

// A byte in decimal or 0x hexadecimal.
std::optional<int> byteValue(const QString &word)
{
    // The hex form takes one or two digits after 0x, so it is always 0-255; the decimal form must
    // also be at most 0xFF. "0x1FF" is refused by the pattern and "256" by the bound.
    static const QRegularExpression hex(QStringLiteral("^0[xX][0-9A-Fa-f]{1,2}$"));
    if (hex.match(word).hasMatch())
        return word.mid(2).toInt(nullptr, 16);
    const std::optional<int> n = number(word);
    return n && *n <= 0xFF ? n : std::nullopt;
}

QString appendEvent(SimPanel &panel, const QStringList &words)
{
    constexpr const char *syntax = "event CODE ZONE PARTITION [yyyy-MM-ddThh:mm:ss]";
    // CODE, ZONE and PARTITION are required, and the optional time may take one or two words,
    // hence 3 to 5 words.
    if (words.size() < 3 || words.size() > 5)
        return usage(syntax);
    // A negative ring start marks a model with no event log area, and this is checked before any
    // argument.
    if (panelAreas(panel.model()).eventRingStart < 0)
        return error(QStringLiteral("this panel keeps no event log"));
    const std::optional<int> code = byteValue(words.at(0));
    if (!code)
        return error(QStringLiteral("code %1 is not 0-255 (decimal or 0x hex)").arg(shown(words.at(0))));
    // ZONE and PARTITION count from 0. With maxEventZone 1599 the count is 1600, so 0-1599 is
    // accepted.
    const auto zone = inRange(kZone, words.at(1), maxEventZone(panel.model()) + 1, true);
    if (const QString *e = std::get_if<QString>(&zone))
        return *e;
    const auto partition =
        inRange(QStringLiteral("partition"), words.at(2), maxEventPartition(panel.model()) + 1, true);
    if (const QString *e = std::get_if<QString>(&partition))
        return *e;
    // Without a time argument, the record takes the panel's live clock.
    QDateTime when = panel.live().clock;
    if (words.size() > 3) {
        const QString text = words.mid(3).join(QLatin1Char('T'));
        const QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddThh:mm:ss"));
        // Event times stop at kLastEventYear, earlier than the 2099 limit of the clock line,
        // because a record holds the year in six bits.
        if (!time.isValid() || time.date().year() < 2000 || time.date().year() > kLastEventYear)
            return error(QStringLiteral("%1 is not a time yyyy-MM-ddThh:mm:ss between 2000 and %2")
                             .arg(shown(text))
                             .arg(kLastEventYear));
        when = QDateTime(time.date(), time.time(), Qt::UTC);
    }
    PanelMemory &memory = panel.memory();
    // The pointer read before appending is the record this event goes into, and it is reported in
    // the reply.
    const int record = memory.eventPointer();
    memory.appendEvent(static_cast<std::uint8_t>(*code), std::get<int>(zone), std::get<int>(partition), when,
                       panel.options().firmware);
    return ok(QStringLiteral("event %1 zone %2 partition %3 at %4 in record %5")
                  .arg(*code)
                  .arg(std::get<int>(zone))
                  .arg(std::get<int>(partition))
                  .arg(when.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")))
                  .arg(record));
}

QString appendEvents(SimPanel &panel, const QStringList &words)
{
    if (words.size() != 1)
        return usage("events N");
    if (panelAreas(panel.model()).eventRingStart < 0)
        return error(QStringLiteral("this panel keeps no event log"));
    // The burst size must be 1-4096, as checked by inRange counting from 1.
    const auto count = inRange(QStringLiteral("count"), words.at(0), kMaxEventBurst);
    if (const QString *e = std::get_if<QString>(&count))
        return *e;
    const int n = std::get<int>(count);
    const QDateTime clock = panel.live().clock;
    // The timestamps run from clock - (n - 1) seconds up to the clock itself: with n = 3 they are
    // clock-2, clock-1 and clock.
    for (int k = 1; k <= n; ++k)
        panel.memory().appendEvent(kBurstCode, (k - 1) % kBurstUsers + 1, 1, clock.addSecs(k - n),
                                   panel.options().firmware);
    return ok(QStringLiteral("%1 events, next record %2").arg(n).arg(panel.memory().eventPointer()));
}

QString helpLine()
{
    QStringList lines;
    for (const LineHelp &l : kLines)
        lines.append(QLatin1String(l.syntax));
    return ok(QStringLiteral("lines: ") + lines.join(QStringLiteral(", ")));
}

} // namespace

QString applyControlLine(SimPanel &panel, const QString &line)
{
    // Splitting on runs of whitespace with SkipEmptyParts makes leading, trailing and repeated
    // spaces harmless. Only the verb is lower-cased here; each argument parser handles case
    // itself.
    QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return error(QStringLiteral("empty line (help lists the lines)"));
    const QString verb = words.takeFirst().toLower();

    if (verb == QLatin1String("open") || verb == QLatin1String("close") || verb == QLatin1String("alarm")) {
        if (words.size() != 1)
            return usage(verb == QLatin1String("open")    ? "open ZONE"
                         : verb == QLatin1String("close") ? "close ZONE"
                                                          : "alarm ZONE");
        // Zones are numbered from 1 up to zoneCount().
        const auto zone = inRange(kZone, words.at(0), panel.zoneCount());
        if (const QString *e = std::get_if<QString>(&zone))
            return *e;
        const int n = std::get<int>(zone);
        if (verb == QLatin1String("alarm")) {
            panel.setZoneViolated(n, true);
            return ok(QStringLiteral("zone %1 alarm").arg(n));
        }
        const bool open = verb == QLatin1String("open");
        panel.setZoneOpen(n, open);
        return ok(QStringLiteral("zone %1 %2").arg(n).arg(open ? QStringLiteral("open") : QStringLiteral("closed")));
    }
    if (verb == QLatin1String("clear-alarms")) {
        if (!words.isEmpty())
            return usage("clear-alarms");
        panel.clearAlarms();
        return ok(QStringLiteral("alarms cleared"));
    }
    // These three verbs share the form VERB INDEX on|off, and only the index range differs: zones
    // from 1, trouble bits from 0, outputs from 1.
    if (verb == QLatin1String("bypass") || verb == QLatin1String("trouble") || verb == QLatin1String("output")) {
        const char *syntax = verb == QLatin1String("bypass")    ? "bypass ZONE on|off"
                             : verb == QLatin1String("trouble") ? "trouble BIT on|off"
                                                                : "output PGM on|off";
        if (words.size() != 2)
            return usage(syntax);
        // The state word is checked before the index, so a bad state gives the usage line rather
        // than a range error.
        const std::optional<bool> on = onOff(words.at(1));
        if (!on)
            return usage(syntax);
        const std::variant<int, QString> n =
            verb == QLatin1String("bypass") ? inRange(kZone, words.at(0), panel.zoneCount())
            : verb == QLatin1String("trouble")
                ? inRange(QStringLiteral("trouble bit"), words.at(0), panel.troubleBitCount(), true)
                : inRange(QStringLiteral("output"), words.at(0), panel.outputCount());
        if (const QString *e = std::get_if<QString>(&n))
            return *e;
        const int i = std::get<int>(n);
        const QString state = *on ? QStringLiteral("on") : QStringLiteral("off");
        if (verb == QLatin1String("bypass")) {
            panel.setBypassed(i, *on);
            return ok(QStringLiteral("zone %1 %2")
                          .arg(i)
                          .arg(*on ? QStringLiteral("bypassed") : QStringLiteral("not bypassed")));
        }
        if (verb == QLatin1String("trouble")) {
            panel.setTrouble(i, *on);
            return ok(QStringLiteral("trouble %1 %2").arg(i).arg(state));
        }
        panel.setOutput(i, *on);
        return ok(QStringLiteral("output %1 %2").arg(i).arg(state));
    }
    if (verb == QLatin1String("siren")) {
        // A wrong number of words is treated like a bad state word and gets the usage line.
        const std::optional<bool> on = words.size() == 1 ? onOff(words.at(0)) : std::nullopt;
        if (!on)
            return usage("siren on|off");
        panel.setSiren(*on);
        return ok(QStringLiteral("siren ") + (*on ? QStringLiteral("on") : QStringLiteral("off")));
    }
    if (verb == QLatin1String("arm") || verb == QLatin1String("disarm")) {
        const bool arm = verb == QLatin1String("arm");
        if (words.isEmpty())
            return usage(arm ? "arm PARTITIONS" : "disarm PARTITIONS");
        const auto mask = partitions(panel, words);
        if (const QString *e = std::get_if<QString>(&mask))
            return *e;
        panel.setArmed(std::get<std::uint8_t>(mask), arm);
        return ok((arm ? QStringLiteral("armed ") : QStringLiteral("disarmed ")) +
                  partitionLetters(std::get<std::uint8_t>(mask)));
    }
    if (verb == QLatin1String("voltage")) {
        // words.value(0) gives an empty string when there are no words, so the check below works
        // even for a bare "voltage".
        const QString which = words.value(0).toLower();
        if (words.size() != 2 || (which != QLatin1String("supply") && which != QLatin1String("battery")))
            return usage("voltage supply|battery RAW");
        const std::optional<int> raw = number(words.at(1));
        // The raw reading must fit in 16 bits, so the casts below cannot truncate it.
        if (!raw || *raw > 0xFFFF)
            return error(QStringLiteral("voltage %1 is not 0-65535").arg(shown(words.at(1))));
        if (which == QLatin1String("supply"))
            panel.setSupplyVoltage(static_cast<std::uint16_t>(*raw));
        else
            panel.setBatteryVoltage(static_cast<std::uint16_t>(*raw));
        return ok(QStringLiteral("%1 %2").arg(which).arg(*raw));
    }
    if (verb == QLatin1String("clock")) {
        // One or two words are allowed, and setClock joins them.
        if (words.isEmpty() || words.size() > 2)
            return usage("clock yyyy-MM-ddThh:mm:ss");
        return setClock(panel, words);
    }
    if (verb == QLatin1String("download")) {
        const QString how = words.value(0).toLower();
        if (words.size() != 1 || (how != QLatin1String("fail") && how != QLatin1String("ok")))
            return usage("download fail|ok");
        const bool fails = how == QLatin1String("fail");
        panel.setDownloadFails(fails);
        return ok(QStringLiteral("firmware download ") +
                  (fails ? QStringLiteral("fails") : QStringLiteral("succeeds")));
    }
    if (verb == QLatin1String("event"))
        return appendEvent(panel, words);
    if (verb == QLatin1String("events"))
        return appendEvents(panel, words);
    if (verb == QLatin1String("help")) {
        if (!words.isEmpty())
            return usage("help");
        return helpLine();
    }
    // The unknown verb is echoed through shown(), already lower-cased.
    return error(QStringLiteral("unknown line %1 (help lists the lines)").arg(shown(verb)));
}

QString controlLinesHelp()
{
    QString help;
    for (const LineHelp &l : kLines)
        help += QStringLiteral("  %1  %2\n").arg(QLatin1String(l.syntax), -27).arg(QLatin1String(l.meaning));
    return help;
}

// Bytes are split at each '\n', and the piece after the last newline waits in m_pending for the
// next feed. Example: feeding "open 1\nclo" and then "se 1\n" gives one reply per call. Once an
// unfinished line grows past kMaxLineBytes, one error reply is given, the buffer is dropped, and
// m_overlong discards everything up to the next newline; that newline ends the drop without a
// second reply.
QStringList ControlInput::feed(const QByteArray &bytes)
{
    QStringList replies;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            if (!m_overlong)
                m_pending.append(bytes.mid(start));
            if (m_pending.size() > kMaxLineBytes) {
                replies.append(error(QStringLiteral("line longer than %1 bytes").arg(kMaxLineBytes)));
                m_pending.clear();
                m_overlong = true;
            }
            break;
        }
        if (m_overlong) {
            m_overlong = false; // its reply was given when it grew too long
        } else {
            // A line that completes within this chunk can still be over the limit; takeLine checks
            // its full length.
            m_pending.append(bytes.mid(start, end - start));
            takeLine(std::exchange(m_pending, {}), replies);
        }
        start = end + 1;
    }
    return replies;
}

QStringList ControlInput::finish()
{
    QStringList replies;
    // When input ends without a newline, the tail counts as a line unless it was being dropped.
    // Both fields are then reset, so the object can start over.
    if (!m_overlong && !m_pending.isEmpty())
        takeLine(std::exchange(m_pending, {}), replies);
    m_pending.clear();
    m_overlong = false;
    return replies;
}

void ControlInput::takeLine(QByteArray line, QStringList &replies)
{
    // The length is checked before trimming, so padding that pushes a line past 1024 bytes gets it
    // refused too.
    if (line.size() > kMaxLineBytes) {
        replies.append(error(QStringLiteral("line longer than %1 bytes").arg(kMaxLineBytes)));
        return;
    }
    line = line.trimmed();
    // Trimming also removes the '\r' of CRLF line ends.
    if (line.isEmpty() || line.startsWith('#'))
        return;
    // Bytes are decoded as UTF-8 only after trimming.
    replies.append(applyControlLine(m_panel, QString::fromUtf8(line)));
}

} // namespace qel::sim
