#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace qel::online {

// The online pages' own trace: when [Comunicacao] Log is on, what an online
// frame makes of the panel's answers is appended to a daily file per client
// in the program directory, "ON_<folded client name>_<ddmmyy>.TXT" (code
// page 1252, CR LF): an empty line, the program version, the time and the
// text, and the answer's bytes when there are any. Writing is best effort.
class OnlineTrace {
public:
    using Clock = std::function<QDateTime()>;
    explicit OnlineTrace(Clock clock = {});

    void setClient(const QString &clientName) { m_clientName = clientName; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }

    // The trace file of the current day (full path).
    QString filePath() const;
    // One entry; `bytes` (the echoed command byte and the data) are dumped
    // after "Dados: ", 20 to a line.
    void Log(const QString &text, std::span<const std::uint8_t> bytes = {});

private:
    Clock m_clock;
    QString m_clientName;
    bool m_enabled = false;
};

} // namespace qel::online
