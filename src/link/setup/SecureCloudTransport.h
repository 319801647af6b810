#pragma once

#include "link/codec/CloudCipher.h"
#include "link/session/Transport.h"

#include <QPointer>

namespace qel::link {

// The AES layer of the cloud link over the socket's transport: every frame the
// session writes goes out as [N][0xA1 or 0xA0][AES-128-ECB], and what arrives
// is decrypted back into plain frames before the session decodes it. The
// session traces each plain frame ("Prepara TX") before its cipher ("TX").
class SecureCloudTransport final : public Transport {
    Q_OBJECT
public:
    // `inner` must outlive this object's use; `key` is 16 bytes.
    SecureCloudTransport(Transport &inner, QByteArray key, QObject *parent = nullptr);

    void open() override;
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;
    QByteArray wireBytes(const QByteArray &bytes) const override;
    void close() override;
    QString endpoint() const override;

    // Cipher bytes that could not be decrypted (partial blocks, bad messages).
    qsizetype droppedBytes() const { return m_receiver.droppedBytes(); }

private:
    QPointer<Transport> m_inner;
    QByteArray m_key;
    SecureCloudReceiver m_receiver;
};

} // namespace qel::link
