// The communication settings window driven through its controls (offscreen).

#include "base/Language.h"
#include "clients/ReceiverRegister.h"
#include "tools/ui/TFormConfig.h"

#include "support/QelTestDatabase.h"
#include "support/RecordingPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <ostream>

#include <gtest/gtest.h>

namespace qel {
namespace {

class CommSettingsWindow : public test::QelDatabaseTest {
protected:
    // Builds the window on the test database, records its boxes instead of showing them, and gives
    // it a fixed port list so results do not depend on the machine's serial ports.
    void SetUp() override
    {
        QelDatabaseTest::SetUp();
        form = std::make_unique<TFormConfig>(db());
        form->setPrompter(prompts.prompter());
        form->LePortasSeriais({"COM1", "COM3"});
    }

    test::RecordingPrompter prompts;
    std::unique_ptr<TFormConfig> form;
};

TEST_F(CommSettingsWindow, StoredPortMissingShowsNoSelectionAndSavesAsPortOne)
{
    // Port 7 is not among the listed COM1 and COM3, so the stored choice cannot be shown.
    ASSERT_TRUE(db::Query(db(), "UPDATE MDMCONFIG SET MDM_PORTA = 7, MDM_HABILITADO = 1, MDM_FABRICA = 0, "
                                "MDM_INITSTR = 'AT&F', MDM_DURACAO = 20")
                    .exec());
    ASSERT_TRUE(form->CarregaConfig());
    EXPECT_EQ(form->modemPortBox()->currentIndex(), -1);
    EXPECT_TRUE(form->modemBox()->isChecked());
    EXPECT_TRUE(form->modemPortBox()->isEnabled());
    EXPECT_FALSE(form->serialPortBox()->isEnabled());
    EXPECT_EQ(form->durationBox()->value(), 20);
    EXPECT_EQ(form->initEdit()->text(), "AT&F");

    // The modem is on with no visible port, so Ok is refused with the message the operator would
    // read.
    EXPECT_FALSE(form->SalvaEdicao());
    EXPECT_EQ(prompts.lastShown(), Translate("Selecione a porta serial do modem"));

    // Turning the modem off lets the save go through, storing the unseen port as 1.
    form->modemBox()->setChecked(false);
    ASSERT_TRUE(form->SalvaEdicao()) << prompts.shownTexts().join('\n').toStdString();
    EXPECT_EQ(CarregaConfig(db())->porta, 1);

    form->modemBox()->setChecked(true);
    form->modemPortBox()->setCurrentText("COM3");
    // Maker 0 keeps the init text already in the box, so AT&F is stored unchanged.
    form->makerBox()->setCurrentIndex(0);
    ASSERT_TRUE(form->SalvaEdicao());
    EXPECT_EQ(CarregaConfig(db())->porta, 3);
    EXPECT_EQ(CarregaConfig(db())->initStr, "AT&F") << "Personalizado keeps the typed text";
}

TEST_F(CommSettingsWindow, ReceiversAreAddedWithDefaultsWhenTheListIsEmptyAndRemoved)
{
    // Instead of running the receiver dialog, the runner saves it as it stands, so its default
    // fields are what gets stored.
    form->setDialogRunner([](QDialog &dialog) { return static_cast<TFormEdRecIP &>(dialog).SalvaEdicao(); });
    form->CarregaItens();
    EXPECT_FALSE(form->findChild<QPushButton *>() == nullptr);
    form->novoReceptor();
    ASSERT_EQ(form->receiverGrid()->rowCount(), 1);
    EXPECT_EQ(form->receiverGrid()->item(0, 2)->text(), "127.0.0.1");
    EXPECT_EQ(form->receiverGrid()->item(0, 3)->text(), "9010");
    EXPECT_TRUE(form->receiverGrid()->item(0, 1)->text().startsWith(Translate("Receptor IP")));

    form->novoReceptor(); // without defaults now: refused for want of a description
    EXPECT_EQ(prompts.lastShown(), Translate("Informe uma descrição para o receptor IP"));
    EXPECT_EQ(form->receiverGrid()->rowCount(), 1);

    form->receiverGrid()->selectRow(0);
    // The recorder answers the confirmation Yes by default, so the row goes from both the grid and
    // the database.
    form->apagarReceptor();
    EXPECT_TRUE(prompts.asked.back().text.startsWith(Translate("Confirma exclusão de")));
    EXPECT_EQ(form->receiverGrid()->rowCount(), 0);
    EXPECT_TRUE(listReceivers(db())->isEmpty());
}

struct TypedDuration {
    const char *typed;
    int stored; // and shown once the edit has ended
};

void PrintTo(const TypedDuration &c, std::ostream *os)
{
    *os << '"' << c.typed << "\" stores " << c.stored;
}

class CommSettingsDuration : public CommSettingsWindow, public ::testing::WithParamInterface<TypedDuration> {};

// What the operator types in "Duração da conexão", then Ok, with 20 stored
// before.
TEST_P(CommSettingsDuration, TypedValueIsBroughtIntoTheRangeAndShown)
{
    ASSERT_TRUE(db::Query(db(), "UPDATE MDMCONFIG SET MDM_DURACAO = 20").exec());
    ASSERT_TRUE(form->CarregaConfig());
    form->show();
    QSpinBox *box = form->durationBox();
    // The text is cleared and retyped key by key, so the save must take what the box holds while
    // it is still being edited.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, GetParam().typed);
    ASSERT_TRUE(form->SalvaEdicao()) << prompts.shownTexts().join('\n').toStdString();
    EXPECT_EQ(CarregaConfig(db())->duracao, GetParam().stored);
    // After the save the box shows the stored value, so a typed 5 now reads 10.
    EXPECT_EQ(box->text(), QString::number(GetParam().stored));
}

// Values below and above the range are clamped, its two ends are kept, and an emptied box leaves
// the stored 20 as it was.
INSTANTIATE_TEST_SUITE_P(Cases, CommSettingsDuration,
                         ::testing::Values(TypedDuration{"5", 10}, TypedDuration{"90", 60}, TypedDuration{"45", 45},
                                           TypedDuration{"10", 10}, TypedDuration{"60", 60}, TypedDuration{"", 20}));

} // namespace
} // namespace qel
