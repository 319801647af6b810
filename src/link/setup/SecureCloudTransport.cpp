/*
 * Wraps another transport so the session's plain frames leave encrypted and what arrives is
 * decrypted before the session sees it. Open, close, isOpen and endpoint go straight to the inner
 * transport, and its opened, failed and closed signals are passed on unchanged; only write and
 * received pass through the cipher.
 */
#include "link/setup/SecureCloudTransport.h"

#include "link/codec/IpFrame.h"

namespace qel::link {

// Member order matters here: m_key copies the key before it is moved into the receiver, which does
// the decrypting.
SecureCloudTransport::SecureCloudTransport(Transport &inner, QByteArray key, QObject *parent)
    : Transport(parent), m_inner(&inner), m_key(key), m_receiver(std::move(key))
{
    connect(&inner, &Transport::opened, this, &Transport::opened);
    connect(&inner, &Transport::failed, this, &Transport::failed);
    connect(&inner, &Transport::closed, this, &Transport::closed);
    connect(&inner, &Transport::received, this, [this](const QByteArray &bytes) {
        // A chunk that yields no plain bytes emits nothing.
        const QByteArray plain = m_receiver.feed(bytes);
        if (!plain.isEmpty())
            emit received(plain);
    });
}

void SecureCloudTransport::open()
{
    if (m_inner)
        m_inner->open();
}

bool SecureCloudTransport::isOpen() const
{
    return m_inner && m_inner->isOpen();
}

QByteArray SecureCloudTransport::wireBytes(const QByteArray &bytes) const
{
    // Under two bytes there is no marker byte to choose a header by, so nothing is sent.
    if (bytes.size() < 2)
        return {};
    // A frame whose second byte is the panel marker gets the panel header; any other gets the
    // short header.
    const std::uint8_t header =
        static_cast<std::uint8_t>(bytes.at(1)) == kIpPanelMarker ? kCloudPanelHeader : kCloudShortHeader;
    Result<QByteArray> cipher = encryptCloudFrame(bytes, header, m_key);
    return cipher ? *cipher : QByteArray();
}

void SecureCloudTransport::write(const QByteArray &bytes)
{
    if (!m_inner)
        return;
    // A frame that cannot be encrypted is not sent: the answer time-out then
    // ends the exchange, as for any frame lost on the way.
    if (const QByteArray cipher = wireBytes(bytes); !cipher.isEmpty())
        m_inner->write(cipher);
}

void SecureCloudTransport::close()
{
    if (m_inner)
        m_inner->close();
}

QString SecureCloudTransport::endpoint() const
{
    return m_inner ? m_inner->endpoint() : QString();
}

} // namespace qel::link
