// QEL Nortak clients in the main window against a real embedded database:
// they open in the model's own editor, an edit of one user is stored with
// what it changed, "&Novo" asks through the panel-user dialog, and a stored
// configuration opens beside the current one with its users' differences
// listed and can be restored.

#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "db/Sql.h"
#include "editor/ConfigStore.h"
#include "editor/NortakChanges.h"
#include "editor/NortakCore.h"
#include "editor/NortakUsers.h"
#include "editor/ui/NortakPasswordsPage.h"
#include "editor/ui/TFrameProgramacao.h"
#include "editor/ui/TFrameProgramacaoQELNortak.h"
#include "online/ui/TFormEdUsuarioQEL.h"
#include "records/ui/TFormBuscaBackup.h"
#include "shell/LoggedInWindow.h"
#include "shell/ui/BackupViews.h"
#include "shell/ui/TFormMain.h"
#include "support/QelTestDatabase.h"
#include "support/RecordingPrompter.h"
#include "support/StoredConfigurations.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace qel {
namespace {

// Firmware byte of the Nortak client's panel and of every configuration stored for it.
constexpr std::uint8_t kFirmware = 0x10;
constexpr int kWaitMs = 30000;
using Page = editor::NortakPasswordsPage;

// Master, Instalador and Cfg Remota with codes, and users 1..40 with codes
// "2001".."2040"; user n may arm when n is even.
editor::NortakRecord makeRecord()
{
    // The record is built on the heap and copied out. fill(0) clears every element before any slot
    // is set.
    auto record = std::make_unique<editor::NortakRecord>();
    record->fill(0);
    editor::setSlotCode(*record, editor::nortak::Master, QStringLiteral("1234"));
    editor::setSlotCode(*record, editor::nortak::Instalador, QStringLiteral("4321"));
    editor::setSlotCode(*record, editor::nortak::ConfigRemota, QStringLiteral("135790"));
    for (int n = 1; n <= 40; ++n) {
        // User n gets the code 2000 + n; user 7, for example, gets "2007".
        editor::setSlotCode(*record, n, QString::number(2000 + n));
        // n % 2 == 0 means even users may arm, so user 24 may and user 25 may not.
        editor::setPasswordRight(*record, editor::nortak::PermiteAtivar, n, n % 2 == 0);
    }
    return *record;
}

// A record as the editor holds it once stored and read back (slots without a
// user read 0xFF).
editor::NortakRecord roundTrip(const editor::NortakRecord &record)
{
    // The image starts as kNortakImageSize zero bytes. The record is written at a fixed time of
    // day, so the image does not depend on the clock.
    editor::ConfigImage image(editor::kNortakImageSize, 0);
    editor::nortakRecordToImage(record, image, QTime(12, 0));
    auto read = std::make_unique<editor::NortakRecord>();
    // Read back into a fresh record. This is the form in which the editor loads a stored
    // configuration, so the tests compare against it.
    editor::nortakImageToRecord(image, *read);
    return *read;
}

// Each test starts with a QELNortak client and two stored Nortak configurations that differ in
// user 7's expiry and user 25's right to arm.
class MainNortak : public test::QelDatabaseTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::QelDatabaseTest::SetUp());
        client = addClient("Galpão", "Galpão");
        test::setClientPanel(db(), client, model::QELNortak, kFirmware);
        *older = makeRecord();
        *current = *older;
        // The current configuration lets user 25 arm and user 7's code
        // expire after 48 hours.
        editor::setPasswordRight(*current, editor::nortak::PermiteAtivar, 25, true);
        editor::setUserExpiry(*current, 7, 48);
        // Older is stored first, so current is the newest row the editor opens and older is the
        // backup. Both are stored as built, and only afterwards replaced by their round trip.
        olderCode = test::storeNortakConfiguration(db(), client, 1, kFirmware, *older);
        currentCode = test::storeNortakConfiguration(db(), client, 1, kFirmware, *current);
        *older = roundTrip(*older);
        *current = roundTrip(*current);
    }

    void TearDown() override
    {
        if (window) {
            window->close();
            window.reset();
        }
        test::QelDatabaseTest::TearDown();
    }

    // Level 1 by default, where the Senhas page is shown; the supervisor test passes 2.
    bool openClient(int level = 1)
    {
        // Every question is answered Yes.
        prompts.answer = [](const test::Prompt &) { return true; };
        window = test::loggedInWindow(level, prompts, [this](QDialog &dialog) { return runDialog(dialog); });
        return window && window->abrirCliente(client);
    }

    // The backup list picks row `chosen`; the user dialog is filled by
    // `fillUserDialog` and confirmed.
    int runDialog(QDialog &dialog)
    {
        // The backup list: the row whose code is chosen becomes current, and Ok is clicked without
        // first checking that it is enabled.
        if (auto *list = dynamic_cast<TFormBuscaBackup *>(&dialog)) {
            for (int row = 0; row < list->grid()->rowCount(); ++row) {
                if (list->grid()->item(row, TFormBuscaBackup::ColCod)->text() == QString::number(chosen))
                    list->grid()->setCurrentCell(row, 0);
            }
            list->okButton()->click();
            return list->result();
        }
        if (auto *users = dynamic_cast<TFormEdUsuarioQEL *>(&dialog)) {
            // The mask and the existing users are recorded before the filler runs, so they are
            // what the window put into the dialog.
            userDialogMask = users->senhaEdit()->inputMask();
            userDialogExisting = users->existingUsers();
            // Without a filler the dialog is confirmed exactly as it opened.
            if (fillUserDialog)
                fillUserDialog(*users);
            users->okButton()->click();
            return users->result();
        }
        // Any other dialog is rejected.
        return QDialog::Rejected;
    }

    editor::TFrameProgramacaoQELNortak &frame() { return *window->nortakEditorFrame(); }
    QAbstractItemModel &grid() { return *frame().passwordsPage()->model(); }
    // Grid row of user n: user 1 sits at FirstUserRow and user 25 at FirstUserRow + 24.
    int rowOf(int user) const { return editor::NortakUserTable::FirstUserRow + user - 1; }

    QString changesOf(int action) { return test::newestChangesText(db(), action); }

    // Reads the newest stored configuration. On a failure it records a failed expectation and
    // returns an empty record, so the test goes on to its own checks.
    editor::NortakRecord newestStored()
    {
        const Result<qint64> newest = editor::newestConfiguration(db(), client);
        EXPECT_TRUE(newest.ok());
        // Code 0 is passed when the newest row could not be found; the failed read is then
        // recorded as well.
        const Result<editor::NortakRecord> record = editor::readNortakRecord(db(), newest ? *newest : 0);
        EXPECT_TRUE(record.ok());
        return record ? *record : editor::NortakRecord{};
    }

    int client = 0;
    std::unique_ptr<editor::NortakRecord> older = std::make_unique<editor::NortakRecord>();
    std::unique_ptr<editor::NortakRecord> current = std::make_unique<editor::NortakRecord>();
    qint64 olderCode = 0, currentCode = 0;
    qint64 chosen = 0;
    QString userDialogMask;
    QStringList userDialogExisting;
    std::function<void(TFormEdUsuarioQEL &)> fillUserDialog;
    test::RecordingPrompter prompts;
    std::unique_ptr<TFormMain> window;
};

TEST_F(MainNortak, OpensInItsOwnEditorAndStoresAUserEditWithWhatItChanged)
{
    ASSERT_TRUE(openClient());
    // No message box was shown while the client opened.
    EXPECT_TRUE(prompts.shownLines().isEmpty()) << prompts.shownLines().join('\n').toStdString();
    ASSERT_TRUE(window->pageVisible(TFormMain::Edicao));
    // The Edicao page holds a stack of editors, and the Nortak frame must be the one on top.
    auto *stack = qobject_cast<QStackedWidget *>(window->pages()->widget(TFormMain::Edicao));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentWidget(), window->nortakEditorFrame());
    EXPECT_EQ(*frame().core().record, *current);
    // Four rows come before the users, then one row per user 1..40.
    ASSERT_EQ(grid().rowCount(), 4 + 40);
    EXPECT_EQ(grid().data(grid().index(rowOf(7), Page::ColumnExpira)).toString(), "48");
    EXPECT_TRUE(window->backupButton()->isEnabled());
    EXPECT_FALSE(window->saveButton()->isEnabled());

    // User 25 may no longer arm.
    const QModelIndex arm = grid().index(rowOf(25), Page::rightColumn(editor::RightPermiteAtivar));
    // Unchecked through the model, as a click on the check box would do.
    ASSERT_TRUE(grid().setData(arm, Qt::Unchecked, Qt::CheckStateRole));
    QTest::qWait(700); // the window looks for edits twice a second
    ASSERT_TRUE(window->saveButton()->isEnabled());
    const int rows = count("SELECT COUNT(*) FROM CONFIGQEL");
    window->saveButton()->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONFIGQEL"), rows + 1);
    // The expected record is current with only user 25's right to arm removed.
    auto expected = std::make_unique<editor::NortakRecord>(*current);
    editor::setPasswordRight(*expected, editor::nortak::PermiteAtivar, 25, false);
    const editor::NortakRecord stored = newestStored();
    // compareNortak finds no changes when the stored record equals the expected one.
    EXPECT_TRUE(editor::compareNortak(*expected, stored).changes.isEmpty());
    EXPECT_FALSE(editor::passwordRight(stored, editor::nortak::PermiteAtivar, 25));
    // One field in the history, on the Senhas page.
    EXPECT_EQ(changesOf(history_action::AlteracaoConfiguracao), "1 campo alterado: Senhas");
    EXPECT_FALSE(window->saveButton()->isEnabled());

    // A client of another model brings the common editor back.
    const int other = addClient("Loja", "Loja");
    // Opening a QELLupard client swaps the stack back to the common editor frame.
    test::setClientPanel(db(), other, model::QELLupard, 0x20);
    ASSERT_TRUE(window->abrirCliente(other));
    EXPECT_EQ(stack->currentWidget(), window->editorFrame());
}

TEST_F(MainNortak, NovoAsksThroughTheUserDialogWithTheCodeLengthOfTheMode)
{
    ASSERT_TRUE(openClient());
    // Run by runDialog while the dialog is open, just before Ok is clicked.
    fillUserDialog = [](TFormEdUsuarioQEL &dialog) {
        dialog.startEdit()->setText("60");
        dialog.senhaEdit()->setText("4455");
        // More hours than the grid accepts; the new row shows the grid's limit of 1000.
        dialog.expiraEdit()->setText("1500");
        dialog.permiteAtivarBox()->setChecked(true);
        dialog.particaoBox(7)->setChecked(true);
    };
    frame().passwordsPage()->newButton()->click();
    // section(';', 0, 0) keeps the mask without its blank character: four 9s in four-digit mode.
    EXPECT_EQ(userDialogMask.section(';', 0, 0), "9999");
    // Every existing user is offered, starting with "1".
    EXPECT_EQ(userDialogExisting.size(), 40);
    EXPECT_EQ(userDialogExisting.value(0), "1");
    // The new user is appended after the 44 existing rows, at row 44.
    ASSERT_EQ(grid().rowCount(), 4 + 41);
    const int row = 4 + 40;
    EXPECT_EQ(grid().data(grid().index(row, Page::ColumnUsuario)).toString(), "60");
    EXPECT_EQ(grid().data(grid().index(row, Page::ColumnSenha)).toString(), "4455");
    EXPECT_EQ(grid().data(grid().index(row, Page::ColumnExpira)).toString(), "1000") << "clamped as the grid clamps";
    EXPECT_EQ(grid().data(grid().index(row, Page::rightColumn(editor::RightPermiteAtivar)), Qt::CheckStateRole),
              Qt::Checked);
    // Check-box columns have no display text, so the plain data of a partition column is empty.
    EXPECT_EQ(grid().data(grid().index(row, Page::rightColumn(editor::RightParticaoA))), QVariant());
    // particaoBox(7) sets the right RightParticaoA + 7.
    EXPECT_EQ(grid().data(grid().index(row, editor::NortakPasswordsPage::rightColumn(
                                                static_cast<editor::NortakRight>(editor::RightParticaoA + 7))),
                          Qt::CheckStateRole),
              Qt::Checked);

    // In six-digit mode a new user's code has six digits.
    frame().passwordsPage()->setSixDigits(true);
    fillUserDialog = [](TFormEdUsuarioQEL &dialog) {
        dialog.startEdit()->setText("61");
        dialog.senhaEdit()->setText("445566");
    };
    frame().passwordsPage()->newButton()->click();
    EXPECT_EQ(userDialogMask.section(';', 0, 0), "999999");
    ASSERT_EQ(grid().rowCount(), 4 + 42);
    EXPECT_EQ(grid().data(grid().index(4 + 41, Page::ColumnSenha)).toString(), "445566");
}

TEST_F(MainNortak, ABackupListsItsUsersDifferencesAndIsRestoredIntoTheEditor)
{
    ASSERT_TRUE(openClient());
    chosen = olderCode;
    window->backupButton()->click();
    ASSERT_TRUE(window->pageVisible(TFormMain::BackupProgramacao));
    NortakBackupPage *view = window->nortakBackupPage();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    // A Nortak backup gets its own page, and the common backup page is never created.
    EXPECT_EQ(window->backupConfigPage(), nullptr);
    EXPECT_EQ(view->record(), *older);
    // The backup's frame is read-only, so it can only be looked at and restored.
    EXPECT_TRUE(view->frame()->core().readOnly);
    QStringList lines;
    for (int i = 0; i < view->differences()->count(); ++i)
        lines << view->differences()->item(i)->text();
    // Listed in user order. Each line reads backup value → current value, so user 7's expiry is 0
    // in the backup and 48 now.
    EXPECT_EQ(lines, (QStringList{"Senhas / Usuário 7 / Expira (horas): 0 → 48",
                                  "Senhas / Usuário 25 / Permite Ativar: N → Y"}));

    // The backup's cells that differ are red.
    QAbstractItemModel &shown = *view->frame()->passwordsPage()->model();
    const QModelIndex arm = shown.index(rowOf(25), Page::rightColumn(editor::RightPermiteAtivar));
    const QModelIndex expiry = shown.index(rowOf(7), Page::ColumnExpira);
    const QColor red(0xFF, 0x00, 0x00);
    // The red is read from the model's ForegroundRole, not from widget palettes.
    EXPECT_EQ(shown.data(arm, Qt::ForegroundRole).value<QColor>(), red);
    EXPECT_EQ(shown.data(expiry, Qt::ForegroundRole).value<QColor>(), red);
    // User 24's expiry is equal in both records, so it is not red.
    EXPECT_NE(shown.data(shown.index(rowOf(24), Page::ColumnExpira), Qt::ForegroundRole).value<QColor>(), red);

    const int rows = count("SELECT COUNT(*) FROM CONFIGQEL");
    window->restoreButton()->click();
    // The restore question is answered Yes by openClient's prompter, so the editor now holds
    // older.
    EXPECT_EQ(*frame().core().record, *older);
    // Restored, the backup no longer differs anywhere.
    EXPECT_NE(shown.data(arm, Qt::ForegroundRole).value<QColor>(), red);
    EXPECT_NE(shown.data(expiry, Qt::ForegroundRole).value<QColor>(), red);
    // The editing grid shows user 7's expiry as 0 again.
    EXPECT_EQ(grid().data(grid().index(rowOf(7), Page::ColumnExpira)).toString(), "0");
    EXPECT_EQ(view->differences()->count(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONFIGQEL"), rows) << "stored only by Salvar edição";
    // Waits longer than the window's half-second check for edits, so that Salvar edição can become
    // enabled.
    QTest::qWait(700);
    ASSERT_TRUE(window->saveButton()->isEnabled());
    window->saveButton()->click();
    const editor::NortakRecord stored = newestStored();
    EXPECT_TRUE(editor::compareNortak(*older, stored).changes.isEmpty());
    // Both differences count as fields, and both are on the Senhas page.
    EXPECT_EQ(changesOf(history_action::AlteracaoConfiguracao), "2 campos alterados: Senhas");
}

// Below level 1 the users' codes and rights are not shown: neither the
// "Senhas" page nor its differences.
TEST_F(MainNortak, ASupervisorSeesNeitherThePasswordsPageNorItsDifferences)
{
    ASSERT_TRUE(openClient(2));
    // indexOf returns -1: at level 2 the Senhas page is not in the pager at all.
    EXPECT_EQ(frame().pager()->indexOf(frame().passwordsPage()), -1);
    chosen = olderCode;
    window->backupButton()->click();
    ASSERT_NE(window->nortakBackupPage(), nullptr);
    // The backup view still opens, but neither Senhas difference is listed.
    EXPECT_EQ(window->nortakBackupPage()->differences()->count(), 0);
}

} // namespace
} // namespace qel
