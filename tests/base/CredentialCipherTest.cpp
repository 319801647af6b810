/*
 * Tests the credential cipher at two levels. EncryptCredential and DecryptCredential work on
 * QStrings and take their passphrase from the settings in the current home. encryptCredentialBytes
 * and decryptCredentialBytes take the passphrase as an argument and return results that can fail,
 * so each is checked with ok() before it is dereferenced. Tests that read settings first build a
 * test::TempHome so they start from a fresh directory; the byte-level tests need none. The Base64
 * and Sha1 cases check the encoding and digest helpers from the same header against fixed vectors.
 */
#include "base/CredentialCipher.h"

#include "support/TempHome.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace qel;

// The factory panel password as the existing databases store it (computed with
// the full 20-byte digest as the RC4 key, independently of this code).
TEST(CredentialCipher, MatchesTheStoredFormOfExistingDatabases)
{
    // The fresh home has no settings file, so the default passphrase applies. The fixed expected
    // string pins the stored form, so any change to key derivation or text encoding fails here.
    test::TempHome home;
    EXPECT_EQ(EncryptCredential(QStringLiteral("402615")), QStringLiteral("XeDfLDkp"));
    EXPECT_EQ(DecryptCredential(QStringLiteral("XeDfLDkp")), QStringLiteral("402615"));
}

TEST(CredentialCipher, EmptyTextStaysEmpty)
{
    test::TempHome home;
    EXPECT_EQ(EncryptCredential(QString()), QString());
    EXPECT_EQ(DecryptCredential(QString()), QString());
}

TEST(CredentialCipher, RoundTripsArbitraryBytes)
{
    QRandomGenerator random(1234);
    const QByteArray passphrase("KoP7314rvad");
    // Lengths 1 to 5 give every remainder modulo three, which covers each padding case of the text
    // form. 19, 20 and 21 sit on either side of the 20-byte digest length, and the large lengths
    // need a long keystream.
    for (int length : {1, 2, 3, 4, 5, 19, 20, 21, 64, 255, 1000}) {
        QByteArray plain(length, '\0');
        for (char &c : plain)
            c = static_cast<char>(random.bounded(256));
        const auto stored = encryptCredentialBytes(plain, passphrase);
        ASSERT_TRUE(stored.ok()) << stored.errorMessage().toStdString();
        // The stored length is always a multiple of four, as padded Base64 text is. For example, 5
        // bytes make ceil(5/3) = 2 groups, which is 8 characters.
        EXPECT_EQ(stored->size() % 4, 0);
        const auto back = decryptCredentialBytes(*stored, passphrase);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(*back, plain) << "length " << length;
    }
}

TEST(CredentialCipher, KeystreamRestartsOnEveryCall)
{
    const QByteArray passphrase("KoP7314rvad");
    // Encrypting the same input twice must give the same output. Otherwise state from one call
    // would carry into the next, and a stored credential would depend on call order.
    EXPECT_EQ(*encryptCredentialBytes("abc", passphrase), *encryptCredentialBytes("abc", passphrase));
}

TEST(CredentialCipher, PassphraseComesFromTheSettings)
{
    test::TempHome home;
    home.write(QStringLiteral("Qeltrix.INI"), "[Seguranca]\r\nChaveCredencial=outra\r\n");
    // A different ChaveCredencial under [Seguranca] changes the ciphertext but still round-trips.
    // This shows the passphrase is read from Qeltrix.INI, not built in.
    EXPECT_NE(EncryptCredential(QStringLiteral("402615")), QStringLiteral("XeDfLDkp"));
    EXPECT_EQ(DecryptCredential(EncryptCredential(QStringLiteral("402615"))), QStringLiteral("402615"));
}

TEST(CredentialCipher, GarbageInTheDatabaseDecryptsToNothing)
{
    test::TempHome home;
    // Each input is malformed in a different way: a length that is not a multiple of four, a
    // character outside the alphabet, padding in the middle, nothing but padding, and an embedded
    // newline. Each must give an empty string, never partial text.
    for (const char *stored : {"X", "XeD", "XeDfLDk!", "Xe=fLDkp", "====", "XeDf\nLDkp"})
        EXPECT_EQ(DecryptCredential(QString::fromLatin1(stored)), QString()) << stored;
}

// Each case pairs a plain text with its expected encoding. The empty pair checks that empty input
// encodes to nothing and decodes back to nothing.
struct Base64Case {
    const char *plain;
    const char *encoded;
};

class Base64 : public testing::TestWithParam<Base64Case> {};

TEST_P(Base64, EncodesAndDecodes)
{
    const QByteArray plain(GetParam().plain);
    EXPECT_EQ(base64Encode(plain), QByteArray(GetParam().encoded));
    const auto decoded = base64Decode(GetParam().encoded);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, plain);
}

// The RFC 4648 test vectors.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64,
                         testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                                         Base64Case{"foo", "Zm9v"}, Base64Case{"foob", "Zm9vYg=="},
                                         Base64Case{"fooba", "Zm9vYmE="}, Base64Case{"foobar", "Zm9vYmFy"}));

TEST(Sha1, KnownDigest)
{
    EXPECT_EQ(sha1("abc").toHex(), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
}
