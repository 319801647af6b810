#pragma once

#include <QString>

#include <optional>

namespace qel::sim {

// Which exchanges a fault hits. A panel numbers its exchanges from 1: one per
// program frame it receives intact, on any of its links.
class FaultTrigger {
public:
    static FaultTrigger never() { return FaultTrigger(0, false); }
    static FaultTrigger always() { return FaultTrigger(1, true); }
    static FaultTrigger at(int exchange) { return FaultTrigger(exchange, false); }
    static FaultTrigger from(int exchange) { return FaultTrigger(exchange, true); }

    bool enabled() const { return m_first > 0; }
    bool hits(int exchange) const { return m_first > 0 && (exchange == m_first || (m_onwards && exchange > m_first)); }

    // "all", "N" (only the Nth exchange) or "N+" (the Nth and every later one).
    static std::optional<FaultTrigger> parse(const QString &text);
    QString text() const;

private:
    FaultTrigger(int first, bool onwards) : m_first(first), m_onwards(onwards) {}
    int m_first;
    bool m_onwards;
};

// The ways a panel can be told to misbehave; every switch is off by default.
struct Faults {
    int latencyMs = 0;                                 // delay before each answer goes out
    FaultTrigger dropAnswer = FaultTrigger::never();   // the command is carried out, its answer lost
    FaultTrigger badCrc = FaultTrigger::never();       // the answer's CRC does not match
    FaultTrigger badCheckByte = FaultTrigger::never(); // IP links: the answer's check byte is wrong
    FaultTrigger negativeAck = FaultTrigger::never();  // serial links: NAK, command not carried out
    FaultTrigger shortRead = FaultTrigger::never();    // memory reads answer with fewer bytes than asked
    FaultTrigger disconnect = FaultTrigger::never();   // the link drops when the frame arrives
    FaultTrigger neverAnswer = FaultTrigger::never();  // the panel stays silent and does nothing
    // The command is carried out but its answer is held back until the next
    // frame arrives (the program's resend, after its time-out), then goes out
    // at once, and that frame's own answer a moment later: one answer late,
    // none lost.
    FaultTrigger lateAnswer = FaultTrigger::never();
    int wrongModel = -1; // status answers report this model; -1 for the real one
};

} // namespace qel::sim
