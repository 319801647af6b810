#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The two byte layouts of a panel configuration: the image (the panel's
// configuration memory, addressed by panel address, as the link transfers it
// and the database stores it) and the editor record (the compact working
// structure the pages read and write).
namespace qel::editor {

constexpr int kConfigImageSize = 29183;
constexpr int kEditorRecordSize = 3261;

using ConfigImage = std::vector<std::uint8_t>;
using EditorRecord = std::array<std::uint8_t, kEditorRecordSize>;

// An image of the common family's size, all zero.
inline ConfigImage emptyImage()
{
    return ConfigImage(kConfigImageSize, 0);
}

// The chime bit array (one bit per zone) lives at kChime. Older images kept it
// nowhere the mapping reaches on some models, so the record carries a copy of
// its first six bytes at kChimeShadow; a stored record whose chime bytes are
// zero takes them back from the copy.
constexpr int kChime = 1880;
constexpr int kChimeShadow = 368;
constexpr int kChimeShadowLength = 6;

// Copies record bytes kChime.. into kChimeShadow.. (before a store).
void CopiaSombraChime(EditorRecord &record);
// For each of the six bytes: a zero chime byte takes a non-zero shadow byte
// (after a read).
void RecuperaSombraChime(EditorRecord &record);

} // namespace qel::editor
