#pragma once

#include <QMainWindow>

namespace qel {

// The main window: owns the work session of one open client.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);

    // A second start's command line, handed over by the single-instance check.
    void receiveCommandLine(const QString &joinedCommandLine);
    const QString &joinedCommandLine() const { return m_commandLine; }

private:
    QString m_commandLine;
};

} // namespace qel
