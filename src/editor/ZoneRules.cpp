#include "editor/ZoneRules.h"

#include "editor/ProgramacaoPages.h"
#include "base/ModelCatalogue.h"

#include <algorithm>

namespace qel::editor {
namespace {

using namespace qel::model;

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

struct ParticaoBits {
    Particao particao;
    int base;
};

constexpr ParticaoBits kParticaoBits[] = {
    {Particao::A, zone_array::ParticaoA},
    {Particao::B, zone_array::ParticaoB},
    {Particao::C, zone_array::ParticaoC},
    {Particao::D, zone_array::ParticaoD},
};

// Partitions whose bits a model reads and writes.
int particoesConsultadas(std::uint8_t model)
{
    if (model == QELDrumel)
        return 0;
    return model == QELMezvin ? 2 : 4;
}

// Whether the row shows the fast, smart and normally-open flags: wireless
// zones of QEL Mezvin and QEL Drumel and blocked zones have none.
bool hasWiredFlags(std::uint8_t model, std::uint8_t firmware, int zone)
{
    if (ZonaBloqueada(model, zone))
        return false;
    return !(usesExtendedGrid(model, firmware) && isMezvinOrDrumel(model) && zone >= 25);
}

bool showsPortaAberta(std::uint8_t model, std::uint8_t firmware)
{
    return isMezvinOrDrumel(model) && firmware >= 0x30;
}

} // namespace

bool zoneBit(const EditorRecord &record, int base, int zone)
{
    const int i = zone - 1;
    return (record[base + i / 8] >> (i % 8) & 1) != 0;
}

void setZoneBit(EditorRecord &record, int base, int zone, bool on)
{
    const int i = zone - 1;
    auto &byte = record[base + i / 8];
    const auto mask = static_cast<std::uint8_t>(1U << (i % 8));
    byte = static_cast<std::uint8_t>(on ? byte | mask : byte & ~mask);
}

int zoneRows(std::uint8_t model)
{
    switch (model) {
    case QELZorvel:
        return 24;
    case QELTamiro:
    case QELIxtera:
    case QELCorvia:
        return 32;
    case QELDrumel:
        return 36;
    case QELFosken:
        return 64;
    default:
        return 48;
    }
}

int zoneOfRow(std::uint8_t model, int row)
{
    if (model == QELDrumel && row >= 12)
        return row + 13;
    return row + 1;
}

bool usesExtendedGrid(std::uint8_t model, std::uint8_t firmware)
{
    return isMezvinOrDrumel(model) || (model == QELFosken && firmware >= 0x50);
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
    switch (model) {
    case QELZorvel:
        return zone >= 11 && zone <= 18;
    case QELTamiro:
    case QELIxtera:
        return zone > 16;
    case QELMezvin:
    case QELDrumel:
        return zone > 48;
    case QELFosken:
        return zone >= 65;
    default:
        return zone > 24;
    }
}

bool wirelessZone(std::uint8_t model, int zone)
{
    if (model == QELFosken)
        return zone > 16;
    return isMezvinOrDrumel(model) && zone > 24;
}

bool cellEditable(std::uint8_t model, std::uint8_t firmware, int zone, ZoneColumn column, bool readOnly)
{
    if (readOnly || column == ZoneColumn::Zona)
        return false;
    switch (column) {
    case ZoneColumn::Rapida:
    case ZoneColumn::Inteligente:
    case ZoneColumn::NA:
        return hasWiredFlags(model, firmware, zone);
    case ZoneColumn::TamperSF:
        return wirelessZone(model, zone);
    default:
        return true;
    }
}

std::vector<Particao> particaoChoices(std::uint8_t model)
{
    if (model == QELDrumel)
        return {Particao::Nenhuma};
    if (model == QELFosken)
        return {Particao::A, Particao::B, Particao::C, Particao::D, Particao::Nenhuma};
    return {Particao::A, Particao::B, Particao::Nenhuma};
}

std::vector<TipoZona> tipoChoices(std::uint8_t model, std::uint8_t firmware)
{
    using T = TipoZona;
    std::vector<T> choices = {T::Comum,  T::Temporizada,      T::Seguidora, T::Horas24,
                              T::Panico, T::EmergenciaMedica, T::Incendio};
    if (model == QELFosken || usesExtendedGrid(model, firmware)) {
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
    return "Comum";
}

ZoneRow loadZoneRow(const EditorRecord &record, std::uint8_t model, std::uint8_t firmware, int zone)
{
    ZoneRow row;
    row.zone = zone;
    for (int p = 0; p < particoesConsultadas(model); ++p) {
        if (zoneBit(record, kParticaoBits[p].base, zone)) {
            row.particao = kParticaoBits[p].particao;
            break;
        }
    }
    for (const TipoBits &t : kTipoBits) {
        if (zoneBit(record, t.base, zone)) {
            row.tipo = t.tipo;
            break;
        }
    }
    const bool wired = hasWiredFlags(model, firmware, zone);
    row.ativa = zoneBit(record, zone_array::Ativa, zone);
    row.rapida = wired && zoneBit(record, zone_array::Rapida, zone);
    row.inteligente = wired && zoneBit(record, zone_array::Inteligente, zone);
    row.silenciosa = zoneBit(record, zone_array::Silenciosa, zone);
    row.na = wired && zoneBit(record, zone_array::NA, zone);
    row.chime = zoneBit(record, zone_array::Chime, zone);
    if (usesExtendedGrid(model, firmware)) {
        row.stay = zoneBit(record, zone_array::Stay, zone);
        row.tamperSF = zoneBit(record, zone_array::TamperSF, zone);
        row.portaAberta = showsPortaAberta(model, firmware) && zoneBit(record, zone_array::PortaAberta, zone);
    }
    return row;
}

void saveZoneRow(EditorRecord &record, std::uint8_t model, std::uint8_t firmware, const ZoneRow &row)
{
    const int zone = row.zone;
    if (zone < 1 || zone > 64)
        return;
    // QEL Drumel shows no partition but still clears A and B on "Nenhuma";
    // C and D belong to QEL Mezvin's and QEL Drumel's other settings.
    const int written = model == QELDrumel ? 2 : particoesConsultadas(model);
    for (int p = 0; p < written; ++p)
        setZoneBit(record, kParticaoBits[p].base, zone, kParticaoBits[p].particao == row.particao);
    for (TipoZona t : tipoChoices(model, firmware)) {
        for (const TipoBits &bits : kTipoBits) {
            if (bits.tipo == t)
                setZoneBit(record, bits.base, zone, t == row.tipo);
        }
    }
    setZoneBit(record, zone_array::Ativa, zone, row.ativa);
    setZoneBit(record, zone_array::Rapida, zone, row.rapida);
    setZoneBit(record, zone_array::Inteligente, zone, row.inteligente);
    setZoneBit(record, zone_array::Silenciosa, zone, row.silenciosa);
    setZoneBit(record, zone_array::NA, zone, row.na);
    setZoneBit(record, zone_array::Chime, zone, row.chime);
    if (usesExtendedGrid(model, firmware)) {
        setZoneBit(record, zone_array::Stay, zone, row.stay);
        setZoneBit(record, zone_array::TamperSF, zone, row.tamperSF);
        if (showsPortaAberta(model, firmware))
            setZoneBit(record, zone_array::PortaAberta, zone, row.portaAberta);
    }
}

} // namespace qel::editor
