#include "sim/SimSerialPanel.h"

#include "sim/PanelPort.h"
#include "sim/SimPanel.h"

namespace qel::sim {

// The program's serial decoder unstuffs the frames and checks their CRC here.
// Its own tests pin it to fixed frames (stuffed bytes, a CRC byte equal to the
// end byte, two escapes in a row), so the panel cannot share a fault with the
// program unseen.
void deliverSerialBytes(link::SerialDecoder &decoder, PanelPort &port, const QByteArray &bytes)
{
    for (const link::FrameEvent &event : decoder.feed(bytes)) {
        switch (event.kind) {
        case link::FrameEvent::Kind::Answer:
            if (event.answer == link::AnswerState::Good)
                port.frameReceived(event.block.chopped(2));
            else
                port.badFrameReceived(event.frame);
            break;
        case link::FrameEvent::Kind::Malformed:
            port.badFrameReceived(event.frame);
            break;
        default:
            break; // the program sends no status frames of its own
        }
    }
}

SimSerialPanel::SimSerialPanel(SimPanel *panel, QObject *parent) : QObject(parent), m_panel(panel) {}

SimSerialPanel::~SimSerialPanel() = default;

Status SimSerialPanel::open()
{
    Result<std::unique_ptr<PseudoTerminal>> pty = PseudoTerminal::open();
    if (!pty)
        return pty.error();
    m_pty = std::move(*pty);
    m_port = new PanelPort(
        m_panel, LinkKind::Serial, AnswerFraming::Serial, [this](const QByteArray &bytes) { m_pty->write(bytes); },
        this);
    // A cable cannot be unplugged from here: a dropped link only ends the
    // panel's session, so it waits for a new identification.
    connect(m_port, &PanelPort::endRequested, this, [this](bool) { m_decoder.reset(); });
    connect(m_pty.get(), &PseudoTerminal::received, this, &SimSerialPanel::received);
    return {};
}

void SimSerialPanel::received(const QByteArray &bytes)
{
    if (m_port)
        deliverSerialBytes(m_decoder, *m_port, bytes);
}

} // namespace qel::sim
