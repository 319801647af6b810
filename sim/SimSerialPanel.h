#pragma once

#include "base/Result.h"
#include "link/codec/SerialFrame.h"
#include "sim/PseudoTerminal.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace qel::sim {

class PanelPort;
class SimPanel;

// A panel on a serial cable, the cable being a pseudo-terminal: each program
// frame is acknowledged with 0x06 (NAK 0x15 when it failed its check or the
// fault says so) and then answered with a serial frame.
class SimSerialPanel : public QObject {
    Q_OBJECT
public:
    explicit SimSerialPanel(SimPanel *panel, QObject *parent = nullptr);
    ~SimSerialPanel() override;

    Status open();
    // The device the program opens as its serial port.
    QString path() const { return m_pty ? m_pty->slavePath() : QString(); }
    PseudoTerminal *terminal() const { return m_pty.get(); }

private:
    void received(const QByteArray &bytes);

    QPointer<SimPanel> m_panel;
    std::unique_ptr<PseudoTerminal> m_pty;
    link::SerialDecoder m_decoder;
    PanelPort *m_port = nullptr;
};

// Feeds serial bytes to a panel port: intact frames as command blocks, bad
// ones as refusals. Shared by the cable and the modem's data mode.
void deliverSerialBytes(link::SerialDecoder &decoder, PanelPort &port, const QByteArray &bytes);

} // namespace qel::sim
