/*
 * Converts the schedule page's settings to and from bytes of the editor record, with no widgets
 * involved. Static tables hold the event-code grid's row runs, the remote-button function names
 * and the per-model flag and byte rows. The functions read or write fixed offsets from the
 * schedule namespace, decode BCD holiday dates and turn out-of-range values into 0. Model and
 * firmware checks decide what the page offers, and every caption passes through the caller's
 * ScheduleTranslate before it is shown. saveAutoArmingExtras must run after the partition flags
 * are saved, because it copies one of their bits.
 */
#include "editor/ScheduleFields.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/TextHelpers.h"
#include "editor/PgmFields.h"

#include <algorithm>

namespace qel::editor {
namespace {

using namespace qel::model;
using namespace schedule;

// Decodes the fixed text as UTF-8 first, so accented captions such as "Partição" reach the
// translator intact.
QString text(const char *portuguese, const ScheduleTranslate &tr)
{
    return tr(QString::fromUtf8(portuguese));
}

QString twoDigits(int n)
{
    // Pads to at least two digits with zeros: 7 gives "07", while 100 stays "100" because the
    // width is only a minimum.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Rows first..last share a caption; `numbered` rows add their place in the
// run (user, zone, keypad...) as two digits.
struct EventCodeRun {
    // Inclusive grid rows; the runs follow one another from 1 to 187 without overlap.
    int first;
    int last;
    const char *caption;
    bool numbered;
    // The default code of every row in the run, returned by eventCodeDefault.
    std::uint8_t code;
};

const EventCodeRun kEventCodeRuns[] = {
    {1, 32, QEL_TEXT("Ativação pelo usuário"), true, 0x00},
    {33, 64, QEL_TEXT("Desativação pelo usuário"), true, 0x00},
    {65, 82, QEL_TEXT("Restauração zona"), true, 0x00},
    {83, 100, QEL_TEXT("Disparo zona"), true, 0x02},
    {101, 108, QEL_TEXT("Fechamento tamper/curto zona"), true, 0x08},
    {109, 116, QEL_TEXT("Abertura tamper/curto zona"), true, 0x08},
    {117, 120, QEL_TEXT("Fechamento problema ou tamper teclado"), true, 0x10},
    {121, 124, QEL_TEXT("Fechamento problema receptor"), true, 0x10},
    {125, 125, QEL_TEXT("Fechamento problema cerca-elétrica"), false, 0x10},
    {126, 129, QEL_TEXT("Abertura problema ou tamper teclado"), true, 0x10},
    {130, 133, QEL_TEXT("Abertura problema receptor"), true, 0x10},
    {134, 134, QEL_TEXT("Abertura problema cerca-elétrica"), false, 0x10},
    {135, 152, QEL_TEXT("Bypass zona"), true, 0x0B},
    {153, 153, QEL_TEXT("Alimentação AC recuperada"), false, 0x0D},
    {154, 154, QEL_TEXT("Bateria baixa ou em curto cessada"), false, 0x0E},
    {155, 155, QEL_TEXT("Bateria ausente  ou invertida cessada"), false, 0x0E},
    {156, 156, QEL_TEXT("Sobrecorrente na saida auxiliar cessada"), false, 0x10},
    {157, 157, QEL_TEXT("Problema na sirene cessado"), false, 0x11},
    {158, 158, QEL_TEXT("Linha telefônica recuperada"), false, 0x12},
    {159, 159, QEL_TEXT("Bateria baixa de sensores sem fio cessado"), false, 0x10},
    {160, 160, QEL_TEXT("Desativação remota"), false, 0x00},
    {161, 161, QEL_TEXT("Perda de alimentação AC"), false, 0x0D},
    {162, 162, QEL_TEXT("Bateria baixa ou em curto"), false, 0x0E},
    {163, 163, QEL_TEXT("Bateria ausente  ou invertida"), false, 0x0E},
    {164, 164, QEL_TEXT("Sobrecorrente na saida auxiliar"), false, 0x10},
    {165, 165, QEL_TEXT("Problema na sirene"), false, 0x11},
    {166, 166, QEL_TEXT("Falha na linha telefônica"), false, 0x12},
    {167, 167, QEL_TEXT("Bateria baixa de sensores sem fio"), false, 0x10},
    {168, 168, QEL_TEXT("Ativação remota"), false, 0x00},
    {169, 169, QEL_TEXT("Auto-ativação"), false, 0x00},
    {170, 170, QEL_TEXT("Ativação rápida"), false, 0x00},
    {171, 171, QEL_TEXT("Emergência médica"), false, 0x17},
    {172, 172, QEL_TEXT("Alarme de incêndio"), false, 0x18},
    {173, 173, QEL_TEXT("Pânico sob coação"), false, 0x19},
    {174, 174, QEL_TEXT("Pânico silencioso"), false, 0x1B},
    {175, 175, QEL_TEXT("Pânico audível"), false, 0x1B},
    {176, 176, QEL_TEXT("Reset do sistema"), false, 0x1C},
    {177, 177, QEL_TEXT("Alteração da programação"), false, 0x1D},
    {178, 178, QEL_TEXT("Falha ao comunicar evento"), false, 0x1E},
    {179, 179, QEL_TEXT("Senha incorreta"), false, 0x1F},
    {180, 180, QEL_TEXT("Download com sucesso"), false, 0x20},
    {181, 181, QEL_TEXT("Falha no download"), false, 0x21},
    {182, 182, QEL_TEXT("Teste manual"), false, 0x23},
    {183, 183, QEL_TEXT("Teste periódico"), false, 0x23},
    {184, 184, QEL_TEXT("Solicitação de manutenção"), false, 0x24},
    {185, 185, QEL_TEXT("Reset do log de eventos"), false, 0x25},
    {186, 186, QEL_TEXT("Sobreposição do log de eventos"), false, 0x26},
    {187, 187, QEL_TEXT("Reset de data e hora"), false, 0x27},
};

// Linear scan. Because the runs do not overlap, the first match is the only match; row 0 and row
// 188 and above find none.
const EventCodeRun *runOf(int row)
{
    for (const EventCodeRun &run : kEventCodeRuns) {
        if (row >= run.first && row <= run.last)
            return &run;
    }
    return nullptr;
}

struct RemoteFunction {
    int code;
    const char *text;
};

const RemoteFunction kRemoteFunctions[] = {
    {0, QEL_TEXT("Sem função")},
    {1, QEL_TEXT("Ativa e Desativa (Total)")},
    {2, QEL_TEXT("Somente Ativa (Total)")},
    {3, QEL_TEXT("Somente Desativa (Total)")},
    {4, QEL_TEXT("Ativa e Desativa (Total em stay)")},
    {5, QEL_TEXT("Somente Ativa (Total em stay)")},
    {6, QEL_TEXT("Pânico audível")},
    {7, QEL_TEXT("Pânico silencioso")},
    {8, QEL_TEXT("Incêndio")},
    {9, QEL_TEXT("Emergência médica")},
    {11, QEL_TEXT("Ativa e Desativa Part A")},
    {12, QEL_TEXT("Somente Ativa Part A")},
    {13, QEL_TEXT("Somente Desativa Part A")},
    {14, QEL_TEXT("Ativa e Desativa Part B")},
    {15, QEL_TEXT("Somente Ativa Part B")},
    {16, QEL_TEXT("Somente Desativa Part B")},
    {17, QEL_TEXT("Ativa e Desativa Part A em stay")},
    {18, QEL_TEXT("Somente Ativa Part A em stay")},
    {19, QEL_TEXT("Somente Desativa Part A em stay")},
    {20, QEL_TEXT("Ativa e Desativa Part B em stay")},
    {21, QEL_TEXT("Somente Ativa Part B em stay")},
    {22, QEL_TEXT("Somente Desativa Part B em stay")},
    {31, QEL_TEXT("Atua na PGM 1")},
    {32, QEL_TEXT("Atua na PGM 2")},
};

// Names of codes 1..5 from the firmware that called partitions "todas as
// part."; still recognised when read back.
const RemoteFunction kRemoteFunctionAliases[] = {
    {1, QEL_TEXT("Ativa e Desativa (todas as part.)")},      {2, QEL_TEXT("Somente Ativa (todas as part.)")},
    {3, QEL_TEXT("Somente Desativa (todas as part.)")},      {4, QEL_TEXT("Ativa e Desativa (todas as part. em stay)")},
    {5, QEL_TEXT("Somente Ativa (todas as part. em stay)")},
};

constexpr int kFirstPartitionFunction = 11;
constexpr int kLastPartitionFunction = 22;

// Model rules of the auto-arming boxes.
constexpr ModelRule kExtended = when([](const ModelInfo &m, std::uint8_t) { return m.extendedMemory(); });
// QEL Mezvin's stay boxes came with firmware 0x27.
constexpr ModelRule kMezvinStay =
    when([](const ModelInfo &m, std::uint8_t fw) { return m.code == QELMezvin && fw > 0x26; });
constexpr ModelRule kDrumelStay =
    when([](const ModelInfo &m, std::uint8_t fw) { return m.code == QELDrumel && fw > 0x26; });

// Rows that share a widget name have rules for different models, so each widget takes its caption
// and bit from one row per model: on QEL Mezvin the C and D boxes become stay boxes at byte 512,
// and on QEL Fosken they stay partitions C and D at byte 506.
const FlagField kScheduleFlags[] = {
    {"chkAutoAtivPartASmart", QEL_TEXT("Partição A"), Particoes, 503, 5, only(QELMezvin, QELFosken)},
    {"chkAutoAtivPartASmart", QEL_TEXT("Auto ativação em Stay"), Particoes, 503, 5, kDrumelStay},
    {"chkAutoAtivPartBSmart", QEL_TEXT("Partição B"), Particoes, 503, 6, only(QELMezvin, QELFosken)},
    {"chkAutoAtivPartCSmart", QEL_TEXT("Partição C"), Particoes, 506, 5, only(QELFosken)},
    {"chkAutoAtivPartCSmart", QEL_TEXT("Partição A em Stay"), Particoes, 512, 0, kMezvinStay},
    {"chkAutoAtivPartDSmart", QEL_TEXT("Partição D"), Particoes, 506, 6, only(QELFosken)},
    {"chkAutoAtivPartDSmart", QEL_TEXT("Partição B em Stay"), Particoes, 512, 1, kMezvinStay},
};

// The synchronisation interval spans the full byte, 0..255, on every model. The inactivity time is
// limited to 0..99 and shown only with the extended memory.
const ByteField kScheduleBytes[] = {
    {"seIntervSinc", QEL_TEXT("Intervalo sincronismo data e hora"), Relogio, kIntervaloSincronismo, 0, 255},
    {"seTmpInatividadeSmart", QEL_TEXT("Tempo de inatividade"), Tempos, kTempoInatividade, 0, 99, kExtended},
};

const FlagField kTimeZoneFlags[] = {
    {"cbHorarioVerao", QEL_TEXT("Está no horário de verão ?"), HorarioVerao, 997, 5, only(QELPirano)},
};

} // namespace

// --- event codes -----------------------------------------------------------------

QString eventCodeCaption(int row, const ScheduleTranslate &tr)
{
    // Rows with no run, such as 188, get an empty caption rather than a fallback text.
    const EventCodeRun *run = runOf(row);
    if (!run)
        return {};
    QString caption = text(run->caption, tr);
    // The number counts from the run's first row: row 70 falls in 65..82, so 70 - 65 + 1 gives
    // "Restauração zona 06".
    if (run->numbered)
        caption += u' ' + twoDigits(row - run->first + 1);
    return caption;
}

std::optional<std::uint8_t> eventCodeDefault(int row)
{
    if (const EventCodeRun *run = runOf(row))
        return run->code;
    return std::nullopt;
}

int eventCodeOffset(int row)
{
    // Row r sits one byte past kCodigos, so row 1 is byte 1517 and row 188 is byte 1704.
    return kCodigos + row;
}

QString eventCodeText(std::uint8_t code)
{
    // 0x0B gives "0B"; the zero padding keeps every code exactly two characters wide.
    return QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

std::optional<std::uint8_t> eventCodeOf(const QString &cell)
{
    const QString trimmed = cell.trimmed();
    // An emptied cell counts as code 0, not as an error.
    if (trimmed.isEmpty())
        return std::uint8_t{0};
    // Three or more characters are rejected before parsing, so "ABC" fails even though it would
    // parse as hexadecimal.
    if (trimmed.size() > kEventCodeLength)
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok, 16);
    // "1G" fails the parse, and "-1" parses but is below 0, so both give none.
    if (!ok || value < 0 || value > 0xFF)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// --- weekly schedule ------------------------------------------------------------------

int scheduleDaysOffset(bool arming)
{
    return arming ? kAtivaDias : kDesativaDias;
}

int scheduleTimeOffset(bool arming, int day)
{
    // Each day takes two bytes (hour, minute). The arming times span 1826..1841, with the holiday
    // at 1840, so the disarming enable byte at 1842 follows directly.
    return (arming ? kAtivaHorarios : kDesativaHorarios) + 2 * day;
}

bool scheduleDay(const EditorRecord &record, bool arming, int day)
{
    // Bit d of the enable byte: with 0x41, Sunday (bit 0) and Saturday (bit 6) are on.
    return (record[scheduleDaysOffset(arming)] >> day & 1) != 0;
}

QTime scheduleTime(const EditorRecord &record, bool arming, int day)
{
    const int offset = scheduleTimeOffset(arming, day);
    return TimeOf(record[offset], record[offset + 1]);
}

void saveScheduleDays(EditorRecord &record, bool arming, const std::array<bool, kDias> &days)
{
    // Starts from 0 and sets the eight day bits one by one, so nothing from the previously stored
    // byte is kept.
    std::uint8_t byte = 0;
    for (int day = 0; day < kDias; ++day)
        byte = putBit(byte, day, days[size_t(day)]);
    record[scheduleDaysOffset(arming)] = byte;
}

void saveScheduleTime(EditorRecord &record, bool arming, int day, const QTime &time)
{
    const int offset = scheduleTimeOffset(arming, day);
    const bool valid = time.isValid();
    // An invalid or empty time is stored as 0, 0 rather than left unchanged.
    record[offset] = static_cast<std::uint8_t>(valid ? time.hour() : 0);
    record[offset + 1] = static_cast<std::uint8_t>(valid ? time.minute() : 0);
}

const char *scheduleDayCaption(int day)
{
    return day == kFeriadosDia ? QEL_TEXT("Feriados") : weekdayCaption(day);
}

// --- holidays ----------------------------------------------------------------------------

std::optional<int> bcdValue(std::uint8_t byte)
{
    // 0x25 splits into 2 and 5 and gives 25; 0x1A has a low nibble of 10 and gives none.
    const int high = byte >> 4;
    const int low = byte & 0x0F;
    if (high > 9 || low > 9)
        return std::nullopt;
    return high * 10 + low;
}

std::uint8_t bcdByte(int value)
{
    // Keeps only the last two decimal digits: 31 gives 0x31, and 123 gives 0x23.
    return static_cast<std::uint8_t>((value / 10 % 10) << 4 | value % 10);
}

std::optional<QDate> holidayDate(std::uint8_t dayByte, std::uint8_t monthByte)
{
    const std::optional<int> day = bcdValue(dayByte);
    const std::optional<int> month = bcdValue(monthByte);
    // A zero day or month marks an unused holiday, so it gives none before any date check.
    if (!day || !month || *day == 0 || *month == 0)
        return std::nullopt;
    // Checked in the leap year 2000, so 0x29, 0x02 is accepted while 0x31, 0x04 is rejected.
    if (!QDate::isValid(kAnoFeriados, *month, *day))
        return std::nullopt;
    return QDate(kAnoFeriados, *month, *day);
}

int holidayOffset(int k)
{
    // Holiday k takes bytes 1860 + 2k and the next one; k = 9 gives 1878 and 1879.
    return kFeriados + 2 * k;
}

QDate firstHolidayDate()
{
    return QDate(kAnoFeriados, 1, 1);
}

QDate lastHolidayDate()
{
    return QDate(kAnoFeriados, 12, 31);
}

Holiday loadHoliday(const EditorRecord &record, int k)
{
    const int offset = holidayOffset(k);
    // A stored pair that is not a real date loads as unused with 1 January, so the picker still
    // has a valid date to show.
    if (const std::optional<QDate> date = holidayDate(record[offset], record[offset + 1]))
        return {true, *date};
    return {false, firstHolidayDate()};
}

void saveHoliday(EditorRecord &record, int k, const Holiday &holiday)
{
    const int offset = holidayOffset(k);
    // Both conditions are needed: an unchecked holiday and an invalid date are each written as 0,
    // 0, which reads back as unused.
    const bool write = holiday.used && holiday.date.isValid();
    record[offset] = write ? bcdByte(holiday.date.day()) : 0;
    record[offset + 1] = write ? bcdByte(holiday.date.month()) : 0;
}

// --- auto-arming ------------------------------------------------------------------------------

bool hasScheduleAutoArming(std::uint8_t model)
{
    return modelInfo(model).extendedMemory();
}

bool hasAutoArmingPartitions(std::uint8_t model, std::uint8_t firmware)
{
    if (!hasScheduleAutoArming(model))
        return false;
    // QEL Drumel shows the group only from firmware 0x27 (above 0x26), the same threshold as
    // kDrumelStay; other extended-memory models always show it.
    return model != QELDrumel || firmware > 0x26;
}

bool autoArmingTimeUsed(std::uint8_t firmware)
{
    // Firmware 0x22 uses the time; 0x23 and later do not.
    return firmware < kAutoAtivacaoHorarioAte;
}

bool hasInactivityUnit(std::uint8_t model)
{
    return modelInfo(model).relocatedMemory();
}

QTime autoArmingTime(const EditorRecord &record)
{
    return TimeOf(record[kHoraAutoAtivacao], record[kHoraAutoAtivacao + 1]);
}

void saveAutoArmingTime(EditorRecord &record, std::uint8_t firmware, const QTime &time)
{
    // From firmware 0x23 on, the bytes become 0, 0 even when the picker holds a valid time.
    const bool used = autoArmingTimeUsed(firmware) && time.isValid();
    record[kHoraAutoAtivacao] = static_cast<std::uint8_t>(used ? time.hour() : 0);
    record[kHoraAutoAtivacao + 1] = static_cast<std::uint8_t>(used ? time.minute() : 0);
}

void saveAutoArmingExtras(EditorRecord &record, std::uint8_t model, std::uint8_t firmware)
{
    // Only QEL Drumel above firmware 0x26, the models whose "Auto ativação em Stay" row of
    // kScheduleFlags applies.
    if (!kDrumelStay.applies(model, firmware))
        return;
    // Mirrors bit 5 of record byte 503, the stay box just saved, into bit kBitStayDrumel of
    // kOpcoesSmart. Calling it before the flags are saved would copy the stale bit.
    record[kOpcoesSmart] = putBit(record[kOpcoesSmart], kBitStayDrumel, (record[503] >> 5 & 1) != 0);
}

std::span<const FlagField> scheduleFlags()
{
    return kScheduleFlags;
}

std::span<const ByteField> scheduleBytes()
{
    return kScheduleBytes;
}

std::span<const FlagField> timeZoneFlags()
{
    return kTimeZoneFlags;
}

// --- time zone -----------------------------------------------------------------------------------

int timeZone(const EditorRecord &record)
{
    const int zone = record[kFusoHorario];
    // Any stored value from 13 to 255 reads as 0.
    return zone <= kMaxFuso ? zone : 0;
}

void saveTimeZone(EditorRecord &record, int zone)
{
    // Out-of-range input, negative or above 12, is stored as 0, the disabled setting.
    record[kFusoHorario] = static_cast<std::uint8_t>(zone >= 0 && zone <= kMaxFuso ? zone : 0);
}

QString timeZoneCaption(int zone, const ScheduleTranslate &tr)
{
    // 0 and every negative zone read as disabled. There is no upper check here, so 13 would give
    // "GMT-13".
    if (zone <= 0)
        return text(QEL_TEXT("Desabilitado"), tr);
    // "GMT-5" is also passed to the translator, so a language can reword it.
    return tr(QStringLiteral("GMT-%1").arg(zone));
}

// --- remote controls ---------------------------------------------------------------------------------

int remoteButtonOffset(int remote, int button)
{
    // Button b is byte 2b - 1 of the remote's ten: remote 2, button 3 gives 2635 + 20 + 5 = 2660.
    // This skips the even bytes, which hold the radio identity.
    return kControles + kBytesPorControle * remote + 2 * button - 1;
}

QString remoteFunctionText(int code, const ScheduleTranslate &tr)
{
    for (const RemoteFunction &function : kRemoteFunctions) {
        if (function.code == code)
            return text(function.text, tr);
    }
    // Unlisted codes such as 10 or 23..30 show as "Sem função", entry 0 of the table.
    return text(kRemoteFunctions[0].text, tr);
}

int remoteFunctionCode(const QString &cell, const ScheduleTranslate &tr)
{
    const QString trimmed = cell.trimmed();
    if (trimmed.isEmpty())
        return 0;
    // Compares translated names, so the cell must hold the text in the current language. The main
    // names are tried before the old "(todas as part.)" aliases.
    for (const auto &table :
         {std::span<const RemoteFunction>(kRemoteFunctions), std::span<const RemoteFunction>(kRemoteFunctionAliases)}) {
        for (const RemoteFunction &function : table) {
            if (text(function.text, tr) == trimmed)
                return function.code;
        }
    }
    // An unknown text gives 0, so saving it takes the function off the button.
    return 0;
}

std::vector<int> remoteFunctionChoices(std::uint8_t model)
{
    std::vector<int> codes;
    for (const RemoteFunction &function : kRemoteFunctions) {
        // Codes 11..22 are the partition functions, dropped when the model has fewer than two
        // partitions. The rest keep table order, with 0 first.
        const bool partition = function.code >= kFirstPartitionFunction && function.code <= kLastPartitionFunction;
        if (partition && modelInfo(model).partitionCount < 2)
            continue;
        codes.push_back(function.code);
    }
    return codes;
}

QString remoteCaption(int remote, const ScheduleTranslate &tr)
{
    // Remote 0 is the master; remote 7 gives "07".
    return remote == 0 ? text(QEL_TEXT("Master"), tr) : twoDigits(remote);
}

} // namespace qel::editor
