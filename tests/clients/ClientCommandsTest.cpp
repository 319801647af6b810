// qelctl clients on a real database, through the same core as the windows.

#include "cli/ClientCommands.h"
#include "base/CredentialCipher.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "clients/ClientRegister.h"
#include "clients/ClientsInUse.h"
#include "clients/ReceiverRegister.h"

#include "support/QelTestDatabase.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace qel::cli {
namespace {

// Drives the qelctl clients subcommands (add, show, list, remove) through runClientsWithInput
// against a test database, the same path the client windows use. Passwords are fed as lines of a
// simulated stdin, and stdout and stderr are captured into out and err. Each call to run clears
// both buffers, so a check reads only the text of the latest command. Two parameterized suites
// cover the rest: every refused add must leave QELCLIENTE empty, and list and show must accept
// only operators of supervisor level or above.
class ClientCommands : public test::QelDatabaseTest {
protected:
    int run(const QStringList &args, const QString &input = QString())
    {
        out.clear();
        err.clear();
        // QTextStream needs a modifiable QString to read from, and input is a const reference, so
        // the text is copied first.
        QString stdinText = input;
        QTextStream o(&out), e(&err), in(&stdinText);
        Io io{o, e};
        const int code = runClientsWithInput(args, io, in);
        // The streams buffer their writes, so they are flushed before returning; otherwise out and
        // err could still be empty when the test reads them.
        o.flush();
        e.flush();
        return code;
    }

    // Stdin for add: the operator's login password, then the panel password twice, once as the new
    // password and once as its confirmation. For example, the default gives the admin password,
    // then 123456 on two lines; an empty panel gives two blank lines.
    QString passwords(const char *panel = "123456") const
    {
        return QString::fromLatin1(test::kAdminPassword) + "\n" + panel + "\n" + panel + "\n";
    }

    // Stdin for commands that only ask for the operator's login password.
    static QString adminPassword() { return QString::fromLatin1(test::kAdminPassword) + "\n"; }

    QString out, err;
};

TEST_F(ClientCommands, AddStoresEveryFieldAndShowNeverRevealsThePassword)
{
    ASSERT_TRUE(salvaReceptor(db(), ReceptorIp{0, "Central d'Oeste", "10.0.0.1", 9010}));
    ASSERT_EQ(run({"add",
                   "--as",
                   "ADMIN",
                   "--description",
                   "Loja",
                   "--client",
                   "Maria",
                   "--model",
                   "52",
                   "--state",
                   "rs",
                   "--account",
                   "b12f",
                   "--receiver",
                   "Central d'Oeste",
                   "--mac",
                   "ab:cd:ef:01:02:03",
                   "--phone",
                   "3333:1",
                   "--phone",
                   "1111",
                   "--company-code",
                   "12345",
                   "--host",
                   "127.0.0.1",
                   "--port",
                   "19009"},
                  passwords()),
              0)
        << err.toStdString();
    // The first stored client gets code 1.
    auto loaded = CarregaCliente(db(), 1);
    ASSERT_TRUE(loaded);
    // Lower-case state, account and MAC come back upper-cased.
    EXPECT_EQ(loaded->uf, "RS");
    EXPECT_EQ(loaded->conta, "B12F");
    EXPECT_EQ(loaded->receptor, 1);
    EXPECT_EQ(loaded->mac, "AB:CD:EF:01:02:03");
    EXPECT_EQ(loaded->host, "127.0.0.1");
    EXPECT_EQ(loaded->porta, 19009);
    // "3333:1" carries a kind after the colon and "1111" has none, which gives kind 0; the loaded
    // phones come back ordered by number.
    EXPECT_EQ(loaded->fones, (QList<FoneEntry>{{"1111", 0}, {"3333", 1}}));
    // Only the enciphered form of the panel password is stored.
    EXPECT_EQ(loaded->senhaGuardada, EncryptCredential("123456"));
    // The add also creates one CONFIGQEL row and one history row of event 16 for item 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONFIGQEL WHERE QELCLIENTE_QELCODIGO = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORICO WHERE HST_EVENTO = 16 AND HST_CODITEM = 1"), 1);

    ASSERT_EQ(run({"show", "1", "--as", "ADMIN"}, adminPassword()), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("account: B12F"));
    // show reports only whether a password is set, never the plain text or the ciphertext.
    EXPECT_TRUE(out.contains("panel password: set"));
    EXPECT_FALSE(out.contains("123456"));
    EXPECT_FALSE(out.contains(EncryptCredential("123456")));

    ASSERT_EQ(run({"list", "--as", "ADMIN"}, adminPassword()), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("1\tLoja\tMaria\tN"));
}

// Describes one refused add. The pairs in extra replace or extend the base arguments, the panel
// password is typed twice, and the exit code and a fragment of err are expected.
struct RefusedAdd {
    const char *why;
    QStringList extra;
    const char *panelPassword;
    int exitCode;
    const char *message;
};

// Lets gtest name each case by its why text.
void PrintTo(const RefusedAdd &c, std::ostream *os)
{
    *os << c.why;
}

class ClientCommandRefusals : public ClientCommands, public ::testing::WithParamInterface<RefusedAdd> {};

TEST_P(ClientCommandRefusals, NothingIsStored)
{
    const RefusedAdd c = GetParam();
    QStringList args{"add", "--as", "ADMIN", "--description", "Loja", "--client", "Maria", "--model", "52"};
    // Flag and value are read in pairs. An odd last element is skipped because i + 1 must stay
    // below size. A flag already present gets its value replaced (for example --model 52 becomes
    // 37); a new flag is appended with its value.
    for (qsizetype i = 0; i + 1 < c.extra.size(); i += 2) {
        const qsizetype at = args.indexOf(c.extra[i]);
        if (at >= 0)
            args[at + 1] = c.extra[i + 1];
        else
            args << c.extra[i] << c.extra[i + 1];
    }
    EXPECT_EQ(run(args, passwords(c.panelPassword)), c.exitCode);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    // Whatever the reason for the refusal, no client row may be written.
    EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), 0);
}

// In these cases, options whose values are rejected by parsing (account, state, port, description
// length) exit with 2, while refusals by the client rules, password, MAC, model list or receiver
// lookup exit with 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientCommandRefusals,
    ::testing::Values(RefusedAdd{"letter A in the account", {"--account", "A1"}, "123456", 2, "--account"},
                      RefusedAdd{"unknown state", {"--state", "XX"}, "123456", 2, "--state"},
                      RefusedAdd{"port out of range", {"--port", "70000"}, "123456", 2, "--port"},
                      RefusedAdd{
                          "description too long", {"--description", QString(41, 'x')}, "123456", 2, "at most 40"},
                      RefusedAdd{"no panel password", {}, "", 1, "Informe a senha de acesso a central"},
                      RefusedAdd{"short panel password", {}, "12345", 1, "Nova senha necessita de 6 dígitos"},
                      RefusedAdd{"partial MAC", {"--mac", "AB:CD"}, "123456", 1, "Informe MAC corretamente"},
                      RefusedAdd{"model not offered", {"--model", "37"}, "123456", 1, "--model is one of"},
                      RefusedAdd{"unknown receiver", {"--receiver", "None"}, "123456", 1, "no IP receiver"}));

TEST_F(ClientCommands, OperatorWithoutRightsOrWrongPasswordIsRefused)
{
    // Ana is level 3, below what the client commands accept, so her correct password is still
    // refused.
    addOperator("Ana", "ana", "Senha1", 3);
    const QStringList args{"add", "--as", "ana", "--description", "Loja", "--client", "Maria", "--model", "52"};
    EXPECT_EQ(run(args, "Senha1\n123456\n123456\n"), 1);
    EXPECT_EQ(run({"add", "--as", "ADMIN", "--description", "Loja", "--client", "Maria", "--model", "52"},
                  "wrong\n123456\n123456\n"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), 0);
}

TEST_F(ClientCommands, RemoveRefusesAClientOpenOnAnyDesk)
{
    ASSERT_EQ(run({"add", "--as", "ADMIN", "--description", "Loja", "--client", "Maria", "--model", "52"}, passwords()),
              0)
        << err.toStdString();
    // Marks client 1 as open for operator 1; removal must fail while the mark stands and succeed
    // once it is released.
    ASSERT_TRUE(MarcaClienteEmUso(db(), 1, 1));
    EXPECT_EQ(run({"remove", "1", "--as", "ADMIN"}, adminPassword()), 1);
    EXPECT_TRUE(err.contains(Translate("Informações de cliente em edição não podem ser removidas")));
    ASSERT_TRUE(LiberaClienteEmUso(db(), 1, 1));
    EXPECT_EQ(run({"remove", "1", "--as", "ADMIN"}, adminPassword()), 0) << err.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), 0);
    // A successful removal records one history row of event 17.
    EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORICO WHERE HST_EVENTO = 17"), 1);
}

// Reading the register needs the same operator as the client windows: a
// supervisor (level 2) or an administrator.
struct ReadLogin {
    const char *why;
    QStringList args;
    // Sent as a single stdin line, even when empty.
    const char *password;
    int exitCode;
    const char *message; // in err; empty: the client is listed or shown
};

void PrintTo(const ReadLogin &c, std::ostream *os)
{
    *os << c.why;
}

class ClientReadLogin : public ClientCommands, public ::testing::WithParamInterface<ReadLogin> {};

TEST_P(ClientReadLogin, ListAndShowNeedAnOperatorOfTheClientWindows)
{
    const ReadLogin c = GetParam();
    ASSERT_EQ(run({"add", "--as", "ADMIN", "--description", "Loja", "--client", "Maria", "--model", "52"}, passwords()),
              0)
        << err.toStdString();
    // Bruno is level 2, a supervisor, and is allowed; Ana is level 3 and is refused.
    addOperator("Bruno", "bruno", "Senha2", 2);
    addOperator("Ana", "ana", "Senha1", 3);
    EXPECT_EQ(run(c.args, QString::fromUtf8(c.password) + "\n"), c.exitCode) << err.toStdString();
    const QString message = QString::fromUtf8(c.message);
    if (message.isEmpty()) {
        EXPECT_TRUE(out.contains("Loja")) << out.toStdString();
    } else {
        EXPECT_TRUE(err.contains(message)) << err.toStdString();
        EXPECT_FALSE(out.contains("Loja")) << "the register was shown: " << out.toStdString();
    }
    // Every string contains the empty string, so the check only applies when a password was
    // actually given.
    EXPECT_FALSE(err.contains(QString::fromUtf8(c.password)) && *c.password) << "the password was echoed";
}

// Without --as the command exits with 2 before any login. A known operator without rights gets
// exit 1, and a wrong password or unknown login gets an error prefixed with that login.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientReadLogin,
    ::testing::Values(
        ReadLogin{"list by a supervisor", {"list", "--as", "bruno"}, "Senha2", 0, ""},
        ReadLogin{"show by a supervisor", {"show", "1", "--as", "bruno"}, "Senha2", 0, ""},
        ReadLogin{"list without --as", {"list"}, "", 2, "list needs --as"},
        ReadLogin{"show without --as", {"show", "1"}, "", 2, "show needs --as"},
        ReadLogin{"list by an installer", {"list", "--as", "ana"}, "Senha1", 1, "não possui autorização"},
        ReadLogin{"show by an installer", {"show", "1", "--as", "ana"}, "Senha1", 1, "não possui autorização"},
        ReadLogin{"wrong password", {"list", "--as", "bruno"}, "Senha1", 1, "qelctl clients: bruno: "},
        ReadLogin{"unknown login", {"show", "1", "--as", "nobody"}, "Senha9", 1, "qelctl clients: nobody: "}));

} // namespace
} // namespace qel::cli
