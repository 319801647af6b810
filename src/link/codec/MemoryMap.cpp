/*
 * Describes the panel memory as two constant tables of rows. Each row is keyed by a memory area or
 * an editor page, limited to a set of models and a firmware span, and gives one inclusive address
 * range. select resolves a key for one model and firmware: if any row of that key names the model,
 * only the model's own rows count; otherwise only the rows without models do. Table order is kept,
 * so a result list is already in transfer order. The image helpers take each area's base and size
 * from the model catalogue, and checkRangesFitImage tests a range list against them.
 */
#include "link/codec/MemoryMap.h"

#include "base/ModelCatalogue.h"

#include <algorithm>
#include <array>
#include <span>

namespace qel::link {
namespace {

// The models a row applies to. A row without models applies to every model
// that no row of the same area or page names: a model is listed where its
// ranges differ from the common family's.
struct Models {
    // Up to four model codes, filled from slot 0. Unused slots stay 0, so a row that names no
    // model has all four slots at 0.
    std::array<std::uint8_t, 4> codes{};
    // Only the first slot is tested, because every set below fills its slots from the front; a 0
    // there means the row names no model.
    constexpr bool others() const { return codes[0] == 0; }
    constexpr bool has(std::uint8_t model) const
    {
        // The model != 0 test keeps model 0 from matching the zero padding of a part-filled set
        // (m52_54 has two zero slots) or of kOthers.
        return std::find(codes.begin(), codes.end(), model) != codes.end() && model != 0;
    }
};

// kOthers has every slot at 0, so has() is false for every model and others() is true.
constexpr Models kOthers{};
constexpr Models m37{{model::QELNortak}};
constexpr Models m81{{model::QELGalvir}};
constexpr Models m30{{model::QELPirano}};
constexpr Models m48{{model::QELCorvia}};
constexpr Models m65{{model::QELFosken}};
constexpr Models m97{{model::QELHostra}};
constexpr Models m52_54{{model::QELMezvin, model::QELDrumel}};
constexpr Models m46_49_50{{model::QELJovrak, model::QELKelmor, model::QELLupard}};
constexpr Models m49_50{{model::QELKelmor, model::QELLupard}};
constexpr Models m46_50_65{{model::QELJovrak, model::QELLupard, model::QELFosken}};

// Firmware versions a row applies to: min <= Fw < below.
struct Firmware {
    // Half-open span: the defaults 0 and 256 admit every firmware byte from 0 to 255.
    int min = 0;
    int below = 256;
    constexpr bool has(std::uint8_t fw) const { return fw >= min && fw < below; }
};
constexpr Firmware kAnyFw{};
// The upper bound of 256 keeps firmware 0xFF inside the span.
constexpr Firmware fwFrom(int v)
{
    return {v, 256};
}
// The bound is exclusive: fwBelow(0x27) admits 0x00 to 0x26 and leaves 0x27 to the next row.
constexpr Firmware fwBelow(int v)
{
    return {0, v};
}
// With fwFrom(0x30) and fwBelow(0x27), fwBetween(0x27, 0x30) makes exactly one of the three 10256
// rows apply to any firmware: for example, 0x2F gets 10256-10271.
constexpr Firmware fwBetween(int from, int below)
{
    return {from, below};
}

struct MapRow {
    // Area rows and page rows live in separate tables, so area values (0 to 3) and page numbers (1
    // to 22) never meet in one lookup.
    int key; // the MemoryArea, or the page number
    Models models;
    // first and last are inclusive. A row with first > last, such as {1, 0}, gives no range but
    // still counts as naming its models, so those models get nothing in place of the others rows.
    std::uint32_t first;
    std::uint32_t last;
    Firmware fw = kAnyFw;
    // Copied into the AddressRange as it is; select does not check it.
    int readExtra = 0;
};

// Keys are plain ints so that area rows and page rows can share MapRow.
constexpr int kConfig = static_cast<int>(MemoryArea::Configuration);
constexpr int kDevices = static_cast<int>(MemoryArea::Devices);
constexpr int kEvents = static_cast<int>(MemoryArea::Events);
constexpr int kMessages = static_cast<int>(MemoryArea::Messages);

// Whole-memory maps, in transfer order. The common first ranges R1, R2, R3:
// R1 0-255 on 52/54, else 0-239; R2 256-383 on 52/54 and on 65 from Fw 0x50,
// else 256-375; R3 512-706 on 48, 512-760 on 30/46/49/50/52/54/65/97, else
// 512-700.
constexpr MapRow kAreaRows[] = {
    // Configuration
    {kConfig, m37, 512, 760},
    {kConfig, m37, 1024, 1554},
    {kConfig, m37, 1776, 1781},
    {kConfig, m37, 1805, 1887},
    {kConfig, m37, 2048, 3007},
    {kConfig, m37, 3073, 3104},
    {kConfig, m37, 3328, 3353},
    {kConfig, m37, 3866, 3867},
    {kConfig, m37, 8613, 8646},
    {kConfig, m37, 8679, 8715},
    {kConfig, m37, 8944, 8948},
    {kConfig, m37, 8960, 29439},
    {kConfig, m37, 29440, 43775},
    {kConfig, m37, 44288, 48383},
    {kConfig, m37, 232088, 241048},
    {kConfig, m37, 241048, 245144},
    {kConfig, m37, 245144, 252312},
    {kConfig, m37, 252824, 253258},
    {kConfig, m37, 253272, 253706},
    {kConfig, m37, 253720, 254239},
    {kConfig, m37, 5888, 6142},

    {kConfig, m81, 0, 271},

    {kConfig, m30, 0, 239},
    {kConfig, m30, 256, 375},
    {kConfig, m30, 512, 760},
    {kConfig, m30, 1024, 1554},
    {kConfig, m30, 1776, 1781},
    {kConfig, m30, 1792, 1793},
    {kConfig, m30, 5888, 6142},

    {kConfig, m46_49_50, 0, 239},
    {kConfig, m46_49_50, 256, 375},
    {kConfig, m46_49_50, 512, 760},
    {kConfig, m46_49_50, 1024, 1554},
    {kConfig, m46_49_50, 1776, 1781},
    {kConfig, m46_49_50, 1824, 1824},
    {kConfig, m46_49_50, 5888, 6142},

    {kConfig, m97, 0, 239},
    {kConfig, m97, 256, 375},
    {kConfig, m97, 512, 760},
    {kConfig, m97, 1024, 1554},
    {kConfig, m97, 1776, 1781},
    {kConfig, m97, 1792, 1792},
    {kConfig, m97, 5888, 6142},

    {kConfig, m52_54, 0, 255},
    {kConfig, m52_54, 256, 383},
    {kConfig, m52_54, 512, 760},
    {kConfig, m52_54, 1024, 1554},
    {kConfig, m52_54, 1776, 1781},
    {kConfig, m52_54, 1792, 1792},
    {kConfig, m52_54, 8372, 8553},
    {kConfig, m52_54, 8678, 8959},
    {kConfig, m52_54, 8949, 8977},
    {kConfig, m52_54, 9461, 9489},
    {kConfig, m52_54, 9973, 9973},
    {kConfig, m52_54, 10256, 10281, fwFrom(0x30)},
    {kConfig, m52_54, 10256, 10271, fwBetween(0x27, 0x30)},
    {kConfig, m52_54, 10256, 10267, fwBelow(0x27)},
    {kConfig, m52_54, 28512, 29121},
    {kConfig, m52_54, 5888, 6142},

    {kConfig, m65, 0, 239},
    {kConfig, m65, 256, 383, fwFrom(0x50)},
    {kConfig, m65, 256, 375, fwBelow(0x50)},
    {kConfig, m65, 512, 760},
    {kConfig, m65, 1024, 1554},
    {kConfig, m65, 1776, 1781},
    {kConfig, m65, 1792, 1792},
    {kConfig, m65, 8192, 8644},
    {kConfig, m65, 8678, 8959},
    {kConfig, m65, 5888, 6142},

    {kConfig, m48, 0, 239},
    {kConfig, m48, 256, 375},
    {kConfig, m48, 512, 706},
    {kConfig, m48, 5888, 6142},

    {kConfig, kOthers, 0, 239},
    {kConfig, kOthers, 256, 375},
    {kConfig, kOthers, 512, 700},
    {kConfig, kOthers, 5888, 6142},

    // Wireless devices
    {kDevices, m37, 134849, 232086},
    {kDevices, m52_54, 20480, 21760},
    {kDevices, m52_54, 28480, 29511},
    {kDevices, m46_50_65, 5344, 5351},
    {kDevices, m46_50_65, 5376, 5886},
    {kDevices, m81, 1, 0}, // none: an empty row marks the model as named
    {kDevices, kOthers, 5376, 5886},

    // Event pointer, then the event buffer. QEL Nortak keeps its pointer where
    // the common family does.
    {kEvents, m52_54, 28446, 28446},
    {kEvents, m52_54, 16384, 18431},
    {kEvents, m81, 1, 0},
    {kEvents, kOthers, 1021, 1021},
    {kEvents, kOthers, 6144, 8191},

    // Display texts. On 46, 49, 50 and 65 the keypad texts run 10 bytes past
    // their stated ranges, and the reads ask for them.
    {kMessages, m37, 48384, 134847},
    {kMessages, m52_54, 22528, 26207},
    {kMessages, m46_49_50, 2048, 5343},
    {kMessages, m46_49_50, 5358, 5372, kAnyFw, 10},
    {kMessages, m46_49_50, 1792, 1807, kAnyFw, 10},
    {kMessages, m65, 2048, 5343},
    {kMessages, m65, 5358, 5372, kAnyFw, 10},
    {kMessages, m65, 8645, 8677, kAnyFw, 10},
    {kMessages, m81, 1, 0},
    {kMessages, kOthers, 2048, 5134},
};

// Editor pages. Single addresses are one-byte ranges.
constexpr MapRow kPageRows[] = {
    // 1 "Geral 1"
    {1, m37, 555, 555},
    {1, m37, 558, 558},
    {1, m37, 675, 681},
    {1, m37, 3328, 3335},
    {1, m52_54, 544, 546},
    {1, m52_54, 555, 555},
    {1, m52_54, 558, 558},
    {1, m52_54, 675, 681},
    {1, m52_54, 8552, 8553},
    {1, m65, 544, 546},
    {1, m65, 555, 555},
    {1, m65, 558, 558},
    {1, m65, 675, 681},
    {1, m65, 8552, 8555},
    {1, kOthers, 544, 546},
    {1, kOthers, 555, 558},
    {1, kOthers, 675, 678},
    {1, kOthers, 680, 680},
    // 2 "Geral 2"
    {2, m37, 553, 553},
    {2, m37, 685, 703},
    {2, m37, 704, 704},
    {2, m37, 8679, 8679},
    {2, m52_54, 553, 553},
    {2, m52_54, 685, 703},
    {2, m52_54, 704, 704},
    {2, m52_54, 8679, 8679},
    {2, m65, 553, 553},
    {2, m65, 685, 703},
    {2, m65, 704, 704},
    {2, m65, 8679, 8679},
    {2, kOthers, 553, 553},
    {2, kOthers, 685, 703},
    // 3 "Geral 3"
    {3, m37, 680, 684},
    {3, m37, 3008, 3008},
    {3, m37, 8948, 8948},
    {3, m52_54, 677, 677},
    {3, m52_54, 680, 683},
    {3, m52_54, 8698, 8698},
    {3, m52_54, 9973, 9973},
    {3, m52_54, 10267, 10271, fwFrom(0x27)},
    {3, m52_54, 10267, 10267, fwBelow(0x27)},
    {3, m65, 678, 678},
    {3, m65, 680, 683},
    {3, m65, 8698, 8698},
    {3, m49_50, 1400, 1400},
    {3, m49_50, 681, 681},
    {3, m49_50, 683, 683},
    {3, kOthers, 216, 216},
    {3, kOthers, 681, 681},
    // 4 "Zonas"
    {4, m37, 554, 554},
    {4, m37, 563, 563},
    {4, m37, 676, 676},
    {4, m37, 2048, 3007},
    {4, m37, 3073, 3104},
    {4, m52_54, 256, 383},
    {4, m52_54, 527, 534},
    {4, m52_54, 554, 554},
    {4, m52_54, 563, 563},
    {4, m52_54, 676, 676},
    {4, m52_54, 684, 684, fwFrom(0x27)},
    {4, m52_54, 8928, 8943},
    {4, m52_54, 10256, 10281, fwFrom(0x30)},
    {4, m52_54, 10256, 10271, fwBetween(0x27, 0x30)},
    {4, m52_54, 10256, 10267, fwBelow(0x27)},
    {4, m65, 256, 383, fwFrom(0x50)},
    {4, m65, 256, 375, fwBelow(0x50)},
    {4, m65, 527, 534},
    {4, m65, 554, 554},
    {4, m65, 563, 563},
    {4, m65, 676, 676},
    {4, m65, 8928, 8943},
    {4, m65, 8948, 8955, fwFrom(0x50)},
    {4, kOthers, 256, 375},
    {4, kOthers, 527, 534},
    {4, kOthers, 554, 554},
    {4, kOthers, 563, 563},
    {4, kOthers, 676, 676},
    // 5 "Senhas"
    {5, m37, 3866, 3867},
    {5, m37, 8960, 29439},
    {5, m37, 29440, 43775},
    {5, m37, 44288, 48383},
    {5, m37, 241048, 245143},
    {5, m37, 253728, 254239},
    {5, kOthers, 0, 239},
    // 6 "Senhas 4P"
    {6, m52_54, 0, 207},
    {6, m52_54, 224, 255},
    {6, m52_54, 1794, 1801},
    {6, m52_54, 8372, 8551},
    {6, kOthers, 0, 239},
    {6, kOthers, 8192, 8612},
    // 7 "Comunicação"
    {7, m37, 520, 520},
    {7, m37, 552, 552},
    {7, m37, 560, 562},
    {7, m37, 679, 679},
    {7, m37, 1492, 1492},
    {7, m37, 3337, 3352},
    {7, kOthers, 512, 519},
    {7, kOthers, 520, 520},
    {7, kOthers, 535, 536},
    {7, kOthers, 547, 547},
    {7, kOthers, 552, 552},
    {7, kOthers, 560, 562},
    {7, kOthers, 584, 674},
    {7, kOthers, 559, 559},
    {7, kOthers, 679, 679},
    {7, kOthers, 1492, 1492},
    // 8 "PGM"
    {8, m37, 564, 566},
    {8, m37, 8613, 8646},
    {8, m37, 8682, 8715},
    {8, m37, 8944, 8944},
    {8, kOthers, 564, 565},
    // 9 "PGM19"
    {9, m37, 564, 566},
    {9, m37, 8613, 8644},
    {9, m37, 8682, 8697},
    {9, m37, 8944, 8944},
    {9, m52_54, 564, 566},
    {9, m52_54, 8613, 8644},
    {9, m52_54, 8682, 8697},
    {9, m52_54, 8944, 8946},
    {9, m65, 564, 566},
    {9, m65, 8613, 8644},
    {9, m65, 8682, 8697},
    {9, m65, 8944, 8946},
    {9, kOthers, 564, 565},
    // 10 "Bloco PGM"
    {10, m37, 240792, 241047},
    {10, kOthers, 8699, 8762},
    // 11 "PGM de usuário"
    {11, m37, 232088, 240791},
    {11, m37, 245144, 252311},
    {11, m52_54, 8776, 8792},
    {11, kOthers, 8776, 8928},
    // 12 "Cód. Eventos"
    {12, kOthers, 5888, 6142},
    // 13 "Monitoramento IP"
    {13, kOthers, 1024, 1115},
    {13, kOthers, 1156, 1157},
    {13, kOthers, 1164, 1164},
    // 14 "Ethernet"
    {14, m37, 1171, 1190},
    {14, m37, 1192, 1192},
    {14, m37, 1201, 1201},
    {14, m37, 1805, 1887},
    {14, kOthers, 1171, 1190},
    {14, kOthers, 1192, 1192},
    {14, kOthers, 1201, 1201},
    // 15 "GPRS"
    {15, m52_54, 1201, 1201},
    {15, m52_54, 1222, 1291},
    {15, m52_54, 1318, 1387},
    {15, m52_54, 1476, 1484},
    {15, m52_54, 1395, 1395},
    {15, m52_54, 1492, 1493},
    {15, m52_54, 1504, 1604},
    {15, m65, 1201, 1201, fwFrom(0x51)},
    {15, m65, 1222, 1291},
    {15, m65, 1318, 1387},
    {15, m65, 1476, 1484},
    {15, m65, 1395, 1395},
    {15, m65, 1492, 1493},
    {15, m65, 1504, 1604},
    {15, kOthers, 1222, 1291},
    {15, kOthers, 1318, 1387},
    {15, kOthers, 1476, 1484},
    {15, kOthers, 1395, 1395},
    {15, kOthers, 1492, 1493},
    {15, kOthers, 1504, 1604},
    // 16 "Controle Remoto"
    {16, m52_54, 28512, 29121},
    // 17 "Atv/Dtv Programada"
    {17, m37, 544, 546},
    {17, m37, 675, 675},
    {17, m37, 678, 678},
    {17, m37, 683, 683},
    {17, m37, 705, 739},
    {17, m37, 740, 772},
    {17, m37, 3353, 3354},
    {17, m52_54, 544, 546},
    {17, m52_54, 675, 675},
    {17, m52_54, 678, 678},
    {17, m52_54, 684, 684, fwFrom(0x27)},
    {17, m52_54, 705, 739},
    {17, m52_54, 763, 763},
    {17, m52_54, 740, 772},
    {17, m65, 544, 546},
    {17, m65, 675, 675},
    {17, m65, 678, 678},
    {17, m65, 705, 739},
    {17, m65, 763, 763},
    {17, m65, 740, 772},
    {17, kOthers, 705, 739},
    {17, kOthers, 740, 772},
    // 18 "Fuso horário"
    {18, m30, 1492, 1492},
    {18, m30, 1792, 1792},
    {18, m46_49_50, 1824, 1824},
    {18, kOthers, 1792, 1792},
    // 19 (no tab of its own)
    {19, kOthers, 1192, 1192},
    {19, kOthers, 1201, 1201},
    {19, kOthers, 1793, 1847},
    {19, kOthers, 1183, 1190},
    // 20 "Ronda": only QEL Nortak's editor has it, and only its memory
    // reaches these addresses.
    {20, m37, 253720, 253727},
    // 21 "PGM Programada"
    {21, m52_54, 8949, 8977},
    {21, m52_54, 9461, 9489},
    {21, kOthers, 252824, 253258},
    {21, kOthers, 253272, 253706},
    // 22 "Barramento"
    {22, kOthers, 682, 684},
    {22, kOthers, 8768, 8771},
};

// Returns the rows of one key for a model and firmware, in table order. For example, with QEL
// Galvir and kDevices, the {1, 0} row names the model, so named is true; select then skips that
// row as empty and returns nothing. A model that no kConfig row names gets the four others rows:
// 0-239, 256-375, 512-700 and 5888-6142.
RangeList select(std::span<const MapRow> rows, int key, std::uint8_t model, std::uint8_t firmware)
{
    // named ignores firmware and emptiness. A model with rows of the key that its firmware
    // excludes still loses the others rows. Page 20 has no others row, so every model except QEL
    // Nortak gets an empty list.
    const bool named = std::any_of(rows.begin(), rows.end(),
                                   [&](const MapRow &row) { return row.key == key && row.models.has(model); });
    RangeList ranges;
    for (const MapRow &row : rows) {
        // The firmware test and the empty-row test apply to named and others rows alike.
        if (row.key != key || !row.fw.has(firmware) || row.first > row.last)
            continue;
        // A named model never picks up a row without models, and a model that is not named never
        // picks up another model's rows.
        if (named ? row.models.has(model) : row.models.others())
            ranges.push_back({row.first, row.last, row.readExtra});
    }
    return ranges;
}

} // namespace

// The cast gives the same int as the kConfig to kMessages keys of kAreaRows.
RangeList memoryRanges(MemoryArea area, std::uint8_t model, std::uint8_t firmware)
{
    return select(kAreaRows, static_cast<int>(area), model, firmware);
}

RangeList pageRanges(int page, std::uint8_t model, std::uint8_t firmware)
{
    // Out-of-range pages, page 0 included, return an empty list without scanning the table.
    if (page < kFirstPage || page > kLastPage)
        return {};
    return select(kPageRows, page, model, firmware);
}

// Adds each range's last - first + 1, leaving out readExtra. For example, 0-239, 256-375, 512-700
// and 5888-6142 give 240 + 120 + 189 + 255 = 804.
qint64 CalculaTotalBytes(const RangeList &ranges)
{
    qint64 total = 0;
    for (const AddressRange &range : ranges)
        total += range.length();
    return total;
}

AreaImage areaImage(MemoryArea area, std::uint8_t model)
{
    // Every branch reads the same catalogue row, so all the size and base wrappers below go
    // through this one lookup.
    const ModelInfo info = modelInfo(model);
    switch (area) {
    case MemoryArea::Devices:
        return info.devicesImage;
    case MemoryArea::Messages:
        return info.messagesImage;
    // Configuration and Events fall through to the configuration image, so an event transfer lands
    // in that image.
    case MemoryArea::Configuration:
    case MemoryArea::Events:
        break;
    }
    // The configuration image always starts at address 0; only its size comes from the model.
    return {0, info.configImageSize};
}

int configurationImageSize(std::uint8_t model)
{
    return areaImage(MemoryArea::Configuration, model).size;
}

int devicesImageSize(std::uint8_t model)
{
    return areaImage(MemoryArea::Devices, model).size;
}

int messagesImageSize(std::uint8_t model)
{
    return areaImage(MemoryArea::Messages, model).size;
}

// Only devices and messages carry a base of their own; the other two areas always report 0 through
// areaImage.
std::uint32_t devicesBase(std::uint8_t model)
{
    return areaImage(MemoryArea::Devices, model).base;
}

std::uint32_t messagesBase(std::uint8_t model)
{
    return areaImage(MemoryArea::Messages, model).base;
}

// Stops at the first range that does not fit and reports its first and last addresses; an empty
// list always passes.
Status checkRangesFitImage(const RangeList &ranges, MemoryArea area, std::uint8_t model)
{
    const AreaImage image = areaImage(area, model);
    for (const AddressRange &range : ranges) {
        // Ranges starting below the base fail first, so last - base cannot wrap for a range with
        // first <= last. The offset plus readExtra must stay below size. For example, with base
        // 1000 and size 100, the range 1050-1090 with readExtra 10 gives 90 + 10 = 100 and fails;
        // with readExtra 9 it passes.
        if (range.first < image.base || qint64(range.last - image.base) + range.readExtra >= image.size)
            return makeError(
                QStringLiteral("Faixa de endereços %1-%2 fora da memória do modelo").arg(range.first).arg(range.last));
    }
    return {};
}

} // namespace qel::link
