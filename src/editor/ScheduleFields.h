#pragma once

#include "editor/EditorRecord.h"
#include "editor/PageFields.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The event codes of the older report format, the arming schedule (per
// weekday and on holidays), the auto-arming of the panels with the extended
// memory, the clock synchronisation, the time zone and the remote-control
// buttons, without widgets: where each lives in the editor record, how it is
// coded, and what a model offers.
namespace qel::editor {

// Turns a fixed Portuguese text into the operator's language.
using ScheduleTranslate = std::function<QString(const QString &)>;

namespace schedule {
// Event code of grid row r = 1..188: one byte at kCodigos + r.
constexpr int kCodigos = 1516;
constexpr int kEventRows = 188;

// Days d = 0 (Sunday) .. 6 (Saturday), 7 the holidays: bit d of the enable
// byte, hour and minute at the times + 2 d.
constexpr int kDias = 8;
constexpr int kFeriadosDia = 7;
constexpr int kAtivaDias = 1825;
constexpr int kAtivaHorarios = 1826;
constexpr int kDesativaDias = 1842;
constexpr int kDesativaHorarios = 1843;
// Hours between two clock synchronisations.
constexpr int kIntervaloSincronismo = 1859;
// Holiday k = 0..9: day, then month, both BCD; day 0: not used.
constexpr int kFeriados = 1860;
constexpr int kNumFeriados = 10;
// The holidays carry no year: dates are built in a leap year, so that 29
// February is a date like any other.
constexpr int kAnoFeriados = 2000;

// Auto-arming of the panels with the extended memory (the others keep it on
// "Geral 1"): the time (hour, minute), whose use ended with firmware 0x23,
// and the inactivity time.
constexpr int kHoraAutoAtivacao = 376;
constexpr int kTempoInatividade = 378;
constexpr int kAutoAtivacaoHorarioAte = 0x23; // the time is used below this firmware
// Bit 3: the inactivity time counts hours, not minutes (QEL Mezvin, QEL Drumel).
constexpr int kOpcoesSmart = 512;
constexpr int kBitHoras = 3;
// QEL Drumel's "Auto ativação em Stay" sets this bit along with 503 bit 5.
constexpr int kBitStayDrumel = 0;

// 0 disabled, 1..12 GMT-1..GMT-12.
constexpr int kFusoHorario = 2562;
constexpr int kMaxFuso = 12;

// Remote r = 0 (the master) .. 60 has ten bytes from kControles + 10 r;
// button b = 1..4 is byte 2 b - 1 of them. The even bytes and the last one
// hold the remote's radio identity and are never touched.
constexpr int kControles = 2635;
constexpr int kBytesPorControle = 10;
constexpr int kNumControles = 61;
constexpr int kBotoes = 4;
} // namespace schedule

// --- event codes ---------------------------------------------------------------

// The caption of a grid row (translated; numbered rows end in a blank and two
// digits); row 188 has none.
QString eventCodeCaption(int row, const ScheduleTranslate &tr);
// The code a row starts with before the record is loaded; none for row 188.
std::optional<std::uint8_t> eventCodeDefault(int row);
int eventCodeOffset(int row);
// Two upper-case hexadecimal digits.
QString eventCodeText(std::uint8_t code);
// A cell's text as a code: hexadecimal, trimmed, empty = 0. None for a text
// that is no code of one byte (the cell editor lets no such text in).
std::optional<std::uint8_t> eventCodeOf(const QString &text);
// The characters a code cell takes, and how many.
inline constexpr const char *kEventCodeCharacters = "0123456789ABCDEFabcdef";
constexpr int kEventCodeLength = 2;

// --- weekly schedule --------------------------------------------------------------

int scheduleDaysOffset(bool arming);
int scheduleTimeOffset(bool arming, int day);
bool scheduleDay(const EditorRecord &record, bool arming, int day);
// The time of a day; a stored pair that is no time of day reads 00:00:01
// (shown as 00:00).
QTime scheduleTime(const EditorRecord &record, bool arming, int day);
// Writes the enable byte whole, from the eight boxes.
void saveScheduleDays(EditorRecord &record, bool arming, const std::array<bool, schedule::kDias> &days);
void saveScheduleTime(EditorRecord &record, bool arming, int day, const QTime &time);
// "Domingo".."Sábado", "Feriados" (untranslated).
const char *scheduleDayCaption(int day);

// --- holidays ------------------------------------------------------------------------

// A BCD byte as its value; none when a nibble is above 9.
std::optional<int> bcdValue(std::uint8_t byte);
std::uint8_t bcdByte(int value);
// The date of a day and a month byte, in the holidays' leap year; none when
// either is 0, not BCD, or no day of that month (31 April).
std::optional<QDate> holidayDate(std::uint8_t dayByte, std::uint8_t monthByte);

// A holiday as the page shows it: used only when it holds a real date; a
// stored date that is none loads as an unused holiday.
struct Holiday {
    bool used = false;
    QDate date; // 1 January of the holidays' year when unused
};
Holiday loadHoliday(const EditorRecord &record, int k);
// Writes day and month in BCD when used and `date` is a date; otherwise 0, 0.
void saveHoliday(EditorRecord &record, int k, const Holiday &holiday);
int holidayOffset(int k);
QDate firstHolidayDate();
QDate lastHolidayDate();

// --- auto-arming (extended memory) ----------------------------------------------------

// The page's auto-arming group is shown (the other models have it on "Geral 1").
bool hasScheduleAutoArming(std::uint8_t model);
// The partitions group of auto-arming is shown.
bool hasAutoArmingPartitions(std::uint8_t model, std::uint8_t firmware);
// The auto-arming time is edited (below firmware 0x23); from 0x23 on the
// picker shows 00:00, disabled, and a save writes 0, 0.
bool autoArmingTimeUsed(std::uint8_t firmware);
// "Minutos" / "Horas" of the inactivity time.
bool hasInactivityUnit(std::uint8_t model);
QTime autoArmingTime(const EditorRecord &record);
void saveAutoArmingTime(EditorRecord &record, std::uint8_t firmware, const QTime &time);
// After the partition boxes are saved: QEL Drumel keeps its stay auto-arming
// in a second bit too.
void saveAutoArmingExtras(EditorRecord &record, std::uint8_t model, std::uint8_t firmware);

// The boxes and spin edits of the page, by group: 0 the clock, 1 "Tempos",
// 2 "Partições". The daylight-saving box of "Fuso horário" is group 3.
enum ScheduleGroup { Relogio = 0, Tempos = 1, Particoes = 2, HorarioVerao = 3 };
std::span<const FlagField> scheduleFlags();
std::span<const ByteField> scheduleBytes();
std::span<const FlagField> timeZoneFlags();

// --- time zone ----------------------------------------------------------------------------

// 0..12; a stored value above 12 reads 0 ("Desabilitado").
int timeZone(const EditorRecord &record);
void saveTimeZone(EditorRecord &record, int zone);
// "Desabilitado", "GMT-1".."GMT-12", translated.
QString timeZoneCaption(int zone, const ScheduleTranslate &tr);

// --- remote controls ------------------------------------------------------------------------

int remoteButtonOffset(int remote, int button);
// The text of a function code; "Sem função" for a code without one.
QString remoteFunctionText(int code, const ScheduleTranslate &tr);
// The code of a text; also the "(todas as part.)" names of codes 1..5. An
// empty or unknown text gives 0.
int remoteFunctionCode(const QString &text, const ScheduleTranslate &tr);
// The codes the drop-down offers, in order: "Sem função" first (to take a
// function off a button), 1..9, the partition codes (not on QEL Drumel), 31, 32.
std::vector<int> remoteFunctionChoices(std::uint8_t model);
// Row captions: "Master", then "01".."60".
QString remoteCaption(int remote, const ScheduleTranslate &tr);

} // namespace qel::editor
