/*
 * Drives two database dialogs offscreen against settings written into a temporary home.
 * TFormSysAcc is checked for taking its login from the [BD] settings, masking the password and
 * filtering what can be typed. TFormConfigBD is checked for refusing a blank server name or a
 * server that does not answer: its error presenter is replaced so messages collect in `errors`,
 * and the dialog stays rejected. The saved settings must come through unchanged.
 */
#include "base/Settings.h"
#include "db/TMDados.h"
#include "db/ui/TFormConfigBD.h"
#include "db/ui/TFormSysAcc.h"

#include "support/DbTestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(TFormSysAcc, OpensWithTheSettingsLoginMasksThePasswordAndRefusesQuotes)
{
    test::TempHome home;
    test::writeBdSettings(home, {"UsuarioAdmin=ADMDB", "SenhaAdmin=segredo"});
    TFormSysAcc dialog;
    EXPECT_EQ(dialog.userEdit()->text(), "ADMDB");
    EXPECT_EQ(dialog.passwordEdit()->text(), "segredo");
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);

    dialog.passwordEdit()->clear();
    QTest::keyClicks(dialog.passwordEdit(), "a'b\"c d");
    EXPECT_EQ(dialog.passwordEdit()->text(), "abc d");
    // The appended spaces are not part of the name login() reports, and the field holds at most 20
    // characters.
    QTest::keyClicks(dialog.userEdit(), "                         ");
    EXPECT_EQ(dialog.login().user, "ADMDB");
    EXPECT_LE(dialog.userEdit()->text().size(), 20);
}

class ConfigBDWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server is written with leading backslashes, which the form's field shows without.
        test::writeBdSettings(home, {"Server=\\\\ANTIGO", "Adv=1", "Alias=/nao/existe.fdb"});
        test::installLanguageFile(home);
        dados = std::make_unique<TMDados>();
        form = std::make_unique<TFormConfigBD>(*dados);
        form->setErrorPresenter([this](const QString &message) { errors << message; });
    }
    test::TempHome home;
    std::unique_ptr<TMDados> dados;
    std::unique_ptr<TFormConfigBD> form;
    QStringList errors;
};

TEST_F(ConfigBDWindow, OpensWithTheConfiguredServerAndRefusesAnEmptyName)
{
    EXPECT_EQ(form->serverEdit()->text(), "ANTIGO");
    form->serverEdit()->setText("   ");
    form->accept();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "Informe o nome do computador em que o servidor de base de dados está instalado.\n");
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(ConfigBDWindow, AServerThatDoesNotAnswerKeepsTheWindowOpenAndTheSettingsUnchanged)
{
    // A loopback address with a port the support code gives for a connection that fails.
    const QString server = QStringLiteral("127.0.0.1/%1").arg(test::closedLoopbackPort());
    form->serverEdit()->setText(server);
    form->accept();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Não foi possível conectar com o servidor de base de dados \"" + server + "\""));
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // The failed accept leaves the stored server, still with its backslashes, and the advanced
    // flag as they were.
    EXPECT_EQ(settings::bdServer(), "\\\\ANTIGO");
    EXPECT_TRUE(settings::bdAdv());
}

} // namespace
} // namespace qel
