// Control lines: the live state changed while the simulator runs, directly
// and through a running qelsim's standard input.

#include "SimTestClients.h"

#include "sim/SimControl.h"
#include "sim/SimOptions.h"
#include "sim/SimPanel.h"
#include "support/QtPrinters.h"

#include <QProcess>

#include <memory>

#include <gtest/gtest.h>

namespace qel::sim {
namespace {

using namespace qel::sim::test;

// Both the options and fromPattern (seed 1) get the same model and firmware, so the panel and its
// memory agree. The default firmware is that of a default-built PanelOptions.
std::unique_ptr<SimPanel> makePanel(std::uint8_t model, std::uint8_t firmware = PanelOptions{}.firmware)
{
    PanelOptions options;
    options.model = model;
    options.firmware = firmware;
    return std::make_unique<SimPanel>(options, PanelMemory::fromPattern(model, options.firmware, 1));
}

// Only the fields listed here are compared. A line that should change nothing must leave every one
// of them as it was.
bool sameLiveState(const LiveState &a, const LiveState &b)
{
    return a.armed == b.armed && a.open == b.open && a.violated == b.violated && a.bypassed == b.bypassed &&
           a.troubles == b.troubles && a.siren == b.siren && a.outputs == b.outputs && a.clock == b.clock &&
           a.supplyRaw == b.supplyRaw && a.batteryRaw == b.batteryRaw && a.downloadFails == b.downloadFails;
}

struct LineCase {
    std::uint8_t model;
    const char *setup; // a line applied first, "" for none
    const char *line;
    const char *reply;
    bool (*effect)(const LiveState &); // nullptr: the line changes nothing
};
void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << "model " << int(c.model) << ": " << c.line;
}

class ControlLine : public ::testing::TestWithParam<LineCase> {};

// The setup line must answer "ok " before the state is snapshotted, so the check measures only the
// tested line. A case without an effect must leave the whole live state unchanged, which is how
// every error line is shown to change nothing.
TEST_P(ControlLine, RepliesAndChangesTheLiveState)
{
    const LineCase &c = GetParam();
    const auto panel = makePanel(c.model);
    if (*c.setup) {
        ASSERT_TRUE(applyControlLine(*panel, QString::fromLatin1(c.setup)).startsWith(QStringLiteral("ok ")));
    }
    const LiveState before = panel->live();
    // Replies are compared as exact text. A wrong word count gives the usage form, and an
    // out-of-range value is quoted as typed with the model's range, e.g. 1-48 on model 24. Control
    // bytes show as '?' in the unknown-line error.
    EXPECT_EQ(applyControlLine(*panel, QString::fromLatin1(c.line)), QString::fromLatin1(c.reply));
    if (c.effect) {
        EXPECT_TRUE(c.effect(panel->live()));
    } else {
        EXPECT_TRUE(sameLiveState(panel->live(), before));
    }
}

// Zones and troubles are 0-based in LiveState, so "open 5" sets open[4], and trouble bit n is bit
// n % 8 of byte n / 8: bit 3 is 0x08 in byte 0, and 119 is 0x80 in byte 14. Outputs keep their
// number as the index, so output 2 is outputs[2]. Partitions A to H are bits 0 to 7, so "arm A C"
// gives 0x05. Line words ignore case and extra spaces or tabs, and the clock accepts T or a space
// and always replies in T form.
INSTANTIATE_TEST_SUITE_P(
    Lines, ControlLine,
    ::testing::Values(
        LineCase{24, "", "open 5", "ok zone 5 open",
                 [](const LiveState &s) { return s.open[4] && s.open.count() == 1 && !s.violated.any(); }},
        LineCase{24, "", "  OPEN\t48 ", "ok zone 48 open", [](const LiveState &s) { return bool(s.open[47]); }},
        LineCase{65, "", "open 64", "ok zone 64 open", [](const LiveState &s) { return bool(s.open[63]); }},
        LineCase{37, "", "open 250", "ok zone 250 open", [](const LiveState &s) { return bool(s.open[249]); }},
        LineCase{24, "open 5", "close 5", "ok zone 5 closed", [](const LiveState &s) { return s.open.none(); }},
        // Opening a zone of an armed panel sets off the alarm.
        LineCase{24, "arm A", "open 2", "ok zone 2 open",
                 [](const LiveState &s) { return s.open[1] && s.violated[1] && s.siren; }},
        LineCase{24, "", "alarm 7", "ok zone 7 alarm",
                 [](const LiveState &s) { return s.violated[6] && s.violated.count() == 1 && s.open.none(); }},
        LineCase{24, "alarm 7", "clear-alarms", "ok alarms cleared",
                 [](const LiveState &s) { return s.violated.none(); }},
        LineCase{24, "", "bypass 3 on", "ok zone 3 bypassed",
                 [](const LiveState &s) { return s.bypassed[2] && s.bypassed.count() == 1; }},
        LineCase{24, "bypass 3 on", "bypass 3 off", "ok zone 3 not bypassed",
                 [](const LiveState &s) { return s.bypassed.none(); }},
        LineCase{24, "", "trouble 3 on", "ok trouble 3 on", [](const LiveState &s) { return s.troubles[0] == 0x08; }},
        LineCase{24, "", "trouble 119 on", "ok trouble 119 on",
                 [](const LiveState &s) { return s.troubles[14] == 0x80; }},
        LineCase{52, "", "trouble 151 on", "ok trouble 151 on",
                 [](const LiveState &s) { return s.troubles[18] == 0x80; }},
        LineCase{24, "trouble 0 on", "trouble 0 off", "ok trouble 0 off",
                 [](const LiveState &s) { return s.troubles[0] == 0; }},
        LineCase{24, "", "siren on", "ok siren on", [](const LiveState &s) { return s.siren; }},
        LineCase{24, "siren on", "siren OFF", "ok siren off", [](const LiveState &s) { return !s.siren; }},
        LineCase{65, "", "output 2 on", "ok output 2 on",
                 [](const LiveState &s) { return s.outputs[2] && s.outputs.count() == 1; }},
        LineCase{65, "output 19 on", "output 19 off", "ok output 19 off",
                 [](const LiveState &s) { return s.outputs.none(); }},
        LineCase{24, "", "arm A", "ok armed A", [](const LiveState &s) { return s.armed == 0x01; }},
        LineCase{24, "", "arm ab", "ok armed A B", [](const LiveState &s) { return s.armed == 0x03; }},
        LineCase{65, "", "arm A C", "ok armed A C", [](const LiveState &s) { return s.armed == 0x05; }},
        LineCase{37, "", "arm all", "ok armed A B C D E F G H", [](const LiveState &s) { return s.armed == 0xFF; }},
        LineCase{24, "arm all", "disarm B", "ok disarmed B", [](const LiveState &s) { return s.armed == 0x01; }},
        LineCase{24, "", "voltage supply 900", "ok supply 900", [](const LiveState &s) { return s.supplyRaw == 900; }},
        LineCase{24, "", "voltage battery 0", "ok battery 0", [](const LiveState &s) { return s.batteryRaw == 0; }},
        LineCase{
            24, "", "clock 2025-12-31T23:59:58", "ok clock 2025-12-31T23:59:58",
            [](const LiveState &s) { return s.clock == QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58), Qt::UTC); }},
        LineCase{24, "", "clock 2030-06-01 07:08:09", "ok clock 2030-06-01T07:08:09",
                 [](const LiveState &s) { return s.clock == QDateTime(QDate(2030, 6, 1), QTime(7, 8, 9), Qt::UTC); }},
        // Bad lines: an error and no change.
        LineCase{24, "", "open", "error: usage: open ZONE", nullptr},
        LineCase{24, "", "open 5 6", "error: usage: open ZONE", nullptr},
        LineCase{24, "", "open 0", "error: zone \"0\" is not 1-48", nullptr},
        LineCase{24, "", "open 49", "error: zone \"49\" is not 1-48", nullptr},
        LineCase{24, "", "close -1", "error: zone \"-1\" is not 1-48", nullptr},
        LineCase{24, "", "alarm five", "error: zone \"five\" is not 1-48", nullptr},
        LineCase{24, "", "open 99999999999999", "error: zone \"99999999999999\" is not 1-48", nullptr},
        LineCase{81, "", "open 1", "error: this panel has no zones", nullptr},
        LineCase{24, "", "clear-alarms now", "error: usage: clear-alarms", nullptr},
        LineCase{24, "", "bypass 3", "error: usage: bypass ZONE on|off", nullptr},
        LineCase{24, "", "trouble 3 maybe", "error: usage: trouble BIT on|off", nullptr},
        LineCase{24, "", "trouble 120 on", "error: trouble bit \"120\" is not 0-119", nullptr},
        LineCase{24, "", "output 33 on", "error: output \"33\" is not 1-32", nullptr},
        LineCase{24, "", "siren", "error: usage: siren on|off", nullptr},
        LineCase{24, "", "arm", "error: usage: arm PARTITIONS", nullptr},
        LineCase{24, "", "arm A C", "error: partition \"C\" is not on this panel (A-B)", nullptr},
        LineCase{24, "", "disarm 1", "error: partition \"1\" is not on this panel (A-B)", nullptr},
        LineCase{81, "", "arm A", "error: this panel has no partitions", nullptr},
        LineCase{24, "", "voltage supply 65536", "error: voltage \"65536\" is not 0-65535", nullptr},
        LineCase{24, "", "voltage mains 5", "error: usage: voltage supply|battery RAW", nullptr},
        LineCase{24, "", "clock 2025-02-30T00:00:00",
                 "error: \"2025-02-30T00:00:00\" is not a time yyyy-MM-ddThh:mm:ss between 2000 and 2099", nullptr},
        LineCase{24, "", "clock 1999-12-31T23:59:59",
                 "error: \"1999-12-31T23:59:59\" is not a time yyyy-MM-ddThh:mm:ss between 2000 and 2099", nullptr},
        LineCase{24, "", "clock", "error: usage: clock yyyy-MM-ddThh:mm:ss", nullptr},
        LineCase{52, "", "download fail", "ok firmware download fails",
                 [](const LiveState &s) { return s.downloadFails; }},
        LineCase{37, "download fail", "download OK", "ok firmware download succeeds",
                 [](const LiveState &s) { return !s.downloadFails; }},
        LineCase{52, "", "download", "error: usage: download fail|ok", nullptr},
        LineCase{52, "", "download 255", "error: usage: download fail|ok", nullptr},
        LineCase{24, "", "frobnicate 5", "error: unknown line \"frobnicate\" (help lists the lines)", nullptr},
        LineCase{24, "", "\x01\x7F", "error: unknown line \"??\" (help lists the lines)", nullptr}));

// The help answer must be a single line starting "ok lines:", and every form in the list must
// appear both there and in commandLineHelp.
TEST(ControlLine, HelpListsEveryLineOnOneLine)
{
    const auto panel = makePanel(24);
    const QString help = applyControlLine(*panel, QStringLiteral("help"));
    EXPECT_FALSE(help.contains(QLatin1Char('\n')));
    EXPECT_TRUE(help.startsWith(QStringLiteral("ok lines: open ZONE, close ZONE, "))) << help.toStdString();
    // qelsim --help describes the same lines.
    const QString usage = commandLineHelp();
    for (const char *line : {"open ZONE", "close ZONE", "alarm ZONE", "clear-alarms", "bypass ZONE on|off",
                             "trouble BIT on|off", "siren on|off", "output PGM on|off", "arm PARTITIONS",
                             "disarm PARTITIONS", "voltage supply|battery RAW", "clock yyyy-MM-ddThh:mm:ss",
                             "download fail|ok", "event CODE ZONE PARTITION [yyyy-MM-ddThh:mm:ss]", "events N"}) {
        EXPECT_TRUE(help.contains(QLatin1String(line))) << line;
        EXPECT_TRUE(usage.contains(QLatin1String(line))) << line;
    }
}

// "event": one record at the write pointer, laid out as the panel writes it:
// r0 in use (0x80) and partition, r1 code, r2 the zone's remainder by 100
// (256 on QEL Nortak), r3 the quotient and, in the long date form, the month
// in the high nibble; r4..r7 seconds, minutes, hours and day in bits 0-21,
// then the year - 2000 in r7 (long form) or the month and year in bits 22-31.
struct EventLineCase {
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    const char *line;
    const char *reply;
    const char *record; // the 8 bytes in hex; nullptr: an error, nothing written
};
void PrintTo(const EventLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class EventControlLine : public ::testing::TestWithParam<EventLineCase> {};

// The test snapshots the bytes and the pointer first. An error must leave the memory byte for byte
// the same, and success must write exactly the 8 bytes at the old pointer and advance it by one.
TEST_P(EventControlLine, WritesOneRecordAtTheWritePointerOrNothing)
{
    const EventLineCase &c = GetParam();
    const auto panel = makePanel(c.model, c.firmware);
    const QByteArray before = panel->memory().bytes();
    const int pointer = panel->memory().eventPointer();
    EXPECT_EQ(applyControlLine(*panel, QString::fromLatin1(c.line)), QString::fromLatin1(c.reply));
    if (!c.record) {
        EXPECT_TRUE(panel->memory().bytes() == before);
        return;
    }
    // toHex gives lower-case digits, so every expected record is written in lower case.
    EXPECT_EQ(panel->memory().eventRecord(pointer).toHex(), QByteArray(c.record));
    EXPECT_EQ(panel->memory().eventPointer(), pointer + 1);
}

// CODE is decimal or 0x hex, so 0x9F is replied as 159. Each reply names the record written, 40
// being the seeded pointer. Ranges follow the record: a zone up to 15 * 100 + 99 = 1599,
// partitions 0-15 in the old layout and 0-63 in the new one (the 0x0F and 0x3F masks), and bursts
// of 1 to 4096.
INSTANTIATE_TEST_SUITE_P(
    Lines, EventControlLine,
    ::testing::Values(
        EventLineCase{"MezvinLongDate", 52, 0x30, "event 130 105 2 2024-03-10T14:05:09",
                      "ok event 130 zone 105 partition 2 at 2024-03-10T14:05:09 in record 40", "8282053149e11418"},
        EventLineCase{"VeskalShortDateHexCode", 24, 0x10, "EVENT 0x9F 7 1 2031-12-31 23:59:58",
                      "ok event 159 zone 7 partition 1 at 2031-12-31T23:59:58 in record 40", "819f0700fa7e3f7f"},
        // Without a time: the panel clock (2024-01-01 12:00:00).
        EventLineCase{"NortakAtTheClock", 37, 0x30, "event 3 600 40",
                      "ok event 3 zone 600 partition 40 at 2024-01-01T12:00:00 in record 40", "a803581200c00218"},
        EventLineCase{"TooFewWords", 24, 0x30, "event 130 5",
                      "error: usage: event CODE ZONE PARTITION "
                      "[yyyy-MM-ddThh:mm:ss]",
                      nullptr},
        EventLineCase{"CodeAboveAByte", 24, 0x30, "event 256 5 1",
                      "error: code \"256\" is not 0-255 (decimal or 0x hex)", nullptr},
        EventLineCase{"ZoneBeyondTheRecord", 24, 0x30, "event 130 1600 1", "error: zone \"1600\" is not 0-1599",
                      nullptr},
        EventLineCase{"PartitionBeyondTheOldLayout", 24, 0x30, "event 130 5 16", "error: partition \"16\" is not 0-15",
                      nullptr},
        EventLineCase{"PartitionBeyondTheNewLayout", 52, 0x30, "event 130 5 64", "error: partition \"64\" is not 0-63",
                      nullptr},
        EventLineCase{"YearBeyondTheRecord", 52, 0x30, "event 130 5 1 2064-01-01T00:00:00",
                      "error: \"2064-01-01T00:00:00\" is not a time yyyy-MM-ddThh:mm:ss between 2000 and 2063",
                      nullptr},
        EventLineCase{"CommunicatorHasNoLog", 81, 0x30, "event 1 1 1", "error: this panel keeps no event log", nullptr},
        EventLineCase{"BurstWithoutCount", 52, 0x30, "events", "error: usage: events N", nullptr},
        EventLineCase{"BurstOfNone", 52, 0x30, "events 0", "error: count \"0\" is not 1-4096", nullptr},
        EventLineCase{"BurstTooLong", 52, 0x30, "events 4097", "error: count \"4097\" is not 1-4096", nullptr}));

// The burst writes its k-th event to record (39 + k) % 256, with code 162, zone k and partition 1.
// The last event carries the clock and each earlier one is a second older. So k = 300 lands in
// record 83 at the clock, k = 45 in record 84 at 255 seconds earlier, and k = 256 in record 39
// (295 % 256) at 44 seconds earlier. Since 300 passes 256, every record is overwritten, so all
// show 0x81 and 162.
TEST(EventBurstLine, WrapsTheRingOldestFirstEndingAtTheClock)
{
    const auto panel = makePanel(52);
    const PanelMemory &memory = panel->memory();
    ASSERT_EQ(memory.eventPointer(), 40); // the seeded records
    // 300 records from record 40 on: record 39 + k holds the k-th, and the
    // ring keeps the last 256 of them (k = 45 .. 300).
    EXPECT_EQ(applyControlLine(*panel, QStringLiteral("events 300")), QStringLiteral("ok 300 events, next record 84"));
    EXPECT_EQ(memory.eventPointer(), 84);
    const QDateTime clock = panel->live().clock;
    EXPECT_EQ(memory.eventRecord(83), encodeEventRecord(52, 0x30, 162, 300, 1, clock));
    EXPECT_EQ(memory.eventRecord(84), encodeEventRecord(52, 0x30, 162, 45, 1, clock.addSecs(-255)));
    EXPECT_EQ(memory.eventRecord(39), encodeEventRecord(52, 0x30, 162, 256, 1, clock.addSecs(-44)));
    for (int i = 0; i < kEventRecords; ++i) {
        const QByteArray r = memory.eventRecord(i);
        EXPECT_EQ(quint8(r.at(0)), 0x81) << "record " << i;
        EXPECT_EQ(quint8(r.at(1)), 162) << "record " << i;
    }
}

// Input is buffered until a line end, so "siren o" waits for the next feed to finish it. A CR LF
// counts as one end, and blank lines, space-only lines and lines starting with # give no reply.
// finish applies a last line still waiting without an end.
TEST(ControlInput, CutsTheInputIntoLinesHoweverItArrives)
{
    const auto panel = makePanel(24);
    ControlInput input(*panel);
    EXPECT_EQ(input.feed("open 5\nsiren o"), QStringList{QStringLiteral("ok zone 5 open")});
    EXPECT_EQ(input.feed("n\r\n\n   \n# a comment\nbogus\n"),
              (QStringList{QStringLiteral("ok siren on"),
                           QStringLiteral("error: unknown line \"bogus\" (help lists the lines)")}));
    EXPECT_TRUE(input.feed("close 5").isEmpty());
    EXPECT_TRUE(panel->live().open[4]);
    // The last line needs no line end.
    EXPECT_EQ(input.finish(), QStringList{QStringLiteral("ok zone 5 closed")});
    EXPECT_FALSE(panel->live().open[4]);
    EXPECT_TRUE(panel->live().siren);
}

// The error text puts kMaxLineBytes at 1024. The line is refused once, when the buffered bytes
// pass the limit, and its rest up to the next line end is dropped silently. So "open 1" and "open
// 2" are never applied, while zones 6 and 7 open, giving the count of 2. Nothing is left buffered
// for finish.
TEST(ControlInput, ALineTooLongIsRefusedOnceAndTheNextOneIsRead)
{
    const auto panel = makePanel(24);
    ControlInput input(*panel);
    const QByteArray junk(ControlInput::kMaxLineBytes, 'x');
    // Arriving in pieces, without its end ...
    EXPECT_TRUE(input.feed(junk).isEmpty());
    EXPECT_EQ(input.feed("open 1"), QStringList{QStringLiteral("error: line longer than 1024 bytes")});
    EXPECT_TRUE(input.feed(junk + junk).isEmpty());
    EXPECT_EQ(input.feed("\nopen 6\n"), QStringList{QStringLiteral("ok zone 6 open")});
    // ... or whole.
    EXPECT_EQ(input.feed(junk + "open 2\nopen 7\n"),
              (QStringList{QStringLiteral("error: line longer than 1024 bytes"), QStringLiteral("ok zone 7 open")}));
    EXPECT_EQ(panel->live().open.count(), 2u);
    EXPECT_TRUE(input.finish().isEmpty());
}

// qelsim as a separate process: a control line on its standard input shows
// in the next status answer read over TCP.
class QelsimControl : public ::testing::Test {
protected:
    // The process is killed only if it still runs, so a test that saw a normal exit is left alone.
    // Waiting after the kill lets the process finish before the next test starts.
    void TearDown() override
    {
        if (qelsim.state() != QProcess::NotRunning) {
            qelsim.kill();
            qelsim.waitForFinished(kWaitMs);
        }
    }
    // The next line of standard output, or an empty text after the wait.
    QString nextLine()
    {
        // waitForReadyRead can return with only part of a line, so the loop keeps waiting until a
        // whole line is there. A timeout returns an empty text, which callers treat as a failure.
        while (!qelsim.canReadLine()) {
            if (!qelsim.waitForReadyRead(kWaitMs))
                return {};
        }
        return QString::fromLatin1(qelsim.readLine()).trimmed();
    }
    // The newline ends the control line for qelsim's line reader, and the reply is the next output
    // line.
    QString say(const char *line)
    {
        qelsim.write(line);
        qelsim.write("\n");
        return nextLine();
    }

    QProcess qelsim;
};

TEST_F(QelsimControl, OpeningAZoneShowsInTheStatusAnswer)
{
    qelsim.start(QStringLiteral(QELSIM_PATH), {QStringLiteral("--tcp"), QStringLiteral("0")}); // model 24
    ASSERT_TRUE(qelsim.waitForStarted(kWaitMs));
    QString tcp;
    // The loop reads start-up lines until "ready". An empty line means the wait ran out, and it
    // fails the test instead of looping forever.
    for (QString line = nextLine(); line != QLatin1String("ready"); line = nextLine()) {
        ASSERT_FALSE(line.isEmpty()) << "no \"ready\" line";
        if (line.startsWith(QStringLiteral("tcp 127.0.0.1:")))
            tcp = line;
    }
    IpClient client;
    // The text after the colon in the saved line is the port number.
    ASSERT_TRUE(client.connectTo(static_cast<quint16>(tcp.section(QLatin1Char(':'), 1).toUInt())));
    // Password 402615: the pairs 40 26 15 in the panel's digit coding.
    const auto login = client.exchange(QByteArray::fromHex("05114A261534"));
    ASSERT_TRUE(login);
    // A login with the right password is expected to be answered with code 80.
    EXPECT_EQ(login->code, 80);

    // An out-of-range line only gets an error reply, and the process keeps reading, so the next
    // line is applied.
    EXPECT_EQ(say("open 99"), QStringLiteral("error: zone \"99\" is not 1-48"));
    EXPECT_EQ(say("open 5"), QStringLiteral("ok zone 5 open"));
    const auto status = client.exchange(QByteArray::fromHex("0117"));
    ASSERT_TRUE(status);
    ASSERT_EQ(status->block.left(2), QByteArray::fromHex("1A97")); // 25 data bytes
    const QByteArray data = answerData(*status);
    EXPECT_EQ(data.at(3), 0x10); // open flags of zones 1..8: zone 5 is bit 4
    EXPECT_EQ(data.at(4), 0x00); // no alarm memory

    // Closing standard input ends the control lines, and qelsim is expected to exit normally with
    // code 0.
    qelsim.closeWriteChannel();
    ASSERT_TRUE(qelsim.waitForFinished(kWaitMs));
    EXPECT_EQ(qelsim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(qelsim.exitCode(), 0);
}

} // namespace
} // namespace qel::sim
