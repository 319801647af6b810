/*
 * Answers discovery probes for one panel over TCP. Each accepted socket is owned by this object
 * and deleted when it disconnects. Each read that brings at least three bytes is parsed as a short
 * frame. Only command 0xC4 with an empty payload, while the panel still exists, counts as a probe
 * and gets the panel's MAC back in a 0xC4 frame.
 */
#include "sim/SimDiscovery.h"

#include "link/codec/IpFrame.h"
#include "sim/Listen.h"
#include "sim/SimPanel.h"

#include <QTcpSocket>

namespace qel::sim {
namespace {

constexpr std::uint8_t kDiscovery = 0xC4;
constexpr int kRequestSize = 3;

} // namespace

SimDiscovery::SimDiscovery(SimPanel *panel, QObject *parent) : QObject(parent), m_panel(panel), m_server(this)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimDiscovery::accept);
}

Status SimDiscovery::listen(const QHostAddress &address, quint16 port, bool allowNonLoopback)
{
    return listenOn(m_server, address, port, allowNonLoopback);
}

void SimDiscovery::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // The probe is three bytes; anything else is left unanswered.
            if (socket->bytesAvailable() < kRequestSize)
                return;
            // readAll takes every buffered byte, so anything after the first three is discarded,
            // not kept for a later probe.
            const QByteArray request = socket->readAll();
            Result<link::ShortFrame> frame = link::parseShortFrame(request.left(kRequestSize));
            if (!frame || frame->command != kDiscovery || !frame->payload.isEmpty() || !m_panel)
                return;
            ++m_probes;
            const auto &mac = m_panel->options().mac;
            Result<QByteArray> answer = link::encodeShortFrame(
                kDiscovery, QByteArray(reinterpret_cast<const char *>(mac.data()), static_cast<qsizetype>(mac.size())));
            if (answer)
                socket->write(*answer);
        });
    }
}

} // namespace qel::sim
