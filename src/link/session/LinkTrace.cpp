/*
 * Writes the panel-link trace: each Log call is rate-checked, formatted through TraceFormat with
 * the clock's time, converted to code page 1252 and appended to the file that filePath names for
 * the clock's current day. Log keeps the counters that cap received frames between sends, and
 * write keeps the cap on each day's file size. traceSetUpFrame and traceSetUpAnswer turn set-up
 * dialogue frames and FrameEvents into Log calls, choosing the direction text and the code to
 * print.
 */
#include "link/session/LinkTrace.h"

#include "base/Cp1252.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/Platform.h"
#include "base/ProgramDirectory.h"
#include "link/codec/CommandTable.h"
#include "link/codec/Commands.h"
#include "link/codec/LinkBytes.h"
#include "link/codec/SerialFrame.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace qel::link {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString LinkTrace::resendDirection(int tryNumber)
{
    // For example, try number 2 gives "TX TENTATIVA 2".
    return QStringLiteral("TX TENTATIVA ") + QString::number(tryNumber);
}

LinkTrace::LinkTrace(Clock clock) : m_clock(std::move(clock))
{
    // An empty clock is replaced by the system time, so every later m_clock() call has a target.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

void LinkTrace::setClient(const QString &clientName, std::uint8_t model)
{
    m_clientName = clientName;
    m_format.setModel(model);
}

QString LinkTrace::filePath() const
{
    // The clock is read on each call, so the name follows the date and entries move to a new file
    // once the day changes.
    return programFile(QStringLiteral("COM_") + foldText(m_clientName) + QLatin1Char('_') +
                       m_clock().date().toString(QStringLiteral("ddMMyy")) + QStringLiteral(".TXT"));
}

QString LinkTrace::entryText(const QString &direction, std::span<const std::uint8_t> buffer, int count,
                             std::uint16_t check, bool printCheck, std::uint8_t code,
                             std::uint32_t requestAddress) const
{
    return m_format.entryText(m_clock().time(), direction, buffer, count, check, printCheck, code, requestAddress);
}

void LinkTrace::Log(const QString &direction, std::span<const std::uint8_t> buffer, int count, std::uint16_t check,
                    bool printCheck, std::uint8_t code, std::uint32_t requestAddress)
{
    // When tracing is disabled, Log returns before touching the burst counters, so nothing is
    // counted.
    if (!m_enabled)
        return;
    // A peer that streams garbage must not fill the disk: what arrives after
    // a send is written up to a number of frames, the rest only counted.
    const bool closesBurst = TraceFormat::isSending(direction) || direction == TraceFormat::endDirection();
    QString text;
    if (closesBurst) {
        if (m_receivedLeftOut > 0)
            text += kCrLf +
                    QStringLiteral("%1 quadros recebidos não registrados (limite de %2 por envio)")
                        .arg(m_receivedLeftOut)
                        .arg(kMaxReceivedPerSend) +
                    kCrLf;
        // A send or end entry starts a new burst: after it, 32 received frames are written again
        // before counting resumes.
        m_receivedSinceSend = 0;
        m_receivedLeftOut = 0;
    } else if (++m_receivedSinceSend > kMaxReceivedPerSend) {
        ++m_receivedLeftOut;
        return;
    }
    text += entryText(direction, buffer, count, check, printCheck, code, requestAddress);
    write(text);
}

void LinkTrace::write(const QString &text)
{
    const QString path = filePath();
    // Only the exact path that filled up is blocked, so the next day's path is written again.
    if (path == m_fullFile)
        return;
    QFile file(path);
    // Existence is checked before open, because opening in Append mode creates the file.
    const bool isNew = !file.exists();
    if (!file.open(QIODevice::Append))
        return;
    QByteArray bytes;
    // Only a newly created file gets the version line, so it is the file's first line.
    if (isNew)
        bytes = toCp1252(QStringLiteral("Versão: ") + ProgramFileVersion() + kCrLf);
    bytes += toCp1252(text);
    if (file.size() + bytes.size() > m_dailyLimit) {
        // The day's file is full: one line says so, and nothing more is
        // written to it today.
        m_fullFile = path;
        file.write(toCp1252(kCrLf +
                            QStringLiteral("Limite de %1 bytes do registro do dia atingido; o restante do dia "
                                           "não foi registrado")
                                .arg(m_dailyLimit) +
                            kCrLf));
        return;
    }
    file.write(bytes);
}

void traceSetUpFrame(LinkTrace &trace, const QString &direction, const QByteArray &frame, std::uint8_t code)
{
    // A zero code with a frame of at least two bytes takes the byte at index 1; a shorter frame
    // keeps 0.
    if (code == 0 && frame.size() > 1)
        code = byteAt(frame, 1);
    trace.Log(direction, byteSpan(frame), static_cast<int>(frame.size()), 0, false, code);
}

void traceSetUpAnswer(LinkTrace &trace, const FrameEvent &event)
{
    const auto bytes = byteSpan(event.frame);
    switch (event.kind) {
    case FrameEvent::Kind::Answer:
        // A full panel frame is printed with its CRC residue and logged under the AccForward code,
        // not its own byte.
        trace.Log(QStringLiteral("RX: "), bytes, event.receivedLength, event.crcResidue, true,
                  code(LinkCode::AccForward));
        break;
    case FrameEvent::Kind::CloudByte:
        trace.Log(QStringLiteral("RX"), bytes, event.receivedLength, 0, false, event.code);
        break;
    case FrameEvent::Kind::ShortAnswer:
    case FrameEvent::Kind::Malformed:
        trace.Log(QStringLiteral("RX"), bytes, event.receivedLength, 0, false,
                  event.frame.size() > 1 ? byteAt(event.frame, 1) : 0);
        break;
    default:
        break; // the IP links' acknowledgement is the first byte of the answer itself
    }
}

} // namespace qel::link
