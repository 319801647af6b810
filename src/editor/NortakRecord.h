#pragma once

#include "editor/RecordMapping.h"

#include <QTime>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// QEL Nortak's configuration image and editor record. The model has a 24-bit
// address space of its own: the image is far larger than the common family's,
// and the record gathers it into one compact structure that its pages and its
// online frame address by record offset. Most of the mapping is a table of
// plain rows read both ways, as for the other models; the panel users travel
// as a packed, sorted list that NortakUsers.h unpacks into a slot table.
namespace qel::editor {

constexpr int kNortakImageSize = 254241;
constexpr int kNortakRecordSize = 46698;

// A fixed-size array: copying is one memcpy and == compares the bytes.
using NortakRecord = std::array<std::uint8_t, kNortakRecordSize>;

// One run of bytes between the record and the image. Same meaning as the
// common family's rows, without conditions: this model has no firmware
// variations.
struct NortakMappingRow {
    int record;
    int image;
    int length;
    MapDirection direction = MapDirection::Both;
};

// Every plain row in the order they apply (a later row overwrites what an
// earlier one wrote). The user code table, the user stamp table and the
// packed list count are not here: see NortakUsers.h.
std::span<const NortakMappingRow> nortakMappingTable();

// A packed user-list entry that could not be loaded.
struct SkippedUserEntry {
    enum class Reason : std::uint8_t {
        NotANumber,     // a nibble of the user number is no digit
        NumberTooLarge, // a user number of 4000 or more
    };
    int index; // entry index, 0 at image 8960
    Reason reason;
    int number; // the decoded number (NumberTooLarge), else -1

    friend bool operator==(const SkippedUserEntry &, const SkippedUserEntry &) = default;
};

struct UserListReport {
    // Entries read before the end mark (at most 4000), skipped ones included.
    int entries = 0;
    std::vector<SkippedUserEntry> skipped;
};

// Image -> record: zero-fills the record, applies the rows in order (so the
// mode bytes of outputs 2..17 come from their copy at 8613, not from
// 565..580), then unpacks the user list into the slot table. An image
// shorter than kNortakImageSize loads only what it holds.
UserListReport nortakImageToRecord(std::span<const std::uint8_t> image, NortakRecord &record);

// Record -> image, onto the client's current image (as last read from the
// panel or stored): every byte that no row writes keeps its value, so an
// upload never sends zeros over settings this editor does not show. The
// image-to-record-only rows are the panel's own and leave as zero. The
// packed list (20480 bytes from 8960) and the user stamp table (4096 bytes
// from 241048) are rebuilt from zero, stamped with the minute of
// `localTime`, and the list count is written at 3866. The image must hold
// kNortakImageSize bytes; rows past a shorter image's end are skipped.
void nortakRecordToImage(const NortakRecord &record, std::span<std::uint8_t> image, const QTime &localTime);

} // namespace qel::editor
