/*
 * Maps the editor's flat record to the panel's memory image and back, through a table of rows that
 * each copy a run of bytes between a record offset and an image offset. A row takes part only when
 * its condition holds; the condition is a catalogue fact about the model and its firmware version.
 * mappingRowsFor filters the table that way, and both copy directions and the layout comparison
 * start from its list. The communicator model has a single row of its own. Table order matters:
 * where rows overlap in the record, the later row's bytes win on read, and only that row writes
 * them back.
 */
#include "editor/RecordMapping.h"

#include "base/ModelCatalogue.h"

#include <algorithm>
#include <cstring>

namespace qel::editor {
namespace {

// Row conditions: the catalogue facts of the model at its firmware version.
bool always(std::uint8_t, std::uint8_t)
{
    return true;
}
bool extended(std::uint8_t m, std::uint8_t)
{
    return modelInfo(m).extendedMemory();
}
bool notExtended(std::uint8_t m, std::uint8_t)
{
    return !modelInfo(m).extendedMemory();
}
bool relocated(std::uint8_t m, std::uint8_t)
{
    return modelInfo(m).relocatedMemory();
}
bool notRelocated(std::uint8_t m, std::uint8_t)
{
    return !modelInfo(m).relocatedMemory();
}
// The extended memory that is not relocated keeps more user PGMs.
bool extendedNotRelocated(std::uint8_t m, std::uint8_t)
{
    const ModelInfo info = modelInfo(m);
    return info.extendedMemory() && !info.relocatedMemory();
}
bool stayZones(std::uint8_t m, std::uint8_t fw)
{
    return firmwareFrom(modelInfo(m).stayZonesFrom, fw);
}
// The wireless-tamper zone array of the extended memory that is not
// relocated comes with the stay zones.
bool tamperAt8948(std::uint8_t m, std::uint8_t fw)
{
    return !modelInfo(m).relocatedMemory() && stayZones(m, fw);
}
bool trelvoOptions(std::uint8_t m, std::uint8_t fw)
{
    return firmwareFrom(modelInfo(m).trelvoOptionsFrom, fw);
}
bool doorOpenZones(std::uint8_t m, std::uint8_t fw)
{
    return firmwareFrom(modelInfo(m).doorOpenZonesFrom, fw);
}
// The address is a template argument, so each address gives its own condition function with the
// row's signature; since a model has one time-zone address, the rows at 1792 and 1824 exclude each
// other.
template <int Address> bool timeZoneAt(std::uint8_t m, std::uint8_t)
{
    return modelInfo(m).timeZoneAddress == Address;
}
template <int Address> bool entradaLigaAt(std::uint8_t m, std::uint8_t)
{
    return modelInfo(m).entradaLigaAddress == Address;
}

// Rows marked this way only fill the record; on write-back their image bytes are set to zero.
constexpr MapDirection ImageOnly = MapDirection::ImageToRecordOnly;

// QEL Galvir, the GPRS communicator, keeps its whole configuration in the
// first 512 bytes.
const MappingRow kGalvirRows[] = {
    {0, 0, 512, always},
};

// Columns: record offset, image offset, length, condition, and an optional direction. Rows that
// share a record offset under conditions that exclude each other (208 under relocated and
// notRelocated, 1880 under extended and notExtended) choose where the model keeps those bytes.
// Rows whose conditions both hold, like 392 and 395 on extended models, overlap and are settled by
// order.
const MappingRow kRows[] = {
    {0, 0, 192, always},
    {192, 192, 8, always},
    {200, 200, 8, always},
    {208, 240, 8, relocated},
    {208, 208, 8, notRelocated},
    {216, 248, 8, relocated},
    {216, 216, 8, notRelocated},
    {224, 224, 8, always},
    {232, 232, 8, always},
    // Fifteen zone bit arrays of 8 bytes (partitions A..D, zone flags and
    // types), contiguous on both sides.
    {240, 256, 15 * 8, always},
    {360, 512, 8, always},
    {1773, 520, 1, always},
    {1880, 527, 8, extended},
    {2543, 8928, 8, extended},
    {2551, 8936, 8, extended},
    {2559, 8944, 3, extended},
    {1880, 529, 8, notExtended},
    {2563, 376, 8, stayZones},
    {2627, 10256, 8, relocated},
    {2635, 28512, 610, relocated},
    {3245, 9973, 1, relocated},
    {3246, 10267, 1, relocated},
    {3247, 10268, 4, trelvoOptions},
    {3253, 10272, 8, doorOpenZones},
    {2627, 8948, 8, tamperAt8948},
    {2562, 1792, 1, timeZoneAt<1792>},
    {2562, 1824, 1, timeZoneAt<1824>},
    {374, 535, 2, always},
    {376, 544, 2, always},
    {378, 546, 1, always},
    {379, 547, 1, always},
    {380, 552, 9, always},
    {389, 561, 2, always},
    {391, 563, 1, always},
    {392, 564, 20, always},
    {412, 584, 1, always},
    {413, 585, 90, always},
    {503, 675, 10, always},
    {513, 685, 8, always},
    {521, 693, 8, always},
    {1772, 704, 1, always},
    {1825, 705, 1, always},
    {1826, 706, 16, always},
    {1842, 722, 1, always},
    {1843, 723, 16, always},
    {1859, 739, 1, always},
    {1860, 740, 20, always},
    {529, 976, 1, always},
    {530, 977, 8, always},
    {550, 1021, 2, always, ImageOnly},
    {552, 1023, 1, always},
    {553, 1024, 4, always},
    {557, 1028, 2, always},
    {559, 1030, 40, always},
    {599, 1070, 4, always},
    {603, 1074, 2, always},
    {605, 1076, 40, always},
    {645, 1116, 40, always},
    {685, 1156, 1, always},
    {686, 1157, 4, always},
    {690, 1164, 1, always},
    // Five 4-byte entries, contiguous on both sides.
    {691, 1171, 5 * 4, always},
    {711, 1192, 1, always},
    {712, 1201, 1, always},
    {713, 1202, 20, always},
    {733, 1222, 16, always},
    {749, 1238, 16, always},
    {765, 1254, 34, always},
    {799, 1288, 4, always},
    {803, 1292, 6, always},
    {809, 1298, 20, always},
    {829, 1318, 16, always},
    {845, 1334, 16, always},
    {861, 1350, 34, always},
    {895, 1384, 4, always},
    {899, 1388, 6, always},
    {905, 1394, 2, always},
    {907, 1396, 20, always},
    {927, 1416, 20, always},
    {947, 1436, 20, always},
    {967, 1456, 20, always},
    {987, 1476, 4, always},
    {991, 1480, 4, always},
    {995, 1484, 1, always},
    {996, 1485, 1, always},
    {997, 1492, 1, always},
    {1774, 1493, 1, always},
    {998, 1776, 6, always, ImageOnly},
    {1775, 1504, 50, always},
    {2310, 1400, 1, entradaLigaAt<1400>},
    // The extended family keeps these 16 bytes elsewhere: this row replaces
    // record 395..410 of the row at 392.
    {395, 8613, 16, extended},
    {1888, 8192, 180, extended},
    {2068, 8372, 120, extended},
    {2188, 8492, 60, extended},
    {2248, 8552, 4, extended},
    {2252, 8556, 57, extended},
    {2309, 8679, 1, extended},
    {2311, 8682, 16, extended},
    {2327, 8776, 16, relocated},
    {2327, 8776, 152, extendedNotRelocated},
    {2310, 8698, 1, entradaLigaAt<8698>},
    {2479, 8699, 64, extended},
    {2310, 216, 1, entradaLigaAt<216>},
    {1004, 5375, 1, always},
    {1517, 5888, 255, always},
    {2571, 8949, 28, relocated},
    {2599, 9461, 28, relocated},
    {3251, 10280, 2, doorOpenZones},
};

bool fits(const MappingRow &row, std::size_t imageSize)
{
    // A row is used only when its whole run lies inside both buffers. An image shorter than 28512
    // + 610 bytes drops the relocated row at 2635 in both directions, and those record bytes keep
    // whatever they held.
    return row.record >= 0 && row.image >= 0 && row.length > 0 && row.record + row.length <= kEditorRecordSize &&
           static_cast<std::size_t>(row.image) + static_cast<std::size_t>(row.length) <= imageSize;
}

} // namespace

std::span<const MappingRow> mappingTable(std::uint8_t model)
{
    // The communicator uses its 512-byte row on every firmware, because that row's condition
    // always holds.
    if (modelInfo(model).communicator)
        return kGalvirRows;
    return kRows;
}

std::vector<MappingRow> mappingRowsFor(std::uint8_t model, std::uint8_t firmware)
{
    std::vector<MappingRow> rows;
    for (const MappingRow &row : mappingTable(model)) {
        // Keeps table order, which both copy directions depend on.
        if (row.applies(model, firmware))
            rows.push_back(row);
    }
    return rows;
}

bool sameRecordLayout(std::uint8_t model, std::uint8_t firmwareA, std::uint8_t firmwareB)
{
    const std::vector<MappingRow> a = mappingRowsFor(model, firmwareA);
    const std::vector<MappingRow> b = mappingRowsFor(model, firmwareB);
    // Directions are compared too, so the same bytes copied only one way count as a different
    // layout; lists of different length differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MappingRow &x, const MappingRow &y) {
        return x.record == y.record && x.image == y.image && x.length == y.length && x.direction == y.direction;
    });
}

void ImagemParaRegistro(std::span<const std::uint8_t> image, EditorRecord &record, std::uint8_t model,
                        std::uint8_t firmware)
{
    for (const MappingRow &row : mappingRowsFor(model, firmware)) {
        // Rows are copied in table order, so on an overlap the later row overwrites the earlier
        // one. On an extended model, record 395..410 end up holding image 8613..8628, not
        // 567..582.
        if (fits(row, image.size()))
            std::memcpy(record.data() + row.record, image.data() + row.image, static_cast<std::size_t>(row.length));
    }
}

void RegistroParaImagem(const EditorRecord &record, std::span<std::uint8_t> image, std::uint8_t model,
                        std::uint8_t firmware)
{
    const std::vector<MappingRow> rows = mappingRowsFor(model, firmware);
    // A record byte that two rows fill is the later row's (ImagemParaRegistro
    // reads them in order): only that row writes it back, so the earlier
    // row's image bytes, which the pages never showed, keep their value.
    std::vector<int> lastRow(kEditorRecordSize, -1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!fits(rows[r], image.size()))
            continue;
        // Rows that fail fits claim no bytes, so they never take a byte away from a row that fits.
        for (int i = 0; i < rows[r].length; ++i)
            lastRow[static_cast<std::size_t>(rows[r].record + i)] = static_cast<int>(r);
    }
    // With rows 392 and 395 on an extended model, record 395..410 belong to row 395. Row 392 then
    // writes only image 564..566 (record 392..394) and 583 (record 411), and image 567..582 keep
    // the values the panel sent.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const MappingRow &row = rows[r];
        if (!fits(row, image.size()))
            continue;
        for (int i = 0; i < row.length; ++i) {
            std::uint8_t &target = image[static_cast<std::size_t>(row.image + i)];
            // An image-only row zeroes its image bytes whether or not it owns the record byte; a
            // two-way row that does not own the byte leaves its image byte untouched.
            if (row.direction != MapDirection::Both)
                target = 0;
            else if (lastRow[static_cast<std::size_t>(row.record + i)] == static_cast<int>(r))
                target = record[static_cast<std::size_t>(row.record + i)];
        }
    }
}

} // namespace qel::editor
