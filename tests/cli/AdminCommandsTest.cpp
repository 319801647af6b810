// qelctl operators, history, clients and db init on a real database, run
// in-process.
#include "cli/ClientCommands.h"
#include "cli/DbCommands.h"
#include "cli/HistoryCommands.h"
#include "cli/OperatorCommands.h"

#include "support/CliRun.h"
#include "support/QelTestDatabase.h"

#include <QFileInfo>
#include <QTextStream>

#include <gtest/gtest.h>

namespace qel::cli {
namespace {

// Fixture over a real test database. run feeds the given text to a command as standard input and
// keeps its output and error text in out and err for the checks.
class AdminCommands : public test::QelDatabaseTest {
protected:
    using Command = int (*)(const QStringList &, Io &, QTextStream &);

    // Each command takes its arguments, the output and error pair, and the input stream it reads
    // passwords from.
    int run(Command command, const QStringList &args, QString input)
    {
        return test::runCli(command, args, std::move(input), out, err);
    }

    QString out, err;
};

TEST_F(AdminCommands, AnAdministratorAddsAnOperatorWhoThenChangesTheirPassword)
{
    const QString admin = QString::fromLatin1(test::kAdminPassword);
    // Input lines are read in order: first the password for the --as operator, then the new
    // operator's password.
    ASSERT_EQ(run(runOperatorsWithInput,
                  {"add", "--as", "ADMIN", "--name", "Ana Lima", "--login", "analima", "--level", "3"},
                  admin + "\nsegredo1\n"),
              0)
        << err.toStdString();
    ASSERT_EQ(run(runOperatorsWithInput, {"list", "--as", "ADMIN"}, admin + "\n"), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("Ana Lima\tanalima\tOperador")) << out.toStdString();
    EXPECT_FALSE(out.contains("segredo1"));

    // passwd reads the current password, then the new one.
    EXPECT_EQ(run(runOperatorsWithInput, {"passwd", "analima"}, "segredo1\nnovasenha\n"), 0) << err.toStdString();
    // Fails because the old password no longer matches after the change above.
    EXPECT_NE(run(runOperatorsWithInput, {"passwd", "analima"}, "segredo1\noutra\n"), 0);
    EXPECT_EQ(run(runOperatorsWithInput, {"passwd", "analima"}, "novasenha\noutra1\n"), 0) << err.toStdString();
}

// The command line has the rights of the window that does the same work, and
// a refusal never repeats the password it was given.
// A password the login window cannot take (it holds ten characters) would
// lock the administrator out of the window.
TEST_F(AdminCommands, DbInitRefusesAnAdministratorPasswordTheLoginWindowCannotTake)
{
    // home is the fixture's temporary directory. A successful init is what creates the database
    // file.
    const QString path = home.path() + "novo.fdb";
    QString o, e;
    QTextStream os(&o), es(&e);
    Io io{os, es};
    // Eleven characters is one over the limit. Exit code 2 marks the refusal, and nothing is
    // created on disk.
    EXPECT_EQ(runDb({"init", "--path", path, "--admin-password", "12345678901"}, io), 2);
    es.flush();
    EXPECT_TRUE(e.contains("at most 10 characters")) << e.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    // Ten characters is the most the login window takes, so this password is accepted and the file
    // appears.
    EXPECT_EQ(runDb({"init", "--path", path, "--admin-password", "1234567890"}, io), 0);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(AdminCommands, RightsAreCheckedAndPasswordsNeverEchoed)
{
    // Level 3 lists as "Operador". Sara at level 2 may read history, but neither of the two may
    // list operators.
    addOperator("Olga", "olga", "senha-op", 3);
    addOperator("Sara", "sara", "senha-sup", 2);

    EXPECT_NE(run(runOperatorsWithInput, {"list", "--as", "olga"}, "senha-op\n"), 0);
    EXPECT_NE(run(runOperatorsWithInput, {"list", "--as", "sara"}, "senha-sup\n"), 0);
    // Without --as no operator is named, so the command refuses whatever password is given.
    EXPECT_NE(run(runOperatorsWithInput, {"list"}, "x\n"), 0);
    EXPECT_NE(
        run(runOperatorsWithInput, {"add", "--as", "sara", "--name", "Novo", "--login", "novo"}, "senha-sup\nabcd\n"),
        0);
    // A wrong password fails, and the error text must not contain that password.
    EXPECT_NE(run(runOperatorsWithInput, {"list", "--as", "ADMIN"}, "errada-123\n"), 0);
    EXPECT_FALSE(err.contains("errada-123")) << err.toStdString();

    EXPECT_NE(run(runHistoryWithInput, {"--as", "olga"}, "senha-op\n"), 0);
    // History also needs --as. A correct password alone is not enough.
    EXPECT_NE(run(runHistoryWithInput, {}, "senha-sup\n"), 0);
    EXPECT_EQ(run(runHistoryWithInput, {"--as", "sara"}, "senha-sup\n"), 0) << err.toStdString();
}

TEST_F(AdminCommands, HistoryExportsTheWindowsList)
{
    // The comma and quotes in the name check that CSV and HTML escape the data.
    const int client = addClient("Loja, \"Centro\"", "Ana");
    // Action 66 is the one whose name the last CSV line is checked for.
    addHistory(QDateTime::currentDateTime(), client, 1, 66, client);
    const QString admin = QString::fromLatin1(test::kAdminPassword);

    ASSERT_EQ(run(runHistoryWithInput, {"--as", "ADMIN", "--csv"}, admin + "\n"), 0) << err.toStdString();
    // The CSV starts with a byte-order mark and uses CR LF line ends. mid(1) drops the mark before
    // splitting.
    ASSERT_TRUE(out.startsWith(QChar(0xFEFF)));
    const QStringList lines = out.mid(1).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << out.toStdString();
    EXPECT_TRUE(lines.back().contains(QStringLiteral("Recepção configurações"))) << lines.back().toStdString();

    ASSERT_EQ(run(runHistoryWithInput, {"--as", "ADMIN", "--html", "--client", QString::number(client)}, admin + "\n"),
              0);
    EXPECT_TRUE(out.contains("<table")) << out.toStdString();
    // If the quotes were escaped, a literal quote cannot sit right before a closing tag.
    EXPECT_FALSE(out.contains("\"Centro\"<")); // quotes escaped where they are data

    // A --from value that is not a date is a usage error, exit code 2.
    EXPECT_EQ(run(runHistoryWithInput, {"--as", "ADMIN", "--from", "ontem"}, admin + "\n"), 2);
}

// The panel takes its remote-access password as six digits; the client
// window's message says so.
struct PanelPasswordCase {
    const char *name;
    const char *password;
    // 0 when the client is added, 1 when the panel password is refused.
    int exitCode;
};
// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const PanelPasswordCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClientsAddPanelPassword : public AdminCommands, public ::testing::WithParamInterface<PanelPasswordCase> {};

TEST_P(ClientsAddPanelPassword, IsExactlySixDigits)
{
    const PanelPasswordCase &c = GetParam();
    const QString password = QString::fromUtf8(c.password);
    // Input is the administrator's password, then the panel password twice, as entry and
    // confirmation.
    EXPECT_EQ(run(runClientsWithInput,
                  {"add", "--as", "ADMIN", "--description", "Loja", "--client", "Maria", "--model", "52"},
                  QString::fromLatin1(test::kAdminPassword) + "\n" + password + "\n" + password + "\n"),
              c.exitCode)
        << err.toStdString();
    // A refused password must leave no client row behind.
    if (c.exitCode == 0) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), 1);
    } else {
        EXPECT_TRUE(err.contains(QStringLiteral("Nova senha necessita de 6 dígitos"))) << err.toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientsAddPanelPassword,
    ::testing::Values(PanelPasswordCase{"Letters", "abcdef", 1}, PanelPasswordCase{"InnerSpace", "12 456", 1},
                      PanelPasswordCase{"AccentedLetters", "çççççç", 1},
                      PanelPasswordCase{"HexadecimalDigit", "40261A", 1},
                      PanelPasswordCase{"NonAsciiDigits", "١٢٣٤٥٦", 1}, PanelPasswordCase{"LeadingZero", "012345", 0}),
    [](const ::testing::TestParamInfo<PanelPasswordCase> &info) { return std::string(info.param.name); });

// qelctl db init in a program directory of its own, with no database yet.
class DbInit : public ::testing::Test {
protected:
    // Clears the previous capture so each call's output stands alone, and flushes the streams
    // before the caller reads them.
    int init()
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        Io io{o, e};
        // Without --path, init uses the program directory, which is where the refusal test looks
        // for QELDADOS.FDB.
        const int code = runDb({"init", "--admin-password", test::kAdminPassword}, io);
        o.flush();
        e.flush();
        return code;
    }

    // A later command finds the database the way every command does.
    int listOperators()
    {
        QString input = QString::fromLatin1(test::kAdminPassword) + "\n";
        QString o, e;
        QTextStream os(&o), es(&e), in(&input);
        Io io{os, es};
        // Runs in the same home, so it finds the database only if init left settings that lead to
        // it.
        const int code = runOperatorsWithInput({"list", "--as", "ADMIN"}, io, in);
        es.flush();
        EXPECT_EQ(code, 0) << e.toStdString();
        return code;
    }

    test::TempHome home;
    QString out, err;
};

// Without [BD] Local=1 the program and every later command look for a server;
// the settings file keeps everything else, CR LF line ends included.
struct LocalSettingCase {
    const char *name;
    const char *before; // nullptr: no settings file
    const char *after;
};
void PrintTo(const LocalSettingCase &c, std::ostream *os)
{
    *os << c.name;
}

class DbInitLocalSetting : public DbInit, public ::testing::WithParamInterface<LocalSettingCase> {};

TEST_P(DbInitLocalSetting, IsWrittenSoThatLaterCommandsFindTheFile)
{
    const LocalSettingCase &c = GetParam();
    if (c.before)
        home.write("Qeltrix.INI", c.before);
    ASSERT_EQ(init(), 0) << err.toStdString();
    EXPECT_EQ(home.read("Qeltrix.INI"), QByteArray(c.after));
    // Output mentions "Local=1" only when init had to change the settings file.
    EXPECT_EQ(out.contains("Local=1"), QByteArray(c.before) != QByteArray(c.after)) << out.toStdString();
    listOperators();
}

// The key is added to an existing [BD] before the blank line and the next section. A missing
// section is appended after a blank line. A key already set, even with other case and spaces,
// leaves the file byte for byte as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbInitLocalSetting,
    ::testing::Values(LocalSettingCase{"NoSettingsFile", nullptr, "[BD]\r\nLocal=1\r\n"},
                      LocalSettingCase{"NoDatabaseSection", "; Qeltrix\r\n[Interface]\r\nLinguagem=PTB\r\n",
                                       "; Qeltrix\r\n[Interface]\r\nLinguagem=PTB\r\n\r\n[BD]\r\nLocal=1\r\n"},
                      LocalSettingCase{
                          "DatabaseSectionWithoutTheKey",
                          "[BD]\r\nAlias=QELTRIX\r\n\r\n; modem\r\n[MODEM]\r\nRESETCMD=ATZ^M\r\n",
                          "[BD]\r\nAlias=QELTRIX\r\nLocal=1\r\n\r\n; modem\r\n[MODEM]\r\nRESETCMD=ATZ^M\r\n"},
                      LocalSettingCase{"AlreadyLocal", "[BD]\r\nlocal = 1\r\n", "[BD]\r\nlocal = 1\r\n"}),
    [](const ::testing::TestParamInfo<LocalSettingCase> &info) { return std::string(info.param.name); });

// A desk whose settings name a database server keeps them; it is told the
// line to add instead.
TEST_F(DbInit, RefusesWhenTheSettingsNameAServer)
{
    // Local=0 together with a Server names a server, so init exits with 1, keeps the file
    // unchanged and creates no database.
    const QByteArray settings = "[BD]\r\nLocal=0\r\nServer=\\\\dbhost\r\n";
    home.write("Qeltrix.INI", settings);
    EXPECT_EQ(init(), 1);
    EXPECT_TRUE(err.contains("\"Local=1\" under [BD]")) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.file("QELDADOS.FDB")));
    EXPECT_EQ(home.read("Qeltrix.INI"), settings);
}

} // namespace
} // namespace qel::cli
