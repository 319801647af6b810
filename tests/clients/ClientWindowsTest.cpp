// The client windows driven through their widgets (offscreen), on a real
// database.

#include "base/CredentialCipher.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "cli/ClientCommands.h"
#include "clients/ClientRegister.h"
#include "clients/ClientsInUse.h"
#include "clients/ui/ClientDialogs.h"
#include "clients/ui/TFormBuscaCliente.h"
#include "clients/ui/TFormClientes.h"
#include "clients/ui/TFormEdCliente.h"
#include "widgets/ListGrid.h"

#include "support/DbTestSupport.h"
#include "support/QelTestDatabase.h"
#include "support/RecordingPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qel {
namespace {

// Fixture for the window tests on a real test database: the forms get the recording prompter's
// prompter, so messages and questions are collected in `prompts` and can be checked. `author` is
// the HistoryAuthor every save in these tests is made under.
class ClientWindowsBase : public test::QelDatabaseTest {
protected:
    // Gives the text of the most recent prompt that was shown, which the tests stream after a
    // failed save to explain why it failed.
    QString lastMessage() const { return prompts.lastShown(); }

    // Every column but the key, as stored.
    QStringList storedRow(int codigo)
    {
        // Leaves out the key column so that two clients saved under different codes compare equal
        // when every other stored value matches. Each entry reads "NAME=value", in the column
        // order SELECT * returns.
        auto r = db::Query(db(), "SELECT * FROM QELCLIENTE WHERE QEL_CODIGO = ?").bind(codigo).firstRow();
        // EXPECT rather than ASSERT because the helper must still return a list. A missing row
        // gives an empty list and a recorded failure.
        EXPECT_TRUE(r && r->has_value());
        QStringList values;
        if (r && r->has_value()) {
            for (int i = 0; i < (*r)->count(); ++i) {
                if ((*r)->fieldName(i) != QLatin1String("QEL_CODIGO"))
                    values << (*r)->fieldName(i) + "=" + (*r)->value(i).toString();
            }
        }
        return values;
    }

    test::RecordingPrompter prompts;
    HistoryAuthor author{1, 0};
};

// Empty subclass that only gives these tests their suite name.
class ClientWindows : public ClientWindowsBase {};

// The identification fields show a usual name or address whole, so that
// the operator reads what is stored without scrolling through it.
TEST_F(ClientWindows, TheIdentificationFieldsShowAUsualNameWhole)
{
    TFormEdCliente form(db(), author);
    // LimpaTela puts the form into its new-client state before it is shown, so the widths are
    // measured on the layout an operator first sees.
    form.LimpaTela();
    form.show();
    for (const char *label : {"Descrição", "Cliente", "Endereço", "Email"}) {
        QLineEdit *edit = form.field(label);
        ASSERT_TRUE(edit) << label;
        // The field must be wider than the sample text drawn in its own font, plus 12 pixels of
        // room. If this text fits, a usual name is read without scrolling.
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance("Central de demonstração (simulador)") + 12)
            << label;
    }
}

TEST_F(ClientWindows, EditWindowAndQelctlStoreTheSameRow)
{
    // The receiver is stored first so that the receiver box offers it by name and the command line
    // can refer to it.
    ASSERT_TRUE(salvaReceptor(db(), ReceptorIp{0, "Receptor Sul", "10.0.0.1", 9010}));
    TFormEdCliente form(db(), author);
    form.setPrompter(prompts.prompter());
    form.LimpaTela();
    form.field("Descrição")->setText("Loja");
    form.field("Cliente")->setText("Maria");
    form.field("Endereço")->setText("Rua A");
    form.field("Localidade")->setText("Canoas");
    form.stateBox()->setCurrentText("RS");
    form.modelBox()->setCurrentIndex(form.modelBox()->findData(int(model::QELMezvin)));
    form.phoneEdit()->setText("5133334444");
    form.receiverBox()->setCurrentIndex(form.receiverBox()->findText("Receptor Sul"));
    form.accountEdit()->setText("");
    // keyClicks goes through the field's input filtering, which setText does not.
    QTest::keyClicks(form.accountEdit(), "aB12f");
    EXPECT_EQ(form.accountEdit()->text(), "B12f") << "the letter A cannot be typed";
    // Typed as twelve lower-case digits. The final comparison with the command's colon-separated
    // upper-case form only holds if the window stores both the same way.
    QTest::keyClicks(form.macEdit(), "abcdef010203");
    form.newPasswordEdit()->setText("123456");
    form.confirmationEdit()->setText("123456");
    // SalvaEdicao only returns success, so the last message is streamed to show why a save was
    // refused.
    ASSERT_TRUE(form.SalvaEdicao()) << lastMessage().toStdString();
    const int byWindow = form.savedCode();

    // Three input lines: the administrator password, then the new password and its confirmation.
    // These match what was typed into the window.
    QString out, err, input = QString::fromLatin1(test::kAdminPassword) + "\n123456\n123456\n";
    QTextStream o(&out), e(&err), in(&input);
    cli::Io io{o, e};
    // Each value the window received is passed to the command in the form the command expects.
    ASSERT_EQ(cli::runClientsWithInput({"add",
                                        "--as",
                                        "ADMIN",
                                        "--description",
                                        "Loja",
                                        "--client",
                                        "Maria",
                                        "--street",
                                        "Rua A",
                                        "--town",
                                        "Canoas",
                                        "--state",
                                        "RS",
                                        "--model",
                                        "52",
                                        "--modem-phone",
                                        "5133334444",
                                        "--receiver",
                                        "Receptor Sul",
                                        "--account",
                                        "B12f",
                                        "--mac",
                                        "AB:CD:EF:01:02:03"},
                                       io, in),
              0)
        << (o.flush(), e.flush(), err.toStdString());
    // Relies on the command's client taking the code right after the window's client.
    const int byQelctl = byWindow + 1;
    // Covers every non-key column, including the stored password, so both paths must encode each
    // value identically.
    EXPECT_EQ(storedRow(byWindow), storedRow(byQelctl));
    // Each saved client writes one CONFIGQEL row, so the two saves leave two.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONFIGQEL"), 2);
}

TEST_F(ClientWindows, StoredClientLoadsWithoutShowingItsPasswordAndKeepsItsModel)
{
    // Stored through SalvaEdicao directly, so the window is exercised only for loading and saving
    // back.
    ClienteEdit edit;
    edit.descricao = "Nortak";
    edit.cliente = "Joao";
    edit.modelo = model::QELNortak; // offered only with its switch on
    edit.novaSenha = edit.confirmacao = "654321";
    edit.conta = "B12F";
    const int codigo = *SalvaEdicao(db(), author, edit);

    TFormEdCliente form(db(), author);
    form.setPrompter(prompts.prompter());
    ASSERT_TRUE(form.CarregaItem(codigo));
    EXPECT_EQ(form.modelBox()->currentText(), ModelName(model::QELNortak));
    EXPECT_EQ(form.accountEdit()->text(), "B12F");
    // After loading, all three password fields are empty and masked, so the stored password is
    // never put on screen.
    for (QLineEdit *password : {form.currentPasswordEdit(), form.newPasswordEdit(), form.confirmationEdit()}) {
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    }
    // The current-password field is open for a stored client but closed for a new one, as the
    // receiver test checks after LimpaTela.
    EXPECT_TRUE(form.currentPasswordEdit()->isEnabled());
    // The password fields are left empty on this save. The stored credential must still equal the
    // encryption of the original "654321", and the model must survive the round trip.
    ASSERT_TRUE(form.SalvaEdicao()) << lastMessage().toStdString();
    auto stored = CarregaCliente(db(), codigo);
    EXPECT_EQ(stored->modelo, model::QELNortak);
    EXPECT_EQ(stored->senhaGuardada, EncryptCredential("654321"));

    // A client that is gone cannot be opened, so nothing stale is saved back.
    deleteRow("QELCLIENTE", "QEL_CODIGO", codigo);
    // Once the row is deleted, loading fails and shows its message under the error caption.
    EXPECT_FALSE(form.CarregaItem(codigo));
    EXPECT_EQ(prompts.shown.back().caption, captionErro());
}

TEST_F(ClientWindows, ThePostalCodeTakesDigitsAndADash)
{
    TFormEdCliente form(db(), author);
    form.LimpaTela();
    QTest::keyClicks(form.field("CEP"), "12ab34x5678");
    EXPECT_EQ(form.field("CEP")->text(), "12345678");
}

TEST_F(ClientWindows, TheReceiverPortTakesFiveDigits)
{
    TFormEdRecIP receiver(db());
    receiver.portEdit()->clear();
    QTest::keyClicks(receiver.portEdit(), "41873x9");
    EXPECT_EQ(receiver.portEdit()->text(), "41873");
}

TEST_F(ClientWindows, ModelAndReceiverDecideWhichFieldsAreOpen)
{
    TFormEdCliente form(db(), author);
    // Counts the dialogs opened. The first receiver dialog is filled in and saved; every later one
    // is cancelled by returning false.
    int runs = 0;
    form.setDialogRunner([&](QDialog &dialog) {
        ++runs;
        auto *receiver = qobject_cast<TFormEdRecIP *>(&dialog);
        if (!receiver || runs > 1)
            return false;
        receiver->descriptionEdit()->setText("Novo Receptor");
        receiver->addressEdit()->setText("10.9.9.9");
        return receiver->SalvaEdicao();
    });
    form.LimpaTela();
    EXPECT_FALSE(form.currentPasswordEdit()->isEnabled());
    EXPECT_FALSE(form.portEdit()->isEnabled());
    // The port shows 9009 even though it cannot be edited.
    EXPECT_EQ(form.portEdit()->text(), "9009");
    EXPECT_FALSE(form.accountEdit()->isEnabled());

    // A number is typed first so the test can see the model change both empty the phone field and
    // close it.
    form.phoneEdit()->setText("123");
    form.modelBox()->setCurrentIndex(form.modelBox()->findData(int(model::QELGalvir)));
    EXPECT_TRUE(form.phoneEdit()->text().isEmpty());
    EXPECT_FALSE(form.phoneEdit()->isEnabled());
    EXPECT_FALSE(form.hostEdit()->isEnabled());

    // Choosing index 1 runs the receiver dialog. After the save the box selects the new receiver,
    // which opens the account field.
    form.receiverBox()->setCurrentIndex(1); // "Criar novo receptor IP"
    EXPECT_EQ(form.receiverBox()->currentText(), "Novo Receptor");
    EXPECT_TRUE(form.accountEdit()->isEnabled());
    // This time the runner returns false, so the box falls back to index 0 and the account field
    // closes again.
    form.receiverBox()->setCurrentIndex(1); // cancelled this time
    EXPECT_EQ(form.receiverBox()->currentIndex(), 0);
    EXPECT_FALSE(form.accountEdit()->isEnabled());
}

TEST_F(ClientWindows, PhonesAreAddedEditedAndRemoved)
{
    TFormEdCliente form(db(), author);
    form.setPrompter(prompts.prompter());
    // `next` is captured by reference, so each dialog run takes whatever number is set just before
    // that call. Every entry gets kind index 2.
    QString next = "1111";
    form.setDialogRunner([&](QDialog &dialog) {
        auto *phone = qobject_cast<TFormEdFone *>(&dialog);
        phone->numberEdit()->setText(next);
        phone->kindBox()->setCurrentIndex(2);
        return phone->SalvaEdicao();
    });
    form.novoFone();
    next = "2222";
    form.novoFone();
    // An empty number makes the phone dialog refuse the save with a message, so the grid stays at
    // two rows.
    next = "";
    form.novoFone();
    EXPECT_EQ(lastMessage(), Translate("Informe o número do telefone"));
    ASSERT_EQ(form.phoneGrid()->rowCount(), 2);
    form.phoneGrid()->selectRow(0);
    next = "3333";
    form.editarFone();
    // Editing row 0 replaces 1111 by 3333 in place and keeps the list order.
    EXPECT_EQ(form.edicao().fones, (QList<FoneEntry>{{"3333", 2}, {"2222", 2}}));
    // A confirmation is asked first. The row count shows the recording prompter's answer lets the
    // removal go ahead.
    form.apagarFone();
    EXPECT_EQ(prompts.asked.back().text, Translate("Confirma exclusão de") + " 3333 ?");
    ASSERT_EQ(form.phoneGrid()->rowCount(), 1);
    form.phoneGrid()->selectRow(0);
    form.apagarFone();
    EXPECT_EQ(form.phoneGrid()->rowCount(), 1) << "the last entry is emptied, not removed";
    EXPECT_TRUE(form.phoneGrid()->item(0, 0)->text().isEmpty());
}

TEST_F(ClientWindows, ListRefusesToRemoveTheOpenClient)
{
    ClienteEdit edit;
    edit.descricao = "Aberto";
    edit.cliente = "X";
    edit.modelo = model::QELMezvin;
    edit.novaSenha = edit.confirmacao = "123456";
    // The same edit is saved again under another description, giving a second client for the list
    // to hold.
    const int open = *SalvaEdicao(db(), author, edit);
    edit.descricao = "Outro";
    const int other = *SalvaEdicao(db(), author, edit);

    // The second author value is the client the list treats as open, which is the one it refuses
    // to remove below.
    TFormClientes list(db(), HistoryAuthor{1, open});
    list.setPrompter(prompts.prompter());
    // CarregaItens selects the row whose code it is given.
    list.CarregaItens(open);
    ASSERT_EQ(list.grid()->rowCount(), 2);
    EXPECT_EQ(list.selectedCode(), open);
    // The refusal is an information message and no question is asked.
    list.BtnApagarClick();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().caption, captionInformacao());
    EXPECT_EQ(lastMessage(), Translate("Informações de cliente em edição não podem ser removidas"));

    list.CarregaItens(other);
    list.BtnApagarClick();
    EXPECT_EQ(prompts.asked.back().text, Translate("Confirma exclusão de") + " Outro ?");
    EXPECT_EQ(list.grid()->rowCount(), 1);
    // Removing `other` writes exactly one history row with that event number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORICO WHERE HST_EVENTO = 17"), 1);
}

} // namespace
} // namespace qel

namespace qel {
namespace {

class SearchWindow : public ClientWindowsBase {};

TEST_F(SearchWindow, FiltersByTheBeginningAndRefusesAClientInUse)
{
    const int loja = addClient("Loja Centro", "Maria");
    const int casa = addClient("Casa Praia", "Mario");
    addClient("loja norte", "Ana");
    const int beto = addOperator("Beto", "beto", "senha2", 3);

    // Another desk reads the marks on a connection of its own.
    db::Connection timer("timer");
    // A second connection, named "timer", on the same database file. The search window reads the
    // in-use marks through it.
    ASSERT_TRUE(timer.open(databasePath(), test::embeddedLogin().user, test::embeddedLogin().password));
    TFormBuscaCliente search(db(), timer.database());
    search.setPrompter(prompts.prompter());
    search.CarregaItens();
    ASSERT_EQ(search.grid()->rowCount(), 3);

    // "LOJA" matches "Loja Centro" and "loja norte" but not "Casa Praia": prefix match, any case.
    search.filterEdit()->setText("LOJA");
    int shownRows = 0;
    for (int row = 0; row < 3; ++row)
        shownRows += search.grid()->isRowHidden(row) ? 0 : 1;
    EXPECT_EQ(shownRows, 2) << "begins with, ignoring case";
    // Switches the filter to the client column, where "mari" matches both Maria and Mario.
    search.byClientButton()->setChecked(true);
    search.filterEdit()->setText("mari");
    shownRows = 0;
    for (int row = 0; row < 3; ++row)
        shownRows += search.grid()->isRowHidden(row) ? 0 : 1;
    EXPECT_EQ(shownRows, 2);

    // Beto opens Loja Centro on his desk; the next tick marks it.
    ASSERT_TRUE(MarcaClienteEmUso(db(), beto, loja));
    // Runs the refresh directly instead of waiting for the timer. After it the interval is 5000 ms
    // rather than the first 100 ms.
    search.AtualizaEmUso();
    EXPECT_EQ(search.refreshTimer()->interval(), 5000);
    // Clearing the filter brings all three rows back so each one can be selected.
    search.filterEdit()->clear();
    for (int row = 0; row < 3; ++row) {
        search.grid()->selectRow(row);
        const int code = search.grid()->item(row, 0)->text().toInt();
        EXPECT_EQ(search.emUso(row), code == loja);
        // Selection fails only for the marked client, and for that client it leaves the message
        // checked below.
        EXPECT_EQ(search.selecionar(), code != loja);
        if (code == loja) {
            EXPECT_EQ(lastMessage(), Translate("Central em edição não pode ser selecionada"));
        }
        if (code == casa) {
            EXPECT_EQ(search.escolhido()->descricao, "Casa Praia");
        }
    }

    // Released from supervision: free again at the next tick.
    ASSERT_TRUE(liberaMarca(db(), QStringLiteral("%1;%2").arg(loja).arg(beto)));
    search.AtualizaEmUso();
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(search.emUso(row));
}

// The history's client filter only names a client: one that a desk has open
// is chosen like any other.
TEST_F(SearchWindow, AClientInUseCanBeNamedForTheHistory)
{
    const int loja = addClient("Loja Centro", "Maria");
    const int beto = addOperator("Beto", "beto", "senha2", 3);
    ASSERT_TRUE(MarcaClienteEmUso(db(), beto, loja));
    // With the Name purpose the in-use mark is still reported, but it does not block selection and
    // no message is shown.
    TFormBuscaCliente search(db(), db(), nullptr, TFormBuscaCliente::Purpose::Name);
    search.setPrompter(prompts.prompter());
    search.CarregaItens();
    search.grid()->selectRow(0);
    ASSERT_TRUE(search.emUso(0));
    EXPECT_TRUE(search.selecionar());
    ASSERT_TRUE(search.escolhido());
    EXPECT_EQ(search.escolhido()->codigo, loja);
    EXPECT_EQ(lastMessage(), "");
}

TEST_F(SearchWindow, TimerRunsOnlyWhileShown)
{
    // The timer starts on show with a first interval of 100 ms and stops on hide, so a hidden
    // window polls nothing.
    TFormBuscaCliente search(db(), db());
    EXPECT_FALSE(search.refreshTimer()->isActive());
    search.show();
    EXPECT_TRUE(search.refreshTimer()->isActive());
    EXPECT_EQ(search.refreshTimer()->interval(), 100);
    search.hide();
    EXPECT_FALSE(search.refreshTimer()->isActive());
}

} // namespace
} // namespace qel

namespace qel {
namespace {

TEST_F(SearchWindow, FindSkipsRowsTheFilterHides)
{
    addClient("Loja Centro", "Maria");
    addClient("Casa Praia", "Mario");
    TFormBuscaCliente search(db(), db());
    search.CarregaItens();
    CellFinder finder;
    // On the unfiltered grid, "Mari" is found.
    EXPECT_TRUE(findInGrid(finder, search.grid(), "Mari", {}));
    search.filterEdit()->setText("Casa");
    // A fresh finder searches only visible rows. Only Casa Praia (Mario) is left, and column 1 of
    // the found row holds its description.
    CellFinder fresh;
    ASSERT_TRUE(findInGrid(fresh, search.grid(), "Mari", {}));
    EXPECT_EQ(search.grid()->item(search.grid()->currentRow(), 1)->text(), "Casa Praia");
    // The same finder continues from the first hit and finds nothing more, because the Loja Centro
    // row is hidden.
    EXPECT_FALSE(findInGrid(fresh, search.grid(), "Mari", {})) << "no other visible match";
}

} // namespace
} // namespace qel
