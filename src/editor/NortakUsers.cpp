/*
 * Moves QEL Nortak panel users between the editor record and the panel image. The slot helpers
 * read and write three-byte digit-nibble codes in the record's user table. unpackUsers rebuilds
 * that table from the image's packed list, and packUsers writes it back as a sorted list with
 * per-slot stamps and a count word. The bit-array and expiry helpers edit user-indexed rights and
 * 16-bit expiry hours in the record, and each checks its index first and answers a bad one with
 * false or -1.
 */
#include "editor/NortakUsers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace qel::editor {
namespace {

bool validSlot(int slot)
{
    // Slots 4000..4095 exist in the table, but the slot helpers refuse them; only unpackUsers'
    // 0xFF fill touches them.
    return slot >= 0 && slot < nortak::UsedSlots;
}

// The panel writes no nibble as 0: every 0 (a digit 0, or an empty code
// position) is 0xA.
std::uint8_t zeroNibblesAsA(std::uint8_t byte)
{
    std::uint8_t high = byte >> 4;
    std::uint8_t low = byte & 0x0F;
    if (high == 0)
        high = 0xA;
    if (low == 0)
        low = 0xA;
    // For example, 0x05 becomes 0xA5 and 0x00 becomes 0xAA, while 0x12 is kept.
    return static_cast<std::uint8_t>(high << 4 | low);
}

// A nibble of a user number as a digit: 0xA is 0, 1..9 themselves; -1 for
// anything else.
int numberDigit(std::uint8_t nibble)
{
    if (nibble == 0xA)
        return 0;
    if (nibble >= 1 && nibble <= 9)
        return nibble;
    return -1;
}

bool fitsIn(std::size_t size, int start, int length)
{
    return static_cast<std::size_t>(start) + static_cast<std::size_t>(length) <= size;
}

bool arrayFits(int arrayOffset)
{
    // The whole 512-byte array must lie inside the record, so an offset near the record's end
    // fails even for bit 0.
    return arrayOffset >= 0 && arrayOffset + nortak::BitArraySize <= kNortakRecordSize;
}

bool validBit(int arrayOffset, int bitIndex)
{
    return arrayFits(arrayOffset) && bitIndex >= 0 && bitIndex < nortak::BitsPerArray;
}

bool validUser(int user)
{
    return user >= nortak::FirstUser && user <= nortak::LastUser;
}

int expiryOffset(int user)
{
    // Two bytes per user from user 1: user 1 is at 19211 and user 10 at 19211 + 18 = 19229.
    return nortak::ExpiryBase + 2 * (user - 1);
}

} // namespace

bool slotInUse(const NortakRecord &record, int slot)
{
    if (!validSlot(slot))
        return false;
    const std::uint8_t first = record[static_cast<std::size_t>(nortakSlotOffset(slot))];
    // 0xFF is the fill unpackUsers leaves in unlisted slots; 0 is what setSlotCode leaves for an
    // empty code.
    return first != 0 && first != 0xFF;
}

QString slotCode(const NortakRecord &record, int slot, int digits)
{
    if (!validSlot(slot))
        return {};
    const std::size_t offset = static_cast<std::size_t>(nortakSlotOffset(slot));
    // Only 0xFF is tested here; a zero-filled slot still comes out empty, because its 0 nibbles
    // add no characters.
    if (record[offset] == 0xFF)
        return {};
    QString code;
    for (int i = 0; i < nortak::SlotSize * 2; ++i) {
        const std::uint8_t byte = record[offset + static_cast<std::size_t>(i / 2)];
        // Even i takes the high nibble, so byte 0x12 gives "1" then "2".
        const int nibble = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
        // Nibbles 0 and 0xB..0xF add nothing, so the text can be shorter than six characters and
        // later digits move left.
        if (nibble == 0xA)
            code += QLatin1Char('0');
        else if (nibble >= 1 && nibble <= 9)
            code += QLatin1Char(static_cast<char>('0' + nibble));
    }
    // For example, with digits 4, nibbles 1,2,3,A,A,A give "123000", which is cut to "1230". A
    // slot holding only 1 and 2 gives "12", which is padded to "1200". A digits value outside 1..6
    // is clamped first.
    const int length = slot == nortak::ConfigRemota ? 6 : std::clamp(digits, 1, 6);
    code = code.trimmed().left(length);
    if (!code.isEmpty())
        code = code.leftJustified(length, QLatin1Char('0'));
    return code;
}

void setSlotCode(NortakRecord &record, int slot, const QString &code)
{
    if (!validSlot(slot))
        return;
    std::uint8_t *field = record.data() + nortakSlotOffset(slot);
    // Zero-filling first means a shorter code leaves its trailing nibbles 0, which slotCode skips.
    std::fill_n(field, nortak::SlotSize, std::uint8_t{0});
    const QString text = code.trimmed();
    const int length = std::min<int>(static_cast<int>(text.size()), nortak::SlotSize * 2);
    // For example, "1205" gives i=1 high nibble of byte 0 = 1, i=2 low = 2, i=3 high nibble of
    // byte 1 = 0xA, and i=4 low = 5, so the slot holds 0x12 0xA5 0x00.
    for (int i = 1; i <= length; ++i) {
        const char16_t c = text.at(i - 1).unicode();
        std::uint8_t value = 0;
        if (c == u'0')
            value = 0xA;
        else if (c >= u'1' && c <= u'9')
            value = static_cast<std::uint8_t>(c - u'0');
        std::uint8_t &byte = field[(i + 1) / 2 - 1];
        // An odd position assigns the whole byte, which clears its low nibble before the next even
        // position ORs into it.
        if (i % 2 == 1)
            byte = static_cast<std::uint8_t>(value << 4);
        else
            byte |= value;
    }
}

UserListReport unpackUsers(std::span<const std::uint8_t> image, NortakRecord &record)
{
    // Pre-filling all 4096 slots with 0xFF makes every slot that the image does not list read as
    // empty.
    std::fill_n(record.begin() + nortak::UserTable, nortak::Slots * nortak::SlotSize, std::uint8_t{0xFF});

    UserListReport report;
    for (int index = 0; index < nortak::MaxPackedEntries; ++index) {
        const int at = nortak::PackedList + index * nortak::PackedEntrySize;
        // A short image ends the list early rather than reading past its end.
        if (!fitsIn(image.size(), at, nortak::PackedEntrySize))
            break;
        const std::uint8_t *entry = image.data() + at;
        // Entry bytes 3 and 4 hold the user number as four nibbles; both being zero marks the
        // list's end.
        if (entry[3] == 0 && entry[4] == 0)
            break;
        ++report.entries;

        int number = 0;
        bool digits = true;
        // For example, bytes 0x12 0x3A give the nibbles 1,2,3,A, which read as the digits 1,2,3,0
        // and the number 1230.
        for (const int nibble : {entry[3] >> 4, entry[3] & 0x0F, entry[4] >> 4, entry[4] & 0x0F}) {
            const int digit = numberDigit(static_cast<std::uint8_t>(nibble));
            digits = digits && digit >= 0;
            number = number * 10 + digit;
        }
        if (!digits) {
            report.skipped.push_back({index, SkippedUserEntry::Reason::NotANumber, -1});
            continue;
        }
        // Only slots 0..3999 may be written; an entry numbered 4000..9999 is reported together
        // with its number.
        if (number >= nortak::UsedSlots) {
            report.skipped.push_back({index, SkippedUserEntry::Reason::NumberTooLarge, number});
            continue;
        }
        // Entry bytes 0..2 are copied unchanged, so the code keeps the image's nibble encoding.
        std::memcpy(record.data() + nortakSlotOffset(number), entry, nortak::SlotSize);
    }
    return report;
}

void packUsers(const NortakRecord &record, std::span<std::uint8_t> image, int minute)
{
    // Each region is cleared and written only if it fits in the image, so a short image gets
    // partial output rather than an out-of-range write.
    const bool listFits = fitsIn(image.size(), nortak::PackedList, nortak::PackedListSize);
    const bool stampsFit = fitsIn(image.size(), nortak::StampTable, nortak::StampTableSize);
    if (listFits)
        std::fill_n(image.begin() + nortak::PackedList, nortak::PackedListSize, std::uint8_t{0});
    if (stampsFit)
        std::fill_n(image.begin() + nortak::StampTable, nortak::StampTableSize, std::uint8_t{0});
    const auto stamp = static_cast<std::uint8_t>(std::clamp(minute, 0, 59));

    // The sort key is the entry's bytes in the order 2, 1, 0, 3, 4: the
    // panel looks codes up by their last byte first. The number is part of
    // the key, so no two keys are equal.
    using Key = std::array<std::uint8_t, nortak::PackedEntrySize>;
    std::vector<Key> keys;
    keys.reserve(nortak::UsedSlots);
    for (int slot = 0; slot < nortak::UsedSlots; ++slot) {
        if (!slotInUse(record, slot))
            continue;
        const std::uint8_t *code = record.data() + nortakSlotOffset(slot);
        // The slot number becomes four BCD nibbles. For example, slot 1230 gives high 0x12 and low
        // 0x30, and zeroNibblesAsA turns these into 0x12 and 0x3A.
        const auto high = static_cast<std::uint8_t>((slot / 1000) << 4 | (slot / 100 % 10));
        const auto low = static_cast<std::uint8_t>((slot / 10 % 10) << 4 | (slot % 10));
        keys.push_back({zeroNibblesAsA(code[2]), zeroNibblesAsA(code[1]), zeroNibblesAsA(code[0]), zeroNibblesAsA(high),
                        zeroNibblesAsA(low)});
        if (stampsFit)
            image[static_cast<std::size_t>(nortak::StampTable + slot)] = stamp;
    }
    // std::array compares lexicographically, so the key's byte order is the sort order.
    std::sort(keys.begin(), keys.end());

    if (listFits) {
        std::uint8_t *entry = image.data() + nortak::PackedList;
        for (const Key &key : keys) {
            // This undoes the key's reordering, so each entry holds code bytes 0,1,2 and then the
            // two number bytes, all with zero nibbles written as 0xA.
            entry[0] = key[2];
            entry[1] = key[1];
            entry[2] = key[0];
            entry[3] = key[3];
            entry[4] = key[4];
            entry += nortak::PackedEntrySize;
        }
    }
    if (fitsIn(image.size(), nortak::ListCount, 2)) {
        // The count word holds the number of entries minus one, and 0 for an empty list, so one
        // entry and none both write 0. For example, 4000 entries give 3999 = 0x0F9F, written as
        // 0x9F and then 0x0F.
        const int count = keys.empty() ? 0 : static_cast<int>(keys.size()) - 1;
        image[nortak::ListCount] = static_cast<std::uint8_t>(count & 0xFF);
        image[nortak::ListCount + 1] = static_cast<std::uint8_t>(count >> 8);
    }
}

bool userBit(const NortakRecord &record, int arrayOffset, int bitIndex)
{
    if (!validBit(arrayOffset, bitIndex))
        return false;
    // For example, bit 10 is bit 2 of byte 1.
    return (record[static_cast<std::size_t>(arrayOffset + bitIndex / 8)] >> (bitIndex % 8) & 1) != 0;
}

bool setUserBit(NortakRecord &record, int arrayOffset, int bitIndex, bool on)
{
    if (!validBit(arrayOffset, bitIndex))
        return false;
    std::uint8_t &byte = record[static_cast<std::size_t>(arrayOffset + bitIndex / 8)];
    const auto mask = static_cast<std::uint8_t>(1u << (bitIndex % 8));
    byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
    return true;
}

bool passwordRight(const NortakRecord &record, int arrayOffset, int user)
{
    // user - 1 puts user 1 at bit 0; user 0 becomes index -1, so it reads false and is not
    // written.
    return userBit(record, arrayOffset, user - 1);
}

bool setPasswordRight(NortakRecord &record, int arrayOffset, int user, bool on)
{
    return setUserBit(record, arrayOffset, user - 1, on);
}

bool outputPermission(const NortakRecord &record, int arrayOffset, int user)
{
    // No offset is applied, so user 0 ("Master") is bit 0.
    return userBit(record, arrayOffset, user);
}

bool setOutputPermission(NortakRecord &record, int arrayOffset, int user, bool on)
{
    return setUserBit(record, arrayOffset, user, on);
}

int userExpiry(const NortakRecord &record, int user)
{
    if (!validUser(user))
        return -1;
    const auto at = static_cast<std::size_t>(expiryOffset(user));
    // High byte first, so bytes 0x01 0x2C read as 300 hours.
    return record[at] << 8 | record[at + 1];
}

bool setUserExpiry(NortakRecord &record, int user, int hours)
{
    // Hours of 65536 or more are refused rather than truncated.
    if (!validUser(user) || hours < 0 || hours > 0xFFFF)
        return false;
    const auto at = static_cast<std::size_t>(expiryOffset(user));
    record[at] = static_cast<std::uint8_t>(hours >> 8);
    record[at + 1] = static_cast<std::uint8_t>(hours & 0xFF);
    return true;
}

} // namespace qel::editor
