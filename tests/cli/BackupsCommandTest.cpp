// qelctl backups on a real embedded database: a client's stored rows listed
// (the current ones marked), two stored configurations compared field by
// field in text and JSON, one stored image exported, and the refusals.

#include "cli/BackupCommands.h"

#include "base/ModelCatalogue.h"
#include "db/Sql.h"
#include "editor/NortakUsers.h"
#include "records/MessageStore.h"
#include "support/CliRun.h"
#include "support/QelTestDatabase.h"
#include "support/StoredConfigurations.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qel::cli {
namespace {

using namespace qel::model;

// Firmware byte used for the fixture's panel and for every configuration it stores.
constexpr std::uint8_t kFirmware = 0x20;

// Fixture with a supervisor, an operator and one client on a QEL Lupard panel, plus three stored
// configurations and two stored message sets. The codes returned by storing are kept to pass as
// command arguments.
class BackupsCommand : public test::QelDatabaseTest {
protected:
    void SetUp() override
    {
        // Stops SetUp if the base setup failed, so nothing is added to a database that is not
        // there.
        ASSERT_NO_FATAL_FAILURE(test::QelDatabaseTest::SetUp());
        // addOperator returns the operator's code, which the store calls record as the author.
        sara = addOperator("Sara", "sara", "senha-sup", 2);
        olga = addOperator("Olga", "olga", "senha-op", 3);
        client = addClient("Loja", "Loja");
        test::setClientPanel(db(), client, QELLupard, kFirmware);
        // Three configurations: the first differs from the second in one
        // zone type and one phone number; the third is the current one.
        editor::EditorRecord first{};
        test::setPhone(first, 2, {0x33, 0x33});
        editor::EditorRecord second = first;
        test::setDelayedZone(second, 12);
        test::setPhone(second, 2, {0x55, 0x11, 0x99, 0x99});
        oldest = test::storeConfiguration(db(), client, sara, QELLupard, kFirmware, first);
        middle = test::storeConfiguration(db(), client, sara, QELLupard, kFirmware, second);
        // Stores the same record as middle, so middle against current shows no differing field.
        // Being stored last, it is the current configuration.
        current = test::storeConfiguration(db(), client, sara, QELLupard, kFirmware, second);
        // The two message sets differ only in their fill byte, so an exported file shows which set
        // was written.
        oldSet = *records::storeMessages(db(), client, sara, QByteArray(3000, 'a'), QELLupard);
        newSet = *records::storeMessages(db(), client, sara, QByteArray(3000, 'b'), QELLupard);
    }

    // The default input is Sara's password, for the many calls that run as sara.
    int backups(const QStringList &args, const QString &input = "senha-sup\n")
    {
        return test::runCli(runBackupsWithInput, args, input, out, err);
    }

    QString c() const { return QString::number(client); }

    QString out, err;
    int sara = 0, olga = 0, client = 0;
    qint64 oldest = 0, middle = 0, current = 0, oldSet = 0, newSet = 0;
};

TEST_F(BackupsCommand, ListsEveryStoredRowWithTheCurrentOnesMarked)
{
    ASSERT_EQ(backups({"list", c(), "--as", "sara", "--json"}), 0) << err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(out.toUtf8()).array();
    // Three configurations plus two message sets.
    ASSERT_EQ(rows.size(), 5) << out.toStdString();
    // Configurations come before messages, newest first within each kind, and the newest of each
    // kind is the current one, at indices 0 and 3.
    const std::pair<qint64, const char *> expected[] = {{current, "configuration"},
                                                        {middle, "configuration"},
                                                        {oldest, "configuration"},
                                                        {newSet, "messages"},
                                                        {oldSet, "messages"}};
    for (int i = 0; i < 5; ++i) {
        const QJsonObject row = rows[i].toObject();
        EXPECT_EQ(row["code"].toInteger(), expected[i].first) << i;
        EXPECT_EQ(row["kind"].toString(), expected[i].second) << i;
        EXPECT_EQ(row["current"].toBool(), i == 0 || i == 3) << i;
        EXPECT_EQ(row["operator"].toString(), "Sara") << i;
    }

    ASSERT_EQ(backups({"list", c(), "--as", "sara"}), 0);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // Text output is a header line and then one line per row, so lines[1] is the newest
    // configuration.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[1].startsWith(QString::number(current))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("(current)"));
    EXPECT_FALSE(lines[2].endsWith("(current)"));
}

TEST_F(BackupsCommand, DiffListsExactlyTheZoneTypeAndThePhoneNumber)
{
    ASSERT_EQ(backups({"diff", c(), QString::number(oldest), QString::number(middle), "--as", "sara"}), 0)
        << err.toStdString();
    // The zone type comes from setDelayedZone(second, 12). The phone number is the digit nibbles
    // of the stored bytes, so 0x33 0x33 reads as 3333.
    EXPECT_EQ(out, "Zonas / Zona 12 / Tipo: Comum → Temporizada\n"
                   "Comunicação / Telefones / Telef. 02 / Número: 3333 → 55119999\n");

    // "current" stands for the current row, whose code is reported under "to".
    ASSERT_EQ(backups({"diff", c(), QString::number(oldest), "current", "--as", "sara", "--json"}), 0);
    const QJsonObject diff = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(diff["from"].toInteger(), oldest);
    EXPECT_EQ(diff["to"].toInteger(), current);
    // Zero means every differing byte was shown as a field change.
    EXPECT_EQ(diff["unshownBytes"].toInt(), 0);
    const QJsonArray changes = diff["changes"].toArray();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].toObject()["page"].toString(), "Zonas");
    EXPECT_EQ(changes[0].toObject()["field"].toString(), "Zona 12 / Tipo");
    EXPECT_EQ(changes[0].toObject()["before"].toString(), "Comum");
    EXPECT_EQ(changes[0].toObject()["after"].toString(), "Temporizada");
    EXPECT_EQ(changes[1].toObject()["after"].toString(), "55119999");

    ASSERT_EQ(backups({"diff", c(), QString::number(middle), "current", "--as", "sara"}), 0);
    EXPECT_EQ(out, "no field differs\n");
}

TEST_F(BackupsCommand, ExportWritesTheStoredImageAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("middle.bin");
    ASSERT_EQ(backups({"export", c(), QString::number(middle), "--as", "sara", "--out", file}), 0) << err.toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const Result<editor::ConfigImage> stored = editor::readConfigurationImage(db(), middle);
    ASSERT_TRUE(stored);
    const QByteArray bytes = written.readAll();
    // The export is the whole stored image, kConfigImageSize bytes, with nothing added or decoded.
    ASSERT_EQ(bytes.size(), editor::kConfigImageSize);
    EXPECT_EQ(bytes, QByteArray(reinterpret_cast<const char *>(stored->data()), qsizetype(stored->size())));

    const QString names = dir.filePath("names.bin");
    // --messages makes the code be looked up among the message sets instead of the configurations.
    ASSERT_EQ(backups({"export", c(), QString::number(oldSet), "--messages", "--as", "sara", "--out", names}), 0);
    QFile set(names);
    ASSERT_TRUE(set.open(QIODevice::ReadOnly));
    EXPECT_EQ(set.readAll(), QByteArray(3000, 'a'));
}

TEST_F(BackupsCommand, RefusesWhatItMayNotShowOrCannotFind)
{
    const QString other = QString::number(addClient("Outra", "Outra"));
    // Stored under another client, so naming it under this client must be refused.
    const qint64 foreign = test::storeConfiguration(db(), other.toInt(), sara, QELLupard, kFirmware, {});
    // Exit code 3 covers missing rights, a wrong password, and a row that is absent or belongs to
    // another client. Exit code 2 covers bad arguments, a missing --as and an unknown subcommand.
    struct Case {
        QStringList args;
        QString input;
        int code;
    } cases[] = {
        {{"list", c(), "--as", "olga"}, "senha-op\n", 3}, // an operator below the installers
        {{"list", c(), "--as", "sara"}, "errada\n", 3},
        {{"diff", c(), QString::number(foreign), "current", "--as", "sara"}, "senha-sup\n", 3},
        {{"diff", c(), "999", "current", "--as", "sara"}, "senha-sup\n", 3},
        {{"export", c(), QString::number(newSet + 50), "--messages", "--as", "sara", "--out", "/tmp/x"},
         "senha-sup\n",
         3},
        {{"diff", c(), "abc", "current", "--as", "sara"}, "senha-sup\n", 2},
        {{"diff", c(), "1", "--as", "sara"}, "", 2},
        {{"export", c(), "1", "--as", "sara"}, "", 2},
        {{"list", c()}, "", 2},
        {{"merge", c(), "--as", "sara"}, "", 2},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(backups(k.args, k.input), k.code) << k.args.join(' ').toStdString() << "\n" << err.toStdString();
        // Every refusal writes its reason to err.
        EXPECT_FALSE(err.isEmpty());
    }
}

// QEL Nortak's rows are compared by its users, and exported whole.
TEST_F(BackupsCommand, QelNortakRowsAreComparedByUserAndExportedWhole)
{
    // An administrator at level 1 sees the passwords page that a supervisor does not.
    addOperator("Ana", "ana", "senha-adm", 1);
    const int galpao = addClient("Galpão", "Galpão");
    test::setClientPanel(db(), galpao, QELNortak, 0x30);
    auto before = std::make_unique<editor::NortakRecord>();
    // Gives users 1 to 30 the codes 3001 to 3030.
    for (int n = 1; n <= 30; ++n)
        editor::setSlotCode(*before, n, QString::number(3000 + n));
    // Copied from before, so after differs only in the three changes below.
    auto after = std::make_unique<editor::NortakRecord>(*before);
    editor::setSlotCode(*after, 3, QStringLiteral("9999"));
    editor::setPasswordRight(*after, editor::nortak::PermiteAtivar, 25, true);
    editor::setOutputPermission(*after, editor::nortak::wiredOutput(3), 25, true);
    const qint64 first = test::storeNortakConfiguration(db(), galpao, sara, 0x30, *before);
    const qint64 second = test::storeNortakConfiguration(db(), galpao, sara, 0x30, *after);
    const QStringList diff = {"diff", QString::number(galpao), QString::number(first), QString::number(second)};

    ASSERT_EQ(backups(diff + QStringList{"--as", "ana"}, "senha-adm\n"), 0) << err.toStdString();
    // A changed user code is reported only as "alterado", never with its value.
    EXPECT_EQ(out, "Senhas / Usuário 3 / Senha: alterado\n"
                   "Senhas / Usuário 25 / Permite Ativar: N → Y\n"
                   "PGM de usuário / PGM / Usuário 25 / 03: N → Y\n");
    EXPECT_FALSE(out.contains("9999")) << "codes never leave";
    // A supervisor sees no passwords page.
    ASSERT_EQ(backups(diff + QStringList{"--as", "sara"}), 0) << err.toStdString();
    EXPECT_EQ(out, "PGM de usuário / PGM / Usuário 25 / 03: N → Y\n");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("nortak.bin");
    ASSERT_EQ(backups({"export", QString::number(galpao), QString::number(second), "--as", "sara", "--out", file}), 0)
        << err.toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Reads with the Nortak image size, so the whole 254241-byte image is compared with the
    // exported file.
    const Result<editor::ConfigImage> stored = editor::readConfigurationImage(db(), second, editor::kNortakImageSize);
    ASSERT_TRUE(stored);
    const QByteArray bytes = written.readAll();
    ASSERT_EQ(bytes.size(), 254241);
    EXPECT_EQ(bytes, QByteArray(reinterpret_cast<const char *>(stored->data()), qsizetype(stored->size())));
}

TEST_F(BackupsCommand, RowsOfAnotherModelAreNotCompared)
{
    // Marks the oldest row as another model, so the diff meets rows of two models.
    ASSERT_TRUE(db::Query(db(), "UPDATE CONFIGQEL SET CFG_MODELO = ? WHERE CFG_CODIGO = ?")
                    .bind(int(QELMezvin))
                    .bind(oldest)
                    .exec());
    // Rows of different models are refused with exit code 3 and an error that names the model.
    EXPECT_EQ(backups({"diff", c(), QString::number(oldest), "current", "--as", "sara"}), 3);
    EXPECT_TRUE(err.contains("model")) << err.toStdString();
}

} // namespace
} // namespace qel::cli
