/*
 * Converts fault triggers between text and value. parse accepts "all", "never" or "off", "N" and
 * "N+", refusing zero, negatives and non-numbers. text() gives the canonical form, so from(1)
 * prints as "all".
 */
#include "sim/SimFaults.h"

namespace qel::sim {

std::optional<FaultTrigger> FaultTrigger::parse(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("all"))
        return always();
    if (t == QLatin1String("never") || t == QLatin1String("off"))
        return never();
    const bool onwards = t.endsWith(QLatin1Char('+'));
    bool ok = false;
    const int n = (onwards ? t.chopped(1) : t).toInt(&ok);
    if (!ok || n < 1)
        return std::nullopt;
    return onwards ? from(n) : at(n);
}

QString FaultTrigger::text() const
{
    if (!enabled())
        return QStringLiteral("never");
    if (m_onwards && m_first == 1)
        return QStringLiteral("all");
    return QString::number(m_first) + (m_onwards ? QStringLiteral("+") : QString());
}

} // namespace qel::sim
