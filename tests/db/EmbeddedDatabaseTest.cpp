// The data module on real database files opened by the embedded engine.

#include "base/CredentialCipher.h"
#include "db/DatabaseNames.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "db/TMDados.h"

#include "support/DbTestSupport.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace qel {
namespace {

class EmbeddedDatabase : public ::testing::Test {
protected:
    // The settings written here carry Local=1, so every TMDados built by these fixtures opens the
    // file that localFile() names rather than a server; the missing-file test below checks that
    // the error names that path.
    void SetUp() override { test::writeBdSettings(home, {"Local=1"}); }

    // This is the path of the database file inside the temporary home, and it is the path the data
    // module opens when the settings say Local=1.
    QString localFile() const { return home.file(QString::fromLatin1(kLocalDatabaseFile)); }

    // Builds a database in the layout from before the upgrade steps at localFile(), under the
    // embedded login and the program login "QEL05". It then runs the extra statements, which lets
    // a test seed columns of a half-done step or insert rows before the first connection.
    void createOldSchema(const QStringList &extra = {})
    {
        const Status created = test::createOldSchemaDatabase(localFile(), test::embeddedLogin(), "QEL05", extra);
        ASSERT_TRUE(created) << created.errorMessage().toStdString();
    }

    // ConectaBaseDados both opens the database and runs the upgrade steps, so after this helper
    // the schema is already current.
    void connect(TMDados &dados)
    {
        const Status connected = dados.ConectaBaseDados();
        ASSERT_TRUE(connected) << connected.errorMessage().toStdString();
    }

    test::TempHome home;
};

TEST_F(EmbeddedDatabase, UpgradeStepsBringAnOldDatabaseUpToDate)
{
    // The database starts without the upgrade tables and columns, so everything checked below must
    // have been added by the connect call.
    createOldSchema();
    TMDados dados;
    connect(dados);
    const QSqlDatabase db = dados.database();

    // With valueOr(false), a catalogue query that fails counts as a missing table, so both an
    // error and a real absence fail the check.
    for (const char *table : {"DISPRFQEL", "ACESSOCLI"})
        EXPECT_TRUE(dados.ExisteTabela(table).valueOr(false)) << table;
    EXPECT_EQ(test::columnsOf(db, "DISPRFQEL"),
              QStringList({"DRF_BINDADOS", "DRF_DATARG", "QELCLIENTE_QELCODIGO", "USUARIO_USUCODIGO"}));
    EXPECT_EQ(test::columnsOf(db, "ACESSOCLI"), QStringList({"ACC_DATA", "QEL_CODIGO", "USU_CODIGO"}));
    for (const char *index : {"DISPRFQEL_IDX1", "ACESSOCLI_IDX1", "ACESSOCLI_IDX2"})
        EXPECT_TRUE(db::existsIndex(db, index).valueOr(false)) << index;
    for (const char *column : {"MDM_DURACAO", "MDM_HABSERIAL", "MDM_PRTSERIAL"})
        EXPECT_TRUE(dados.ExisteCampo(column, "MDMCONFIG").valueOr(false)) << column;
    for (const char *column :
         {"QEL_CONNENDERIP", "QEL_CONNPORT", "QEL_CODEMPRMON", "QEL_ENVCODEMPMON", "QEL_AUTOBAIXAR", "QEL_MAC"})
        EXPECT_TRUE(dados.ExisteCampo(column, "QELCLIENTE").valueOr(false)) << column;
    // A length of 255 shows that the step widened the existing column; valueOr(0) makes a failed
    // query differ from every expected length.
    EXPECT_EQ(db::columnLength(db, "MDM_INITSTR", "MDMCONFIG").valueOr(0), 255);
    EXPECT_EQ(db::columnLength(db, "QEL_MAC", "QELCLIENTE").valueOr(0), 30);
    // The single settings row gets the default session length.
    EXPECT_EQ(db::Query(db, "SELECT COUNT(*), MIN(MDM_DURACAO) FROM MDMCONFIG").firstRow().value()->value(1).toInt(),
              10);
    // valueOr(true) is used here so that a failed query fails this negative check instead of
    // passing it by accident.
    EXPECT_FALSE(dados.ExisteTabela("NAOEXISTE").valueOr(true));
    EXPECT_FALSE(dados.ExisteCampo("QEL_NADA", "QELCLIENTE").valueOr(true));
}

TEST_F(EmbeddedDatabase, OpeningAnUpToDateDatabaseAgainChangesNothing)
{
    // Opens twice over the same file. The catalogue must come out identical, and a value set
    // between the two opens must not be reset.
    createOldSchema();
    QStringList first;
    {
        TMDados dados;
        connect(dados);
        // The value 25 differs from the default of 10, so a step that ran again and reapplied its
        // default would show up below.
        ASSERT_TRUE(db::Query(dados.database(), "UPDATE MDMCONFIG SET MDM_DURACAO = 25").exec());
        first = test::catalogueSnapshot(dados.database());
    }
    TMDados dados;
    connect(dados);
    EXPECT_EQ(test::catalogueSnapshot(dados.database()), first);
    // The operator's own session length survives a second start.
    EXPECT_EQ(db::Query(dados.database(), "SELECT MDM_DURACAO FROM MDMCONFIG").value().value().toInt(), 25);
}

TEST_F(EmbeddedDatabase, AnUpgradeThatStoppedHalfWayIsCompletedOnTheNextStart)
{
    // An earlier start added the first column of a step and stopped: the
    // rest of that step must still be done.
    createOldSchema({"ALTER TABLE QELCLIENTE ADD QEL_CONNENDERIP VARCHAR (80)",
                     "ALTER TABLE MDMCONFIG ADD MDM_HABSERIAL SMALLINT",
                     "ALTER TABLE MDMCONFIG ADD MDM_DURACAO INTEGER",
                     "CREATE TABLE ACESSOCLI (USU_CODIGO INTEGER,QEL_CODIGO INTEGER,ACC_DATA TIMESTAMP)"});
    // The extra statements left part of each step in place. Connecting must skip what already
    // exists and still add QEL_CONNPORT, MDM_PRTSERIAL, the widened MDM_INITSTR and the second
    // ACESSOCLI index.
    TMDados dados;
    connect(dados);
    EXPECT_TRUE(dados.ExisteCampo("QEL_CONNPORT", "QELCLIENTE").valueOr(false));
    EXPECT_TRUE(dados.ExisteCampo("MDM_PRTSERIAL", "MDMCONFIG").valueOr(false));
    EXPECT_EQ(db::columnLength(dados.database(), "MDM_INITSTR", "MDMCONFIG").valueOr(0), 255);
    EXPECT_TRUE(db::existsIndex(dados.database(), "ACESSOCLI_IDX2").valueOr(false));
    // MDM_DURACAO already existed before this start, yet the settings row still ends with the
    // default of 10, so the step fills in the value even when its column was added earlier.
    EXPECT_EQ(db::Query(dados.database(), "SELECT MDM_DURACAO FROM MDMCONFIG").value().value().toInt(), 10);
}

// Step 6, monitoring-company code: the column of an older version is moved
// to the new one (its values kept) before it is dropped.
struct CompanyCodeCase {
    // The name is used both as the printed parameter and, through the lambda at the end of
    // INSTANTIATE_TEST_SUITE_P, as the suffix of each test's name.
    const char *name;
    QStringList before;        // statements run on the old schema
    QStringList rows;          // inserted clients
    QString expectedCode;      // QEL_CODEMPRMON of client 1 afterwards
    QVariant expectedSendFlag; // QEL_ENVCODEMPMON of client 1 afterwards
};

// googletest finds PrintTo through argument-dependent lookup and uses it to show a case in failure
// output, so only its name is printed instead of the raw bytes of the struct.
void PrintTo(const CompanyCodeCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each parameterised test gets the EmbeddedDatabase fixture, with its temporary home and helpers,
// plus GetParam().
class CompanyCodeUpgrade : public EmbeddedDatabase, public ::testing::WithParamInterface<CompanyCodeCase> {};

TEST_P(CompanyCodeUpgrade, KeepsTheCodeAndEndsWithTheNewColumns)
{
    // The "before" statements run ahead of the rows because the inserts name columns that those
    // statements add, such as QEL_CODEMPMON.
    createOldSchema(GetParam().before + GetParam().rows);
    TMDados dados;
    connect(dados);
    const QStringList columns = test::columnsOf(dados.database(), "QELCLIENTE");
    EXPECT_TRUE(columns.contains("QEL_CODEMPRMON"));
    EXPECT_TRUE(columns.contains("QEL_ENVCODEMPMON"));
    // The column from the older version must be gone after its values were moved into
    // QEL_CODEMPRMON.
    EXPECT_FALSE(columns.contains("QEL_CODEMPMON"));
    auto row =
        db::Query(dados.database(), "SELECT QEL_CODEMPRMON, QEL_ENVCODEMPMON FROM QELCLIENTE WHERE QEL_CODIGO = 1")
            .firstRow();
    ASSERT_TRUE(row && row->has_value());
    EXPECT_EQ((*row)->value(0).toString(), GetParam().expectedCode);
    // Both checks are needed because a null QVariant converts to 0. For an expected QVariant(),
    // isNull must be true and toInt gives 0; for QVariant(1), isNull must be false and the value
    // must be 1.
    EXPECT_EQ((*row)->value(1).isNull(), GetParam().expectedSendFlag.isNull());
    EXPECT_EQ((*row)->value(1).toInt(), GetParam().expectedSendFlag.toInt());
}

INSTANTIATE_TEST_SUITE_P(
    Variants, CompanyCodeUpgrade,
    ::testing::Values(
        CompanyCodeCase{"NeitherColumn",
                        {},
                        {"INSERT INTO QELCLIENTE (QEL_CODIGO, QEL_DESCRICAO) VALUES (1, 'A')"},
                        "",
                        QVariant()},
        CompanyCodeCase{"OlderColumnWithSendFlag",
                        {"ALTER TABLE QELCLIENTE ADD QEL_CODEMPMON VARCHAR(5)",
                         "ALTER TABLE QELCLIENTE ADD QEL_ENVCODEMPMON SMALLINT"},
                        {"INSERT INTO QELCLIENTE (QEL_CODIGO, QEL_CODEMPMON, QEL_ENVCODEMPMON) VALUES (1, '04217', 1)"},
                        "04217",
                        QVariant(1)},
        CompanyCodeCase{"OlderColumnAlone",
                        {"ALTER TABLE QELCLIENTE ADD QEL_CODEMPMON VARCHAR(5)"},
                        {"INSERT INTO QELCLIENTE (QEL_CODIGO, QEL_CODEMPMON) VALUES (1, '00123')"},
                        "00123",
                        QVariant()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EmbeddedDatabase, MissingLocalFileFailsWithTheEnginesMessageAndThePath)
{
    // The language file is installed so that falhaConexaoText and baseNaoLocalizadaText return the
    // Portuguese texts checked below.
    test::installLanguageFile(home);
    TMDados dados;
    // No database file was created here, so the connection must fail. The message must carry the
    // path the module tried to open.
    const Status connected = dados.ConectaBaseDados();
    ASSERT_FALSE(connected);
    EXPECT_TRUE(connected.errorMessage().contains(localFile())) << connected.errorMessage().toStdString();
    // The file must still not exist after the failed attempt, so the open did not quietly create a
    // new, empty database.
    EXPECT_FALSE(QFile::exists(localFile())) << "opening must never create the file";
    EXPECT_TRUE(falhaConexaoText(connected.errorMessage()).startsWith("Falha ao conectar base de dados\n"));
    EXPECT_EQ(baseNaoLocalizadaText(), QStringLiteral("Base de dados não localizada. O programa será encerrado"));
    EXPECT_FALSE(dados.isConnected());
}

class NewDatabase : public EmbeddedDatabase {
protected:
    // Every NewDatabase test starts from a freshly created file that is already connected, with
    // the administrator password "Segredo1" and forced writes turned off.
    void SetUp() override
    {
        EmbeddedDatabase::SetUp();
        const Status created =
            db::createNewDatabase(localFile(), test::embeddedLogin(), "QEL05", "Segredo1", db::ForcedWrites::Off);
        ASSERT_TRUE(created) << created.errorMessage().toStdString();
        // Connecting after creation runs the upgrade steps, so later tests see the current schema.
        connect(dados);
    }
    TMDados dados;
};

TEST_F(NewDatabase, HoldsTheBuiltInAdministratorAndOneSettingsRow)
{
    auto admin =
        db::Query(dados.database(), "SELECT USU_LOGIN, USU_SENHA, USU_PERFIL FROM USUARIO WHERE USU_CODIGO = 1")
            .firstRow();
    ASSERT_TRUE(admin && admin->has_value());
    EXPECT_EQ((*admin)->value(0).toString(), "ADMIN");
    // The stored password differs from the typed one but deciphers back to it, so what is kept is
    // the enciphered form and not a hash.
    EXPECT_NE((*admin)->value(1).toString(), "Segredo1") << "the password is stored enciphered";
    EXPECT_EQ(DecryptCredential((*admin)->value(1).toString()), "Segredo1");
    // A profile value of 1 is the one the built-in administrator row is expected to carry.
    EXPECT_EQ((*admin)->value(2).toInt(), 1);
    EXPECT_EQ(db::Query(dados.database(), "SELECT COUNT(*) FROM MDMCONFIG").value().value().toInt(), 1);
    // The next operator does not collide with the administrator's code.
    EXPECT_EQ(db::nextKey(dados.database(), "GEN_USUARIO_ID").valueOr(0), 2);
    // Created and already upgraded.
    EXPECT_TRUE(dados.ExisteCampo("QEL_MAC", "QELCLIENTE").valueOr(false));
}

TEST_F(NewDatabase, RefusesToOverwriteAnExistingFile)
{
    // With the fixture's connection closed, only the existence of the file can stop the second
    // create.
    dados.close();
    // This call leaves out the forced-writes argument and so uses its default.
    const Status again = db::createNewDatabase(localFile(), test::embeddedLogin(), "QEL05", "x");
    EXPECT_FALSE(again);
    TMDados other;
    connect(other);
    // A single user row still being present shows the existing file was neither replaced nor
    // re-seeded.
    EXPECT_EQ(db::Query(other.database(), "SELECT COUNT(*) FROM USUARIO").value().value().toInt(), 1);
}

TEST_F(NewDatabase, QuotesAndSemicolonsInANameAreStoredUnchanged)
{
    // The name holds a quote, semicolons and a comment marker. Both values are bound as
    // parameters, so the text is stored as data and never run as SQL.
    const QString name = QStringLiteral("D'Ávila; DROP TABLE USUARIO; --'");
    auto key = db::Query(dados.database(), "INSERT INTO QELCLIENTE (QEL_CODIGO, QEL_DESCRICAO, QEL_CLIENTE) "
                                           "VALUES (GEN_ID(GEN_QELCLIENTE_ID, 1), ?, ?) RETURNING QEL_CODIGO")
                   .bind(name.left(40))
                   .bind(name)
                   .value();
    ASSERT_TRUE(key) << key.errorMessage().toStdString();
    auto found = db::Query(dados.database(), "SELECT QEL_CODIGO, QEL_CLIENTE FROM QELCLIENTE WHERE QEL_DESCRICAO = ?")
                     .bind(name.left(40))
                     .firstRow();
    ASSERT_TRUE(found && found->has_value());
    // RETURNING gives the key the generator produced inside the INSERT, and the same row must be
    // found again through the bound description.
    EXPECT_EQ((*found)->value(0).toInt(), key->toInt());
    EXPECT_EQ((*found)->value(1).toString(), name);
    // The USUARIO table still exists, which shows the "DROP TABLE" text inside the name was never
    // executed.
    EXPECT_TRUE(dados.ExisteTabela("USUARIO").valueOr(false));
}

TEST_F(NewDatabase, AStoredImageComesBackByteForByte)
{
    // The bytes vary with their position, so a truncated, shifted or re-encoded blob would not
    // compare equal to the original.
    QByteArray image(254241, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 131) ^ (i >> 8));
    auto key = db::nextKey(dados.database(), "GEN_CONFIGQEL_ID");
    ASSERT_TRUE(key);
    // The image is bound as a QByteArray. The client and user codes 7 and 1 are literals, and no
    // row with client code 7 is created in this test.
    ASSERT_TRUE(db::Query(dados.database(),
                          "INSERT INTO CONFIGQEL (CFG_CODIGO, QELCLIENTE_QELCODIGO, USUARIO_USUCODIGO, "
                          "CFG_DATAOPE, CFG_CHECKSUM, CFG_BINDADOS) VALUES (?, 7, 1, 'NOW', 0, ?)")
                    .bind(*key)
                    .bind(image)
                    .exec());
    auto stored =
        db::Query(dados.database(), "SELECT CFG_BINDADOS FROM CONFIGQEL WHERE CFG_CODIGO = ?").bind(*key).value();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->toByteArray(), image);
}

TEST_F(NewDatabase, KeysTakenOnTwoConnectionsNeverCollide)
{
    TMDados otherDesk;
    connect(otherDesk);
    QSet<qint64> keys;
    for (int i = 0; i < 20; ++i) {
        // valueOr(-1) turns a failed key into -1, which is checked for below. Forty distinct
        // values from 20 rounds on each of two connections means no key was handed out twice.
        keys.insert(db::nextKey(dados.database(), "GEN_QELCLIENTE_ID").valueOr(-1));
        keys.insert(db::nextKey(otherDesk.database(), "GEN_QELCLIENTE_ID").valueOr(-1));
    }
    EXPECT_EQ(keys.size(), 40);
    EXPECT_FALSE(keys.contains(-1));
    // A generator name that carries a statement is refused, and the attempt returns an error
    // rather than a key.
    EXPECT_FALSE(db::nextKey(dados.database(), "GEN_X; DELETE FROM USUARIO"));
}

TEST_F(NewDatabase, AFailedStatementRollsBackItsWorkAndLeavesTheConnectionUsable)
{
    {
        // db::Transaction begins on construction; leaving the scope without commit undoes
        // everything done inside it.
        db::Transaction tx(dados.database());
        ASSERT_TRUE(tx.started());
        ASSERT_TRUE(
            db::Query(dados.database(), "INSERT INTO RECEPTORIP (RIP_CODIGO, RIP_DESCRICAO) VALUES (1, 'R1')").exec());
        // The same key again: the primary key refuses it.
        const Status duplicate =
            db::Query(dados.database(), "INSERT INTO RECEPTORIP (RIP_CODIGO, RIP_DESCRICAO) VALUES (1, 'R2')").exec();
        ASSERT_FALSE(duplicate);
        EXPECT_FALSE(duplicate.errorMessage().isEmpty());
        // Leaving without commit rolls back the first insert too.
    }
    // After the failed statement the connection is brought back to a usable state, and it must
    // stay connected.
    EXPECT_TRUE(dados.recoverAfterError());
    EXPECT_TRUE(dados.isConnected());
    // A count of 0 shows that the first, successful insert was rolled back together with the
    // failed one.
    EXPECT_EQ(db::Query(dados.database(), "SELECT COUNT(*) FROM RECEPTORIP").value().value().toInt(), 0);
    // And later work still succeeds on the same connection.
    db::Transaction tx(dados.database());
    ASSERT_TRUE(
        db::Query(dados.database(), "INSERT INTO RECEPTORIP (RIP_CODIGO, RIP_DESCRICAO) VALUES (2, 'R3')").exec());
    ASSERT_TRUE(tx.commit());
    // The count is read through autoDatabase, a separate connection, so a result of 1 proves the
    // commit is visible outside the main connection.
    EXPECT_EQ(db::Query(dados.autoDatabase(), "SELECT COUNT(*) FROM RECEPTORIP").value().value().toInt(), 1);
}

TEST_F(NewDatabase, TheTimerConnectionHasATransactionOfItsOwn)
{
    // The main transaction holds an uncommitted insert while the timer connection does its own
    // work below.
    db::Transaction main(dados.database());
    ASSERT_TRUE(
        db::Query(dados.database(), "INSERT INTO ACESSOCLI (USU_CODIGO, QEL_CODIGO, ACC_DATA) VALUES (1, 5, 'NOW')")
            .exec());
    {
        // A timer's work commits on its own connection without committing
        // the main connection's pending insert.
        db::Transaction timer(dados.autoDatabase());
        ASSERT_TRUE(timer.started());
        ASSERT_TRUE(db::Query(dados.autoDatabase(), "DELETE FROM ACESSOCLI WHERE USU_CODIGO = 99").exec());
        ASSERT_TRUE(timer.commit());
    }
    // autoDatabase does not see the main connection's pending insert, so its count is 0 even
    // though the timer's transaction has committed.
    EXPECT_EQ(db::Query(dados.autoDatabase(), "SELECT COUNT(*) FROM ACESSOCLI").value().value().toInt(), 0);
    main.rollback();
    // After the rollback, the main connection also finds no rows, so the timer's commit did not
    // commit the main insert.
    EXPECT_EQ(db::Query(dados.database(), "SELECT COUNT(*) FROM ACESSOCLI").value().value().toInt(), 0);
}

TEST(BaseSchema, RefusesAProgramLoginThatIsNotAPlainName)
{
    // A login with a semicolon and a space is refused, so nothing is built from it.
    EXPECT_FALSE(db::baseSchemaStatements("QEL05; DROP"));
    auto statements = db::baseSchemaStatements("qel05");
    ASSERT_TRUE(statements);
    // The lowercase login "qel05" is accepted and appears upper-cased in the GRANT statement.
    EXPECT_TRUE(statements->contains("GRANT ALL ON QELCLIENTE TO QEL05"));
    for (const QString &statement : *statements)
        EXPECT_FALSE(statement.contains("${")) << statement.toStdString();
}

} // namespace
} // namespace qel
