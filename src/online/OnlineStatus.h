#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// What the online pages make of the panel's answers, without widgets: the
// status, trouble and function answers decoded into texts and flags, the
// arm/disarm caption and history code, the trouble ticker, the zone grid's
// colours and the clock command's bytes.
namespace qel::online {

// The online frames: TFrameOnline (every model without a frame of its own),
// TFrameOnlineNovo (QEL Fosken, 64 zones, four partitions, PGM 4..19 and bus
// devices), TFrameOnlineQELMezvin (QEL Mezvin and QEL Drumel: status pages,
// wireless sensors, firmware download, resets), TFrameOnlineQELNortak (250
// zones, partitions A..H, 32 outputs) and TFrameOnlineGPRS (the GPRS
// communicator: one status page, its output and line switch).
enum class OnlineVariant { Common, Novo, Mezvin, Nortak, Gprs };
OnlineVariant onlineVariant(std::uint8_t model);
// The model's online page is TFrameOnline or TFrameOnlineNovo.
bool commonOnlinePage(std::uint8_t model);

// What differs between the two frames' answers.
struct VariantLayout {
    int zoneGroups;     // groups of 8 zones in the status answer
    int partitions;     // arm bits in the status answer
    int statusBytes;    // data bytes of the status answer that are used
    int troubleBytes;   // data bytes of the trouble answer that are used
    int partitionReads; // partition reads of the first cycle ('=', '>', '?')
    int pgmOutputs;     // outputs on the page (PGM 1..3 / 1..19)
};
VariantLayout variantLayout(OnlineVariant variant);
// Zones the page shows: the model's, as far as its status answer reaches.
int onlineZoneCount(std::uint8_t model);
// PGM outputs the page switches: PGM 1 and 2 (QEL Zorvel PGM 1 only), or
// PGM 1..19 on TFrameOnlineNovo.
int onlineOutputCount(std::uint8_t model);

// The status answer (command 23), from its data bytes (after the echoed
// command byte).
struct PanelStatus {
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    std::uint8_t armedBits = 0; // bit p: partition p armed (bit 0 = A)
    std::vector<bool> open;     // zone n at n - 1
    std::vector<bool> violated; // alarm memory
    int supplyRaw = 0;
    int batteryRaw = 0;
    int hour = 0, minute = 0, day = 0, month = 0, year = 0; // year - 2000, as sent
    std::uint16_t pgm4to19 = 0;                             // Novo: bit 0 = PGM 4
};
// Missing bytes read as zero (the answer queue zero-fills its slots).
PanelStatus decodeStatus(std::span<const std::uint8_t> data, OnlineVariant variant);

// "Horário do painel": hour and minute, "hh:mm" from the bytes as sent.
QString panelTimeText(const PanelStatus &status);
// "Data do painel": "dd/mm/yyyy"; empty for a date the calendar does not
// have (the panel's clock is not set, or the bytes are wrong).
QString panelDateText(const PanelStatus &status);
// "Dia da semana": the weekday's long name; empty for an impossible date.
QString panelWeekdayText(const PanelStatus &status);

// A raw voltage in volts: the raw value times the model's factor.
double voltage(int raw, std::uint8_t model);
// The same with two decimals and " V".
QString voltageText(int raw, std::uint8_t model);
// The model as the frame names it: TFrameOnline "QEL 20" and two hex digits
// for a code it does not know, TFrameOnlineNovo the catalogue's name.
QString onlineModelText(std::uint8_t model, OnlineVariant variant);

// The trouble answer (command 20) as the distinct texts of the troubles
// present, in bit order. `data` are the answer's data bytes.
QStringList troubleTexts(std::span<const std::uint8_t> data, std::uint8_t model, OnlineVariant variant);
// The names of trouble bits 0..39 and the stems 40..42, translated.
std::array<QString, 43> troubleNames(OnlineVariant variant);

// The function-status answer (command 25): siren and PGM 1..3.
struct Functions {
    bool siren = false;
    std::array<bool, 3> pgm{};
};
Functions decodeFunctions(std::uint8_t bits, std::uint8_t model, OnlineVariant variant);

// Zones bypassed in the bypass-status answer (command 29), zone n at n - 1.
std::vector<bool> decodeBypassed(std::span<const std::uint8_t> data, int bytes);
// The bypass command's zone bitmap: bit k of byte i is zone 8i + k + 1,
// set when `zones` holds its two-digit text; all zero for `clear`.
std::vector<std::uint8_t> bypassBitmap(const QStringList &zones, int bytes, bool clear);

// The partition selection and the state it shows.
struct ArmState {
    bool armed = false;
    QString caption;         // untranslated: "Ativar", "Desativar" or "Alterar estado"
    bool clearAlarmsAllowed; // "Limpar disparos" may be enabled
};
// TFrameOnline: `selection` 0 = "A+B"/"Completo", 1 = "Partição A"/"Noturno",
// 2 = "Partição B". TFrameOnlineNovo: a mask of the ticked boxes.
ArmState armState(OnlineVariant variant, std::uint8_t selection, std::uint8_t armedBits, bool partitioned);
// The history code of an accepted arm/disarm.
int armHistoryCode(OnlineVariant variant, bool partitioned, bool armed, std::uint8_t selection);

// The clock command's seven packed-BCD bytes: year - 2000, month, day, hour,
// minute, second, weekday (Sunday = 0).
std::array<std::uint8_t, 7> clockBytes(const QDateTime &when);

// The zone grid's look: "Completo", "Zonas abertas", "Zonas violadas".
enum class ZoneDisplay { All, Open, Violated };
enum class ZoneLook {
    Plain,
    Open,            // black background, lime text
    ViolatedAndOpen, // yellow background, lime text
    Violated,        // yellow background, black text
};
ZoneLook zoneLook(bool open, bool violated, ZoneDisplay display);

// The trouble ticker: five rows; each tick moves the rows up and writes the
// next trouble into the last row, unless the rows above already show it.
class TroubleTicker {
public:
    static constexpr int kRows = 5;
    void tick(const QStringList &troubles);
    void clear();
    const std::array<QString, kRows> &rows() const { return m_rows; }

private:
    std::array<QString, kRows> m_rows;
    int m_index = 0;
};

} // namespace qel::online
