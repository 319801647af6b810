/*
 * Checks how the database name is put together from the [BD] settings and an optionally typed
 * server. Leading backslashes are stripped from a server, local, configured and advanced settings
 * are chosen between, and the host is split from a path. The parameterised cases each write their
 * own settings into a fresh temporary home before calling the function. Expected paths carry
 * "{HOME}" and "{COMPUTER}:" markers that are replaced at run time. The failure message is checked
 * for naming the server, and the network hint is dropped when that server is this computer.
 */
#include "db/DatabaseNames.h"

#include "base/Platform.h"
#include "support/DbTestSupport.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

struct StripCase {
    const char *text;
    const char *expected;
};

class RemoveBarrasIniciaisTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(RemoveBarrasIniciaisTest, DropsAtMostTwoLeadingBackslashes)
{
    EXPECT_EQ(RemoveBarrasIniciais(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().expected));
}

// At most two leading backslashes go: three leave one, backslashes inside the name stay, and empty
// stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveBarrasIniciaisTest,
                         ::testing::Values(StripCase{"\\\\SERVIDOR", "SERVIDOR"}, StripCase{"\\SERVIDOR", "SERVIDOR"},
                                           StripCase{"\\\\\\SERVIDOR", "\\SERVIDOR"}, StripCase{"SERVIDOR", "SERVIDOR"},
                                           StripCase{"SER\\VIDOR", "SER\\VIDOR"}, StripCase{"", ""}));

struct PathCase {
    const char *name;
    QStringList settings; // lines of [BD]
    const char *server;   // typed by the operator; empty for the configured one
    QString expected;     // "{HOME}" stands for the program directory
};

// Lets test names and failure output show the case name instead of the raw struct.
void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << c.name;
}

class CaminhoBaseDadosTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(CaminhoBaseDadosTest, BuildsTheDatabaseName)
{
    test::TempHome home;
    test::writeBdSettings(home, GetParam().settings);
    QString expected = GetParam().expected;
    expected.replace(QStringLiteral("{HOME}"), home.path());
    // With no computer name the expected host is the loopback address.
    expected.replace(QStringLiteral("{COMPUTER}:"),
                     ComputerName().isEmpty() ? QStringLiteral("127.0.0.1:") : ComputerName() + QLatin1Char(':'));
    EXPECT_EQ(CaminhoBaseDados(QString::fromUtf8(GetParam().server)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaminhoBaseDadosTest,
    ::testing::Values(
        PathCase{"Local", {"Local=1", "Server=\\\\OUTRO"}, "", "{HOME}QELDADOS.FDB"},
        PathCase{"LocalWinsOverATypedServer", {"Local=1"}, "OUTRO", "{HOME}QELDADOS.FDB"},
        PathCase{"Defaults", {}, "", "{COMPUTER}:QELTRIX"},
        PathCase{"ConfiguredServer", {"Server=\\\\BASE01", "Alias=CENTRAL"}, "", "BASE01:CENTRAL"},
        PathCase{"ThreeBackslashesKeepOne", {"Server=\\\\\\BASE01"}, "", "\\BASE01:QELTRIX"},
        PathCase{"TypedServerUnchanged", {"Server=\\\\BASE01"}, "\\\\OUTRO", "\\\\OUTRO:QELTRIX"},
        PathCase{"EmptyServerFallsBackToLoopback", {"Server="}, "", "127.0.0.1:QELTRIX"},
        PathCase{
            "Advanced", {"Adv=1", "AdvServer=\\\\db.example", "AdvPath=/dados/q.fdb"}, "", "db.example:/dados/q.fdb"},
        PathCase{"AdvancedEmptyGivesLoopback", {"Adv=1", "Server=\\\\BASE01"}, "", "127.0.0.1:QELTRIX"},
        PathCase{"AdvancedPathAlone", {"Adv=1", "AdvPath=outro:/x.fdb"}, "", "outro:/x.fdb"},
        PathCase{
            "AdvancedIgnoredForTypedServer", {"Adv=1", "AdvServer=X", "AdvPath=/p"}, "127.0.0.1", "127.0.0.1:QELTRIX"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ServerOfDatabaseName, SplitsHostFromPathButNotADriveLetter)
{
    EXPECT_EQ(serverOfDatabaseName("127.0.0.1/3051:/dados/q.fdb"), "127.0.0.1/3051");
    EXPECT_EQ(serverOfDatabaseName("BASE01:QELTRIX"), "BASE01");
    // A single letter before the colon is a drive, so there is no host. A path with no colon has
    // none either.
    EXPECT_EQ(serverOfDatabaseName("C:\\Qeltrix\\QELDADOS.FDB"), "");
    EXPECT_EQ(serverOfDatabaseName("/home/q/QELDADOS.FDB"), "");
}

TEST(MensagemFalhaServidor, NamesTheServerAndAsksAboutTheNetworkOnlyForAnotherComputer)
{
    test::TempHome home;
    test::writeBdSettings(home, {"Server=\\\\base01"});
    test::installLanguageFile(home);
    const QString configured = MensagemFalhaServidor();
    // The configured "base01" shows upper-cased and without backslashes, and lines are separated
    // by "\r".
    EXPECT_EQ(configured,
              QStringLiteral("Não foi possível conectar com o servidor de base de dados \"BASE01\"\r\r"
                             "Verifique se o gerenciador de base de dados está em execução no servidor \"BASE01\"\r"
                             "Verifique se é possível acessar o servidor \"BASE01\" em sua rede\r"
                             "Ou configure o nome do computador em que está instaldo o gerenciador de base de dados"));
    // Runs only when the computer has a name. Naming this computer leaves out the network line but
    // still quotes the name.
    if (!ComputerName().isEmpty()) {
        const QString own = MensagemFalhaServidor(ComputerName().toUpper());
        EXPECT_FALSE(own.contains(QStringLiteral("em sua rede")));
        EXPECT_TRUE(own.contains('"' + ComputerName().toUpper() + '"'));
    }
}

} // namespace
} // namespace qel
