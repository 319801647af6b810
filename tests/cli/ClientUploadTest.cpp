// qelctl upload --client: a client's stored configuration sent to the
// simulated panel on 127.0.0.1, with a real database, run in-process.
#include "cli/ClientUpload.h"
#include "cli/LinkCommands.h"

#include "base/CredentialCipher.h"
#include "base/ModelCatalogue.h"
#include "db/Sql.h"
#include "editor/ConfigStore.h"
#include "editor/NortakRecord.h"
#include "editor/NortakUsers.h"
#include "editor/RecordMapping.h"
#include "link/codec/ConnectionKind.h"
#include "sim/NortakUsers.h"
#include "sim/PanelMemory.h"
#include "sim/SimReceiver.h"
#include "sim/SimTcpPanel.h"
#include "support/CliRun.h"
#include "support/QelTestDatabase.h"
#include "support/SimulatorSupport.h"

#include <QTextStream>
#include <QTime>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace qel::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The panel password the download passes with --password and addPanelClient stores, encrypted, by
// default; the download succeeds with it, while the refusal case that stores "111111" instead gets
// "Senha incorreta" from the simulator.
constexpr const char *kPanelPassword = "402615";

// The addresses where two memories of a panel differ, leaving out its event
// log: a panel logs every session (a remote access, a wrong password) on its
// own.
std::vector<int> changedAddresses(const QByteArray &before, const QByteArray &after, std::uint8_t model)
{
    // Where the event pointer and the event ring sit depends on the model, so the areas are looked
    // up for the model being compared.
    const sim::PanelAreas areas = sim::panelAreas(model);
    // A byte counts as the event log when it is the pointer itself or lies in the ring of
    // kEventRecords records of kEventRecordSize bytes each; with a ring starting at R, that is R
    // up to, but not including, R plus records times size.
    const auto inEventLog = [&](int a) {
        return a == areas.eventPointer ||
               (a >= areas.eventRingStart && a < areas.eventRingStart + sim::kEventRecords * sim::kEventRecordSize);
    };
    std::vector<int> changed;
    // Only the length both memories share is compared byte by byte, so an address past the shorter
    // one never appears on its own.
    for (int a = 0; a < std::min(before.size(), after.size()); ++a) {
        if (before.at(a) != after.at(a) && !inEventLog(a))
            changed.push_back(a);
    }
    // A size mismatch adds a single -1, so an IsEmpty or ElementsAre expectation fails instead of
    // passing on the shared prefix alone.
    if (before.size() != after.size())
        changed.push_back(-1);
    return changed;
}

// Each test gets a database with two operators, one simulator started by startPanel, and the out
// and err text of the last command it ran.
class ClientUploadTest : public test::QelDatabaseTest {
protected:
    void SetUp() override
    {
        // The base SetUp provides the database the operators are written to; if it fails fatally,
        // SetUp stops here rather than add operators to nothing.
        ASSERT_NO_FATAL_FAILURE(test::QelDatabaseTest::SetUp());
        // Sara, at level 2, is the operator most uploads log in as; Olga, at level 3, is the one
        // the OperatorOfLevelThree case expects the upload to refuse. The passwords are what the
        // tests type on standard input.
        addOperator("Sara", "sara", "senha-sup", 2);
        addOperator("Olga", "olga", "senha-op", 3);
    }

    void startPanel(std::uint8_t model, std::uint8_t firmware, sim::SimulatorOptions options = {})
    {
        // The model and firmware given here override whatever the caller's options carry, so a
        // test passes only the options that differ.
        options.panel.model = model;
        options.panel.firmware = firmware;
        // Port 0 lets the simulator take a free port; the real one is read back after the start
        // and kept in tcp for --tcp and for the client's stored port.
        options.tcpPort = 0;
        ASSERT_NO_FATAL_FAILURE(test::startSimulator(simulator, options));
        tcp = QStringLiteral("127.0.0.1:%1").arg(simulator.tcp()->port());
    }

    sim::PanelMemory &memory() { return simulator.panel()->memory(); }

    // A client reached over Ethernet at the simulator, as the client window
    // and a first connection leave it.
    int addPanelClient(const QString &description, std::uint8_t model, std::uint8_t firmware,
                       const QString &panelPassword = kPanelPassword)
    {
        // Reads simulator.tcp()->port(), so it must run after startPanel. The client row is
        // created first, then its connection fields are filled: model, firmware, Ethernet as the
        // last connection kind, the loopback address, the simulator's port and the encrypted panel
        // password.
        const int code = addClient(description, description);
        const Status updated =
            db::Query(db(), "UPDATE QELCLIENTE SET QEL_MODELO=?, QEL_VFIRMWARE=?, QEL_LASTCONN=?, QEL_CONNENDERIP=?, "
                            "QEL_CONNPORT=?, QEL_CONNSENHA=? WHERE QEL_CODIGO=?")
                .bind(int(model))
                .bind(int(firmware))
                .bind(int(link::ConnectionKind::Ethernet))
                .bind("127.0.0.1")
                .bind(int(simulator.tcp()->port()))
                .bind(EncryptCredential(panelPassword))
                .bind(code)
                .exec();
        // A failed update is reported but the code is still returned, so the test goes on and
        // fails on the first expectation that needs the fields.
        EXPECT_TRUE(updated) << updated.errorMessage().toStdString();
        return code;
    }

    // qelctl download, then the image stored as the client's newest
    // configuration, as the program stores a download.
    qint64 downloadAndStore(int client, std::uint8_t model, std::uint8_t firmware)
    {
        // The download writes to a file in the test's home; its bytes are then stored through
        // store, as a new configuration row of the client.
        const QString file = home.file("download.bin");
        // Standard input is empty because the panel password is given with --password.
        EXPECT_EQ(run(runDownloadWithInput,
                      {"--model", QString::number(model), "--fw", QString::number(firmware), "--password",
                       kPanelPassword, "--tcp", tcp, "--out", file},
                      ""),
                  0)
            << err.toStdString();
        // Returns the new row's code, or 0 when the insert failed, which the tests catch with
        // ASSERT_GT against 0.
        return store(client, home.read("download.bin"));
    }

    qint64 store(int client, const QByteArray &bytes)
    {
        const editor::ConfigImage image(bytes.begin(), bytes.end());
        // The image goes in as a new configuration row; a failure is reported and turned into 0
        // below.
        auto row = editor::insertConfiguration(db(), client, 1, image);
        EXPECT_TRUE(row) << row.errorMessage().toStdString();
        return row ? *row : 0;
    }

    // Runs the command in-process with input as its standard input, collecting what it prints into
    // the fixture's out and err.
    int run(int (*command)(const QStringList &, Io &, QTextStream &), const QStringList &args, QString input)
    {
        return test::runCli(command, args, std::move(input), out, err);
    }

    void exec(const QString &sql, const QVariantList &values)
    {
        // The values are bound in order, one for each ? placeholder in sql.
        db::Query query(db(), sql);
        for (const QVariant &v : values)
            query.bind(v);
        const Status done = query.exec();
        EXPECT_TRUE(done) << done.errorMessage().toStdString();
    }

    // The client's code goes first as --client, followed by the test's own options. The default
    // input is Sara's password, which the operator login reads from standard input.
    int upload(int client, QStringList more, const QString &input = "senha-sup\n")
    {
        return run(runUploadWithInput, QStringList{"--client", QString::number(client)} + more, input);
    }

    // Counts the client's history rows of event 64; the tests expect one after each successful
    // upload and none after any refusal.
    int sentEntries(int client)
    {
        return count(
            QStringLiteral("SELECT COUNT(*) FROM HISTORICO WHERE HST_EVENTO = 64 AND QELCLIENTE_QELCODIGO = %1")
                .arg(client));
    }

    int storedFirmware(int client)
    {
        // count is used here to read a single value: the firmware the client row holds, which
        // after an upload the tests expect to equal the panel's.
        return count(QStringLiteral("SELECT QEL_VFIRMWARE FROM QELCLIENTE WHERE QEL_CODIGO = %1").arg(client));
    }

    bool panelHeardNothing() const
    {
        // True only when the simulator neither received nor rejected a frame, that is, when the
        // command never reached the panel.
        return simulator.panel()->received().isEmpty() && simulator.panel()->rejectedFrames().isEmpty();
    }

    sim::Simulator simulator;
    QString tcp;
    QString out, err;
};

// A panel and where it keeps the entry time of partition A: its record byte
// and the panel address that holds it.
struct PanelCase {
    const char *name;
    std::uint8_t model;
    std::uint8_t panelFirmware;
    // Differs from panelFirmware only in the last case, where the panel is newer than the stored
    // client.
    std::uint8_t clientFirmware; // as the client record has it before the upload
    // Index of the entry-time byte in the editor record that ImagemParaRegistro fills.
    int entryTimeRecord;
    // Address of the same byte in the panel's memory, which the tests flip or expect to change.
    int entryTimeAddress;
};
// Lets gtest print a case by its name in failure messages.
void PrintTo(const PanelCase &c, std::ostream *os)
{
    *os << c.name;
}

// The names become the test names through the instantiation's name generator, so each must be a
// valid, distinct identifier.
const PanelCase kPanels[] = {
    {"Lupard", model::QELLupard, 0x30, 0x30, 384, 556},
    {"Mezvin", model::QELMezvin, 0x30, 0x30, 2248, 8552},
    {"Fosken", model::QELFosken, 0x50, 0x50, 2248, 8552},
    // The panel reports a newer firmware than the client record holds: the
    // rows of that version (the stay zones at 376, the wireless tamper zones
    // at 8948) are sent as the panel holds them, not as zeros.
    {"FoskenReportsANewerFirmware", model::QELFosken, 0x50, 0x49, 2248, 8552},
};

// Runs each TEST_P below once for every panel in kPanels.
class ClientUploadToPanel : public ClientUploadTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ClientUploadToPanel, AnUnchangedStoredRowLeavesThePanelAsItWasRead)
{
    const PanelCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPanel(c.model, c.panelFirmware));
    const int client = addPanelClient("Loja", c.model, c.clientFirmware);
    // The download reads the panel with the client's firmware, so in the last case an image of
    // firmware 0x49 is stored for a panel that reports 0x50.
    ASSERT_GT(downloadAndStore(client, c.model, c.clientFirmware), 0);
    // The memory as the download read it, before the keypad change below; the upload is expected
    // to restore exactly this.
    const QByteArray asRead = memory().bytes();
    // Changed at the keypad since the download: the upload puts it back.
    memory().set(c.entryTimeAddress, memory().at(c.entryTimeAddress) ^ 0x3C);

    // --yes answers the confirmation question; standard input carries Sara's password.
    ASSERT_EQ(upload(client, {"--as", "sara", "--yes"}), 0) << err.toStdString();
    EXPECT_EQ(out.trimmed(), QStringLiteral("Transmissão concluída"));
    // Without the upload the flipped entry-time byte would show here; after it, only event-log
    // bytes may differ.
    EXPECT_THAT(changedAddresses(asRead, memory().bytes(), c.model), IsEmpty());
    EXPECT_EQ(sentEntries(client), 1);
    // The client row takes the firmware the panel reports: in the last case, 0x49 becomes 0x50.
    EXPECT_EQ(storedFirmware(client), c.panelFirmware);
}

TEST_P(ClientUploadToPanel, AnEditedEntryTimeChangesOnlyItsByteInThePanel)
{
    const PanelCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPanel(c.model, c.panelFirmware));
    const int client = addPanelClient("Loja", c.model, c.clientFirmware);
    const qint64 downloaded = downloadAndStore(client, c.model, c.clientFirmware);
    ASSERT_GT(downloaded, 0);

    // The editor's edit: the stored image into a record, one field changed,
    // the record back onto the same image, stored as a new row.
    auto read = editor::readConfigurationImage(db(), downloaded);
    ASSERT_TRUE(read) << read.errorMessage().toStdString();
    editor::ConfigImage image = *read;
    editor::EditorRecord record{};
    // The record is decoded with the client's firmware, the same one the image was downloaded
    // with.
    editor::ImagemParaRegistro(image, record, c.model, c.clientFirmware);
    // Picks whichever of 45 and 46 the panel does not hold, so the upload must change the byte: a
    // panel holding 45 gets 46, any other value gets 45.
    const std::uint8_t entryTime = memory().at(c.entryTimeAddress) == 45 ? 46 : 45;
    record[c.entryTimeRecord] = entryTime;
    // Encoding onto the same image leaves every byte the record does not cover as it was
    // downloaded.
    editor::RegistroParaImagem(record, image, c.model, c.clientFirmware);
    // The image's bytes are passed as chars to store; the new row, being the newest, is the one
    // the upload sends.
    ASSERT_GT(store(client, QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()))), 0);

    const QByteArray before = memory().bytes();
    // The ADMIN login is used here, with the test database's admin password on standard input.
    ASSERT_EQ(upload(client, {"--as", "ADMIN", "--yes"}, QString::fromLatin1(test::kAdminPassword) + "\n"), 0)
        << err.toStdString();
    // Exactly one address may differ, the edited entry time, outside the event log.
    EXPECT_THAT(changedAddresses(before, memory().bytes(), c.model), ElementsAre(c.entryTimeAddress));
    EXPECT_EQ(memory().at(c.entryTimeAddress), entryTime);
    EXPECT_EQ(sentEntries(client), 1);
}

INSTANTIATE_TEST_SUITE_P(Panels, ClientUploadToPanel, ::testing::ValuesIn(kPanels),
                         [](const ::testing::TestParamInfo<PanelCase> &info) { return std::string(info.param.name); });

// QEL Nortak's stored row goes through its own editor: one user's right
// edited in the stored row reaches the panel, every user reads as before
// otherwise, and nothing outside the user list changes but that right.
TEST_F(ClientUploadTest, AQelNortakRowSendsItsUsersAndOnlyTheEditedRight)
{
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELNortak, 0x30));
    // The panel is given a generated list of 300 users before the download, so the stored row
    // carries them.
    QList<sim::SimUser> users = sim::generatedNortakUsers(300, 11);
    // Written into panel memory first, so the download and the comparison after the upload both
    // see these users.
    sim::writeNortakUsers(memory(), users);
    // A panel keeps the mode bytes of outputs 2..17 alike in its two copies.
    memory().write(565, memory().read(8613, 16));
    const int client = addPanelClient("Galpão", model::QELNortak, 0x30);
    const qint64 downloaded = downloadAndStore(client, model::QELNortak, 0x30);
    ASSERT_GT(downloaded, 0);

    auto record = std::make_unique<editor::NortakRecord>();
    // The Nortak image is read with its own size, kNortakImageSize, rather than the default one.
    auto read = editor::readConfigurationImage(db(), downloaded, editor::kNortakImageSize);
    ASSERT_TRUE(read) << read.errorMessage().toStdString();
    editor::ConfigImage image = *read;
    editor::nortakImageToRecord(image, *record);
    // Reads user 25's PermiteAtivar right and stores the opposite, so the edit always changes the
    // bit whatever the generated users hold.
    const bool arms = editor::passwordRight(*record, editor::nortak::PermiteAtivar, 25);
    editor::setPasswordRight(*record, editor::nortak::PermiteAtivar, 25, !arms);
    // Encodes the record back onto the downloaded image, with the time 9:15 passed to the encoder.
    editor::nortakRecordToImage(*record, image, QTime(9, 15));
    ASSERT_GT(store(client, QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()))), 0);

    // Snapshot after the download and the edit, so only what the upload writes shows in the
    // comparison.
    const QByteArray before = memory().bytes();
    ASSERT_EQ(upload(client, {"--as", "ADMIN", "--yes"}, QString::fromLatin1(test::kAdminPassword) + "\n"), 0)
        << err.toStdString();
    // Applies the same edit to the local list: user 25's NortakArm bit flipped, every other user
    // unchanged.
    for (sim::SimUser &user : users) {
        if (user.number == 25)
            user.rights ^= sim::NortakArm;
    }
    // Sorted by number, the order the comparison below expects readNortakUsers to return.
    std::sort(users.begin(), users.end(), [](const auto &a, const auto &b) { return a.number < b.number; });
    EXPECT_EQ(sim::readNortakUsers(memory()), users);
    // "Permite Ativar" is the array at 33536: user 25 is bit 0 of byte 3.
    std::vector<int> changed;
    // Addresses in the 4096-byte window starting at 241048 are left out; any other changed address
    // is kept.
    for (int a : changedAddresses(before, memory().bytes(), model::QELNortak)) {
        const bool stamp = a >= 241048 && a < 241048 + 4096;
        if (!stamp)
            changed.push_back(a);
    }
    // The only address left must be byte 3 of the array at 33536.
    EXPECT_THAT(changed, ElementsAre(33536 + 3));
    EXPECT_EQ(sentEntries(client), 1);
}

// Through an IP receiver, a configuration whose first monitoring account is
// not the account the panel is reached by makes the program ask again; --yes
// answers that question too.
TEST_F(ClientUploadTest, ThroughAReceiverAccountTheOtherAccountQuestionIsAnsweredByYes)
{
    sim::SimulatorOptions options;
    // Port 0 lets the simulator's IP receiver take a free port, read back below for the receiver
    // row.
    options.receiverPort = 0;
    options.accounts = {sim::AccountOption{QStringLiteral("12AB"), true}};
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin, 0x30, options));
    // "Conta 0" reads 1234 in the panel.
    memory().write(512, QByteArray("\x12\x34", 2));
    const int client = addPanelClient("Loja", model::QELMezvin, 0x30);
    // Receiver 7 points at the simulator's receiver on the loopback address.
    exec("INSERT INTO RECEPTORIP (RIP_CODIGO, RIP_DESCRICAO, RIP_ENDERECO, RIP_PORTA) VALUES (7, 'Receptor', "
         "'127.0.0.1', ?)",
         {int(simulator.receiver()->port())});
    exec("UPDATE QELCLIENTE SET QEL_CONNRECIP = 7, QEL_CONNCONTA = ?, QEL_LASTCONN = ?, QEL_CONNENDERIP = '0.0.0.0' "
         "WHERE QEL_CODIGO = ?",
         {0x12AB, int(link::ConnectionKind::ReceiverAccount), client});
    // The stored row is the panel's memory read directly, so its first account reads 1234, not the
    // 12AB the panel is reached by; that mismatch is what raises the second question.
    ASSERT_GT(store(client, memory().read(0, kConfigImageSize)), 0);
    // The byte at 8552 is flipped after storing, so the upload has one byte to put back.
    memory().set(8552, memory().at(8552) ^ 0x3C);
    const QByteArray before = memory().bytes();

    ASSERT_EQ(upload(client, {"--as", "sara", "--yes"}), 0) << err.toStdString();
    // Only the flipped byte changes, which also shows the second question was answered and the
    // upload went through.
    EXPECT_THAT(changedAddresses(before, memory().bytes(), model::QELMezvin), ElementsAre(8552));
    EXPECT_EQ(sentEntries(client), 1);
}

// What keeps a configuration from the panel: nothing is sent (unless the
// panel itself refuses), the panel's memory stays as it was, and no history
// entry is written.
enum class Prepared { Nothing, RowOfAnotherClient, ClientInUse, WrongPanelPassword };

struct RefusalCase {
    const char *name;
    Prepared prepared;
    // Each string other than OTHERROW is passed on as it is.
    QStringList args; // after --client CODE; OTHERROW stands for another client's row
    const char *input;
    // 1 for the refusals and the panel's rejection, 2 for the usage error of --in with --client.
    int exitCode;
    // A substring expected somewhere in standard error.
    const char *stderrText;
    // True only in the case where the panel itself refuses the stored password.
    bool panelCalled;
};
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClientUploadRefused : public ClientUploadTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ClientUploadRefused, SendsNothingAndRecordsNothing)
{
    const RefusalCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPanel(model::QELMezvin, 0x30));
    // Only the WrongPanelPassword case stores "111111", which the simulator refuses; every other
    // case stores kPanelPassword.
    const int client = addPanelClient("Loja", model::QELMezvin, 0x30,
                                      c.prepared == Prepared::WrongPanelPassword ? "111111" : kPanelPassword);
    // The stored row is the panel's memory read directly, so a successful upload would not be
    // needed to make the two match.
    QByteArray image = memory().read(0, kConfigImageSize);
    ASSERT_GT(store(client, image), 0);
    qint64 otherRow = 0;
    // A second client with its own stored row; that row's code replaces OTHERROW in the arguments.
    if (c.prepared == Prepared::RowOfAnotherClient)
        otherRow = store(addPanelClient("Outra loja", model::QELMezvin, 0x30), memory().read(0, kConfigImageSize));
    if (c.prepared == Prepared::ClientInUse) {
        // An ACESSOCLI row for user 1 marks the client as open elsewhere, which the case expects
        // to be refused with "Central em edição não pode ser selecionada".
        const Status marked =
            db::Query(db(), "INSERT INTO ACESSOCLI (USU_CODIGO, QEL_CODIGO, ACC_DATA) VALUES (1, ?, CURRENT_TIMESTAMP)")
                .bind(client)
                .exec();
        ASSERT_TRUE(marked) << marked.errorMessage().toStdString();
    }
    QStringList args;
    for (const QString &a : c.args)
        args << (a == "OTHERROW" ? QString::number(otherRow) : a);
    const QByteArray before = memory().bytes();

    EXPECT_EQ(upload(client, args, QString::fromUtf8(c.input)), c.exitCode);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.stderrText))) << err.toStdString();
    // The panel hears something only in the case where it refuses the password; every other
    // refusal happens before the call.
    EXPECT_EQ(panelHeardNothing(), !c.panelCalled);
    // Holds even when the panel was called: the event-log bytes, where a panel logs the refused
    // session, are left out of the comparison.
    EXPECT_THAT(changedAddresses(before, memory().bytes(), model::QELMezvin), IsEmpty());
    EXPECT_EQ(sentEntries(client), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientUploadRefused,
                         ::testing::Values(RefusalCase{"WithoutYesTheQuestionIsPrinted",
                                                       Prepared::Nothing,
                                                       {"--as", "sara"},
                                                       "senha-sup\n",
                                                       1,
                                                       "Confirma envio de todas as configurações ?",
                                                       false},
                                           RefusalCase{"RowOfAnotherClient",
                                                       Prepared::RowOfAnotherClient,
                                                       {"--as", "sara", "--row", "OTHERROW", "--yes"},
                                                       "senha-sup\n",
                                                       1,
                                                       "is not one of client",
                                                       false},
                                           RefusalCase{"OperatorOfLevelThree",
                                                       Prepared::Nothing,
                                                       {"--as", "olga", "--yes"},
                                                       "senha-op\n",
                                                       1,
                                                       "Usuário não possui autorização de acesso à esta função",
                                                       false},
                                           RefusalCase{"ClientOpenOnAnotherDesk",
                                                       Prepared::ClientInUse,
                                                       {"--as", "sara", "--yes"},
                                                       "senha-sup\n",
                                                       1,
                                                       "Central em edição não pode ser selecionada",
                                                       false},
                                           RefusalCase{"KindTheClientHasNoAddressFor",
                                                       Prepared::Nothing,
                                                       {"--as", "sara", "--kind", "cloud", "--yes"},
                                                       "senha-sup\n",
                                                       1,
                                                       "the client has no cloud MAC",
                                                       false},
                                           RefusalCase{"ImageFileAndClientTogether",
                                                       Prepared::Nothing,
                                                       {"--as", "sara", "--in", "cfg.bin", "--yes"},
                                                       "senha-sup\n",
                                                       2,
                                                       "unexpected --in",
                                                       false},
                                           RefusalCase{"PanelRefusesTheStoredPassword",
                                                       Prepared::WrongPanelPassword,
                                                       {"--as", "sara", "--yes"},
                                                       "senha-sup\n",
                                                       1,
                                                       "Senha incorreta",
                                                       true}),
                         [](const ::testing::TestParamInfo<RefusalCase> &info) {
                             // The case name becomes the test name, so each must be a valid,
                             // distinct identifier.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace qel::cli
