/*
 * Holds the fixed table of panel models as constexpr ModelInfo values. Each row sets only the
 * fields where its model differs from the struct's defaults, using C++20 designated initializers,
 * which must name fields in declaration order. Lookups scan the table by model code. findModel
 * gives a pointer into the static table or null, while modelInfo, ModelName and ZoneCount fall
 * back to a generic description for codes the table lacks. One row is derived from another at
 * compile time by copying and overriding fields.
 */
#include "base/ModelCatalogue.h"

#include <array>

namespace qel {
namespace {

using E = EditorFrameKind;
using O = OnlineFrameKind;
using L = MemoryLayout;

// Each of these two constants is used once, in the QEL Nortak row: one for its configuration image
// size and one for its editor record size.
constexpr int kNortakImage = 254241;
constexpr int kNortakRecord = 46698;

// QEL Mezvin, and QEL Drumel: the same panel with fewer zones, one
// partition and no zones 13..24.
constexpr ModelInfo kMezvin = {.code = 52,
                               .name = "QEL Mezvin",
                               .ipLinks = true,
                               .serialLink = true,
                               .cloudAes = true,
                               .troubleCommand52 = true,
                               .bypassBitmapBytes = 8,
                               .queuedAnswer = QueuedAnswer::ByLengthByte,
                               .memory = L::Relocated,
                               .devicesImage = {20480, kAreaImageSize},
                               .messagesImage = {22528, kAreaImageSize},
                               .geral3Page = true,
                               .noEventCodesPageFrom = kEveryFirmware,
                               .ethernetPages = true,
                               .gprsPage = true,
                               .armingSchedulePage = true,
                               .timeZoneAddress = 1792,
                               .firmwarePages = FirmwarePages::PageShapes,
                               .blockedZones = {49, kOpenEnd},
                               .firstWirelessZone = 25,
                               .wirelessZonesUnwired = true,
                               .stayZonesFrom = kEveryFirmware,
                               .doorOpenZonesFrom = 0x30,
                               .reportEventsFrom = kEveryFirmware,
                               .outputCurrentChoice = true,
                               .supervisionFixedFrom = kEveryFirmware,
                               .entradaLigaInput = true,
                               .entradaLigaAddress = 8698,
                               .entradaLigaLastZone = 48,
                               .trelvoOptionsFrom = 0x27,
                               .onlineFrame = O::OnlineQELMezvin,
                               .connectDownloadPage = 16,
                               .defaultNames = true,
                               .defaultPanelName = "Norvastel",
                               .nameTable = NameTableLayout::Relocated,
                               .busDeviceNames = 18,
                               .panelNameEditable = true,
                               .wirelessNamesShown = false,
                               .blankPanelName = "QEL Sarvon",
                               .eventRingStart = 16384,
                               .eventPointerAddress = 28446,
                               .extendedEvents = true,
                               .longEventDates = true,
                               .newEventTextsFrom = kEveryFirmware};

// Takes kMezvin by value and changes only the code, name, zone and partition counts, missing zones
// and bus device rows. Every other field follows kMezvin, so a change to kMezvin reaches both
// models. Being constexpr, it runs at compile time inside the kModels initializer.
constexpr ModelInfo drumelFrom(ModelInfo info)
{
    // Must stay distinct from every other row's code, since findModel returns the first match.
    info.code = 54;
    info.name = "QEL Drumel";
    info.zoneCount = 36;
    info.partitionCount = 1;
    info.missingZones = {13, 24};
    info.busDeviceRows = 4; // keypads 1 and 2, receivers 1 and 2
    return info;
}

// One row per model; each states only where the model differs from the
// defaults of ModelInfo (the oldest panels).
constexpr std::array<ModelInfo, 15> kModels = {{
    {.code = 8,
     .name = "QEL Zorvel",
     .zoneCount = 24,
     .blockedZones = {11, 18},
     .lowBatteryTroubleOffset = 29,
     .singlePgmAtBit5 = true},
    {.code = 16, .name = "QEL Tamiro", .zoneCount = 32, .blockedZones = {17, kOpenEnd}, .lowBatteryTroubleOffset = 22},
    {.code = 24, .name = "QEL Veskal", .lowBatteryTroubleOffset = 16},
    {.code = 30,
     .name = "QEL Pirano",
     .ipLinks = true,
     .firmwareFromStatus = true,
     .ethernetPages = true,
     .gprsPage = true,
     .armingSchedulePage = true,
     .timeZoneAddress = 1792,
     .firmwarePages = FirmwarePages::GprsContent,
     .voltageFactor = 0.01492,
     .panelNameEditable = true},
    {.code = 32,
     .name = "QEL Ixtera",
     .zoneCount = 32,
     .geral3Page = true,
     .blockedZones = {17, kOpenEnd},
     .entradaLigaInput = true,
     .lowBatteryTroubleOffset = 22,
     .defaultNames = true,
     .nameTable = NameTableLayout::Extended,
     .keypadMessage = KeypadMessageUse::Shown,
     .longEventDates = true},
    {.code = 37,
     .name = "QEL Nortak",
     .zoneCount = 250,
     .address24Bit = true,
     .ipLinks = true,
     .bypassBitmapBytes = 32,
     .queuedAnswer = QueuedAnswer::ByLengthByteLow7,
     .configImageSize = kNortakImage,
     .devicesImage = {134849, 97238},
     .messagesImage = {48384, 86464},
     .countedEntryArea = true,
     .editorFrame = E::ProgramacaoQELNortak,
     .editorRecordSize = kNortakRecord,
     .geral3Page = true,
     .ethernetPages = true,
     .gprsPage = true,
     .armingSchedulePage = true,
     .onlineFrame = O::OnlineQELNortak,
     .nameTable = NameTableLayout::Nortak,
     .busDeviceNames = 29,
     .busDeviceRows = 29,
     .panelNameEditable = true,
     .keypadMessage = KeypadMessageUse::Editable,
     .extendedEvents = true,
     .eventZoneBase = 256,
     .longEventDates = true},
    {.code = 46,
     .name = "QEL Jovrak",
     .ipLinks = true,
     .devicesImage = {5344, kAreaImageSize},
     .messagesImage = {1792, kAreaImageSize},
     .keypadMessageBelowTexts = true,
     .geral3Page = true,
     .ethernetPages = true,
     .gprsPage = true,
     .armingSchedulePage = true,
     .entradaLigaInput = true,
     .voltageFactor = 0.01492,
     .defaultNames = true,
     .nameTable = NameTableLayout::Extended,
     .panelNameEditable = true,
     .keypadMessage = KeypadMessageUse::Shown,
     .keypadMessageAddress = 1792,
     .longEventDates = true},
    {.code = 48, .name = "QEL Corvia", .zoneCount = 32, .outputCurrentChoice = true},
    {.code = 49,
     .name = "QEL Kelmor",
     .ipLinks = true,
     .messagesImage = {1792, kAreaImageSize},
     .keypadMessageBelowTexts = true,
     .geral3Page = true,
     .ethernetPages = true,
     .gprsPage = true,
     .armingSchedulePage = true,
     .entradaLigaInput = true,
     .entradaLigaAddress = 1400,
     .defaultNames = true,
     .nameTable = NameTableLayout::Extended,
     .panelNameEditable = true,
     .keypadMessage = KeypadMessageUse::Editable,
     .keypadMessageAddress = 1792},
    {.code = 50,
     .name = "QEL Lupard",
     .ipLinks = true,
     .devicesImage = {5344, kAreaImageSize},
     .messagesImage = {1792, kAreaImageSize},
     .keypadMessageBelowTexts = true,
     .geral3Page = true,
     .ethernetPages = true,
     .gprsPage = true,
     .armingSchedulePage = true,
     .timeZoneAddress = 1824,
     .entradaLigaInput = true,
     .entradaLigaAddress = 1400,
     .defaultNames = true,
     .nameTable = NameTableLayout::Extended,
     .panelNameEditable = true,
     .keypadMessage = KeypadMessageUse::Editable,
     .keypadMessageAddress = 1792},
    kMezvin,
    drumelFrom(kMezvin),
    {.code = 65,
     .name = "QEL Fosken",
     .zoneCount = 64,
     .ipLinks = true,
     .serialLink = true,
     .firmwareFromStatus = true,
     .bypassBitmapBytes = 8,
     .queuedAnswer = QueuedAnswer::ByLengthByte,
     .memory = L::Extended,
     .devicesImage = {5344, kAreaImageSize},
     .geral3Page = true,
     .geral3PageFromVersion = "1.40",
     .noEventCodesPageFrom = 0x50,
     .pgmBlockPage = true,
     .ethernetPages = true,
     .gprsPage = true,
     .armingSchedulePage = true,
     .timeZoneAddress = 1792,
     .firmwarePages = FirmwarePages::PageShapes,
     .partitionCount = 4,
     .blockedZones = {65, kOpenEnd},
     .firstWirelessZone = 17,
     .stayZonesFrom = 0x50,
     .reportEventsFrom = kEveryFirmware,
     .outputCurrentChoice = true,
     .supervisionFixedFrom = 0x50,
     .entradaLigaInput = true,
     .entradaLigaAddress = 8698,
     .entradaLigaLastZone = 64,
     .lineProfileChoice = true,
     .busOptions = true,
     .onlineFrame = O::OnlineNovo,
     .defaultNames = true,
     .panelNameAddress = 4400,
     .zoneExpanders = 6,
     .nameTable = NameTableLayout::Extended,
     .busDeviceNames = 18,
     .busDeviceRows = 18,
     .panelNameEditable = true,
     .keypadMessage = KeypadMessageUse::Editable,
     .keypadMessageAddress = 8645,
     .extendedEvents = true,
     .longEventDates = true,
     .newEventTextsFrom = 0x50},
    // The communicator keeps no wireless devices and no display texts.
    {.code = 81,
     .name = "QEL Galvir",
     .receiverOnly = true,
     .serialLink = true,
     .statusModelCheck = false,
     .updateReminder = true,
     .pgmActionByte = false,
     .lineSwitchCommand29 = true,
     .devicesImage = {0, kAreaImageSize},
     .messagesImage = {0, kAreaImageSize},
     .customEventCodes = false,
     .onlineFrame = O::OnlineGPRS,
     .communicator = true},
    {.code = 97,
     .name = "QEL Hostra",
     .ipLinks = true,
     .geral3Page = true,
     .noEventCodesPageFrom = kEveryFirmware,
     .ethernetPages = true,
     .armingSchedulePage = true,
     .timeZoneAddress = 1792,
     .reportEventsFrom = kEveryFirmware,
     .entradaLigaInput = true,
     .entradaLigaAddress = 216,
     .telephoneLine = false,
     .voltageFactor = 0.01492,
     .panelNameEditable = true},
}};

// A code the catalogue does not know; its name is built by ModelName.
constexpr ModelInfo kUnknownModel = {
    .geral3Page = true,
    .ethernetPages = true,
    .gprsPage = true,
    .armingSchedulePage = true,
};

} // namespace

// A span over the static array, valid for the whole program: 15 rows in ascending code order.
std::span<const ModelInfo> modelCatalogue()
{
    return kModels;
}

// Linear scan of the 15 rows. The codes in the table are all distinct, so at most one row matches.
// The pointer refers to static storage; null means the code is not in the table.
const ModelInfo *findModel(std::uint8_t code)
{
    for (const ModelInfo &info : kModels) {
        if (info.code == code)
            return &info;
    }
    return nullptr;
}

// Returns a copy, so callers may change it freely. A known code gives its row.
ModelInfo modelInfo(std::uint8_t code)
{
    if (const ModelInfo *info = findModel(code))
        return *info;
    // Otherwise the result is the ModelInfo defaults, plus the four page flags kUnknownModel sets,
    // with the requested code filled in. So modelInfo(0x99).code is 0x99 even though no row has
    // that code.
    ModelInfo unknown = kUnknownModel;
    unknown.code = code;
    return unknown;
}

QString ModelName(std::uint8_t code)
{
    if (const ModelInfo *info = findModel(code))
        return QString::fromLatin1(info->name);
    // Unknown codes get two uppercase hexadecimal digits padded with '0': code 10 gives "QEL
    // modelo 0A" and code 200 gives "QEL modelo C8".
    return QStringLiteral("QEL modelo ") + QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

// Goes through modelInfo, so an unknown code gets the ModelInfo default zone count rather than an
// error. kMezvin sets no zone count and also has that default, while Drumel has 36.
int ZoneCount(std::uint8_t code)
{
    return modelInfo(code).zoneCount;
}

} // namespace qel
