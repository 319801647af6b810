/*
 * Each entry is built from the injected clock, the program version and the text, with any bytes as
 * two-digit upper-case hex. It is then appended to the day's file, and nothing is written while
 * tracing is disabled.
 */
#include "online/OnlineTrace.h"

#include "base/Cp1252.h"
#include "base/Language.h"
#include "base/Platform.h"
#include "base/ProgramDirectory.h"

#include <QFile>

namespace qel::online {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr std::size_t kBytesPerLine = 20;

} // namespace

OnlineTrace::OnlineTrace(Clock clock) : m_clock(std::move(clock))
{
    // An empty Clock falls back to the system time, so m_clock can be called unchecked in
    // filePath() and Log().
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

QString OnlineTrace::filePath() const
{
    // The folded name: nothing the operator typed reaches the path as it stands.
    return programFile(QStringLiteral("ON_") + foldText(m_clientName) + QLatin1Char('_') +
                       m_clock().date().toString(QStringLiteral("ddMMyy")) + QStringLiteral(".TXT"));
}

void OnlineTrace::Log(const QString &text, std::span<const std::uint8_t> bytes)
{
    if (!m_enabled)
        return;
    QString entry = kCrLf + ProgramFileVersion() + QStringLiteral("  ") +
                    m_clock().time().toString(QStringLiteral("hh:mm:ss zzz")) + QStringLiteral("   ") + text;
    if (!bytes.empty()) {
        entry += kCrLf + QStringLiteral("Dados: ");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            entry += QStringLiteral("%1 ").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
            // Breaks after every 20th byte: 45 bytes give lines of 20, 20 and 5, each later line
            // indented four spaces.
            if ((i + 1) % kBytesPerLine == 0)
                entry += kCrLf + QStringLiteral("    ");
        }
    }
    QFile file(filePath());
    // A file that cannot be opened loses the entry without any report.
    if (file.open(QIODevice::Append))
        file.write(toCp1252(entry + kCrLf));
}

} // namespace qel::online
