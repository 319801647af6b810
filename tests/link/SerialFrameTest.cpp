/*
 * Tests the serial link's frame codec. encodeSerialFrame wraps a block (length byte, command,
 * data) in start byte 0x02, the block plus its CRC16 with 0x10 escapes, and end byte 0x03.
 * SerialDecoder turns received bytes back into FrameEvents. Each round trip is fed under every
 * split from chunkings(), so the decoder must keep its state between feed calls. Further cases
 * cover acknowledgement bytes, noise, damaged CRCs, a missing end byte, command-zero frames that
 * end at the first plain 0x03, and blocks the encoder refuses.
 */
#include "link/codec/SerialFrame.h"
#include "link/codec/Crc16.h"

#include "LinkTestBytes.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::link;
using qel::link::test::chunkings;
using qel::link::test::feedAll;
using qel::link::test::hex;

namespace {

// Encodes and reports a failed Result as a test failure. It then returns an empty array, so the
// caller's comparison fails instead of dereferencing an error.
QByteArray framed(const QByteArray &block)
{
    Result<QByteArray> frame = encodeSerialFrame(block);
    EXPECT_TRUE(frame.ok()) << frame.errorMessage().toStdString();
    return frame.valueOr({});
}

// Appends the block's CRC16 high byte first. The result is the unstuffed body the encoder puts
// between start and end byte, and also what a decoded Answer event carries as its block.
QByteArray withCrc(const QByteArray &block)
{
    const std::uint16_t crc = Crc16(byteSpan(block));
    QByteArray b = block;
    appendByte(b, crc >> 8);
    appendByte(b, crc);
    return b;
}

// The length byte in each block counts the bytes after it: "01 17" has one, "04 12 02 00 20" has
// four. name exists only for PrintTo.
struct EncodeCase {
    const char *name;
    QByteArray block;
    QByteArray frame;
};
void PrintTo(const EncodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SerialEncoding : public testing::TestWithParam<EncodeCase> {};

TEST_P(SerialEncoding, BuildsTheFrameAndDecodesItBackUnderAnyChunking)
{
    const EncodeCase &c = GetParam();
    // Worked example for "refresh": block 01 10 gives 02, 01, the escaped 10 10, CRC 06 60, then
    // 03.
    EXPECT_EQ(framed(c.block), c.frame);
    // Removing the escapes from the whole frame must give back exactly the block followed by its
    // CRC.
    EXPECT_EQ(unstuffSerialBody(c.frame), withCrc(c.block));

    for (const std::vector<QByteArray> &chunks : chunkings(c.frame)) {
        // A new decoder for each split, so no state carries over from the previous chunking.
        SerialDecoder decoder;
        const std::vector<FrameEvent> events = feedAll(decoder, chunks);
        ASSERT_EQ(events.size(), 1u) << chunks.size() << " chunks";
        EXPECT_EQ(events[0].kind, FrameEvent::Kind::Answer);
        EXPECT_EQ(events[0].answer, AnswerState::Good);
        EXPECT_EQ(events[0].block, withCrc(c.block));
        // The event's code is the block's second byte, its command.
        EXPECT_EQ(events[0].code, byteAt(c.block, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Serial, SerialEncoding,
                         testing::Values(
                             // The refresh code 0x10 is itself stuffed.
                             EncodeCase{"refresh", hex("01 10"), hex("02 01 10 10 06 60 03")},
                             EncodeCase{"status read", hex("01 17"), hex("02 01 17 86 71 03")},
                             EncodeCase{"read 32 at 0x0200", hex("04 12 02 00 20"),
                                        hex("02 04 12 10 02 00 20 69 0E 03")},
                             // Every byte that needs it gets its own escape, two 0x10 in a row
                             // included, and so does a CRC byte (0x03 here).
                             EncodeCase{"stuffed payload and CRC", hex("06 92 02 03 10 10 63"),
                                        hex("02 06 92 10 02 10 03 10 10 10 10 63 AA 10 03 03")}));

// The block is 03 92 followed by two searched bytes, and its length byte 03 counts them and 0x92.
TEST(SerialDecoder, AnAnswerWhoseCrcContainsTheEndByteIsNotCutShort)
{
    // Find an answer whose CRC has 0x03 in it: a decoder that ends frames at
    // the first 0x03 would take it apart.
    QByteArray block;
    // The outer condition stops the search at the first hit, because the inner break only leaves
    // the c loop.
    for (int b = 0; b < 256 && block.isEmpty(); ++b) {
        for (int c = 0; c < 256; ++c) {
            const QByteArray candidate = hex("03 92") + QByteArray(1, char(b)) + QByteArray(1, char(c));
            const std::uint16_t crc = Crc16(byteSpan(candidate));
            if ((crc >> 8) == 0x03 || (crc & 0xFF) == 0x03) {
                block = candidate;
                break;
            }
        }
    }
    ASSERT_FALSE(block.isEmpty());
    const QByteArray frame = framed(block);
    // The encoder escapes a CRC byte of 0x03 as 10 03. This confirms the end-byte value really
    // sits inside the frame before the decoder sees it.
    ASSERT_TRUE(frame.contains(QByteArray("\x10\x03", 2)));
    SerialDecoder decoder;
    const std::vector<FrameEvent> events = decoder.feed(frame);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].answer, AnswerState::Good);
    EXPECT_EQ(events[0].block, withCrc(block));
}

// pending is the command of the block just sent. It is handed to expectAcknowledge so that the
// decoder knows how to read the first byte that comes back.
struct AckCase {
    const char *name;
    std::uint8_t pending;
    QByteArray bytes;
    AckState expected;
};
void PrintTo(const AckCase &c, std::ostream *os)
{
    *os << c.name;
}

class SerialAcknowledge : public testing::TestWithParam<AckCase> {};

TEST_P(SerialAcknowledge, FirstByteAfterASendDecides)
{
    const AckCase &c = GetParam();
    const QByteArray answer = framed(hex("01 97"));
    // The acknowledgement bytes and a whole answer frame arrive as one stream, split every
    // possible way.
    for (const std::vector<QByteArray> &chunks : chunkings(c.bytes + answer)) {
        SerialDecoder decoder;
        decoder.expectAcknowledge(c.pending);
        const std::vector<FrameEvent> events = feedAll(decoder, chunks);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, FrameEvent::Kind::Acknowledge);
        EXPECT_EQ(events[0].ack, c.expected);
        // The event reports code 1 for a positive acknowledgement and 2 for a negative one.
        EXPECT_EQ(events[0].code, c.expected == AckState::Positive ? 1 : 2);
        // The answer that follows is decoded from a fresh buffer.
        EXPECT_EQ(events[1].answer, AnswerState::Good);
        // Once the deciding byte has been taken, the decoder no longer expects an acknowledgement.
        EXPECT_FALSE(decoder.waitingForAcknowledge());
    }
}

// 0xFF counts as positive only when the pending command is refresh 0x10. In the flow-control cases
// 0x11 swallows the byte after it, so the third byte decides: 11 15 06 is positive, and 11 06 15
// is negative.
INSTANTIATE_TEST_SUITE_P(Serial, SerialAcknowledge,
                         testing::Values(AckCase{"ACK", 0x17, hex("06"), AckState::Positive},
                                         AckCase{"NAK", 0x17, hex("15"), AckState::Negative},
                                         AckCase{"0xFF during a refresh", 0x10, hex("FF"), AckState::Positive},
                                         AckCase{"0xFF after another command", 0x12, hex("FF"), AckState::Negative},
                                         // 0x11 and the byte after it are not the acknowledgement.
                                         AckCase{"flow control first", 0x17, hex("11 15 06"), AckState::Positive},
                                         AckCase{"flow control then NAK", 0x17, hex("11 06 15"), AckState::Negative}));

TEST(SerialDecoder, NoiseBeforeTheStartByteIsDropped)
{
    SerialDecoder decoder;
    // The three bytes before 0x02 give no event: exactly one Answer comes out.
    const std::vector<FrameEvent> events = decoder.feed(hex("00 FF 41") + framed(hex("01 97")));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].answer, AnswerState::Good);
}

TEST(SerialDecoder, ADamagedAnswerIsBadAndTheNextOneIsStillRead)
{
    // Flips bit 0x40 of the byte just before the end byte, so the length still fits but the CRC
    // check leaves a residue.
    QByteArray bad = framed(hex("04 92 01 02 41"));
    bad[bad.size() - 2] = static_cast<char>(bad[bad.size() - 2] ^ 0x40);
    SerialDecoder decoder;
    // The damaged frame and a good one arrive in a single feed, to show the decoder resumes after
    // the bad frame.
    const std::vector<FrameEvent> events = decoder.feed(bad + framed(hex("01 97")));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].answer, AnswerState::Bad);
    EXPECT_NE(events[0].crcResidue, 0);
    EXPECT_EQ(events[1].answer, AnswerState::Good);
}

TEST(SerialDecoder, AFrameOfTheRightLengthWithoutEndByteIsMalformed)
{
    // The decoder knows where the frame should end from its length byte. Putting 0x04 at that
    // position gives a Malformed event that carries the raw received frame.
    QByteArray frame = framed(hex("01 97"));
    frame[frame.size() - 1] = 0x04;
    SerialDecoder decoder;
    const std::vector<FrameEvent> events = decoder.feed(frame);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, FrameEvent::Kind::Malformed);
    EXPECT_EQ(events[0].frame, frame);
}

TEST(SerialDecoder, CommandZeroFrameEndsAtTheFirstPlainEndByte)
{
    // 02 len 00 data... 03, no CRC. An escaped 0x03 is data.
    const QByteArray frame = hex("02 05 00 41 10 03 42 03");
    for (const std::vector<QByteArray> &chunks : chunkings(frame + framed(hex("01 97")))) {
        SerialDecoder decoder;
        const std::vector<FrameEvent> events = feedAll(decoder, chunks);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, FrameEvent::Kind::RefreshFrame);
        EXPECT_EQ(events[0].code, 16);
        // The decoded block keeps the unescaped data and the closing 03, and the event reports
        // code 16 although the command byte is 0.
        EXPECT_EQ(events[0].block, hex("05 00 41 03 42 03"));
        EXPECT_EQ(events[1].kind, FrameEvent::Kind::Answer);
    }
}

TEST(SerialDecoder, ACommandZeroFrameLongerThanTheBufferIsCountedNotStored)
{
    // Regression: the buffer holds 280 bytes; the rest of an endless frame
    // must be counted without being written anywhere.
    QByteArray frame = hex("02 05 00");
    // 400 bytes of 0x41 and no end byte until the last one, 404 bytes in all.
    frame.append(QByteArray(400, '\x41'));
    frame.append('\x03');
    SerialDecoder decoder;
    const std::vector<FrameEvent> events = decoder.feed(frame);
    ASSERT_EQ(events.size(), 1u);
    // Only the first kLinkBufferSize bytes are kept, while receivedLength still counts all 404.
    EXPECT_EQ(events[0].frame.size(), kLinkBufferSize);
    EXPECT_EQ(events[0].receivedLength, frame.size());
    EXPECT_EQ(events[0].frame, frame.left(kLinkBufferSize));
}

TEST(SerialEncoder, RefusesMalformedBlocksAndOversizedFrames)
{
    // An empty block is refused, since it has no length byte to check.
    EXPECT_FALSE(encodeSerialFrame(QByteArray()).ok());
    EXPECT_FALSE(encodeSerialFrame(hex("05 12 00")).ok()); // length byte disagrees
    // 200 bytes that all need stuffing would overflow the send buffer.
    QByteArray big(201, '\x10');
    big[0] = static_cast<char>(200);
    EXPECT_FALSE(encodeSerialFrame(big).ok());
}

} // namespace
