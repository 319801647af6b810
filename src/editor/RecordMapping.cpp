#include "editor/RecordMapping.h"

#include "base/ModelCatalogue.h"

#include <algorithm>
#include <cstring>

namespace qel::editor {
namespace {

using namespace qel::model;

// Model families the rows name. The models with the extended memory (wireless
// zones, keypad partitions, Trelvo options) are QEL Mezvin and QEL Drumel;
// QEL Fosken shares part of that memory, some of it only from firmware 5.00.
bool isMezvinOrDrumel(std::uint8_t m)
{
    return m == QELMezvin || m == QELDrumel;
}
bool isExtendedFamily(std::uint8_t m)
{
    return isMezvinOrDrumel(m) || m == QELFosken;
}

bool always(std::uint8_t, std::uint8_t)
{
    return true;
}
bool mezvinDrumel(std::uint8_t m, std::uint8_t)
{
    return isMezvinOrDrumel(m);
}
bool notMezvinDrumel(std::uint8_t m, std::uint8_t)
{
    return !isMezvinOrDrumel(m);
}
bool extendedFamily(std::uint8_t m, std::uint8_t)
{
    return isExtendedFamily(m);
}
bool notExtendedFamily(std::uint8_t m, std::uint8_t)
{
    return !isExtendedFamily(m);
}
bool stayArray(std::uint8_t m, std::uint8_t fw)
{
    return isMezvinOrDrumel(m) || (m == QELFosken && fw >= 0x50);
}
bool mezvinDrumelAfter26(std::uint8_t m, std::uint8_t fw)
{
    return isMezvinOrDrumel(m) && fw > 0x26;
}
bool mezvinDrumelFrom30(std::uint8_t m, std::uint8_t fw)
{
    return isMezvinOrDrumel(m) && fw >= 0x30;
}
bool foskenFrom50(std::uint8_t m, std::uint8_t fw)
{
    return m == QELFosken && fw >= 0x50;
}
bool fosken(std::uint8_t m, std::uint8_t)
{
    return m == QELFosken;
}
bool statusByteAt1792(std::uint8_t m, std::uint8_t)
{
    return m == QELPirano || isExtendedFamily(m) || m == QELHostra;
}
bool lupard(std::uint8_t m, std::uint8_t)
{
    return m == QELLupard;
}
bool kelmorLupard(std::uint8_t m, std::uint8_t)
{
    return m == QELKelmor || m == QELLupard;
}
bool hostra(std::uint8_t m, std::uint8_t)
{
    return m == QELHostra;
}

constexpr MapDirection ImageOnly = MapDirection::ImageToRecordOnly;

// QEL Galvir, the GPRS communicator, keeps its whole configuration in the
// first 512 bytes.
const MappingRow kGalvirRows[] = {
    {0, 0, 512, always},
};

const MappingRow kRows[] = {
    {0, 0, 192, always},
    {192, 192, 8, always},
    {200, 200, 8, always},
    {208, 240, 8, mezvinDrumel},
    {208, 208, 8, notMezvinDrumel},
    {216, 248, 8, mezvinDrumel},
    {216, 216, 8, notMezvinDrumel},
    {224, 224, 8, always},
    {232, 232, 8, always},
    // Fifteen zone bit arrays of 8 bytes (partitions A..D, zone flags and
    // types), contiguous on both sides.
    {240, 256, 15 * 8, always},
    {360, 512, 8, always},
    {1773, 520, 1, always},
    {1880, 527, 8, extendedFamily},
    {2543, 8928, 8, extendedFamily},
    {2551, 8936, 8, extendedFamily},
    {2559, 8944, 3, extendedFamily},
    {1880, 529, 8, notExtendedFamily},
    {2563, 376, 8, stayArray},
    {2627, 10256, 8, mezvinDrumel},
    {2635, 28512, 610, mezvinDrumel},
    {3245, 9973, 1, mezvinDrumel},
    {3246, 10267, 1, mezvinDrumel},
    {3247, 10268, 4, mezvinDrumelAfter26},
    {3253, 10272, 8, mezvinDrumelFrom30},
    {2627, 8948, 8, foskenFrom50},
    {2562, 1792, 1, statusByteAt1792},
    {2562, 1824, 1, lupard},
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
    {2310, 1400, 1, kelmorLupard},
    // The extended family keeps these 16 bytes elsewhere: this row replaces
    // record 395..410 of the row at 392.
    {395, 8613, 16, extendedFamily},
    {1888, 8192, 180, extendedFamily},
    {2068, 8372, 120, extendedFamily},
    {2188, 8492, 60, extendedFamily},
    {2248, 8552, 4, extendedFamily},
    {2252, 8556, 57, extendedFamily},
    {2309, 8679, 1, extendedFamily},
    {2311, 8682, 16, extendedFamily},
    {2327, 8776, 16, mezvinDrumel},
    {2327, 8776, 152, fosken},
    {2310, 8698, 1, extendedFamily},
    {2479, 8699, 64, extendedFamily},
    {2310, 216, 1, hostra},
    {1004, 5375, 1, always},
    {1517, 5888, 255, always},
    {2571, 8949, 28, mezvinDrumel},
    {2599, 9461, 28, mezvinDrumel},
    {3251, 10280, 2, mezvinDrumelFrom30},
};

bool fits(const MappingRow &row, std::size_t imageSize)
{
    return row.record >= 0 && row.image >= 0 && row.length > 0 && row.record + row.length <= kEditorRecordSize &&
           static_cast<std::size_t>(row.image) + static_cast<std::size_t>(row.length) <= imageSize;
}

} // namespace

std::span<const MappingRow> mappingTable(std::uint8_t model)
{
    if (model == QELGalvir)
        return kGalvirRows;
    return kRows;
}

std::vector<MappingRow> mappingRowsFor(std::uint8_t model, std::uint8_t firmware)
{
    std::vector<MappingRow> rows;
    for (const MappingRow &row : mappingTable(model)) {
        if (row.applies(model, firmware))
            rows.push_back(row);
    }
    return rows;
}

void ImagemParaRegistro(std::span<const std::uint8_t> image, EditorRecord &record, std::uint8_t model,
                        std::uint8_t firmware)
{
    for (const MappingRow &row : mappingRowsFor(model, firmware)) {
        if (fits(row, image.size()))
            std::memcpy(record.data() + row.record, image.data() + row.image, static_cast<std::size_t>(row.length));
    }
}

void RegistroParaImagem(const EditorRecord &record, std::span<std::uint8_t> image, std::uint8_t model,
                        std::uint8_t firmware)
{
    std::fill(image.begin(), image.end(), std::uint8_t{0});
    for (const MappingRow &row : mappingRowsFor(model, firmware)) {
        if (row.direction == MapDirection::Both && fits(row, image.size()))
            std::memcpy(image.data() + row.image, record.data() + row.record, static_cast<std::size_t>(row.length));
    }
}

} // namespace qel::editor
