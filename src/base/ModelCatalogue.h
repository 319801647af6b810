#pragma once

#include <QString>

#include <cstdint>
#include <limits>
#include <span>

namespace qel {

// Model codes of the QEL panels. The code is the first byte of a panel's
// status answer and the client's QEL_MODELO column. Code outside the
// catalogue asks for a model's facts rather than comparing codes.
namespace model {
constexpr std::uint8_t QELZorvel = 8;
constexpr std::uint8_t QELTamiro = 16;
constexpr std::uint8_t QELVeskal = 24;
constexpr std::uint8_t QELPirano = 30; // 0x1E
constexpr std::uint8_t QELIxtera = 32; // ' '
constexpr std::uint8_t QELNortak = 37; // '%'
constexpr std::uint8_t QELJovrak = 46; // '.'
constexpr std::uint8_t QELCorvia = 48; // '0'
constexpr std::uint8_t QELKelmor = 49; // '1'
constexpr std::uint8_t QELLupard = 50; // '2'
constexpr std::uint8_t QELMezvin = 52; // '4', 0x34
constexpr std::uint8_t QELDrumel = 54; // '6', 0x36
constexpr std::uint8_t QELFosken = 65; // 'A', 0x41
constexpr std::uint8_t QELGalvir = 81; // 'Q', 0x51: the GPRS communicator
constexpr std::uint8_t QELHostra = 97; // 'a', 0x61
} // namespace model

enum class EditorFrameKind { Programacao, ProgramacaoQELNortak };
enum class OnlineFrameKind { Online, OnlineNovo, OnlineQELMezvin, OnlineQELNortak, OnlineGPRS };

// Firmware thresholds of the rows: a fact that holds "from" a threshold holds
// when the panel's firmware version byte is at least that value.
constexpr int kEveryFirmware = 0;
constexpr int kNoFirmware = 0x100; // above every version byte: the fact never holds
constexpr bool firmwareFrom(int threshold, std::uint8_t firmware)
{
    return firmware >= threshold;
}

// The configuration memory of a panel; each layout holds the one before it.
enum class MemoryLayout : std::uint8_t {
    // The areas below 8192.
    Common,
    // Plus the extended area from 8192: passwords of four partitions, PGM19 and
    // user PGMs, an entry time per partition, the periodic supervision, the
    // "Entrada Liga" zone, the fence and doorbell zone types and the bus
    // devices; auto-arming lives with the arming schedule there.
    Extended,
    // Plus the areas past 8948 (scheduled PGMs, language and duress digit,
    // keypad partitions, wireless tamper and door-open zones, remote
    // controls), with the event log, wireless devices and display texts
    // relocated above 16384. Zone partition arrays C and D hold other
    // settings here.
    Relocated,
};

// The PC-side table the display texts ("Mensagens") are kept in, one per
// family of text layouts in panel memory.
enum class NameTableLayout : std::uint8_t {
    Basic,     // 16 wireless panic and 16 fire names; panel name at 4368
    Extended,  // 45 wireless panic names, one fire name and the keypad message
    Relocated, // the texts above 22528, with 60 wireless panic names
    Nortak,    // QEL Nortak's 24-bit texts area, bus-device names kept on the PC
};

// How the "Mensagens" page offers the keypad message.
enum class KeypadMessageUse : std::uint8_t {
    Hidden,
    Shown, // grey: neither loaded nor stored
    Editable,
};

// How an answer to a user command is cut before it goes to the answer queue.
enum class QueuedAnswer : std::uint8_t {
    First32Bytes,     // the first 32 bytes, whatever its length
    ByLengthByte,     // the length byte + 1
    ByLengthByteLow7, // the length byte's low 7 bits + 1 (bit 7 flags more to come)
};

// What a new firmware version of the panel changes in the editor.
enum class FirmwarePages : std::uint8_t {
    None,
    GprsContent, // what the GPRS page holds: reloaded
    PageShapes,  // the shape of several pages: rebuilt, then reloaded
};

// Zones numbered first..last (inclusive); first 0: none.
struct ZoneSpan {
    int first = 0;
    int last = 0;
    constexpr bool contains(int zone) const { return first != 0 && zone >= first && zone <= last; }
    constexpr int count() const { return first == 0 ? 0 : last - first + 1; }
};
constexpr int kOpenEnd = std::numeric_limits<int>::max(); // the last zone of a span that runs on

// Where a memory area's image starts in panel memory and how many bytes it
// holds; a transfer puts the byte of address a at a - base.
struct AreaImage {
    std::uint32_t base = 0;
    int size = 0;
};

constexpr int kConfigImageSize = 29183;
constexpr int kEditorRecordSize = 3261;
constexpr int kAreaImageSize = 10000; // devices and display texts

// Everything the program branches on per model, in one row per model. The
// defaults are the facts of the oldest panels; a row states where it differs.
struct ModelInfo {
    std::uint8_t code = 0;
    const char *name = nullptr;
    int zoneCount = 48;

    // --- link ---------------------------------------------------------------
    bool address24Bit = false;       // 24-bit memory addresses in read/write commands
    bool ipLinks = false;            // direct Ethernet, receiver account and cloud offered
    bool receiverOnly = false;       // only the receiver account, and it is the default choice
    bool serialLink = false;         // direct serial cable offered (when enabled)
    bool cloudAes = false;           // cloud frames may be encrypted
    bool firmwareFromStatus = false; // firmware byte taken from the status answer into the client
    bool troubleCommand52 = false;   // trouble status is read with command 52 instead of 20
    // After the identification a status read checks the connected model;
    // false: a good identification stands for the check.
    bool statusModelCheck = true;
    bool updateReminder = false;      // a connect ends reminding the operator of firmware updates
    bool pgmActionByte = true;        // the PGM command carries an action byte after the output
    bool lineSwitchCommand29 = false; // command 29 switches the telephone line (COMUTA_LINHA)
    int bypassBitmapBytes = 6;        // zone bitmap of the bypass command: 48 zones
    QueuedAnswer queuedAnswer = QueuedAnswer::First32Bytes;

    // --- memory -------------------------------------------------------------
    MemoryLayout memory = MemoryLayout::Common;
    int configImageSize = kConfigImageSize; // bytes of the configuration image (events land there too)
    AreaImage devicesImage{5376, kAreaImageSize};
    AreaImage messagesImage{2048, kAreaImageSize};
    // The keypad message lies at 1792, below the display texts, so the texts'
    // image starts there.
    bool keypadMessageBelowTexts = false;
    // The configuration's last range holds the custom event codes, written
    // with command 26.
    bool customEventCodes = true;
    // The configuration holds the counted area of 5-byte entries, of which a
    // transfer moves only those in use.
    bool countedEntryArea = false;

    // --- editor -------------------------------------------------------------
    EditorFrameKind editorFrame = EditorFrameKind::Programacao;
    int editorRecordSize = kEditorRecordSize;
    // Pages beyond those every panel shows (Geral 1, Geral 2, Zonas,
    // passwords, Comunicação, PGM); the memory layout adds its own.
    bool geral3Page = false;
    const char *geral3PageFromVersion = nullptr; // firmware text ("1.40") compared as text; nullptr: any
    int noEventCodesPageFrom = kNoFirmware;      // "Cód. Eventos" is left out from this firmware
    bool pgmBlockPage = false;                   // "Bloco PGM"
    bool ethernetPages = false;                  // "Monitoramento IP" and "Ethernet"
    bool gprsPage = false;
    bool armingSchedulePage = false; // "Atv/Dtv Programada"
    int timeZoneAddress = 0;         // image address of the time zone ("Fuso horário"); 0: none
    FirmwarePages firmwarePages = FirmwarePages::None;
    // Zones.
    int partitionCount = 2;              // 1: the panel is not partitioned
    ZoneSpan blockedZones{25, kOpenEnd}; // zones without fast, smart and normally-open flags
    ZoneSpan missingZones{};             // numbers the panel skips (its rows jump over them)
    int firstWirelessZone = 0;           // wireless from this zone on (tamper supervised); 0: none
    bool wirelessZonesUnwired = false;   // and those zones have no wiring flags at all
    int stayZonesFrom = kNoFirmware;     // stay and wireless-tamper zone arrays (the extended grid)
    int doorOpenZonesFrom = kNoFirmware; // door-open zones and their time
    // General options.
    int reportEventsFrom = 0x13;            // the enabled-event lists can be edited
    bool outputCurrentChoice = false;       // siren/auxiliary output current
    int supervisionFixedFrom = kNoFirmware; // periodic supervision fixed at 180 minutes
    bool entradaLigaInput = false;          // the "Entrada Liga" key-switch input
    int entradaLigaAddress = 0;             // image address of its zone; 0: not chosen in the editor
    int entradaLigaLastZone = 24;           // zones it can follow, from 1 (missing zones skipped)
    bool lineProfileChoice = false;         // "Perfil 1" / "Perfil 2" of the sensor lines
    bool busOptions = false;                // the bus keypads, receivers and zone expander options
    // The "Trelvo" options: the more sensitive profile, the keypads'
    // partitions, arming with delayed zones open.
    int trelvoOptionsFrom = kNoFirmware;
    bool telephoneLine = true;

    // --- online and work session ---------------------------------------------
    OnlineFrameKind onlineFrame = OnlineFrameKind::Online;
    // The GPRS communicator: no display texts, wireless devices or event
    // pages, transfers of the whole memory only, a serial session ends after
    // an upload, and its whole configuration is the first 512 bytes, edited
    // on pages of its own.
    bool communicator = false;
    // The editor page read at once after every connect (0: none).
    int connectDownloadPage = 0;
    // The status answer's supply and battery voltages: the raw value times this.
    double voltageFactor = 0.01642;
    // Trouble bits 40..87 report low batteries of wireless sensors, zone =
    // bit - this; 0: the panel has no such bits.
    int lowBatteryTroubleOffset = 0;
    // The function-status answer has one PGM, at bit 5, instead of PGM 1 at
    // bit 6 and PGM 2 at bit 5.
    bool singlePgmAtBit5 = false;

    // --- a new client's first images ------------------------------------------
    bool defaultNames = false;              // zone and panel names written into its texts
    const char *defaultPanelName = nullptr; // nullptr: the model name
    int panelNameAddress = 4368;            // where the panel name goes in the common texts
    int zoneExpanders = 4;                  // bus zone expanders named ("Exp. Zonas")

    // --- display texts ("Mensagens") ---------------------------------------------------
    NameTableLayout nameTable = NameTableLayout::Basic;
    // Bus-device names the texts hold: 16, 18 on the newer bus (the extended
    // table then keeps them in fields of their own), 29 on QEL Nortak.
    int busDeviceNames = 16;
    int busDeviceRows = 8;          // of them, rows on the page
    bool panelNameEditable = false; // otherwise its cell stays empty and grey
    KeypadMessageUse keypadMessage = KeypadMessageUse::Hidden;
    // The keypad message in the extended table's panel memory: two 12-byte
    // halves, the second 16 bytes after the first; 0: not in the texts.
    int keypadMessageAddress = 0;
    bool wirelessNamesShown = true; // the wireless panic and fire groups
    // Shown for a blank panel name when it is editable; nullptr: the model name.
    const char *blankPanelName = nullptr;

    // --- the event log ------------------------------------------------------------
    int eventRingStart = 6144;      // the ring of 256 records of 8 bytes
    int eventPointerAddress = 1021; // the write-pointer byte: the next record written
    // Records with the partition in bits 0..5 and the blocked flag in bit 6
    // of their first byte, read with the newer table of event texts.
    bool extendedEvents = false;
    int eventZoneBase = 100;     // zone or user = (r3 & 0x0F) * this + r2
    bool longEventDates = false; // month in r3 and year in r7 whatever the firmware
    // The texts of codes 45..47 and 173..175 are the newer firmware's.
    int newEventTextsFrom = kNoFirmware;

    constexpr bool extendedMemory() const { return memory != MemoryLayout::Common; }
    constexpr bool relocatedMemory() const { return memory == MemoryLayout::Relocated; }
};

// The fifteen known models, in code order.
std::span<const ModelInfo> modelCatalogue();
// The row of a known model, or nullptr.
const ModelInfo *findModel(std::uint8_t code);
// The row of a known model; for a code the catalogue does not know, a row
// whose name is built from the code, with 48 zones, the memory and links of
// the oldest panels and the editor pages of the panels with an IP module.
ModelInfo modelInfo(std::uint8_t code);

// "QEL ..." for known codes, "QEL modelo " + two upper-case hex digits otherwise.
QString ModelName(std::uint8_t code);
// Zone rows of the editor and online pages; 48 for an unknown code.
int ZoneCount(std::uint8_t code);

} // namespace qel
