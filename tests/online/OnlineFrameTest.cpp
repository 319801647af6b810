// The "Online" page over a connected simulated panel (TCP on 127.0.0.1, a
// manual clock): what it shows, what its buttons send, the bypass dialog.
#include "online/ui/TFrameOnline.h"

#include "OnlineFrameFixture.h"
#include "base/ModelCatalogue.h"
#include "online/ui/TFormAnulaZonas.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace qel {
namespace {

using qel::test::drainPostedEvents;
using qel::test::waitFor;

// Adds frame(), which dereferences the page's current frame as it is, so each test first asserts
// which frame is current before using it.
class OnlinePageTest : public OnlineFrameFixture {
protected:
    // The 1200×700 size replaces the fixture's 1300×900 before connect() resizes the page.
    OnlinePageTest() { pageSize = QSize(1200, 700); }
    TFrameOnline &frame() { return *page.currentFrame(); }
};

TEST_F(OnlinePageTest, ShowsTheStatusInTheShippedTexts)
{
    // These run on the panel after the simulator starts and before the session connects, so the
    // first status answer already carries them.
    beforeConnect = [](sim::SimPanel &p) {
        p.setZoneOpen(5, true);
        // setZoneOpen takes the zone number, but the violated bitset counts from zero: bit 6 is
        // zone 7 and bit 11 is zone 12. That gives the zone pattern checked below.
        p.live().violated.set(6);
        p.setZoneOpen(12, true);
        p.live().violated.set(11);
        // The troubles test names trouble bit 0 "Falta de rede elétrica", which is the text the
        // ticker must show at the end.
        p.setTrouble(0, true);
        p.live().siren = true;
        p.live().clock = QDateTime(QDate(2025, 12, 31), QTime(23, 59), Qt::UTC);
    };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELJovrak, 0x30));
    ASSERT_TRUE(cycleDone());
    ASSERT_EQ(page.currentFrame(), page.frameOnline());
    EXPECT_EQ(frame().valueLabel("Modelo")->text(), "QEL Jovrak");
    // Firmware 0x30 is shown as "3.00".
    EXPECT_EQ(frame().valueLabel("Versão")->text(), "3.00");
    EXPECT_EQ(frame().valueLabel("Horário do painel")->text(), "23:59");
    EXPECT_EQ(frame().valueLabel("Data do painel")->text(), "31/12/2025");
    EXPECT_EQ(frame().valueLabel("Tensão da Fonte")->text(), "12,55 V");
    EXPECT_EQ(frame().armButton()->text(), "Ativar");
    EXPECT_TRUE(frame().sirenOffButton()->isEnabled());
    EXPECT_EQ(frame().selectionRadio(0)->text(), "Completo");
    EXPECT_EQ(frame().selectionRadio(1)->text(), "Noturno");
    // With the host reporting no partitions, only two arming selections are offered.
    EXPECT_FALSE(frame().selectionRadio(2)->isVisible());

    // Zone colours: 5 open, 7 violated, 12 both; 13 neither.
    QTableWidget *zones = frame().zoneGrid();
    // Maps a 1-based zone onto the eight-column grid. For example, zone 12 is row 11/8 = 1, column
    // 11%8 = 3.
    auto cell = [&](int zone) { return zones->item((zone - 1) / 8, (zone - 1) % 8); };
    EXPECT_EQ(cell(5)->text(), "05");
    // An open zone alone is green on black, a violated zone alone is black on yellow, and a zone
    // that is both is green on yellow. A zone that is neither has no background brush.
    EXPECT_EQ(cell(5)->background().color(), QColor(Qt::black));
    EXPECT_EQ(cell(5)->foreground().color(), QColor(0, 255, 0));
    EXPECT_EQ(cell(7)->background().color(), QColor(Qt::yellow));
    EXPECT_EQ(cell(7)->foreground().color(), QColor(Qt::black));
    EXPECT_EQ(cell(12)->background().color(), QColor(Qt::yellow));
    EXPECT_EQ(cell(12)->foreground().color(), QColor(0, 255, 0));
    EXPECT_EQ(cell(13)->background().style(), Qt::NoBrush);
    // "Zonas abertas" shows only the open zones.
    frame().displayRadio(online::ZoneDisplay::Open)->click();
    // With only open zones shown, violated-only zone 7 goes plain and zone 12 keeps just its open
    // look, as zoneLook's table requires.
    EXPECT_EQ(cell(7)->background().style(), Qt::NoBrush);
    EXPECT_EQ(cell(12)->background().color(), QColor(Qt::black));

    // The ticker writes the trouble into its last row each second.
    clock.advance(online::OnlineCore::kTickMs);
    // One tick writes the single trouble into row 4, which is the ticker's bottom row.
    EXPECT_EQ(frame().troubleGrid()->item(4, 0)->text(), "Falta de rede elétrica");
    // addedLines lists the texts the page looked up that the shipped language file lacks, so it
    // must stay empty.
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

TEST_F(OnlinePageTest, AButtonDisablesItselfUntilItsCommandIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELJovrak, 0x30));
    ASSERT_TRUE(cycleDone());
    // The button turns off as soon as it is clicked, before any answer arrives.
    frame().clearAlarmsButton()->click();
    EXPECT_FALSE(frame().clearAlarmsButton()->isEnabled());
    // A second command waits for the first one's answer; while it waits,
    // every button is off.
    frame().armButton()->click();
    EXPECT_FALSE(frame().armButton()->isEnabled());
    EXPECT_FALSE(frame().bypassButton()->isEnabled());
    // History codes come in command order: 90 for clearing alarms, then 80, the table's code for
    // an unpartitioned full arming with selection 0.
    ASSERT_TRUE(waitFor([&] { return history == QList<int>{90, 80}; }));
    // The block's second byte is the command, so 22 is the arm command.
    EXPECT_EQ(lastCommand(), 22);
    EXPECT_TRUE(frame().clearAlarmsButton()->isEnabled());
    EXPECT_TRUE(frame().armButton()->isEnabled());
    EXPECT_TRUE(frame().outcomeLabel()->text().startsWith("Ativação completa"))
        << frame().outcomeLabel()->text().toStdString();
}

TEST_F(OnlinePageTest, TheClockGoesFromThePickers)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELJovrak, 0x30));
    ASSERT_TRUE(cycleDone());
    // The automatic clock box starts checked, which keeps the date picker disabled. Unchecking it
    // enables the picker.
    EXPECT_FALSE(frame().dateEdit()->isEnabled());
    frame().automaticClockBox()->setChecked(false);
    EXPECT_TRUE(frame().dateEdit()->isEnabled());
    frame().dateEdit()->setDate(QDate(2025, 12, 31));
    frame().timeEdit()->setTime(QTime(23, 59, 58));
    clock.advance(online::OnlineCore::kTickMs); // a tick leaves manual pickers alone
    frame().sendClockButton()->click();
    // 75 is the history code of an accepted clock send.
    ASSERT_TRUE(waitFor([&] { return history == QList<int>{75}; }));
    // The block carries command 0x18 in its second byte. Its last seven bytes are the packed BCD
    // that clockBytes gives for 31/12/2025 23:59:58, with weekday 3.
    EXPECT_EQ(simulator.panel()->received().last().block, QByteArray::fromHex("081825123123595803"));
}

// The bypass dialog opens on the panel's bypasses; "&Ok" sends the choice.
TEST_F(OnlinePageTest, TheBypassDialogStartsFromThePanelsBypasses)
{
    // Bypass bit 2 is zone 3, hence the "03" selection that follows.
    beforeConnect = [](sim::SimPanel &p) { p.live().bypassed.set(2); };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELJovrak, 0x30));
    ASSERT_TRUE(cycleDone());
    frame().bypassButton()->click();
    EXPECT_FALSE(frame().bypassButton()->isEnabled());
    // The core first reads the panel's bypasses. The dialog opens only after kBypassDialogDelayMs
    // passes on the manual clock.
    ASSERT_TRUE(waitFor([&] { return core.bypassSelection() == QStringList{"03"}; }));
    clock.advance(online::OnlineCore::kBypassDialogDelayMs);
    TFormAnulaZonas *dialog = frame().bypassDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    EXPECT_EQ(dialog->selection(), QStringList{"03"});
    // Zone 03 sits in column 2 of row 0 of the dialog's grid.
    EXPECT_EQ(dialog->grid()->item(0, 2)->text(), "03");
    dialog->okButton()->click();
    ASSERT_TRUE(waitFor([&] { return history == QList<int>{91}; }));
    // Command 0x1b, then the six-byte bypass bitmap. Its first byte 0x04 sets bit 2, which is zone
    // 3, in the same layout bypassBitmap uses.
    EXPECT_EQ(simulator.panel()->received().last().block, QByteArray::fromHex("071b040000000000"));
    // The button is back on once the send is answered and history 91 is logged.
    EXPECT_TRUE(frame().bypassButton()->isEnabled());
}

TEST_F(OnlinePageTest, FoskenHasFourPartitionsNineteenOutputsAndItsBusPage)
{
    // This is set before connect() because connect copies it into the OnlineClient.
    manualBusScan = true;
    ASSERT_NO_FATAL_FAILURE(connect(model::QELFosken, 0x50));
    ASSERT_TRUE(cycleDone());
    // QEL Fosken gets the second frame, which has one state-change button instead of
    // Ativar/Desativar.
    ASSERT_EQ(page.currentFrame(), page.frameOnlineNovo());
    EXPECT_EQ(frame().armButton()->text(), "Alterar estado");
    EXPECT_NE(frame().pgmButton(19), nullptr);
    EXPECT_TRUE(frame().pgmButton(19)->isEnabled());
    EXPECT_EQ(frame().pgmButton(19)->text(), "Liga PGM 19");
    EXPECT_FALSE(frame().valueLabel("Dia da semana")->text().isEmpty());
    EXPECT_TRUE(frame().busPageShown());
    EXPECT_TRUE(frame().busScanButton()->isEnabled());
    // The bus grid lists keypads in column 0 and zone modules in column 6, with one row each.
    // Column 1 holds each keypad's answer: "OK" for keypad 1 and "--" for keypad 2.
    EXPECT_EQ(frame().busGrid()->item(0, 0)->text(), "KPD 1");
    EXPECT_EQ(frame().busGrid()->item(5, 6)->text(), "MDZ 6");
    EXPECT_EQ(frame().busGrid()->item(0, 1)->text(), "OK"); // keypad 1 answers
    EXPECT_EQ(frame().busGrid()->item(1, 1)->text(), "--");
    // Unpartitioned: "Completo" and "Stay" only.
    EXPECT_EQ(frame().partitionBox(0)->text(), "Completo");
    EXPECT_EQ(frame().partitionBox(4)->text(), "Stay");
    EXPECT_FALSE(frame().partitionBox(1)->isVisible());
    // Checking only "Stay" makes the mask 0x10 (bit 4), which the history table maps to 81.
    frame().partitionBox(4)->setChecked(true);
    frame().armButton()->click();
    ASSERT_TRUE(waitFor([&] { return history == QList<int>{81}; }));
    // Command 0x16 (22, the same arm command Jovrak uses) is followed by the mask 0x10.
    EXPECT_EQ(simulator.panel()->received().last().block, QByteArray::fromHex("021610"));
    frame().pgmButton(19)->click();
    ASSERT_TRUE(waitFor([&] { return lastCommand() == 30; }));
    // Command 0x1e (30) is followed by 0x13, which is 19, the PGM number.
    EXPECT_EQ(simulator.panel()->received().last().block, QByteArray::fromHex("031e1300"));
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

TEST_F(OnlinePageTest, ModelsWithAPageOfTheirOwnGetANotice)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELJovrak, 0x30));
    // There is no cycleDone here, because only the chosen frame matters.
    ASSERT_EQ(page.currentFrame(), page.frameOnline());
    // The next client's model has a page of its own; the core polls nothing
    // for it.
    page.carregaCliente({2, model::QELMezvin, 1});
    page.IniciaFrameOnline();
    // No frame is current for this model, so frame() must not be called after this.
    EXPECT_EQ(page.currentFrame(), nullptr);
}

} // namespace
} // namespace qel
