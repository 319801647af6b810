// The communication pages' codings and model rules without widgets: record
// offsets and bytes are written out by hand.

#include "editor/CommunicationFields.h"

#include "base/ModelCatalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel::editor {
namespace {

using namespace qel::model;
using Bytes = std::vector<std::uint8_t>;

// The 0x55 background makes any byte outside the written range show up if it was changed.
EditorRecord filled(std::uint8_t value)
{
    EditorRecord r;
    r.fill(value);
    return r;
}

// Copies length bytes starting at offset; offset and length must both lie inside the record.
Bytes bytesAt(const EditorRecord &r, int offset, int length)
{
    return Bytes(r.begin() + offset, r.begin() + offset + length);
}

TEST(TelephoneNumbers, EachNumberHasItsTenBytes)
{
    struct Case {
        int n;
        int first; // record offset of its first byte
    };
    // The numbers sit ten bytes apart, at 413 + 10 × (n − 1). For example, number 8 starts at 413
    // + 70 = 483.
    for (const Case c : {Case{1, 413}, Case{3, 433}, Case{8, 483}, Case{9, 493}}) {
        EditorRecord r = filled(0x55);
        savePhoneNumber(r, c.n, QStringLiteral("0,12*#"));
        // The six typed characters take the first three bytes, and the other seven bytes of the
        // number are zero.
        EXPECT_EQ(bytesAt(r, c.first, 10), (Bytes{0xAD, 0x12, 0xEF, 0, 0, 0, 0, 0, 0, 0})) << "number " << c.n;
        // The bytes just before and just after the ten must keep the background, so a save never
        // spills into the neighbouring numbers.
        EXPECT_EQ(r[c.first - 1], 0x55) << "number " << c.n;
        EXPECT_EQ(r[c.first + 10], 0x55) << "number " << c.n;
        EXPECT_EQ(loadPhoneNumber(r, c.n), QStringLiteral("0,12*#"));
    }
}

TEST(Accounts, SavedPaddedOnTheLeftInDigitNibbles)
{
    struct Case {
        const char *typed;
        Bytes bytes;
        const char *shown; // as a load shows the bytes again
    };
    // Shorter entries are padded on the left with 0xA nibbles, which load back as 0. Spaces are
    // trimmed, lowercase hex letters are accepted, and only the first four characters of a longer
    // entry are kept.
    const Case cases[] = {
        {"12", {0xAA, 0x12}, "0012"},     {"1234", {0x12, 0x34}, "1234"}, {"", {0xAA, 0xAA}, "0000"},
        {" 7 ", {0xAA, 0xA7}, "0007"},    {"B0c", {0xAB, 0xAC}, "0B0C"},  {"F0", {0xAA, 0xFA}, "00F0"},
        {"123456", {0x12, 0x34}, "1234"}, // at most four digits
    };
    for (const Case &c : cases) {
        EditorRecord r = filled(0x55);
        saveAccount(r, 362, QString::fromLatin1(c.typed));
        EXPECT_EQ(bytesAt(r, 362, 2), c.bytes) << '"' << c.typed << '"';
        EXPECT_EQ(r[361], 0x55);
        EXPECT_EQ(r[364], 0x55);
        EXPECT_EQ(loadAccount(r, 362), QString::fromLatin1(c.shown)) << '"' << c.typed << '"';
    }
}

TEST(Accounts, LoadingTakesAnyStoredByte)
{
    // The record is zero-initialised here, so only bytes 360 and 361 matter.
    EditorRecord r{};
    r[360] = 0x0A; // a nibble 0 or 0xA reads as digit 0
    r[361] = 0xDE;
    EXPECT_EQ(loadAccount(r, 360), QStringLiteral("00DE"));
}

TEST(Accounts, WhichModelsHaveWhichAccounts)
{
    struct Case {
        const char *control;
        int offset;
        std::vector<std::uint8_t> with;
        std::vector<std::uint8_t> without;
    };
    // accountFor returns null for a model that lacks the field, and for the models listed with the
    // field it returns that field's record offset.
    const Case cases[] = {
        {"meConta0", 360, {QELZorvel, QELDrumel, QELFosken, QELHostra}, {}},
        {"meConta1", 362, {QELZorvel, QELMezvin, QELFosken}, {QELDrumel}},
        {"meConta2", 364, {QELFosken}, {QELMezvin, QELLupard, QELZorvel}},
        {"meConta3", 366, {QELFosken}, {QELMezvin, QELHostra}},
    };
    for (const Case &c : cases) {
        for (std::uint8_t m : c.with) {
            const AccountField *field = accountFor(c.control, m);
            ASSERT_NE(field, nullptr) << c.control << " model " << int(m);
            EXPECT_EQ(field->offset, c.offset) << c.control;
        }
        for (std::uint8_t m : c.without)
            EXPECT_EQ(accountFor(c.control, m), nullptr) << c.control << " model " << int(m);
    }
}

TEST(PeriodicTestTime, NoFixedTimeIsFFAndAnImpossibleTimeReadsAsNone)
{
    struct Case {
        int hour;
        int minute;
        bool fixed;
    };
    // Hour 0xFF means no fixed time whatever the minute. 25:00, 24:00 and 12:60 are out of range
    // and also read as no fixed time, while 23:59 and 0:00 are the edges that do count as fixed.
    for (const Case c : {Case{0xFF, 0xFF, false}, Case{0xFF, 0, false}, Case{25, 0, false}, Case{24, 0, false},
                         Case{12, 60, false}, Case{23, 59, true}, Case{0, 0, true}}) {
        EditorRecord r{};
        r[389] = std::uint8_t(c.hour);
        r[390] = std::uint8_t(c.minute);
        const PeriodicTestTime time = loadPeriodicTestTime(r);
        EXPECT_EQ(time.fixed, c.fixed) << c.hour << ":" << c.minute;
        if (c.fixed) {
            EXPECT_EQ(time.hour, c.hour);
            EXPECT_EQ(time.minute, c.minute);
        }
    }
    EditorRecord r = filled(0x55);
    // When the time is not fixed, bytes 389 and 390 both become 0xFF and the 7:05 passed in is
    // ignored, while the bytes on either side keep 0x55.
    savePeriodicTestTime(r, {false, 7, 5});
    EXPECT_EQ(bytesAt(r, 388, 4), (Bytes{0x55, 0xFF, 0xFF, 0x55}));
    savePeriodicTestTime(r, {true, 7, 5});
    EXPECT_EQ(bytesAt(r, 388, 4), (Bytes{0x55, 0x07, 0x05, 0x55}));
}

// The use of each value 0..8 of the report mode, as a string of letters:
// E enabled, D disabled, - hidden.
std::string reportModes(std::uint8_t model)
{
    // Cleared is shown as 'C' so that any value reported as Cleared would show in the compared
    // string.
    std::string uses;
    for (int value = 0; value <= 8; ++value) {
        switch (reportModeUse(model, value)) {
        case Presence::Enabled:
            uses += 'E';
            break;
        case Presence::Disabled:
            uses += 'D';
            break;
        case Presence::Hidden:
            uses += '-';
            break;
        case Presence::Cleared:
            uses += 'C';
            break;
        }
    }
    return uses;
}

TEST(ReportMode, ChoicesByModel)
{
    EXPECT_EQ(reportModes(QELZorvel), "EEEE-----");
    EXPECT_EQ(reportModes(QELVeskal), "EEEE-----");
    EXPECT_EQ(reportModes(QELPirano), "EEEEEEEE-");
    EXPECT_EQ(reportModes(QELCorvia), "EEEEEEEE-");
    EXPECT_EQ(reportModes(QELMezvin), "E---E-E--");
    EXPECT_EQ(reportModes(QELDrumel), "E---E-E--");
    EXPECT_EQ(reportModes(QELFosken), "EEEEEEEEE");
    EXPECT_EQ(reportModes(QELHostra), "EDDDEEEE-");
}

TEST(ReportMode, OlderPanelsSaveOnlyTheTelephoneModes)
{
    struct Case {
        std::uint8_t model;
        int checked;
        int record;
        int saved;
    };
    // A checked value of −1 means nothing is checked. In that case Pirano keeps the record's 7 and
    // Mezvin keeps its 3, while Veskal's 6 becomes 0. Zorvel saves 0 to 3 as checked, and Veskal's
    // 8 and Tamiro's 5 become 0.
    const Case cases[] = {
        {QELZorvel, 2, 6, 2},  {QELZorvel, 3, 0, 3}, {QELZorvel, 0, 6, 0},  {QELTamiro, 5, 6, 0}, {QELVeskal, -1, 6, 0},
        {QELVeskal, 8, 1, 0},  {QELPirano, 5, 1, 5}, {QELPirano, -1, 7, 7}, // none checked: the byte stays
        {QELMezvin, -1, 3, 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(savedReportMode(c.model, c.checked, c.record), c.saved)
            << "model 0x" << std::hex << int(c.model) << std::dec << " checked " << c.checked;
    }
}

TEST(Protocols, FoskenFrom500KeepsOnlyContactIdAndHostraShowsThemFixed)
{
    // For Fosken, firmware 0x50 and later keeps choice 0 and clears choices 1 and 2, while 0x49
    // still enables 2.
    EXPECT_EQ(protocolUse(QELFosken, 0x49, 2), Presence::Enabled);
    EXPECT_EQ(protocolUse(QELFosken, 0x50, 0), Presence::Enabled);
    EXPECT_EQ(protocolUse(QELFosken, 0x50, 1), Presence::Cleared);
    EXPECT_EQ(protocolUse(QELFosken, 0x50, 2), Presence::Cleared);
    EXPECT_EQ(protocolUse(QELHostra, 0x20, 1), Presence::Disabled);
    EXPECT_EQ(protocolUse(QELLupard, 0x20, 3), Presence::Hidden);
    // A cleared value is not loaded; a disabled one is.
    EXPECT_EQ(loadedChoice(1, protocolUse(QELFosken, 0x50, 1)), -1);
    EXPECT_EQ(loadedChoice(1, protocolUse(QELHostra, 0x20, 1)), 1);
    EXPECT_EQ(savedChoice(-1, 2), 2);
    EXPECT_EQ(savedChoice(0, 2), 0);
}

// The use of priorities 0..3, as for the report mode.
std::string priorities(std::uint8_t model, std::uint8_t fw)
{
    std::string uses;
    for (int value = 0; value <= 3; ++value) {
        const Presence p = priorityUse(model, fw, value);
        // Any presence that is not Enabled, Cleared or Disabled becomes '-', so Hidden is shown
        // that way.
        uses += p == Presence::Enabled ? 'E' : p == Presence::Cleared ? 'C' : p == Presence::Disabled ? 'D' : '-';
    }
    return uses;
}

TEST(Priority, ChoicesByModelAndFirmware)
{
    EXPECT_EQ(priorities(QELLupard, 0x20), "EEEE");
    EXPECT_EQ(priorities(QELJovrak, 0x20), "EEEE");
    EXPECT_EQ(priorities(QELPirano, 0x20), "EEE-");
    EXPECT_EQ(priorities(QELFosken, 0x49), "EEEE");
    EXPECT_EQ(priorities(QELFosken, 0x50), "EEE-");
    EXPECT_EQ(priorities(QELHostra, 0x20), "E---");
    EXPECT_EQ(priorities(QELMezvin, 0x26), "EEE-");
    // From firmware 0x27, Mezvin clears priorities 0 and 1 and keeps 2, the same value
    // fixedPriority reports. Drumel at 0x30 behaves the same way.
    EXPECT_EQ(priorities(QELMezvin, 0x27), "CCE-");
    EXPECT_EQ(priorities(QELDrumel, 0x30), "CCE-");
    EXPECT_EQ(fixedPriority(QELMezvin, 0x26), std::nullopt);
    EXPECT_EQ(fixedPriority(QELMezvin, 0x27), 2);
    EXPECT_EQ(fixedPriority(QELDrumel, 0x30), 2);
    EXPECT_EQ(fixedPriority(QELFosken, 0x50), std::nullopt);
}

TEST(Smartphone, GroupByModelAndFirmware)
{
    struct Case {
        std::uint8_t model;
        std::uint8_t fw;
        Presence presence;
    };
    // The group is cleared from Pirano firmware 0x62, Fosken 0x30 and Hostra 0x40. Below those
    // versions it is enabled; it is hidden on four models and cleared on Zorvel and Kelmor at
    // 0x20.
    const Case cases[] = {
        {QELPirano, 0x61, Presence::Enabled}, {QELPirano, 0x62, Presence::Cleared},
        {QELFosken, 0x2F, Presence::Enabled}, {QELFosken, 0x30, Presence::Cleared},
        {QELHostra, 0x3F, Presence::Enabled}, {QELHostra, 0x40, Presence::Cleared},
        {QELJovrak, 0x20, Presence::Hidden},  {QELLupard, 0x20, Presence::Hidden},
        {QELMezvin, 0x20, Presence::Hidden},  {QELDrumel, 0x20, Presence::Hidden},
        {QELZorvel, 0x20, Presence::Cleared}, {QELKelmor, 0x20, Presence::Cleared},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(smartphonePresence(c.model, c.fw), c.presence)
            << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.fw);
    }
}

TEST(Servers, AddressNameAndChoiceAtTheirOffsets)
{
    EditorRecord r = filled(0x55);
    // 0x21 sets bits 0 and 5 in the choice byte, so the save must change only the one bit for
    // server 1's choice.
    r[690] = 0x21; // bit 5 is no server's, bit 0 the enable flag
    const QString name = QStringLiteral("monitor-com-quarenta-caracteres.exemplo1"); // 40 characters
    ASSERT_EQ(name.size(), 40);
    // Server 1 keeps its address at 599 to 602 and its name at 605 to 644.
    ASSERT_TRUE(saveServer(r, 1, {true, QStringLiteral("10.0.0.20"), name}));
    EXPECT_EQ(bytesAt(r, 599, 4), (Bytes{10, 0, 0, 20}));
    const QByteArray latin = name.toLatin1();
    EXPECT_EQ(bytesAt(r, 605, 40), Bytes(latin.begin(), latin.end())) << "a full name has no terminating zero";
    EXPECT_EQ(r[645], 0x55);
    EXPECT_EQ(r[598], 0x55) << "server 1's name";
    // 0x21 | 0x08 = 0x29: saving server 1 by name sets bit 3 and leaves bits 0 and 5 alone.
    EXPECT_EQ(r[690], 0x29) << "bit 3 set, the others kept";

    // Server 0 keeps its address at 553, leaves the port at 557 and 558 untouched, and its name
    // field runs from 559 to 598 (40 bytes). The short name is therefore zero-filled through byte
    // 598.
    ASSERT_TRUE(saveServer(r, 0, {false, QStringLiteral("192.168.0.10"), QStringLiteral("a.b")}));
    EXPECT_EQ(bytesAt(r, 553, 4), (Bytes{192, 168, 0, 10}));
    EXPECT_EQ(bytesAt(r, 557, 2), (Bytes{0x55, 0x55})) << "the port is not the server's to write";
    EXPECT_EQ(bytesAt(r, 559, 4), (Bytes{'a', '.', 'b', 0}));
    EXPECT_EQ(r[598], 0);
    // Saving server 0 without a name leaves the choice byte at 0x29, so bit 3 still belongs to
    // server 1.
    EXPECT_EQ(r[690], 0x29);

    const MonitoringServer loaded = loadServer(r, 1);
    EXPECT_TRUE(loaded.byName);
    EXPECT_EQ(loaded.ip, QStringLiteral("10.0.0.20"));
    EXPECT_EQ(loaded.name, name);
    // The choice bit is read back for each server separately: server 1 loads as by name and server
    // 0 does not.
    EXPECT_FALSE(loadServer(r, 0).byName);
}

TEST(Servers, AnAddressThatIsNoneLeavesTheRecordsAddress)
{
    EditorRecord r = filled(0x55);
    // Too few parts, an octet above 255, an empty text, letters and too many parts are each
    // refused, and the four address bytes keep the background.
    for (const char *bad : {"192.168.0", "1.2.3.256", "", "a.b.c.d", "1.2.3.4.5"}) {
        EXPECT_FALSE(saveServer(r, 0, {false, QString::fromLatin1(bad), QStringLiteral("x")})) << bad;
        EXPECT_EQ(bytesAt(r, 553, 4), Bytes(4, 0x55)) << bad;
    }
}

} // namespace
} // namespace qel::editor
