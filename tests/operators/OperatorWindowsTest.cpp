// The login, change-password and operator windows driven through their
// widgets (offscreen), on a real database.

#include "operators/OperatorSession.h"
#include "operators/ui/TFormAcesso.h"
#include "operators/ui/TFormEdUsuario.h"
#include "operators/ui/TFormTrocaSenha.h"
#include "operators/ui/TFormUsuarios.h"

#include "support/QelTestDatabase.h"
#include "support/RecordingPrompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace qel {
namespace {

// Drives the login, change-password, operator edit and operator list windows through simulated
// keys and clicks on a test database, then checks focus, dialog results, stored rows and HISTORICO
// entries. Every window gets the prompter of one RecordingPrompter, so messages land in
// prompts.shown and yes/no questions in prompts.asked instead of blocking on a modal box.
// LoginWindow adds the operator "analima" and opens TFormAcesso before each test and destroys it
// before the base fixture's teardown. Answers to questions are set with answerAll before the
// action that asks them.
class OperatorWindows : public test::QelDatabaseTest {
protected:
    QString lastMessage() const { return prompts.lastShown(); }

    // What the windows showed, instead of boxes that wait for a click.
    test::RecordingPrompter prompts;
};

class LoginWindow : public OperatorWindows {
protected:
    void SetUp() override
    {
        OperatorWindows::SetUp();
        ana = addOperator("Ana Lima", "analima", "Segredo1", 3);
        form = std::make_unique<TFormAcesso>(db());
        form->setPrompter(prompts.prompter());
        form->show();
        // Keystrokes go to the focused widget and the tests check hasFocus, so the window must be
        // active before any typing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        // The form was built on db(), so it is destroyed first, while the base fixture's database
        // still exists.
        form.reset();
        OperatorWindows::TearDown();
    }

    // keyClicks sends one key event per character, so the edit's own filtering applies and text is
    // appended; setText is used where the field must be replaced.
    void type(QLineEdit *edit, const QString &text) { QTest::keyClicks(edit, text); }

    int ana = 0;
    std::unique_ptr<TFormAcesso> form;
};

TEST_F(LoginWindow, EnterInLoginMovesToPasswordAndEnterThereLogsIn)
{
    form->loginEdit()->setFocus();
    type(form->loginEdit(), "analima");
    // Return in the login field only moves focus to the password; the window must still be open
    // afterwards.
    QTest::keyClick(form->loginEdit(), Qt::Key_Return);
    EXPECT_TRUE(form->passwordEdit()->hasFocus());
    EXPECT_TRUE(form->isVisible());
    type(form->passwordEdit(), "Segredo1");
    QTest::keyClick(form->passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_TRUE(form->operador());
    EXPECT_EQ(form->operador()->codigo, ana);
    // A successful login shows nothing, so any recorded prompt here means a message was raised.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(LoginWindow, QuotesCannotBeTypedAndTrocarNeedsALogin)
{
    // Trocar stays disabled while the login is empty or blanks only.
    EXPECT_FALSE(form->trocarButton()->isEnabled());
    type(form->loginEdit(), "  ");
    EXPECT_FALSE(form->trocarButton()->isEnabled());
    type(form->loginEdit(), "a\"b'c");
    // The two quotes are dropped as typed, and the blanks typed before remain, giving "  abc".
    EXPECT_EQ(form->loginEdit()->text(), "  abc");
    EXPECT_TRUE(form->trocarButton()->isEnabled());
    type(form->passwordEdit(), "x'y\"z");
    EXPECT_EQ(form->passwordEdit()->text(), "xyz");
    EXPECT_EQ(form->passwordEdit()->echoMode(), QLineEdit::Password);
}

struct MessageCase {
    const char *login;
    const char *password;
    const char *message;
    // Which edit must hold focus, with all its text selected, after the error.
    bool focusOnLogin;
};

void PrintTo(const MessageCase &c, std::ostream *os)
{
    *os << c.message;
}

class LoginMessages : public LoginWindow, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(LoginMessages, FailingCheckShowsItsMessageAndKeepsTheWindow)
{
    const MessageCase c = GetParam();
    type(form->loginEdit(), c.login);
    type(form->passwordEdit(), c.password);
    // Each case must raise exactly one "Erro" message and leave the window open with no operator
    // set.
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Erro");
    EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8(c.message));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->operador());
    QLineEdit *focused = c.focusOnLogin ? form->loginEdit() : form->passwordEdit();
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_EQ(focused->selectedText(), focused->text());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, LoginMessages,
    ::testing::Values(MessageCase{"   ", "Segredo1", "Informe o nome do usuário", true},
                      MessageCase{"analima", "  ", "Informe a senha do usuário", false},
                      MessageCase{"analima", "segredo1", "Login inexistente ou senha incorreta", false},
                      MessageCase{"ninguem", "Segredo1", "Login inexistente ou senha incorreta", false}));

TEST_F(LoginWindow, EscCancels)
{
    QTest::keyClick(form->loginEdit(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(LoginWindow, TrocarStoresTheNewPasswordAndLogsIn)
{
    // The prompt returns " nova1 " with blanks; the later check logs in with "nova1", so the new
    // password is stored trimmed.
    form->setNewPasswordPrompt([](QWidget *) { return std::optional<QString>(" nova1 "); });
    type(form->loginEdit(), "analima");
    type(form->passwordEdit(), "Segredo1");
    QTest::mouseClick(form->trocarButton(), Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_TRUE(form->operador());
    EXPECT_EQ(form->operador()->codigo, ana);
    EXPECT_TRUE(ConfirmaLoginSenha(db(), "analima", "nova1").value().has_value());
    // A password change made from the login window writes no HISTORICO row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORICO"), 0);
}

TEST_F(LoginWindow, TrocarWithAWrongPasswordOrACancelChangesNothing)
{
    int asked = 0;
    // Returning an empty optional stands for the user cancelling the new-password prompt; asked
    // counts how often it was shown.
    form->setNewPasswordPrompt([&asked](QWidget *) {
        ++asked;
        return std::optional<QString>();
    });
    type(form->loginEdit(), "analima");
    type(form->passwordEdit(), "errada");
    QTest::mouseClick(form->trocarButton(), Qt::LeftButton);
    // With a wrong password the prompt is never shown, so the credentials are checked before
    // asking for a new one.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(lastMessage(), "Login inexistente ou senha incorreta");

    // setText replaces "errada"; typing would append to it.
    form->passwordEdit()->setText("Segredo1");
    QTest::mouseClick(form->trocarButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->operador());
    EXPECT_TRUE(ConfirmaLoginSenha(db(), "analima", "Segredo1").value().has_value());
}

TEST_F(OperatorWindows, ChangePasswordWindowWantsEqualFieldsOfFourCharacters)
{
    TFormTrocaSenha dialog;
    dialog.setPrompter(prompts.prompter());
    dialog.show();
    QTest::keyClicks(dialog.newEdit(), "abcd");
    QTest::keyClicks(dialog.confirmEdit(), "abce");
    // Different fields keep the window open without any message, unlike the length rule below.
    dialog.confirmar();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(prompts.shown.empty());

    dialog.newEdit()->setText("abc");
    dialog.confirmEdit()->setText("abc");
    dialog.confirmar();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(lastMessage(), "Informe uma senha contendo pelo menos 4 caracteres para o usuário");

    dialog.newEdit()->setText("abcd");
    dialog.confirmEdit()->setText("abcd");
    dialog.confirmar();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.novaSenha(), "abcd");
}

TEST_F(OperatorWindows, EditWindowShowsTheRuleAndFocusesItsField)
{
    // Operator 1 is the author recorded for the save.
    TFormEdUsuario editor(db(), HistoryAuthor{1, 0});
    editor.setPrompter(prompts.prompter());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(editor.levelBox()->currentText(), "Operador");
    EXPECT_EQ(editor.levelBox()->count(), 4);
    QTest::keyClicks(editor.nameEdit(), "Bruno");
    QTest::keyClicks(editor.loginEdit(), "bru");
    EXPECT_FALSE(editor.SalvaEdicao());
    EXPECT_EQ(prompts.shown.back().caption, "Erro");
    EXPECT_EQ(lastMessage(), "Informe um identificador contendo pelo menos 4 caracteres para login do usuário");
    EXPECT_TRUE(editor.loginEdit()->hasFocus());

    // Appended to the earlier "bru", the login becomes "bruno", which the query below looks up.
    QTest::keyClicks(editor.loginEdit(), "no");
    QTest::keyClicks(editor.passwordEdit(), "1234");
    editor.levelBox()->setCurrentIndex(1);
    ASSERT_TRUE(editor.SalvaEdicao());
    // count returns the single value selected, here the stored level: index 1 of the box is level
    // 2.
    EXPECT_EQ(count("SELECT USU_PERFIL FROM USUARIO WHERE USU_LOGIN = 'bruno'"), 2);

    // Loading shows the stored password masked.
    ASSERT_TRUE(editor.CarregaItem(editor.savedCode()));
    EXPECT_EQ(editor.passwordEdit()->text(), "1234");
    EXPECT_EQ(editor.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor.levelBox()->currentText(), "Supervisor");
}

TEST_F(OperatorWindows, ListDeletesOnlyAfterYesAndNeverTheLastAdministrator)
{
    const int bia = addOperator("Bia", "biab", "1234", 2);
    TFormUsuarios list(db(), HistoryAuthor{1, 0});
    // Every yes/no question is answered no until answerAll(true) below.
    prompts.answerAll(false);
    list.setPrompter(prompts.prompter());
    list.show();
    list.CarregaItens(1);
    ASSERT_EQ(list.grid()->rowCount(), 2);
    EXPECT_EQ(list.grid()->item(0, 3)->text(), "Administrador");
    EXPECT_EQ(list.selectedCode(), 1);

    // Operator 1 is the only administrator, so Delete gives an information message and asks
    // nothing.
    QTest::keyClick(list.grid(), Qt::Key_Delete);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Informação");
    EXPECT_TRUE(prompts.asked.empty());

    list.CarregaItens(bia);
    QTest::keyClick(list.grid(), Qt::Key_Delete);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].caption, "Confirmação");
    EXPECT_EQ(prompts.asked[0].text, "Confirma exclusão de Bia ?");
    // Bia was asked about and the answer was no, so both rows remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM USUARIO"), 2);

    prompts.answerAll(true);
    QTest::keyClick(list.grid(), Qt::Key_Delete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM USUARIO"), 1);
    // After the yes, the row is deleted and the grid reloads without it.
    EXPECT_EQ(list.grid()->rowCount(), 1);
}

TEST_F(OperatorWindows, InsertOpensANewOperatorAndTheListSelectsIt)
{
    TFormUsuarios list(db(), HistoryAuthor{1, 0});
    list.setPrompter(prompts.prompter());
    // The runner stands in for showing the editor modally: it fills a new operator and saves, and
    // its return tells the list whether to reload.
    list.setEditRunner([](TFormEdUsuario &editor) {
        EXPECT_TRUE(editor.nameEdit()->text().isEmpty());
        editor.nameEdit()->setText("Carla");
        editor.loginEdit()->setText("carla");
        editor.passwordEdit()->setText("abcd");
        return editor.SalvaEdicao();
    });
    list.show();
    list.CarregaItens();
    QTest::keyClick(list.grid(), Qt::Key_Insert);
    ASSERT_EQ(list.grid()->rowCount(), 2);
    EXPECT_EQ(list.grid()->item(list.grid()->currentRow(), 1)->text(), "Carla");
    // Event 32 is the history entry for a new operator.
    EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORICO WHERE HST_EVENTO = 32"), 1);

    list.findNext("zzz", {});
    EXPECT_EQ(lastMessage(), "Nenhuma ocorrência encontrada");
}

} // namespace
} // namespace qel
