// The bypass and panel-user dialogs driven through their widgets (offscreen).

#include "online/ui/TFormAnulaZonas.h"
#include "online/ui/TFormDelUsuarioQEL.h"
#include "online/ui/TFormEdUsuarioQEL.h"

#include "base/ModelCatalogue.h"
#include "support/RecordingPrompter.h"
#include "support/ShippedLanguage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace qel {
namespace {

class OnlineDialog : public ::testing::Test {
protected:
    // Every text the dialogs looked up is in the shipped file; they show
    // messages but never ask.
    void TearDown() override
    {
        // addedLines lists every text the dialogs looked up that the shipped language file lacks,
        // so a failure message shows exactly which lines to add.
        const QStringList added = language.addedLines();
        EXPECT_TRUE(added.isEmpty()) << "Add to resources/Qeltrix.LNG:\n" << added.join('\n').toStdString();
        // The prompter keeps questions in asked and plain messages in shown. The dialogs may only
        // show messages, so no question may have been recorded; each test checks shown itself.
        EXPECT_TRUE(prompts.asked.empty());
    }

    // Members are built before SetUp runs, so the language home is already in place when a derived
    // fixture builds its dialog there.
    test::ShippedLanguageHome language;
    test::RecordingPrompter prompts;
};

// --- "Anulação de zonas" -----------------------------------------------------

class AnulaZonas : public OnlineDialog {
protected:
    // What an online frame does: copy its zone grid, set model and firmware,
    // prepare, show.
    void open(std::uint8_t modelCode, int zoneCount, std::uint8_t firmware = 0x26)
    {
        // Zones fill the grid row by row: zone z goes to row (z-1)/columns, column (z-1)%columns.
        // With 10 columns, zone 250 lands at row 24, column 9, which is the cell the Nortak tests
        // read back.
        const BypassLayout size = bypassLayout(modelCode);
        QTableWidget zoneGrid(size.rows, size.columns);
        // Cells past zoneCount get no item here. The dialog's own grid still has an item there,
        // with no flags, as EmptyCellIsNeitherChosenNorEditable expects.
        for (int zone = 1; zone <= zoneCount; ++zone)
            zoneGrid.setItem((zone - 1) / size.columns, (zone - 1) % size.columns,
                             new QTableWidgetItem(bypassZoneText(zone)));
        // Each call to open recopies the grid, sets model and firmware, and prepares again. A test
        // can therefore reopen the same dialog to check another button.
        dialog->copyZoneGrid(zoneGrid);
        dialog->setModel(modelCode);
        dialog->setFirmware(firmware);
        dialog->prepareForShow();
        dialog->show();
        // ASSERT inside a void helper only leaves open. The test body still runs after a failed
        // exposure wait.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    void click(int row, int column)
    {
        QTableWidget *grid = dialog->grid();
        // The cell is scrolled into the viewport first, because visualItemRect is measured in
        // viewport coordinates. A click at the centre of an off-screen cell would miss the grid.
        grid->scrollToItem(grid->item(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, column)).center());
    }

    // The item must exist at that cell, or the null pointer is dereferenced.
    QColor background(int row, int column) const { return dialog->grid()->item(row, column)->background().color(); }

    // Built after the language file is in place.
    void SetUp() override { dialog = std::make_unique<TFormAnulaZonas>(flags); }

    // The dialog gets this array at construction and writes into it, as applyBypassReport shows
    // through flags[0]. It is declared before dialog so that it is destroyed after it.
    BypassedFlags flags{};
    std::unique_ptr<TFormAnulaZonas> dialog;
};

// Zone 1 reads "01", zero-padded to two digits, while zone 250 keeps its three digits. The grid
// size is fixed at 330 by 284 whatever the scroll position.
TEST_F(AnulaZonas, NortakShowsTenByTwentyFiveZones)
{
    open(model::QELNortak, 250);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Anulação de zonas"));
    EXPECT_EQ(dialog->grid()->columnCount(), 10);
    EXPECT_EQ(dialog->grid()->rowCount(), 25);
    EXPECT_EQ(dialog->grid()->size(), QSize(330, 284));
    EXPECT_EQ(dialog->grid()->item(0, 0)->text(), "01");
    EXPECT_EQ(dialog->grid()->item(24, 9)->text(), "250");
    EXPECT_EQ(dialog->grid()->item(24, 9)->textAlignment(), int(Qt::AlignCenter));
    // With nothing chosen, Ok stays disabled but Limpar is still available.
    EXPECT_FALSE(dialog->okButton()->isEnabled());
    EXPECT_TRUE(dialog->limparButton()->isEnabled());
}

TEST_F(AnulaZonas, ClickChoosesAZoneInNavyAndASecondClickTakesItBack)
{
    open(model::QELNortak, 250);
    // The first click chooses the zone and enables Ok. A second click on the same cell undoes
    // both, so a click toggles.
    click(24, 9);
    EXPECT_EQ(dialog->selection(), QStringList{"250"});
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    EXPECT_EQ(background(24, 9), QColor(Qt::darkBlue));
    EXPECT_EQ(dialog->grid()->item(24, 9)->foreground().color(), QColor(Qt::white));
    click(24, 9);
    EXPECT_TRUE(dialog->selection().isEmpty());
    EXPECT_FALSE(dialog->okButton()->isEnabled());
    EXPECT_NE(background(24, 9), QColor(Qt::darkBlue));
}

// Cell (5, 7) lies past the last of the 44 Zorvel zones. A click there neither chooses it nor
// enables Ok.
TEST_F(AnulaZonas, EmptyCellIsNeitherChosenNorEditable)
{
    open(model::QELZorvel, 44);
    EXPECT_EQ(dialog->grid()->item(5, 7)->flags(), Qt::NoItemFlags);
    click(5, 7);
    EXPECT_TRUE(dialog->selection().isEmpty());
    EXPECT_FALSE(dialog->okButton()->isEnabled());
}

TEST_F(AnulaZonas, ButtonsCloseWithTheirResults)
{
    open(model::QELMezvin, 64);
    // Sixty-four Mezvin zones in 8 rows.
    EXPECT_EQ(dialog->grid()->rowCount(), 8);
    dialog->limparButton()->click();
    // Limpar closes with its own result and leaves nothing chosen.
    EXPECT_EQ(dialog->result(), TFormAnulaZonas::ResultLimpar);
    EXPECT_TRUE(dialog->selection().isEmpty());

    open(model::QELMezvin, 64);
    // Row 0, column 1 is zone 2, whose text is "02".
    click(0, 1);
    dialog->okButton()->click();
    EXPECT_EQ(dialog->result(), TFormAnulaZonas::ResultOk);
    EXPECT_EQ(dialog->selection(), QStringList{"02"});

    open(model::QELMezvin, 64);
    dialog->cancelarButton()->click();
    EXPECT_EQ(dialog->result(), TFormAnulaZonas::ResultCancelar);
    open(model::QELMezvin, 64);
    // Closing the window without a button gives the same result as Cancelar.
    dialog->close();
    EXPECT_EQ(dialog->result(), TFormAnulaZonas::ResultCancelar);
}

TEST_F(AnulaZonas, PanelReportWhileOpenRepaintsAndEnablesOk)
{
    // Firmware 0x15 rather than the default 0x26 selects the colouring checked at the end of this
    // test.
    open(model::QELZorvel, 48, 0x15);
    BypassedFlags report{};
    report[0] = 1;
    // Bit 0 of the report is zone 1. The dialog stores it into the shared flags, counts it as
    // chosen and paints it navy.
    dialog->applyBypassReport(report);
    EXPECT_EQ(flags[0], 1);
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    EXPECT_EQ(dialog->selection(), QStringList{"01"});
    EXPECT_EQ(background(0, 0), QColor(Qt::darkBlue));
    // Taken out of the choice, the reported zone shows yellow on this firmware.
    click(0, 0);
    EXPECT_EQ(background(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(dialog->grid()->item(0, 0)->foreground().color(), QColor(Qt::black));
}

// --- "Inserir usuário(s)" and "Remover usuário(s)" -----------------------------

class PanelUsers : public OnlineDialog {};

// Users 1 and 2 already exist. Only a start user of 3996 is typed, leaving the end field empty, so
// the expected range is {3996, 0}.
TEST_F(PanelUsers, InsertionAcceptsTheLastUserWithItsSettings)
{
    TFormEdUsuarioQEL form;
    form.setPrompter(prompts.prompter());
    form.setSenhaMask(TFormEdUsuarioQEL::kSenhaQuatroDigitos);
    form.setExistingUsers({"1", "2"});
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Inserir usuário(s)"));
    // The expiry field opens as a zero followed by three spaces.
    EXPECT_EQ(form.expiraEdit()->text(), "0   ");
    EXPECT_EQ(form.senhaEdit()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(form.startEdit(), "3996");
    QTest::keyClicks(form.senhaEdit(), "12a34"); // the mask takes digits only
    form.permiteAtivarBox()->setChecked(true);
    form.particaoBox(7)->setChecked(true);
    form.okButton()->click();
    // No message was shown, so the input passed validation.
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(form.result(), PanelUserDialog::ResultOk);
    const NewPanelUsers users = form.newUsers();
    EXPECT_EQ(users.range, (PanelUserRange{3996, 0}));
    EXPECT_EQ(users.senha, "1234");
    EXPECT_TRUE(users.permiteAtivar);
    EXPECT_FALSE(users.permiteDesativar);
    EXPECT_TRUE(users.particoes[7]);
    EXPECT_FALSE(users.particoes[0]);
}

// No prompter setup beyond messages: 3997 is out of the 1..3996 range named in the warning, and
// the form stays open after the message.
TEST_F(PanelUsers, InvalidInsertionShowsAvisoAndStaysOpen)
{
    TFormEdUsuarioQEL form;
    form.setPrompter(prompts.prompter());
    form.show();
    QTest::keyClicks(form.startEdit(), "3997");
    form.okButton()->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Aviso");
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Informe um número (entre 1 e 3996) para o usuário"));
    EXPECT_TRUE(form.isVisible());

    // Start and end equal at 10 is rejected, so the end user must be strictly greater than the
    // start user.
    form.startEdit()->setText("10");
    form.endEdit()->setText("10");
    form.okButton()->click();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("Usuário final deve ser maior que usuário inicial"));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(PanelUsers, EndUserClearsAndDisablesThePassword)
{
    TFormEdUsuarioQEL form;
    form.setPrompter(prompts.prompter());
    form.show();
    QTest::keyClicks(form.startEdit(), "10");
    QTest::keyClicks(form.senhaEdit(), "4321");
    QTest::keyClicks(form.endEdit(), "12");
    // editingFinished is emitted by hand because the test never moves focus. Typing "12" into the
    // end field alone is not enough.
    emit form.endEdit()->editingFinished(); // leaving the field
    EXPECT_FALSE(form.senhaEdit()->isEnabled());
    EXPECT_TRUE(form.senhaEdit()->text().isEmpty());
    // Clearing the end field re-enables the password without another editingFinished, so the form
    // reacts to the text change itself.
    form.endEdit()->clear();
    EXPECT_TRUE(form.senhaEdit()->isEnabled());

    // Ok with a range drops a password even when the field was never left.
    form.senhaEdit()->setText("4321");
    form.endEdit()->setText("12");
    form.okButton()->click();
    EXPECT_EQ(form.result(), PanelUserDialog::ResultOk);
    EXPECT_EQ(form.newUsers().range, (PanelUserRange{10, 12}));
    EXPECT_TRUE(form.newUsers().senha.isEmpty());
}

// User 7 is set from code and shows in the start field. Users 7 and 9 exist, but 8 does not.
TEST_F(PanelUsers, RemovalChecksThatTheUsersExist)
{
    TFormDelUsuarioQEL form;
    form.setPrompter(prompts.prompter());
    form.setExistingUsers({"7", "9"});
    form.setStartUser(7);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Remover usuário(s)"));
    EXPECT_EQ(form.startEdit()->text(), "7");
    QTest::keyClicks(form.endEdit(), "8");
    form.okButton()->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Aviso");
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Usuário 8 não existe"));
    EXPECT_TRUE(form.isVisible());

    form.endEdit()->setText("9");
    // Only the ends of the range are checked: 7..9 is accepted although user 8 does not exist.
    form.okButton()->click();
    EXPECT_EQ(form.result(), PanelUserDialog::ResultOk);
    EXPECT_EQ(form.range(), (PanelUserRange{7, 9}));
}

// Cancelar closes with its result without validating anything, so no message appears even with no
// users set.
TEST_F(PanelUsers, CancelClosesWithResultTwo)
{
    TFormDelUsuarioQEL form;
    form.setPrompter(prompts.prompter());
    form.show();
    form.cancelarButton()->click();
    EXPECT_EQ(form.result(), PanelUserDialog::ResultCancelar);
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
} // namespace qel
