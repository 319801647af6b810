#include "sim/SimCloud.h"

#include "base/Settings.h"
#include "link/codec/IpFrame.h"
#include "sim/IpRelay.h"
#include "sim/Listen.h"
#include "sim/SimPanel.h"

#include <QTcpSocket>

namespace qel::sim {
namespace {

constexpr std::uint8_t kMacRequest = 229;
// [0x04][8 zero bytes][MAC][0x00][attempt: 0x45 first, 0x46 second]
constexpr int kMacRequestPayload = 17;
constexpr int kMacOffset = 9;
constexpr std::uint8_t kFirstAttempt = 0x45;

QByteArray macKey(const std::array<std::uint8_t, 6> &mac)
{
    return QByteArray(reinterpret_cast<const char *>(mac.data()), static_cast<qsizetype>(mac.size()));
}

} // namespace

// The key is the program's setting ChaveAES unless --cloud-key gives one; the
// settings' tests pin its default to the fixed 16-character text, so this
// default cannot drift away from it together with the program.
SimCloud::SimCloud(QObject *parent) : QObject(parent), m_server(this), m_key(settings::cloudChaveAes())
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimCloud::accept);
}

void SimCloud::addPanel(SimPanel *panel, bool online)
{
    m_panels.insert(macKey(panel->options().mac), Panel{panel, online});
}

void SimCloud::setPanelOnline(const std::array<std::uint8_t, 6> &mac, bool online)
{
    auto it = m_panels.find(macKey(mac));
    if (it != m_panels.end())
        it->online = online;
}

Status SimCloud::listen(const QHostAddress &address, quint16 port, bool allowNonLoopback)
{
    return listenOn(m_server, address, port, allowNonLoopback);
}

void SimCloud::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *relay = new IpRelay(socket, this);
        relay->setCloudKey(m_key);
        connect(
            relay, &IpRelay::shortFrameReceived, this,
            [this, relay](std::uint8_t command, const QByteArray &payload) { shortFrame(relay, command, payload); });
    }
}

void SimCloud::shortFrame(IpRelay *relay, std::uint8_t command, const QByteArray &payload)
{
    m_dialogue.append(DialogueFrame{command, payload});
    m_sawEncrypted = m_sawEncrypted || relay->encrypted();
    if (command != kMacRequest || payload.size() != kMacRequestPayload)
        return;
    const int attempt = static_cast<std::uint8_t>(payload.at(kMacRequestPayload - 1)) - kFirstAttempt + 1;
    if (attempt < m_firstAnswered)
        return;
    auto it = m_panels.find(payload.mid(kMacOffset, 6));
    const bool connected = it != m_panels.end() && it->online && it->panel;
    // The answer is the bare byte, never encrypted.
    relay->send(QByteArray(1, static_cast<char>(connected ? link::kCloudSetupAnswerFE : link::kCloudSetupAnswerFD)));
    if (connected)
        relay->attachPanel(it->panel, LinkKind::Cloud);
}

} // namespace qel::sim
