#pragma once

#include "link/codec/ConnectionKind.h"
#include "link/codec/FrameEvent.h"
#include "link/codec/TraceFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace qel::link {

// The link trace: when [Comunicacao] Log is on, every frame sent or received
// on the panel link is appended to a daily text file per client in the
// program directory, "COM_<folded client name>_<ddmmyy>.TXT", for service
// staff to follow a session, each written as TraceFormat says (the panel
// password masked). The file is code page 1252 with CR LF line ends.
// Writing is best effort: a file that cannot be opened or written is skipped
// and the link goes on.
class LinkTrace {
public:
    using Clock = std::function<QDateTime()>;

    // Direction texts.
    static QString resendDirection(int tryNumber); // "TX TENTATIVA " + try number

    explicit LinkTrace(Clock clock = {});

    void setClient(const QString &clientName, std::uint8_t model);
    void setConnectionKind(ConnectionKind kind) { m_format.setConnectionKind(kind); }
    // Whether entries are written at all ([Comunicacao] Log); off until set.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }

    // One entry, as TraceFormat::entryText() describes its arguments. The
    // direction "FIM" writes the end-of-session line.
    void Log(const QString &direction, std::span<const std::uint8_t> buffer, int count, std::uint16_t check,
             bool printCheck, std::uint8_t code, std::uint32_t requestAddress = 0);

    // The trace file of the current day (full path).
    QString filePath() const;
    // How large a day's file may grow; past it one line says the rest of the
    // day was left out.
    static constexpr qint64 kDailyLimitBytes = 20 * 1024 * 1024;
    void setDailyLimit(qint64 bytes) { m_dailyLimit = bytes; }
    // Received frames written after one sent frame; more are only counted,
    // and a line gives their number with the next send.
    static constexpr int kMaxReceivedPerSend = 32;
    // The text of one entry, without the file's first line (for tests and for
    // callers that show the trace elsewhere).
    QString entryText(const QString &direction, std::span<const std::uint8_t> buffer, int count, std::uint16_t check,
                      bool printCheck, std::uint8_t code, std::uint32_t requestAddress) const;

private:
    void write(const QString &text);

    Clock m_clock;
    qint64 m_dailyLimit = kDailyLimitBytes;
    bool m_enabled = false;
    QString m_fullFile; // the day's file that reached the limit
    int m_receivedSinceSend = 0;
    int m_receivedLeftOut = 0;
    QString m_clientName;
    TraceFormat m_format;
};

// The receiver-account and cloud set-up dialogues trace like the session: a
// frame they send under its command (`code`; 0 takes the frame's second byte,
// the short frame's command or the panel-frame marker 231), and what they
// receive: a short answer under its marker byte, the cloud's single answer
// byte under itself, a panel frame ("RX: ") with its CRC result.
void traceSetUpFrame(LinkTrace &trace, const QString &direction, const QByteArray &frame, std::uint8_t code = 0);
void traceSetUpAnswer(LinkTrace &trace, const FrameEvent &event);

} // namespace qel::link
