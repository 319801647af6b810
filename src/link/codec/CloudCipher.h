#pragma once

#include "base/Result.h"
#include "link/codec/ConnectionKind.h"
#include "link/codec/LinkBytes.h"

#include <QByteArray>

#include <cstdint>
#include <span>

namespace qel::link {

// The secure cloud framing: a plain IP frame (or short frame) encrypted with
// AES-128 in ECB mode, zero-padded to whole 16-byte blocks, sent as
//   [N = plain length][H][cipher text]
// H tells what is inside. The key is 16 raw bytes (no hashing, no IV); it is
// passed in by the caller, which reads it from the settings.
constexpr std::uint8_t kCloudPanelHeader = 0xA1;
constexpr std::uint8_t kCloudShortHeader = 0xA0;
constexpr int kAesBlockSize = 16;
constexpr int kAesKeySize = 16;

// Only the cloud link of the models that support it, and only when switched on.
bool secureCloudApplies(bool aesSetting, std::uint8_t model, ConnectionKind kind);

// AES-128-ECB over whole blocks; fails for a key that is not 16 bytes or a
// text that is not a multiple of 16 bytes.
Result<QByteArray> aes128EcbEncrypt(const QByteArray &plain, const QByteArray &key);
Result<QByteArray> aes128EcbDecrypt(const QByteArray &cipher, const QByteArray &key);

// [N][header][AES(plain frame zero-padded)]. A 7-byte frame goes out as
// 2 + 16 bytes.
Result<QByteArray> encryptCloudFrame(const QByteArray &plainFrame, std::uint8_t header, const QByteArray &key);

// Turns the received cipher stream back into plain frames for the IpDecoder.
//
// A message whose second byte is 0xA1 carries its plain length N: it is
// gathered until its 16-byte blocks are complete, however the reads split
// it, and then decrypted. Anything else is taken as bare cipher text and
// decrypted as it stands; such a read that is not a whole number of blocks is
// dropped. From each decrypted message only its frame is kept (its first byte
// + 2 bytes, never more than N or than was decrypted), so the zero padding of
// the last block never reaches the frame decoder.
class SecureCloudReceiver {
public:
    explicit SecureCloudReceiver(QByteArray key) : m_key(std::move(key)) {}

    // The plain bytes recovered from this read (possibly none).
    QByteArray feed(std::span<const std::uint8_t> bytes);
    QByteArray feed(const QByteArray &bytes) { return feed(byteSpan(bytes)); }
    void reset() { m_pending.clear(); }

    // Cipher bytes dropped so far: partial blocks, failed decryptions.
    qsizetype droppedBytes() const { return m_dropped; }

private:
    void decryptMessage(const QByteArray &cipher, qsizetype plainLength, QByteArray &out);

    QByteArray m_key;
    QByteArray m_pending;
    qsizetype m_dropped = 0;
};

} // namespace qel::link
