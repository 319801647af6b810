#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace qel::sim {

class PanelMemory;

// QEL Nortak keeps its access codes as a packed list: one 5-byte entry per
// user that has a code, from 8960 on, sorted by code (third code byte first)
// and then by number, with a count word at 3866. The rights and expiry
// times lie beside it in arrays indexed by user number. This is the panel's
// side of that layout, written apart from the editor's own conversion so the
// two check each other.

// Bits of SimUser::rights, one per check-box column of the password page.
enum NortakRight : std::uint32_t {
    NortakPartitionA = 1u << 0, // partitions A..H are bits 0..7
    NortakPartitionH = 1u << 7,
    NortakArm = 1u << 8,        // "Permite Ativar"
    NortakDisarm = 1u << 9,     // "Permite Desativar"
    NortakBypass = 1u << 10,    // "Bypass"
    NortakStay = 1u << 11,      // "Stay"
    NortakPatrol = 1u << 12,    // "Ronda"
    NortakPermanent = 1u << 13, // "Permanente"
};

// Special user numbers; panel users are 1..kNortakMaxUsers.
constexpr int kNortakMaster = 0;
constexpr int kNortakDuress = 3997; // "Coação"
constexpr int kNortakInstaller = 3998;
constexpr int kNortakRemoteConfig = 3999; // "Cfg Remota"
constexpr int kNortakMaxUsers = 3996;

struct SimUser {
    int number = 0; // 0 Master, 1..3996 users, 3997..3999 the special codes
    QString code;   // 4 or 6 digits
    // Hours until the code expires, 0 never; kept for users 1..3996 only,
    // like the rights.
    std::uint16_t expiryHours = 0;
    std::uint32_t rights = 0; // NortakRight bits

    friend bool operator==(const SimUser &, const SimUser &) = default;
};

// Replaces the user list of a model-37 memory: the packed entries with zeros
// after the last one up to the end of the area, the count word, and the
// expiry times and rights of users 1..3996 (every other user's bits and
// times become 0). Users without a code or with a number above 3999 are left
// out; of two users with the same number the later one counts. A memory of
// another model is left as it is.
void writeNortakUsers(PanelMemory &memory, QList<SimUser> users);

// The list as the editor loads it: entries from 8960 up to the first whose
// number bytes are both 0 (at most 4000), digits read from the nibbles (0xA
// is 0, other nibbles add nothing), entries numbered 4000 or above skipped,
// a later entry replacing an earlier one of the same number. In ascending
// number. A code whose third byte is 0xAA reads as four digits: the panel
// cannot tell "1234" from "123400", which the editor settles with its
// six-digit switch.
QList<SimUser> readNortakUsers(const PanelMemory &memory);

// Master "1234", Instalador "4321", Cfg Remota "135790" and users 1..count
// (count capped at 3996) with distinct four-digit codes, some rights and a
// few expiry times, all following from `seed`.
QList<SimUser> generatedNortakUsers(int count, std::uint64_t seed);

} // namespace qel::sim
