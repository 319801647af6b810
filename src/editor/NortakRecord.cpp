#include "editor/NortakRecord.h"

#include "editor/NortakUsers.h"

#include <algorithm>
#include <cstring>

namespace qel::editor {
namespace {

constexpr MapDirection ImageOnly = MapDirection::ImageToRecordOnly;

// The image addresses these rows cover: 520, 544..546, 552..555, 558,
// 560..580, 675..700, 704..759, 1024..1156 (1116..1155 no page shows),
// 1164, 1171..1190, 1192, 1201..1485, 1492..1493, 1504..1553, 1776..1781
// (written back as zero), 1792, 1805..1836, 1856..1887, 2048..2335,
// 2560..3008, 3073..3104, 3328..3335, 3337..3352, 8613..8628, 8631..8646,
// 8679, 8682..8697, 8700..8715, 8944, 8948, 29440..43775, 44288..44799,
// 232088..241047, 245144..253257, 253272..253705 and 253720..254239. The
// user list's own areas (the count word at 3866, the packed list
// 8960..29439 and the stamp table 241048..245143) are NortakUsers' work.
const NortakMappingRow kRows[] = {
    {0, 675, 10},     // general flag bytes
    {10, 555, 1},     // siren time
    {11, 558, 1},     // exit time
    {12, 3328, 8},    // entry time of partitions A..H, one byte each
    {20, 553, 1},     // sensor wiring
    {21, 704, 1},     // output current
    {22, 8679, 1},    // periodic supervision
    {23, 685, 8},     // opening events enabled
    {31, 693, 8},     // closing events enabled
    {46696, 8948, 1}, // RF modulation
    {39, 3008, 1},    // "Entrada Liga" zone
    // Zone bit arrays of 32 bytes (250 zones): partitions A..H and Stay,
    // then Rápida, Inteligente, Silenciosa, NA, Ativa, the eight zone types
    // and Chime; contiguous on both sides.
    {41, 2048, 9 * 32},
    {329, 2560, 14 * 32},
    {45756, 3073, 32}, // Ronda zones
    {777, 554, 1},     // triggers to cancel a zone
    {778, 563, 1},     // smart-zone time
    // User rights, 512 bytes each: partitions A..H, "Permite Ativar",
    // "Permite Desativar" and "Bypass", contiguous on both sides.
    {13067, 29440, 11 * 512},
    {18699, 44288, 512},   // "Stay"
    {45244, 253728, 512},  // "Ronda"
    {19211, 35072, 8192},  // user expiry times
    {27403, 43264, 512},   // "Permanente"
    {27915, 3337, 16},     // monitoring accounts 0..7
    {27931, 560, 1},       // periodic test interval
    {27932, 561, 2},       // periodic test time: hour, minute
    {27935, 552, 1},       // report mode
    {27934, 520, 1},       // AC failure report time
    {28035, 1164, 1},      // IP monitoring flags
    {28037, 1024, 4},      // server 1 IP address
    {28041, 1028, 2},      // server 1 port
    {28043, 1030, 40},     // server 1 DNS name
    {28083, 1070, 4},      // server 2 IP address
    {28087, 1074, 2},      // server 2 port
    {28089, 1076, 40},     // server 2 DNS name
    {28129, 1116, 40},     // no page shows it
    {28036, 1156, 1},      // communication priority
    {27936, 1201, 1},      // Ethernet flags
    {27937, 1171, 5 * 4},  // Ethernet local IP, mask, gateway, DNS 1, DNS 2
    {27957, 1192, 1},      // Ethernet link test
    {27970, 1805, 32},     // WiFi SSID
    {28003, 1856, 32},     // WiFi password
    {28169, 1202, 20},     // no page shows it
    {28189, 1222, 16},     // chip 1 login
    {28205, 1238, 16},     // chip 1 password
    {28221, 1254, 34},     // chip 1 APN
    {28255, 1288, 4},      // chip 1 PIN
    {28259, 1292, 6},      // no page shows it
    {28265, 1298, 20},     // no page shows it
    {28285, 1318, 16},     // chip 2 login
    {28301, 1334, 16},     // chip 2 password
    {28317, 1350, 34},     // chip 2 APN
    {28351, 1384, 4},      // chip 2 PIN
    {28355, 1388, 6},      // no page shows it
    {28361, 1394, 2},      // the second byte is the GPRS link test
    {28363, 1396, 4 * 20}, // no page shows them
    {28443, 1476, 4},      // GPRS DNS 1
    {28447, 1480, 4},      // GPRS DNS 2
    {28451, 1484, 1},      // GPRS reconnection time
    {28452, 1485, 1},      // no page shows it
    {28453, 1492, 1},      // GPRS, SMS and smartphone flags
    {28460, 1493, 1},      // SMS events
    {28454, 1776, 6, ImageOnly},
    {28461, 1504, 50}, // SMS telephone numbers
    {28511, 544, 2},   // always 0 (the arming page clears it)
    {28513, 546, 1},   // inactivity time
    {28515, 705, 1},   // arming days
    {28516, 706, 16},  // arming times
    {28532, 722, 1},   // disarming days
    {28533, 723, 16},  // disarming times
    {28514, 739, 1},   // date and time synchronisation interval
    {28549, 740, 20},  // holidays
    {28569, 1792, 1},  // time zone
    {28603, 8944, 1},  // partitions of output 1
    // Output 1's byte, then the mode bytes of outputs 2..17; the panel keeps
    // those 16 bytes at 8613 too, and that copy, applied later, is the one
    // the record holds. Both copies leave with the record's bytes.
    {28586, 564, 17},
    {28587, 8613, 16},
    {28570, 8682, 16},     // event bytes of outputs 2..17
    {45796, 8700, 16},     // event bytes of outputs 18..33
    {45812, 8631, 16},     // mode bytes of outputs 18..33
    {28604, 240792, 256},  // PGM zone blocks
    {28860, 232088, 8704}, // users allowed per wired output
    {37564, 245144, 7680}, // users allowed per wireless output
    {45788, 253720, 8},    // patrol times
    {45828, 252824, 434},  // weekly output switch-on times
    {46262, 253272, 434},  // weekly output switch-off times
};

bool fits(const NortakMappingRow &row, std::size_t imageSize)
{
    return row.record >= 0 && row.image >= 0 && row.length > 0 && row.record + row.length <= kNortakRecordSize &&
           static_cast<std::size_t>(row.image) + static_cast<std::size_t>(row.length) <= imageSize;
}

} // namespace

std::span<const NortakMappingRow> nortakMappingTable()
{
    return kRows;
}

UserListReport nortakImageToRecord(std::span<const std::uint8_t> image, NortakRecord &record)
{
    record.fill(0);
    for (const NortakMappingRow &row : kRows) {
        if (fits(row, image.size()))
            std::memcpy(record.data() + row.record, image.data() + row.image, static_cast<std::size_t>(row.length));
    }
    return unpackUsers(image, record);
}

void nortakRecordToImage(const NortakRecord &record, std::span<std::uint8_t> image, const QTime &localTime)
{
    for (const NortakMappingRow &row : kRows) {
        if (!fits(row, image.size()))
            continue;
        std::uint8_t *target = image.data() + row.image;
        if (row.direction == MapDirection::Both)
            std::memcpy(target, record.data() + row.record, static_cast<std::size_t>(row.length));
        else
            std::fill_n(target, row.length, std::uint8_t{0});
    }
    // An invalid time has no minute; its stamps are 0.
    packUsers(record, image, localTime.isValid() ? localTime.minute() : 0);
}

} // namespace qel::editor
