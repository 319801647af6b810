/*
 * Builds the stored password form from OpenSSL primitives. The text is encoded to code page 1252,
 * the settings passphrase is hashed with SHA-1 into a 20-byte RC4 key, the bytes are enciphered,
 * and the result is written as Base64. Decryption runs the steps backwards, RC4 being its own
 * inverse. The byte functions report failures as Result errors, while the QString wrappers turn
 * any failure into an empty string.
 */
#include "base/CredentialCipher.h"

#include "base/Cp1252.h"
#include "base/Settings.h"

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/sha.h>

#include <memory>
#include <mutex>

namespace qel {
namespace {

// RC4 lives in OpenSSL 3's legacy provider; loading it replaces the implicit
// default provider, so both are loaded, once per process.
bool loadProviders()
{
    // Kept for the life of the process.
    static OSSL_PROVIDER *legacy = nullptr;
    static OSSL_PROVIDER *standard = nullptr;
    static std::once_flag once;
    // call_once makes concurrent first calls load each provider once. A failed load leaves its
    // pointer null, and every later call reports false without retrying.
    std::call_once(once, [] {
        legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        standard = OSSL_PROVIDER_load(nullptr, "default");
    });
    return legacy != nullptr && standard != nullptr;
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct CipherFree {
    void operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }
};

} // namespace

QByteArray sha1(const QByteArray &data)
{
    QByteArray digest(SHA_DIGEST_LENGTH, '\0');
    SHA1(reinterpret_cast<const unsigned char *>(data.constData()), static_cast<size_t>(data.size()),
         reinterpret_cast<unsigned char *>(digest.data()));
    return digest;
}

// The cipher is set first without a key so that the key length can be changed, and only then is
// the key given. A fresh context per call restarts the keystream, so the same key and data always
// give the same bytes.
Result<QByteArray> rc4(const QByteArray &key, const QByteArray &data)
{
    if (!loadProviders())
        return makeError(QStringLiteral("The OpenSSL legacy provider (RC4) is not available"));
    if (key.isEmpty())
        return makeError(QStringLiteral("RC4 needs a key"));
    std::unique_ptr<EVP_CIPHER, CipherFree> cipher(EVP_CIPHER_fetch(nullptr, "RC4", nullptr));
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!cipher || !ctx)
        return makeError(QStringLiteral("RC4 is not available in OpenSSL"));
    // EVP's RC4 assumes a 16-byte key unless told otherwise.
    if (EVP_EncryptInit_ex(ctx.get(), cipher.get(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size())) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                           nullptr) != 1)
        return makeError(QStringLiteral("RC4 key set-up failed"));
    QByteArray out(data.size(), '\0');
    int outLength = 0;
    // RC4 is a stream cipher, so the output is exactly as long as the input and no final step is
    // needed. Empty data skips the update and gives an empty array.
    if (!data.isEmpty() && EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &outLength,
                                             reinterpret_cast<const unsigned char *>(data.constData()),
                                             static_cast<int>(data.size())) != 1)
        return makeError(QStringLiteral("RC4 failed"));
    return out;
}

QByteArray base64Encode(const QByteArray &data)
{
    // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
    // writes. For 5 bytes this is 4 * 2 + 1 = 9, and the returned length 8 cuts the NUL off.
    QByteArray out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                        reinterpret_cast<const unsigned char *>(data.constData()), static_cast<int>(data.size()));
    out.resize(n);
    return out;
}

Result<QByteArray> base64Decode(const QByteArray &text)
{
    const auto invalid = [] { return makeError(QStringLiteral("The stored value is not Base64 text")); };
    if (text.size() % 4 != 0)
        return invalid();
    qsizetype padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alphabet =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // '=' is accepted only in the last two places, and no alphabet character may follow it, so
        // "QU=I" is refused.
        if (c == '=') {
            if (i < text.size() - 2)
                return invalid();
            ++padding;
        } else if (!alphabet || padding > 0) {
            return invalid();
        }
    }
    // Three bytes per four characters. For "QUI=", padding is 1, EVP_DecodeBlock returns 3 and the
    // result is cut to 2 bytes.
    QByteArray out(text.size() / 4 * 3, '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                        reinterpret_cast<const unsigned char *>(text.constData()), static_cast<int>(text.size()));
    if (n < 0)
        return invalid();
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(n - padding);
    return out;
}

Result<QByteArray> encryptCredentialBytes(const QByteArray &plain, const QByteArray &passphrase)
{
    // Empty in, empty out, without touching OpenSSL, so an empty password is stored as empty text.
    if (plain.isEmpty())
        return QByteArray();
    auto cipherText = rc4(sha1(passphrase), plain);
    if (!cipherText)
        return cipherText.error();
    return base64Encode(*cipherText);
}

Result<QByteArray> decryptCredentialBytes(const QByteArray &base64, const QByteArray &passphrase)
{
    if (base64.isEmpty())
        return QByteArray();
    auto cipherText = base64Decode(base64);
    if (!cipherText)
        return cipherText.error();
    return rc4(sha1(passphrase), *cipherText);
}

QString EncryptCredential(const QString &text)
{
    const auto stored = encryptCredentialBytes(toCp1252(text), settings::chaveCredencial());
    return stored ? QString::fromLatin1(*stored) : QString();
}

QString DecryptCredential(const QString &stored)
{
    // A value that fails the Base64 check or the RC4 set-up also gives the empty string, so the
    // caller cannot tell it from an empty password.
    const auto plain = decryptCredentialBytes(stored.toLatin1(), settings::chaveCredencial());
    return plain ? fromCp1252(*plain) : QString();
}

} // namespace qel
