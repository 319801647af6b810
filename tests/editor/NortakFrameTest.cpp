// QEL Nortak's programming frame on a real database: a client's stored users
// shown, an edited code stored as a new configuration, the passwords checked
// before a save, the passwords page kept from level 2, and read-only mode.

#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "editor/ConfigStore.h"
#include "editor/NortakUsers.h"
#include "editor/ui/NortakPage.h"
#include "editor/ui/NortakPasswordsPage.h"
#include "editor/ui/NortakUserPgmPage.h"
#include "editor/ui/TFrameProgramacaoQELNortak.h"

#include "EditorDatabase.h"
#include "support/RecordingPrompter.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace qel::editor {
namespace {

// Each test starts from one stored configuration of client 11. `open` then points the frame's core
// at this fixture's record and image and opens that client. `stored` keeps the row's code, so a
// later save can be told apart from it.
class NortakFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.ok());
        // Master 1234, user 7 with 7771, Instalador 4321, Cfg Remota 135790.
        ConfigImage image(kNortakImageSize, 0);
        // These packed user entries go at image offset 8960, the same place NortakCoreTest packs
        // them.
        const std::uint8_t entries[] = {0x12, 0x34, 0xAA, 0xAA, 0xAA, 0x77, 0x71, 0xAA, 0xAA, 0xA7,
                                        0x43, 0x21, 0xAA, 0x39, 0x98, 0x13, 0x57, 0x9A, 0x39, 0x99};
        std::copy(std::begin(entries), std::end(entries), image.begin() + 8960);
        // The count word at 3866 is set to 3 for four entries. This matches NortakCoreTest, where
        // three stored entries give a count word of 2.
        image[3866] = 3;
        // `valueOr(0)` turns a failed insert into 0, which the next assertion rejects.
        stored = insertConfiguration(base.database(), 11, 7, image).valueOr(0);
        ASSERT_NE(stored, 0);
    }

    // The operator level decides which tabs the frame builds: level 2 drops "Senhas". The record
    // is also given as the reference. An ASSERT inside this void helper only leaves the helper, so
    // the calling test goes on after a failed open.
    void open(int level)
    {
        frame.setHost(base.host());
        // Every message the frame shows goes to the recording prompter, so tests can compare the
        // exact lines shown.
        frame.setMessageSink([this](const QString &caption, const QString &text) { prompts.show(caption, text); });
        NortakCore &core = frame.core();
        core.model = model::QELNortak;
        core.clientCode = 11;
        core.operatorLevel = level;
        core.record = &record;
        core.reference = &record;
        core.image = &image;
        ASSERT_TRUE(frame.abreCliente());
    }

    // Gives the tab captions in pager order, so a hidden page shows up as a missing caption.
    QStringList tabs() const
    {
        QStringList captions;
        for (int i = 0; i < frame.pager()->count(); ++i)
            captions << frame.pager()->tabText(i);
        return captions;
    }

    QAbstractItemModel &grid() { return *frame.passwordsPage()->model(); }
    // Writes the code column of one grid row with the default edit role. It returns the model's
    // answer, which is false when the page is read-only.
    bool editCode(int row, const QString &code)
    {
        return grid().setData(grid().index(row, NortakPasswordsPage::ColumnSenha), code);
    }

    test::EditorDatabase base;
    // The program directory the texts come from, made after the database's
    // and before the frame asks for its first text.
    struct Home : test::TempHome {
        Home() { test::installLanguageFile(*this); }
    } home;
    test::RecordingPrompter prompts;
    TFrameProgramacaoQELNortak frame;
    NortakRecord record{};
    ConfigImage image;
    qint64 stored = 0;
};

TEST_F(NortakFrame, AnEditedUserCodeIsStoredAsANewConfiguration)
{
    open(1);
    EXPECT_EQ(tabs(),
              (QStringList{"Geral 1", "Geral 2", "Geral 3", "Zonas", "Senhas", "Comunicação", "PGM", "PGM de usuário",
                           "Bloco PGM", "PGM Programada", "Monitoramento IP", "Ethernet", "GPRS/3G",
                           "Atv/Dtv Programada", "Fuso horário", "Ronda", "Barramento", "Comentários"}));
    EXPECT_FALSE(frame.temAlteracoes()) << "opening is no edit";
    // The four special rows, then user 7.
    ASSERT_EQ(grid().rowCount(), 5);
    EXPECT_EQ(grid().index(4, NortakPasswordsPage::ColumnUsuario).data().toString(), "7");
    EXPECT_EQ(grid().index(4, NortakPasswordsPage::ColumnSenha).data().toString(), "7771");

    QSignalSpy changed(&frame, &TFrameProgramacaoQELNortak::alterado);
    // One edit must emit `alterado` exactly once.
    ASSERT_TRUE(editCode(4, "2468"));
    EXPECT_EQ(changed.count(), 1);
    // User 7 (row 1 after Master) may now switch wired output 3.
    QAbstractItemModel &pgm = *frame.userPgmPage()->wiredModel();
    // The wired grid has Master on row 0, so row 1 is user 7. Column 3 is wired output 3, checked
    // through the check-state role.
    ASSERT_TRUE(pgm.setData(pgm.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(frame.temAlteracoes());
    ASSERT_TRUE(frame.salvarEdicao());
    // On failure, the prompts collected during the save are printed as the diagnostic.
    EXPECT_FALSE(frame.temAlteracoes()) << prompts.shownLines().join('\n').toStdString();
    // A save inserts a new configuration, so the core's code moves away from the one stored in
    // SetUp.
    EXPECT_NE(frame.core().configCode, stored);
    ASSERT_EQ(base.history.size(), 1u);
    EXPECT_EQ(base.history[0].first, history_action::AlteracaoConfiguracao);

    // The stored image carries user 7's new code in its packed list.
    const Result<ConfigImage> saved =
        readConfigurationImage(base.database(), frame.core().configCode, kNortakImageSize);
    ASSERT_TRUE(saved);
    NortakRecord readBack{};
    nortakImageToRecord(*saved, readBack);
    EXPECT_EQ(slotCode(readBack, 7, 4), "2468");
    EXPECT_EQ(slotCode(readBack, nortak::Master, 4), "1234");
    EXPECT_EQ(slotCode(readBack, nortak::ConfigRemota, 6), "135790");
    EXPECT_TRUE(outputPermission(readBack, nortak::wiredOutput(3), 7));
    // Only the clicked cell changed: output 2 stays off for user 7.
    EXPECT_FALSE(outputPermission(readBack, nortak::wiredOutput(2), 7));
}

TEST_F(NortakFrame, ASaveIsRefusedWithoutTheMasterCodeAndStoresNothing)
{
    open(1);
    // Emptying row 0's code leaves no Master code, which the pre-save check must catch.
    ASSERT_TRUE(editCode(0, ""));
    const int rows = base.count("CONFIGQEL");
    EXPECT_FALSE(frame.salvarEdicao());
    EXPECT_EQ(prompts.shownLines(), QStringList{"Aviso: Senha Master deve ser definida"});
    // The refused save adds no CONFIGQEL row.
    EXPECT_EQ(base.count("CONFIGQEL"), rows);
    EXPECT_TRUE(frame.temAlteracoes()) << "the edit is still to be saved";
}

TEST_F(NortakFrame, LevelTwoSeesNoPasswordsAndReadOnlyTakesNoEdit)
{
    // At level 2 the tab list is the level 1 list without "Senhas".
    open(2);
    EXPECT_EQ(tabs(), (QStringList{"Geral 1", "Geral 2", "Geral 3", "Zonas", "Comunicação", "PGM", "PGM de usuário",
                                   "Bloco PGM", "PGM Programada", "Monitoramento IP", "Ethernet", "GPRS/3G",
                                   "Atv/Dtv Programada", "Fuso horário", "Ronda", "Barramento", "Comentários"}));
    // Not shown, so not checked: a comment saves.
    frame.commentsEdit()->setPlainText(QStringLiteral("troca da bateria"));
    EXPECT_TRUE(frame.temAlteracoes());
    ASSERT_TRUE(frame.salvarEdicao());
    // No prompt at all: the password check did not run on a page that is not shown.
    EXPECT_TRUE(prompts.shownLines().isEmpty());

    // `readOnly` on the core is applied to the pages by `DesabilitaEdicao`.
    frame.core().readOnly = true;
    frame.DesabilitaEdicao();
    EXPECT_TRUE(frame.passwordsPage()->isReadOnly());
    EXPECT_TRUE(frame.userPgmPage()->isReadOnly());
    EXPECT_TRUE(frame.commentsEdit()->isReadOnly());
    // The grid itself refuses the edit, so nothing becomes pending.
    EXPECT_FALSE(editCode(4, "1111"));
    EXPECT_FALSE(frame.temAlteracoes());
}

// "Senha com 6 dígitos" on "Geral 1" pads the codes of "Senhas", and both
// are stored with the next save.
TEST_F(NortakFrame, TheSixDigitBoxOfGeral1TurnsTheCodesOfSenhas)
{
    open(1);
    auto *sixDigits = frame.findChild<QCheckBox *>(QStringLiteral("chkSenhaSeisDigitos"));
    ASSERT_NE(sixDigits, nullptr);
    EXPECT_FALSE(sixDigits->isChecked());
    sixDigits->setChecked(true);
    // Ticking the box pads user 7's four-digit code 7771 with two zeros to 777100.
    EXPECT_EQ(grid().index(4, NortakPasswordsPage::ColumnSenha).data().toString(), "777100");
    EXPECT_TRUE(frame.temAlteracoes());
    ASSERT_TRUE(frame.salvarEdicao()) << prompts.shownLines().join('\n').toStdString();
    // Bit 4 of record byte 0 is the six-digit flag, the same bit `chkSenhaSeisDigitos` owns in
    // NortakGeralPagesTest.
    EXPECT_EQ(record[0] & 0x10, 0x10);
    EXPECT_EQ(slotCode(record, 7, 6), "777100");
}

} // namespace
} // namespace qel::editor
