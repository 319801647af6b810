#include "sim/NortakUsers.h"

#include "sim/PanelMemory.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace qel::sim {

void PrintTo(const SimUser &user, std::ostream *os)
{
    *os << "user " << user.number << " code \"" << user.code.toStdString() << "\" expiry " << user.expiryHours
        << " rights 0x" << std::hex << user.rights << std::dec;
}

namespace {

constexpr int kList = 8960;
constexpr int kListEnd = 8960 + 20480; // first byte past the list
constexpr int kCount = 3866;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

PanelMemory nortakMemory()
{
    return PanelMemory::fromPattern(37, 0x10, 1);
}

// Everything from `from` up to the end of the list area is zero.
bool zeroTail(const PanelMemory &memory, int from)
{
    return memory.read(from, kListEnd - from) == QByteArray(kListEnd - from, '\0');
}

TEST(NortakUsers, PacksEachEntryAsThePanelKeepsItInCodeOrder)
{
    PanelMemory memory = nortakMemory();
    // Bytes the list must not touch, and a full area of garbage it must clear.
    memory.write(kCount - 1, hex("EEEEEEEE"));
    memory.write(kList - 1, QByteArray(20481, '\xEE'));

    writeNortakUsers(memory, {{12, QStringLiteral("1203")},
                              {0, QStringLiteral("1234")},
                              {3998, QStringLiteral("4321")},
                              {3999, QStringLiteral("135790")},
                              {100, QStringLiteral("1000")},
                              {3050, QStringLiteral("2005")}});

    // Code bytes 0..2 (each 0 nibble and each empty position 0xA), then the
    // number's four digits; sorted on the third code byte first.
    EXPECT_EQ(memory.read(kList, 30), hex("13579A3999"    // Cfg Remota: the only third byte below 0xAA
                                          "4321AA3998"    // Instalador: second byte 0x21
                                          "1234AAAAAA"    // Master: number 0 is 0xAA 0xAA
                                          "12A3AAAA12"    // user 12, "1203"
                                          "2AA5AA3A5A"    // user 3050, "2005"
                                          "1AAAAAA1AA")); // user 100, "1000": second byte 0xAA last
    EXPECT_TRUE(zeroTail(memory, kList + 30));
    EXPECT_EQ(memory.read(kCount - 1, 4), hex("EE0500EE")) << "six entries: 5, low byte first";
    EXPECT_EQ(memory.at(kList - 1), 0xEE);
}

struct OrderCase {
    const char *name;
    SimUser a, b;
    const char *firstEntry;
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class NortakUserOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NortakUserOrder, DoesNotDependOnTheGivenOrder)
{
    const OrderCase &c = GetParam();
    for (const QList<SimUser> &users : {QList<SimUser>{c.a, c.b}, QList<SimUser>{c.b, c.a}}) {
        PanelMemory memory = nortakMemory();
        writeNortakUsers(memory, users);
        EXPECT_EQ(memory.read(kList, 5), hex(c.firstEntry));
        EXPECT_EQ(memory.read(kCount, 2), hex("0100"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NortakUserOrder,
    ::testing::Values(
        // Of two codes with equal second and third bytes, the smaller first
        // byte leads whatever the numbers.
        OrderCase{"SmallerFirstByte", {5, QStringLiteral("9911")}, {700, QStringLiteral("1211")}, "1211AAA7AA"},
        // The second byte decides before the first: not the code read left to right.
        OrderCase{"SecondByteBeforeFirst", {1, QStringLiteral("1299")}, {2, QStringLiteral("9912")}, "9912AAAAA2"},
        // A six-digit code's third byte is below the 0xAA of a four-digit one.
        OrderCase{"SixDigitsFirst", {1, QStringLiteral("1234")}, {2, QStringLiteral("567812")}, "567812AAA2"},
        // Digit 0 is 0xA, above 9: "1290" (12 9A) before "1209" (12 A9).
        OrderCase{"ZeroAboveNine", {1, QStringLiteral("1209")}, {2, QStringLiteral("1290")}, "129AAAAAA2"},
        // Equal codes by the number bytes: 10 (AA 1A) before 9 (AA A9).
        OrderCase{"EqualCodesTenBeforeNine", {9, QStringLiteral("5555")}, {10, QStringLiteral("5555")}, "5555AAAA1A"},
        // Thousands and hundreds before tens and units: 1000 (1A AA) before 199 (A1 99).
        OrderCase{
            "EqualCodesThousandsFirst", {199, QStringLiteral("5555")}, {1000, QStringLiteral("5555")}, "5555AA1AAA"},
        OrderCase{"EqualCodesMasterLast", {0, QStringLiteral("4321")}, {3998, QStringLiteral("4321")}, "4321AA3998"}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

TEST(NortakUsers, CountWordIsEntriesLessOneAndZeroWhenEmpty)
{
    struct Case {
        int entries;
        const char *word;
    };
    for (const Case c : {Case{0, "0000"}, Case{1, "0000"}, Case{2, "0100"}, Case{256, "FF00"}, Case{257, "0001"},
                         Case{3999, "9E0F"}}) {
        SCOPED_TRACE(c.entries);
        PanelMemory memory = nortakMemory();
        writeNortakUsers(memory, generatedNortakUsers(std::max(0, c.entries - 3), 5).mid(0, c.entries));
        EXPECT_EQ(memory.read(kCount, 2), hex(c.word));
        EXPECT_TRUE(zeroTail(memory, kList + 5 * c.entries));
        EXPECT_EQ(readNortakUsers(memory).size(), c.entries);
    }
}

TEST(NortakUsers, AFullListOf3999EntriesReadsBackWhole)
{
    const QList<SimUser> users = generatedNortakUsers(3996, 42);
    ASSERT_EQ(users.size(), 3999);
    EXPECT_EQ(users, generatedNortakUsers(3996, 42));
    EXPECT_NE(users, generatedNortakUsers(3996, 43));
    EXPECT_EQ(generatedNortakUsers(5000, 42), users) << "3996 users at most";

    std::set<QString> codes;
    std::set<int> numbers;
    int expiring = 0;
    for (const SimUser &u : users) {
        codes.insert(u.code);
        numbers.insert(u.number);
        expiring += u.expiryHours != 0;
        EXPECT_TRUE(u.number > 3996 || u.number == 0 || (u.rights & NortakArm)) << u.number;
    }
    EXPECT_EQ(codes.size(), 3999u) << "the editor refuses a repeated code";
    EXPECT_EQ(*numbers.rbegin(), 3999);
    EXPECT_EQ(numbers.count(3997), 0u) << "no Coação code";
    EXPECT_GT(expiring, 0);

    PanelMemory memory = nortakMemory();
    writeNortakUsers(memory, users);

    // Every byte of a used entry has both nibbles set, and the keys (third,
    // second, first code byte, number) rise strictly.
    std::tuple<int, int, int, int, int> previous{-1, 0, 0, 0, 0};
    for (int i = 0; i < 3999; ++i) {
        const QByteArray e = memory.read(kList + 5 * i, 5);
        for (const char byte : e)
            ASSERT_TRUE((byte & 0xF0) != 0 && (byte & 0x0F) != 0) << "entry " << i << ": " << e.toHex().data();
        auto b = [&](int k) { return static_cast<std::uint8_t>(e.at(k)); };
        const std::tuple<int, int, int, int, int> key{b(2), b(1), b(0), b(3), b(4)};
        ASSERT_LT(previous, key) << "entry " << i;
        previous = key;
    }
    EXPECT_TRUE(zeroTail(memory, kList + 5 * 3999));

    QList<SimUser> sorted = users;
    std::sort(sorted.begin(), sorted.end(), [](const SimUser &a, const SimUser &b) { return a.number < b.number; });
    EXPECT_EQ(readNortakUsers(memory), sorted);
}

TEST(NortakUsers, KeepsExpiryAndRightsByUserNumber)
{
    PanelMemory memory = nortakMemory();
    for (const int array : {29440, 33024, 33536, 35072, 43264, 44288, 253728})
        memory.write(array, QByteArray(512, '\xFF'));

    writeNortakUsers(memory, {{0, QStringLiteral("1234"), 77, NortakArm}, // Master keeps neither
                              {1, QStringLiteral("1111"), 1, NortakPartitionH | NortakPatrol},
                              {12, QStringLiteral("1203"), 1000, NortakPartitionA | NortakStay | NortakPermanent}});

    EXPECT_EQ(memory.read(35072, 4), hex("00010000")) << "user 1: 1 hour, high byte first";
    EXPECT_EQ(memory.read(35072 + 22, 4), hex("03E80000")) << "user 12: 1000 hours";
    EXPECT_EQ(memory.read(35072 + 24, 8192 - 24), QByteArray(8192 - 24, '\0'));
    // User n is bit (n - 1) % 8 of byte (n - 1) / 8: user 12 is bit 3 of byte 1.
    EXPECT_EQ(memory.read(29440, 3), hex("000800")) << "partition A";
    EXPECT_EQ(memory.read(44288, 3), hex("000800")) << "Stay";
    EXPECT_EQ(memory.read(43264, 3), hex("000800")) << "Permanente";
    EXPECT_EQ(memory.read(33024, 3), hex("010000")) << "partition H";
    EXPECT_EQ(memory.read(253728, 3), hex("010000")) << "Ronda";
    EXPECT_EQ(memory.read(33536, 512), QByteArray(512, '\0')) << "Permite Ativar: nobody";

    const QList<SimUser> read = readNortakUsers(memory);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(0), (SimUser{0, QStringLiteral("1234")}));
    EXPECT_EQ(read.at(1), (SimUser{1, QStringLiteral("1111"), 1, NortakPartitionH | NortakPatrol}));
    EXPECT_EQ(read.at(2), (SimUser{12, QStringLiteral("1203"), 1000, NortakPartitionA | NortakStay | NortakPermanent}));
}

TEST(NortakUsers, ReadsTheListAsTheEditorLoadsIt)
{
    PanelMemory memory = nortakMemory();
    memory.write(kList, hex("1234AAAAAA"    // Master
                            "5678AA4A1A"    // number 4010: not a user, skipped
                            "12A3AAAA12"    // user 12
                            "13579A3999"    // Cfg Remota: six digits
                            "9999AAAA12"    // user 12 again: the later entry counts
                            "0000000000"    // the end, whatever the count word says
                            "1111AAAAA1")); // never read
    memory.write(kCount, hex("0600"));
    EXPECT_EQ(
        readNortakUsers(memory),
        (QList<SimUser>{{0, QStringLiteral("1234")}, {12, QStringLiteral("9999")}, {3999, QStringLiteral("135790")}}));
}

TEST(NortakUsers, OnlyAModel37MemoryHoldsTheList)
{
    PanelMemory other = PanelMemory::fromPattern(24, 0x30, 1);
    const QByteArray before = other.bytes();
    writeNortakUsers(other, generatedNortakUsers(3, 1));
    EXPECT_EQ(other.bytes(), before);
    EXPECT_TRUE(readNortakUsers(other).isEmpty());
}

TEST(NortakUsers, TheSeededPanelHoldsASmallValidList)
{
    for (const std::uint64_t seed : {1u, 2u, 99u}) {
        SCOPED_TRACE(seed);
        const PanelMemory memory = PanelMemory::fromPattern(37, 0x10, seed);
        EXPECT_EQ(memory.read(kCount, 2), hex("0A00")) << "eleven entries";
        EXPECT_EQ(memory.read(kList, 5), hex("13579A3999")) << "Cfg Remota sorts first";
        EXPECT_TRUE(zeroTail(memory, kList + 55)) << "no leftover pattern bytes";

        const QList<SimUser> users = readNortakUsers(memory);
        ASSERT_EQ(users.size(), 11);
        EXPECT_EQ(users.first(), (SimUser{0, QStringLiteral("1234")}));
        EXPECT_EQ(users.at(3), (SimUser{3, QStringLiteral("1033"), 0, NortakArm | NortakDisarm | NortakPartitionA}));
        EXPECT_EQ(users.at(8).number, 8);
        EXPECT_EQ(users.at(9), (SimUser{3998, QStringLiteral("4321")}));
        EXPECT_EQ(users.at(10), (SimUser{3999, QStringLiteral("135790")}));
    }
}

} // namespace
} // namespace qel::sim
