/*
 * Maps the PGM outputs to their record bytes and to the texts and choices of the PGM page. Panel
 * outputs pack event and mode into one byte. Expansion outputs, numbered from
 * kFirstExpansionOutput, keep them in separate bytes and use numbered event ranges for zones,
 * partition activation, partition alarm and zone blocks. Panel events come from the kPanelEvents
 * table, filtered by model and firmware rules. pgmRowTexts turns stored codes into cell texts;
 * pgmRowCodes maps edited texts back, touching only cells whose text changed, and
 * pgmModeAfterChange then fits the mode to what the new event allows. Bit arrays for switching
 * partitions, users and zone blocks follow, and weekly on and off times stored minute byte then
 * hour byte.
 */
#include "editor/PgmFields.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "editor/ModelRule.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace qel::editor {
namespace {

using namespace qel::model;

// Outputs 1 to 3 are on the panel and 4 to 19 on expanders, so expansion numbering starts right
// after the last panel output.
constexpr int kPanelOutputsFosken = 3;
constexpr int kPanelOutputs = 2;
constexpr int kOutputsFosken = 19;
constexpr int kFirstExpansionOutput = 4;
// Expansion event codes 1 to 64 are the alarms of those zones.
constexpr int kZonasExpansao = 64;

// QEL Fosken drives a third output of its own and sixteen more on PGM
// expanders.
constexpr ModelRule kExpanders = only(QELFosken);

bool weeklySwitching(const ModelInfo &m, std::uint8_t)
{
    return m.relocatedMemory();
}
// From firmware 3.00 the panels with weekly switching call code 0 "no
// programming" and no longer switch an output by a wireless device.
bool weeklySwitchingFrom300(const ModelInfo &m, std::uint8_t fw)
{
    return m.relocatedMemory() && fw >= 0x30;
}
bool notWeeklySwitchingFrom300(const ModelInfo &m, std::uint8_t fw)
{
    return !weeklySwitchingFrom300(m, fw);
}
bool pgmGrid(const ModelInfo &m, std::uint8_t)
{
    return m.extendedMemory();
}

// An event code of the panel's outputs as a model reads it. Code 13 reads
// differently per output (1..3); other rows give the same text thrice.
struct PanelEvent {
    int code;
    std::array<const char *, 3> texts;
    ModelRule shown;   // the models whose outputs read the code so
    // pgmEventChoices lists a code only when both rules apply. A code that is shown but not
    // offered still gets its text when loaded, though the operator cannot choose it.
    ModelRule offered; // of those, the ones whose list offers it
};

constexpr std::array<const char *, 3> same(const char *text)
{
    return {text, text, text};
}

// In the order of the drop-down (and of the older panels' radio groups).
const PanelEvent kPanelEvents[] = {
    {0, same(QEL_TEXT("Sem programação")), when(weeklySwitchingFrom300), allModels()},
    {0, same(QEL_TEXT("Somente por telefone")), when(notWeeklySwitchingFrom300), allModels()},
    {1, same(QEL_TEXT("Acionamento de senha")), allModels(), allModels()},
    {2, same(QEL_TEXT("Ativação do sistema")), allModels(), allModels()},
    {3, same(QEL_TEXT("Desativação do sistema")), allModels(), allModels()},
    {4, same(QEL_TEXT("Reportagem de eventos")), allModels(), allBut(QELDrumel)},
    {5, same(QEL_TEXT("Falha na reportagem de eventos")), allModels(), allBut(QELDrumel)},
    {6, same(QEL_TEXT("Corte da linha telefônica")), allModels(), allBut(QELMezvin, QELDrumel)},
    {7, same(QEL_TEXT("Corte ou curto-circuito na sirene")), allModels(), allModels()},
    {8, same(QEL_TEXT("Disparo ou pânico")), allModels(), allModels()},
    {9, same(QEL_TEXT("Disparo ou pânico silenciosos")), allModels(), allModels()},
    {10, same(QEL_TEXT("Disparo de zona de incêndio")), allModels(), allModels()},
    {11, same(QEL_TEXT("Abertura da zona 01")), allModels(), allModels()},
    {12, same(QEL_TEXT("Dispositivo sem fio")), allModels(), when(notWeeklySwitchingFrom300)},
    {13, same(QEL_TEXT("PGM Programada")), when(weeklySwitching), allModels()},
    {13,
     {QEL_TEXT("Operar no modo sirene – Partição B"), QEL_TEXT("Operar no modo sirene – Partição C"),
      QEL_TEXT("Operar no modo sirene – Partição D")},
     kExpanders,
     allModels()},
    {13,
     {QEL_TEXT("Acionamento com partição B"), QEL_TEXT("Acionamento com partição C"),
      QEL_TEXT("Acionamento com partição D")},
     allBut(QELMezvin, QELDrumel, QELFosken),
     allModels()},
    {14, same(QEL_TEXT("Acionamento na zona de porta aberta")), when(pgmGrid), when(weeklySwitching)},
};

// Texts that older configurations and firmware versions used for code 0.
const char *const kEventZeroTexts[] = {
    QEL_TEXT("Sem programação"),
    QEL_TEXT("Somente por telefone"),
    QEL_TEXT("Acionamento por senha ou disp. sem fio"),
};

// Indexed by code - kAtivacaoParticaoA, so code 65 is partition A and 68 is partition D.
const char *const kAtivacaoParticao[] = {
    QEL_TEXT("Acionamento na ativação da partição A"),
    QEL_TEXT("Acionamento na ativação da partição B"),
    QEL_TEXT("Acionamento na ativação da partição C"),
    QEL_TEXT("Acionamento na ativação da partição D"),
};
// Indexed by code - pgm::kDisparoParticaoA.
const char *const kDisparoParticao[] = {
    QEL_TEXT("Acionamento no disparo da partição A"),
    QEL_TEXT("Acionamento no disparo da partição B"),
    QEL_TEXT("Acionamento no disparo da partição C"),
    QEL_TEXT("Acionamento no disparo da partição D"),
};
constexpr int kAtivacaoParticaoA = 65;
constexpr int kLastExpansionEvent = pgm::kDisparoBloco8;

// The position of each text is the stored mode number.
const char *const kModes[] = {
    QEL_TEXT("Liga / Desliga"),       QEL_TEXT("Pulso 1 segundo"),  QEL_TEXT("Pulso 2 segundos"),
    QEL_TEXT("Pulso 3 segundos"),     QEL_TEXT("Pulso 4 segundos"), QEL_TEXT("Pulso 5 segundos"),
    QEL_TEXT("Pulso 6 segundos"),     QEL_TEXT("Pulso 7 segundos"), QEL_TEXT("Pulso 8 segundos"),
    QEL_TEXT("Pelo tempo de sirene"),
};
constexpr int kModeCount = int(std::size(kModes));

const char *const kWeekdays[] = {
    QEL_TEXT("Domingo"), QEL_TEXT("Segunda"), QEL_TEXT("Terça"),  QEL_TEXT("Quarta"),
    QEL_TEXT("Quinta"),  QEL_TEXT("Sexta"),   QEL_TEXT("Sábado"),
};

QString text(const char *portuguese, const PgmTranslate &tr)
{
    return tr(QString::fromUtf8(portuguese));
}

const PanelEvent *panelEvent(std::uint8_t model, std::uint8_t firmware, int code)
{
    for (const PanelEvent &e : kPanelEvents) {
        if (e.code == code && e.shown.applies(model, firmware))
            return &e;
    }
    return nullptr;
}

const char *panelEventText(const PanelEvent &e, int output)
{
    // Outputs below 1 read the first text and those above 3 read the third.
    return e.texts[size_t(std::clamp(output, 1, 3) - 1)];
}

bool offers(const std::vector<int> &choices, int code)
{
    return std::find(choices.begin(), choices.end(), code) != choices.end();
}

bool zoneBitArray(const EditorRecord &record, int offset, int index)
{
    // Bit index % 8 of byte offset + index / 8: index 10 is bit 2 of offset + 1.
    return (record[offset + index / 8] >> (index % 8) & 1) != 0;
}

void setZoneBitArray(EditorRecord &record, int offset, int index, bool on)
{
    std::uint8_t &b = record[offset + index / 8];
    const auto mask = static_cast<std::uint8_t>(1u << (index % 8));
    b = on ? std::uint8_t(b | mask) : std::uint8_t(b & ~mask);
}

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
};

// Hour in one or two digits, a colon, minute in two; blanks of the cell's
// mask (spaces, '_') are no digits.
bool parseTime(const QString &typed, TimeOfDay &time)
{
    // "7:05" matches but "7:5" and "_7:05" do not, since '_' is not whitespace.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(typed);
    if (!m.hasMatch())
        return false;
    // The parsed values are stored before the range check, so on false "24:00" leaves hour 24
    // behind. Callers reset the time themselves.
    time = {m.captured(1).toInt(), m.captured(2).toInt()};
    return time.hour <= 23 && time.minute <= 59;
}

QString timeText(const TimeOfDay &time)
{
    // {7, 5} gives "07:05".
    return QStringLiteral("%1:%2").arg(time.hour, 2, 10, QLatin1Char('0')).arg(time.minute, 2, 10, QLatin1Char('0'));
}

} // namespace

// --- what a model has -------------------------------------------------------------

int pgmOutputs(std::uint8_t model)
{
    // 19 when kExpanders names the model, else the two panel outputs.
    return kExpanders.names(model) ? kOutputsFosken : kPanelOutputs;
}

int panelOutputs(std::uint8_t model)
{
    return kExpanders.names(model) ? kPanelOutputsFosken : kPanelOutputs;
}

bool isExpansionOutput(int output)
{
    return output >= kFirstExpansionOutput;
}

bool usesPgmGrid(std::uint8_t model)
{
    return modelInfo(model).extendedMemory();
}

int switchingPartitions(std::uint8_t model)
{
    const ModelInfo info = modelInfo(model);
    if (!info.extendedMemory() || info.partitionCount < 2)
        return 0;
    // 0 without the extended memory or with fewer than two partitions; never more than 4.
    return std::min(info.partitionCount, 4);
}

int pgmUserOutputs(std::uint8_t model)
{
    return usesPgmGrid(model) ? pgmOutputs(model) : 0;
}

bool hasWeeklySwitching(std::uint8_t model)
{
    return modelInfo(model).relocatedMemory();
}

QString pgmCaption(int output, const PgmTranslate &tr)
{
    return text(QEL_TEXT("PGM"), tr) + QString::number(output);
}

// --- output bytes -------------------------------------------------------------------

int pgmEventOffset(int output)
{
    // A panel output uses one byte from kSaida (output 1 at kSaida). An expansion output indexes
    // its base by the output number itself.
    return isExpansionOutput(output) ? pgm::kEventoExpansao + output : pgm::kSaida + output - 1;
}

int pgmModeOffset(int output)
{
    // On a panel output this is the same byte as the event.
    return isExpansionOutput(output) ? pgm::kModoExpansao + output : pgm::kSaida + output - 1;
}

PgmRow loadPgmRow(const EditorRecord &record, int output)
{
    if (isExpansionOutput(output))
        return {record[pgmEventOffset(output)], record[pgmModeOffset(output)]};
    const std::uint8_t b = record[pgmEventOffset(output)];
    // Low nibble is the event, high nibble the mode: 0x93 gives event 3, mode 9.
    return {b & 0x0F, b >> 4};
}

void savePgmRow(EditorRecord &record, int output, const PgmRow &row)
{
    if (isExpansionOutput(output)) {
        record[pgmEventOffset(output)] = static_cast<std::uint8_t>(row.event);
        record[pgmModeOffset(output)] = static_cast<std::uint8_t>(row.mode);
        return;
    }
    // Both parts are cut to four bits, so codes above 15 do not survive on a panel output.
    record[pgmEventOffset(output)] = static_cast<std::uint8_t>((row.mode & 0x0F) << 4 | (row.event & 0x0F));
}

// --- texts and choices ---------------------------------------------------------------

QString pgmEventText(std::uint8_t model, std::uint8_t firmware, int output, int code, const PgmTranslate &tr)
{
    if (!isExpansionOutput(output)) {
        const PanelEvent *e = panelEvent(model, firmware, code);
        return e ? text(panelEventText(*e, output), tr) : QString();
    }
    // Expansion texts are built from ranges: 7 gives the zone text plus " 07", and the first block
    // code gives the block text plus " 1".
    if (code == 0)
        return text(QEL_TEXT("Acionamento por senha ou disp. RF"), tr);
    if (code <= kZonasExpansao)
        return text(QEL_TEXT("Acionamento no disparo da zona"), tr) + u' ' +
               QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
    if (code < pgm::kDisparoParticaoA)
        return text(kAtivacaoParticao[code - kAtivacaoParticaoA], tr);
    if (code < pgm::kDisparoBloco1)
        return text(kDisparoParticao[code - pgm::kDisparoParticaoA], tr);
    if (code <= pgm::kDisparoBloco8)
        return text(QEL_TEXT("Acionamento no disparo do bloco"), tr) + u' ' +
               QString::number(code - pgm::kDisparoBloco1 + 1);
    // Codes past the last block have no text.
    return {};
}

std::vector<int> pgmEventChoices(std::uint8_t model, std::uint8_t firmware, int output)
{
    std::vector<int> codes;
    if (isExpansionOutput(output)) {
        // Every expansion code from 0 to the last block is offered, on any model.
        for (int code = 0; code <= kLastExpansionEvent; ++code)
            codes.push_back(code);
        return codes;
    }
    for (const PanelEvent &e : kPanelEvents) {
        if (e.shown.applies(model, firmware) && e.offered.applies(model, firmware))
            codes.push_back(e.code);
    }
    return codes;
}

int PegaPGMEvento(std::uint8_t model, std::uint8_t firmware, int output, const QString &shown, const PgmTranslate &tr)
{
    // Matching is on translated text, so shown must be in tr's language. Unmatched text falls to
    // code 0.
    for (const PanelEvent &e : kPanelEvents) {
        if (e.shown.applies(model, firmware) && text(panelEventText(e, output), tr) == shown)
            return e.code;
    }
    // Older names of code 0, and anything else, are code 0.
    for (const char *zero : kEventZeroTexts) {
        if (text(zero, tr) == shown)
            return 0;
    }
    return 0;
}

int pgmExpansionEvent(const QString &shown, const PgmTranslate &tr)
{
    for (int code = 0; code <= kLastExpansionEvent; ++code) {
        // Model and firmware are passed as 0 because pgmEventText does not use them for expansion
        // outputs.
        if (pgmEventText(0, 0, kFirstExpansionOutput, code, tr) == shown)
            return code;
    }
    return 0;
}

QString pgmModeText(int mode, const PgmTranslate &tr)
{
    return mode >= 0 && mode < kModeCount ? text(kModes[mode], tr) : QString();
}

int pgmModeCode(const QString &shown, const PgmTranslate &tr)
{
    for (int mode = 0; mode < kModeCount; ++mode) {
        if (text(kModes[mode], tr) == shown)
            return mode;
    }
    // Unknown text falls back to mode 0, "Liga / Desliga".
    return 0;
}

std::vector<int> pgmModeChoices(std::uint8_t model, int output, int event)
{
    // A partition's alarm switches the output for as long as the siren sounds.
    if (usesPgmGrid(model) && event >= pgm::kDisparoParticaoA && event <= pgm::kDisparoParticaoD)
        return {pgm::kPeloTempoDeSirene};
    std::vector<int> modes{pgm::kLigaDesliga};
    const bool block = event >= pgm::kDisparoBloco1 && event <= pgm::kDisparoBloco8;
    // An expansion output switched by a block offers on/off and the 1 to 8 second pulses, but not
    // siren time.
    if (isExpansionOutput(output) && block) {
        for (int seconds = 1; seconds <= 8; ++seconds)
            modes.push_back(seconds);
        return modes;
    }
    // The weekly times switch the output on and off themselves.
    if (!isExpansionOutput(output) && hasWeeklySwitching(model) && event == pgm::kPgmProgramada)
        return modes;
    for (int mode = 1; mode <= pgm::kPeloTempoDeSirene; ++mode)
        modes.push_back(mode);
    return modes;
}

PgmCells pgmRowTexts(std::uint8_t model, std::uint8_t firmware, int output, const PgmRow &row, const PgmTranslate &tr)
{
    return {pgmEventText(model, firmware, output, row.event, tr), pgmModeText(row.mode, tr)};
}

PgmRow pgmRowCodes(std::uint8_t model, std::uint8_t firmware, int output, const PgmCells &shown, const PgmRow &loaded,
                   const PgmTranslate &tr)
{
    // Only cells whose text differs from the loaded row's text are mapped back. A stored code with
    // no text, or one no list names, therefore survives when its cell is left alone.
    const PgmCells before = pgmRowTexts(model, firmware, output, loaded, tr);
    PgmRow row = loaded;
    if (shown.event != before.event) {
        row.event = isExpansionOutput(output) ? pgmExpansionEvent(shown.event, tr)
                                              : PegaPGMEvento(model, firmware, output, shown.event, tr);
    }
    if (shown.mode != before.mode)
        row.mode = pgmModeCode(shown.mode, tr);
    return row;
}

int pgmModeAfterChange(std::uint8_t model, int output, const PgmRow &row)
{
    const std::vector<int> modes = pgmModeChoices(model, output, row.event);
    // Example: moving to a partition-alarm event on a grid model with mode 0 leaves only siren
    // time, so the mode becomes pgm::kPeloTempoDeSirene.
    return offers(modes, row.mode) ? row.mode : modes.front();
}

// --- partitions of switching -----------------------------------------------------------

bool switchingPartitionsOpen(int event)
{
    return event == pgm::kAtivacaoSistema || event == pgm::kDesativacaoSistema;
}

bool switchingPartition(const EditorRecord &record, int output, int partition)
{
    // One byte per output, with partition p at bit p.
    return (record[pgm::kParticoes + output] >> partition & 1) != 0;
}

void setSwitchingPartition(EditorRecord &record, std::uint8_t model, int output, int partition, bool on)
{
    // Writes outside the panel outputs, or beyond the model's switching partitions, are dropped. A
    // model with 0 switching partitions changes nothing.
    if (output < 1 || output > panelOutputs(model) || partition < 0 || partition >= switchingPartitions(model))
        return;
    setZoneBitArray(record, pgm::kParticoes + output, partition, on);
}

// --- users and zone blocks --------------------------------------------------------------

int pgmUserOffset(int output, int user)
{
    // Eight bytes per output with user 1 at bit 0: output 2, user 10 is bit 1 of kUsuarios + 17.
    return pgm::kUsuarios + 8 * output + (user - 1) / 8;
}

bool pgmUserAllowed(const EditorRecord &record, int output, int user)
{
    return zoneBitArray(record, pgm::kUsuarios + 8 * output, user - 1);
}

void setPgmUserAllowed(EditorRecord &record, int output, int user, bool on)
{
    setZoneBitArray(record, pgm::kUsuarios + 8 * output, user - 1, on);
}

int blockZoneOffset(int block, int zone)
{
    // Each block has eight bytes, 64 zones; zone 1 is bit 0.
    return pgm::kBlocos + 8 * block + (zone - 1) / 8;
}

bool blockZone(const EditorRecord &record, int block, int zone)
{
    return zoneBitArray(record, pgm::kBlocos + 8 * block, zone - 1);
}

void setBlockZone(EditorRecord &record, int block, int zone, bool on)
{
    setZoneBitArray(record, pgm::kBlocos + 8 * block, zone - 1, on);
}

// --- weekly switching ----------------------------------------------------------------------

int weeklyOffset(int output, int day, bool switchOn)
{
    // Fourteen bytes per output, two per day with day 0 being "Domingo": output 2, day 3 is at
    // base + 20.
    return (switchOn ? pgm::kAtiva : pgm::kDesativa) + 14 * (output - 1) + 2 * day;
}

QString loadWeeklyTime(const EditorRecord &record, int output, int day, bool switchOn)
{
    const int offset = weeklyOffset(output, day, switchOn);
    // The hour is the second byte and the minute the first; an out-of-range pair reads as "00:00".
    TimeOfDay time{record[offset + 1], record[offset]};
    if (time.hour > 23 || time.minute > 59)
        time = {};
    return timeText(time);
}

void saveWeeklyTime(EditorRecord &record, int output, int day, bool switchOn, const QString &shown)
{
    TimeOfDay time;
    // Text that fails to parse is stored as 00:00.
    if (!parseTime(shown, time))
        time = {};
    const int offset = weeklyOffset(output, day, switchOn);
    record[offset] = static_cast<std::uint8_t>(time.minute);
    record[offset + 1] = static_cast<std::uint8_t>(time.hour);
}

WeeklyEntry checkWeeklyTime(const QString &typed)
{
    QString digits = typed;
    digits.remove(u'_').remove(u' ');
    // A cell left blank, or only the mask's colon, is accepted as "00:00".
    if (digits.isEmpty() || digits == QStringLiteral(":"))
        return {true, QStringLiteral("00:00")};
    TimeOfDay time;
    // The text as typed is tried first, then with mask blanks removed: "_7:30" becomes "7:30",
    // giving "07:30". "25:00" fails either way.
    if (!parseTime(typed, time) && !parseTime(digits, time))
        return {false, QStringLiteral("00:00")};
    return {true, timeText(time)};
}

const char *weekdayCaption(int day)
{
    return kWeekdays[day];
}

const char *weeklyColumnCaption(bool switchOn)
{
    return switchOn ? QEL_TEXT("Ativa") : QEL_TEXT("Desat.");
}

QString weeklyTimeError(const QString &typed, int output, int day, bool switchOn, const PgmTranslate &tr)
{
    const QChar blank(u' ');
    // Example: "Horário "25:00" é incorreto para coluna Ativa de Segunda para PGM2", since
    // pgmCaption adds no space before the number.
    return text(QEL_TEXT("Horário"), tr) + blank + u'"' + typed + u'"' + blank +
           text(QEL_TEXT("é incorreto para coluna"), tr) + blank + text(weeklyColumnCaption(switchOn), tr) + blank +
           text(QEL_TEXT("de"), tr) + blank + text(weekdayCaption(day), tr) + blank + text(QEL_TEXT("para"), tr) +
           blank + pgmCaption(output, tr);
}

} // namespace qel::editor
