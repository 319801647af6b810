// The main window's backups against a real embedded database: the list of a
// client's stored configurations and message sets, a backup opened beside the
// current data with its differences marked and listed, restored into the
// editing pages (stored only by "Salvar edição", which records what changed)
// and refused when it was stored for another model or firmware.

#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "db/Sql.h"
#include "editor/ui/TFrameProgramacao.h"
#include "records/MessageStore.h"
#include "records/MessageTables.h"
#include "records/ui/TFormBuscaBackup.h"
#include "records/ui/TFrameMensagens.h"
#include "shell/LoggedInWindow.h"
#include "shell/ui/BackupViews.h"
#include "shell/ui/TFormMain.h"
#include "support/QelTestDatabase.h"
#include "support/RecordingPrompter.h"
#include "support/StoredConfigurations.h"
#include "support/TempHome.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace qel {
namespace {

using namespace qel::model;

constexpr std::uint8_t kFirmware = 0x20;
constexpr int kWaitMs = 30000;

// Each test starts with one QELLupard client and two stored configurations that differ in exactly
// two places. The older one is stored first, so it is the only backup the list offers.
class MainBackup : public test::QelDatabaseTest {
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE ends this SetUp when the base fixture's own SetUp failed, so no
        // client is added afterwards.
        ASSERT_NO_FATAL_FAILURE(test::QelDatabaseTest::SetUp());
        client = addClient("Loja", "Loja");
        // The client's panel gets the same model and firmware as both stored rows, so neither row
        // is refused when restored.
        test::setClientPanel(db(), client, QELLupard, kFirmware);
        // The older configuration differs from the current one in one zone
        // type and one phone number.
        test::setPhone(older, 2, {0x33, 0x33});
        // current starts as a copy of older, so the two differ only in the changes made next: zone
        // 12 becomes delayed, and phone 2 gets four bytes instead of two.
        current = older;
        test::setDelayedZone(current, 12);
        test::setPhone(current, 2, {0x55, 0x11, 0x99, 0x99});
        // Stored oldest first. The row returned last is the newest, which the window opens as the
        // current configuration, so olderCode is the one backup.
        olderCode = test::storeConfiguration(db(), client, 1, QELLupard, kFirmware, older);
        currentCode = test::storeConfiguration(db(), client, 1, QELLupard, kFirmware, current);
    }

    void TearDown() override
    {
        // window is null when openClient was never called. It is closed and destroyed here, before
        // the base TearDown runs, so whatever it does on closing still has the database.
        if (window) {
            window->close();
            window.reset();
        }
        test::QelDatabaseTest::TearDown();
    }

    // An operator logged in with the client open; questions answered
    // Yes unless `refuse` is set.
    // Level 2: the passwords pages are not shown, so a configuration
    // without codes can be saved.
    bool openClient(int level = 2)
    {
        // The answer reads refuse each time a question is asked, so a test can change it between
        // two clicks.
        prompts.answer = [this](const test::Prompt &) { return !refuse; };
        // Every modal dialog the window runs is handed to chooseBackup, whose return value stands
        // for the dialog's result.
        window = test::loggedInWindow(level, prompts, [this](QDialog &dialog) { return chooseBackup(dialog); });
        // False when the window could not be built or abrirCliente fails; callers wrap this in
        // ASSERT_TRUE.
        return window && window->abrirCliente(client);
    }

    // The backup list: picks the row of `chosen` and presses Ok.
    int chooseBackup(QDialog &dialog)
    {
        // Any dialog other than the backup list is rejected without being touched.
        auto *list = dynamic_cast<TFormBuscaBackup *>(&dialog);
        if (!list)
            return QDialog::Rejected;
        // listed is rebuilt on every call and holds only the rows of the latest list, each as
        // "code content", for example the older code followed by " Configurações".
        listed.clear();
        for (int row = 0; row < list->grid()->rowCount(); ++row) {
            const QString code = list->grid()->item(row, TFormBuscaBackup::ColCod)->text();
            listed << code + ' ' + list->grid()->item(row, TFormBuscaBackup::ColConteudo)->text();
            // Rows are matched on the text of the code column. If chosen matches no row, nothing
            // is picked here, and the outcome rests on whether Ok is enabled.
            if (code == QString::number(chosen))
                list->grid()->setCurrentCell(row, 0);
        }
        // A disabled Ok means no row can be taken, so the dialog is rejected rather than clicked.
        if (!list->okButton()->isEnabled())
            return QDialog::Rejected;
        list->okButton()->click();
        // The dialog's own result after the click is returned, as exec would return it.
        return list->result();
    }

    // The controls and grid cells of the backup view shown in red.
    QStringList redMarks() const
    {
        QStringList marks;
        // Only pure red counts: colours are compared exactly, so any other shade is not a mark.
        const QColor red(0xFF, 0x00, 0x00);
        // Only the backup view's frame is searched, so marks in the editing frame never count.
        editor::TFrameProgramacao *frame = window->backupConfigPage()->frame();
        for (QWidget *w : frame->findChildren<QWidget *>()) {
            // WA_SetPalette restricts the count to widgets given a palette of their own. A child
            // that only inherits its parent's red is not counted again.
            if (w->testAttribute(Qt::WA_SetPalette) && w->palette().color(QPalette::WindowText) == red)
                marks << w->objectName();
        }
        // A grid cell counts as "gridName[row,col]". Cells without an item are skipped, so one
        // marked cell adds exactly one entry.
        for (QTableWidget *grid : frame->findChildren<QTableWidget *>()) {
            for (int r = 0; r < grid->rowCount(); ++r) {
                for (int c = 0; c < grid->columnCount(); ++c) {
                    const QTableWidgetItem *item = grid->item(r, c);
                    if (item && item->foreground().color() == red)
                        marks << QStringLiteral("%1[%2,%3]").arg(grid->objectName()).arg(r).arg(c);
                }
            }
        }
        return marks;
    }

    // Counts the history rows of one event for one item code. Both numbers are formatted into the
    // SQL text.
    int history(int action, qint64 item)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM HISTORICO WHERE HST_EVENTO = %1 AND HST_CODITEM = %2")
                         .arg(action)
                         .arg(item));
    }

    QString changesOf(int action) { return test::newestChangesText(db(), action); }

    int client = 0;
    editor::EditorRecord older{};
    editor::EditorRecord current{};
    qint64 olderCode = 0, currentCode = 0;
    qint64 chosen = 0;
    QStringList listed;
    // Read by the prompter on every question: true answers No, false answers Yes.
    bool refuse = false;
    test::RecordingPrompter prompts;
    std::unique_ptr<TFormMain> window;
};

TEST_F(MainBackup, AConfigurationBackupIsShownBesideTheCurrentOneAndRestoredOnlyIntoTheEditor)
{
    ASSERT_TRUE(openClient());
    // Set before the click, because the click runs the list through chooseBackup before it
    // returns.
    chosen = olderCode;
    window->backupButton()->click();
    // Only the older row is offered. The newest row is the configuration being edited, not a
    // backup.
    EXPECT_EQ(listed, QStringList{QString::number(olderCode) + " Configurações"}) << "the current row is no backup";
    ASSERT_TRUE(window->pageVisible(TFormMain::BackupProgramacao));
    EXPECT_EQ(window->pages()->currentIndex(), TFormMain::BackupProgramacao);
    EXPECT_TRUE(window->pages()->tabText(TFormMain::BackupProgramacao).startsWith("Programação "));
    EXPECT_TRUE(window->restoreButton()->isVisible());

    BackupConfigPage *view = window->backupConfigPage();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->record(), older);
    // One difference per change made in SetUp. The zone comes before the communication page, and
    // each line reads backup value → current value.
    ASSERT_EQ(view->differences()->count(), 2);
    EXPECT_EQ(view->differences()->item(0)->text(), "Zonas / Zona 12 / Tipo: Comum → Temporizada");
    EXPECT_EQ(view->differences()->item(1)->text(), "Comunicação / Telefones / Telef. 02 / Número: 3333 → 55119999");
    // Each of the two differences marks exactly one control or cell.
    EXPECT_EQ(redMarks().size(), 2) << redMarks().join(", ").toStdString();

    // Restored: the editor holds the backup, nothing is stored yet.
    const int rows = count("SELECT COUNT(*) FROM CONFIGQEL");
    window->restoreButton()->click();
    // Only the first line of the question is compared; section('\n', 0, 0) drops whatever follows
    // it.
    EXPECT_EQ(prompts.askedTexts().value(0).section('\n', 0, 0),
              "A configuração de backup em aberto será gravada sobre a configuração atual sobrepondo as informações "
              "em edição.");
    EXPECT_EQ(*window->editorFrame()->core().record, older);
    EXPECT_TRUE(window->saveButton()->isEnabled());
    // The restore is recorded in the history under the backup's code, although nothing is stored
    // yet.
    EXPECT_EQ(history(history_action::RecuperacaoBackup, olderCode), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONFIGQEL"), rows);
    // With the editor now equal to the backup, the list of differences and the red marks are both
    // emptied.
    EXPECT_EQ(view->differences()->count(), 0);
    EXPECT_TRUE(redMarks().isEmpty()) << redMarks().join(", ").toStdString();

    // "Salvar edição" stores it as the newest row and says what changed.
    window->saveButton()->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONFIGQEL"), rows + 1);
    // Two fields, named by their pages: zone 12's type under Zonas and phone 2 under Comunicação.
    EXPECT_EQ(changesOf(history_action::AlteracaoConfiguracao), "2 campos alterados: Zonas, Comunicação");
    // Once stored, nothing is pending, so Salvar edição is disabled again.
    EXPECT_FALSE(window->saveButton()->isEnabled());
}

TEST_F(MainBackup, ABackupEqualToTheCurrentConfigurationLeavesNothingToSave)
{
    // The current configuration stored once more: the row before it is now a
    // backup holding the same configuration.
    test::storeConfiguration(db(), client, 1, QELLupard, kFirmware, current);
    ASSERT_TRUE(openClient());
    chosen = currentCode;
    window->backupButton()->click();
    ASSERT_TRUE(window->pageVisible(TFormMain::BackupProgramacao));
    EXPECT_EQ(window->backupConfigPage()->differences()->count(), 0);
    EXPECT_TRUE(redMarks().isEmpty()) << redMarks().join(", ").toStdString();
    window->restoreButton()->click();
    // The question is still asked once. Restoring equal data leaves nothing to save, yet the
    // restore is still recorded.
    EXPECT_EQ(prompts.askedTexts().size(), 1);
    EXPECT_FALSE(window->saveButton()->isEnabled());
    EXPECT_EQ(history(history_action::RecuperacaoBackup, currentCode), 1);
}

TEST_F(MainBackup, ARestoreOfAnotherRecordLayoutOrAnsweredNoChangesNothing)
{
    // QEL Mezvin lays its record out otherwise from firmware 3.00 on.
    const int mezvin = addClient("Casa", "Casa");
    test::setClientPanel(db(), mezvin, QELMezvin, 0x30);
    // The backup is stored with a firmware byte other than the client's, and the newest row with
    // the client's own. The current configuration therefore loads, and only the backup mismatches.
    const qint64 before300 = test::storeConfiguration(db(), mezvin, 1, QELMezvin, 0x26, older);
    test::storeConfiguration(db(), mezvin, 1, QELMezvin, 0x30, current);
    // Set before openClient, which opens whatever client holds.
    client = mezvin;
    ASSERT_TRUE(openClient());
    // A copy of the editor's record taken before the attempt, to show that the refusal leaves it
    // untouched.
    const editor::EditorRecord shown = *window->editorFrame()->core().record;
    chosen = before300;
    window->backupButton()->click();
    ASSERT_TRUE(window->pageVisible(TFormMain::BackupProgramacao));
    // The view keeps the firmware stored with the backup, not the client's.
    EXPECT_EQ(window->backupConfigPage()->frame()->core().firmware, 0x26) << "shown as it was stored";
    window->restoreButton()->click();
    // The refusal comes as a message before any question, so askedTexts stays empty.
    EXPECT_TRUE(prompts.askedTexts().isEmpty()) << "refused before the question";
    EXPECT_TRUE(prompts.shownLines().value(0).startsWith(
        "Aviso: Este backup foi gravado para outra versão de firmware (2.60)."))
        << prompts.shownLines().join('\n').toStdString();
    EXPECT_EQ(*window->editorFrame()->core().record, shown);
    // A refused restore writes no history row.
    EXPECT_EQ(history(history_action::RecuperacaoBackup, before300), 0);
}

TEST_F(MainBackup, ARestoreAnsweredNoChangesNothing)
{
    // Another firmware version of the same layout restores (QEL Lupard's
    // record is the same at every version).
    ASSERT_TRUE(
        db::Query(db(), "UPDATE CONFIGQEL SET CFG_VFIRMWARE = 144 WHERE CFG_CODIGO = ?").bind(olderCode).exec());
    ASSERT_TRUE(openClient());
    chosen = olderCode;
    window->backupButton()->click();
    // Set only after the list has run, so only the restore question is answered No.
    refuse = true;
    window->restoreButton()->click();
    // The question is asked once. Answered No, it leaves the editor on the current record with
    // nothing pending.
    EXPECT_EQ(prompts.askedTexts().size(), 1);
    EXPECT_EQ(*window->editorFrame()->core().record, current);
    EXPECT_FALSE(window->saveButton()->isEnabled());
    refuse = false;
    // After a refusal the same view can be restored again, and this time the answer is Yes.
    window->restoreButton()->click();
    EXPECT_EQ(*window->editorFrame()->core().record, older);
}

TEST(BackupRefusal, OnlyAnotherModelOrRecordLayoutIsRefused)
{
    // The refusal texts are compared word for word, so the language file is installed in a
    // temporary home first.
    test::TempHome home;
    test::installLanguageFile(home);
    const BackupClient lupard{1, QELLupard, 0x20, 1};
    const BackupClient mezvin{1, QELMezvin, 0x30, 1};
    // An empty string means accepted. A backup stored with no model and no firmware is accepted.
    EXPECT_EQ(backupRefusal({}, lupard), "");
    EXPECT_EQ(backupRefusal({QELLupard, 0x20}, lupard), "");
    // For QELLupard a different firmware byte is still accepted.
    EXPECT_EQ(backupRefusal({QELLupard, 0x90}, lupard), "");
    // A backup without a stored model is accepted whatever its firmware.
    EXPECT_EQ(backupRefusal({std::nullopt, 0x90}, lupard), "");
    EXPECT_EQ(backupRefusal({QELMezvin, 0x30}, mezvin), "");
    // For QELMezvin the firmware matters: a backup stored at 0x26 is refused for a client at 0x30,
    // and the message names the version.
    EXPECT_TRUE(backupRefusal({QELMezvin, 0x26}, mezvin).startsWith("Este backup foi gravado para outra versão"));
    // A QELMezvin backup is refused for a QELLupard client, with the message naming the model,
    // even though both firmware bytes are equal.
    EXPECT_TRUE(backupRefusal({QELMezvin, 0x20}, lupard).startsWith("Este backup foi gravado para outro modelo"));
}

TEST_F(MainBackup, AMessageBackupIsMarkedAndRestoredIntoTheMessagesPage)
{
    // The message set is sized by the model's name table. Every byte is zero, which stands for a
    // set in which zone 1 has no name.
    const int size = records::nameTableMap(QELLupard).storedSize;
    QByteArray oldNames(size, '\0');
    // Stored before the window opens, so once the page is saved below it is the older of the two
    // sets.
    ASSERT_TRUE(records::storeMessages(db(), client, 1, oldNames, QELLupard));
    ASSERT_TRUE(openClient());
    // The editing page names zone 1; the stored backup does not.
    TFrameMensagens *messages = window->messagesPage();
    messages->nameCell(records::NameGrid::Zones, 0)->setText(QStringLiteral("SALA"));
    ASSERT_TRUE(messages->temAlteracoes());
    // SalvarMensagens stores the edited page as a second set, which makes the zero set a backup.
    ASSERT_TRUE(messages->SalvarMensagens());
    ASSERT_EQ(messages->core().text(records::NameGrid::Zones, 0), "SALA");
    const Result<QList<records::MessageBackup>> sets = records::listMessages(db(), client);
    ASSERT_TRUE(sets && sets->size() == 2);
    // back() is taken as the backup, so this relies on listMessages giving the older set last.
    chosen = sets->back().code;
    window->backupButton()->click();
    ASSERT_TRUE(window->pageVisible(TFormMain::BackupMensagens));
    EXPECT_TRUE(window->pages()->tabText(TFormMain::BackupMensagens).startsWith("Mensagens "));
    TFrameMensagens *backup = window->backupMessagesPage();
    ASSERT_NE(backup, nullptr);
    EXPECT_TRUE(backup->somenteLeitura());
    // Zone 1 is the only name that differs, so it is red and zone 2's cell is not.
    EXPECT_EQ(backup->nameCell(records::NameGrid::Zones, 0)->foreground().color(), QColor(Qt::red));
    EXPECT_NE(backup->nameCell(records::NameGrid::Zones, 1)->foreground().color(), QColor(Qt::red));

    window->restoreButton()->click();
    // The backup is written into the messages page, not the database: zone 1's name is empty
    // again, the window moves to Mensagens, and Salvar edição is enabled.
    EXPECT_EQ(messages->core().text(records::NameGrid::Zones, 0), "");
    EXPECT_EQ(window->pages()->currentIndex(), TFormMain::Mensagens);
    EXPECT_TRUE(window->saveButton()->isEnabled());
    EXPECT_EQ(history(history_action::RecuperacaoMensagens, chosen), 1);
    // The restored page equals the backup, so its mark is cleared.
    EXPECT_NE(backup->nameCell(records::NameGrid::Zones, 0)->foreground().color(), QColor(Qt::red));
}

TEST_F(MainBackup, TheBackupViewTakesEachOpeningsModel)
{
    // A second client of another model, with a backup of its own.
    const int other = addClient("Casa", "Casa");
    test::setClientPanel(db(), other, QELMezvin, 0x30);
    // Two rows with an empty record are stored for the other client, so the first of them is a
    // backup.
    const qint64 otherBackup = test::storeConfiguration(db(), other, 1, QELMezvin, 0x30, {});
    test::storeConfiguration(db(), other, 1, QELMezvin, 0x30, {});

    ASSERT_TRUE(openClient());
    chosen = olderCode;
    window->backupButton()->click();
    ASSERT_NE(window->backupConfigPage(), nullptr);
    EXPECT_EQ(window->backupConfigPage()->frame()->core().model, QELLupard);

    // Closing the client also hides its backup page.
    window->FechaCliente();
    EXPECT_FALSE(window->pageVisible(TFormMain::BackupProgramacao));
    ASSERT_TRUE(window->abrirCliente(other));
    chosen = otherBackup;
    window->backupButton()->click();
    ASSERT_TRUE(window->pageVisible(TFormMain::BackupProgramacao));
    // The view is rebuilt for the second client's model and firmware rather than kept from the
    // first opening.
    EXPECT_EQ(window->backupConfigPage()->frame()->core().model, QELMezvin);
    EXPECT_EQ(window->backupConfigPage()->frame()->core().firmware, 0x30);
    // code() reports the backup row the view was opened from.
    EXPECT_EQ(window->backupConfigPage()->code(), otherBackup);
}

} // namespace
} // namespace qel
