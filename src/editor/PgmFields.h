#pragma once

#include "editor/EditorRecord.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The programmable outputs without widgets: what switches each output and
// how (the output bytes), the partitions that may switch the panel's own
// outputs, the users allowed per output, the zone blocks and the weekly
// switching times, with the texts the pages show for each code and the codes
// they store for each text.
namespace qel::editor {

// Turns a fixed Portuguese text into the operator's language.
using PgmTranslate = std::function<QString(const QString &)>;

namespace pgm {
// Output k = 1..3 of the panel: one byte at kSaida + k - 1, event code in the
// low nibble, mode in the high nibble.
constexpr int kSaida = 392;
// Expansion output n = 4..19 (QEL Fosken): event byte at kEventoExpansao + n,
// mode byte at kModoExpansao + n.
constexpr int kEventoExpansao = 2307;
constexpr int kModoExpansao = 391;
// Partitions that may switch output k = 1..3: bits 0..3 (A..D) of
// kParticoes + k.
constexpr int kParticoes = 2558;
// Users allowed to switch output i: the 8-byte bit array at kUsuarios + 8 i;
// user u = 1..60 is bit (u - 1) % 8 of byte (u - 1) / 8.
constexpr int kUsuarios = 2319;
constexpr int kUsuariosPorSaida = 60;
// Zones of block b = 1..8: the 8-byte bit array at kBlocos + 8 b; zone z =
// 1..64 is bit (z - 1) % 8 of byte (z - 1) / 8.
constexpr int kBlocos = 2471;
constexpr int kNumBlocos = 8;
constexpr int kZonasPorBloco = 64;
// Weekly switching of output k = 1, 2 on day d = 0 (Sunday) .. 6: minute and
// hour at kAtiva (switch on) or kDesativa (switch off) + 14 (k - 1) + 2 d.
constexpr int kAtiva = 2571;
constexpr int kDesativa = 2599;
constexpr int kSaidasProgramadas = 2;
constexpr int kDias = 7;

// Event codes with a meaning of their own in the page rules.
constexpr int kAtivacaoSistema = 2;
constexpr int kDesativacaoSistema = 3;
constexpr int kPgmProgramada = 13;
// Expansion outputs: 1..64 a zone's alarm, 65..68 a partition's arming,
// 69..72 a partition's alarm, 73..80 a block's alarm.
constexpr int kDisparoParticaoA = 69;
constexpr int kDisparoParticaoD = 72;
constexpr int kDisparoBloco1 = 73;
constexpr int kDisparoBloco8 = 80;

// Modes: 0 on/off, 1..8 a pulse of that many seconds, 9 the siren's time.
constexpr int kLigaDesliga = 0;
constexpr int kPeloTempoDeSirene = 9;
} // namespace pgm

// --- what a model has -----------------------------------------------------------

// Outputs on the PGM pages: the panel's own two (three on QEL Fosken), then
// on QEL Fosken the expansion outputs up to 19.
int pgmOutputs(std::uint8_t model);
int panelOutputs(std::uint8_t model);
bool isExpansionOutput(int output);
// The grid page ("PGM19") rather than radio groups ("PGM").
bool usesPgmGrid(std::uint8_t model);
// Partition boxes per output of the panel (A, B, ...); 0: none.
int switchingPartitions(std::uint8_t model);
// Outputs with a user bit array ("PGM de usuário").
int pgmUserOutputs(std::uint8_t model);
// Weekly switching times ("PGM Programada"), which event 13 of the panel's
// outputs then stands for.
bool hasWeeklySwitching(std::uint8_t model);
// "PGM1", "PGM2", ...: how the pages name an output.
QString pgmCaption(int output, const PgmTranslate &tr);

// --- output bytes -----------------------------------------------------------------

// What switches an output and how, as codes.
struct PgmRow {
    int event = 0;
    int mode = 0;
    friend bool operator==(const PgmRow &, const PgmRow &) = default;
};

PgmRow loadPgmRow(const EditorRecord &record, int output);
// Codes past a field's room (an event above 15 for a panel output) are cut
// to it; callers hand codes of the row's lists.
void savePgmRow(EditorRecord &record, int output, const PgmRow &row);
// Record bytes that hold an output's event and mode (the same byte, nibbles
// apart, for a panel output).
int pgmEventOffset(int output);
int pgmModeOffset(int output);

// --- texts and choices -------------------------------------------------------------

// The text an output shows for an event code; empty for a code it has no
// text for.
QString pgmEventText(std::uint8_t model, std::uint8_t firmware, int output, int code, const PgmTranslate &tr);
// The event codes the output offers, in order (its drop-down, or the radio
// group of the older panels).
std::vector<int> pgmEventChoices(std::uint8_t model, std::uint8_t firmware, int output);
// PegaPGMEvento: the event code of a text of a panel output (1..3); an
// unknown text gives 0.
int PegaPGMEvento(std::uint8_t model, std::uint8_t firmware, int output, const QString &text, const PgmTranslate &tr);
// The event code of a text of an expansion output; an unknown text gives 0.
int pgmExpansionEvent(const QString &text, const PgmTranslate &tr);

QString pgmModeText(int mode, const PgmTranslate &tr);
// The mode of a text; an unknown text gives 0.
int pgmModeCode(const QString &text, const PgmTranslate &tr);
// The modes an output offers while `event` switches it, in order.
std::vector<int> pgmModeChoices(std::uint8_t model, int output, int event);

// The texts of a row as the page shows them.
struct PgmCells {
    QString event;
    QString mode;
};
PgmCells pgmRowTexts(std::uint8_t model, std::uint8_t firmware, int output, const PgmRow &row, const PgmTranslate &tr);
// The codes of the texts a row shows. A cell that still shows what `loaded`
// showed keeps its code, so a code the page has no text or choice for is
// written back as it came.
PgmRow pgmRowCodes(std::uint8_t model, std::uint8_t firmware, int output, const PgmCells &shown, const PgmRow &loaded,
                   const PgmTranslate &tr);
// GridPGMCellsChanged: the mode a row takes after an edit. A mode the row's
// list offers stays; any other becomes the list's first (on/off, or the
// siren's time for a partition's alarm).
int pgmModeAfterChange(std::uint8_t model, int output, const PgmRow &row);

// --- partitions of switching ---------------------------------------------------------

// HabilitaParticaoAcionamento: the partition boxes of an output are open
// while its event is the system's arming or disarming; otherwise they are
// closed and cleared.
bool switchingPartitionsOpen(int event);
bool switchingPartition(const EditorRecord &record, int output, int partition);
// Writes the bit of a partition box the model has; others are left alone.
void setSwitchingPartition(EditorRecord &record, std::uint8_t model, int output, int partition, bool on);

// --- users and zone blocks ------------------------------------------------------------

bool pgmUserAllowed(const EditorRecord &record, int output, int user);
void setPgmUserAllowed(EditorRecord &record, int output, int user, bool on);
int pgmUserOffset(int output, int user);

bool blockZone(const EditorRecord &record, int block, int zone);
void setBlockZone(EditorRecord &record, int block, int zone, bool on);
int blockZoneOffset(int block, int zone);

// --- weekly switching --------------------------------------------------------------------

// The minute's byte of a switching time (the hour follows it).
int weeklyOffset(int output, int day, bool switchOn);
// "HH:MM"; a stored time that is no time of day shows as "00:00".
QString loadWeeklyTime(const EditorRecord &record, int output, int day, bool switchOn);
// Writes the time of a cell; a text that is no time of day stores 00:00.
void saveWeeklyTime(EditorRecord &record, int output, int day, bool switchOn, const QString &text);

// GridPGMProgramadaCellValidate: what the cell keeps after the operator typed
// `typed`, and whether it is accepted. A blank or emptied cell becomes
// "00:00" and is accepted; a time of day is kept as "HH:MM"; anything else
// is refused and the cell goes back to "00:00".
struct WeeklyEntry {
    bool accepted = false;
    QString text;
};
WeeklyEntry checkWeeklyTime(const QString &typed);
// The message of a refused entry: 'Horário "typed" é incorreto para coluna
// <Ativa|Desat.> de <day> para <PGM1|PGM2>'.
QString weeklyTimeError(const QString &typed, int output, int day, bool switchOn, const PgmTranslate &tr);
// Captions of the weekly grid, untranslated.
const char *weekdayCaption(int day);
const char *weeklyColumnCaption(bool switchOn);

} // namespace qel::editor
