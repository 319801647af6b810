/*
 * Checks the panel model catalogue. modelCatalogue lists one ModelInfo row per known model, and
 * modelInfo, findModel, ModelName and ZoneCount look a code up. A code with no row still gets
 * answers: a name built from its hex value, 48 zones, and the ModelInfo values checked for 0x99.
 * Each parameterised suite keeps its own table of expected values, where a field left out takes
 * the struct's default, the value the other models share. A final test makes sure the link and
 * memory tables list exactly the catalogue's codes.
 */
#include "base/ModelCatalogue.h"

#include "support/QtPrinters.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

using namespace qel;

// Fifteen distinct codes together with fifteen rows show that no code appears twice.
TEST(ModelCatalogue, KnowsFifteenModelsEachOnce)
{
    std::set<int> codes;
    for (const ModelInfo &m : modelCatalogue())
        codes.insert(m.code);
    EXPECT_EQ(codes.size(), 15u);
    EXPECT_EQ(modelCatalogue().size(), 15u);
}

TEST(ModelCatalogue, NamesAndZoneCounts)
{
    // Codes written as characters are plain byte values: ' ' is 32, '%' is 37, '6' is 54, 'A' is
    // 65 and 'a' is 97.
    EXPECT_EQ(ModelName(8), "QEL Zorvel");
    EXPECT_EQ(ZoneCount(8), 24);
    EXPECT_EQ(ModelName(' '), "QEL Ixtera");
    EXPECT_EQ(ModelName('%'), "QEL Nortak");
    EXPECT_EQ(ZoneCount('%'), 250);
    EXPECT_EQ(ZoneCount('6'), 36);
    EXPECT_EQ(ZoneCount('A'), 64);
    EXPECT_EQ(ModelName('a'), "QEL Hostra");
}

TEST(ModelCatalogue, UnknownCodesGetABuiltName)
{
    // The fallback name ends in the code as two uppercase hex digits, zero-padded, so 0x0A gives
    // 0A. findModel gives nullptr for such a code.
    EXPECT_EQ(ModelName(0x99), "QEL modelo 99");
    EXPECT_EQ(ModelName(0x0A), "QEL modelo 0A");
    EXPECT_EQ(ModelName(0xFF), "QEL modelo FF");
    EXPECT_EQ(ZoneCount(0x99), 48);
    EXPECT_EQ(ZoneCount(0), 48);
    EXPECT_EQ(findModel(0x99), nullptr);
}

TEST(ModelCatalogue, PerModelFactsMatchTheirLists)
{
    // Collects the codes whose boolean field, chosen through a member pointer, is true. Comparing
    // whole sets makes an extra model fail as surely as a missing one.
    auto having = [](bool ModelInfo::*fact) {
        std::set<int> codes;
        for (const ModelInfo &m : modelCatalogue()) {
            if (m.*fact)
                codes.insert(m.code);
        }
        return codes;
    };
    EXPECT_EQ(having(&ModelInfo::address24Bit), (std::set<int>{37}));
    EXPECT_EQ(having(&ModelInfo::ipLinks), (std::set<int>{30, 37, 46, 49, 50, 52, 54, 65, 97}));
    EXPECT_EQ(having(&ModelInfo::receiverOnly), (std::set<int>{81}));
    EXPECT_EQ(having(&ModelInfo::serialLink), (std::set<int>{52, 54, 65, 81}));
    EXPECT_EQ(having(&ModelInfo::cloudAes), (std::set<int>{52, 54}));
    EXPECT_EQ(having(&ModelInfo::firmwareFromStatus), (std::set<int>{30, 65}));
    EXPECT_EQ(having(&ModelInfo::troubleCommand52), (std::set<int>{52, 54}));
    EXPECT_EQ(having(&ModelInfo::communicator), (std::set<int>{81}));
    // connectDownloadPage is 0 where a model has none. Any other value must be 16, and only models
    // 52 and 54 have one.
    std::set<int> readPage16;
    for (const ModelInfo &m : modelCatalogue()) {
        if (m.connectDownloadPage != 0) {
            EXPECT_EQ(m.connectDownloadPage, 16) << int(m.code);
            readPage16.insert(m.code);
        }
    }
    EXPECT_EQ(readPage16, (std::set<int>{52, 54}));

    // Frame kinds and sizes for models with their own editor or online frame. The unknown 0x99
    // gets the plain Online frame.
    EXPECT_EQ(modelInfo(37).editorFrame, EditorFrameKind::ProgramacaoQELNortak);
    EXPECT_EQ(modelInfo(37).configImageSize, 254241);
    EXPECT_EQ(modelInfo(37).editorRecordSize, 46698);
    EXPECT_EQ(modelInfo(52).configImageSize, 29183);
    EXPECT_EQ(modelInfo(24).editorRecordSize, 3261);
    EXPECT_EQ(modelInfo(65).onlineFrame, OnlineFrameKind::OnlineNovo);
    EXPECT_EQ(modelInfo(54).onlineFrame, OnlineFrameKind::OnlineQELMezvin);
    EXPECT_EQ(modelInfo(81).onlineFrame, OnlineFrameKind::OnlineGPRS);
    EXPECT_EQ(modelInfo(37).onlineFrame, OnlineFrameKind::OnlineQELNortak);
    EXPECT_EQ(modelInfo(0x99).onlineFrame, OnlineFrameKind::Online);
}

// --- the facts each row states, one row per model ---------------------------
//
// Every expected value below comes from the description of the panels, not
// from the catalogue: where a group of models shares a value, the row's
// default is the value of "every other model".

namespace {

// Names each instance after the code in decimal, for example Model37, so a failing row is named in
// the output.
template <typename Row> std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    return "Model" + std::to_string(int(info.param.code));
}

// Commands, answers and transfers.
struct LinkRow {
    int code;
    int bypassBitmapBytes = 6;
    QueuedAnswer queuedAnswer = QueuedAnswer::First32Bytes;
    bool statusModelCheck = true;
    bool updateReminder = false;
    bool pgmActionByte = true;
    bool lineSwitchCommand29 = false;
    bool customEventCodes = true;
    bool countedEntryArea = false;
};
// Lets gtest print a row as its model code instead of the struct's raw bytes.
void PrintTo(const LinkRow &row, std::ostream *os)
{
    *os << "model " << row.code;
}

// Designated initializers must follow the struct's field order, so each row's overrides appear in
// declaration order. Model 81 differs in five flags; 37 and 52, 54 and 65 differ in bypass length
// and answer form.
constexpr LinkRow kLinkRows[] = {
    {.code = 8},
    {.code = 16},
    {.code = 24},
    {.code = 30},
    {.code = 32},
    {.code = 37, .bypassBitmapBytes = 32, .queuedAnswer = QueuedAnswer::ByLengthByteLow7, .countedEntryArea = true},
    {.code = 46},
    {.code = 48},
    {.code = 49},
    {.code = 50},
    {.code = 52, .bypassBitmapBytes = 8, .queuedAnswer = QueuedAnswer::ByLengthByte},
    {.code = 54, .bypassBitmapBytes = 8, .queuedAnswer = QueuedAnswer::ByLengthByte},
    {.code = 65, .bypassBitmapBytes = 8, .queuedAnswer = QueuedAnswer::ByLengthByte},
    {.code = 81,
     .statusModelCheck = false,
     .updateReminder = true,
     .pgmActionByte = false,
     .lineSwitchCommand29 = true,
     .customEventCodes = false},
    {.code = 97},
};

class LinkFacts : public ::testing::TestWithParam<LinkRow> {};

TEST_P(LinkFacts, MatchTheCommandSetAndTheSession)
{
    const LinkRow &row = GetParam();
    // The int code is narrowed to the byte modelInfo takes; every code in these tables is below
    // 256.
    const ModelInfo info = modelInfo(static_cast<std::uint8_t>(row.code));
    EXPECT_EQ(info.bypassBitmapBytes, row.bypassBitmapBytes);
    EXPECT_EQ(info.queuedAnswer, row.queuedAnswer);
    EXPECT_EQ(info.statusModelCheck, row.statusModelCheck);
    EXPECT_EQ(info.updateReminder, row.updateReminder);
    EXPECT_EQ(info.pgmActionByte, row.pgmActionByte);
    EXPECT_EQ(info.lineSwitchCommand29, row.lineSwitchCommand29);
    EXPECT_EQ(info.customEventCodes, row.customEventCodes);
    EXPECT_EQ(info.countedEntryArea, row.countedEntryArea);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, LinkFacts, ::testing::ValuesIn(kLinkRows), rowName<LinkRow>);

// The memory layout and the images of the device and text areas.
struct MemoryRow {
    int code;
    MemoryLayout memory = MemoryLayout::Common;
    // The defaults are the Common layout's addresses and 10000-byte images. Model 37 is the only
    // row with larger images.
    std::uint32_t devicesBase = 5376;
    int devicesSize = 10000;
    std::uint32_t messagesBase = 2048;
    int messagesSize = 10000;
    bool keypadMessageBelowTexts = false;
    bool records = true; // false: no device or text area to place
};
void PrintTo(const MemoryRow &row, std::ostream *os)
{
    *os << "model " << row.code;
}

constexpr MemoryRow kMemoryRows[] = {
    {.code = 8},
    {.code = 16},
    {.code = 24},
    {.code = 30},
    {.code = 32},
    {.code = 37, .devicesBase = 134849, .devicesSize = 97238, .messagesBase = 48384, .messagesSize = 86464},
    {.code = 46, .devicesBase = 5344, .messagesBase = 1792, .keypadMessageBelowTexts = true},
    {.code = 48},
    {.code = 49, .messagesBase = 1792, .keypadMessageBelowTexts = true},
    {.code = 50, .devicesBase = 5344, .messagesBase = 1792, .keypadMessageBelowTexts = true},
    {.code = 52, .memory = MemoryLayout::Relocated, .devicesBase = 20480, .messagesBase = 22528},
    {.code = 54, .memory = MemoryLayout::Relocated, .devicesBase = 20480, .messagesBase = 22528},
    {.code = 65, .memory = MemoryLayout::Extended, .devicesBase = 5344},
    {.code = 81, .records = false},
    {.code = 97},
};

class MemoryFacts : public ::testing::TestWithParam<MemoryRow> {};

TEST_P(MemoryFacts, MatchTheMemoryMapAndTheRecordImages)
{
    const MemoryRow &row = GetParam();
    const ModelInfo info = modelInfo(static_cast<std::uint8_t>(row.code));
    EXPECT_EQ(info.memory, row.memory);
    // extendedMemory is true for both non-Common layouts, and relocatedMemory only for Relocated.
    // So model 65 is extended but not relocated, while 52 and 54 are both.
    EXPECT_EQ(info.extendedMemory(), row.memory != MemoryLayout::Common);
    EXPECT_EQ(info.relocatedMemory(), row.memory == MemoryLayout::Relocated);
    EXPECT_EQ(info.keypadMessageBelowTexts, row.keypadMessageBelowTexts);
    EXPECT_EQ(info.devicesImage.size, row.devicesSize);
    EXPECT_EQ(info.messagesImage.size, row.messagesSize);
    // Model 81 has no area to place, so only its sizes are compared.
    if (row.records) {
        EXPECT_EQ(info.devicesImage.base, row.devicesBase);
        EXPECT_EQ(info.messagesImage.base, row.messagesBase);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, MemoryFacts, ::testing::ValuesIn(kMemoryRows), rowName<MemoryRow>);

// The standard editor: its pages and the rules of its zones and general
// options. QEL Nortak and QEL Galvir are edited on pages of their own.
struct EditorRow {
    int code;
    // Pages.
    bool geral3 = false;
    // nullptr where the page does not depend on a version string. EXPECT_STREQ treats two null
    // pointers as equal.
    const char *geral3FromVersion = nullptr;
    int noEventCodesPageFrom = kNoFirmware;
    bool pgmBlock = false;
    bool ethernet = false;
    bool gprs = false;
    bool armingSchedule = false;
    int timeZoneAddress = 0;
    FirmwarePages firmwarePages = FirmwarePages::None;
    // Zones.
    int partitions = 2;
    // By default zones from 25 up to kOpenEnd are blocked. Rows narrow the span; for example,
    // model 8 blocks 11 to 18.
    ZoneSpan blocked{25, kOpenEnd};
    // Empty by default. Only model 0x36 marks zones 13 to 24 as missing.
    ZoneSpan missing{};
    int firstWireless = 0;
    bool wirelessUnwired = false;
    int stayZonesFrom = kNoFirmware;
    int doorOpenFrom = kNoFirmware;
    int entradaLigaLastZone = 24;
    // General options.
    int reportEventsFrom = 0x13;
    bool outputCurrent = false;
    int supervisionFixedFrom = kNoFirmware;
    int entradaLigaAddress = 0;
    bool lineProfile = false;
    bool busOptions = false;
    int trelvoFrom = kNoFirmware;
    bool telephoneLine = true;
};
void PrintTo(const EditorRow &row, std::ostream *os)
{
    *os << "model " << row.code;
}

// Codes are in hex here: 0x1E is 30, 0x34 is 52, 0x36 is 54, 0x41 is 65 and 0x61 is 97. The rows
// cover every catalogue code except 37 and 81.
constexpr EditorRow kEditorRows[] = {
    {.code = 0x08, .blocked = {11, 18}},
    {.code = 0x10, .blocked = {17, kOpenEnd}},
    {.code = 0x18},
    {.code = 0x1E,
     .ethernet = true,
     .gprs = true,
     .armingSchedule = true,
     .timeZoneAddress = 1792,
     .firmwarePages = FirmwarePages::GprsContent},
    {.code = 0x20, .geral3 = true, .blocked = {17, kOpenEnd}},
    {.code = 0x2E, .geral3 = true, .ethernet = true, .gprs = true, .armingSchedule = true},
    {.code = 0x30, .outputCurrent = true},
    {.code = 0x31, .geral3 = true, .ethernet = true, .gprs = true, .armingSchedule = true, .entradaLigaAddress = 1400},
    {.code = 0x32,
     .geral3 = true,
     .ethernet = true,
     .gprs = true,
     .armingSchedule = true,
     .timeZoneAddress = 1824,
     .entradaLigaAddress = 1400},
    {.code = 0x34,
     .geral3 = true,
     .noEventCodesPageFrom = kEveryFirmware,
     .ethernet = true,
     .gprs = true,
     .armingSchedule = true,
     .timeZoneAddress = 1792,
     .firmwarePages = FirmwarePages::PageShapes,
     .blocked = {49, kOpenEnd},
     .firstWireless = 25,
     .wirelessUnwired = true,
     .stayZonesFrom = kEveryFirmware,
     .doorOpenFrom = 0x30,
     .entradaLigaLastZone = 48,
     .reportEventsFrom = kEveryFirmware,
     .outputCurrent = true,
     .supervisionFixedFrom = kEveryFirmware,
     .entradaLigaAddress = 8698,
     .trelvoFrom = 0x27},
    {.code = 0x36,
     .geral3 = true,
     .noEventCodesPageFrom = kEveryFirmware,
     .ethernet = true,
     .gprs = true,
     .armingSchedule = true,
     .timeZoneAddress = 1792,
     .firmwarePages = FirmwarePages::PageShapes,
     .partitions = 1,
     .blocked = {49, kOpenEnd},
     .missing = {13, 24},
     .firstWireless = 25,
     .wirelessUnwired = true,
     .stayZonesFrom = kEveryFirmware,
     .doorOpenFrom = 0x30,
     .entradaLigaLastZone = 48,
     .reportEventsFrom = kEveryFirmware,
     .outputCurrent = true,
     .supervisionFixedFrom = kEveryFirmware,
     .entradaLigaAddress = 8698,
     .trelvoFrom = 0x27},
    {.code = 0x41,
     .geral3 = true,
     .geral3FromVersion = "1.40",
     .noEventCodesPageFrom = 0x50,
     .pgmBlock = true,
     .ethernet = true,
     .gprs = true,
     .armingSchedule = true,
     .timeZoneAddress = 1792,
     .firmwarePages = FirmwarePages::PageShapes,
     .partitions = 4,
     .blocked = {65, kOpenEnd},
     .firstWireless = 17,
     .stayZonesFrom = 0x50,
     .entradaLigaLastZone = 64,
     .reportEventsFrom = kEveryFirmware,
     .outputCurrent = true,
     .supervisionFixedFrom = 0x50,
     .entradaLigaAddress = 8698,
     .lineProfile = true,
     .busOptions = true},
    {.code = 0x61,
     .geral3 = true,
     .noEventCodesPageFrom = kEveryFirmware,
     .ethernet = true,
     .armingSchedule = true,
     .timeZoneAddress = 1792,
     .reportEventsFrom = kEveryFirmware,
     .entradaLigaAddress = 216,
     .telephoneLine = false},
};

class EditorFacts : public ::testing::TestWithParam<EditorRow> {};

TEST_P(EditorFacts, GiveThePageSet)
{
    const EditorRow &row = GetParam();
    const ModelInfo info = modelInfo(static_cast<std::uint8_t>(row.code));
    EXPECT_EQ(info.geral3Page, row.geral3);
    EXPECT_STREQ(info.geral3PageFromVersion, row.geral3FromVersion);
    EXPECT_EQ(info.noEventCodesPageFrom, row.noEventCodesPageFrom);
    EXPECT_EQ(info.pgmBlockPage, row.pgmBlock);
    EXPECT_EQ(info.ethernetPages, row.ethernet);
    EXPECT_EQ(info.gprsPage, row.gprs);
    EXPECT_EQ(info.armingSchedulePage, row.armingSchedule);
    EXPECT_EQ(info.timeZoneAddress, row.timeZoneAddress);
    EXPECT_EQ(info.firmwarePages, row.firmwarePages);
}

TEST_P(EditorFacts, GiveTheZoneRules)
{
    const EditorRow &row = GetParam();
    const ModelInfo info = modelInfo(static_cast<std::uint8_t>(row.code));
    EXPECT_EQ(info.partitionCount, row.partitions);
    EXPECT_EQ(info.blockedZones.first, row.blocked.first);
    EXPECT_EQ(info.blockedZones.last, row.blocked.last);
    EXPECT_EQ(info.missingZones.first, row.missing.first);
    EXPECT_EQ(info.missingZones.last, row.missing.last);
    EXPECT_EQ(info.firstWirelessZone, row.firstWireless);
    EXPECT_EQ(info.wirelessZonesUnwired, row.wirelessUnwired);
    EXPECT_EQ(info.stayZonesFrom, row.stayZonesFrom);
    EXPECT_EQ(info.doorOpenZonesFrom, row.doorOpenFrom);
    EXPECT_EQ(info.entradaLigaLastZone, row.entradaLigaLastZone);
}

TEST_P(EditorFacts, GiveTheGeneralOptions)
{
    const EditorRow &row = GetParam();
    const ModelInfo info = modelInfo(static_cast<std::uint8_t>(row.code));
    EXPECT_EQ(info.reportEventsFrom, row.reportEventsFrom);
    EXPECT_EQ(info.outputCurrentChoice, row.outputCurrent);
    EXPECT_EQ(info.supervisionFixedFrom, row.supervisionFixedFrom);
    EXPECT_EQ(info.entradaLigaAddress, row.entradaLigaAddress);
    // entradaLigaInput is checked only for rows with a nonzero address; rows with address 0 leave
    // that flag unchecked.
    if (row.entradaLigaAddress != 0) {
        EXPECT_TRUE(info.entradaLigaInput);
    }
    EXPECT_EQ(info.lineProfileChoice, row.lineProfile);
    EXPECT_EQ(info.busOptions, row.busOptions);
    EXPECT_EQ(info.trelvoOptionsFrom, row.trelvoFrom);
    EXPECT_EQ(info.telephoneLine, row.telephoneLine);
}

INSTANTIATE_TEST_SUITE_P(StandardEditor, EditorFacts, ::testing::ValuesIn(kEditorRows), rowName<EditorRow>);

// The first images of a new client.
struct NewClientRow {
    int code;
    bool defaultNames = false;
    const char *panelName = nullptr; // nullptr: the model's own name
    int panelNameAddress = 4368;
    int zoneExpanders = 4;
};
void PrintTo(const NewClientRow &row, std::ostream *os)
{
    *os << "model " << row.code;
}

// Models 37 and 81 have no row here. Among the listed rows, only 52 and 54 have a fixed panel
// name.
constexpr NewClientRow kNewClientRows[] = {
    {.code = 8},
    {.code = 16},
    {.code = 24},
    {.code = 30},
    {.code = 32, .defaultNames = true},
    {.code = 46, .defaultNames = true},
    {.code = 48},
    {.code = 49, .defaultNames = true},
    {.code = 50, .defaultNames = true},
    {.code = 52, .defaultNames = true, .panelName = "Norvastel"},
    {.code = 54, .defaultNames = true, .panelName = "Norvastel"},
    {.code = 65, .defaultNames = true, .panelNameAddress = 4400, .zoneExpanders = 6},
    {.code = 97},
};

class NewClientFacts : public ::testing::TestWithParam<NewClientRow> {};

TEST_P(NewClientFacts, GiveTheDefaultNames)
{
    const NewClientRow &row = GetParam();
    const ModelInfo info = modelInfo(static_cast<std::uint8_t>(row.code));
    EXPECT_EQ(info.defaultNames, row.defaultNames);
    // nullptr means the model's own name is used.
    EXPECT_STREQ(info.defaultPanelName, row.panelName);
    // Address and expander count are compared only for models that write default names, and the
    // count only on non-Common memory. For example, model 65 expects 6, and 52 and 54 expect the
    // default 4.
    if (row.defaultNames) {
        EXPECT_EQ(info.panelNameAddress, row.panelNameAddress);
        if (info.extendedMemory()) {
            EXPECT_EQ(info.zoneExpanders, row.zoneExpanders);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, NewClientFacts, ::testing::ValuesIn(kNewClientRows), rowName<NewClientRow>);

// What the common online page reads from the status, trouble and function
// answers.
struct OnlineRow {
    int code;
    double voltageFactor = 0.01642;
    int lowBatteryOffset = 0; // trouble bit 40 is zone 40 - this
    bool singlePgm = false;
};
void PrintTo(const OnlineRow &row, std::ostream *os)
{
    *os << "model " << row.code;
}

// 0x5B (91) is not in the catalogue, so its row checks the values an unknown code gets. Models 37,
// 52, 54 and 81 have no row here.
constexpr OnlineRow kOnlineRows[] = {
    {.code = 8, .lowBatteryOffset = 29, .singlePgm = true},
    {.code = 16, .lowBatteryOffset = 22},
    {.code = 24, .lowBatteryOffset = 16},
    {.code = 30, .voltageFactor = 0.01492},
    {.code = 32, .lowBatteryOffset = 22},
    {.code = 46, .voltageFactor = 0.01492},
    {.code = 48},
    {.code = 49},
    {.code = 50},
    {.code = 65},
    {.code = 97, .voltageFactor = 0.01492},
    {.code = 0x5B},
};

class OnlineFacts : public ::testing::TestWithParam<OnlineRow> {};

TEST_P(OnlineFacts, MatchTheAnswers)
{
    const OnlineRow &row = GetParam();
    const ModelInfo info = modelInfo(static_cast<std::uint8_t>(row.code));
    // The factor must equal the listed constant to within a few units in the last place, not
    // merely be close.
    EXPECT_DOUBLE_EQ(info.voltageFactor, row.voltageFactor);
    EXPECT_EQ(info.lowBatteryTroubleOffset, row.lowBatteryOffset);
    EXPECT_EQ(info.singlePgmAtBit5, row.singlePgm);
}

INSTANTIATE_TEST_SUITE_P(CommonOnline, OnlineFacts, ::testing::ValuesIn(kOnlineRows), rowName<OnlineRow>);

} // namespace

// Only the link and memory tables must cover every model; the editor, new-client and online tables
// leave some out.
TEST(ModelCatalogue, TablesAboveCoverEveryModel)
{
    std::set<int> link, memory;
    for (const LinkRow &row : kLinkRows)
        link.insert(row.code);
    for (const MemoryRow &row : kMemoryRows)
        memory.insert(row.code);
    std::set<int> catalogue;
    for (const ModelInfo &m : modelCatalogue())
        catalogue.insert(m.code);
    EXPECT_EQ(link, catalogue);
    EXPECT_EQ(memory, catalogue);
}

TEST(ModelCatalogue, UnknownCodesHaveTheOldestPanelsMemoryAndLinks)
{
    // Code 0x99 has no row, yet modelInfo answers with the Common memory map, the default link
    // settings and a configuration image of 29183 bytes.
    const ModelInfo info = modelInfo(0x99);
    EXPECT_EQ(info.memory, MemoryLayout::Common);
    EXPECT_EQ(info.devicesImage.base, 5376u);
    EXPECT_EQ(info.messagesImage.base, 2048u);
    EXPECT_EQ(info.configImageSize, 29183);
    EXPECT_EQ(info.bypassBitmapBytes, 6);
    EXPECT_EQ(info.queuedAnswer, QueuedAnswer::First32Bytes);
    EXPECT_TRUE(info.statusModelCheck);
    EXPECT_TRUE(info.customEventCodes);
    EXPECT_FALSE(info.ipLinks);
    EXPECT_EQ(info.partitionCount, 2);
}
