/*
 * Tests the builders of command blocks and the helpers around them. Each block's first byte counts
 * the bytes after it; the command code and its fields follow. Builders that can fail return a
 * Result whose error code names the refused input. Model numbers choose the layout: address width,
 * bitmap size, command code, or whether an argument is sent at all. Further cases cover partition
 * reads and their record targets, the short set-up frames of the IP dialogue, per-link answer
 * timeouts, and copying answer data into a memory image without going past its end.
 */
#include "link/codec/Commands.h"

#include "LinkTestBytes.h"

#include <gtest/gtest.h>

#include <array>

using namespace qel;
using namespace qel::link;
using qel::link::test::hex;

namespace {

// Unwraps a builder result for the table below. A failed build records a test failure with its
// message and yields an empty block, so the comparison that follows also fails instead of
// crashing.
QByteArray ok(const qel::Result<QByteArray> &r)
{
    EXPECT_TRUE(r.ok()) << r.errorMessage().toStdString();
    return r.valueOr({});
}

const std::array<std::uint8_t, 4> kData = {0xA1, 0xB2, 0xC3, 0xD4};
// The bitmap is 01, 02 … 20 in hex, each byte its position plus one, so a truncated or zero-filled
// bypass block shows exactly where copying stopped.
const std::array<std::uint8_t, 32> kBitmap = [] {
    std::array<std::uint8_t, 32> b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(i + 1);
    return b;
}();

struct BlockCase {
    const char *name;
    QByteArray built;
    QByteArray expected;
};
// Lets gtest name each parameterised case by its label instead of dumping the byte arrays.
void PrintTo(const BlockCase &c, std::ostream *os)
{
    *os << c.name;
}

class CommandBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(CommandBlocks, AreBuiltForTheModel)
{
    EXPECT_EQ(GetParam().built, GetParam().expected);
    // The length byte counts the bytes after it.
    EXPECT_EQ(byteAt(GetParam().built, 0), GetParam().built.size() - 1);
}

// In the EEPROM read, model 37 sends a 24-bit address (01 02 03) and length 05, while the 16-bit
// form has length 04. The event-code address 5888 is 0x1700. Bypass sends 6 bitmap bytes for model
// 24, 8 for models 65, 52 and 54, and all 32 for model 37, giving length 33. Models 52 and 54 read
// troubles with 0x34, not 0x14. Model 81 drops the second PGM argument. Firmware 36 sends no
// argument and 40 does. The password cases show digit 0 sent as nibble A and other digits as
// themselves.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandBlocks,
    testing::Values(
        BlockCase{"refresh", TXComandoRefresh(), hex("01 10")},
        BlockCase{"password of zeros", ok(TxComandoSenha("000000")), hex("05 11 AA AA AA 34")},
        BlockCase{"factory password", ok(TxComandoSenha("402615")), hex("05 11 4A 26 15 34")},
        BlockCase{"password in lower case", ok(TxComandoSenha("0a0b0c")), hex("05 11 AA AB AC 34")},
        BlockCase{"read, 24-bit model 37", ok(TXComandoLeituraEEProm(37, 0x010203, 32)), hex("05 12 01 02 03 20")},
        BlockCase{"read, 16-bit", ok(TXComandoLeituraEEProm(24, 0x0203, 32)), hex("04 12 02 03 20")},
        BlockCase{"write, 16-bit", ok(TXComandoEscritaEEProm(52, 0x0100, kData)), hex("08 13 01 00 04 A1 B2 C3 D4")},
        BlockCase{"write, 24-bit", ok(TXComandoEscritaEEProm(37, 0x03A998, kData)),
                  hex("09 13 03 A9 98 04 A1 B2 C3 D4")},
        BlockCase{"event codes", ok(TXComandoEscritaCodigoEventos(24, 5888, kData)), hex("08 1A 17 00 04 A1 B2 C3 D4")},
        BlockCase{"troubles", TXComandoReadStatusProblemas(24), hex("01 14")},
        BlockCase{"troubles, model 52", TXComandoReadStatusProblemas(52), hex("01 34")},
        BlockCase{"troubles, model 54", TXComandoReadStatusProblemas(54), hex("01 34")},
        BlockCase{"hang-up", TXComandoHANGUP(), hex("01 15")},
        BlockCase{"remote arming", TXComandoAtivacaoRemota(3), hex("02 16 03")},
        BlockCase{"status", TXComandoReadStatus(), hex("01 17")},
        BlockCase{"clock", TXComandoClockAdjust({1, 2, 3, 4, 5, 6, 7}), hex("08 18 01 02 03 04 05 06 07")},
        BlockCase{"function", TXComandoStatusFuncao(9), hex("02 19 09")},
        BlockCase{"bypass, 6 bytes", TXComandoByPASS(24, kBitmap), hex("07 1B 01 02 03 04 05 06")},
        BlockCase{"bypass, model 65", TXComandoByPASS(65, kBitmap), hex("09 1B 01 02 03 04 05 06 07 08")},
        BlockCase{"bypass, model 52", TXComandoByPASS(52, kBitmap), hex("09 1B 01 02 03 04 05 06 07 08")},
        BlockCase{"bypass, model 37", TXComandoByPASS(37, kBitmap),
                  QByteArray(1, char(33)) + QByteArray(1, '\x1B') +
                      QByteArray(reinterpret_cast<const char *>(kBitmap.data()), 32)},
        BlockCase{"bypass, short bitmap is zero-filled", TXComandoByPASS(54, std::span(kBitmap).first(2)),
                  hex("09 1B 01 02 00 00 00 00 00 00")},
        BlockCase{"clear zone memory", TXComandoLimpaMemoriaZonas(), hex("01 1C")},
        BlockCase{"zone status", TXComandoReadZoneStatus(), hex("01 1D")},
        BlockCase{"switch line", TXComandoComutaLinha(1), hex("02 1D 01")},
        BlockCase{"PGM", TXComandoAtivaPGM(24, 2, 1), hex("03 1E 02 01")},
        BlockCase{"PGM, model 81", TXComandoAtivaPGM(81, 2, 1), hex("02 1E 02")},
        BlockCase{"GPRS status", TXComandoStatusOnlineGPRS(), hex("01 1F")},
        BlockCase{"bus scan", TXComandoVarreduraBarramento(), hex("01 22")},
        BlockCase{"bus devices", TXComandoDispositivosBarramento(), hex("01 23")},
        BlockCase{"firmware 36", TXComandoDownloadFirmware(36, 5), hex("01 24")},
        BlockCase{"firmware 40", TXComandoDownloadFirmware(40, 5), hex("02 28 05")},
        BlockCase{"firmware percent", TXComandoDownloadPercentual(), hex("01 25")},
        BlockCase{"Mezvin tab", ok(TXComandoPedeAbaStatusQELMezvin(49)), hex("01 31")},
        BlockCase{"reset", TXComandoResetProgramacao(2), hex("02 39 02")}));

// Exactly six hexadecimal digits are required. Empty input, five or seven digits, a non-hex
// letter, a surrounding space and a separator are each refused with InvalidPanelPassword and a
// non-empty message.
TEST(TxComandoSenha, RefusesAPasswordThatIsNotSixHexDigits)
{
    for (const char *password : {"", "12345", "1234567", "12G456", " 12345", "12345 ", "12-456"}) {
        const qel::Result<QByteArray> block = TxComandoSenha(QString::fromLatin1(password));
        ASSERT_FALSE(block.ok()) << password;
        EXPECT_EQ(block.error().code, InvalidPanelPassword);
        EXPECT_FALSE(block.error().message.isEmpty());
    }
}

TEST(MemoryCommands, RefuseAddressesAndCountsTheBlockCannotCarry)
{
    // Address width follows the model: 0x10000 no longer fits the 16 bits of model 24, while model
    // 37 accepts up to 0xFFFFFF and refuses one more.
    EXPECT_EQ(TXComandoLeituraEEProm(24, 0x10000, 1).error().code, AddressOutOfRange);
    EXPECT_TRUE(TXComandoLeituraEEProm(37, 0xFFFFFF, 1).ok());
    EXPECT_EQ(TXComandoLeituraEEProm(37, 0x1000000, 1).error().code, AddressOutOfRange);
    // The count travels in one byte and must be at least 1, so 0 and 256 are both refused.
    EXPECT_EQ(TXComandoLeituraEEProm(24, 0, 0).error().code, CountOutOfRange);
    EXPECT_EQ(TXComandoLeituraEEProm(24, 0, 256).error().code, CountOutOfRange);

    // The largest write is 1 code byte + 2 address bytes + 1 count byte + 251 data bytes = 255 in
    // the length byte, 256 bytes in all. Model 37's 3-byte address would push the length byte to
    // 256, so the next line expects a refusal.
    const std::vector<std::uint8_t> most(251, 0x55);
    EXPECT_EQ(ok(TXComandoEscritaEEProm(24, 0, most)).size(), 256);
    EXPECT_EQ(TXComandoEscritaEEProm(37, 0, most).error().code, CountOutOfRange);
    // An empty write is refused like a zero-count read, and model 51 gets no Mezvin tab request
    // while model 49 does.
    EXPECT_EQ(TXComandoEscritaEEProm(24, 0, {}).error().code, CountOutOfRange);
    EXPECT_FALSE(TXComandoPedeAbaStatusQELMezvin(51).ok());
}

// One expected partition read: the block to send, the queue code its answer is filed under, and
// the offset, count and flag describing how the answer becomes records.
struct PartitionCase {
    std::uint8_t model;
    char which;
    QByteArray block;
    char queueCode;
    int recordOffset;
    int count;
    bool bit0Only;
};
void PrintTo(const PartitionCase &c, std::ostream *os)
{
    *os << "model " << int(c.model) << " '" << c.which << "'";
}

class PartitionReads : public testing::TestWithParam<PartitionCase> {};

TEST_P(PartitionReads, ReadTheirFixedTarget)
{
    const PartitionCase &c = GetParam();
    // The builder returns the block together with its target, so the caller knows where to file
    // the answer without inspecting the block.
    const qel::Result<PartitionRead> read = TXComandoPedeParticionamento(c.model, c.which);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->block, c.block);
    EXPECT_EQ(read->queueCode, c.queueCode);
    EXPECT_EQ(read->recordOffset, c.recordOffset);
    EXPECT_EQ(read->count, c.count);
    EXPECT_EQ(read->bit0Only, c.bit0Only);
}

// Model 37 sends its 24-bit read form (length 05) whatever character is asked and files the answer
// under '='. The other models read 16-bit addresses and echo the character as the queue code; for
// example, model 52 reads 32 bytes from 0x0100.
INSTANTIATE_TEST_SUITE_P(Commands, PartitionReads,
                         testing::Values(PartitionCase{24, '=', hex("04 12 02 A3 01"), '=', 503, 1, true},
                                         PartitionCase{52, '>', hex("04 12 01 00 20"), '>', 240, 32, false},
                                         PartitionCase{65, '?', hex("04 12 01 78 08"), '?', 2563, 8, false},
                                         // QEL Nortak ignores the argument.
                                         PartitionCase{37, '>', hex("05 12 00 02 A3 01"), '=', 0, 1, true}));

TEST(PartitionReads, RefuseAnUnknownTarget)
{
    // A character outside the known targets yields an error instead of a block.
    EXPECT_FALSE(TXComandoPedeParticionamento(24, 'x').ok());
}

TEST(SetUpFrames, CarryTheDialogueFields)
{
    // Short set-up frames end with a check byte that is the complement of the XOR of all bytes
    // before it: ~(02 ^ E0 ^ 01) = ~E3 = 1C.
    EXPECT_EQ(ok(AccApplicationIdFrame()), hex("02 E0 01 1C"));
    // Account "1a" -> "001A"; check = ~(06 ^ E3 ^ 02 ^ '0' ^ '0' ^ '1' ^ 'A').
    QByteArray verify = ok(AccAccountVerifyFrame(2, "1a"));
    // The account is zero-padded to four characters and upper-cased. It follows the length 06, the
    // command E3 and the first argument.
    EXPECT_EQ(verify.left(7), QByteArray("\x06\xE3\x02"
                                         "001A"));
    // The set-link frame carries the same argument and account bytes and differs only in its
    // command byte, E4.
    EXPECT_EQ(ok(AccSetLinkFrame(2, "1a")).mid(2, 5), verify.mid(2, 5));
    EXPECT_EQ(byteAt(ok(AccSetLinkFrame(2, "1a")), 1), 0xE4);
    // An account longer than four characters, an empty one, or one with a non-hex character is
    // refused.
    EXPECT_FALSE(AccAccountVerifyFrame(2, "12345").ok());
    EXPECT_FALSE(AccAccountVerifyFrame(2, "").ok());
    EXPECT_FALSE(AccAccountVerifyFrame(2, "12Z4").ok());

    // The company code is padded with zero bytes to five; six characters are refused.
    EXPECT_EQ(ok(AccCompanyCodeFrame("AB")).left(7), QByteArray("\x06\xEA"
                                                                "AB\0\0\0",
                                                                7));
    EXPECT_FALSE(AccCompanyCodeFrame("ABCDEF").ok());

    const std::array<std::uint8_t, 6> mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    const QByteArray first = ok(NorvastelCloudEnviaMAC(mac, 1));
    ASSERT_EQ(first.size(), 20);
    // The MAC sits in bytes 11 to 16, and byte 18 follows the second argument: 0x45 for 1, 0x46
    // for 2. The twentieth byte is not compared, and a five-byte MAC is refused.
    EXPECT_EQ(first.left(19), hex("12 E5 04 00 00 00 00 00 00 00 00 00 1A 2B 3C 4D 5E 00 45"));
    EXPECT_EQ(byteAt(ok(NorvastelCloudEnviaMAC(mac, 2)), 18), 0x46);
    EXPECT_FALSE(NorvastelCloudEnviaMAC(std::span(mac).first(5), 1).ok());
}

struct TimeoutCase {
    ConnectionKind kind;
    std::uint8_t command;
    int variant;
    int expected;
};
void PrintTo(const TimeoutCase &c, std::ostream *os)
{
    *os << "kind " << int(c.kind) << " command " << int(c.command) << " variant " << c.variant;
}

class AnswerTimeouts : public testing::TestWithParam<TimeoutCase> {};

TEST_P(AnswerTimeouts, FollowTheLinkAndTheCommand)
{
    const TimeoutCase &c = GetParam();
    EXPECT_EQ(answerTimeoutMs(c.kind, c.command, c.variant, 45000), c.expected);
}

// In these cases, modem and serial links wait 8000 ms and Ethernet and cloud 20000 ms. Command 25
// with variant 69 on the receiver account gets the caller's 45000, and with variant 70 on Ethernet
// it gets 30000.
INSTANTIATE_TEST_SUITE_P(Commands, AnswerTimeouts,
                         testing::Values(TimeoutCase{ConnectionKind::PhoneModem, 18, 0, 8000},
                                         TimeoutCase{ConnectionKind::SerialPort, 25, 80, 8000},
                                         TimeoutCase{ConnectionKind::Ethernet, 18, 0, 20000},
                                         TimeoutCase{ConnectionKind::Cloud, 23, 0, 20000},
                                         TimeoutCase{ConnectionKind::ReceiverAccount, 25, 69, 45000},
                                         TimeoutCase{ConnectionKind::Ethernet, 25, 70, 30000}));

TEST(ReadAnswers, GiveExactlyTheRequestedBytes)
{
    const QByteArray answer = hex("05 92 0A 0B 0C 0D 77 88"); // with its CRC
    // The data are the bytes after the length and code bytes; the trailing CRC is never part of
    // them.
    EXPECT_EQ(readAnswerData(answer, 4).valueOr({}), hex("0A 0B 0C 0D"));
    // Regression: a length byte that disagrees with the request never decides
    // how much is copied.
    EXPECT_EQ(readAnswerData(answer, 5).error().code, CountOutOfRange);
    EXPECT_EQ(readAnswerData(answer, 3).error().code, CountOutOfRange);
    // A length byte of FF with only three bytes present is refused, not read past the end.
    EXPECT_FALSE(readAnswerData(hex("FF 92 00"), 254).ok()); // claims more than it holds
    // An answer whose code byte is 0x93 instead of 0x92 is refused even though its length and
    // count match, and an empty answer is refused too.
    EXPECT_FALSE(readAnswerData(hex("05 93 0A 0B 0C 0D"), 4).ok());
    EXPECT_FALSE(readAnswerData(QByteArray(), 0).ok());
}

TEST(ReadAnswers, AreStoredOnlyInsideTheImage)
{
    // In the eight-byte image, offset 4 with 4 bytes fills indices 4 to 7 exactly.
    std::array<std::uint8_t, 8> image{};
    const QByteArray answer = hex("05 92 0A 0B 0C 0D");
    EXPECT_TRUE(storeReadAnswer(image, 4, answer, 4).ok());
    EXPECT_EQ(image[4], 0x0A);
    EXPECT_EQ(image[7], 0x0D);
    image.fill(0);
    // Offset 5 would end at index 8, one past the image, and offset 100 lies far outside. Both are
    // refused without writing a byte, as the all-zero check after them shows.
    EXPECT_EQ(storeReadAnswer(image, 5, answer, 4).error().code, AddressOutOfRange);
    EXPECT_EQ(storeReadAnswer(image, 100, answer, 4).error().code, AddressOutOfRange);
    EXPECT_EQ(image, (std::array<std::uint8_t, 8>{}));
}

} // namespace
