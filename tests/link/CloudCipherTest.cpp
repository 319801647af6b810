/*
 * Tests the cloud link's encryption: raw AES-128 in ECB mode with no padding, and a sent message
 * made of a length byte, a header byte and the cipher blocks. secureCloudApplies decides when this
 * is used. SecureCloudReceiver turns incoming bytes, headed or bare, back into plain frame bytes
 * for IpDecoder and counts what it has to drop.
 */
#include "link/codec/CloudCipher.h"
#include "link/codec/IpFrame.h"

#include "LinkTestBytes.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::link;
using qel::link::test::chunkings;
using qel::link::test::hex;

namespace {

// Sixteen bytes, the key length AES-128 needs.
const QByteArray kKey("Tp3#Wv8qLm2^Rx6k");

QByteArray encrypted(const QByteArray &plain, std::uint8_t header = kCloudPanelHeader)
{
    Result<QByteArray> message = encryptCloudFrame(plain, header, kKey);
    EXPECT_TRUE(message.ok()) << message.errorMessage().toStdString();
    // Returns an empty array on failure, after the expectation above has reported it.
    return message.valueOr({});
}

TEST(Aes128Ecb, UsesTheRawKeyWithoutPadding)
{
    // FIPS-197, appendix C.1.
    const QByteArray key = hex("00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f");
    const QByteArray plain = hex("00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff");
    Result<QByteArray> cipher = aes128EcbEncrypt(plain, key);
    ASSERT_TRUE(cipher.ok());
    EXPECT_EQ(*cipher, hex("69 c4 e0 d8 6a 7b 04 30 d8 cd b7 80 70 b4 c5 5a"));
    EXPECT_EQ(aes128EcbDecrypt(*cipher, key).valueOr({}), plain);
    // ECB: equal blocks give equal cipher blocks.
    const QByteArray twice = aes128EcbEncrypt(plain + plain, key).valueOr({});
    // Both halves encrypt the same block on their own, so the two cipher blocks match.
    EXPECT_EQ(twice.left(16), twice.mid(16));

    // With no padding, a 15-byte key and a 15-byte input are both rejected.
    EXPECT_FALSE(aes128EcbEncrypt(plain, key.left(15)).ok());
    EXPECT_FALSE(aes128EcbEncrypt(plain.left(15), key).ok());
}

TEST(SecureCloud, ASevenByteFrameGoesOutAsTwoPlusSixteenBytes)
{
    const QByteArray plain = hex("05 E7 01 10 06 60 6A");
    const QByteArray message = encrypted(plain);
    // 2 header bytes plus one 16-byte block: 7 + 9 zero bytes fill the block.
    ASSERT_EQ(message.size(), 18);
    // Byte 0 carries the plain frame length, not the padded length.
    EXPECT_EQ(byteAt(message, 0), 7);
    EXPECT_EQ(byteAt(message, 1), kCloudPanelHeader);
    EXPECT_EQ(aes128EcbDecrypt(message.mid(2), kKey).valueOr({}), plain + QByteArray(9, '\0'));
    // Whichever header is passed in goes into byte 1.
    EXPECT_EQ(byteAt(encrypted(plain, kCloudShortHeader), 1), kCloudShortHeader);
}

TEST(SecureCloud, AppliesOnlyToTheCloudLinkOfModels52And54WhenSwitchedOn)
{
    // Only when the option is on, for models 52 and 54, and only on the Cloud connection kind.
    EXPECT_TRUE(secureCloudApplies(true, 52, ConnectionKind::Cloud));
    EXPECT_TRUE(secureCloudApplies(true, 54, ConnectionKind::Cloud));
    EXPECT_FALSE(secureCloudApplies(false, 52, ConnectionKind::Cloud));
    EXPECT_FALSE(secureCloudApplies(true, 65, ConnectionKind::Cloud));
    EXPECT_FALSE(secureCloudApplies(true, 52, ConnectionKind::Ethernet));
    EXPECT_FALSE(secureCloudApplies(true, 52, ConnectionKind::ReceiverAccount));
}

TEST(SecureCloudReceiver, ReassemblesAHeadedMessageHoweverTheReadsSplitIt)
{
    const QByteArray answer = encodeIpFrame(hex("04 92 02 10 03")).valueOr({});
    const QByteArray message = encrypted(answer);
    std::vector<std::vector<QByteArray>> ways = chunkings(message);
    // Besides every split of one message, one read that holds two messages back to back.
    ways.push_back({message + message});
    for (const std::vector<QByteArray> &chunks : ways) {
        SecureCloudReceiver receiver(kKey);
        IpDecoder decoder;
        std::vector<FrameEvent> events;
        for (const QByteArray &chunk : chunks) {
            for (FrameEvent &e : decoder.feed(receiver.feed(chunk)))
                events.push_back(std::move(e));
        }
        // Only the doubled single read gives two frames; every split of one message gives one.
        const std::size_t expected = chunks.size() == 1 && chunks[0].size() > message.size() ? 2 : 1;
        ASSERT_EQ(events.size(), expected);
        for (const FrameEvent &e : events) {
            EXPECT_EQ(e.answer, AnswerState::Good);
            // The zero padding never reaches the frame decoder.
            EXPECT_EQ(e.frame, answer);
        }
        // Nothing is dropped, however the reads are split.
        EXPECT_EQ(receiver.droppedBytes(), 0);
    }
}

TEST(SecureCloudReceiver, BareCipherTextIsDecryptedWholeAndCutToItsFrame)
{
    const QByteArray answer = encodeShortFrame(0xE5, hex("FE")).valueOr({});
    QByteArray padded = answer + QByteArray(16 - answer.size(), '\0');
    const QByteArray cipher = aes128EcbEncrypt(padded, kKey).valueOr({});
    // Byte 1 must not look like the panel header, or the receiver would take the cipher text for a
    // headed message.
    ASSERT_NE(byteAt(cipher, 1), kCloudPanelHeader);
    SecureCloudReceiver receiver(kKey);
    // The whole block is decrypted and cut to the frame's own length, so the zero padding is gone.
    EXPECT_EQ(receiver.feed(cipher), answer);
}

TEST(SecureCloudReceiver, BareCipherTextOutsideWholeBlocksIsDropped)
{
    // Regression: a read that is not a whole number of blocks must not be
    // decrypted past its end.
    QByteArray cipher = aes128EcbEncrypt(QByteArray(32, '\x07'), kKey).valueOr({});
    // 32 bytes less 5 leaves 27, which is not a whole number of 16-byte blocks.
    cipher.chop(5);
    if (byteAt(cipher, 1) == kCloudPanelHeader)
        cipher[1] = 0;
    SecureCloudReceiver receiver(kKey);
    EXPECT_TRUE(receiver.feed(cipher).isEmpty());
    // All 27 bytes are counted as dropped.
    EXPECT_EQ(receiver.droppedBytes(), 27);
    // The receiver is ready for the next message.
    const QByteArray answer = encodeIpFrame(hex("01 90")).valueOr({});
    EXPECT_EQ(receiver.feed(encrypted(answer)), answer);
}

TEST(SecureCloudReceiver, AFrameLengthBeyondTheDecryptedBytesIsCapped)
{
    // Regression: the first decrypted byte claims 200 bytes, 16 were
    // decrypted: only those 16 are handed on (and the frame stays incomplete).
    QByteArray plain(16, '\x11');
    plain[0] = static_cast<char>(200);
    plain[1] = static_cast<char>(0xE7);
    QByteArray message;
    appendByte(message, 16);
    appendByte(message, kCloudPanelHeader);
    message.append(aes128EcbEncrypt(plain, kKey).valueOr({}));
    SecureCloudReceiver receiver(kKey);
    const QByteArray out = receiver.feed(message);
    EXPECT_EQ(out, plain);
    IpDecoder decoder;
    // The 16 bytes fall short of the 200 the length byte claims, so the decoder yields no frame.
    EXPECT_TRUE(decoder.feed(out).empty());
}

TEST(SecureCloudReceiver, AWrongKeyLosesTheMessageButNothingElse)
{
    SecureCloudReceiver receiver(QByteArray("short"));
    // A five-byte key cannot decrypt, so the message's single block is lost and its 16 bytes are
    // counted as dropped.
    EXPECT_TRUE(receiver.feed(encrypted(hex("05 E7 01 10 06 60 6A"))).isEmpty());
    EXPECT_EQ(receiver.droppedBytes(), 16);
}

} // namespace
