#pragma once

#include "sim/SimPanel.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

namespace qel::sim {

// How the answers of a link are framed.
enum class AnswerFraming { Serial, Ip };

// The panel end of one program link, whatever carries it: it numbers each
// intact frame as an exchange, applies the panel's faults, runs the command
// and frames the answers in order, each after the panel's latency.
class PanelPort : public QObject {
    Q_OBJECT
public:
    using Writer = std::function<void(const QByteArray &bytes)>;
    // Wraps each framed answer once more (the cloud's encryption).
    using Wrapper = std::function<QByteArray(const QByteArray &frame)>;

    PanelPort(SimPanel *panel, LinkKind link, AnswerFraming framing, Writer writer, QObject *parent = nullptr);

    SimPanel *panel() const { return m_panel; }
    PanelSession &session() { return m_session; }
    void setWrapper(Wrapper wrapper) { m_wrapper = std::move(wrapper); }

    // An intact program frame's command block, [len][cmd][payload].
    void frameReceived(const QByteArray &block);
    // A program frame whose CRC failed: noted by the panel; a serial panel
    // refuses it with NAK.
    void badFrameReceived(const QByteArray &frame);
    // The link is gone: nothing more is written, the session ends.
    void detach();

    bool idle() const { return m_outgoing.empty(); }

signals:
    // The panel ends the link after the answers written so far (hang-up,
    // call-back, or the disconnect fault). `callBack`: the panel then calls.
    void endRequested(bool callBack);

private:
    struct Outgoing {
        QByteArray bytes;
        qint64 dueMs = 0;
        bool end = false;
        bool callBack = false;
    };

    QByteArray frameAnswer(const QByteArray &block, int exchange) const;
    void queue(Outgoing item);
    void flush();

    QPointer<SimPanel> m_panel;
    LinkKind m_link;
    AnswerFraming m_framing;
    Writer m_writer;
    Wrapper m_wrapper;
    PanelSession m_session;
    std::deque<Outgoing> m_outgoing;
    std::deque<Outgoing> m_held; // answers of the late-answer fault
    QElapsedTimer m_clock;
    QTimer m_timer;
    bool m_detached = false;
};

} // namespace qel::sim
