/*
 * Loads and saves one zone row of the zones grid as single bits in per-attribute bit arrays of the
 * editor record, and decides which columns, choices and cells a model and firmware offer. Each
 * array holds one bit per zone: zone z uses bit (z - 1) % 8 of byte base + (z - 1) / 8. A load
 * takes the first set partition or type bit in table order, so one set bit wins over any later
 * ones. A save writes one-hot bits across only the arrays the model offers, leaving the others
 * untouched. Model facts come from modelInfo.
 */
#include "editor/ZoneRules.h"

#include "base/ModelCatalogue.h"

#include <algorithm>
#include <iterator>

namespace qel::editor {
namespace {

// Pairs a zone type with the base of its bit array in the record.
struct TipoBits {
    TipoZona tipo;
    int base;
};

// The type bits in the order a load consults them.
constexpr TipoBits kTipoBits[] = {
    {TipoZona::Temporizada, zone_array::Temporizada},
    {TipoZona::Seguidora, zone_array::Seguidora},
    {TipoZona::Horas24, zone_array::Horas24},
    {TipoZona::Panico, zone_array::Panico},
    {TipoZona::EmergenciaMedica, zone_array::EmergenciaMedica},
    {TipoZona::Incendio, zone_array::Incendio},
    {TipoZona::CercaEletrica, zone_array::CercaEletrica},
    {TipoZona::Porteiro, zone_array::Porteiro},
};

// Pairs a partition with the base of its bit array.
struct ParticaoBits {
    Particao particao;
    int base;
};

// Index p is partition p, so the first n entries are the first n partitions offered.
constexpr ParticaoBits kParticaoBits[] = {
    {Particao::A, zone_array::ParticaoA},
    {Particao::B, zone_array::ParticaoB},
    {Particao::C, zone_array::ParticaoC},
    {Particao::D, zone_array::ParticaoD},
};

// The partition bit arrays that belong to the zones page: A and B where the
// C and D arrays hold other settings.
int particoesGravadas(const ModelInfo &info)
{
    // With the relocated memory, only the A and B arrays are written; otherwise all four are.
    return info.relocatedMemory() ? 2 : 4;
}

// The partition bits a load reads: none on a panel without partitions.
int particoesConsultadas(const ModelInfo &info)
{
    // Fewer than two partitions means nothing is read, so the row keeps its default partition.
    return info.partitionCount < 2 ? 0 : particoesGravadas(info);
}

bool isWirelessZone(const ModelInfo &info, int zone)
{
    // A firstWirelessZone of 0 means no wireless zones. With 17, zones 17 and up are wireless.
    return info.firstWirelessZone != 0 && zone >= info.firstWirelessZone;
}

// Whether the row shows the fast, smart and normally-open flags: blocked
// zones and zones that are wireless only have none.
bool hasWiredFlags(std::uint8_t model, int zone)
{
    if (ZonaBloqueada(model, zone))
        return false;
    const ModelInfo info = modelInfo(model);
    // Zones are dropped only when the model leaves its wireless zones unwired; otherwise wireless
    // zones keep these flags.
    return !(info.wirelessZonesUnwired && isWirelessZone(info, zone));
}

bool showsPortaAberta(std::uint8_t model, std::uint8_t firmware)
{
    return firmwareFrom(modelInfo(model).doorOpenZonesFrom, firmware);
}

} // namespace

bool zoneBit(const EditorRecord &record, int base, int zone)
{
    const int i = zone - 1;
    // Zone 10 gives i = 9, so bit 1 of byte base + 1. Zones count from 1.
    return (record[base + i / 8] >> (i % 8) & 1) != 0;
}

void setZoneBit(EditorRecord &record, int base, int zone, bool on)
{
    const int i = zone - 1;
    auto &byte = record[base + i / 8];
    const auto mask = static_cast<std::uint8_t>(1U << (i % 8));
    // Changes only the zone's own bit, leaving the other seven zones in that byte as they were.
    byte = static_cast<std::uint8_t>(on ? byte | mask : byte & ~mask);
}

int zoneRows(std::uint8_t model)
{
    return ZoneCount(model);
}

int zoneOfRow(std::uint8_t model, int row)
{
    const ZoneSpan missing = modelInfo(model).missingZones;
    const int zone = row + 1;
    // Rows skip the model's missing zones: if they start at zone 9 and missing.count() is 4, row 8
    // becomes zone 13.
    return missing.first != 0 && zone >= missing.first ? zone + missing.count() : zone;
}

bool usesExtendedGrid(std::uint8_t model, std::uint8_t firmware)
{
    return firmwareFrom(modelInfo(model).stayZonesFrom, firmware);
}

std::vector<ZoneColumnInfo> zoneColumns(std::uint8_t model, std::uint8_t firmware)
{
    using C = ZoneColumn;
    if (!usesExtendedGrid(model, firmware)) {
        return {{C::Zona, "Zona", 48},
                {C::Particao, "Partição", 90},
                {C::Ativa, "Ativa", 54},
                {C::Tipo, "Tipo", 128},
                {C::Rapida, "Rápida", 48},
                {C::Inteligente, "Inteligente", 74},
                {C::Silenciosa, "Silenciosa", 68},
                {C::NA, "NA", 36},
                {C::Chime, "Chime", 56}};
    }
    // With the door-open column present, two headers are shortened and narrowed so that "P.A."
    // fits.
    const bool shortHeaders = showsPortaAberta(model, firmware);
    std::vector<ZoneColumnInfo> columns = {
        {C::Zona, "Zona", 48},
        {C::Particao, "Partição", 90},
        {C::Ativa, "Ativa", 54},
        {C::Tipo, "Tipo", 128},
        {C::Rapida, "Rápida", 48},
        {C::Inteligente, shortHeaders ? "Intel." : "Inteligente", shortHeaders ? 48 : 74},
        {C::Silenciosa, shortHeaders ? "Silenc." : "Silenciosa", shortHeaders ? 48 : 68},
        {C::Stay, "Stay", 36},
        {C::TamperSF, "Tamper SF", 68},
        {C::NA, "NA", 36},
        {C::Chime, "Chime", 56},
    };
    if (shortHeaders)
        columns.push_back({C::PortaAberta, "P.A.", 48});
    return columns;
}

bool ZonaBloqueada(std::uint8_t model, int zone)
{
    return modelInfo(model).blockedZones.contains(zone);
}

bool wirelessZone(std::uint8_t model, int zone)
{
    return isWirelessZone(modelInfo(model), zone);
}

bool cellEditable(std::uint8_t model, std::uint8_t, int zone, ZoneColumn column, bool readOnly)
{
    // The zone number column is never editable, and a read-only grid edits nothing.
    if (readOnly || column == ZoneColumn::Zona)
        return false;
    switch (column) {
    case ZoneColumn::Rapida:
    case ZoneColumn::Inteligente:
    case ZoneColumn::NA:
        return hasWiredFlags(model, zone);
    case ZoneColumn::TamperSF:
        // The tamper column is editable only on wireless zones.
        return wirelessZone(model, zone);
    default:
        return true;
    }
}

std::vector<Particao> particaoChoices(std::uint8_t model)
{
    std::vector<Particao> choices;
    const int count = modelInfo(model).partitionCount;
    // A panel without partitions offers "Nenhuma" alone.
    if (count >= 2) {
        // Partitions in table order up to the model's count: a count of 3 gives A, B, C, then
        // "Nenhuma".
        for (int p = 0; p < count && p < int(std::size(kParticaoBits)); ++p)
            choices.push_back(kParticaoBits[p].particao);
    }
    choices.push_back(Particao::Nenhuma);
    return choices;
}

std::vector<TipoZona> tipoChoices(std::uint8_t model, std::uint8_t)
{
    using T = TipoZona;
    std::vector<T> choices = {T::Comum,  T::Temporizada,      T::Seguidora, T::Horas24,
                              T::Panico, T::EmergenciaMedica, T::Incendio};
    // The fence and doorbell type bits live in the extended memory.
    if (modelInfo(model).extendedMemory()) {
        // Only extended-memory models offer these two, and saveZoneRow writes only the offered
        // types' arrays, so the other models never touch these bits.
        choices.push_back(T::CercaEletrica);
        choices.push_back(T::Porteiro);
    }
    return choices;
}

const char *particaoText(Particao p)
{
    switch (p) {
    case Particao::A:
        return "Partição A";
    case Particao::B:
        return "Partição B";
    case Particao::C:
        return "Partição C";
    case Particao::D:
        return "Partição D";
    case Particao::Nenhuma:
        break;
    }
    // Falls through to "Nenhuma" after the switch.
    return "Nenhuma";
}

const char *tipoText(TipoZona t)
{
    switch (t) {
    case TipoZona::Comum:
        break;
    case TipoZona::Temporizada:
        return "Temporizada";
    case TipoZona::Seguidora:
        return "Seguidora";
    case TipoZona::Horas24:
        return "24 horas";
    case TipoZona::Panico:
        return "Pânico";
    case TipoZona::EmergenciaMedica:
        return "Emergência Médica";
    case TipoZona::Incendio:
        return "Incêndio";
    case TipoZona::CercaEletrica:
        return "Disp. cerca elétrica";
    case TipoZona::Porteiro:
        return "Toque de porteiro";
    }
    // Comum falls through to this return.
    return "Comum";
}

ZoneRow loadZoneRow(const EditorRecord &record, std::uint8_t model, std::uint8_t firmware, int zone)
{
    ZoneRow row;
    row.zone = zone;
    const ModelInfo info = modelInfo(model);
    // The first set bit wins: a zone with both A and B set loads as A.
    for (int p = 0; p < particoesConsultadas(info); ++p) {
        if (zoneBit(record, kParticaoBits[p].base, zone)) {
            row.particao = kParticaoBits[p].particao;
            break;
        }
    }
    // The same first-match rule applies to types. With no type bit set, the row keeps ZoneRow's
    // default type.
    for (const TipoBits &t : kTipoBits) {
        if (zoneBit(record, t.base, zone)) {
            row.tipo = t.tipo;
            break;
        }
    }
    const bool wired = hasWiredFlags(model, zone);
    row.ativa = zoneBit(record, zone_array::Ativa, zone);
    // For zones without wired flags, these read as off whatever the stored bit holds.
    row.rapida = wired && zoneBit(record, zone_array::Rapida, zone);
    row.inteligente = wired && zoneBit(record, zone_array::Inteligente, zone);
    row.silenciosa = zoneBit(record, zone_array::Silenciosa, zone);
    row.na = wired && zoneBit(record, zone_array::NA, zone);
    row.chime = zoneBit(record, zone_array::Chime, zone);
    if (usesExtendedGrid(model, firmware)) {
        row.stay = zoneBit(record, zone_array::Stay, zone);
        row.tamperSF = zoneBit(record, zone_array::TamperSF, zone);
        // Stay and tamper are read only on the extended grid, and the door-open bit only where its
        // column is shown.
        row.portaAberta = showsPortaAberta(model, firmware) && zoneBit(record, zone_array::PortaAberta, zone);
    }
    return row;
}

void saveZoneRow(EditorRecord &record, std::uint8_t model, std::uint8_t firmware, const ZoneRow &row)
{
    const int zone = row.zone;
    // Zones outside 1..64 are ignored, so every write stays within eight bytes per array.
    if (zone < 1 || zone > 64)
        return;
    // A panel without partitions shows none but still clears its arrays on
    // "Nenhuma".
    const int written = particoesGravadas(modelInfo(model));
    // Sets the matching partition's bit and clears the others, so "Nenhuma" clears every written
    // array.
    for (int p = 0; p < written; ++p)
        setZoneBit(record, kParticaoBits[p].base, zone, kParticaoBits[p].particao == row.particao);
    // Makes the type bits one-hot across the offered types only. For a non-offered type stored in
    // the record, nothing is cleared or set.
    for (TipoZona t : tipoChoices(model, firmware)) {
        for (const TipoBits &bits : kTipoBits) {
            if (bits.tipo == t)
                setZoneBit(record, bits.base, zone, t == row.tipo);
        }
    }
    setZoneBit(record, zone_array::Ativa, zone, row.ativa);
    // Written as the row holds them: a row loaded for a zone without wired flags carries false, so
    // saving it clears these bits.
    setZoneBit(record, zone_array::Rapida, zone, row.rapida);
    setZoneBit(record, zone_array::Inteligente, zone, row.inteligente);
    setZoneBit(record, zone_array::Silenciosa, zone, row.silenciosa);
    setZoneBit(record, zone_array::NA, zone, row.na);
    setZoneBit(record, zone_array::Chime, zone, row.chime);
    // Mirrors the load: the stay, tamper and door-open bits are written only under the same
    // conditions in which they are read.
    if (usesExtendedGrid(model, firmware)) {
        setZoneBit(record, zone_array::Stay, zone, row.stay);
        setZoneBit(record, zone_array::TamperSF, zone, row.tamperSF);
        if (showsPortaAberta(model, firmware))
            setZoneBit(record, zone_array::PortaAberta, zone, row.portaAberta);
    }
}

} // namespace qel::editor
