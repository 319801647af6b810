/*
 * Moves display names between a model's messages memory image and a flat name table. Each of four
 * layouts is a list of runs (table offset, image address, length); makeMap turns a model's layout
 * into a NameTableMap, resolving model-dependent addresses and dropping rows the model lacks, and
 * nameTableMap builds every map once. imageToNameTable and nameTableToStoredImage copy the runs in
 * either direction, nameRows tells the editor which fields each grid shows, and the text helpers
 * convert and check single fields.
 */
#include "records/MessageTables.h"

#include "base/Cp1252.h"
#include "base/Language.h"
#include "base/PanelCodings.h"

#include <array>
#include <cstring>
#include <memory>
#include <span>

namespace qel::records {
namespace {

constexpr int F = kNameFieldBytes;

// Where a layout row takes its panel address from.
enum class Source : std::uint8_t {
    Fixed,
    ModelPanelName,    // ModelInfo::panelNameAddress
    ModelKeypad,       // ModelInfo::keypadMessageAddress; left out when 0
    ModelKeypadSecond, // 16 bytes after it
    EighteenDevices,   // left out unless the model keeps 18 bus-device names
};

// One run of bytes: tableOffset in the name table, address in panel memory (minus the map's base
// it indexes the image) and length in bytes; the address is replaced for the panel-name and keypad
// sources.
struct LayoutRow {
    int tableOffset;
    std::uint32_t address;
    int length;
    Source source = Source::Fixed;
};

// The four layouts, one run of fields per row, in the order they are written
// back to the image.
constexpr LayoutRow kBasic[] = {
    {0 * F, 2048, 64 * F},   // zones 1..64
    {64 * F, 3072, 64 * F},  // users 00..63
    {128 * F, 4112, 16 * F}, // bus devices 1..16
    {144 * F, 4624, 16 * F}, // wireless panic 1..16
    {160 * F, 4880, 16 * F}, // wireless fire 1..16
    {176 * F, 5136, 1},      // a byte carried as it is
    {176 * F + 1, 4368, F},  // panel name
};
constexpr int kBasicSize = 3145;

constexpr LayoutRow kExtended[] = {
    {0 * F, 2048, 64 * F},
    {64 * F, 3072, 64 * F},
    {128 * F, 4112, 16 * F},
    {144 * F, 4624, 45 * F}, // wireless panic 1..45
    {189 * F, 5358, F},      // wireless fire
    {190 * F, 0, F, Source::ModelPanelName},
    // The newer bus's 18 device names, over the 16-name area.
    {191 * F, 4112, 18 * F, Source::EighteenDevices},
    {209 * F, 0, 12, Source::ModelKeypad},
    {209 * F + 12, 0, 12, Source::ModelKeypadSecond},
};
constexpr int kExtendedSize = 3368;

constexpr LayoutRow kRelocated[] = {
    {0 * F, 22528, 64 * F},
    {64 * F, 23552, 64 * F},
    {144 * F, 25104, 60 * F}, // wireless panic 1..60
    {204 * F, 26192, F},      // wireless fire
    // Device names 1..18 (keypads 1..4, receivers 1..4, ...); the panel name
    // shares the bytes of device 17 and is written after them.
    {206 * F, 24592, 18 * F},
    {205 * F, 24848, F}, // panel name
};
constexpr int kRelocatedSize = 3608;
constexpr int kRelocatedKeypad = 224 * F; // kept on the PC only

constexpr LayoutRow kNortak[] = {
    {0, 48384, 250 * F},          // zones 1..250
    {250 * F, 52480, 4096 * F},   // users 0..4095
    {4370 * F, 118416, 1024 * F}, // wireless panic 1..1024
    {5394 * F, 134800, F},        // wireless fire
    {5395 * F, 118400, F},        // panel name
    {5396 * F, 134816, kKeypadFieldBytes},
};
constexpr int kNortakKeypad = 5396 * F;
constexpr int kNortakAppendix = kNortakKeypad + kKeypadFieldBytes;
constexpr int kNortakSize = kNortakAppendix + kNortakAppendixBytes; // 86824

// Any value outside the three named cases falls back to the basic rows, and layoutSize does the
// same.
std::span<const LayoutRow> layoutRows(NameTableLayout layout)
{
    switch (layout) {
    case NameTableLayout::Extended:
        return kExtended;
    case NameTableLayout::Relocated:
        return kRelocated;
    case NameTableLayout::Nortak:
        return kNortak;
    case NameTableLayout::Basic:
        break;
    }
    return kBasic;
}

int layoutSize(NameTableLayout layout)
{
    switch (layout) {
    case NameTableLayout::Extended:
        return kExtendedSize;
    case NameTableLayout::Relocated:
        return kRelocatedSize;
    case NameTableLayout::Nortak:
        return kNortakSize;
    case NameTableLayout::Basic:
        break;
    }
    return kBasicSize;
}

NameTableMap makeMap(std::uint8_t model)
{
    const ModelInfo info = modelInfo(model);
    NameTableMap map;
    map.layout = info.nameTable;
    map.tableSize = layoutSize(info.nameTable);
    map.base = info.messagesImage.base;
    // Transfer and stored sizes start equal; only the Nortak appendix below makes the stored image
    // longer than what goes to the panel.
    map.transferSize = info.messagesImage.size;
    map.storedSize = info.messagesImage.size;
    for (const LayoutRow &row : layoutRows(info.nameTable)) {
        NameTableRow r{row.tableOffset, row.address, row.length};
        switch (row.source) {
        case Source::Fixed:
            break;
        case Source::ModelPanelName:
            r.address = static_cast<std::uint32_t>(info.panelNameAddress);
            break;
        case Source::ModelKeypad:
        case Source::ModelKeypadSecond:
            // A model without a keypad message address gets neither keypad row, so those table
            // bytes stay zero.
            if (info.keypadMessageAddress == 0)
                continue;
            r.address = static_cast<std::uint32_t>(info.keypadMessageAddress) +
                        (row.source == Source::ModelKeypadSecond ? F : 0);
            break;
        case Source::EighteenDevices:
            // This row follows the 16-name row in the list, so when writing back its 18 names
            // overwrite that area.
            if (info.busDeviceNames != 18)
                continue;
            break;
        }
        map.rows.push_back(r);
    }
    if (info.nameTable == NameTableLayout::Nortak) {
        // The appendix is not panel memory: it sits after the transfer bytes in the stored image
        // and after the keypad field in the table.
        map.appendixTableOffset = kNortakAppendix;
        map.appendixImageOffset = map.transferSize;
        map.storedSize = map.transferSize + kNortakAppendixBytes;
    }
    return map;
}

// Copies `length` bytes between two arrays, as far as both reach.
void copyBytes(const QByteArray &from, qsizetype fromOffset, QByteArray &to, qsizetype toOffset, qsizetype length)
{
    if (fromOffset < 0 || toOffset < 0)
        return;
    // Clipped to both arrays: copying 5 bytes from offset 8 of a 10-byte array moves 2; a negative
    // offset or one past the end copies nothing.
    const qsizetype n = std::min({length, from.size() - fromOffset, to.size() - toOffset});
    if (n > 0)
        std::memcpy(to.data() + toOffset, from.constData() + fromOffset, static_cast<std::size_t>(n));
}

qsizetype imageOffset(const NameTableMap &map, const NameTableRow &row)
{
    // An address below the base gives a negative index, which copyBytes skips.
    return static_cast<qsizetype>(row.address) - static_cast<qsizetype>(map.base);
}

// Numbered rows of consecutive fields: fieldRun(3, 210, 5) gives numbers 5, 6 and 7 at fields 210,
// 211 and 212, each F bytes long.
QList<NameRow> fieldRun(int count, int firstField, int firstNumber)
{
    QList<NameRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append({firstNumber + i, (firstField + i) * F, F});
    return rows;
}

QList<NameRow> zoneRows(const ModelInfo &info, int fields)
{
    QList<NameRow> rows;
    // Missing zones are skipped without using up a name, so with zoneCount 3 and zone 2 missing
    // the rows are zones 1, 3 and 4.
    for (int zone = 1; zone <= fields && rows.size() < info.zoneCount; ++zone) {
        if (!info.missingZones.contains(zone))
            rows.append({zone, (zone - 1) * F, F});
    }
    return rows;
}

QList<NameRow> deviceRows(const ModelInfo &info)
{
    const int count = info.busDeviceRows;
    switch (info.nameTable) {
    case NameTableLayout::Basic:
        return fieldRun(std::min(count, 16), 128, 1);
    case NameTableLayout::Extended:
        return info.busDeviceNames == 18 ? fieldRun(std::min(count, 18), 191, 1)
                                         : fieldRun(std::min(count, 16), 128, 1);
    case NameTableLayout::Relocated: {
        // Keypads 1..4 lie in fields 206..209 and receivers 1..4 in 210..213;
        // the page shows as many of each.
        const int each = std::min(count / 2, 4);
        QList<NameRow> rows = fieldRun(each, 206, 1);
        for (const NameRow &r : fieldRun(each, 210, each + 1))
            rows.append(r);
        return rows;
    }
    case NameTableLayout::Nortak:
        break;
    }
    // Nortak device names come from the PC-only appendix, not from panel memory.
    QList<NameRow> rows;
    for (int i = 0; i < std::min(count, kNortakDeviceNames); ++i)
        rows.append({i + 1, kNortakAppendix + i * F, F});
    return rows;
}

} // namespace

const NameTableMap &nameTableMap(std::uint8_t model)
{
    // Maps for all 256 model codes are built on the first call, under the language's once-only
    // static initialization; the array lives on the heap and the returned reference stays valid
    // for the program's life.
    static const auto maps = [] {
        auto all = std::make_unique<std::array<NameTableMap, 256>>();
        for (int code = 0; code < 256; ++code)
            (*all)[static_cast<std::size_t>(code)] = makeMap(static_cast<std::uint8_t>(code));
        return all;
    }();
    return (*maps)[model];
}

QByteArray imageToNameTable(const QByteArray &image, std::uint8_t model)
{
    const NameTableMap &map = nameTableMap(model);
    // Table bytes no row covers, or that the image is too short to supply, stay zero.
    QByteArray table(map.tableSize, '\0');
    for (const NameTableRow &row : map.rows)
        copyBytes(image, imageOffset(map, row), table, row.tableOffset, row.length);
    if (map.appendixTableOffset >= 0)
        copyBytes(image, map.appendixImageOffset, table, map.appendixTableOffset, kNortakAppendixBytes);
    return table;
}

QByteArray nameTableToStoredImage(const QByteArray &table, std::uint8_t model)
{
    const NameTableMap &map = nameTableMap(model);
    QByteArray image(map.storedSize, '\0');
    // Rows are written in list order, so where two rows share image bytes the later one wins: the
    // panel name over device 17 in the relocated layout, the 18 device names over the 16 in the
    // extended one.
    for (const NameTableRow &row : map.rows)
        copyBytes(table, row.tableOffset, image, imageOffset(map, row), row.length);
    if (map.appendixTableOffset >= 0)
        copyBytes(table, map.appendixTableOffset, image, map.appendixImageOffset, kNortakAppendixBytes);
    return image;
}

QByteArray nameTableToUploadImage(const QByteArray &table, std::uint8_t model)
{
    // The upload is the stored image cut at transferSize, which leaves out the appendix.
    return nameTableToStoredImage(table, model).left(nameTableMap(model).transferSize);
}

void copyPcOnlyNames(const QByteArray &from, QByteArray &to, std::uint8_t model)
{
    const NameTableMap &map = nameTableMap(model);
    // Only the Nortak appendix is copied; other layouts leave `to` unchanged.
    if (map.appendixTableOffset >= 0)
        copyBytes(from, map.appendixTableOffset, to, map.appendixTableOffset, kNortakAppendixBytes);
}

QList<NameRow> nameRows(NameGrid grid, std::uint8_t model)
{
    const ModelInfo info = modelInfo(model);
    const NameTableLayout layout = info.nameTable;
    const bool nortak = layout == NameTableLayout::Nortak;
    switch (grid) {
    case NameGrid::PanelName:
        switch (layout) {
        case NameTableLayout::Basic:
            return {{1, 176 * F + 1, F}};
        case NameTableLayout::Extended:
            return {{1, 190 * F, F}};
        case NameTableLayout::Relocated:
            return {{1, 205 * F, F}};
        case NameTableLayout::Nortak:
            return {{1, 5395 * F, F}};
        }
        return {};
    case NameGrid::Keypad:
        switch (layout) {
        case NameTableLayout::Basic:
            return {};
        case NameTableLayout::Extended:
            return {{1, 209 * F, kKeypadFieldBytes}};
        case NameTableLayout::Relocated:
            return {{1, kRelocatedKeypad, kKeypadFieldBytes}};
        case NameTableLayout::Nortak:
            return {{1, kNortakKeypad, kKeypadFieldBytes}};
        }
        return {};
    case NameGrid::Zones:
        return zoneRows(info, nortak ? 250 : 64);
    case NameGrid::Users:
        // User numbers start at 0; the other grids number from 1.
        return nortak ? fieldRun(4000, 250, 0) : fieldRun(62, 64, 0);
    case NameGrid::Devices:
        return deviceRows(info);
    case NameGrid::Panic:
        switch (layout) {
        case NameTableLayout::Basic:
            return fieldRun(16, 144, 1);
        case NameTableLayout::Extended:
            return fieldRun(45, 144, 1);
        case NameTableLayout::Relocated:
            return fieldRun(60, 144, 1);
        case NameTableLayout::Nortak:
            return fieldRun(999, 4370, 1);
        }
        return {};
    case NameGrid::Fire:
        switch (layout) {
        case NameTableLayout::Basic:
            return fieldRun(16, 160, 1);
        case NameTableLayout::Extended:
            return fieldRun(1, 189, 1);
        case NameTableLayout::Relocated:
            return fieldRun(1, 204, 1);
        case NameTableLayout::Nortak:
            return fieldRun(1, 5394, 1);
        }
        return {};
    }
    return {};
}

QString fieldText(const QByteArray &table, const NameRow &row)
{
    // A field exactly as long as a keypad field is read with the keypad's character limit; any
    // other length uses the name limit.
    const bool keypad = row.fieldBytes == kKeypadFieldBytes;
    return PanelTextToString(table.mid(row.tableOffset, row.fieldBytes), keypad ? kKeypadChars : kNameChars);
}

void setFieldText(QByteArray &table, const NameRow &row, const QString &text)
{
    // The encoded field is copied for at most fieldBytes bytes and never past the table's end.
    const QByteArray field = StringToPanelText(text, row.fieldBytes);
    copyBytes(field, 0, table, row.tableOffset, row.fieldBytes);
}

namespace {

// Plain ASCII up to '}' is the display's own; past it only the letters and
// signs the display keeps at codes of its own ('~' and the rest of the
// code page would come back as other characters, or not at all).
bool panelHasChar(QChar c)
{
    if (c.unicode() >= 0x20 && c.unicode() <= 0x7D)
        return true;
    const QString one(c);
    const QByteArray field = StringToPanelText(one, kNameFieldBytes);
    const QByteArray plain = toCp1252(one);
    // Past that range a character passes only when code page 1252 has it, the panel's byte for it
    // differs from the code page byte, and decoding the panel byte gives the same character back.
    return !plain.isEmpty() && field.at(0) != plain.at(0) && PanelTextToString(field, kNameChars) == one;
}

} // namespace

QString panelTextProblem(const QString &text, int maxChars)
{
    // Length is checked first, in UTF-16 units, then the first character the display lacks is
    // named; a text passing both, the empty text included, gives an empty string.
    if (text.size() > maxChars)
        return Translate(QStringLiteral("Texto longo demais para o visor da central")) + QStringLiteral(": ") +
               QString::number(maxChars) + QLatin1Char(' ') + Translate(QStringLiteral("caracteres no máximo")) +
               QLatin1Char('.');
    for (QChar c : text) {
        if (!panelHasChar(c))
            return Translate(QStringLiteral("O visor da central não tem o caractere")) + QStringLiteral(" \"") + c +
                   QStringLiteral("\".");
    }
    return {};
}

} // namespace qel::records
