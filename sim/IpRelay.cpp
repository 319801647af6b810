#include "sim/IpRelay.h"

#include "link/codec/CloudCipher.h"
#include "sim/PanelPort.h"

// IP frames are read, and the cloud's AES layer is taken off and put on,
// with the program's codec. That is safe to share: its own tests pin the IP
// frames and the CRC to fixed bytes, AES-128 to the FIPS-197 test vector, a
// 7-byte frame to 2 + 16 encrypted bytes and the default key to its fixed
// text, so a fault there fails those tests instead of hiding behind agreement
// between the program and this panel.
namespace qel::sim {
namespace {

using link::byteAt;

bool isCloudHeader(std::uint8_t byte)
{
    return byte == link::kCloudPanelHeader || byte == link::kCloudShortHeader;
}

int roundUpToBlocks(int length)
{
    return (length + link::kAesBlockSize - 1) / link::kAesBlockSize * link::kAesBlockSize;
}

} // namespace

IpRelay::IpRelay(QTcpSocket *socket, QObject *parent) : QObject(parent), m_socket(socket)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &IpRelay::readAll);
    connect(socket, &QTcpSocket::disconnected, this, &IpRelay::disconnected);
}

IpRelay::~IpRelay()
{
    if (m_port)
        m_port->detach();
}

void IpRelay::attachPanel(SimPanel *panel, LinkKind link)
{
    if (m_port) {
        m_port->detach();
        m_port->deleteLater();
    }
    m_port = new PanelPort(
        panel, link, AnswerFraming::Ip, [this](const QByteArray &bytes) { send(bytes); }, this);
    m_port->setWrapper([this](const QByteArray &frame) {
        if (!m_encrypted)
            return frame;
        Result<QByteArray> wrapped = link::encryptCloudFrame(frame, link::kCloudPanelHeader, m_cloudKey);
        return wrapped ? *wrapped : QByteArray();
    });
    connect(m_port, &PanelPort::endRequested, this, [this](bool) { close(); });
}

SimPanel *IpRelay::panel() const
{
    return m_port ? m_port->panel() : nullptr;
}

void IpRelay::send(const QByteArray &bytes)
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState && !bytes.isEmpty())
        m_socket->write(bytes);
}

void IpRelay::sendShortAnswer(std::uint8_t command, std::uint8_t result)
{
    Result<QByteArray> frame = link::encodeShortFrame(command, QByteArray(1, static_cast<char>(result)));
    if (frame)
        send(*frame);
}

void IpRelay::close()
{
    if (m_port)
        m_port->detach();
    if (m_socket)
        m_socket->disconnectFromHost();
}

void IpRelay::readAll()
{
    if (!m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    if (m_cloudKey.isEmpty()) {
        takePlain(bytes);
        return;
    }
    m_cloudPending.append(bytes);
    takeCloudMessages();
}

// Cloud messages are cut by their own lengths: an encrypted one is two header
// bytes and whole cipher blocks, a plain one its first byte + 2.
void IpRelay::takeCloudMessages()
{
    while (m_cloudPending.size() >= 2) {
        const int first = byteAt(m_cloudPending, 0);
        const bool cipher = isCloudHeader(byteAt(m_cloudPending, 1));
        const int length = cipher ? 2 + roundUpToBlocks(first) : first + 2;
        if (m_cloudPending.size() < length)
            return;
        const QByteArray message = m_cloudPending.left(length);
        m_cloudPending.remove(0, length);
        if (!cipher) {
            m_encrypted = false;
            takePlain(message);
            continue;
        }
        Result<QByteArray> plain = link::aes128EcbDecrypt(message.mid(2), m_cloudKey);
        if (!plain) {
            emit strayFrame(message);
            continue;
        }
        m_encrypted = true;
        takePlain(plain->left(first));
    }
}

void IpRelay::takePlain(const QByteArray &bytes)
{
    for (const link::FrameEvent &event : m_decoder.feed(bytes)) {
        switch (event.kind) {
        case link::FrameEvent::Kind::Answer:
            if (!m_port)
                emit strayFrame(event.frame);
            else if (event.answer == link::AnswerState::Good)
                m_port->frameReceived(event.block.chopped(2));
            else
                m_port->badFrameReceived(event.frame);
            break;
        case link::FrameEvent::Kind::ShortAnswer:
            if (Result<link::ShortFrame> frame = link::parseShortFrame(event.frame))
                emit shortFrameReceived(frame->command, frame->payload);
            else
                emit strayFrame(event.frame);
            break;
        default:
            emit strayFrame(event.frame);
            break;
        }
    }
}

void IpRelay::disconnected()
{
    if (m_port)
        m_port->detach();
    emit closed();
    deleteLater();
}

} // namespace qel::sim
