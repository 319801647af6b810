#include "sim/NortakUsers.h"

#include "base/ModelCatalogue.h"
#include "sim/PanelMemory.h"
#include "sim/SplitMix.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <tuple>
#include <vector>

namespace qel::sim {
namespace {

// Room for 4096 entries, though numbers 0..3999 never fill more than 4000.
constexpr int kEntryArea = 8960;
constexpr int kEntrySize = 5;
constexpr int kEntryAreaSize = 4096 * kEntrySize; // up to 29439
constexpr int kMostEntriesRead = 4000;
constexpr int kCountWord = 3866;    // entries - 1, low byte first; 0 when empty
constexpr int kExpiryTable = 35072; // user n at 2(n - 1), high byte first
constexpr int kExpiryTableSize = 8192;
constexpr int kRightArraySize = 512; // user n at bit (n - 1) % 8 of byte (n - 1) / 8

// The array of each NortakRight bit, bit k at row k.
constexpr std::array<int, 14> kRightArrays = {
    29440,  29952, 30464, 30976, 31488, 32000, 32512, 33024, // partitions A..H
    33536,                                                   // "Permite Ativar"
    34048,                                                   // "Permite Desativar"
    34560,                                                   // "Bypass"
    44288,                                                   // "Stay"
    253728,                                                  // "Ronda"
    43264,                                                   // "Permanente"
};

using Entry = std::array<std::uint8_t, kEntrySize>;

// The panel never stores a 0 nibble in a used entry: digit 0 and an empty
// code position are both 0xA, which lets a zero number mark the list's end.
std::uint8_t packedNibble(int digit)
{
    return digit >= 1 && digit <= 9 ? static_cast<std::uint8_t>(digit) : 0xA;
}

std::uint8_t packedByte(int high, int low)
{
    return static_cast<std::uint8_t>(packedNibble(high) << 4 | packedNibble(low));
}

Entry packedEntry(const SimUser &user)
{
    std::array<int, 6> digits{}; // 0 where the code has no digit
    for (int i = 0; i < 6 && i < user.code.size(); ++i) {
        const QChar c = user.code.at(i);
        digits[i] = c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
    }
    const int n = user.number;
    return {packedByte(digits[0], digits[1]), packedByte(digits[2], digits[3]), packedByte(digits[4], digits[5]),
            packedByte(n / 1000, n / 100 % 10), packedByte(n / 10 % 10, n % 10)};
}

// Third code byte first, then the second, the first and the number.
auto sortKey(const Entry &e)
{
    return std::make_tuple(e[2], e[1], e[0], e[3], e[4]);
}

// Digits of a nibble as the editor reads them: 0xA is 0, 1..9 themselves,
// anything else no digit at all.
void appendDigits(QString &text, std::uint8_t byte)
{
    for (const int nibble : {byte >> 4, byte & 0xF}) {
        if (nibble == 0xA)
            text.append(QLatin1Char('0'));
        else if (nibble >= 1 && nibble <= 9)
            text.append(QLatin1Char(static_cast<char>('0' + nibble)));
    }
}

bool isPanelUser(int number)
{
    return number >= 1 && number <= kNortakMaxUsers;
}

} // namespace

void writeNortakUsers(PanelMemory &memory, QList<SimUser> users)
{
    if (memory.model() != model::QELNortak)
        return;

    std::map<int, SimUser> byNumber;
    for (SimUser &user : users) {
        if (user.number >= 0 && user.number <= kNortakRemoteConfig)
            byNumber[user.number] = std::move(user);
    }

    std::vector<Entry> entries;
    QByteArray expiry(kExpiryTableSize, '\0');
    std::vector<QByteArray> rights(kRightArrays.size(), QByteArray(kRightArraySize, '\0'));
    for (const auto &[number, user] : byNumber) {
        if (user.code.isEmpty())
            continue;
        entries.push_back(packedEntry(user));
        if (!isPanelUser(number))
            continue;
        const int index = number - 1;
        expiry[2 * index] = static_cast<char>(user.expiryHours >> 8);
        expiry[2 * index + 1] = static_cast<char>(user.expiryHours & 0xFF);
        for (std::size_t k = 0; k < kRightArrays.size(); ++k) {
            if (user.rights & (1u << k))
                rights[k][index / 8] = static_cast<char>(rights[k][index / 8] | (1 << (index % 8)));
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return sortKey(a) < sortKey(b); });

    QByteArray area(kEntryAreaSize, '\0');
    for (std::size_t i = 0; i < entries.size(); ++i)
        std::copy(entries[i].begin(), entries[i].end(), area.begin() + kEntrySize * static_cast<int>(i));
    memory.write(kEntryArea, area);

    const int count = entries.empty() ? 0 : static_cast<int>(entries.size()) - 1;
    memory.set(kCountWord, static_cast<std::uint8_t>(count & 0xFF));
    memory.set(kCountWord + 1, static_cast<std::uint8_t>(count >> 8));

    memory.write(kExpiryTable, expiry);
    for (std::size_t k = 0; k < kRightArrays.size(); ++k)
        memory.write(kRightArrays[k], rights[k]);
}

QList<SimUser> readNortakUsers(const PanelMemory &memory)
{
    if (memory.model() != model::QELNortak)
        return {};

    std::map<int, SimUser> byNumber;
    for (int i = 0; i < kMostEntriesRead; ++i) {
        const int at = kEntryArea + kEntrySize * i;
        if (memory.at(at + 3) == 0 && memory.at(at + 4) == 0)
            break;
        QString digits;
        appendDigits(digits, memory.at(at + 3));
        appendDigits(digits, memory.at(at + 4));
        const int number = digits.isEmpty() ? 0 : digits.toInt();
        if (number > kNortakRemoteConfig)
            continue;

        SimUser user;
        user.number = number;
        const int codeBytes = memory.at(at + 2) == 0xAA ? 2 : 3;
        for (int k = 0; k < codeBytes; ++k)
            appendDigits(user.code, memory.at(at + k));
        if (isPanelUser(number)) {
            const int index = number - 1;
            user.expiryHours = static_cast<std::uint16_t>(memory.at(kExpiryTable + 2 * index) << 8 |
                                                          memory.at(kExpiryTable + 2 * index + 1));
            for (std::size_t k = 0; k < kRightArrays.size(); ++k) {
                if (memory.at(kRightArrays[k] + index / 8) & (1 << (index % 8)))
                    user.rights |= 1u << k;
            }
        }
        byNumber[number] = user;
    }

    QList<SimUser> users;
    users.reserve(static_cast<qsizetype>(byNumber.size()));
    for (const auto &[number, user] : byNumber)
        users.append(user);
    return users;
}

QList<SimUser> generatedNortakUsers(int count, std::uint64_t seed)
{
    QList<SimUser> users{
        {kNortakMaster, QStringLiteral("1234")},
        {kNortakInstaller, QStringLiteral("4321")},
        {kNortakRemoteConfig, QStringLiteral("135790")},
    };
    count = std::clamp(count, 0, kNortakMaxUsers);

    // Codes dealt from a shuffled deck of all four-digit codes, so no two
    // users share one (the editor refuses to save a repeated code).
    std::vector<int> deck(10000);
    std::iota(deck.begin(), deck.end(), 0);
    SplitMix rng(seed);
    int dealt = 0;
    for (int i = 0; i < static_cast<int>(deck.size()) && dealt < count; ++i) {
        const auto j = static_cast<std::size_t>(i) + rng.next() % (deck.size() - static_cast<std::size_t>(i));
        std::swap(deck[static_cast<std::size_t>(i)], deck[j]);
        const int code = deck[static_cast<std::size_t>(i)];
        if (code == 1234 || code == 4321)
            continue;
        ++dealt;

        const std::uint64_t r = rng.next();
        SimUser user;
        user.number = dealt;
        user.code = QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0'));
        // Everyone may arm and disarm one partition; a few have more.
        user.rights = NortakArm | NortakDisarm | NortakPartitionA << (r % 8);
        if ((r >> 8) % 4 == 0)
            user.rights |= NortakBypass;
        if ((r >> 12) % 4 == 0)
            user.rights |= NortakStay;
        if ((r >> 16) % 8 == 0)
            user.rights |= NortakPatrol;
        if ((r >> 20) % 2 == 0)
            user.rights |= NortakPermanent;
        if ((r >> 24) % 10 == 0)
            user.expiryHours = static_cast<std::uint16_t>(1 + (r >> 32) % 1000); // the editor's limit
        users.append(user);
    }
    return users;
}

} // namespace qel::sim
