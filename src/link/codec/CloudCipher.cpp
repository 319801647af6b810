/*
 * Implements AES-128-ECB for the secure cloud link over OpenSSL's EVP interface, plus the framing
 * around it. aes128Ecb is the single worker for both directions. encryptCloudFrame pads outgoing
 * frames and prefixes them with their length and header. SecureCloudReceiver keeps unfinished
 * input in m_pending across feed calls and hands each complete message to decryptMessage. It
 * counts what it discards in m_dropped.
 */
#include "link/codec/CloudCipher.h"

#include "base/ModelCatalogue.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace qel::link {
namespace {

// The deleter frees the context on every return path, including the error returns.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

Result<QByteArray> aes128Ecb(const QByteArray &input, const QByteArray &key, bool encrypt)
{
    if (key.size() != kAesKeySize)
        return makeError(QStringLiteral("A chave AES deve ter 16 bytes"));
    if (input.size() % kAesBlockSize != 0)
        return makeError(QStringLiteral("Texto cifrado fora de blocos de 16 bytes"));
    // Empty input returns an empty result without touching OpenSSL.
    if (input.isEmpty())
        return QByteArray();

    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1)
        return makeError(QStringLiteral("Falha ao iniciar AES"));
    // The frames carry their own zero padding.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);

    // The buffer leaves one extra block of room, as the EVP calls allow; the result is cut to the
    // real length below.
    QByteArray output(input.size() + kAesBlockSize, '\0');
    int written = 0;
    int finalWritten = 0;
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    if (EVP_CipherUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char *>(input.constData()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out + written, &finalWritten) != 1)
        return makeError(QStringLiteral("Falha em AES"));
    output.truncate(written + finalWritten);
    return output;
}

} // namespace

bool secureCloudApplies(bool aesSetting, std::uint8_t model, ConnectionKind kind)
{
    return aesSetting && kind == ConnectionKind::Cloud && modelInfo(model).cloudAes;
}

Result<QByteArray> aes128EcbEncrypt(const QByteArray &plain, const QByteArray &key)
{
    return aes128Ecb(plain, key, true);
}

Result<QByteArray> aes128EcbDecrypt(const QByteArray &cipher, const QByteArray &key)
{
    return aes128Ecb(cipher, key, false);
}

Result<QByteArray> encryptCloudFrame(const QByteArray &plainFrame, std::uint8_t header, const QByteArray &key)
{
    // N is one byte.
    if (plainFrame.isEmpty() || plainFrame.size() > 255)
        return makeError(QStringLiteral("Quadro inválido para a nuvem"));
    QByteArray padded = plainFrame;
    // Zero bytes pad up to the next multiple of 16: a 7-byte frame gets 9 bytes, and a 16-byte
    // frame gets none.
    padded.append(QByteArray((kAesBlockSize - padded.size() % kAesBlockSize) % kAesBlockSize, '\0'));
    Result<QByteArray> cipher = aes128EcbEncrypt(padded, key);
    if (!cipher)
        return cipher.error();
    QByteArray message;
    // N is the unpadded length, which tells the receiver how many cipher blocks to expect.
    appendByte(message, plainFrame.size());
    appendByte(message, header);
    message.append(*cipher);
    return message;
}

QByteArray SecureCloudReceiver::feed(std::span<const std::uint8_t> bytes)
{
    m_pending.append(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QByteArray out;
    while (m_pending.size() >= 2) {
        if (byteAt(m_pending, 1) == kCloudPanelHeader) {
            const int plainLength = byteAt(m_pending, 0);
            // N rounds up to whole blocks: N=7 gives 16, N=17 gives 32, and N=0 gives 0.
            const int cipherLength = (plainLength + kAesBlockSize - 1) / kAesBlockSize * kAesBlockSize;
            if (m_pending.size() < 2 + cipherLength)
                break; // the rest of its blocks is still on the way
            const QByteArray cipher = m_pending.mid(2, cipherLength);
            // The message is removed before decrypting, so a failed decryption cannot stall the
            // following bytes.
            m_pending.remove(0, 2 + cipherLength);
            decryptMessage(cipher, plainLength, out);
            continue;
        }
        // Bare cipher text: the whole read is one message.
        const QByteArray cipher = m_pending;
        m_pending.clear();
        // The whole pending buffer counts as one message; if it is not a multiple of 16 it is
        // counted as dropped and discarded.
        if (cipher.size() % kAesBlockSize != 0) {
            m_dropped += cipher.size();
            break;
        }
        decryptMessage(cipher, cipher.size(), out);
    }
    return out;
}

void SecureCloudReceiver::decryptMessage(const QByteArray &cipher, qsizetype plainLength, QByteArray &out)
{
    // N=0 yields no cipher blocks and therefore no output.
    if (cipher.isEmpty())
        return;
    Result<QByteArray> plain = aes128EcbDecrypt(cipher, m_key);
    if (!plain) {
        m_dropped += cipher.size();
        return;
    }
    // The frame length is the first plain byte plus 2, capped by N and by the decrypted size. For
    // example, first byte 5, N=7 and 16 decrypted bytes keep 7 bytes.
    const qsizetype frameLength = std::min({byteAt(*plain, 0) + qsizetype(2), plainLength, plain->size()});
    out.append(plain->left(frameLength));
}

} // namespace qel::link
