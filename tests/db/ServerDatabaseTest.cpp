// The data module against the real Firebird server that tests/services.d
// starts on 127.0.0.1:3050. Every test works under a program login of its
// own, so that "first connection" really is the first for that login.

#include "base/Settings.h"
#include "db/DatabaseNames.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "db/TMDados.h"

#include "support/DbTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qel {
namespace {

// An operator who cancels the administrator dialog, counted.
TMDados::AdministratorPrompt cancellingPrompt(int &count)
{
    // The lambda captures the caller's counter by reference, so the counter must outlive the
    // prompt. Returning an empty optional stands for the operator pressing cancel.
    return [&count](const db::Login &) {
        ++count;
        return std::optional<db::Login>();
    };
}

// This administrator login creates and drops each test database and deletes each program login in
// TearDown.
const db::Login kServerAdmin{QStringLiteral("SYSDBA"), QStringLiteral("quorintle")};

class ServerDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns before programLogin and databasePath are set, so TearDown finds both
        // empty and skips the cleanup.
        if (!test::firebirdServerRunning())
            GTEST_SKIP() << "No Firebird server on 127.0.0.1:3050; ./test.sh starts one "
                            "(tests/services.d/firebird.sh start)";
        // The process id plus a counter that is kept across tests gives each test, and each test
        // process, a login no earlier run has registered. For example, process 4321 gets QT4321X1,
        // then QT4321X2.
        static int counter = 0;
        programLogin = QStringLiteral("QT%1X%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        // The server process writes the database file.
        ASSERT_TRUE(folder.isValid());
        // The folder is opened up to all users because the server process, and not this test,
        // writes the database file into it.
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther);
        databasePath = folder.path() + QStringLiteral("/QELSERVER.FDB");
        const Status created = test::createOldSchemaDatabase("127.0.0.1:" + databasePath, kServerAdmin, programLogin);
        ASSERT_TRUE(created) << created.errorMessage().toStdString();
    }

    void TearDown() override
    {
        // The results are ignored on purpose: cleanup should not turn a passing test into a
        // failure.
        if (!programLogin.isEmpty())
            (void)db::deleteServerUser("127.0.0.1", kServerAdmin, programLogin);
        if (!databasePath.isEmpty())
            (void)db::dropDatabase("127.0.0.1:" + databasePath, kServerAdmin);
    }

    void useServer(const QStringList &extra = {})
    {
        // The program password is "pw" followed by the last four characters of the login. The
        // extra entries come after the base ones, so a test can add keys such as SenhaAdmin or
        // Adv.
        test::writeBdSettings(home, QStringList{"Local=0", "Server=\\\\127.0.0.1", "Alias=" + databasePath,
                                                "Usuario=" + programLogin, "Senha=pw" + programLogin.right(4)} +
                                        extra);
    }

    test::TempHome home;
    QTemporaryDir folder;
    QString programLogin;
    QString databasePath;
};

TEST_F(ServerDatabase, FirstConnectionRegistersTheProgramLoginAndUpgradesAsThatLogin)
{
    useServer();
    TMDados dados;
    int prompts = 0;
    dados.setAdministratorPrompt(cancellingPrompt(prompts));
    const Status connected = dados.ConectaBaseDados();
    ASSERT_TRUE(connected) << connected.errorMessage().toStdString();
    // The prompt is only called when an administrator login is refused, so 0 means the configured
    // default was accepted.
    EXPECT_EQ(prompts, 0) << "the default administrator login is accepted without asking";
    // CURRENT_USER shows that the session runs under the program login and not the administrator.
    // The value is trimmed in case the returned text is padded.
    auto user = db::Query(dados.database(), "SELECT CURRENT_USER FROM RDB$DATABASE").value();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->toString().trimmed(), programLogin);
    // The program login ran the upgrade and can use what it created.
    EXPECT_TRUE(dados.ExisteTabela("ACESSOCLI").valueOr(false));
    EXPECT_TRUE(dados.ExisteCampo("QEL_MAC", "QELCLIENTE").valueOr(false));
    // A write through the timer connection shows that the program login has rights on the tables
    // it created during the upgrade.
    EXPECT_TRUE(
        db::Query(dados.autoDatabase(), "INSERT INTO ACESSOCLI (USU_CODIGO, QEL_CODIGO, ACC_DATA) VALUES (1, 1, 'NOW')")
            .exec());
    // The name with a quote and a semicolon is bound as a parameter, and it must read back
    // unchanged over the server.
    auto key = db::Query(dados.database(), "INSERT INTO QELCLIENTE (QEL_CODIGO, QEL_CLIENTE) "
                                           "VALUES (GEN_ID(GEN_QELCLIENTE_ID, 1), ?) RETURNING QEL_CODIGO")
                   .bind(QStringLiteral("O'Neil; Ltda"))
                   .value();
    ASSERT_TRUE(key) << key.errorMessage().toStdString();
    EXPECT_EQ(db::Query(dados.database(), "SELECT QEL_CLIENTE FROM QELCLIENTE WHERE QEL_CODIGO = ?")
                  .bind(*key)
                  .value()
                  ->toString(),
              "O'Neil; Ltda");

    // A second start finds the login registered and connects at once.
    TMDados again;
    ASSERT_TRUE(again.ConectaBaseDados());
}

TEST_F(ServerDatabase, RejectedAdministratorLoginAsksTheOperatorAndRetries)
{
    // SenhaAdmin=errada gives a wrong administrator password, so the first registration attempt is
    // refused.
    useServer({"SenhaAdmin=errada"});
    TMDados dados;
    QList<db::Login> refused;
    dados.setAdministratorPrompt([&](const db::Login &login) {
        refused << login;
        // The name typed with surrounding spaces is trimmed before use, as the last check shows.
        return std::optional<db::Login>(db::Login{"  SYSDBA ", "quorintle"});
    });
    const Status connected = dados.ConectaBaseDados();
    ASSERT_TRUE(connected) << connected.errorMessage().toStdString();
    ASSERT_EQ(refused.size(), 1);
    // The prompt receives the refused login as it was configured, so the dialog can show it
    // pre-filled.
    EXPECT_EQ(refused[0].user, "SYSDBA");
    EXPECT_EQ(refused[0].password, "errada");
    EXPECT_EQ(dados.administrator().user, "SYSDBA") << "the typed name is trimmed";
}

TEST_F(ServerDatabase, CancellingTheAdministratorDialogFailsTheConnectionWithoutShowingPasswords)
{
    useServer({"SenhaAdmin=errada"});
    TMDados dados;
    int prompts = 0;
    dados.setAdministratorPrompt(cancellingPrompt(prompts));
    const Status connected = dados.ConectaBaseDados();
    ASSERT_FALSE(connected);
    EXPECT_EQ(prompts, 1);
    // The failure keeps the server's login-rejected code, while neither the administrator password
    // nor the program password appears in the message.
    EXPECT_EQ(connected.error().code, db::fbcode::kLoginRejected);
    EXPECT_FALSE(connected.errorMessage().contains("errada"));
    EXPECT_FALSE(connected.errorMessage().contains("pw" + programLogin.right(4)));
    EXPECT_FALSE(dados.isConnected());
}

TEST_F(ServerDatabase, TestaServidorBDOpensTheConfiguredAliasOnATypedServer)
{
    useServer();
    TMDados dados;
    ASSERT_TRUE(dados.ConectaBaseDados());
    // TestaServidorBD connects to the given host using the alias that is already configured.
    const Status tested = dados.TestaServidorBD("127.0.0.1");
    EXPECT_TRUE(tested) << tested.errorMessage().toStdString();
}

TEST_F(ServerDatabase, TheServerSettingsWindowStoresAServerThatOpens)
{
    useServer({"Adv=1"});
    TMDados dados;
    ASSERT_TRUE(dados.ConectaBaseDados());
    // The surrounding spaces are trimmed and the server is stored with the leading backslashes.
    // Applying it also clears the Adv flag.
    const Status applied = dados.AplicaServidorBD(" 127.0.0.1 ");
    ASSERT_TRUE(applied) << applied.errorMessage().toStdString();
    EXPECT_EQ(settings::bdServer(), "\\\\127.0.0.1");
    EXPECT_FALSE(settings::bdAdv());
}

TEST_F(ServerDatabase, ALostConnectionIsReopenedAfterTheFailedStatement)
{
    useServer();
    TMDados dados;
    ASSERT_TRUE(dados.ConectaBaseDados());
    // CURRENT_CONNECTION gives this attachment's id, which the administrator uses below to pick
    // the row to delete.
    auto own = db::Query(dados.database(), "SELECT CURRENT_CONNECTION FROM RDB$DATABASE").value();
    ASSERT_TRUE(own);
    // The server's administrator ends the desk's attachment, as a server
    // restart or a network fault would.
    {
        // Deleting a row from MON$ATTACHMENTS makes Firebird end that attachment, which cuts the
        // desk's connection from outside.
        db::Connection admin(QStringLiteral("admin"));
        ASSERT_TRUE(admin.open("127.0.0.1:" + databasePath, kServerAdmin.user, kServerAdmin.password));
        ASSERT_TRUE(
            db::Query(admin.database(), "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?").bind(*own).exec());
    }
    // The first statement after the loss fails; only after recoverAfterError do both connections
    // work again.
    EXPECT_FALSE(db::Query(dados.database(), "SELECT COUNT(*) FROM QELCLIENTE").value());
    const Status recovered = dados.recoverAfterError();
    ASSERT_TRUE(recovered) << recovered.errorMessage().toStdString();
    EXPECT_TRUE(db::Query(dados.database(), "SELECT COUNT(*) FROM QELCLIENTE").value());
    EXPECT_TRUE(db::Query(dados.autoDatabase(), "SELECT COUNT(*) FROM ACESSOCLI").value());
}

TEST(ServerUnreachable, TestaServidorBDReturnsTheErrorText)
{
    // This test has no fixture and no database. It only needs the module to try a server on a
    // loopback port that nothing listens on.
    test::TempHome home;
    test::writeBdSettings(home, {"Local=0", "Alias=/nao/existe.fdb"});
    TMDados dados;
    // The server text has the form host/port, using a port that closedLoopbackPort reports as
    // closed.
    const QString server = QStringLiteral("127.0.0.1/%1").arg(test::closedLoopbackPort());
    const Status tested = dados.TestaServidorBD(server);
    ASSERT_FALSE(tested);
    EXPECT_FALSE(tested.errorMessage().isEmpty());
    // As written, this passes for any nonzero code, so in effect it checks that the failure
    // carries some code.
    EXPECT_TRUE(db::isConnectionLost(tested.error().code) || tested.error().code != 0)
        << tested.error().code << " " << tested.errorMessage().toStdString();
    // The failure message shows the server text in double quotes.
    EXPECT_TRUE(MensagemFalhaServidor(server).contains('"' + server + '"'));
}

} // namespace
} // namespace qel
