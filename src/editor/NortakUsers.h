#pragma once

#include "editor/NortakRecord.h"

#include <QString>

#include <cstdint>
#include <span>

// QEL Nortak's panel users in the editor record: the code slots, the
// user-indexed rights and output-permission bit arrays, the expiry times, and
// the packed list the panel itself keeps in the image instead of the slots.
namespace qel::editor {

namespace nortak {
// The user code table: 4096 slots of 3 bytes from record 779. Slots 0..3999
// are used. A slot whose first byte is 0xFF (after loading) or 0 (after a
// save) holds no user.
constexpr int UserTable = 779;
constexpr int SlotSize = 3;
constexpr int Slots = 4096;
constexpr int UsedSlots = 4000;
constexpr int Master = 0;
constexpr int FirstUser = 1;
constexpr int LastUser = 3996;
constexpr int MaxUsers = 3996;
constexpr int Coacao = 3997; // duress
constexpr int Instalador = 3998;
constexpr int ConfigRemota = 3999; // always six digits

// The packed list in the image: 5-byte entries from 8960 (room for 4096; the
// panel holds at most 4000), its count word (entries - 1, low byte first)
// and the stamp table (one byte per slot: the minute the list was built).
constexpr int PackedList = 8960;
constexpr int PackedEntrySize = 5;
constexpr int PackedListSize = 20480;
constexpr int MaxPackedEntries = 4000;
constexpr int ListCount = 3866;
constexpr int StampTable = 241048;
constexpr int StampTableSize = 4096;

// User-indexed bit arrays, 512 bytes (4096 bits) each. The password page's
// rights keep user n at bit n - 1 (passwordRight); the output permissions
// use the user number itself, "Master" being bit 0 (outputPermission).
constexpr int BitArraySize = 512;
constexpr int BitsPerArray = 4096;
constexpr int ParticaoA = 13067; // partitions A..H: ParticaoA + 512p
constexpr int PermiteAtivar = 17163;
constexpr int PermiteDesativar = 17675;
constexpr int Bypass = 18187;
constexpr int Stay = 18699;
constexpr int Ronda = 45244;
constexpr int Permanente = 27403;
constexpr int Partitions = 8;
constexpr int particao(int p)
{
    return ParticaoA + BitArraySize * p;
}

// Wired outputs 1..17 and wireless outputs 1..15, one permission array each.
constexpr int WiredOutputs = 17;
constexpr int WirelessOutputs = 15;
constexpr int wiredOutput(int j)
{
    return 28860 + BitArraySize * (j - 1);
}
constexpr int wirelessOutput(int j)
{
    return 37564 + BitArraySize * (j - 1);
}

// User n's expiry in hours: 16 bits at ExpiryBase + 2(n - 1), high byte
// first; 0 = the code does not expire.
constexpr int ExpiryBase = 19211;
} // namespace nortak

// Record offset of a slot (0..4095).
constexpr int nortakSlotOffset(int slot)
{
    return nortak::UserTable + nortak::SlotSize * slot;
}

// Whether a slot holds a user: its first byte is neither 0 nor 0xFF. False
// for a slot outside 0..3999.
bool slotInUse(const NortakRecord &record, int slot);

// PegaSenhaUsuario: empty when the slot's first byte is 0xFF; otherwise its
// six nibbles, high nibble first, 0xA read as "0", 1..9 as that digit and
// any other nibble as nothing. The result is cut to `digits` (4 or 6; always
// 6 for "Cfg Remota") and, when not empty, padded with "0" to that length.
// Empty for a slot outside 0..3999.
QString slotCode(const NortakRecord &record, int slot, int digits);
// Writes a trimmed code: the slot is zero-filled, then character i (1-based)
// goes to byte (i + 1) / 2 - 1, odd positions in the high nibble, even ones
// in the low; "0" is 0xA, "1".."9" themselves, any other character 0.
// Characters past the sixth do not fit and are dropped. Nothing is written
// for a slot outside 0..3999.
void setSlotCode(NortakRecord &record, int slot, const QString &code);

// Image -> record for the user list: fills all 4096 slots with 0xFF, then
// copies the code of every entry into its user's slot. Reading stops at the
// first entry whose number bytes are both 0, or after 4000 entries. An entry
// whose number is not four digits (nibble 0xA or 1..9) or is 4000 or more is
// skipped and reported, so a damaged entry cannot overwrite "Master".
UserListReport unpackUsers(std::span<const std::uint8_t> image, NortakRecord &record);

// Record -> image for the user list: zero-fills the packed list and the
// stamp table, then writes one entry per slot 0..3999 in use, sorted by the
// key (code byte 2, byte 1, byte 0, number byte 3, byte 4) with every zero
// nibble written and compared as 0xA, stamps each packed slot with `minute`
// and writes the count word. The image must reach past the stamp table.
void packUsers(const NortakRecord &record, std::span<std::uint8_t> image, int minute);

// Bit `bitIndex` of the 512-byte array at `arrayOffset`: bit i % 8 of byte
// i / 8. An index outside 0..4095, or an array that does not fit in the
// record, reads false and is not written (setUserBit returns false).
bool userBit(const NortakRecord &record, int arrayOffset, int bitIndex);
bool setUserBit(NortakRecord &record, int arrayOffset, int bitIndex, bool on);

// The password page's rights: user n at bit n - 1.
bool passwordRight(const NortakRecord &record, int arrayOffset, int user);
bool setPasswordRight(NortakRecord &record, int arrayOffset, int user, bool on);
// The output permissions: user n at bit n ("Master" at bit 0).
bool outputPermission(const NortakRecord &record, int arrayOffset, int user);
bool setOutputPermission(NortakRecord &record, int arrayOffset, int user, bool on);

// Expiry of user 1..3996 in hours; -1 for another user number.
int userExpiry(const NortakRecord &record, int user);
// False (nothing written) for another user number or hours outside 0..65535.
bool setUserExpiry(NortakRecord &record, int user, int hours);

} // namespace qel::editor
