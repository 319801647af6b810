#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace qel {

// The reversible cipher of the passwords kept in the database (operators'
// passwords, each client's panel password): RC4 keyed with the SHA-1 digest of
// a passphrase, the keystream started afresh for every call, and Base64 of the
// result. Databases written by every earlier version of the program hold
// passwords in this form, so the bytes must not change.
//
// The passphrase is the settings key Seguranca/ChaveCredencial.

// Text (code page 1252) to Base64 text. The empty text gives the empty text.
QString EncryptCredential(const QString &text);
// Base64 text back to text; empty text when the stored value is not Base64.
QString DecryptCredential(const QString &stored);

// The same cipher on bytes, with the passphrase given.
Result<QByteArray> encryptCredentialBytes(const QByteArray &plain, const QByteArray &passphrase);
Result<QByteArray> decryptCredentialBytes(const QByteArray &base64, const QByteArray &passphrase);

// Plain RC4 and Base64 of the OpenSSL library, shared with whoever needs them.
Result<QByteArray> rc4(const QByteArray &key, const QByteArray &data);
QByteArray sha1(const QByteArray &data);
QByteArray base64Encode(const QByteArray &data);
// Standard alphabet with '=' padding; anything else (stray characters, a
// length that is not a multiple of four, padding in the middle) is refused.
Result<QByteArray> base64Decode(const QByteArray &text);

} // namespace qel
