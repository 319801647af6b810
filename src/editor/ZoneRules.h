#pragma once

#include "editor/EditorRecord.h"

#include <cstdint>
#include <vector>

// The zones page without widgets: one row per zone, its properties read from
// and written to the zone bit arrays of the record, and the rules of which
// cells exist and which may be edited.
namespace qel::editor {

enum class Particao : std::uint8_t { A, B, C, D, Nenhuma };
enum class TipoZona : std::uint8_t {
    Comum,
    Temporizada,
    Seguidora,
    Horas24,
    Panico,
    EmergenciaMedica,
    Incendio,
    CercaEletrica,
    Porteiro,
};

// Grid columns; a grid shows the ones zoneColumns() lists.
enum class ZoneColumn : std::uint8_t {
    Zona,
    Particao,
    Ativa,
    Tipo,
    Rapida,
    Inteligente,
    Silenciosa,
    Stay,
    TamperSF,
    NA,
    Chime,
    PortaAberta,
};

struct ZoneColumnInfo {
    ZoneColumn column;
    const char *header; // through the language table
    int width;
};

struct ZoneRow {
    int zone = 0;
    Particao particao = Particao::Nenhuma;
    TipoZona tipo = TipoZona::Comum;
    bool ativa = false;
    bool rapida = false;
    bool inteligente = false;
    bool silenciosa = false;
    bool na = false;
    bool chime = false;
    bool stay = false;
    bool tamperSF = false;
    bool portaAberta = false;

    friend bool operator==(const ZoneRow &, const ZoneRow &) = default;
};

// Record bases of the zone bit arrays (zone z: bit (z-1)%8 of base + (z-1)/8).
namespace zone_array {
constexpr int ParticaoA = 240;
constexpr int ParticaoB = 248;
constexpr int ParticaoC = 256;
constexpr int ParticaoD = 264;
constexpr int Rapida = 272;
constexpr int Inteligente = 280;
constexpr int Silenciosa = 288;
constexpr int NA = 296;
constexpr int Ativa = 304;
constexpr int Temporizada = 312;
constexpr int Seguidora = 320;
constexpr int Horas24 = 328;
constexpr int Panico = 336;
constexpr int EmergenciaMedica = 344;
constexpr int Incendio = 352;
constexpr int CercaEletrica = 2543;
constexpr int Porteiro = 2551;
constexpr int Chime = 1880;
constexpr int Stay = 2563;
constexpr int TamperSF = 2627;
constexpr int PortaAberta = 3253;
} // namespace zone_array

bool zoneBit(const EditorRecord &record, int base, int zone);
void setZoneBit(EditorRecord &record, int base, int zone, bool on);

// Grid rows of a model (its zone count), and the zone shown on a row
// (0-based), past the numbers the model skips: QEL Drumel shows zones 1..12
// and then 25..48.
int zoneRows(std::uint8_t model);
int zoneOfRow(std::uint8_t model, int row);

// GridZonasExt, with the stay and wireless-tamper columns: QEL Mezvin, QEL
// Drumel, and QEL Fosken from firmware 5.00.
bool usesExtendedGrid(std::uint8_t model, std::uint8_t firmware);
std::vector<ZoneColumnInfo> zoneColumns(std::uint8_t model, std::uint8_t firmware);

// ZonaBloqueada: the zone has no fast, smart or normally-open flag.
bool ZonaBloqueada(std::uint8_t model, int zone);
// Wireless zones of the extended grid (tamper supervision).
bool wirelessZone(std::uint8_t model, int zone);
// Whether a cell may be clicked or edited.
bool cellEditable(std::uint8_t model, std::uint8_t firmware, int zone, ZoneColumn column, bool readOnly);

// Drop-down choices, in order.
std::vector<Particao> particaoChoices(std::uint8_t model);
std::vector<TipoZona> tipoChoices(std::uint8_t model, std::uint8_t firmware);
const char *particaoText(Particao p);
const char *tipoText(TipoZona t);

ZoneRow loadZoneRow(const EditorRecord &record, std::uint8_t model, std::uint8_t firmware, int zone);
// Writes the row's zone: the flags of the columns the grid shows, the
// partition and the type (clearing the other choices of those columns).
void saveZoneRow(EditorRecord &record, std::uint8_t model, std::uint8_t firmware, const ZoneRow &row);

} // namespace qel::editor
