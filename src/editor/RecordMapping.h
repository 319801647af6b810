#pragma once

#include "editor/EditorRecord.h"

#include <cstdint>
#include <span>
#include <vector>

// The mapping between the configuration image and the editor record. It is one
// table of rows, each moving a run of bytes; the image-to-record conversion
// reads every row one way and the record-to-image conversion reads the same
// rows the other way, so no row can be right in one direction and wrong in
// the other.
namespace qel::editor {

enum class MapDirection : std::uint8_t {
    Both,
    // Shown by the pages but never written back: these image bytes are the
    // panel's own (read-only memory) and always leave as zero.
    ImageToRecordOnly,
};

// Whether a row applies to a model at a firmware version byte.
using MappingCondition = bool (*)(std::uint8_t model, std::uint8_t firmware);

struct MappingRow {
    int record;
    int image;
    int length;
    MappingCondition applies;
    MapDirection direction = MapDirection::Both;
};

// Every row of every model, in the order they apply (a later row overwrites
// what an earlier one wrote).
std::span<const MappingRow> mappingTable(std::uint8_t model);
// The rows that apply to a model at a firmware version, in order.
std::vector<MappingRow> mappingRowsFor(std::uint8_t model, std::uint8_t firmware);
// Whether a record means the same at both firmware versions: the same rows
// apply.
bool sameRecordLayout(std::uint8_t model, std::uint8_t firmwareA, std::uint8_t firmwareB);

// Image -> record. Record bytes that no row covers are left as they are; the
// image must hold at least kConfigImageSize bytes (rows past its end are
// skipped).
void ImagemParaRegistro(std::span<const std::uint8_t> image, EditorRecord &record, std::uint8_t model,
                        std::uint8_t firmware);
// Record -> image, onto the client's current image (as last read from the
// panel or stored): bytes that no row writes keep their value, so an upload
// changes only what the pages hold. The image-to-record-only rows are the
// panel's own and leave as zero.
void RegistroParaImagem(const EditorRecord &record, std::span<std::uint8_t> image, std::uint8_t model,
                        std::uint8_t firmware);

} // namespace qel::editor
