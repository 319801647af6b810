// Login checks, rights and the operator register on a real database.

#include "base/CredentialCipher.h"
#include "base/NameTables.h"
#include "history/HistoryNames.h"
#include "operators/OperatorRegister.h"
#include "operators/OperatorSession.h"
#include "widgets/Prompter.h"

#include "support/QelTestDatabase.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace qel {
namespace {

using test::kAdminPassword;

class Operators : public test::QelDatabaseTest {
protected:
    // A query error fails the test through the EXPECT, while a refused login is a successful
    // result holding no operator, returned as nullopt.
    std::optional<OperadorLogado> login(const QString &name, const QString &password)
    {
        auto result = ConfirmaLoginSenha(db(), name, password);
        EXPECT_TRUE(result) << result.errorMessage().toStdString();
        return result ? *result : std::nullopt;
    }

    // Returns the item codes of the HISTORICO rows for one event, in the order they were written;
    // the tests use 32 for a new operator, 33 for a delete and 34 for an edit.
    QList<int> historyOf(int action)
    {
        QList<int> items;
        auto rows = db::Query(db(), "SELECT HST_CODITEM FROM HISTORICO WHERE HST_EVENTO = ? ORDER BY HST_CODIGO")
                        .bind(action)
                        .rows();
        EXPECT_TRUE(rows);
        if (rows) {
            for (const QSqlRecord &r : *rows)
                items << r.value(0).toInt();
        }
        return items;
    }

    // Operator 1 is the seeded administrator, named as the author of every history entry these
    // tests write.
    const HistoryAuthor admin{1, 0};
};

struct LoginCase {
    const char *login;
    const char *password;
    bool accepted;
    // Printed by PrintTo so a failing case is named by its reason.
    const char *why;
};

void PrintTo(const LoginCase &c, std::ostream *os)
{
    *os << c.why;
}

class LoginChecks : public Operators, public ::testing::WithParamInterface<LoginCase> {
protected:
    void SetUp() override
    {
        Operators::SetUp();
        addOperator("Ana Lima", "analima", "Segredo1", 3);
        // This login and password hold a single quote, to show quotes are matched as plain text.
        addOperator("Aspas", "o'brien", "Quote'1", 2);
    }
};

TEST_P(LoginChecks, AcceptOrRefuse)
{
    const LoginCase c = GetParam();
    EXPECT_EQ(login(QString::fromUtf8(c.login), QString::fromUtf8(c.password)).has_value(), c.accepted);
}

// The administrator's login and password match in any letter case, while an ordinary operator's
// must match letter for letter. The login made of quotes and OR matches nobody, and an empty
// password never matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginChecks,
    ::testing::Values(LoginCase{"ADMIN", "Chave9", true, "administrator"},
                      LoginCase{"admin", "cHAVE9", true, "administrator in any case"},
                      LoginCase{"admin", "Chave", false, "administrator, wrong password"},
                      LoginCase{"analima", "Segredo1", true, "operator"},
                      LoginCase{"analima", "segredo1", false, "operator password letter for letter"},
                      LoginCase{"ANALIMA", "Segredo1", false, "operator login letter for letter"},
                      LoginCase{"ninguem", "Segredo1", false, "unknown login"},
                      LoginCase{"o'brien", "Quote'1", true, "quotes are plain text"},
                      LoginCase{"' OR '1'='1", "' OR '1'='1", false, "quotes cannot widen the query"},
                      LoginCase{"analima", "", false, "empty password"}, LoginCase{"", "", false, "both empty"}));

TEST_F(Operators, LoginKeepsNameCodeAndLevel)
{
    const int ana = addOperator("Ana Lima", "analima", "Segredo1", 3);
    const auto found = login("analima", "Segredo1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->nome, "Ana Lima");
    EXPECT_EQ(found->codigo, ana);
    EXPECT_EQ(found->perfil, 3);
    const auto administrator = login("Admin", "CHAVE9");
    ASSERT_TRUE(administrator);
    EXPECT_EQ(administrator->codigo, 1);
    // The administrator is operator 1 at level 1.
    EXPECT_EQ(administrator->perfil, 1);
}

TEST_F(Operators, AdminLoginFailsOnceOperatorOneHasAnotherLogin)
{
    // The special administrator login depends on operator 1 still having the login "admin"; after
    // renaming it to "chefe" only that login works.
    ASSERT_TRUE(db::Query(db(), "UPDATE USUARIO SET USU_LOGIN = 'chefe' WHERE USU_CODIGO = 1").exec());
    EXPECT_FALSE(login("ADMIN", kAdminPassword));
    EXPECT_TRUE(login("chefe", kAdminPassword));
}

TEST_F(Operators, AnOperatorStoredWithoutPasswordCannotLogInWithAnEmptyOne)
{
    // A row inserted directly with an empty password cannot be matched by an empty input, and
    // neither can operator 1 after its password is blanked.
    ASSERT_TRUE(db::Query(db(), "INSERT INTO USUARIO VALUES (50, 'Sem senha', 'semsenha', '', 3)").exec());
    EXPECT_FALSE(login("semsenha", ""));
    ASSERT_TRUE(db::Query(db(), "UPDATE USUARIO SET USU_SENHA = '' WHERE USU_CODIGO = 1").exec());
    EXPECT_FALSE(login("ADMIN", ""));
}

TEST(Rights, LevelsAgainstBounds)
{
    // A default operator counts as nobody logged in, which gives SemOperador instead of Recusada.
    const OperadorLogado nobody;
    const OperadorLogado administrador{"A", 1, 1};
    const OperadorLogado supervisor{"S", 2, 2};
    const OperadorLogado operador{"O", 3, 3};
    // Levels 1, 2 and 3 are administrator, supervisor and operator: Usuarios admits only level 1
    // here, Clientes admits levels 1 and 2 but not 3.
    EXPECT_TRUE(PossuiAutorizacao(administrador, access_bound::Usuarios));
    EXPECT_FALSE(PossuiAutorizacao(supervisor, access_bound::Usuarios));
    EXPECT_TRUE(PossuiAutorizacao(supervisor, access_bound::Clientes));
    EXPECT_FALSE(PossuiAutorizacao(operador, access_bound::Clientes));
    EXPECT_EQ(verificaAutorizacao(supervisor, access_bound::Usuarios), Autorizacao::Recusada);
    EXPECT_EQ(verificaAutorizacao(nobody, access_bound::Clientes), Autorizacao::SemOperador);
    EXPECT_EQ(verificaAutorizacao(administrador, access_bound::Clientes), Autorizacao::Permitida);
}

struct SaveCase {
    // The edit, with the fault code and message the save must fail with.
    OperatorEdit edit;
    int fault;
    const char *message;
};

void PrintTo(const SaveCase &c, std::ostream *os)
{
    *os << c.message;
}

class SaveValidation : public Operators, public ::testing::WithParamInterface<SaveCase> {};

// "Ana Lima" with the login "analima" exists.
TEST_P(SaveValidation, RefusedWithItsMessageAndNothingStored)
{
    addOperator("Ana Lima", "analima", "Segredo1", 3);
    // Besides failing, the save must leave USUARIO as it was and write no history.
    const int before = count("SELECT COUNT(*) FROM USUARIO");
    const SaveCase c = GetParam();
    auto saved = SalvaEdicao(db(), admin, c.edit);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().code, c.fault);
    EXPECT_EQ(saved.error().message, QString::fromUtf8(c.message));
    EXPECT_EQ(count("SELECT COUNT(*) FROM USUARIO"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORICO"), 0);
}

// Code 0 in an edit means a new operator. Fields are trimmed before the length rules, so " abc "
// has 3 characters and " 123 " too. The in-use check ignores letter case: "AnaLima" and, for
// operator 1, "ANALIMA" both clash with the stored "analima".
INSTANTIATE_TEST_SUITE_P(
    Rules, SaveValidation,
    ::testing::Values(SaveCase{{0, "   ", "novologin", "1234", 3}, FaultNome, "Informe um nome para o usuário"},
                      SaveCase{{0, "Bruno", " abc ", "1234", 3},
                               FaultLogin,
                               "Informe um identificador contendo pelo menos 4 caracteres para login do usuário"},
                      SaveCase{{0, "Bruno", "bruno", " 123 ", 3},
                               FaultSenha,
                               "Informe uma senha contendo pelo menos 4 caracteres para o usuário"},
                      SaveCase{{0, "Bruno", "AnaLima", "1234", 3},
                               FaultLoginEmUso,
                               "Este login já está sendo usado por outro usuário"},
                      SaveCase{{1, "Administrador", "ANALIMA", "1234", 1},
                               FaultLoginEmUso,
                               "Este login já está sendo usado por outro usuário"}));

TEST_F(Operators, NewOperatorIsStoredTrimmedAndEncipheredWithHistory32)
{
    // Name, login and password all carry blanks and are stored trimmed; the password is stored as
    // EncryptCredential of the trimmed text.
    auto saved = SalvaEdicao(db(), admin, OperatorEdit{0, "  Bruno Reis ", " bruno ", " abcd ", 2});
    ASSERT_TRUE(saved) << saved.errorMessage().toStdString();
    auto row = db::Query(db(), "SELECT USU_NOME, USU_LOGIN, USU_SENHA, USU_PERFIL FROM USUARIO WHERE USU_CODIGO = ?")
                   .bind(*saved)
                   .firstRow();
    ASSERT_TRUE(row && row->has_value());
    EXPECT_EQ((*row)->value(0).toString(), "Bruno Reis");
    EXPECT_EQ((*row)->value(1).toString(), "bruno");
    EXPECT_EQ((*row)->value(2).toString(), EncryptCredential("abcd"));
    EXPECT_NE((*row)->value(2).toString(), "abcd");
    EXPECT_EQ((*row)->value(3).toInt(), 2);
    // The event 32 entry records the new operator's code as its item.
    EXPECT_EQ(historyOf(32), QList<int>{*saved});
    EXPECT_TRUE(login("bruno", "abcd"));

    // Editing keeps the code, may keep its own login in other letters, and is
    // recorded as 34.
    auto loaded = CarregaItem(db(), *saved);
    ASSERT_TRUE(loaded);
    // Loading gives back the deciphered password, so saving the loaded edit keeps it unchanged.
    EXPECT_EQ(loaded->senha, "abcd");
    // Only the operator's own row holds "bruno", so this case change is allowed.
    loaded->login = "BRUNO";
    loaded->perfil = 4;
    ASSERT_TRUE(SalvaEdicao(db(), admin, *loaded));
    EXPECT_EQ(historyOf(34), QList<int>{*saved});
    EXPECT_EQ(count("SELECT COUNT(*) FROM USUARIO WHERE USU_LOGIN = 'BRUNO' AND USU_PERFIL = 4"), 1);
}

TEST_F(Operators, TheLastAdministratorCanNeitherGoNorBeDemoted)
{
    // Operator 1 is the only level-1 operator, so it may not be deleted.
    auto refused = podeApagarUsuario(db(), 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, FaultUltimoAdministrador);
    EXPECT_EQ(refused.error().message, "Este usuário não pode ser excluido pois é necessário pelo menos um usuário "
                                       "com perfil administrador.");
    // ApagaUsuario itself refuses too, not only the pre-check.
    EXPECT_FALSE(ApagaUsuario(db(), admin, 1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM USUARIO WHERE USU_CODIGO = 1"), 1);

    auto loaded = CarregaItem(db(), 1);
    ASSERT_TRUE(loaded);
    loaded->perfil = 2;
    // Lowering the last administrator to level 2 is refused with the same fault; the count query
    // below reads back the stored level, still 1.
    auto demoted = SalvaEdicao(db(), admin, *loaded);
    ASSERT_FALSE(demoted);
    EXPECT_EQ(demoted.error().code, FaultUltimoAdministrador);
    EXPECT_EQ(count("SELECT USU_PERFIL FROM USUARIO WHERE USU_CODIGO = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORICO"), 0);
}

TEST_F(Operators, OneOfTwoAdministratorsMayGoAndIsStillNamedInTheHistory)
{
    const int second = addOperator("Carla Admin", "carla", "1234", 1);
    // On success the pre-check returns the operator's name, which builds the confirmation text.
    auto name = podeApagarUsuario(db(), second);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "Carla Admin");
    EXPECT_EQ(confirmaExclusaoText(*name), "Confirma exclusão de Carla Admin ?");
    ASSERT_TRUE(ApagaUsuario(db(), admin, second));
    EXPECT_EQ(count("SELECT COUNT(*) FROM USUARIO"), 1);
    EXPECT_EQ(historyOf(33), QList<int>{second});
    // The name still resolves after the row is gone, so history entries naming the operator keep a
    // name.
    EXPECT_EQ(NomeOperadorHistorico(db(), second), "Carla Admin");
    // Now operator 1 is the last one again.
    EXPECT_FALSE(podeApagarUsuario(db(), 1));
}

TEST_F(Operators, AFailedDeleteWritesNoHistory)
{
    // Nothing to delete: no removed name, no entry 33.
    const Status gone = ApagaUsuario(db(), admin, 777);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().message, "Não foi possível remover informações do usuário");
    EXPECT_EQ(count("SELECT COUNT(*) FROM DELHISTOR"), 0);
    EXPECT_EQ(historyOf(33), QList<int>{});
}

TEST_F(Operators, ListIsOrderedByNameWithoutPasswords)
{
    addOperator("Zeca", "zecaz", "1234", 4);
    addOperator("Bia", "biab", "1234", 2);
    auto list = listOperators(db());
    ASSERT_TRUE(list);
    // The seeded administrator plus the two added operators, sorted by name.
    ASSERT_EQ(list->size(), 3);
    EXPECT_EQ((*list)[0].nome, "Administrador");
    EXPECT_EQ((*list)[1].nome, "Bia");
    EXPECT_EQ((*list)[2].nome, "Zeca");
    // Level 4 is named "Monitor".
    EXPECT_EQ(OperatorLevelName((*list)[2].perfil), "Monitor");
}

TEST_F(Operators, PasswordChangeNeedsFourCharactersAndIsStoredEnciphered)
{
    const int ana = addOperator("Ana Lima", "analima", "Segredo1", 3);
    // " ab " trims to 2 characters, below the minimum of 4, and the old password must keep
    // working.
    const Status tooShort = TrocaSenha(db(), ana, " ab ");
    ASSERT_FALSE(tooShort);
    EXPECT_EQ(tooShort.error().code, FaultSenha);
    EXPECT_TRUE(login("analima", "Segredo1"));
    // Stored trimmed: "nova1" logs in and the old password no longer does.
    ASSERT_TRUE(TrocaSenha(db(), ana, " nova1 "));
    EXPECT_TRUE(login("analima", "nova1"));
    EXPECT_FALSE(login("analima", "Segredo1"));
    // No operator has code 999, so the change fails.
    EXPECT_FALSE(TrocaSenha(db(), 999, "nova1"));
}

} // namespace
} // namespace qel
