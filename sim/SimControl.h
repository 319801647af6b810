#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qel::sim {

class SimPanel;

// Control lines: what a test or a demonstration types into qelsim's standard
// input to change the panel's live state while it runs, such as "open 5",
// "trouble 3 on" or "clock 2025-12-31T23:59:58". Every line gets one reply
// line, "ok ..." or "error: ..."; a bad line changes nothing.
QString applyControlLine(SimPanel &panel, const QString &line);

// The lines understood, one per line, for --help.
QString controlLinesHelp();

// Standard input cut into lines, each applied to the panel as it completes.
// Blank lines and lines starting with "#" get no reply; a line longer than
// kMaxLineBytes is refused whole.
class ControlInput {
public:
    static constexpr qsizetype kMaxLineBytes = 1024;

    explicit ControlInput(SimPanel &panel) : m_panel(panel) {}

    // The replies to the lines that `bytes` completes.
    QStringList feed(const QByteArray &bytes);
    // Input ended: the reply to a last line that had no line end.
    QStringList finish();

private:
    void takeLine(QByteArray line, QStringList &replies);

    SimPanel &m_panel;
    QByteArray m_pending;
    bool m_overlong = false; // dropping the rest of a line that was too long
};

} // namespace qel::sim
