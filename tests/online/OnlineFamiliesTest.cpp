// The answers of the QEL Mezvin / QEL Drumel, QEL Nortak and GPRS
// communicator pages, decoded without widgets. Expected values are written
// from the panels' answers byte by byte, not from the decoder's tables.
#include "online/OnlineFamilies.h"

#include "base/Language.h"
#include "support/ShippedLanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace qel::online {
namespace {

// Each int is narrowed to uint8_t, so a value above 255 would wrap. Answers are written as plain
// literal lists.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// `size` zero bytes with bit `bit` of byte `byte` set.
std::vector<std::uint8_t> withBit(std::size_t size, std::size_t byte, int bit)
{
    std::vector<std::uint8_t> out(size, 0);
    // byte must be below size; the index is not checked.
    out[byte] |= static_cast<std::uint8_t>(1u << bit);
    return out;
}

// The text is copied without its terminating zero. Bytes after it keep their old value, and the
// buffer must have room from first onward.
void put(std::vector<std::uint8_t> &data, std::size_t first, const char *text)
{
    for (std::size_t i = 0; text[i] != 0; ++i)
        data[first + i] = static_cast<std::uint8_t>(text[i]);
}

// The shipped language file, with the texts it does not hold yet looked up
// once so that they read as the Portuguese text instead of LA(...).
class Families : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the side effect of each Translate call matters; the translated text it returns is
        // discarded.
        for (const char *text :
             {"Desconhecida", "Presente", "Ausente", "Sem conexão", "Ocorreu erro na atualização da nova versão.",
              "Verifique a conexão e refaça o processo.", "Download da nova versão concluído.",
              "Aguarde a central reiniciar.", "PGM da central", "Desconhecido", "Habilitada", "Desabilitada",
              "Linha presente", "Linha ausente"})
            (void)Translate(QString::fromUtf8(text));
    }

private:
    // Built before SetUp, so the lookups there are recorded against the shipped file.
    test::ShippedLanguageHome m_language;
};

// --- QEL Mezvin / QEL Drumel -------------------------------------------------

TEST(OnlineZoneNumbers, FollowTheModel)
{
    // Model 52 answers for zones 1 to 48.
    std::vector<int> zones = onlineZoneNumbers(52);
    ASSERT_EQ(zones.size(), 48u);
    EXPECT_EQ(zones.front(), 1);
    EXPECT_EQ(zones.back(), 48);

    // Model 54 gives 36 zones: 1 to 12, then a jump to 25 to 48, which adds 24 more.
    zones = onlineZoneNumbers(54);
    ASSERT_EQ(zones.size(), 36u);
    EXPECT_EQ(zones[11], 12);
    EXPECT_EQ(zones[12], 25);
    EXPECT_EQ(zones.back(), 48);

    zones = onlineZoneNumbers(37);
    ASSERT_EQ(zones.size(), 250u);
    EXPECT_EQ(zones.back(), 250);

    EXPECT_TRUE(onlineZoneNumbers(81).empty());

    // Other models: their zone count, at most 64.
    zones = onlineZoneNumbers(65);
    ASSERT_EQ(zones.size(), 64u);
    EXPECT_EQ(zones.back(), 64);
    EXPECT_EQ(onlineZoneNumbers(8).size(), 24u);
}

struct MezvinTroubleCase {
    const char *name;
    std::vector<std::uint8_t> data;
    QStringList expected;
};
// This lets gtest print the case name instead of the struct's bytes.
void PrintTo(const MezvinTroubleCase &c, std::ostream *os)
{
    *os << c.name;
}

// Deriving from Families gives each parameter the language setup and the extra texts.
class MezvinTroubles : public Families, public ::testing::WithParamInterface<MezvinTroubleCase> {};

TEST_P(MezvinTroubles, AreListedOnceInBitOrder)
{
    // false asks for the texts only, without the raw byte lines.
    EXPECT_EQ(mezvinTroubleTexts(GetParam().data, false), GetParam().expected);
}

// Trouble bit n is bit n % 8 of byte n / 8; bit 34, for example, is byte 4, bit 2. The default of
// 19 bytes carries bits 0 to 151.
std::vector<std::uint8_t> troubleBit(int n, std::size_t size = 19)
{
    return withBit(size, static_cast<std::size_t>(n / 8), n % 8);
}

// The cases map the answer. Bits 40..87 are low battery for zones 1..48 and bits 88..135 are
// tamper for zones 1..48. Bits 136..143 are short circuits on zones 1..8, but bit 144 is zone 11,
// so bits 144..151 cover zones 11..18. An unnamed bit shows its two-digit number.
INSTANTIATE_TEST_SUITE_P(
    Bits, MezvinTroubles,
    ::testing::Values(MezvinTroubleCase{"None", bytes({}), {}},
                      MezvinTroubleCase{
                          "MainsAndKeypad1", bytes({0x01, 0x01}), {"Falta de rede elétrica", "Problema teclado 1"}},
                      MezvinTroubleCase{"UnnamedBitShowsItsNumber", troubleBit(5), {"05"}},
                      MezvinTroubleCase{"TelephoneLine", troubleBit(34), {"Corte de linha telefônica"}},
                      MezvinTroubleCase{"UnnamedBit39", troubleBit(39), {"39"}},
                      MezvinTroubleCase{"LowBatteryZone1", troubleBit(40), {"Bateria baixa em sensor da zona 1"}},
                      MezvinTroubleCase{"LowBatteryZone48", troubleBit(87), {"Bateria baixa em sensor da zona 48"}},
                      MezvinTroubleCase{"TamperZone1", troubleBit(88), {"Tamper na zona 1"}},
                      MezvinTroubleCase{"TamperZone48", troubleBit(135), {"Tamper na zona 48"}},
                      MezvinTroubleCase{"ShortZone1", troubleBit(136), {"Curto-circuito na zona 1"}},
                      MezvinTroubleCase{"ShortZone8", troubleBit(143), {"Curto-circuito na zona 8"}},
                      MezvinTroubleCase{"ShortZone11", troubleBit(144), {"Curto-circuito na zona 11"}},
                      MezvinTroubleCase{"ShortZone18", troubleBit(151), {"Curto-circuito na zona 18"}},
                      MezvinTroubleCase{"Bit152DoesNotExist", troubleBit(152, 20), {}},
                      MezvinTroubleCase{"BitOrder",
                                        [] {
                                            // The bits are set out of order (144, 88, then 1), yet
                                            // the texts come back in ascending bit order.
                                            std::vector<std::uint8_t> d = troubleBit(144);
                                            d[11] = 0x01; // bit 88
                                            d[0] = 0x02;  // bit 1
                                            return d;
                                        }(),
                                        {"Bateria baixa", "Tamper na zona 1", "Curto-circuito na zona 11"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Families, MezvinRawTroubleBytesComeFirst)
{
    std::vector<std::uint8_t> data(19, 0);
    data[0] = 0x5A;  // bits 1, 3, 4, 6
    data[18] = 0x80; // bit 151
    const QStringList texts = mezvinTroubleTexts(data, true);
    // True adds one line per byte of the nineteen before the texts. 0x5A gives four texts and bit
    // 151 a fifth, so 19 + 5 lines.
    ASSERT_EQ(texts.size(), 19 + 5);
    // Each line shows the 1-based byte number, the hex value, then its bits from most to least
    // significant.
    EXPECT_EQ(texts[0], "Byte 01: 5A 01011010");
    EXPECT_EQ(texts[1], "Byte 02: 00 00000000");
    EXPECT_EQ(texts[18], "Byte 19: 80 10000000");
    EXPECT_EQ(texts[19], "Bateria baixa");
    EXPECT_EQ(texts[23], "Curto-circuito na zona 18");

    // A short answer still shows all nineteen bytes, the missing ones as zero.
    const QStringList empty = mezvinTroubleTexts(bytes({0xFF}), true);
    // 0xFF alone sets bits 0..7, giving eight texts after the nineteen padded lines.
    ASSERT_EQ(empty.size(), 19 + 8);
    EXPECT_EQ(empty[0], "Byte 01: FF 11111111");
    EXPECT_EQ(empty[10], "Byte 11: 00 00000000");
}

TEST(MezvinWireless, ZonesAreBitsOfSixBytes)
{
    // Bit b of byte i is zone 8i + b + 1, so 0x04 in byte 2 is zone 19. The seventh byte, 0xFF,
    // lies past the 48 zones and is ignored.
    const std::vector<bool> zones = decodeWirelessZones(bytes({0x01, 0x00, 0x04, 0x00, 0x00, 0x80, 0xFF}));
    ASSERT_EQ(zones.size(), 48u);
    EXPECT_TRUE(zones[0]);
    EXPECT_TRUE(zones[18]); // zone 19
    EXPECT_TRUE(zones[47]);
    EXPECT_EQ(std::count(zones.begin(), zones.end(), true), 3);
    EXPECT_EQ(decodeWirelessZones({}), std::vector<bool>(48, false));
}

TEST(MezvinWireless, SensorsOfZones25To48)
{
    // The answer is laid out as: presence at bytes 0..2, low battery at 3..5, supervised at 6..8,
    // supervision failure at 9..11, tamper at 12..14 and IVP at 15..17, each with 24 zone bits.
    // Five receivers follow at 18..22, then one level byte per zone at 23..46.
    std::vector<std::uint8_t> data(47, 0);
    data[0] = 0x21;                                           // zones 25 and 30 present
    data[2] = 0x80;                                           // zone 48 present
    data[5] = 0x80;                                           // zone 48 low battery
    data[6] = 0x01;                                           // zone 25 supervised
    data[8] = 0x80;                                           // zone 48 supervised
    data[11] = 0x80;                                          // zone 48 supervision failure
    data[12] = 0x01;                                          // zone 25 tamper
    data[17] = 0x80;                                          // zone 48 is an IVP
    const std::uint8_t receivers[] = {248, 252, 0, 248, 250}; // central receiver, receivers 1..4
    std::copy(std::begin(receivers), std::end(receivers), data.begin() + 18);
    data[23] = 7;  // zone 25
    data[46] = 10; // zone 48

    const WirelessSensors w = decodeWirelessSensors(data);
    // Each receiver byte maps to a state as traced here: 248 is Supervised, 252 is NotSupervised,
    // and both 0 and 250 are Unknown.
    EXPECT_EQ(w.receivers[0], ReceiverSupervision::Supervised);
    EXPECT_EQ(w.receivers[1], ReceiverSupervision::NotSupervised);
    EXPECT_EQ(w.receivers[2], ReceiverSupervision::Unknown);
    EXPECT_EQ(w.receivers[3], ReceiverSupervision::Supervised);
    EXPECT_EQ(w.receivers[4], ReceiverSupervision::Unknown);
    EXPECT_EQ(receiverSupervisionText(w.receivers[0]), "Supervisionado");
    EXPECT_EQ(receiverSupervisionText(w.receivers[1]), "Não Superv.");
    EXPECT_EQ(receiverSupervisionText(w.receivers[2]), "---");

    using Row = std::array<QString, 7>;
    // The columns are: zone, supervision, low battery, supervision failure, tamper, IVP, level.
    // Level 7 shows as 70 % and 10 as 100 %.
    EXPECT_EQ(wirelessSensorRow(25, w.sensors[0]), (Row{"25", "Supervisionado", "Não", "Não", "Sim", "Não", "70 %"}));
    EXPECT_EQ(wirelessSensorRow(48, w.sensors[23]), (Row{"48", "Supervisionado", "Sim", "Sim", "Não", "Sim", "100 %"}));
    // Zone 30 is present but not supervised, so only its supervision text shows. Zone 26 is
    // absent, so every column is dashes.
    EXPECT_EQ(wirelessSensorRow(30, w.sensors[5]), (Row{"30", "Não Superv.", "----", "----", "----", "----", "----"}));
    EXPECT_EQ(wirelessSensorRow(26, w.sensors[1]), (Row{"26", "----", "----", "----", "----", "----", "----"}));

    // An absent sensor shows nothing even when other bits of its zone are set.
    const WirelessSensors flagsOnly = decodeWirelessSensors(bytes({0, 0, 0, 0x01, 0, 0, 0x01}));
    EXPECT_FALSE(flagsOnly.sensors[0].present);
    EXPECT_EQ(wirelessSensorRow(25, flagsOnly.sensors[0]), (Row{"25", "----", "----", "----", "----", "----", "----"}));
}

TEST(MezvinNetwork, CardAddressesAndTexts)
{
    // Byte values 1..26 put five 4-byte addresses at bytes 0..19 and the MAC at bytes 20..25,
    // which hold 0x15 to 0x1A.
    std::vector<std::uint8_t> data(26);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i + 1);
    const NetworkCard card = decodeNetworkCard(data);
    EXPECT_EQ(card.ip, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(card.mask, (std::array<std::uint8_t, 4>{5, 6, 7, 8}));
    EXPECT_EQ(card.gateway, (std::array<std::uint8_t, 4>{9, 10, 11, 12}));
    EXPECT_EQ(card.dns1, (std::array<std::uint8_t, 4>{13, 14, 15, 16}));
    EXPECT_EQ(card.dns2, (std::array<std::uint8_t, 4>{17, 18, 19, 20}));
    EXPECT_EQ(macText(card.mac), "15-16-17-18-19-1A");

    // Each octet is right-aligned in three characters with spaces, so 1 shows as "  1".
    EXPECT_EQ(addressText({192, 168, 1, 10}), "192.168.  1. 10");
    EXPECT_EQ(addressText({0, 0, 0, 0}), "  0.  0.  0.  0");
    EXPECT_EQ(addressText({255, 255, 255, 0}), "255.255.255.  0");
    EXPECT_EQ(macText({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "00-1A-2B-3C-4D-5E");

    // Bytes missing from a short answer read as zero: the mask gets only its first 255, and the
    // whole MAC is zero.
    const NetworkCard shortCard = decodeNetworkCard(bytes({10, 0, 0, 1, 255}));
    EXPECT_EQ(addressText(shortCard.ip), " 10.  0.  0.  1");
    EXPECT_EQ(addressText(shortCard.mask), "255.  0.  0.  0");
    EXPECT_EQ(macText(shortCard.mac), "00-00-00-00-00-00");
}

TEST_F(Families, CellularModule)
{
    // Byte 0 is the module, 1 the signal, 2 the SIM slot and 3 the carrier. The SIM identifier
    // takes bytes 4..23 (20 characters) and the IMEI bytes 24..39 (16).
    std::vector<std::uint8_t> data(40, 0);
    data[0] = 3;                          // 4G
    data[1] = 15;                         // signal
    data[2] = 2;                          // SIM 2
    data[3] = 3;                          // Vivo
    put(data, 4, "89550312345678901234"); // all twenty characters
    put(data, 24, "356938035643809");     // fifteen of sixteen
    const Cellular c = decodeCellular(data);
    EXPECT_EQ(c.module, 3);
    EXPECT_EQ(c.signal, 15);
    EXPECT_EQ(c.simId, "89550312345678901234");
    EXPECT_EQ(c.imei, "356938035643809");
    EXPECT_EQ(cellularModuleText(c), "GMX 4G");
    EXPECT_EQ(cellularPresenceText(c), "Presente");
    EXPECT_EQ(simText(c), "Chip 2");
    EXPECT_EQ(carrierText(c), "Vivo");

    // An identifier ends at the first zero byte.
    data[10] = 0;
    // The zero at byte 10 cuts the identifier after its first six characters.
    EXPECT_EQ(decodeCellular(data).simId, "895503");

    // An empty answer decodes with module 0, whose text is the combined one, and shows as absent.
    const Cellular none = decodeCellular({});
    EXPECT_EQ(cellularModuleText(none), "GMX 2G/3G/4G");
    EXPECT_EQ(cellularPresenceText(none), "Ausente");
    EXPECT_EQ(carrierText(none), "");
    EXPECT_EQ(none.simId, "");
    EXPECT_EQ(none.imei, "");
}

TEST_F(Families, CellularTexts)
{
    Cellular c;
    const std::pair<int, const char *> modules[] = {{1, "GMX 2G"}, {2, "GMX 3G"}, {3, "GMX 4G"}, {7, "GMX 2G/3G/4G"}};
    for (const auto &[module, text] : modules) {
        c.module = module;
        EXPECT_EQ(cellularModuleText(c), text) << module;
    }
    c.module = 1;
    // Carrier codes 4 and above all read as Desconhecida.
    const std::pair<int, const char *> carriers[] = {{0, "Claro"}, {1, "Oi"},           {2, "Tim"},
                                                     {3, "Vivo"},  {4, "Desconhecida"}, {200, "Desconhecida"}};
    for (const auto &[carrier, text] : carriers) {
        c.carrier = carrier;
        EXPECT_EQ(carrierText(c), QString::fromUtf8(text)) << carrier;
    }
    c.sim = 1;
    EXPECT_EQ(simText(c), "Chip 1");

    // The table fits level × 100 / 31 truncated and capped at 100. For example, 15 gives 48 and 30
    // gives 96.
    const std::pair<int, int> levels[] = {{0, 0}, {1, 3}, {15, 48}, {30, 96}, {31, 100}, {40, 100}};
    for (const auto &[level, percent] : levels)
        EXPECT_EQ(cellularSignalPercent(level), percent) << level;
}

TEST(MezvinBus, KeypadsAndReceivers)
{
    // The low four bits are keypads and the high four bits receivers. 0x21 is keypad 1 and
    // receiver 2; 0xF8 is keypad 4 and receivers 1..4.
    const MezvinBusDevices d = decodeMezvinBusDevices(bytes({0x21}));
    EXPECT_EQ(d.keypads, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(d.receivers, (std::array<bool, 4>{false, true, false, false}));
    const MezvinBusDevices all = decodeMezvinBusDevices(bytes({0xF8}));
    EXPECT_EQ(all.keypads, (std::array<bool, 4>{false, false, false, true}));
    EXPECT_EQ(all.receivers, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(decodeMezvinBusDevices({}).keypads, (std::array<bool, 4>{}));
    // Model 52 has four of each bus device and model 54 two.
    EXPECT_EQ(mezvinBusDeviceCount(52), 4);
    EXPECT_EQ(mezvinBusDeviceCount(54), 2);
}

TEST_F(Families, Connections)
{
    // 3G; Ethernet to IP2; cellular to IP1 and Cloud; bits 3 and 7 mean nothing.
    const Connections c = decodeConnections(bytes({1, 0xDA}));
    EXPECT_EQ(technologyText(c.technology), "3G");
    EXPECT_EQ(c.ethernet, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(c.cellular, (std::array<bool, 3>{true, false, true}));

    EXPECT_EQ(technologyText(0), "GPRS");
    EXPECT_EQ(technologyText(2), "4G");
    // Every technology code from 3 up reads as no connection. An empty answer gives code 0, GPRS.
    EXPECT_EQ(technologyText(3), "Sem conexão");
    EXPECT_EQ(technologyText(9), "Sem conexão");
    const Connections none = decodeConnections({});
    EXPECT_EQ(technologyText(none.technology), "GPRS");
    EXPECT_EQ(none.ethernet, (std::array<bool, 3>{}));
}

// The editor record of a QEL Mezvin: partition A at 240.., B at 248.., stay
// zones at 2563.. (zone z counted from 0: bit z % 8 of byte base + z / 8).
struct RecordZone {
    int zone; // from 0
    std::size_t base;
};
// The default 2600 bytes holds the stay bytes starting at 2563. Zone 47 in partition A sets bit 7
// of byte 245.
std::vector<std::uint8_t> mezvinRecord(std::initializer_list<RecordZone> bits, std::size_t size = 2600)
{
    std::vector<std::uint8_t> record(size, 0);
    for (const RecordZone &b : bits)
        record[b.base + static_cast<std::size_t>(b.zone / 8)] |= static_cast<std::uint8_t>(1u << (b.zone % 8));
    return record;
}
constexpr std::size_t kA = 240, kB = 248, kStay = 2563;

struct ChoicesCase {
    const char *name;
    std::vector<std::uint8_t> record;
    // enabled: AB, A, B, Stay AB, Stay A, Stay B
    std::array<bool, 6> enabled;
    MezvinChoice selected;
};
void PrintTo(const ChoicesCase &c, std::ostream *os)
{
    *os << c.name;
}
class PartitionedMezvin : public ::testing::TestWithParam<ChoicesCase> {};

TEST_P(PartitionedMezvin, EnablesWhatTheRecordHolds)
{
    // Model 52 with the flag set is partitioned. The six partition choices, in the order of
    // enabled, are shown, while Full and Stay are hidden.
    const ChoicesCase &c = GetParam();
    const MezvinChoices choices = mezvinChoices(52, true, c.record);
    EXPECT_TRUE(choices.partitioned);
    EXPECT_TRUE(choices.ledBVisible);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(choices.visible[i]) << i;
        EXPECT_EQ(choices.enabled[i], c.enabled[i]) << i;
    }
    EXPECT_FALSE(choices.visible[static_cast<std::size_t>(MezvinChoice::Full)]);
    EXPECT_FALSE(choices.visible[static_cast<std::size_t>(MezvinChoice::Stay)]);
    EXPECT_EQ(choices.selected, c.selected);
}

// AB needs zones in both partitions. A stay choice needs a stay bit on a zone of that partition.
// The selection is the single partition when only one has zones, otherwise AB.
INSTANTIATE_TEST_SUITE_P(
    Records, PartitionedMezvin,
    ::testing::Values(
        ChoicesCase{"Empty", mezvinRecord({}), {false, false, false, false, false, false}, MezvinChoice::AB},
        ChoicesCase{"OnlyA", mezvinRecord({{0, kA}}), {false, true, false, false, false, false}, MezvinChoice::A},
        ChoicesCase{
            "OnlyBAtZone48", mezvinRecord({{47, kB}}), {false, false, true, false, false, false}, MezvinChoice::B},
        ChoicesCase{"BothWithStayInB",
                    mezvinRecord({{0, kA}, {39, kB}, {39, kStay}}),
                    {true, true, true, false, false, true},
                    MezvinChoice::AB},
        ChoicesCase{"BothWithStayInBoth",
                    mezvinRecord({{3, kA}, {3, kStay}, {20, kB}, {20, kStay}}),
                    {true, true, true, true, true, true},
                    MezvinChoice::AB},
        // A zone marked in both partitions belongs to A.
        ChoicesCase{"ABitInAWins",
                    mezvinRecord({{9, kA}, {9, kB}, {9, kStay}}),
                    {false, true, false, false, true, false},
                    MezvinChoice::A},
        // A stay bit of a zone in no partition counts for neither.
        ChoicesCase{"StayWithoutPartition",
                    mezvinRecord({{5, kA}, {6, kStay}}),
                    {false, true, false, false, false, false},
                    MezvinChoice::A},
        // Zone 49 does not exist on model 52.
        ChoicesCase{
            "Zone49Ignored", mezvinRecord({{48, kA}}), {false, false, false, false, false, false}, MezvinChoice::AB},
        // A record that ends before the stay bytes reads them as zero.
        ChoicesCase{"ShortRecord",
                    mezvinRecord({{0, kA}, {8, kB}}, 250),
                    {true, true, true, false, false, false},
                    MezvinChoice::AB}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MezvinChoicesTest, NotPartitionedShowsFullAndStay)
{
    const std::vector<std::uint8_t> record = mezvinRecord({{0, kA}, {8, kB}});
    // Model 52 with the flag clear, and model 54 with either flag, are not partitioned. Only Full
    // and Stay are shown, and LED B is visible for model 52 only.
    for (const auto &[model, flag] : {std::pair<int, bool>{52, false}, {54, true}, {54, false}}) {
        const MezvinChoices c = mezvinChoices(static_cast<std::uint8_t>(model), flag, record);
        EXPECT_FALSE(c.partitioned) << model;
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_FALSE(c.visible[i]) << model << " " << i;
        for (MezvinChoice shown : {MezvinChoice::Full, MezvinChoice::Stay}) {
            EXPECT_TRUE(c.visible[static_cast<std::size_t>(shown)]) << model;
            EXPECT_TRUE(c.enabled[static_cast<std::size_t>(shown)]) << model;
        }
        EXPECT_EQ(c.selected, MezvinChoice::Full);
        EXPECT_EQ(c.ledBVisible, model == 52);
    }
    // An empty record leaves AB disabled.
    EXPECT_FALSE(mezvinChoices(52, true, {}).enabled[0]);
}

TEST(MezvinChoicesTest, SelectionBytes)
{
    // The partition bits are 1 for A and 2 for B, and the stay choices move them to the high
    // nibble. Full sends the same bytes as AB. Stay sends the stay byte of AB but common selection
    // 1.
    const std::tuple<MezvinChoice, int, int> cases[] = {
        {MezvinChoice::AB, 3, 0},        {MezvinChoice::A, 1, 1},        {MezvinChoice::B, 2, 2},
        {MezvinChoice::StayAB, 0x30, 0}, {MezvinChoice::StayA, 0x10, 1}, {MezvinChoice::StayB, 0x20, 2},
        {MezvinChoice::Full, 3, 0},      {MezvinChoice::Stay, 0x30, 1},
    };
    for (const auto &[choice, byte, common] : cases) {
        EXPECT_EQ(mezvinSelectionByte(choice), byte) << static_cast<int>(choice);
        EXPECT_EQ(mezvinCommonSelection(choice), common) << static_cast<int>(choice);
    }
}

TEST(MezvinReset, OptionsAndCodes)
{
    const std::span<const ResetOption> options = resetOptions();
    const std::pair<int, const char *> expected[] = {
        {2, "Reset dos nomes dos usuários"},
        {3, "Reset dos nomes de zonas"},
        {4, "Reset dos nomes dos dispositivos de barramento"},
        {7, "Reset dos dispositivos sem fio cadastrados na central"},
        {10, "Reset das programações da central"},
    };
    // Five options, in this order, with codes that are not consecutive. kResetProgramming equals
    // the last one.
    ASSERT_EQ(options.size(), std::size(expected));
    for (std::size_t i = 0; i < options.size(); ++i) {
        EXPECT_EQ(options[i].code, expected[i].first);
        EXPECT_STREQ(options[i].caption, expected[i].second);
    }
    EXPECT_EQ(kResetProgramming, 10);
}

// --- Firmware download -------------------------------------------------------

TEST_F(Families, DownloadProgressAndEnd)
{
    struct Case {
        int answer;
        bool over, failed;
        int percent;
    };
    // Answers 0..99 are the percent still in progress. 100..254 mean done and show 100, and 255
    // means done with a failure.
    const Case cases[] = {{0, false, false, 0},    {42, false, false, 42},  {99, false, false, 99},
                          {100, true, false, 100}, {180, true, false, 100}, {255, true, true, 100}};
    for (const Case &c : cases) {
        const DownloadProgress p = downloadProgress(static_cast<std::uint8_t>(c.answer));
        EXPECT_EQ(p.over, c.over) << c.answer;
        EXPECT_EQ(p.failed, c.failed) << c.answer;
        EXPECT_EQ(p.percent, c.percent) << c.answer;
    }

    auto [caption, text] = downloadEndBox(true);
    EXPECT_EQ(caption, "Erro");
    // The two sentences of each message are joined by '\r'.
    EXPECT_EQ(text, "Ocorreu erro na atualização da nova versão.\rVerifique a conexão e refaça o processo.");
    std::tie(caption, text) = downloadEndBox(false);
    EXPECT_EQ(caption, "Informação");
    EXPECT_EQ(text, "Download da nova versão concluído.\rAguarde a central reiniciar.");
}

// --- QEL Nortak --------------------------------------------------------------

TEST(NortakStatusTest, StatusAnswer)
{
    // The status answer is laid out as: model at byte 0, firmware at 1, armed partitions at 2,
    // then 32 pairs of bytes. Pair g holds open bits at 3+2g and violated bits at 4+2g for zones
    // 8g+1..8g+8.
    std::vector<std::uint8_t> data(79, 0);
    data[0] = 37;
    data[1] = 0x21;
    data[2] = 0x81;                                                             // A and H armed
    data[3] = 0x01;                                                             // zone 1 open
    data[20] = 0x01;                                                            // zone 65 violated (group 8)
    // For example, group 31, bit 1 of byte 65 is zone 250.
    data[65] = 0x02;                                                            // zone 250 open (group 31, bit 1)
    data[66] = 0x80;                                                            // zone 256 violated
    data[67] = 0xFF;                                                            // not used
    // The remaining fields are: supply at bytes 68..69 and battery at 70..71, both high byte
    // first, then hour, minute, day, month and year, then 16 expander output bits at 77..78.
    const std::uint8_t values[] = {0x03, 0x49, 0x03, 0x24, 23, 59, 31, 12, 25}; // volts, 23:59 31/12/2025
    std::copy(std::begin(values), std::end(values), data.begin() + 68);
    data[77] = 0x01; // expander output 1
    data[78] = 0x80; // expander output 16

    const NortakStatus s = decodeNortakStatus(data);
    EXPECT_EQ(s.model, 37);
    EXPECT_EQ(s.firmware, 0x21);
    EXPECT_EQ(s.armedBits, 0x81);
    ASSERT_EQ(s.open.size(), 256u);
    ASSERT_EQ(s.violated.size(), 256u);
    EXPECT_TRUE(s.open[0]);
    EXPECT_TRUE(s.violated[64]);
    EXPECT_TRUE(s.open[249]);
    EXPECT_TRUE(s.violated[255]);
    EXPECT_EQ(std::count(s.open.begin(), s.open.end(), true), 2);
    EXPECT_EQ(std::count(s.violated.begin(), s.violated.end(), true), 2);
    EXPECT_EQ(s.supplyRaw, 0x0349);
    EXPECT_EQ(s.batteryRaw, 0x0324);
    EXPECT_EQ(s.hour, 23);
    EXPECT_EQ(s.minute, 59);
    EXPECT_EQ(s.day, 31);
    EXPECT_EQ(s.month, 12);
    EXPECT_EQ(s.year, 25);
    std::array<bool, 16> pgm{};
    pgm[0] = pgm[15] = true;
    EXPECT_EQ(s.expanderPgm, pgm);

    // A two-byte answer still gives 256 zone flags, all clear, with zero readings.
    const NortakStatus empty = decodeNortakStatus(bytes({37, 1}));
    EXPECT_EQ(empty.open.size(), 256u);
    EXPECT_EQ(std::count(empty.open.begin(), empty.open.end(), true), 0);
    EXPECT_EQ(empty.supplyRaw, 0);

    EXPECT_EQ(nortakModelText(37), "QEL Nortak");
    // A model other than 37 shows as "QEL " plus its two uppercase hex digits.
    EXPECT_EQ(nortakModelText(0x5B), "QEL 5B");
    EXPECT_EQ(nortakModelText(0x0A), "QEL 0A");
}

struct NortakTroubleCase {
    const char *name;
    std::size_t byte;
    int bit;
    QStringList expected;
};
void PrintTo(const NortakTroubleCase &c, std::ostream *os)
{
    *os << c.name;
}
class NortakTroubles : public Families, public ::testing::WithParamInterface<NortakTroubleCase> {};

TEST_P(NortakTroubles, OneBit)
{
    const NortakTroubleCase &c = GetParam();
    // Seventy bytes cover every byte the cases probe, up to 68.
    EXPECT_EQ(nortakTroubleTexts(withBit(70, c.byte, c.bit)), c.expected);
}

// Unlike Mezvin, unnamed bits here give no text at all. Low battery runs from byte 7 for zones
// 65..200: byte 23, bit 7 is 16 × 8 + 7 + 65 = 200. Tamper is bytes 25..38 for zones 1..112, and
// short circuit is bytes 40..67 for zones 1..224. Bytes 24, 39 and 68 carry nothing.
INSTANTIATE_TEST_SUITE_P(
    Bits, NortakTroubles,
    ::testing::Values(
        NortakTroubleCase{"Mains", 0, 0, {"Falta de rede elétrica"}},
        NortakTroubleCase{"AuxiliaryOverload", 0, 4, {"Sobrecarga na saída auxiliar"}},
        NortakTroubleCase{"Bit5", 0, 5, {}}, NortakTroubleCase{"Bit7", 0, 7, {}},
        NortakTroubleCase{"Keypad1", 1, 0, {"Problema teclado 1"}},
        NortakTroubleCase{"Receiver4", 1, 7, {"Problema receptor 4"}},
        NortakTroubleCase{"PgmExpander4", 2, 3, {"Problema expansor PGM 4"}},
        NortakTroubleCase{"ZoneExpander1", 2, 4, {"Problema expansor Zonas 1"}},
        NortakTroubleCase{"ZoneExpander6", 3, 1, {"Problema expansor Zonas 6"}},
        NortakTroubleCase{"Receiver5", 3, 2, {"Problema receptor 5"}},
        NortakTroubleCase{"Receiver8", 3, 5, {"Problema receptor 8"}}, NortakTroubleCase{"Bit30", 3, 6, {}},
        NortakTroubleCase{"ZoneExpander7", 3, 7, {"Problema expansor Zonas 7"}},
        NortakTroubleCase{"ZoneExpander12", 4, 4, {"Problema expansor Zonas 12"}}, NortakTroubleCase{"Bit37", 4, 5, {}},
        NortakTroubleCase{"Bit43", 5, 3, {}}, NortakTroubleCase{"KeypadTamper1", 5, 4, {"Tamper teclado 1"}},
        NortakTroubleCase{"KeypadTamper4", 5, 7, {"Tamper teclado 4"}},
        NortakTroubleCase{"SirenWireCut", 6, 0, {"Corte do fio da sirene"}},
        NortakTroubleCase{"SirenWireShort", 6, 1, {"Curto-circuito no fio da sirene"}},
        NortakTroubleCase{"Bit50", 6, 2, {}}, NortakTroubleCase{"EventNotSent", 6, 3, {"Falha ao comunicar evento"}},
        NortakTroubleCase{"Bit55", 6, 7, {}},
        NortakTroubleCase{"LowBatteryZone65", 7, 0, {"Bateria baixa em sensor da zona 65"}},
        NortakTroubleCase{"LowBatteryZone200", 23, 7, {"Bateria baixa em sensor da zona 200"}},
        NortakTroubleCase{"Byte24", 24, 0, {}}, NortakTroubleCase{"TamperZone1", 25, 0, {"Tamper na zona 1"}},
        NortakTroubleCase{"TamperZone112", 38, 7, {"Tamper na zona 112"}}, NortakTroubleCase{"Byte39", 39, 0, {}},
        NortakTroubleCase{"ShortZone1", 40, 0, {"Curto-circuito na zona 1"}},
        NortakTroubleCase{"ShortZone224", 67, 7, {"Curto-circuito na zona 224"}},
        NortakTroubleCase{"Byte68", 68, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Families, NortakAllTroubleBitsGiveEachTextOnce)
{
    // 40 named bits, 136 low batteries, 112 tampers, 224 short circuits.
    const QStringList texts = nortakTroubleTexts(std::vector<std::uint8_t>(80, 0xFF));
    EXPECT_EQ(texts.size(), 40 + 136 + 112 + 224);
    EXPECT_EQ(std::set<QString>(texts.begin(), texts.end()).size(), static_cast<std::size_t>(texts.size()));
    EXPECT_FALSE(texts.contains(QString()));
    EXPECT_EQ(texts.first(), "Falta de rede elétrica");
    EXPECT_EQ(texts.last(), "Curto-circuito na zona 224");
    EXPECT_TRUE(nortakTroubleTexts({}).isEmpty());
    // A short answer: the bits it carries.
    EXPECT_EQ(nortakTroubleTexts(bytes({0x02})), QStringList{"Bateria baixa"});
}

TEST(NortakBus, DevicesFromFourBytes)
{
    const NortakBusDevices d = decodeNortakBusDevices(bytes({0x81, 0x18, 0xC5, 0x11}));
    EXPECT_EQ(d.keypads, (std::array<bool, 4>{true, false, false, false}));
    // receivers 4 and 5, and the built-in one
    EXPECT_EQ(d.receivers, (std::array<bool, 9>{false, false, false, true, true, false, false, false, true}));
    EXPECT_EQ(d.pgmExpanders, (std::array<bool, 4>{false, false, false, true}));
    // zone expanders 1, 5, 7, 8 and 12
    EXPECT_EQ(d.zoneExpanders,
              (std::array<bool, 12>{true, false, false, false, true, false, true, true, false, false, false, true}));

    const NortakBusDevices second = decodeNortakBusDevices(bytes({0x00, 0xE0, 0x3A, 0x06}));
    // zone expanders 2..4, 6, 9, 10; receivers 6..8
    EXPECT_EQ(second.zoneExpanders,
              (std::array<bool, 12>{false, true, true, true, false, true, false, false, true, true, false, false}));
    EXPECT_EQ(second.receivers, (std::array<bool, 9>{false, false, false, false, false, true, true, true, false}));
    // An empty answer gives no devices.
    EXPECT_EQ(decodeNortakBusDevices({}).receivers, (std::array<bool, 9>{}));
}

TEST(NortakPartitions, ZonesInTheRecord)
{
    std::vector<std::uint8_t> record(300, 0);
    for (int p = 0; p < 8; ++p)
        EXPECT_FALSE(nortakPartitionHasZones(record, p)) << p;

    // The offsets fit 32 bytes per partition: A ends at byte 72, B starts at 73, and H spans
    // 265..296.
    record[72] = 0x80; // the last byte of A
    EXPECT_TRUE(nortakPartitionHasZones(record, 0));
    EXPECT_FALSE(nortakPartitionHasZones(record, 1));

    record.assign(300, 0);
    record[73] = 0x01; // the first byte of B
    EXPECT_FALSE(nortakPartitionHasZones(record, 0));
    EXPECT_TRUE(nortakPartitionHasZones(record, 1));

    // Partition H with zones above 64 only, then with its very last byte.
    record.assign(300, 0);
    // Byte 9 of H holds zones 73..80.
    record[265 + 9] = 0x04;
    EXPECT_TRUE(nortakPartitionHasZones(record, 7));
    record.assign(297, 0);
    record[296] = 0x01;
    EXPECT_TRUE(nortakPartitionHasZones(record, 7));
    EXPECT_FALSE(nortakPartitionHasZones(record, 6));

    // A record that ends inside H's bytes, and partitions that do not exist.
    std::vector<std::uint8_t> shortRecord(270, 0);
    // The record stops at byte 269, inside H, and the bit it still carries counts.
    shortRecord[269] = 0x10;
    EXPECT_TRUE(nortakPartitionHasZones(shortRecord, 7));
    EXPECT_FALSE(nortakPartitionHasZones({}, 7));
    // Partitions outside 0..7 give false even when every byte is set.
    EXPECT_FALSE(nortakPartitionHasZones(std::vector<std::uint8_t>(400, 0xFF), 8));
    EXPECT_FALSE(nortakPartitionHasZones(std::vector<std::uint8_t>(400, 0xFF), -1));
}

TEST_F(Families, NortakOutputCaptions)
{
    // Tag 1 is the panel output. Tags 2..17 name PGM (tag-2)%4+1 of MDP (tag-2)/4+1; tag 11, for
    // example, gives PGM2 of MDP3. Tags 18..32 are SF outputs 1..15, and anything else gives an
    // empty caption.
    const std::pair<int, const char *> cases[] = {
        {0, ""},
        {1, "PGM da central"},
        {2, "PGM1 do MDP1"},
        {5, "PGM4 do MDP1"},
        {6, "PGM1 do MDP2"},
        {11, "PGM2 do MDP3"},
        {17, "PGM4 do MDP4"},
        {18, "PGM SF 1"},
        {32, "PGM SF 15"},
        {33, ""},
        {-1, ""},
    };
    for (const auto &[tag, caption] : cases)
        EXPECT_EQ(nortakOutputCaption(tag), caption) << tag;
    EXPECT_EQ(kNortakOutputs, 32);
}

// --- GPRS communicator -------------------------------------------------------

TEST_F(Families, GprsStatusAnswer)
{
    // The GPRS answer is laid out as: model at byte 0, three firmware characters at 1..3, digital
    // input at 4, GSM level at 5 and line presence at 6. The line-switch LED byte at 7 is lit at
    // 0, and the PGM LED byte at 8 is lit at 3. The IMEI starts at byte 9.
    std::vector<std::uint8_t> data(26, 0);
    data[0] = 81;
    put(data, 1, "105");
    data[4] = 1;                    // digital input
    data[5] = 75;                   // GSM level
    data[6] = 1;                    // line present
    data[7] = 0;                    // line switch: lit
    data[8] = 3;                    // PGM: lit
    // The fourteen characters fill bytes 9..22 and byte 23 stays zero, so the '9' at byte 24 is
    // never reached.
    put(data, 9, "35693803564380"); // fourteen characters, then zero
    data[24] = '9';

    GprsStatus s = decodeGprsStatus(data);
    EXPECT_EQ(gprsModelText(s.model), "QEL Galvir");
    // firmware is the first character of the firmware text.
    EXPECT_EQ(s.firmware, '1');
    EXPECT_EQ(s.firmwareText, "105");
    EXPECT_TRUE(s.digitalInput);
    EXPECT_EQ(digitalInputText(s.digitalInput), "Habilitada");
    EXPECT_EQ(s.gsmLevel, 75);
    EXPECT_TRUE(s.linePresent);
    EXPECT_EQ(lineText(s.linePresent), "Linha presente");
    EXPECT_TRUE(s.lineSwitchLed);
    EXPECT_TRUE(s.pgmLed);
    EXPECT_EQ(s.imei, "35693803564380");

    // Fifteen characters at most, whatever follows.
    put(data, 9, "356938035643809");
    data[0] = 80;
    data[4] = 0;
    data[6] = 2;
    data[7] = 1;
    data[8] = 0;
    s = decodeGprsStatus(data);
    EXPECT_EQ(s.imei, "356938035643809");
    EXPECT_EQ(gprsModelText(s.model), "Desconhecido");
    EXPECT_EQ(digitalInputText(s.digitalInput), "Desabilitada");
    EXPECT_FALSE(s.linePresent);
    EXPECT_EQ(lineText(s.linePresent), "Linha ausente");
    EXPECT_FALSE(s.lineSwitchLed);
    EXPECT_FALSE(s.pgmLed);

    const GprsStatus empty = decodeGprsStatus({});
    EXPECT_EQ(empty.model, 0);
    EXPECT_EQ(empty.imei, "");
    // With an empty answer, the line-switch byte reads as zero, which shows the LED lit.
    EXPECT_TRUE(empty.lineSwitchLed);
}

} // namespace
} // namespace qel::online
