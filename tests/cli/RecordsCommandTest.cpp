// qelctl messages and qelctl devices: the simulated panel's display texts and
// wireless-device table downloaded over 127.0.0.1, stored for a client,
// changed, and uploaded back from the client, with a real database, run
// in-process.
#include "RecordsCliSupport.h"
#include "cli/DevicesCommand.h"
#include "cli/MessagesCommand.h"

#include "base/ModelCatalogue.h"
#include "db/Sql.h"
#include "link/codec/MemoryMap.h"
#include "records/DeviceStore.h"
#include "records/MessageStore.h"
#include "records/MessageTables.h"
#include "sim/PanelMemory.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/CliRun.h"
#include "support/QelTestDatabase.h"
#include "support/SimulatorSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qel::cli {
namespace {

using test_support::kPanelPassword;

// Fixture for the messages and devices tests: it drives each command in-process against the
// simulated panel that RecordsCliTest starts and against the fixture's database, and it reads the
// panel's memory directly to seed and check it.
class RecordsCommandTest : public test_support::RecordsCliTest {
protected:
    sim::PanelMemory &memory() { return simulator.panel()->memory(); }

    // Arguments for a panel reached directly: model, password and TCP address. linkOnly leaves out
    // --model, so those commands must take the model from the stored client.
    QStringList link(std::uint8_t model, QStringList more = {}) const { return panelArgs(model, std::move(more)); }
    QStringList linkOnly(QStringList more = {}) const
    {
        return QStringList{"--password", kPanelPassword, "--tcp", tcp} + more;
    }

    // Runs the messages command with `input` as its standard input, which answers the --as
    // password prompt. What the command prints lands in out and err, which the assertions and
    // storedRow read.
    int messages(const QStringList &args, const QString &input = {})
    {
        return test::runCli(runMessagesWithInput, args, input, out, err);
    }
    int devices(const QStringList &args, const QString &input = {})
    {
        return test::runCli(runDevicesWithInput, args, input, out, err);
    }

    // Counts history rows for one client and action that the operator sara wrote. When `item` is 0
    // or more, only rows for that item code count, such as the row code of a stored set.
    int historyEntries(int client, int action, int item = -1)
    {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM HISTORICO WHERE HST_EVENTO = %1 AND QELCLIENTE_QELCODIGO = "
                                     "%2 AND USUARIO_USUCODIGO = %3")
                          .arg(action)
                          .arg(client)
                          .arg(sara);
        if (item >= 0)
            sql += QStringLiteral(" AND HST_CODITEM = %1").arg(item);
        return count(sql);
    }
};

// An invalid text is reported as a test failure with its first 400 characters. QJsonDocument then
// yields an empty object, so the later lookups fail instead of crashing.
QJsonObject jsonObject(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.left(400).toStdString();
    return doc.object();
}

// Finds the entry with this number in the group's array of the --json output. A missing entry
// returns a placeholder, so a failing comparison shows which group and number were absent.
QString numberedText(const QJsonObject &names, const char *group, int number)
{
    for (const QJsonValue &v : names[QLatin1String(group)].toArray()) {
        if (v[QStringLiteral("number")].toInt() == number)
            return v[QStringLiteral("text")].toString();
    }
    return QStringLiteral("<no %1 %2>").arg(QLatin1String(group)).arg(number);
}

// A 16-byte name field as the panel holds a short name: the text, then zeros.
QByteArray nameField(const QByteArray &text)
{
    // Only texts of up to 16 bytes fit here; the zero padding fills the rest of the field.
    return text + QByteArray(16 - text.size(), '\0');
}

// Bytes 1 to `top`, never zero.
QByteArray randomBytes(int size, quint32 seed, int top = 255)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = static_cast<char>(1 + random.bounded(top));
    return bytes;
}

// Looks up the row with this number in the model's grid and writes the text into the table. When
// no row has that number, it records a failure that does not stop the test and leaves the table as
// it was.
void setName(QByteArray &table, std::uint8_t model, records::NameGrid grid, int number, const QString &text)
{
    for (const records::NameRow &row : records::nameRows(grid, model)) {
        if (row.number == number) {
            records::setFieldText(table, row, text);
            return;
        }
    }
    ADD_FAILURE() << "model " << int(model) << " has no row " << number;
}

// --- messages ---------------------------------------------------------------

struct NameCase {
    std::uint8_t model;
    records::NameGrid grid;
    const char *group; // in --json
    int number;
    // For example, Veskal zone 3 is at 2048 + 16*2 = 2080, one 16-byte field per number.
    std::uint32_t address; // where the panel keeps that name
};

class MessagesRoundTrip : public RecordsCommandTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(MessagesRoundTrip, AStoredSetEditedOnThePcReachesThePanelAtItsAddress)
{
    const NameCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPanel(c.model));
    const int client = addPanelClient("Loja", c.model);
    // The next 16-byte field. It must survive the upload, which proves that only the edited field
    // was written.
    const std::uint32_t neighbour = c.address + 16;
    ASSERT_TRUE(memory().write(int(c.address), nameField("ANTIGO")));
    ASSERT_TRUE(memory().write(int(neighbour), nameField("VIZINHO")));

    // Download and store.
    ASSERT_EQ(messages(link(c.model, {"--store", QString::number(client), "--as", "sara", "--json"}), "senha-sup\n"), 0)
        << err.toStdString();
    EXPECT_EQ(numberedText(jsonObject(out), c.group, c.number), QStringLiteral("ANTIGO"));
    // Read from the "stored as row N" line on err; 0 means that no line matched.
    const qint64 first = storedRow();
    ASSERT_GT(first, 0) << err.toStdString();
    // One history entry for action 73 on the client, and one for action 70 that carries the new
    // row's code.
    EXPECT_EQ(historyEntries(client, 73), 1);
    EXPECT_EQ(historyEntries(client, 70, int(first)), 1);

    // The stored image edited through the name table, kept as a newer set.
    const Result<records::StoredMessages> stored = records::readMessages(db(), client, first);
    ASSERT_TRUE(stored) << stored.errorMessage().toStdString();
    // The stored image is edited the way the PC edits it: it is turned into a name table, changed,
    // and turned back into a stored image.
    QByteArray table = records::imageToNameTable(stored->image, c.model);
    setName(table, c.model, c.grid, c.number, QStringLiteral("PORTA FUNDOS"));
    // On Nortak a device name is edited as well, and the upload must keep that name off the panel.
    const bool nortak = c.model == model::QELNortak;
    if (nortak)
        setName(table, c.model, records::NameGrid::Devices, 1, QStringLiteral("TECLADO SALA"));
    const QByteArray edited = records::nameTableToStoredImage(table, c.model);
    // A second, newer set. The upload below gives no --row, so this is the set that must reach the
    // panel.
    const Result<qint64> second = records::storeMessages(db(), client, sara, edited);
    ASSERT_TRUE(second) << second.errorMessage().toStdString();
    // A snapshot taken before the upload, for the Nortak check that an area stayed unchanged.
    const QByteArray panelBefore = memory().bytes();

    // The newest set, from the client to the panel.
    ASSERT_EQ(messages(QStringList{"--client", QString::number(client), "--as", "sara", "--upload"} + linkOnly(),
                       "senha-sup\n"),
              0)
        << err.toStdString();
    EXPECT_EQ(historyEntries(client, 74), 1);
    EXPECT_EQ(memory().read(int(c.address), 16), nameField("PORTA FUNDOS"));
    EXPECT_EQ(memory().read(int(neighbour), 16), nameField("VIZINHO"));
    if (nortak) {
        // The device names stay on the PC: nothing past the texts area
        // changed, and the name is nowhere in the panel.
        EXPECT_EQ(memory().bytes().indexOf("TECLADO SALA"), -1);
        // The 464 bytes from 134848 must equal the snapshot, so the upload changed nothing there.
        EXPECT_EQ(memory().read(134848, 464), panelBefore.mid(134848, 464));
    }

    // Read back from the panel, and from the client's stored set.
    ASSERT_EQ(messages(link(c.model, {"--json"})), 0) << err.toStdString();
    EXPECT_EQ(numberedText(jsonObject(out), c.group, c.number), QStringLiteral("PORTA FUNDOS"));
    // Olga, who is level 3 and cannot store, may still read the newest stored set.
    ASSERT_EQ(messages({"--client", QString::number(client), "--as", "olga", "--json"}, "senha-op\n"), 0)
        << err.toStdString();
    const QJsonObject newest = jsonObject(out);
    EXPECT_EQ(numberedText(newest, c.group, c.number), QStringLiteral("PORTA FUNDOS"));
    if (nortak) {
        EXPECT_EQ(numberedText(newest, "busDevices", 1), QStringLiteral("TECLADO SALA"));
    }
}

// The address is the group's first address plus 16 per step. Mezvin zone 3 is at 22528 + 32 =
// 22560, and Nortak user 5 is at 52480 + 80 = 52560.
INSTANTIATE_TEST_SUITE_P(
    Models, MessagesRoundTrip,
    ::testing::Values(NameCase{model::QELVeskal, records::NameGrid::Zones, "zones", 3, 2048 + 16 * 2},
                      NameCase{model::QELMezvin, records::NameGrid::Zones, "zones", 3, 22528 + 16 * 2},
                      NameCase{model::QELNortak, records::NameGrid::Users, "users", 5, 52480 + 16 * 5},
                      NameCase{model::QELNortak, records::NameGrid::Zones, "zones", 3, 48384 + 16 * 2}),
    [](const auto &info) {
        // The name joins the model, the group's first letter in capitals and the number, so zones
        // 3 becomes "...Z3".
        return QStringLiteral("Model%1%2%3")
            .arg(info.param.model)
            .arg(QString::fromLatin1(info.param.group).at(0).toUpper())
            .arg(info.param.number)
            .toStdString();
    });

TEST_F(RecordsCommandTest, AMessagesImageFileGoesOutAndBackAndOnlyItsSizeIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELVeskal));
    ASSERT_TRUE(memory().write(2048 + 16 * 2, nameField("COZINHA")));
    const QString file = home.file("names.bin");
    ASSERT_EQ(messages(link(model::QELVeskal, {"--out", file})), 0) << err.toStdString();
    QByteArray image = home.read("names.bin");
    // The image starts at the texts' first address, 2048.
    ASSERT_GT(image.size(), 2048 + 16 * 2 + 16 - 2048);
    EXPECT_EQ(image.mid(16 * 2, 16), nameField("COZINHA"));

    image.replace(16 * 2, 16, nameField("GARAGEM"));
    home.write("names.bin", image);
    ASSERT_EQ(messages(link(model::QELVeskal, {"--in", file})), 0) << err.toStdString();
    EXPECT_EQ(memory().read(2048 + 16 * 2, 16), nameField("GARAGEM"));

    // A file one byte short is refused with exit code 1. The size it had must appear on err, and
    // the panel memory must stay byte for byte as before.
    home.write("short.bin", image.left(image.size() - 1));
    const QByteArray before = memory().bytes();
    EXPECT_EQ(messages(link(model::QELVeskal, {"--in", home.file("short.bin")})), 1);
    EXPECT_TRUE(err.contains(QString::number(image.size() - 1))) << err.toStdString();
    EXPECT_EQ(memory().bytes(), before);
}

TEST_F(RecordsCommandTest, MessagesRefusalsAndUsageErrorsCallNoPanel)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELVeskal));
    const int client = addPanelClient("Loja", model::QELVeskal);
    const int gprs = addPanelClient("Modulo", model::QELGalvir);
    const QString c = QString::number(client);
    struct Case {
        QStringList args;
        QString input;
        int code;
    };
    // Exit code 3 is a refusal, such as a model without messages, no stored set, a missing row or
    // client, a wrong model, or a level that may not store. Exit code 2 is a usage error, such as
    // outputs that cannot be combined or a --store or --client without --as.
    const QList<Case> cases{
        {link(model::QELGalvir, {"--json"}), {}, 3},
        {{"--client", QString::number(gprs), "--as", "sara", "--list"}, "senha-sup\n", 3},
        {{"--client", c, "--as", "sara"}, "senha-sup\n", 3}, // nothing stored
        {{"--client", c, "--as", "sara", "--row", "999"}, "senha-sup\n", 3},
        {QStringList{"--client", c, "--as", "sara", "--upload"} + linkOnly(), "senha-sup\n", 3},
        {QStringList{"--client", "9999", "--as", "sara", "--upload"} + linkOnly(), "senha-sup\n", 3},
        // An operator may read stored sets but not store a download.
        {link(model::QELVeskal, {"--store", c, "--as", "olga"}), "senha-op\n", 3},
        {link(model::QELMezvin, {"--store", c, "--as", "sara"}), "senha-sup\n", 3}, // another model
        {link(model::QELVeskal, {"--json", "--out", "x"}), {}, 2},
        {link(model::QELVeskal, {"--store", c}), {}, 2},
        {{"--client", c, "--as", "sara", "--tcp", "127.0.0.1:1"}, {}, 2},
        {{"--client", c, "--as", "sara", "--list", "--row", "1"}, {}, 2},
        {link(model::QELVeskal, {"--in", "x", "--json"}), {}, 2},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(messages(k.args, k.input), k.code) << k.args.join(' ').toStdString() << "\n" << err.toStdString();
    }
    // No case may reach the panel, and none may store a set.
    EXPECT_TRUE(simulator.panel()->received().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MESSAGEQEL"), 0);
}

TEST_F(RecordsCommandTest, StoredSetsAreListedNewestFirstAndAnyOneCanBeShown)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin));
    const int client = addPanelClient("Loja", model::QELMezvin);
    const QStringList store = link(model::QELMezvin, {"--store", QString::number(client), "--as", "sara"});
    // Address 22528 is Mezvin's first text field, which the --row output shows as "zone 1".
    ASSERT_TRUE(memory().write(22528, nameField("PRIMEIRA")));
    ASSERT_EQ(messages(store, "senha-sup\n"), 0) << err.toStdString();
    const qint64 first = storedRow();
    ASSERT_TRUE(memory().write(22528, nameField("SEGUNDA")));
    ASSERT_EQ(messages(store, "senha-sup\n"), 0) << err.toStdString();
    const qint64 second = storedRow();
    // Row codes grow with each stored set, so the second set's code must be the larger one.
    ASSERT_GT(second, first);

    ASSERT_EQ(messages({"--client", QString::number(client), "--as", "olga", "--list", "--json"}, "senha-op\n"), 0);
    QJsonParseError error{};
    const QJsonArray list = QJsonDocument::fromJson(out.toUtf8(), &error).array();
    ASSERT_EQ(list.size(), 2) << out.toStdString();
    // The list is newest first, so entry 0 is the second set and entry 1 the first.
    EXPECT_EQ(list[0][QStringLiteral("code")].toInteger(), second);
    EXPECT_EQ(list[1][QStringLiteral("code")].toInteger(), first);
    EXPECT_EQ(list[0][QStringLiteral("operator")].toString(), QStringLiteral("Sara"));

    ASSERT_EQ(
        messages({"--client", QString::number(client), "--as", "olga", "--row", QString::number(first)}, "senha-op\n"),
        0);
    EXPECT_TRUE(out.contains(QStringLiteral("zone 1: PRIMEIRA"))) << out.toStdString();

    // An older set uploaded by its row.
    ASSERT_EQ(messages(QStringList{"--client", QString::number(client), "--as", "sara", "--upload", "--row",
                                   QString::number(first)} +
                           linkOnly(),
                       "senha-sup\n"),
              0)
        << err.toStdString();
    // Uploading with --row sends the older set, so the panel shows PRIMEIRA again even though it
    // held SEGUNDA.
    EXPECT_EQ(memory().read(22528, 16), nameField("PRIMEIRA"));
}

// --- devices ----------------------------------------------------------------

// The stored copy's column is a text blob: bytes from 0x80 up do not get into
// it yet (the disabled test below), so the round trips use bytes below them.
constexpr int kStorableTop = 0x7F;

// Ranges are absolute panel addresses. Within the image, a byte's offset is its address minus
// base.
struct DeviceCase {
    std::uint8_t model;
    std::uint32_t base;                // the image's first address
    QList<std::pair<int, int>> ranges; // the panel's device bytes, first and last address
};

class DevicesRoundTrip : public RecordsCommandTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DevicesRoundTrip, TheStoredCopyGoesBackOverWhateverThePanelHoldsNow)
{
    const DeviceCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPanel(c.model));
    const int client = addPanelClient("Loja", c.model);
    for (const auto &[first, last] : c.ranges)
        ASSERT_TRUE(memory().write(first, randomBytes(last - first + 1, 7, kStorableTop)));
    // The panel state that the stored copy must bring back later.
    const QByteArray original = memory().bytes();

    const QString file = home.file("devices.bin");
    ASSERT_EQ(
        devices(link(c.model, {"--store", QString::number(client), "--as", "sara", "--out", file}), "senha-sup\n"), 0)
        << err.toStdString();
    EXPECT_EQ(historyEntries(client, 92), 1);
    const QByteArray image = home.read("devices.bin");
    // The stored copy is read back at the size of the file just written, and it must match that
    // file exactly.
    const Result<std::optional<QByteArray>> stored = records::readDevices(db(), client, int(image.size()));
    ASSERT_TRUE(stored && stored->has_value());
    EXPECT_EQ(**stored, image);
    for (const auto &[first, last] : c.ranges)
        EXPECT_EQ(image.mid(first - int(c.base), last - first + 1), original.mid(first, last - first + 1));

    for (const auto &[first, last] : c.ranges)
        ASSERT_TRUE(memory().write(first, randomBytes(last - first + 1, 99, kStorableTop)));
    ASSERT_EQ(devices(QStringList{"--client", QString::number(client), "--as", "sara", "--upload"} + linkOnly(),
                      "senha-sup\n"),
              0)
        << err.toStdString();
    EXPECT_EQ(historyEntries(client, 93), 1);
    for (const auto &[first, last] : c.ranges)
        EXPECT_EQ(memory().read(first, last - first + 1), original.mid(first, last - first + 1)) << first;
}

// Veskal's devices fill one range, 5376 to 5886, which is 511 bytes. Mezvin has two ranges inside
// an image that starts at 20480.
INSTANTIATE_TEST_SUITE_P(Models, DevicesRoundTrip,
                         ::testing::Values(DeviceCase{model::QELVeskal, 5376, {{5376, 5886}}},
                                           DeviceCase{model::QELMezvin, 20480, {{20480, 21760}, {28480, 29511}}}),
                         [](const auto &info) { return "Model" + std::to_string(info.param.model); });

// A real device table holds serial numbers: every byte value must survive
// the stored copy.
TEST_F(RecordsCommandTest, AStoredDeviceCopyKeepsEveryByteValue)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELVeskal));
    const int client = addPanelClient("Loja", model::QELVeskal);
    // There are 511 bytes cycling through 0 to 255, so every byte value, 0x80 and above included,
    // goes through the stored copy.
    QByteArray table(5886 - 5376 + 1, '\0');
    for (int i = 0; i < table.size(); ++i)
        table[i] = static_cast<char>(i % 256);
    ASSERT_TRUE(memory().write(5376, table));
    ASSERT_EQ(devices(link(model::QELVeskal, {"--store", QString::number(client), "--as", "sara"}), "senha-sup\n"), 0)
        << err.toStdString();
    // Each byte is overwritten with 0x11, so only an upload of the stored copy can bring back the
    // pattern.
    ASSERT_TRUE(memory().write(5376, QByteArray(table.size(), '\x11')));
    ASSERT_EQ(devices(QStringList{"--client", QString::number(client), "--as", "sara", "--upload"} + linkOnly(),
                      "senha-sup\n"),
              0)
        << err.toStdString();
    EXPECT_EQ(memory().read(5376, table.size()), table);
}

TEST_F(RecordsCommandTest, DevicesWithoutAStoredCopyOrForAnotherModelAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELVeskal));
    // An upload without any stored copy is refused with code 3 and says so on err.
    const int client = addPanelClient("Loja", model::QELVeskal);
    EXPECT_EQ(devices(QStringList{"--client", QString::number(client), "--as", "sara", "--upload"} + linkOnly(),
                      "senha-sup\n"),
              3);
    EXPECT_TRUE(err.contains(QStringLiteral("no stored copy"))) << err.toStdString();
    // Storing from another model and reading a model without a device table are also refused with
    // code 3. A plain download with no --out or --store is a usage error, code 2.
    EXPECT_EQ(devices(link(model::QELMezvin, {"--store", QString::number(client), "--as", "sara"}), "senha-sup\n"), 3);
    EXPECT_EQ(devices(link(model::QELGalvir, {"--out", home.file("d.bin")})), 3);
    EXPECT_EQ(devices(link(model::QELVeskal)), 2); // nowhere to put it
    // None of these calls reaches the panel or writes a row to DISPRFQEL.
    EXPECT_TRUE(simulator.panel()->received().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DISPRFQEL"), 0);
}

// With BloqueiaBlocoZeroDispRF a device transfer ends after the first block
// that is all zero, that block included. Over the IP link a block is 189
// bytes: on model 24 the first one is 5376..5564.
TEST_F(RecordsCommandTest, WithTheZeroBlockSettingADeviceTransferEndsAtAnAllZeroBlock)
{
    // The tail is 511 - 189 = 322 bytes after the first block.
    constexpr int kBase = 5376, kLast = 5886, kBlock = 189;
    // The tail uses the default top of 255, so its bytes are 1 to 255. No later block is all zero,
    // and only the first block can end the transfer.
    const QByteArray tail = randomBytes(kLast - kBase + 1 - kBlock, 3);
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELVeskal));
    ASSERT_TRUE(memory().write(kBase, QByteArray(kBlock, '\0') + tail));

    struct Case {
        bool setting;
        QByteArray expectedTail;
    };
    // Without the setting the tail comes through as the panel holds it. With the setting the
    // transfer stops after the zero block, so the image's tail stays zero.
    for (const Case &k : {Case{false, tail}, Case{true, QByteArray(tail.size(), '\0')}}) {
        // Writing an empty INI takes the setting away again for the first case.
        home.write("Qeltrix.INI", k.setting ? "[Comunicacao]\r\nBloqueiaBlocoZeroDispRF=1\r\n" : "");
        ASSERT_EQ(devices(link(model::QELVeskal, {"--out", home.file("d.bin")})), 0) << err.toStdString();
        const QByteArray image = home.read("d.bin");
        EXPECT_EQ(image.left(kBlock), QByteArray(kBlock, '\0')) << k.setting;
        EXPECT_EQ(image.mid(kBlock, tail.size()), k.expectedTail) << k.setting;
    }

    // An upload: the zero block still goes out, nothing after it does.
    const QByteArray panelTail = randomBytes(tail.size(), 11);
    // The panel's first block is made non-zero so that the upload's zero block shows as written.
    // The INI still holds the setting from the loop's last case.
    ASSERT_TRUE(memory().write(kBase, randomBytes(kBlock, 12) + panelTail));
    // An upload image of the model's full size: its first block is zero and the earlier tail
    // follows it.
    QByteArray upload(link::devicesImageSize(model::QELVeskal), '\0');
    upload.replace(kBlock, tail.size(), tail);
    home.write("up.bin", upload);
    ASSERT_EQ(devices(link(model::QELVeskal, {"--in", home.file("up.bin")})), 0) << err.toStdString();
    EXPECT_EQ(memory().read(kBase, kBlock), QByteArray(kBlock, '\0'));
    // The transfer ended after the zero block, so the panel's own tail is untouched.
    EXPECT_EQ(memory().read(kBase + kBlock, tail.size()), panelTail);
}

} // namespace
} // namespace qel::cli
