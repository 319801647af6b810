// qelctl events: the simulated panel's event log downloaded over 127.0.0.1,
// decoded, stored as a client's download and read back, with a real database,
// run in-process.
#include "cli/EventsCommand.h"
#include "RecordsCliSupport.h"

#include "base/ModelCatalogue.h"
#include "db/Sql.h"
#include "sim/PanelMemory.h"
#include "sim/SimControl.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/CliRun.h"
#include "support/QelTestDatabase.h"
#include "support/SimulatorSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace qel::cli {
namespace {

using test_support::kPanelPassword;

// The fixture's startPanel, addPanelClient, panelArgs, storedRow and count come from
// RecordsCliTest; this class adds the control lines, the events runner and the database counts.
class EventsCommandTest : public test_support::RecordsCliTest {
protected:
    // A control line typed into the simulator; it must be taken.
    void say(const QString &line)
    {
        // A reply that does not start with "ok " stops the calling test, printing both the line
        // and the reply.
        const QString reply = sim::applyControlLine(*simulator.panel(), line);
        ASSERT_TRUE(reply.startsWith(QStringLiteral("ok "))) << line.toStdString() << ": " << reply.toStdString();
    }

    // The simulator's ring after 300 manual tests from 11:55:01 to 12:00:00,
    // a zone alarm of zone 105 in partition 2 at 14:05:09 and the session's
    // own record at 15:00:00 (the remote access it logs when the panel is
    // called): the burst's first 46 records are overwritten, and user 47's
    // test, at 11:55:47, is the oldest record left.
    void fillWrappedRing()
    {
        // The clock is set before the burst, so the 300 tests end at 12:00:00; the later clock
        // line gives the session's own record its 15:00:00.
        ASSERT_NO_FATAL_FAILURE(say("clock 2024-03-10T12:00:00"));
        ASSERT_NO_FATAL_FAILURE(say("events 300"));
        ASSERT_NO_FATAL_FAILURE(say("event 130 105 2 2024-03-10T14:05:09"));
        ASSERT_NO_FATAL_FAILURE(say("clock 2024-03-10T15:00:00"));
    }

    int events(const QStringList &args, const QString &input = {})
    {
        // Runs events in-process with input as standard input, collecting its output into out and
        // err.
        return test::runCli(runEventsWithInput, args, input, out, err);
    }

    int storedDownloads(int client)
    {
        // One EVENTOQEL row per stored download of the client.
        return count(QStringLiteral("SELECT COUNT(*) FROM EVENTOQEL WHERE QELCLIENTE_QELCODIGO = %1").arg(client));
    }

    int receptionEntries(int client, int operatorCode)
    {
        // History rows of event 72 written for the client by the given operator; a download stored
        // by Sara is expected to add exactly one.
        return count(QStringLiteral("SELECT COUNT(*) FROM HISTORICO WHERE HST_EVENTO = 72 AND "
                                    "QELCLIENTE_QELCODIGO = %1 AND USUARIO_USUCODIGO = %2")
                         .arg(client)
                         .arg(operatorCode));
    }

    bool panelHeardNothing() const
    {
        // True only when the simulator neither received nor rejected a frame, so the command never
        // reached the panel.
        return simulator.panel()->received().isEmpty() && simulator.panel()->rejectedFrames().isEmpty();
    }
};

QJsonArray jsonArray(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // On a parse error the message and the whole text are printed, and the returned array is
    // empty.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(doc.isArray());
    return doc.array();
}

QStringList csvLines(const QByteArray &csv)
{
    // The file must begin with the UTF-8 byte-order mark; mid(3) drops its three bytes before
    // decoding.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    const QString text = QString::fromUtf8(csv.mid(3));
    // Every line, the last included, ends in CRLF, so the split leaves one empty string at the
    // end, removed below.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// --- the download ---------------------------------------------------------

TEST_F(EventsCommandTest, AWrappedRingComesOutAsJsonNewestFirstWithEveryRecord)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin));
    ASSERT_NO_FATAL_FAILURE(fillWrappedRing());

    ASSERT_EQ(events(panelArgs(model::QELMezvin, {"--json"})), 0) << err.toStdString();
    const QJsonArray lines = jsonArray(out);
    // A wrapped ring lists all 256 records it holds.
    ASSERT_EQ(lines.size(), 256);

    // Row 256 is the newest record, row 1 the one after it in the ring: with
    // every time distinct, newest first is rows 256 down to 1.
    for (int i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i][QStringLiteral("row")].toInt(), 256 - i) << "line " << i;

    // The newest record is the session's own, the remote access logged at 15:00:00 with code 160.
    const QJsonObject access = lines[0].toObject();
    EXPECT_EQ(access[QStringLiteral("code")].toInt(), 160);
    EXPECT_EQ(access[QStringLiteral("date")].toString(), QStringLiteral("2024-03-10T15:00:00"));

    // 40 seeded records, then 300, then this one: record (40 + 300) % 256.
    const QJsonObject alarm = lines[1].toObject();
    // 40 plus 300 is 340, and 340 minus 256 is 84: the alarm's slot after the ring wrapped.
    EXPECT_EQ(alarm[QStringLiteral("index")].toInt(), 84);
    EXPECT_EQ(alarm[QStringLiteral("date")].toString(), QStringLiteral("2024-03-10T14:05:09"));
    EXPECT_EQ(alarm[QStringLiteral("dateText")].toString(), QStringLiteral("10/03/2024 14:05:09"));
    EXPECT_EQ(alarm[QStringLiteral("event")].toString(), QStringLiteral("Disparo de Zona"));
    EXPECT_EQ(alarm[QStringLiteral("code")].toInt(), 130);
    EXPECT_EQ(alarm[QStringLiteral("zoneOrUser")].toInt(), 105);
    EXPECT_EQ(alarm[QStringLiteral("partition")].toInt(), 2);
    EXPECT_TRUE(alarm[QStringLiteral("account")].isString());
    EXPECT_EQ(alarm[QStringLiteral("blocked")], QJsonValue(false));

    // Just older than the alarm is the burst's last test, user 300 at 12:00:00.
    const QJsonObject newestTest = lines[2].toObject();
    EXPECT_EQ(newestTest[QStringLiteral("zoneOrUser")].toInt(), 300);
    EXPECT_EQ(newestTest[QStringLiteral("date")].toString(), QStringLiteral("2024-03-10T12:00:00"));

    // Test k lands in slot (39 + k) % 256, so tests 1 to 300 fill slots 40 to 83 after wrapping;
    // the alarm takes 84 and the access 85, which leaves slot 86 holding test 47 as the oldest.
    const QJsonObject oldest = lines[255].toObject();
    EXPECT_EQ(oldest[QStringLiteral("index")].toInt(), 86);
    EXPECT_EQ(oldest[QStringLiteral("code")].toInt(), 162);
    // The language file's keys ignore case: code 162 reads as the common
    // models' text does.
    EXPECT_EQ(oldest[QStringLiteral("event")].toString(), QStringLiteral("Teste Manual"));
    EXPECT_EQ(oldest[QStringLiteral("zoneOrUser")].toInt(), 47);
    EXPECT_EQ(oldest[QStringLiteral("partition")].toInt(), 1);
    EXPECT_EQ(oldest[QStringLiteral("dateText")].toString(), QStringLiteral("10/03/2024 11:55:47"));
}

TEST_F(EventsCommandTest, AWrappedRingGoesToACsvFileRowByRow)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin));
    ASSERT_NO_FATAL_FAILURE(fillWrappedRing());
    // The CSV file is written in the test's home directory.
    const QString file = home.file("events.csv");

    ASSERT_EQ(events(panelArgs(model::QELMezvin, {"--csv", "--out", file})), 0) << err.toStdString();
    // With --out, the rows go only to the file and nothing goes to standard output.
    EXPECT_TRUE(out.isEmpty());
    const QStringList lines = csvLines(home.read("events.csv"));
    // One header line plus the 256 rows of the ring.
    ASSERT_EQ(lines.size(), 257);
    EXPECT_EQ(lines[0], QStringLiteral("Número,Data e horário,Evento,Zona / Usuário,Partição,Conta"));
    // Rows are numbered from 256 for the newest down to 1 for the oldest, as the JSON showed.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("256,10/03/2024 15:00:00,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("255,10/03/2024 14:05:09,Disparo de Zona,105,2,")))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("254,10/03/2024 12:00:00,Teste Manual,300,1,")))
        << lines[3].toStdString();
    EXPECT_TRUE(lines[256].startsWith(QStringLiteral("1,10/03/2024 11:55:47,Teste Manual,47,1,")))
        << lines[256].toStdString();
}

// A panel with 40 records and the one the session adds: text and JSON list
// those 41, the exports every row of the page.
struct FormatCase {
    const char *name;
    const char *flag; // "" for the text table
    // The count the format must report: 41 records for text and JSON, 256 rows for the exports.
    int expected;
    // Counts the rows in a format's output, returning -1 when the output's shape is wrong, so the
    // test fails on a bad layout too.
    std::function<int(const QString &out)> count;
};
void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.name;
}

class EventsFormats : public EventsCommandTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(EventsFormats, ListOnlyTheRecordsOrEveryRowAsTheFormatSays)
{
    const FormatCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin));
    // The simulator starts with the event pointer at 40, one slot per seeded record; the session's
    // remote access makes 41.
    ASSERT_EQ(simulator.panel()->memory().eventPointer(), 40);
    // An empty flag adds no format option, which selects the text table.
    const QStringList args = *c.flag ? panelArgs(model::QELMezvin, {c.flag}) : panelArgs(model::QELMezvin);
    ASSERT_EQ(events(args), 0) << err.toStdString();
    EXPECT_EQ(c.count(out), c.expected) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EventsFormats,
    ::testing::Values(FormatCase{"TextTable", "", 41,
                                 [](const QString &out) {
                                     // Empty lines are skipped, so a trailing newline does not
                                     // count as a row.
                                     const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                                     // A header, then one line per record: the columns
                                     // start where the header's titles do.
                                     const qsizetype event = lines.value(0).indexOf(QStringLiteral("Evento"));
                                     // A line fails when it is too short, lacks a space just
                                     // before the Evento column, or has a space where its event
                                     // text should start.
                                     for (const QString &line : lines.mid(1)) {
                                         if (line.size() <= event || line.at(event - 1) != QLatin1Char(' ') ||
                                             line.at(event) == QLatin1Char(' '))
                                             return -1;
                                     }
                                     // Lines after the header, one per record.
                                     return int(lines.size()) - 1;
                                 }},
                      FormatCase{"Json", "--json", 41, [](const QString &out) { return int(jsonArray(out).size()); }},
                      FormatCase{"Csv", "--csv", 256,
                                 [](const QString &out) {
                                     // Rows 1 to 256, each once; 215 of them empty.
                                     const QStringList lines = csvLines(out.toUtf8()).mid(1);
                                     QSet<int> rows;
                                     int empty = 0;
                                     for (const QString &line : lines) {
                                         // The first comma-separated field is the row number.
                                         rows.insert(line.section(QLatin1Char(','), 0, 0).toInt());
                                         // An empty row is its number followed by five empty
                                         // fields.
                                         empty += line.endsWith(QStringLiteral(",,,,,")) ? 1 : 0;
                                     }
                                     // Exactly 256 distinct row numbers, running from 1 to 256.
                                     const bool complete = rows.size() == 256 &&
                                                           *std::min_element(rows.begin(), rows.end()) == 1 &&
                                                           *std::max_element(rows.begin(), rows.end()) == 256;
                                     // 256 rows minus the 41 records leaves 215 empty ones.
                                     return complete && empty == 215 ? int(lines.size()) : -1;
                                 }},
                      FormatCase{"Html", "--html", 256,
                                 [](const QString &out) { return int(out.count(QStringLiteral("<tr"))) - 1; }}));

TEST_F(EventsCommandTest, AnImpossibleDateIsNullAndListedAfterTheDatedRecords)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin));
    // Written after the 40 seeded records, this event lands in slot 40.
    ASSERT_NO_FATAL_FAILURE(say("event 130 7 1 2024-01-30T10:00:00"));
    // The month nibble of r3 made February: 30/02/2024 is no date.
    const int ring = sim::panelAreas(model::QELMezvin).eventRingStart;
    // Byte 3 of the record in slot 40, at 40 record sizes from the ring's start.
    const int r3 = ring + 40 * sim::kEventRecordSize + 3;
    sim::PanelMemory &memory = simulator.panel()->memory();
    // Keeps the low nibble and sets the high nibble to 2.
    memory.set(r3, static_cast<std::uint8_t>((memory.at(r3) & 0x0F) | 0x20));

    ASSERT_EQ(events(panelArgs(model::QELMezvin, {"--json"})), 0) << err.toStdString();
    const QJsonArray lines = jsonArray(out);
    // 40 seeded records, the edited one and the session's own.
    ASSERT_EQ(lines.size(), 42);
    // The undated record comes last, after all 41 records with a date.
    const QJsonObject last = lines[41].toObject();
    EXPECT_EQ(last[QStringLiteral("index")].toInt(), 40);
    EXPECT_TRUE(last[QStringLiteral("date")].isNull());
    // dateText still shows the date as it was written, though the date itself is null.
    EXPECT_TRUE(last[QStringLiteral("dateText")].toString().startsWith(QStringLiteral("30/02/2024 10:00:00")));
    EXPECT_EQ(last[QStringLiteral("zoneOrUser")].toInt(), 7);
    for (int i = 0; i < 41; ++i)
        EXPECT_TRUE(lines[i][QStringLiteral("date")].isString()) << "line " << i;
}

// --- stored downloads ------------------------------------------------------

// A common model writes the long date form from firmware 0x12 on: the store
// reads the client's firmware when --fw is not given, and the stored row
// reads back as it was shown.
TEST_F(EventsCommandTest, AStoredDownloadListsAndReadsBackAsItWasShown)
{
    // Firmware 0x30 is past 0x12, so this common model writes the long date form.
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELVeskal, 0x30));
    const int client = addPanelClient("Padaria", model::QELVeskal, 0x30);
    ASSERT_NO_FATAL_FAILURE(say("event 130 105 2 2024-03-10T14:05:09"));
    ASSERT_NO_FATAL_FAILURE(say("clock 2024-03-10T15:00:00"));

    // Without --fw, the store takes the firmware from the client row.
    ASSERT_EQ(events(panelArgs(model::QELVeskal, {"--store", QString::number(client), "--as", "sara", "--json"}),
                     "senha-sup\n"),
              0)
        << err.toStdString();
    // Kept to compare with the stored row when it is read back with --row.
    const QString shown = out;
    const qint64 first = storedRow();
    ASSERT_GT(first, 0) << err.toStdString();
    const QJsonArray lines = jsonArray(shown);
    // 40 seeded records, the alarm and the session's remote access.
    ASSERT_EQ(lines.size(), 42);
    EXPECT_EQ(lines[1][QStringLiteral("dateText")].toString(), QStringLiteral("10/03/2024 14:05:09"));
    EXPECT_EQ(lines[1][QStringLiteral("zoneOrUser")].toInt(), 105);
    EXPECT_EQ(storedDownloads(client), 1);
    EXPECT_EQ(receptionEntries(client, sara), 1);

    // Both passwords on standard input: the operator's, then the panel's.
    ASSERT_EQ(events({"--model", "24", "--tcp", tcp, "--store", QString::number(client), "--as", "sara"},
                     "senha-sup\n402615\n"),
              0)
        << err.toStdString();
    const qint64 second = storedRow();
    // The second download stores a newer row with a larger code.
    ASSERT_GT(second, first);

    // Olga may list stored downloads even though she may not transfer.
    ASSERT_EQ(events({"--client", QString::number(client), "--as", "olga", "--list", "--json"}, "senha-op\n"), 0)
        << err.toStdString();
    const QJsonArray list = jsonArray(out);
    // Two stored downloads, listed newest first.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0][QStringLiteral("code")].toInteger(), second);
    EXPECT_EQ(list[1][QStringLiteral("code")].toInteger(), first);
    EXPECT_EQ(list[1][QStringLiteral("operator")].toString(), QStringLiteral("Sara"));
    const QDateTime when = QDateTime::fromString(list[1][QStringLiteral("time")].toString(), Qt::ISODate);
    // The stored time is the moment of the download, so it must be within two minutes of now.
    EXPECT_LE(std::abs(when.secsTo(QDateTime::currentDateTime())), 120);

    ASSERT_EQ(events({"--client", QString::number(client), "--as", "olga", "--list"}, "senha-op\n"), 0);
    const QStringList text = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header line and the two rows.
    ASSERT_EQ(text.size(), 3);
    EXPECT_TRUE(text[1].startsWith(QString::number(second) + QLatin1Char(' '))) << text[1].toStdString();
    EXPECT_TRUE(text[2].endsWith(QStringLiteral("  Sara"))) << text[2].toStdString();

    ASSERT_EQ(events({"--client", QString::number(client), "--as", "olga", "--row", QString::number(first), "--json"},
                     "senha-op\n"),
              0)
        << err.toStdString();
    // The stored row reads back exactly as the first download printed it.
    EXPECT_EQ(out, shown);
    // Without --row: the newest, which has the first one's records and one
    // more remote access.
    ASSERT_EQ(events({"--client", QString::number(client), "--as", "olga", "--json"}, "senha-op\n"), 0);
    // 42 records of the first download, plus the second session's remote access, make 43.
    EXPECT_EQ(jsonArray(out).size(), 43);
}

TEST_F(EventsCommandTest, ARowIsReadOnlyForItsOwnClient)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin));
    const int owner = addPanelClient("Loja", model::QELMezvin, 0x30);
    const int other = addPanelClient("Farmacia", model::QELMezvin, 0x30);
    ASSERT_EQ(events(panelArgs(model::QELMezvin, {"--store", QString::number(owner), "--as", "sara"}), "senha-sup\n"),
              0)
        << err.toStdString();
    const qint64 row = storedRow();
    ASSERT_GT(row, 0);

    // An owner's real row and a code that belongs to no download give the same answer: exit 3 and
    // nothing on standard output.
    for (const qint64 asked : {row, row + 1000}) {
        EXPECT_EQ(
            events({"--client", QString::number(other), "--as", "olga", "--row", QString::number(asked)}, "senha-op\n"),
            3);
        EXPECT_TRUE(out.isEmpty());
        EXPECT_TRUE(err.contains(QStringLiteral("client %1 has no stored event download %2").arg(other).arg(asked)))
            << err.toStdString();
    }
    // A client without stored downloads gets exit 3 when it asks for its newest one.
    EXPECT_EQ(events({"--client", QString::number(other), "--as", "olga"}, "senha-op\n"), 3);
    EXPECT_TRUE(err.contains(QStringLiteral("no stored event downloads"))) << err.toStdString();
}

// Refused before the panel is called, nothing stored.
struct RefusalCase {
    const char *name;
    const char *login;
    const char *input;
    int client; // 0: the client the test adds
    // The model passed on the command line; when it differs from the client's, the store is
    // refused.
    int model;
    const char *message;
};
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class EventsRefusals : public EventsCommandTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(EventsRefusals, AreRefusedBeforeThePanelIsCalled)
{
    const RefusalCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin));
    const int client = addPanelClient("Loja", model::QELMezvin, 0x30);
    // NoSuchClient names a client that does not exist; every other case uses the one just added.
    const int target = c.client != 0 ? c.client : client;
    // Every refusal here exits with 3, before the panel is called.
    EXPECT_EQ(events(panelArgs(static_cast<std::uint8_t>(c.model),
                               {"--store", QString::number(target), "--as", QString::fromLatin1(c.login)}),
                     QString::fromLatin1(c.input)),
              3);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(panelHeardNothing());
    // Nothing stored, whether the client exists or not.
    EXPECT_EQ(storedDownloads(target), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, EventsRefusals,
    ::testing::Values(RefusalCase{"WrongOperatorPassword", "sara", "errada\n", 0, 52, "sara: "},
                      RefusalCase{"OperatorMayNotTransfer", "olga", "senha-op\n", 0, 52, "qelctl events: "},
                      RefusalCase{"NoSuchClient", "sara", "senha-sup\n", 9999, 52, "there is no client 9999"},
                      RefusalCase{"ClientOfAnotherModel", "sara", "senha-sup\n", 0, 24,
                                  "is a QEL Mezvin (52), not a QEL Veskal (24)"}));

TEST_F(EventsCommandTest, APanelRefusingTheCallStoresNothing)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin));
    const int client = addPanelClient("Loja", model::QELMezvin, 0x30);
    // The wrong panel password is only found out by calling the panel, so this exits 1 rather than
    // 3.
    EXPECT_EQ(events({"--model", "52", "--password", "111111", "--tcp", tcp, "--store", QString::number(client), "--as",
                      "sara"},
                     "senha-sup\n"),
              1);
    EXPECT_TRUE(out.isEmpty());
    // No stored download and no history entry when the panel refuses the call.
    EXPECT_EQ(storedDownloads(client), 0);
    EXPECT_EQ(receptionEntries(client, sara), 0);
}

// --- usage ---------------------------------------------------------------

struct UsageCase {
    const char *name;
    QStringList args; // "TCP" stands for the simulator's address
    const char *message;
};
void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << c.name;
}

class EventsUsage : public EventsCommandTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(EventsUsage, IsAnErrorBeforeAnythingElse)
{
    // Every usage error exits with 2, prints the usage text and leaves standard output empty.
    const UsageCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin));
    QStringList args = c.args;
    // Replaces every TCP placeholder with the simulator's address.
    args.replaceInStrings(QStringLiteral("TCP"), tcp);
    EXPECT_EQ(events(args, "senha-sup\n"), 2);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Usage: qelctl events")));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(panelHeardNothing());
}

INSTANTIATE_TEST_SUITE_P(
    Usage, EventsUsage,
    ::testing::Values(
        UsageCase{"NoModel", {"--password", "402615", "--tcp", "TCP"}, "--model CODE is required"},
        UsageCase{"NoLink", {"--model", "52", "--password", "402615"}, "give one of --tcp"},
        UsageCase{"TwoFormats",
                  {"--model", "52", "--password", "402615", "--tcp", "TCP", "--csv", "--json"},
                  "exclude each other"},
        UsageCase{"StoreWithoutOperator",
                  {"--model", "52", "--password", "402615", "--tcp", "TCP", "--store", "1"},
                  "--store needs --as LOGIN"},
        UsageCase{"OperatorWithoutStore",
                  {"--model", "52", "--password", "402615", "--tcp", "TCP", "--as", "sara"},
                  "--as goes with --store"},
        UsageCase{"StoreNotAClient",
                  {"--model", "52", "--password", "402615", "--tcp", "TCP", "--store", "loja", "--as", "sara"},
                  "--store CLIENT"},
        UsageCase{
            "CommunicatorHasNoLog", {"--model", "81", "--password", "402615", "--tcp", "TCP"}, "keeps no event log"},
        UsageCase{"PanelPasswordNotSixDigits", {"--model", "52", "--password", "4026", "--tcp", "TCP"}, "six digits"},
        UsageCase{"StoredWithLink", {"--client", "1", "--as", "sara", "--tcp", "TCP"}, "unexpected --tcp"},
        UsageCase{"StoredWithoutOperator", {"--client", "1", "--list"}, "--client needs --as LOGIN"},
        UsageCase{"ListAndRow", {"--client", "1", "--as", "sara", "--list", "--row", "3"}, "exclude each other"},
        UsageCase{"RowNotANumber", {"--client", "1", "--as", "sara", "--row", "0"}, "--row N"},
        UsageCase{"ListAsCsv", {"--client", "1", "--as", "sara", "--list", "--csv"}, "--list prints text or --json"},
        UsageCase{"UnknownOption", {"--client", "1", "--as", "sara", "--newest"}, "unexpected --newest"}));

TEST_F(EventsCommandTest, AnOutFileThatCannotBeWrittenIsKnownBeforeTheCall)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin));
    // The directory does not exist, so the file cannot be created; the command exits 1 without
    // calling the panel.
    EXPECT_EQ(events(panelArgs(model::QELMezvin, {"--csv", "--out", home.file("missing/events.csv")})), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("cannot write"))) << err.toStdString();
    EXPECT_TRUE(panelHeardNothing());
}

} // namespace
} // namespace qel::cli
