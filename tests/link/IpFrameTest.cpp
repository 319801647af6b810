/*
 * Tests the IP framing of command blocks and the IpDecoder that splits incoming bytes into events.
 * A frame is a length byte, E7, the block, its CRC high byte first and a check byte; the length
 * counts the block, the CRC and the check byte. The decoder takes chunks of any size and returns
 * zero or more events: good or bad answers, acknowledgements after expectAcknowledge, short set-up
 * answers, malformed frames, and the lone cloud set-up byte when setCloudSetup is on.
 * encodePanelFrame chooses IP or serial framing from the connection kind.
 */
#include "link/codec/IpFrame.h"
#include "link/codec/Crc16.h"
#include "link/codec/PanelFrame.h"

#include "LinkTestBytes.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::link;
using qel::link::test::chunkings;
using qel::link::test::feedAll;
using qel::link::test::hex;

namespace {

// Builds a frame, recording a test failure and returning an empty array if encoding is refused.
QByteArray ipFrame(const QByteArray &block)
{
    Result<QByteArray> frame = encodeIpFrame(block);
    EXPECT_TRUE(frame.ok());
    return frame.valueOr({});
}

struct EncodeCase {
    const char *name;
    QByteArray block;
    QByteArray frame;
};
void PrintTo(const EncodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class IpEncoding : public testing::TestWithParam<EncodeCase> {};

TEST_P(IpEncoding, BuildsTheFrameAndDecodesItBackUnderAnyChunking)
{
    const EncodeCase &c = GetParam();
    EXPECT_EQ(ipFrame(c.block), c.frame);
    // Split anywhere, or glued to a second copy of itself.
    std::vector<std::vector<QByteArray>> ways = chunkings(c.frame);
    ways.push_back({c.frame + c.frame});
    for (const std::vector<QByteArray> &chunks : ways) {
        IpDecoder decoder;
        const std::vector<FrameEvent> events = feedAll(decoder, chunks);
        // Only the doubled single chunk holds two frames; every real split holds one, so only one
        // event is expected there.
        const std::size_t expected = chunks.size() == 1 && chunks[0].size() > c.frame.size() ? 2 : 1;
        ASSERT_EQ(events.size(), expected);
        for (const FrameEvent &e : events) {
            EXPECT_EQ(e.kind, FrameEvent::Kind::Answer);
            EXPECT_EQ(e.answer, AnswerState::Good);
            // The event's block runs from the byte after E7 to just before the check byte, so it
            // includes the CRC: for the refresh frame it is 01 10 06 60.
            EXPECT_EQ(e.block, c.frame.mid(2, c.frame.size() - 3));
            EXPECT_EQ(e.frame, c.frame);
        }
    }
}

// Worked frame: block 01 10 is 2 bytes, the CRC 06 60 adds 2 and the check byte 1, giving length
// 05.
INSTANTIATE_TEST_SUITE_P(Ip, IpEncoding,
                         testing::Values(EncodeCase{"refresh", hex("01 10"), hex("05 E7 01 10 06 60 6A")},
                                         EncodeCase{"status read", hex("01 17"), hex("05 E7 01 17 86 71 FC")},
                                         EncodeCase{"read 32 at 0x0200", hex("04 12 02 00 20"),
                                                    hex("08 E7 04 12 02 00 20 69 0E 43")}));

TEST(PanelFrame, FollowsTheLink)
{
    // Modem and serial frames are 02, then the block with its 0x10 byte doubled, then the CRC,
    // then 03. The three IP kinds all get the E7 frame.
    EXPECT_EQ(encodePanelFrame(hex("01 10"), ConnectionKind::PhoneModem).valueOr({}), hex("02 01 10 10 06 60 03"));
    EXPECT_EQ(encodePanelFrame(hex("01 10"), ConnectionKind::SerialPort).valueOr({}), hex("02 01 10 10 06 60 03"));
    for (ConnectionKind kind : {ConnectionKind::Ethernet, ConnectionKind::ReceiverAccount, ConnectionKind::Cloud})
        EXPECT_EQ(encodePanelFrame(hex("01 10"), kind).valueOr({}), hex("05 E7 01 10 06 60 6A"));
}

TEST(IpDecoder, AWrongCheckByteWithAGoodCrcIsAccepted)
{
    // Builds a frame for block 01 97: the CRC goes in bytes 4 and 5, then the check byte is
    // computed over the first six bytes and inverted.
    QByteArray frame = hex("05 E7 01 97 00 00 00");
    const std::uint16_t crc = Crc16(byteSpan(hex("01 97")));
    frame[4] = static_cast<char>(crc >> 8);
    frame[5] = static_cast<char>(crc);
    frame[6] = static_cast<char>(checkByte(byteSpan(frame.left(6))) ^ 0xFF);
    IpDecoder decoder;
    const std::vector<FrameEvent> events = decoder.feed(frame);
    ASSERT_EQ(events.size(), 1u);
    // A good CRC alone makes the answer good; the wrong check byte does not reject it.
    EXPECT_EQ(events[0].answer, AnswerState::Good);
    EXPECT_EQ(events[0].code, 0x97);
}

TEST(IpDecoder, ABadCrcIsABadAnswer)
{
    QByteArray frame = ipFrame(hex("04 92 01 02 03"));
    // Byte 5 lies inside the CRC, so the CRC no longer matches the block.
    frame[5] = 0x7F;
    IpDecoder decoder;
    const std::vector<FrameEvent> events = decoder.feed(frame);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].answer, AnswerState::Bad);
}

struct LengthCase {
    const char *name;
    QByteArray frame;
};
void PrintTo(const LengthCase &c, std::ostream *os)
{
    *os << c.name;
}

class IpLengthFault : public testing::TestWithParam<LengthCase> {};

// Regression: with L below 5, or an inner length byte that is not L - 4, the
// block length works out negative or runs past the frame. Such a frame is a
// bad answer, read no further than its own bytes, and the next frame is fine.
TEST_P(IpLengthFault, IsABadAnswer)
{
    const LengthCase &c = GetParam();
    IpDecoder decoder;
    // A good frame is appended to show that the decoder resynchronises after the faulty one.
    const std::vector<FrameEvent> events = decoder.feed(c.frame + ipFrame(hex("01 90")));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, FrameEvent::Kind::Answer);
    EXPECT_EQ(events[0].answer, AnswerState::Bad);
    EXPECT_EQ(events[0].frame, c.frame);
    EXPECT_EQ(events[1].answer, AnswerState::Good);
}

INSTANTIATE_TEST_SUITE_P(Ip, IpLengthFault,
                         testing::Values(LengthCase{"L 0", hex("00 E7")}, LengthCase{"L 1", hex("01 E7 00")},
                                         LengthCase{"L 4", hex("04 E7 00 00 00 00")},
                                         LengthCase{"inner length too long", hex("05 E7 FF 10 00 00 00")},
                                         LengthCase{"inner length too short", hex("06 E7 01 10 06 60 00 00")}));

TEST(IpDecoder, TheFirstByteAfterASendIsThePositiveAcknowledgement)
{
    IpDecoder decoder;
    decoder.expectAcknowledge();
    const QByteArray frame = ipFrame(hex("01 97"));
    std::vector<FrameEvent> events = decoder.feed(frame.left(1));
    // The length byte alone is reported as a positive acknowledgement, yet it still starts the
    // frame, since the remaining bytes decode as a good answer.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, FrameEvent::Kind::Acknowledge);
    EXPECT_EQ(events[0].ack, AckState::Positive);
    events = decoder.feed(frame.mid(1));
    ASSERT_EQ(events.size(), 1u); // no second acknowledgement
    EXPECT_EQ(events[0].answer, AnswerState::Good);
}

TEST(ShortFrame, EncodesWithItsCheckByteAndParsesBack)
{
    Result<QByteArray> frame = encodeShortFrame(0xE0, hex("01"));
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(*frame, hex("02 E0 01 1C")); // ~(02 ^ E0 ^ 01)
    Result<ShortFrame> parsed = parseShortFrame(*frame);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->command, 0xE0);
    EXPECT_EQ(parsed->payload, hex("01"));

    QByteArray damaged = *frame;
    damaged[3] = 0x1D;
    EXPECT_FALSE(parseShortFrame(damaged).ok());
    EXPECT_FALSE(parseShortFrame(frame->left(3)).ok());
}

TEST(IpDecoder, AShortAnswerDeliversItsFirstPayloadByte)
{
    // Short answer E3 with payload 50 00, check byte from encodeShortFrame; its first payload byte
    // becomes the event code under every chunking.
    const QByteArray answer = encodeShortFrame(0xE3, hex("50 00")).valueOr({});
    for (const std::vector<QByteArray> &chunks : chunkings(answer)) {
        IpDecoder decoder;
        const std::vector<FrameEvent> events = feedAll(decoder, chunks);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, FrameEvent::Kind::ShortAnswer);
        EXPECT_EQ(events[0].code, 0x50);
        EXPECT_EQ(byteAt(events[0].frame, 1), 0xE3);
    }
    // A short frame without a payload byte carries no result.
    IpDecoder decoder;
    // Length 00 leaves no payload byte, so the frame is reported as malformed.
    const std::vector<FrameEvent> events = decoder.feed(hex("00 E3"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, FrameEvent::Kind::Malformed);
}

TEST(IpDecoder, TheCloudSetUpByteIsAnAnswerByItselfAndEndsTheRead)
{
    for (std::uint8_t answer : {std::uint8_t(0xFE), std::uint8_t(0xFD)}) {
        IpDecoder decoder;
        decoder.setCloudSetup(true);
        // The set-up byte arrives in the same read as the start of a frame, yet only one event
        // comes back.
        std::vector<FrameEvent> events = decoder.feed(QByteArray(1, char(answer)) + hex("05 E7"));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, FrameEvent::Kind::CloudByte);
        EXPECT_EQ(events[0].code, answer);
        // The rest of that read was dropped: the next frame is read whole.
        events = decoder.feed(ipFrame(hex("01 90")));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].answer, AnswerState::Good);
    }
    // Outside the set-up, 0xFE is only a length byte.
    IpDecoder decoder;
    // Without the set-up flag, a lone FE waits as a length byte for more data and yields no event.
    EXPECT_TRUE(decoder.feed(hex("FE")).empty());
}

TEST(IpDecoder, AReadLongerThanTheBufferIsTakenFrameByFrame)
{
    // The block is 191 bytes: length 190, code 0x92 and 189 data bytes. The frame's length byte,
    // E7, CRC and check byte bring it to 196 bytes, and three frames arrive in one 588-byte feed.
    const QByteArray frame = ipFrame(QByteArray(1, char(190)) + QByteArray(1, '\x92') + QByteArray(189, '\x55'));
    ASSERT_EQ(frame.size(), 196);
    IpDecoder decoder;
    const std::vector<FrameEvent> events = decoder.feed(frame + frame + frame);
    ASSERT_EQ(events.size(), 3u);
    for (const FrameEvent &e : events)
        EXPECT_EQ(e.answer, AnswerState::Good);
}

} // namespace
