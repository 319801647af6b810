// qelctl operators and qelctl history on a real database, run in-process.
#include "cli/DbCommands.h"
#include "cli/HistoryCommands.h"
#include "cli/OperatorCommands.h"

#include "QelTestDatabase.h"

#include <QFileInfo>
#include <QTextStream>

#include <gtest/gtest.h>

namespace qel::cli {
namespace {

class AdminCommands : public test::QelDatabaseTest {
protected:
    using Command = int (*)(const QStringList &, Io &, QTextStream &);

    int run(Command command, const QStringList &args, QString input)
    {
        out.clear();
        err.clear();
        QTextStream in(&input);
        QTextStream o(&out), e(&err);
        Io io{o, e};
        const int code = command(args, io, in);
        o.flush();
        e.flush();
        return code;
    }

    QString out, err;
};

TEST_F(AdminCommands, AnAdministratorAddsAnOperatorWhoThenChangesTheirPassword)
{
    const QString admin = QString::fromLatin1(test::kAdminPassword);
    ASSERT_EQ(run(runOperatorsWithInput, {"add", "--as", "ADMIN", "--name", "Ana Lima", "--login", "analima", "--level",
                                          "3"},
                  admin + "\nsegredo1\n"),
              0)
        << err.toStdString();
    ASSERT_EQ(run(runOperatorsWithInput, {"list", "--as", "ADMIN"}, admin + "\n"), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("Ana Lima\tanalima\tOperador")) << out.toStdString();
    EXPECT_FALSE(out.contains("segredo1"));

    EXPECT_EQ(run(runOperatorsWithInput, {"passwd", "analima"}, "segredo1\nnovasenha\n"), 0) << err.toStdString();
    EXPECT_NE(run(runOperatorsWithInput, {"passwd", "analima"}, "segredo1\noutra\n"), 0);
    EXPECT_EQ(run(runOperatorsWithInput, {"passwd", "analima"}, "novasenha\noutra1\n"), 0) << err.toStdString();
}

// The command line has the rights of the window that does the same work, and
// a refusal never repeats the password it was given.
// A password the login window cannot take (it holds ten characters) would
// lock the administrator out of the window.
TEST_F(AdminCommands, DbInitRefusesAnAdministratorPasswordTheLoginWindowCannotTake)
{
    const QString path = home.path() + "novo.fdb";
    QString o, e;
    QTextStream os(&o), es(&e);
    Io io{os, es};
    EXPECT_EQ(runDb({"init", "--path", path, "--admin-password", "12345678901"}, io), 2);
    es.flush();
    EXPECT_TRUE(e.contains("at most 10 characters")) << e.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(runDb({"init", "--path", path, "--admin-password", "1234567890"}, io), 0);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(AdminCommands, RightsAreCheckedAndPasswordsNeverEchoed)
{
    addOperator("Olga", "olga", "senha-op", 3);
    addOperator("Sara", "sara", "senha-sup", 2);

    EXPECT_NE(run(runOperatorsWithInput, {"list", "--as", "olga"}, "senha-op\n"), 0);
    EXPECT_NE(run(runOperatorsWithInput, {"list", "--as", "sara"}, "senha-sup\n"), 0);
    EXPECT_NE(run(runOperatorsWithInput, {"list"}, "x\n"), 0);
    EXPECT_NE(run(runOperatorsWithInput,
                  {"add", "--as", "sara", "--name", "Novo", "--login", "novo"}, "senha-sup\nabcd\n"),
              0);
    EXPECT_NE(run(runOperatorsWithInput, {"list", "--as", "ADMIN"}, "errada-123\n"), 0);
    EXPECT_FALSE(err.contains("errada-123")) << err.toStdString();

    EXPECT_NE(run(runHistoryWithInput, {"--as", "olga"}, "senha-op\n"), 0);
    EXPECT_NE(run(runHistoryWithInput, {}, "senha-sup\n"), 0);
    EXPECT_EQ(run(runHistoryWithInput, {"--as", "sara"}, "senha-sup\n"), 0) << err.toStdString();
}

TEST_F(AdminCommands, HistoryExportsTheWindowsList)
{
    const int client = addClient("Loja, \"Centro\"", "Ana");
    addHistory(QDateTime::currentDateTime(), client, 1, 66, client);
    const QString admin = QString::fromLatin1(test::kAdminPassword);

    ASSERT_EQ(run(runHistoryWithInput, {"--as", "ADMIN", "--csv"}, admin + "\n"), 0) << err.toStdString();
    ASSERT_TRUE(out.startsWith(QChar(0xFEFF)));
    const QStringList lines = out.mid(1).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << out.toStdString();
    EXPECT_TRUE(lines.back().contains(QStringLiteral("Recepção configurações"))) << lines.back().toStdString();

    ASSERT_EQ(run(runHistoryWithInput, {"--as", "ADMIN", "--html", "--client", QString::number(client)}, admin + "\n"),
              0);
    EXPECT_TRUE(out.contains("<table")) << out.toStdString();
    EXPECT_FALSE(out.contains("\"Centro\"<")); // quotes escaped where they are data

    EXPECT_EQ(run(runHistoryWithInput, {"--as", "ADMIN", "--from", "ontem"}, admin + "\n"), 2);
}

} // namespace
} // namespace qel::cli
