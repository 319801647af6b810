#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The answers of the online pages of QEL Mezvin / QEL Drumel (models 52 and
// 54), QEL Nortak (model 37) and the GPRS communicator QEL Galvir (model 81),
// decoded without widgets. `data` is always the answer's data bytes, after
// the echoed command byte; bytes the answer does not carry read as zero.
namespace qel::online {

// --- QEL Mezvin / QEL Drumel -------------------------------------------------

// The zone numbers the page shows, in grid order: 1..48 on model 52, 1..12
// and 25..48 on model 54, 1..250 on model 37; none on the communicator.
std::vector<int> onlineZoneNumbers(std::uint8_t model);

// The trouble answer (command 52, 19 data bytes = bits 0..151) as texts, each
// once, in bit order. With `rawBytes` ([Comunicacao] BytesTrouble) the lines
// "Byte 01: 5A 01011010" .. "Byte 19: ..." come first.
QStringList mezvinTroubleTexts(std::span<const std::uint8_t> data, bool rawBytes);

// Wireless zones (command 53): zone n at n - 1, zones 1..48.
std::vector<bool> decodeWirelessZones(std::span<const std::uint8_t> data);

// A receiver's supervision state in the wireless-sensor answer.
enum class ReceiverSupervision { Unknown, Supervised, NotSupervised };

// The wireless sensors of zones 25..48 (command 54): index 0 is zone 25.
struct WirelessSensor {
    bool present = false;
    bool lowBattery = false;
    bool supervised = false;
    bool supervisionFailure = false;
    bool tamper = false;
    bool ivp = false; // "É IVP?"
    int signalTenths = 0;
};
struct WirelessSensors {
    std::array<WirelessSensor, 24> sensors{};
    // The central receiver, then receivers 1..4.
    std::array<ReceiverSupervision, 5> receivers{};
};
WirelessSensors decodeWirelessSensors(std::span<const std::uint8_t> data);
// "Supervisionado", "Não Superv." or "---" (translated where the page
// translates it).
QString receiverSupervisionText(ReceiverSupervision state);
// The sensor grid's row of one sensor: "Zona", "Sensor", "Bat. Baixa",
// "Falha superv.", "Tamper", "É IVP?", "Nível sinal" (seven texts).
std::array<QString, 7> wirelessSensorRow(int zone, const WirelessSensor &sensor);

// The network card (command 49).
struct NetworkCard {
    std::array<std::uint8_t, 4> ip{}, mask{}, gateway{}, dns1{}, dns2{};
    std::array<std::uint8_t, 6> mac{};
};
NetworkCard decodeNetworkCard(std::span<const std::uint8_t> data);
// "192.168.  1. 10": each number as "%3d", joined by ".".
QString addressText(const std::array<std::uint8_t, 4> &address);
// "00-1A-2B-3C-4D-5E".
QString macText(const std::array<std::uint8_t, 6> &mac);

// The cellular module (command 50).
struct Cellular {
    int module = 0;  // 0 absent, 1 2G, 2 3G, 3 4G
    int signal = 0;  // 0..31
    int sim = 1;     // SIM in use, 1 or 2
    int carrier = 4; // 0 Claro, 1 Oi, 2 Tim, 3 Vivo, else unknown
    QString simId;   // 20 characters
    QString imei;    // 16 characters
};
Cellular decodeCellular(std::span<const std::uint8_t> data);
// "GMX 2G" / "GMX 3G" / "GMX 4G", or "GMX 2G/3G/4G" without a module.
QString cellularModuleText(const Cellular &cellular);
// Translated "Presente" or "Ausente".
QString cellularPresenceText(const Cellular &cellular);
// The signal bar: level × 100 / 31, 100 from level 31 up.
int cellularSignalPercent(int level);
// "Chip 1" / "Chip 2".
QString simText(const Cellular &cellular);
// "Claro", "Oi", "Tim", "Vivo", else translated "Desconhecida"; empty
// without a module.
QString carrierText(const Cellular &cellular);

// Bus devices (command 35): keypads and receivers 1..4 (model 54: 1..2).
struct MezvinBusDevices {
    std::array<bool, 4> keypads{};
    std::array<bool, 4> receivers{};
};
MezvinBusDevices decodeMezvinBusDevices(std::span<const std::uint8_t> data);
// Keypads and receivers the model's grid lists: 4, or 2 on model 54.
int mezvinBusDeviceCount(std::uint8_t model);

// Connections (command 48).
struct Connections {
    int technology = 3; // 0 GPRS, 1 3G, 2 4G, 3 no connection
    // IP1, IP2, Cloud.
    std::array<bool, 3> ethernet{};
    std::array<bool, 3> cellular{};
};
Connections decodeConnections(std::span<const std::uint8_t> data);
// "GPRS", "3G", "4G" or translated "Sem conexão".
QString technologyText(int technology);

// The arm choices of the page. Partitioned (model 52 with partitions):
// "A+B", "A", "B", "Stay A + B", "Stay A", "Stay B"; not partitioned:
// "Completo" and "Stay".
enum class MezvinChoice { AB, A, B, StayAB, StayA, StayB, Full, Stay };
struct MezvinChoices {
    bool partitioned = false;
    // Indexed by MezvinChoice: shown and enabled.
    std::array<bool, 8> visible{};
    std::array<bool, 8> enabled{};
    MezvinChoice selected = MezvinChoice::Full; // the first enabled one
    bool ledBVisible = false;                   // model 52 only
};
// From the partition-enable flag and the editor record: partition A at bytes
// 240.., B at 248.., stay zones at 2563.. (bit z mod 8 of byte base + z div 8
// for zone z counted from 0). Model 54 is never partitioned.
MezvinChoices mezvinChoices(std::uint8_t model, bool partitionFlag, std::span<const std::uint8_t> record);
// The selection byte sent: "A+B" 3, "A" 1, "B" 2, "Stay A + B" 0x30,
// "Stay A" 0x10, "Stay B" 0x20, "Completo" 3, "Stay" 0x30.
std::uint8_t mezvinSelectionByte(MezvinChoice choice);
// The choice as TFrameOnline's selection for the arm caption and history:
// 0 both / complete, 1 partition A / night, 2 partition B.
std::uint8_t mezvinCommonSelection(MezvinChoice choice);

// The "Reset" page's options and their codes: 2 "Reset dos nomes dos
// usuários", 3 zones, 4 bus devices, 7 wireless devices, 10 "Reset das
// programações da central".
struct ResetOption {
    std::uint8_t code;
    const char *caption; // untranslated
};
std::span<const ResetOption> resetOptions();
// The reset that wipes the panel's programming: asks for confirmation and is
// open to levels 1 and 2 only.
constexpr std::uint8_t kResetProgramming = 10;

// --- Firmware download (QEL Mezvin / QEL Drumel and QEL Nortak) --------------

// The download's progress answer (command 37).
struct DownloadProgress {
    bool over = false;   // 100 or more: the panel restarts, the session ends
    bool failed = false; // 255
    int percent = 0;     // 0..100 for the bar
};
DownloadProgress downloadProgress(std::uint8_t percent);
// The box shown at the end: caption and text ("Erro" / "Informação", the two
// lines joined by a carriage return), translated.
std::pair<QString, QString> downloadEndBox(bool failed);

// --- QEL Nortak --------------------------------------------------------------

// The status answer (command 23, 81 bytes): as PanelStatus with 32 zone
// groups (zones 1..256), plus the LEDs of the PGM-expander outputs 1..16
// (data 77-78, bit 0 first).
struct NortakStatus {
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    std::uint8_t armedBits = 0; // bit p = partition p (A..H)
    std::vector<bool> open;     // 256 entries, zone n at n - 1
    std::vector<bool> violated;
    int supplyRaw = 0;
    int batteryRaw = 0;
    int hour = 0, minute = 0, day = 0, month = 0, year = 0;
    std::array<bool, 16> expanderPgm{};
};
NortakStatus decodeNortakStatus(std::span<const std::uint8_t> data);
// "QEL Nortak" for 37, else "QEL " and two upper-case hex digits.
QString nortakModelText(std::uint8_t model);

// The trouble answer (command 20): bits 0..55 by the page's table, then low
// battery of the wireless sensors of zones 65..200 (data 7..23), tamper of
// zones 1..112 (data 25..38) and short circuit of zones 1..224 (data 40..67),
// each text once.
QStringList nortakTroubleTexts(std::span<const std::uint8_t> data);

// Bus devices (command 35).
struct NortakBusDevices {
    std::array<bool, 4> keypads{};
    std::array<bool, 9> receivers{}; // 1..8, then the panel's built-in receiver
    std::array<bool, 4> pgmExpanders{};
    std::array<bool, 12> zoneExpanders{};
};
NortakBusDevices decodeNortakBusDevices(std::span<const std::uint8_t> data);

// Partition p (0 = A .. 7 = H) has zones in the QEL Nortak editor record:
// any of its 32 zone bytes at 41 + 32·p .. 72 + 32·p is non-zero.
bool nortakPartitionHasZones(std::span<const std::uint8_t> record, int partition);
// The output buttons: tag 1 "PGM da central", 2..17 "PGM1 do MDP1" ..
// "PGM4 do MDP4", 18..32 "PGM SF 1" .. "PGM SF 15".
QString nortakOutputCaption(int tag);
constexpr int kNortakOutputs = 32;

// --- GPRS communicator -------------------------------------------------------

// The status answer (command 31).
struct GprsStatus {
    std::uint8_t model = 0;
    std::uint8_t firmware = 0; // data 1
    QString firmwareText;      // data 1..3 as characters
    bool digitalInput = false;
    int gsmLevel = 0; // percent
    bool linePresent = false;
    bool lineSwitchLed = false; // "Comutar Linha telefônica": lit when data 7 is 0
    bool pgmLed = false;
    QString imei; // up to the first zero byte, at most 15 characters
};
GprsStatus decodeGprsStatus(std::span<const std::uint8_t> data);
// "QEL Galvir" for 81, else translated "Desconhecido".
QString gprsModelText(std::uint8_t model);
// Translated "Habilitada" / "Desabilitada", "Linha presente" / "Linha ausente".
QString digitalInputText(bool enabled);
QString lineText(bool present);

} // namespace qel::online
