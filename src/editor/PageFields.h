#pragma once

#include "editor/EditorRecord.h"
#include "editor/ModelRule.h"

#include <cstdint>
#include <span>

// The fields of the general and zone pages as tables: each row binds one
// control (by its name) to record bytes or bits for the models it applies to.
// A control may have several rows when its place or caption differs by model;
// at most one of them applies to a model.
namespace qel::editor {

// Where a flag that does not apply to a model goes.
enum class Absent : std::uint8_t {
    Hidden,       // hidden, never written
    ShownCleared, // shown unticked and disabled, never written
    Disabled,     // shown as loaded but disabled; written back as loaded
};

// A check box bound to one bit.
struct FlagField {
    const char *control;
    const char *caption;
    int group; // the page's group box, numbered by the page
    int offset;
    int bit;
    ModelRule models = allModels();
    Absent absent = Absent::Hidden;
};

// A spin edit bound to one byte (or two, high byte first).
struct ByteField {
    const char *control;
    const char *caption;
    int group;
    int offset;
    int minimum;
    int maximum;
    ModelRule models = allModels();
    int width = 1;
    int fallback = 0; // shown where the field does not apply
    Absent absent = Absent::Hidden;
    // False: the row binds nothing; on its models the control is absent in
    // its own way (`absent`, `fallback`) rather than as the first row says.
    bool bound = true;
};

std::span<const FlagField> geral1Flags();
std::span<const ByteField> geral1Bytes();
std::span<const FlagField> geral3Flags();
std::span<const FlagField> zonasFlags();
std::span<const ByteField> zonasBytes();

// The row of `control` that applies to the model, or nullptr.
const FlagField *flagFor(std::span<const FlagField> table, const char *control, std::uint8_t model,
                         std::uint8_t firmware);
const ByteField *byteFor(std::span<const ByteField> table, const char *control, std::uint8_t model,
                         std::uint8_t firmware);

// On any record layout (the common editor's, QEL Nortak's).
bool loadFlag(std::span<const std::uint8_t> record, const FlagField &field);
void saveFlag(std::span<std::uint8_t> record, const FlagField &field, bool on);
int loadBytes(std::span<const std::uint8_t> record, const ByteField &field);
void saveBytes(std::span<std::uint8_t> record, const ByteField &field, int value);

// Digit-nibble byte of one digit 0..9: 0 is kept as 0xA (in the low nibble).
int digitNibbleValue(std::uint8_t byte);
std::uint8_t digitNibbleByte(int value);

} // namespace qel::editor
