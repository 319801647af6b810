// The Ethernet and GPRS fields without widgets: where the texts, PINs,
// addresses and SMS numbers lie in the record and how they are written, and
// the rules by model and firmware.

#include "editor/NetworkFields.h"
#include "base/ModelCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace qel::editor {
namespace {

using namespace qel::model;
using Bytes = std::vector<std::uint8_t>;

// Copies `length` bytes from `offset`, so a whole field is compared in one EXPECT_EQ. The caller
// keeps offset + length within the record.
Bytes bytesAt(const EditorRecord &r, int offset, int length)
{
    return Bytes(r.begin() + offset, r.begin() + offset + length);
}

// Every byte starts at the same value, so any byte a save leaves alone still reads that value
// beside what it wrote.
EditorRecord filled(std::uint8_t value)
{
    EditorRecord r;
    r.fill(value);
    return r;
}

// Looks up the gprsTexts() row by control name with strcmp. An unknown name records a failure but
// still returns the first row, so the test goes on and fails at its own checks instead of
// crashing.
const TextField &text(const char *control)
{
    for (const TextField &field : gprsTexts()) {
        if (std::strcmp(field.control, control) == 0)
            return field;
    }
    ADD_FAILURE() << control;
    return gprsTexts()[0];
}

// Each text at its place: the field is written whole, and its neighbours
// not at all.
struct TextPlace {
    const char *control;
    // first and last are both inclusive, so a field spans last - first + 1 bytes; for example,
    // 733..748 is 16.
    int first;
    int last;
};

TEST(GprsTexts, EachFieldIsWrittenAtItsOffsetsZeroPadded)
{
    // Six fields: the login, password and APN texts of chip 1, then the same three of chip 2. Each
    // chip-2 text lies 96 bytes after its chip-1 counterpart, so 829 - 733 = 96.
    for (const TextPlace &c : {TextPlace{"edGPRSLoginChip1", 733, 748}, TextPlace{"edGPRSSenhaChip1", 749, 764},
                               TextPlace{"edGPRSAPNChip1", 765, 798}, TextPlace{"edGPRSLoginChip2", 829, 844},
                               TextPlace{"edGPRSSenhaChip2", 845, 860}, TextPlace{"edGPRSAPNChip2", 861, 894}}) {
        // A fresh 0xEE record for each case, so the byte before first and the byte after last must
        // still read 0xEE after the save.
        EditorRecord r = filled(0xEE);
        saveTextField(r, text(c.control), QStringLiteral("ab"));
        // The expected field is all zeros with "ab" at its start, so the save must pad the rest of
        // the field with 0 rather than leave 0xEE behind.
        Bytes expected(std::size_t(c.last - c.first + 1), 0);
        expected[0] = 'a';
        expected[1] = 'b';
        EXPECT_EQ(bytesAt(r, c.first, c.last - c.first + 1), expected) << c.control;
        EXPECT_EQ(r[c.first - 1], 0xEE) << c.control;
        EXPECT_EQ(r[c.last + 1], 0xEE) << c.control;
        // Loading stops at the first zero and gives back just the two typed characters.
        EXPECT_EQ(loadTextField(r, text(c.control)), QStringLiteral("ab")) << c.control;
    }
}

TEST(GprsTexts, AFullApnHasNoTerminatingZeroAndLoadsWhole)
{
    // 34 characters is exactly the span 861..894, so the save has no room for a terminating zero.
    const QString apn = QStringLiteral("internet.operadora.exemplo.com.br1");
    ASSERT_EQ(apn.size(), 34);
    EditorRecord r = filled(0xEE);
    saveTextField(r, text("edGPRSAPNChip2"), apn);
    const QByteArray ascii = apn.toLatin1();
    EXPECT_EQ(bytesAt(r, 861, 34), Bytes(ascii.begin(), ascii.end()));
    EXPECT_EQ(r[895], 0xEE) << "the PIN after it";
    // With no zero inside the field, the load must stop at the field's end rather than run on into
    // 895.
    EXPECT_EQ(loadTextField(r, text("edGPRSAPNChip2")), apn);
}

TEST(GprsTexts, PinsAreAsciiDigitsAndAnUnsetPinReadsEmpty)
{
    EditorRecord r = filled(0xEE);
    const TextField &pin1 = text("medGPRSPINChip1");
    saveTextField(r, pin1, QStringLiteral("123"));
    // Three digits take three ASCII bytes and the fourth byte gets 0; 803, just after the field,
    // keeps its 0xEE.
    EXPECT_EQ(bytesAt(r, 799, 4), (Bytes{'1', '2', '3', 0}));
    EXPECT_EQ(r[803], 0xEE);
    EXPECT_EQ(loadTextField(r, pin1), QStringLiteral("123")) << "no \"0\" for the byte never typed";

    const TextField &pin2 = text("medGPRSPINChip2");
    // An empty text writes four zeros, and four zeros load back as an empty text, not as digits.
    saveTextField(r, pin2, QString());
    EXPECT_EQ(bytesAt(r, 895, 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(loadTextField(r, pin2), QString()) << "an unset PIN stays unset at the next save";

    // A byte that is no digit shows as "0".
    r[895] = '4';
    // 0x7F is no ASCII digit, so the second character loads as '0' while the three digit bytes
    // load as stored.
    r[896] = 0x7F;
    r[897] = '9';
    r[898] = '1';
    EXPECT_EQ(loadTextField(r, pin2), QStringLiteral("4091"));
}

TEST(IpFields, WrittenFirstOctetFirstAndOnlyWhenWhole)
{
    EditorRecord r = filled(0xEE);
    // Octets go in reading order from the lowest offset: 699 gets 192 and 702 gets 254, and the
    // bytes on either side keep 0xEE.
    EXPECT_TRUE(saveIpField(r, 699, QStringLiteral("192.168.1.254")));
    EXPECT_EQ(bytesAt(r, 698, 6), (Bytes{0xEE, 192, 168, 1, 254, 0xEE}));
    EXPECT_EQ(loadIpField(r, 699), QStringLiteral("192.168.1.254"));
    // Three octets, five octets, an octet above 255, an empty text and letters are all refused.
    // saveIpField returns false and 987..990 keep 0xEE, so no part of a bad address is written.
    for (const char *bad : {"10.0.0", "10.0.0.256", "", "1.2.3.4.5", "a.b.c.d"}) {
        EXPECT_FALSE(saveIpField(r, 987, QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(bytesAt(r, 987, 4), (Bytes{0xEE, 0xEE, 0xEE, 0xEE})) << bad;
    }
}

TEST(SmsPhones, FiveNumbersOfTenBytesInTelephoneDigits)
{
    EditorRecord r = filled(0xEE);
    // Number 5 lands at 1815..1824, so number n starts at 1775 + 10 * (n - 1). Two characters go
    // in each byte, the first in the high half, so "12" gives 0x12. This test stores '0' as 0xA,
    // ',' as 0xD, '*' as 0xE and '#' as 0xF, and fills the unused bytes with 0.
    saveSmsPhone(r, 5, QStringLiteral("0,12*#"));
    EXPECT_EQ(bytesAt(r, 1815, 10), (Bytes{0xAD, 0x12, 0xEF, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r[1814], 0xEE);
    EXPECT_EQ(r[1825], 0xEE);
    EXPECT_EQ(loadSmsPhone(r, 5), QStringLiteral("0,12*#"));
    // Twenty characters fill all ten bytes with no closing zero, and the save still leaves 1774
    // before the field and 1785 after it untouched.
    saveSmsPhone(r, 1, QStringLiteral("12345678901234567890"));
    EXPECT_EQ(bytesAt(r, 1775, 10), (Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56, 0x78, 0x9A}));
    EXPECT_EQ(r[1774], 0xEE) << "the SMS events";
    EXPECT_EQ(r[1785], 0xEE);
}

TEST(Chips, InUseFromBitsZeroAndOneOf997)
{
    // Bit 0 of 997 is chip 1 and bit 1 is chip 2. Only those bits count: 0xFD sets every bit but
    // bit 1, so chip 1 is in use and chip 2 is not.
    EditorRecord r{};
    r[997] = 0x02;
    EXPECT_FALSE(chipInUse(r, 1));
    EXPECT_TRUE(chipInUse(r, 2));
    r[997] = 0xFD;
    EXPECT_TRUE(chipInUse(r, 1));
    EXPECT_FALSE(chipInUse(r, 2));
}

TEST(Dhcp, OneBitEachAndTheOthersKept)
{
    EditorRecord r{};
    // The upper four bits are set so the test can show that saveDhcp keeps them.
    r[712] = 0xF0;
    const DhcpField *ip = dhcpFor("rbEthDHCP_Ext", QELMezvin, 0x30);
    const DhcpField *dns = dhcpFor("rbEthDNSDHCP_Ext", QELMezvin, 0x30);
    ASSERT_NE(ip, nullptr);
    ASSERT_NE(dns, nullptr);
    // The DNS choice is bit 1: 0xF0 | 0x02 = 0xF2.
    saveDhcp(r, *dns, true);
    EXPECT_EQ(r[712], 0xF2);
    EXPECT_TRUE(loadDhcp(r, *dns));
    EXPECT_FALSE(loadDhcp(r, *ip));
    saveDhcp(r, *ip, true);
    // The IP choice is bit 0. Setting it and clearing bit 1 gives 0xF1, and the upper four bits
    // still read 0xF0.
    saveDhcp(r, *dns, false);
    EXPECT_EQ(r[712], 0xF1);
    // One layout per model.
    EXPECT_EQ(dhcpFor("rbEthDHCP", QELMezvin, 0x30), nullptr);
    EXPECT_EQ(dhcpFor("rbEthDNSDHCP_Ext", QELLupard, 0x20), nullptr);
    EXPECT_NE(dhcpFor("rbEthDHCP", QELHostra, 0x20), nullptr);
}

// The SMS controls by model and firmware.
struct SmsCase {
    std::uint8_t model;
    std::uint8_t firmware;
    // The answer smsPresence must give; it depends only on model and firmware, not on the record.
    Presence presence;
};

// gtest finds this PrintTo by argument lookup and uses it to name each failing case by model and
// firmware in hex.
void PrintTo(const SmsCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

class SmsControls : public ::testing::TestWithParam<SmsCase> {};

TEST_P(SmsControls, FollowTheFirmware)
{
    EXPECT_EQ(smsPresence(GetParam().model, GetParam().firmware), GetParam().presence);
}

INSTANTIATE_TEST_SUITE_P(
    Models, SmsControls,
    ::testing::Values(SmsCase{QELFosken, 0x49, Presence::Enabled}, SmsCase{QELFosken, 0x50, Presence::Cleared},
                      SmsCase{QELFosken, 0x60, Presence::Cleared}, SmsCase{QELPirano, 0x86, Presence::Enabled},
                      SmsCase{QELPirano, 0x87, Presence::Disabled}, SmsCase{QELLupard, 0x99, Presence::Enabled},
                      SmsCase{QELJovrak, 0x50, Presence::Enabled}));

// Spin ranges by model, and where a spin has no row at all.
struct RangeCase {
    // The spin control's name, which also picks the table and the expected offset below.
    const char *control;
    std::uint8_t model;
    std::uint8_t firmware;
    int minimum; // -1: the control does not apply
    int maximum;
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.control << " on 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

class SpinRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SpinRanges, AsTheModelHasThem)
{
    const RangeCase &c = GetParam();
    // Only eeEthTeste is in ethernetBytes(); every other control here is looked up in gprsBytes().
    const bool ethernet = std::strcmp(c.control, "eeEthTeste") == 0;
    const ByteField *row = byteFor(ethernet ? ethernetBytes() : gprsBytes(), c.control, c.model, c.firmware);
    // A negative minimum means the model and firmware have no row, so byteFor must return null.
    if (c.minimum < 0) {
        EXPECT_EQ(row, nullptr);
        return;
    }
    ASSERT_NE(row, nullptr);
    // The offset follows from the control alone: 711 for eeEthTeste, 906 for seGPRSTesteLink and
    // 995 for SEGPRSReconnectionTime.
    EXPECT_EQ(row->offset, ethernet ? 711 : std::strcmp(c.control, "seGPRSTesteLink") == 0 ? 906 : 995);
    EXPECT_EQ(row->minimum, c.minimum);
    EXPECT_EQ(row->maximum, c.maximum);
}

INSTANTIATE_TEST_SUITE_P(
    Models, SpinRanges,
    ::testing::Values(
        RangeCase{"eeEthTeste", QELKelmor, 0x20, 1, 25}, RangeCase{"eeEthTeste", QELMezvin, 0x27, 1, 25},
        RangeCase{"eeEthTeste", QELDrumel, 0x30, 1, 25}, RangeCase{"eeEthTeste", QELFosken, 0x50, 1, 20},
        RangeCase{"eeEthTeste", QELPirano, 0x20, 1, 255}, RangeCase{"eeEthTeste", QELJovrak, 0x20, 1, 255},
        RangeCase{"eeEthTeste", QELLupard, 0x20, 1, 255}, RangeCase{"eeEthTeste", QELHostra, 0x20, 0, 255},
        RangeCase{"seGPRSTesteLink", QELKelmor, 0x20, 0, 20}, RangeCase{"seGPRSTesteLink", QELMezvin, 0x30, 0, 20},
        RangeCase{"seGPRSTesteLink", QELPirano, 0x20, 1, 255}, RangeCase{"seGPRSTesteLink", QELLupard, 0x20, 1, 255},
        RangeCase{"seGPRSTesteLink", QELFosken, 0x49, 1, 20},
        RangeCase{"SEGPRSReconnectionTime", QELLupard, 0x20, 0, 20},
        RangeCase{"SEGPRSReconnectionTime", QELFosken, 0x49, 0, 20},
        // Fixed at 0: shown and saved as 0.
        RangeCase{"SEGPRSReconnectionTime", QELFosken, 0x50, 0, 0},
        RangeCase{"SEGPRSReconnectionTime", QELMezvin, 0x30, -1, -1},
        RangeCase{"SEGPRSReconnectionTime", QELDrumel, 0x27, -1, -1}));

// Flags by model and firmware: the bit where the flag applies, or none.
struct FlagCase {
    const char *control;
    std::uint8_t model;
    std::uint8_t firmware;
    int offset; // -1: not on this model
    // Bit index 0..7 within the byte at offset; not compared when offset is -1.
    int bit;
};

void PrintTo(const FlagCase &c, std::ostream *os)
{
    *os << c.control << " on 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

class NetworkFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(NetworkFlags, ApplyAsTheModelHasThem)
{
    const FlagCase &c = GetParam();
    const FlagField *row = nullptr;
    // The three tables are tried in order, and flagFor is called only while nothing has been
    // found, so the first table holding the control decides. A control found in none leaves row
    // null.
    for (std::span<const FlagField> table : {ethernetFlags(), gprsFlags(), smsFlags()}) {
        if (!row)
            row = flagFor(table, c.control, c.model, c.firmware);
    }
    if (c.offset < 0) {
        EXPECT_EQ(row, nullptr);
        return;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->offset, c.offset);
    EXPECT_EQ(row->bit, c.bit);
}

INSTANTIATE_TEST_SUITE_P(
    Models, NetworkFlags,
    ::testing::Values(
        FlagCase{"chkMonKeepAliveEth", QELMezvin, 0x26, 712, 4},
        FlagCase{"chkMonKeepAliveEth", QELDrumel, 0x30, 712, 4},
        FlagCase{"chkMonKeepAliveEth", QELFosken, 0x51, 712, 4}, FlagCase{"chkMonKeepAliveEth", QELFosken, 0x50, -1, 0},
        FlagCase{"chkMonKeepAliveEth", QELLupard, 0x20, -1, 0},
        FlagCase{"chkMonKeepAliveGPRS", QELMezvin, 0x27, 712, 5},
        FlagCase{"chkMonKeepAliveGPRS", QELFosken, 0x51, 712, 5},
        FlagCase{"chkMonKeepAliveGPRS", QELFosken, 0x50, -1, 0},
        FlagCase{"chkMonKeepAliveGPRS", QELPirano, 0x20, -1, 0}, FlagCase{"chkGPRSChip1", QELPirano, 0x20, 997, 0},
        FlagCase{"chkGPRSChip2", QELDrumel, 0x30, 997, 1}, FlagCase{"cbEnviaSMS", QELKelmor, 0x20, 997, 2},
        FlagCase{"cbEnviaSMS", QELMezvin, 0x30, -1, 0}, FlagCase{"cbRecebeSMS", QELFosken, 0x50, 997, 3},
        FlagCase{"cbRecebeSMS", QELDrumel, 0x30, -1, 0}, FlagCase{"cbSomenteSMS", QELJovrak, 0x20, 997, 6},
        FlagCase{"cbSomenteSMS", QELLupard, 0x20, 997, 6}, FlagCase{"cbSomenteSMS", QELPirano, 0x20, -1, 0},
        FlagCase{"cbSomenteSMS", QELFosken, 0x49, -1, 0}, FlagCase{"cbSomente2G", QELMezvin, 0x27, 997, 6},
        FlagCase{"cbSomente2G", QELDrumel, 0x30, 997, 6}, FlagCase{"cbSomente2G", QELMezvin, 0x26, -1, 0},
        FlagCase{"cbSomente2G", QELLupard, 0x30, -1, 0}, FlagCase{"cbHabilitarLigacoes", QELMezvin, 0x26, 997, 7},
        FlagCase{"cbHabilitarLigacoes", QELFosken, 0x50, -1, 0}, FlagCase{"cbEvSMS01", QELPirano, 0x20, 1774, 0},
        FlagCase{"cbEvSMS02", QELKelmor, 0x20, 1774, 1}, FlagCase{"cbEvSMS03", QELFosken, 0x49, 1774, 2},
        FlagCase{"cbEvSMS04", QELLupard, 0x20, 1774, 3}, FlagCase{"cbEvSMS04", QELMezvin, 0x30, -1, 0}));

} // namespace
} // namespace qel::editor
