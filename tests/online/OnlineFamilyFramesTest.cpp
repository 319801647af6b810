// The online frames of QEL Mezvin / QEL Drumel, QEL Nortak and the GPRS
// communicator over a connected simulated panel (TCP on 127.0.0.1, a manual
// clock): which frame the page shows, what a poll cycle paints, what their
// buttons send.
#include "online/ui/TFrameOnline.h"

#include "OnlineFrameFixture.h"
#include "base/ModelCatalogue.h"
#include "online/ui/TFrameOnlineGPRS.h"
#include "online/ui/TFrameOnlineQELMezvin.h"
#include "online/ui/TFrameOnlineQELNortak.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace qel {
namespace {

using online::MezvinChoice;
using qel::test::drainPostedEvents;
using qel::test::waitFor;

// Fixture on the connected simulated panel. The accessors hand out the page's three family frames
// whatever the model, and the static helpers read their grids.
class FamilyFramesTest : public OnlineFrameFixture {
protected:
    // Each accessor dereferences the page's frame pointer, so each relies on the page holding a
    // frame of every kind; FrameOfTheModel and OnlyTheShownFrame read all three.
    TFrameOnlineQELMezvin &mezvin() { return *page.frameOnlineQELMezvin(); }
    TFrameOnlineQELNortak &nortak() { return *page.frameOnlineQELNortak(); }
    TFrameOnlineGPRS &gprs() { return *page.frameOnlineGPRS(); }
    // The texts of a grid, row by row.
    static QStringList cellTexts(const QTableWidget *grid)
    {
        // Row by row, with an empty string for any cell that has no item, so the list always has
        // rowCount × columnCount entries; Drumel's 8 × 6 grid gives 48.
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                texts << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return texts;
    }
    // Scans every cell for the first whose text equals the label exactly, so "1" will not find the
    // padded "01"; nullptr when no cell carries the label.
    static QTableWidgetItem *zoneCell(const QTableWidget *grid, const QString &zone)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->item(r, c) && grid->item(r, c)->text() == zone)
                    return grid->item(r, c);
        return nullptr;
    }
    // Both colours must hold: green (0, 255, 0) text on black. A yellow background, as on a
    // violated zone, fails it.
    static bool paintedOpen(const QTableWidgetItem *cell)
    {
        return cell->background().color() == QColor(Qt::black) && cell->foreground().color() == QColor(0, 255, 0);
    }
    // No background brush set at all, which is stricter than a white background.
    static bool plain(const QTableWidgetItem *cell) { return cell->background().style() == Qt::NoBrush; }
};

// --- The frame of the model --------------------------------------------------

struct FrameCase {
    // Model the simulator reports on connecting.
    std::uint8_t model;
    // Firmware byte the simulator reports.
    std::uint8_t firmware;
    // objectName expected of page.currentPage().
    const char *frame;
    // Text expected in the shown frame's "Modelo" label.
    const char *modelText;
};

// Runs once per FrameCase of the Models instantiation below.
class FrameOfTheModelTest : public FamilyFramesTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameOfTheModelTest, ThePageShowsTheModelsFrameAndACyclePaintsIt)
{
    const FrameCase &c = GetParam();
    // Stops here if connect itself hit a fatal assertion.
    ASSERT_NO_FATAL_FAILURE(connect(c.model, c.firmware));
    // Waits for a full poll cycle, so the labels read below are already painted.
    ASSERT_TRUE(cycleDone());
    QWidget *shown = page.currentPage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), c.frame);
    EXPECT_EQ(page.currentFrame(), nullptr); // neither TFrameOnline nor TFrameOnlineNovo
    // The shown page must be a family frame; the ASSERT ends the test before valueLabel would be
    // called through a null cast.
    auto *frame = qobject_cast<OnlineFamilyFrame *>(shown);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->valueLabel("Modelo")->text(), c.modelText);
    // The frames of other panels paint nothing of this one.
    for (OnlineFamilyFrame *other : std::initializer_list<OnlineFamilyFrame *>{
             page.frameOnlineQELMezvin(), page.frameOnlineQELNortak(), page.frameOnlineGPRS()}) {
        // The shown frame is skipped; each of the other two must have left its "Modelo" label
        // empty, and a failure names that frame.
        if (other != frame) {
            EXPECT_TRUE(other->valueLabel("Modelo")->text().isEmpty()) << other->objectName().toStdString();
        }
    }
    // No lines may have been added to the language object during the run; on failure they are
    // printed, joined by newlines.
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

// Mezvin and Drumel share one frame class, while the Galvir communicator gets the GPRS frame.
INSTANTIATE_TEST_SUITE_P(Models, FrameOfTheModelTest,
                         ::testing::Values(FrameCase{model::QELMezvin, 0x33, "TFrameOnlineQELMezvin", "QEL Mezvin"},
                                           FrameCase{model::QELDrumel, 0x33, "TFrameOnlineQELMezvin", "QEL Drumel"},
                                           FrameCase{model::QELNortak, 0x18, "TFrameOnlineQELNortak", "QEL Nortak"},
                                           FrameCase{model::QELGalvir, 0x31, "TFrameOnlineGPRS", "QEL Galvir"}));

// A client whose panel is not the one the core polls gets the notice.
TEST_F(FamilyFramesTest, AClientOfAnotherPanelGetsTheNotice)
{
    // The connection is to a Nortak, so its frame is the current page before the client is loaded.
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x18));
    ASSERT_EQ(page.currentPage(), page.frameOnlineQELNortak());
    // Loading a client of another model, then rebuilding the frame, leaves the page with no
    // current page at all.
    page.carregaCliente({2, model::QELGalvir, 1});
    page.IniciaFrameOnline();
    EXPECT_EQ(page.currentPage(), nullptr);
}

// --- QEL Mezvin / QEL Drumel -------------------------------------------------

// QEL Drumel has no zones 13..24: its grid jumps from 12 to 25 and each cell
// takes the colours of the zone written in it.
TEST_F(FamilyFramesTest, DrumelNumbersItsGridWithoutZones13To24)
{
    // beforeConnect runs on the simulated panel before connecting, so the first cycle already
    // reads these states.
    beforeConnect = [](sim::SimPanel &p) {
        p.setZoneOpen(13, true); // not on this panel's grid
        p.setZoneOpen(30, true);
        p.setZoneViolated(26, true);
    };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELDrumel, 0x33));
    ASSERT_TRUE(cycleDone());
    QTableWidget *grid = mezvin().zoneGrid();
    // The 48 cells are filled by 36 zones (1..12 and 25..48), which leaves the last 12 empty.
    ASSERT_EQ(grid->columnCount(), 8);
    ASSERT_EQ(grid->rowCount(), 6);
    QStringList expected;
    // Zones 1..12 are written zero-padded to two digits, "01" to "12"; 25..48 need no padding.
    for (int z = 1; z <= 12; ++z)
        expected << QStringLiteral("%1").arg(z, 2, 10, QLatin1Char('0'));
    for (int z = 25; z <= 48; ++z)
        expected << QString::number(z);
    // Pads to 48 because cellTexts gives an empty string for each unfilled cell.
    while (expected.size() < 48)
        expected << QString();
    EXPECT_EQ(cellTexts(grid), expected);

    // Row 1, column 4 is the 13th cell (8 + 4 + 1). On Drumel it holds 25, so the open zone 13
    // must not colour it.
    EXPECT_TRUE(plain(grid->item(1, 4))); // "25", where zone 13 would stand
    EXPECT_TRUE(paintedOpen(zoneCell(grid, "30")));
    EXPECT_EQ(zoneCell(grid, "26")->background().color(), QColor(Qt::yellow));
    // Zones 25..28 are wireless with supervised sensors: a blue mark.
    EXPECT_EQ(zoneCell(grid, "25")->data(TFrameOnlineQELMezvin::WirelessRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(zoneCell(grid, "28")->data(TFrameOnlineQELMezvin::WirelessRole).value<QColor>(), QColor(Qt::blue));
    // Zones 29 and 01 carry no WirelessRole data at all, so the variant is invalid rather than
    // some colour.
    EXPECT_FALSE(zoneCell(grid, "29")->data(TFrameOnlineQELMezvin::WirelessRole).isValid());
    EXPECT_FALSE(zoneCell(grid, "01")->data(TFrameOnlineQELMezvin::WirelessRole).isValid());

    // Never partitioned: "Completo" and "Stay" only, no LED "B".
    for (MezvinChoice choice : {MezvinChoice::AB, MezvinChoice::A, MezvinChoice::B, MezvinChoice::StayAB,
                                MezvinChoice::StayA, MezvinChoice::StayB})
        EXPECT_TRUE(mezvin().choiceRadio(choice)->isHidden()) << mezvin().choiceRadio(choice)->text().toStdString();
    EXPECT_EQ(mezvin().choiceRadio(MezvinChoice::Full)->text(), "Completo");
    EXPECT_TRUE(mezvin().choiceRadio(MezvinChoice::Full)->isChecked());
    EXPECT_EQ(mezvin().choiceRadio(MezvinChoice::Stay)->text(), "Stay");
    EXPECT_FALSE(mezvin().choiceRadio(MezvinChoice::Stay)->isHidden());
    EXPECT_FALSE(mezvin().partitionLed(0)->isHidden());
    EXPECT_TRUE(mezvin().partitionLed(1)->isHidden());

    // Two keypads and two receivers; the simulator's keypad 1 and receiver 1
    // are on the bus. The "Status" page has them read.
    mezvin().tabs()->setCurrentIndex(TFrameOnlineQELMezvin::StatusTab);
    EXPECT_EQ(core.framePage(), online::FramePage::Status);
    // Lets another cycle run, then waits until the core reports the bus as read.
    nextCycle();
    ASSERT_TRUE(waitFor([&] { return core.view().mezvinBusKnown; }));
    QTableWidget *bus = mezvin().busGrid();
    // Drumel lists two rows of keypads and receivers, whereas Mezvin lists four (see the Status
    // test below).
    ASSERT_EQ(bus->rowCount(), 2);
    // Columns 0 and 2 hold the device names, and columns 1 and 3 their states.
    EXPECT_EQ(bus->item(0, 0)->text(), "KPD 1");
    EXPECT_EQ(bus->item(1, 0)->text(), "KPD 2");
    EXPECT_EQ(bus->item(0, 2)->text(), "RCV 1");
    EXPECT_EQ(bus->item(1, 2)->text(), "RCV 2");
    // A present device gets an icon and StateRole true; an absent one gets the text "   ---"
    // (three spaces) and no icon.
    EXPECT_FALSE(bus->item(0, 1)->icon().isNull());
    EXPECT_TRUE(bus->item(0, 1)->data(OnlineFamilyFrame::StateRole).toBool());
    EXPECT_EQ(bus->item(1, 1)->text(), "   ---");
    EXPECT_TRUE(bus->item(1, 1)->icon().isNull());
    EXPECT_FALSE(bus->item(0, 3)->icon().isNull());
    EXPECT_EQ(bus->item(1, 3)->text(), "   ---");
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

// Below firmware 0x18 the sensors are not read: a wireless zone's mark is red.
TEST_F(FamilyFramesTest, WirelessZonesAreMarkedRedWithoutSupervision)
{
    // 0x17 is below 0x18, so the sensors are not read, though the list of wireless zones is still
    // known.
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x17));
    ASSERT_TRUE(cycleDone());
    ASSERT_TRUE(core.view().wirelessZonesKnown);
    QTableWidget *grid = mezvin().zoneGrid();
    // On Mezvin the zones run in order: row 3, column 0 is the 25th cell and holds zone 25, and
    // row 3, column 4 holds zone 29.
    EXPECT_EQ(grid->item(3, 0)->text(), "25");
    EXPECT_EQ(grid->item(3, 0)->data(TFrameOnlineQELMezvin::WirelessRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(grid->item(3, 4)->data(TFrameOnlineQELMezvin::WirelessRole).isValid()); // 29
}

// With partitions, the six choices stand as the configuration allows them;
// the one clicked goes with the arm command.
TEST_F(FamilyFramesTest, MezvinArmsThePartitionChosen)
{
    // The fixture flag and record bytes are set before connecting, so the configuration read on
    // connect carries them.
    partitioned = true;
    record[240] = 0x01;  // zone 1 in partition A
    record[248] = 0x02;  // zone 2 in partition B
    record[2563] = 0x01; // zone 1 a stay zone
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x33));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELMezvin &f = mezvin();
    EXPECT_TRUE(f.choiceRadio(MezvinChoice::Full)->isHidden());
    EXPECT_TRUE(f.choiceRadio(MezvinChoice::Stay)->isHidden());
    // Stay A is enabled because zone 1, in partition A, is a stay zone. No zone of B is one, so
    // Stay B and Stay A + B stay disabled.
    const std::pair<MezvinChoice, bool> enabled[] = {{MezvinChoice::AB, true},    {MezvinChoice::A, true},
                                                     {MezvinChoice::B, true},     {MezvinChoice::StayAB, false},
                                                     {MezvinChoice::StayA, true}, {MezvinChoice::StayB, false}};
    for (const auto &[choice, on] : enabled) {
        EXPECT_FALSE(f.choiceRadio(choice)->isHidden());
        EXPECT_EQ(f.choiceRadio(choice)->isEnabled(), on) << f.choiceRadio(choice)->text().toStdString();
    }
    EXPECT_EQ(f.choiceRadio(MezvinChoice::StayAB)->text(), "Stay A + B");
    // With partitions, A + B is the choice checked at start.
    EXPECT_TRUE(f.choiceRadio(MezvinChoice::AB)->isChecked());
    EXPECT_FALSE(f.partitionLed(1)->isHidden());

    // A radio click updates the core's choice at once, before any command goes out.
    f.choiceRadio(MezvinChoice::B)->click();
    EXPECT_EQ(core.view().choice, MezvinChoice::B);
    f.armButton()->click();
    // Waits for the panel's answer to arrive in history. The block ends in 02, the same bits the
    // next cycle reads back as armedBits.
    ASSERT_TRUE(waitFor([&] { return !history.isEmpty(); }));
    EXPECT_EQ(received().last().block, QByteArray::fromHex("021602"));
    nextCycle();
    ASSERT_TRUE(waitFor([&] { return core.view().armedBits == 0x02; }));
    EXPECT_FALSE(lit(f.partitionLed(0)));
    EXPECT_TRUE(lit(f.partitionLed(1)));
    EXPECT_TRUE(f.choiceRadio(MezvinChoice::B)->isChecked());
}

TEST_F(FamilyFramesTest, MezvinStatusPageShowsConnectionsNetworkAndCellular)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x33));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELMezvin &f = mezvin();
    f.tabs()->setCurrentIndex(TFrameOnlineQELMezvin::StatusTab);
    nextCycle();
    ASSERT_TRUE(waitFor([&] {
        const online::OnlineView &v = core.view();
        return v.mezvinBusKnown && v.connectionsKnown && v.networkKnown && v.cellularKnown;
    }));
    // Mezvin lists four rows, Drumel two.
    EXPECT_EQ(f.busGrid()->rowCount(), 4);
    EXPECT_EQ(f.busGrid()->item(3, 0)->text(), "KPD 4");
    EXPECT_EQ(f.busGrid()->item(3, 2)->text(), "RCV 4");

    // GPRS; the Ethernet link reaches IP1 and the cloud.
    QTableWidget *connections = f.connectionGrid();
    EXPECT_EQ(connections->horizontalHeaderItem(0)->text(), "Ethernet");
    EXPECT_EQ(connections->horizontalHeaderItem(1)->text(), "GPRS");
    EXPECT_EQ(connections->verticalHeaderItem(2)->text(), "Cloud");
    // Ethernet per row 0..2: reached, not reached, reached. Every row of the GPRS column is false.
    const bool ethernet[] = {true, false, true};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(connections->item(r, 0)->data(OnlineFamilyFrame::StateRole).toBool(), ethernet[r]) << r;
        EXPECT_FALSE(connections->item(r, 0)->icon().isNull());
        EXPECT_FALSE(connections->item(r, 1)->data(OnlineFamilyFrame::StateRole).toBool()) << r;
    }
    // The network card: 127.0.0.1, mask 255.0.0.0, the simulator's MAC.
    EXPECT_EQ(f.valueLabel("IP")->text(), "127.  0.  0.  1");
    EXPECT_EQ(f.valueLabel("Máscara")->text(), "255.  0.  0.  0");
    EXPECT_EQ(f.valueLabel("DNS 2")->text(), "127.  0.  0.  1");
    EXPECT_EQ(f.valueLabel("MAC")->text(), "00-1A-3F-00-00-01");
    // A 2G module on SIM 1 of operator 3, signal 20 of 31.
    EXPECT_EQ(f.valueLabel("Módulo")->text(), "GMX 2G");
    EXPECT_EQ(f.valueLabel("Presença")->text(), "Presente");
    // Signal 20 of 31 gives 20 × 100 / 31 = 64 with the fraction dropped.
    EXPECT_EQ(f.signalBar()->value(), 64);
    EXPECT_EQ(f.valueLabel("Chip")->text(), "Chip 1");
    EXPECT_EQ(f.valueLabel("Operadora")->text(), "Vivo");
    EXPECT_FALSE(f.valueLabel("Operadora")->isHidden());

    // "Busca Dispositivos" (above firmware 0x32) asks for a bus scan.
    ASSERT_FALSE(f.busSearchButton()->isHidden());
    ASSERT_TRUE(waitFor([&] { return f.busSearchButton()->isEnabled(); }));
    f.busSearchButton()->click();
    // countOf counts the frames received with a given command code; the click must produce exactly
    // one 0x22 frame.
    ASSERT_TRUE(waitFor([&] { return countOf(0x22) == 1; }));
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

TEST_F(FamilyFramesTest, MezvinWirelessPageListsReceiversAndSensors)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x33));
    ASSERT_TRUE(cycleDone());
    ASSERT_TRUE(core.view().sensorsKnown);
    TFrameOnlineQELMezvin &f = mezvin();
    ASSERT_TRUE(f.tabs()->isTabVisible(TFrameOnlineQELMezvin::WirelessTab));
    f.tabs()->setCurrentIndex(TFrameOnlineQELMezvin::WirelessTab);
    // Unlike Status, the Wireless tab leaves the core on the Main page, because sensor data comes
    // with the main cycle.
    EXPECT_EQ(core.framePage(), online::FramePage::Main);

    // The central receiver is supervised, receivers 1..4 are not.
    QTableWidget *receivers = f.receiverGrid();
    // Five receiver columns: the central one at 0, then #1 to #4.
    EXPECT_EQ(receivers->horizontalHeaderItem(0)->text(), "RCV Central");
    EXPECT_EQ(receivers->horizontalHeaderItem(4)->text(), "RCV #4");
    EXPECT_EQ(receivers->verticalHeaderItem(0)->text(), "Supervisionado");
    EXPECT_EQ(receivers->item(0, 0)->text(), "Supervisionado");
    EXPECT_EQ(receivers->item(0, 0)->foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(receivers->item(0, 1)->text(), "Não Superv.");
    EXPECT_EQ(receivers->item(0, 1)->foreground().color(), QColor(Qt::red));

    // Zones 25..28 have supervised sensors without troubles, signal 8 tenths.
    QTableWidget *sensors = f.sensorGrid();
    // One row per zone 25..48.
    ASSERT_EQ(sensors->rowCount(), 24);
    const QStringList headers{"Zona", "Sensor", "Bat. Baixa", "Falha superv.", "Tamper", "É IVP?", "Nível sinal"};
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(sensors->horizontalHeaderItem(c)->text(), headers[c]);
    EXPECT_EQ(sensors->item(0, 0)->text(), "25");
    EXPECT_EQ(sensors->item(0, 1)->text(), "Supervisionado");
    EXPECT_EQ(sensors->item(0, 1)->foreground().color(), QColor(Qt::blue));
    // A trouble-free "Não" carries no foreground brush at all.
    EXPECT_EQ(sensors->item(0, 2)->text(), "Não");
    EXPECT_EQ(sensors->item(0, 2)->foreground().style(), Qt::NoBrush);
    // Eight tenths of signal shows as "80 %".
    EXPECT_EQ(sensors->item(0, 6)->text(), "80 %");
    // Row 4 is zone 29, which has no sensor and shows "----".
    EXPECT_EQ(sensors->item(4, 0)->text(), "29"); // no sensor
    EXPECT_EQ(sensors->item(4, 1)->text(), "----");
    EXPECT_EQ(sensors->item(23, 0)->text(), "48");
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

// The pages and buttons that depend on the panel's firmware.
struct FirmwarePages {
    // Firmware byte reported on connect.
    std::uint8_t firmware;
    bool wireless;  // "Sensores sem fio": above 0x18
    bool reset;     // "Reset": 0x30 and up
    bool busSearch; // "Busca Dispositivos": above 0x32
};

// Runs once per FirmwarePages row of the Versions instantiation.
class MezvinFirmwareTest : public FamilyFramesTest, public ::testing::WithParamInterface<FirmwarePages> {};

TEST_P(MezvinFirmwareTest, PagesFollowTheFirmware)
{
    const FirmwarePages &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, c.firmware));
    ASSERT_TRUE(cycleDone());
    EXPECT_EQ(mezvin().tabs()->isTabVisible(TFrameOnlineQELMezvin::WirelessTab), c.wireless);
    EXPECT_EQ(mezvin().tabs()->isTabVisible(TFrameOnlineQELMezvin::ResetTab), c.reset);
    EXPECT_EQ(mezvin().busSearchButton()->isHidden(), !c.busSearch);
    // "Iniciar download BETA" only with [Comunicacao] DownloadDEV.
    EXPECT_TRUE(mezvin().downloadButton(1)->isHidden());
}

// Each row sits on one side of a threshold: 0x18 shows none, 0x19 adds wireless, 0x32 adds Reset
// and 0x33 adds bus search.
INSTANTIATE_TEST_SUITE_P(Versions, MezvinFirmwareTest,
                         ::testing::Values(FirmwarePages{0x18, false, false, false},
                                           FirmwarePages{0x19, true, false, false},
                                           FirmwarePages{0x32, true, true, false},
                                           FirmwarePages{0x33, true, true, true}));

// "Enviar comando de reset" sends nothing without an option; the reset of
// the programming goes only after a Yes.
TEST_F(FamilyFramesTest, TheProgrammingResetIsConfirmedFirst)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x33));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELMezvin &f = mezvin();
    f.tabs()->setCurrentIndex(TFrameOnlineQELMezvin::ResetTab);
    // Radio 2 resets the user names and kResetProgramming resets the programming.
    const QStringList captions{"Reset dos nomes dos usuários", "Reset das programações da central"};
    EXPECT_EQ(f.resetRadio(2)->text(), captions[0]);
    EXPECT_EQ(f.resetRadio(online::kResetProgramming)->text(), captions[1]);
    // Frames received so far, which proves that the click with no radio sends nothing.
    const qsizetype before = received().size();

    ASSERT_TRUE(f.resetButton()->isEnabled());
    // With no radio checked, the click opens no box, queues nothing in the core, sends no frame
    // and leaves the button enabled.
    f.resetButton()->click();
    drainPostedEvents();
    EXPECT_EQ(f.confirmation(), nullptr);
    EXPECT_EQ(core.pending(), 0);
    EXPECT_EQ(received().size(), before);
    EXPECT_TRUE(f.resetButton()->isEnabled());

    f.resetRadio(online::kResetProgramming)->click();
    f.resetButton()->click();
    // The box is up but the core holds nothing pending, because the command is queued only on Yes.
    ASSERT_NE(f.confirmation(), nullptr);
    EXPECT_TRUE(f.confirmation()->isVisible());
    EXPECT_EQ(core.pending(), 0);
    // No closes the box without any 0x39 frame.
    f.confirmation()->button(QMessageBox::No)->click();
    drainPostedEvents();
    EXPECT_EQ(countOf(0x39), 0);

    // The radio is still checked, so a new click opens a fresh confirmation.
    f.resetButton()->click();
    ASSERT_NE(f.confirmation(), nullptr);
    f.confirmation()->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(waitFor([&] { return countOf(0x39) == 1; }));
    // The last byte carries the chosen option, which the simulator records as lastReset.
    EXPECT_EQ(received().last().block, QByteArray::fromHex("02390a"));
    EXPECT_EQ(simulator.panel()->live().lastReset, online::kResetProgramming);
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

TEST_F(FamilyFramesTest, AResetOfNamesGoesWithoutAQuestion)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x33));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELMezvin &f = mezvin();
    f.tabs()->setCurrentIndex(TFrameOnlineQELMezvin::ResetTab);
    // Radio 3 goes out without a confirmation, and its block ends in 03, the option's number.
    f.resetRadio(3)->click();
    f.resetButton()->click();
    EXPECT_EQ(f.confirmation(), nullptr);
    ASSERT_TRUE(waitFor([&] { return countOf(0x39) == 1; }));
    EXPECT_EQ(received().last().block, QByteArray::fromHex("023903"));
}

TEST_F(FamilyFramesTest, MezvinSilencesTheSirenAndSwitchesPgm1)
{
    // The siren is on from the start, so the first cycle lights its LED and enables the off
    // button.
    beforeConnect = [](sim::SimPanel &p) { p.setSiren(true); };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x33));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELMezvin &f = mezvin();
    EXPECT_TRUE(lit(f.sirenLed()));
    ASSERT_TRUE(f.sirenOffButton()->isEnabled());
    f.sirenOffButton()->click();
    // The simulator's live state shows that the siren really went off.
    ASSERT_TRUE(waitFor([&] { return !simulator.panel()->live().siren; }));

    // The caption reads "Liga" while the output is off and turns to "Desliga" once the LED lights.
    EXPECT_EQ(f.pgmButton(1)->text(), "Liga PGM 1");
    ASSERT_TRUE(f.pgmButton(1)->isEnabled());
    f.pgmButton(1)->click();
    ASSERT_TRUE(waitFor([&] { return lit(f.pgmLed(1)); }));
    // PGM 1 is outputs[1] in the simulator.
    EXPECT_TRUE(simulator.panel()->live().outputs[1]);
    EXPECT_EQ(f.pgmButton(1)->text(), "Desliga PGM 1");
    EXPECT_FALSE(lit(f.pgmLed(2)));
    // With the siren off, its LED is out and the button that silences it is disabled.
    EXPECT_FALSE(lit(f.sirenLed()));
    EXPECT_FALSE(f.sirenOffButton()->isEnabled());
}

// The BETA download, confirmed; the bar follows the panel's progress and
// the end is reported in a box.
TEST_F(FamilyFramesTest, MezvinDownloadsTheBetaFirmware)
{
    // Set before connecting; with it the BETA button, downloadButton(1), is shown.
    downloadDev = true;
    ASSERT_NO_FATAL_FAILURE(connect(model::QELMezvin, 0x33));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELMezvin &f = mezvin();
    f.tabs()->setCurrentIndex(TFrameOnlineQELMezvin::FirmwareTab);
    // The Firmware tab moves the core to the Firmware page.
    EXPECT_EQ(core.framePage(), online::FramePage::Firmware);
    EXPECT_EQ(f.downloadButton(0)->text(), "Iniciar download");
    ASSERT_FALSE(f.downloadButton(1)->isHidden());
    EXPECT_EQ(f.downloadButton(1)->text(), "Iniciar download BETA");
    ASSERT_TRUE(f.downloadButton(1)->isEnabled());
    f.downloadButton(1)->click();
    ASSERT_NE(f.confirmation(), nullptr);
    EXPECT_EQ(f.confirmation()->text(), "Confirma o download do novo firmware para a central?");
    f.confirmation()->button(QMessageBox::Yes)->click();
    // After Yes the core marks the download as running, and the normal download button is
    // disabled.
    ASSERT_TRUE(waitFor([&] { return core.view().downloadRunning; }));
    EXPECT_EQ(received().last().block, QByteArray::fromHex("022801"));
    EXPECT_FALSE(f.downloadButton(0)->isEnabled());

    // The simulator's download moves a quarter at each question.
    clock.advance(online::OnlineCore::kProgressPollMs);
    ASSERT_TRUE(waitFor([&] { return f.downloadBar()->value() == 25; }));
    clock.advance(online::OnlineCore::kProgressPollMs);
    ASSERT_TRUE(waitFor([&] { return f.downloadBar()->value() == 50; }));
    clock.advance(online::OnlineCore::kProgressPollMs);
    ASSERT_TRUE(waitFor([&] { return f.downloadBar()->value() == 75; }));
    clock.advance(online::OnlineCore::kProgressPollMs);
    // The fourth step ends the download: the box opens and the bar stands at 100.
    ASSERT_TRUE(waitFor([&] { return f.messageBox() != nullptr; }));
    EXPECT_EQ(f.messageBox()->windowTitle(), "Informação");
    EXPECT_TRUE(f.messageBox()->text().startsWith("Download da nova versão concluído."))
        << f.messageBox()->text().toStdString();
    EXPECT_EQ(f.downloadBar()->value(), 100);
    // Closing the box clears messageBox() once its events are handled.
    f.messageBox()->close();
    ASSERT_TRUE(waitFor([&] { return f.messageBox() == nullptr; }));
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

// --- QEL Nortak --------------------------------------------------------------

TEST_F(FamilyFramesTest, NortakPaintsTwoHundredFiftyZones)
{
    beforeConnect = [](sim::SimPanel &p) {
        p.setZoneOpen(100, true);
        p.setZoneOpen(250, true);
        p.setZoneViolated(65, true);
        // 0x04 is bit 2, partition C, the only LED lit below.
        p.setArmed(0x04, true); // partition C
        p.setTrouble(0, true);
    };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x18));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELNortak &f = nortak();
    QTableWidget *grid = f.zoneGrid();
    // 10 columns × 25 rows give 250 cells, one per zone.
    ASSERT_EQ(grid->columnCount(), 10);
    ASSERT_EQ(grid->rowCount(), 25);
    // Zone 10r + c + 1 in cell (c, r).
    EXPECT_EQ(grid->item(0, 0)->text(), "01");
    // Row r, column c holds zone 10r + c + 1, so row 6, column 4 holds 65 and row 24, column 9
    // holds 250.
    EXPECT_EQ(grid->item(6, 4)->text(), "65");
    EXPECT_EQ(grid->item(9, 9)->text(), "100");
    EXPECT_EQ(grid->item(24, 9)->text(), "250");
    EXPECT_TRUE(paintedOpen(grid->item(9, 9)));
    EXPECT_TRUE(paintedOpen(grid->item(24, 9)));
    EXPECT_EQ(grid->item(6, 4)->background().color(), QColor(Qt::yellow));
    // Zone 99, beside the open 100, stays unpainted.
    EXPECT_TRUE(plain(grid->item(9, 8)));

    // Not partitioned: no boxes; the LEDs name the partitions.
    for (int p = 0; p < 8; ++p) {
        EXPECT_TRUE(f.partitionBox(p)->isHidden()) << p;
        EXPECT_FALSE(f.partitionBox(p)->isEnabled()) << p;
        EXPECT_EQ(f.partitionLed(p)->text(), QStringLiteral("Partição %1").arg(QChar('A' + p)));
        EXPECT_EQ(lit(f.partitionLed(p)), p == 2) << p;
    }
    // The arm button shows the caption the core computed for the view.
    EXPECT_EQ(f.armButton()->text(), core.view().arm.caption);

    // One tick on the manual clock fills the trouble grid; the trouble set before connecting shows
    // in row 4.
    clock.advance(online::OnlineCore::kTickMs);
    EXPECT_EQ(f.troubleGrid()->item(4, 0)->text(), "Falta de rede elétrica");
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

// Partitioned: the boxes of the partitions with zones can be ticked and
// their mask goes with the arm command.
TEST_F(FamilyFramesTest, NortakArmsTheTickedPartitions)
{
    record[0] = 0x01;           // partitions enabled
    // Partition p's zone bytes begin at 41 + 32·p, so index 2 is C and 5 is F. Any set bit gives
    // the partition zones.
    record[41 + 32 * 2] = 0x01; // partition C has zones
    record[41 + 32 * 5] = 0x80; // and F
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x18));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELNortak &f = nortak();
    for (int p = 0; p < 8; ++p) {
        EXPECT_FALSE(f.partitionBox(p)->isHidden()) << p;
        // Only the partitions with zones get an enabled box.
        EXPECT_EQ(f.partitionBox(p)->isEnabled(), p == 2 || p == 5) << p;
        EXPECT_EQ(f.partitionBox(p)->text(), QStringLiteral("Partição %1").arg(QChar('A' + p)));
        // With the boxes shown, the LEDs carry no text.
        EXPECT_TRUE(f.partitionLed(p)->text().isEmpty()) << p;
    }
    f.partitionBox(2)->click();
    f.partitionBox(5)->click();
    // C is bit 2 (0x04) and F is bit 5 (0x20), so the mask is 0x24.
    EXPECT_EQ(core.view().selection, 0x24);
    f.armButton()->click();
    ASSERT_TRUE(waitFor([&] { return !history.isEmpty(); }));
    // The mask is the block's last byte, and the next cycle reads the same 0x24 back as armed
    // bits.
    EXPECT_EQ(received().last().block, QByteArray::fromHex("021624"));
    nextCycle();
    ASSERT_TRUE(waitFor([&] { return core.view().armedBits == 0x24; }));
    EXPECT_TRUE(lit(f.partitionLed(2)));
    EXPECT_TRUE(lit(f.partitionLed(5)));
    EXPECT_FALSE(lit(f.partitionLed(0)));
}

TEST_F(FamilyFramesTest, NortakSwitchesAnExpanderOutput)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x18));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELNortak &f = nortak();
    // The Outputs tab leaves the core on the Main page.
    f.tabs()->setCurrentIndex(TFrameOnlineQELNortak::OutputsTab);
    EXPECT_EQ(core.framePage(), online::FramePage::Main);
    // Tag 1 is the panel's own PGM, tags 2..17 are four outputs for each of expanders MDP1 to
    // MDP4, and tags 18..32 are SF outputs 1 to 15.
    const std::pair<int, const char *> captions[] = {{1, "PGM da central"}, {2, "PGM1 do MDP1"},  {5, "PGM4 do MDP1"},
                                                     {6, "PGM1 do MDP2"},   {17, "PGM4 do MDP4"}, {18, "PGM SF 1"},
                                                     {32, "PGM SF 15"}};
    for (const auto &[tag, caption] : captions)
        EXPECT_EQ(f.outputButton(tag)->text(), caption) << tag;
    // Tags up to 17 have an LED. The SF outputs from tag 18 have none, and outputLed gives
    // nullptr.
    EXPECT_NE(f.outputLed(17), nullptr);
    EXPECT_EQ(f.outputLed(18), nullptr);

    ASSERT_TRUE(f.outputButton(2)->isEnabled());
    EXPECT_FALSE(lit(f.outputLed(2)));
    f.outputButton(2)->click();
    ASSERT_TRUE(waitFor([&] { return countOf(0x1E) == 1; }));
    // Tag 2 sends byte 2 as 1 and switches simulator outputs[1]. The next cycle's pgm[1] then
    // lights LED 2 and no other.
    EXPECT_EQ(received().last().block.at(2), 1); // the expander's first output
    EXPECT_TRUE(simulator.panel()->live().outputs[1]);
    nextCycle();
    ASSERT_TRUE(waitFor([&] { return core.view().pgm[1]; }));
    EXPECT_TRUE(lit(f.outputLed(2)));
    EXPECT_FALSE(lit(f.outputLed(3)));
}

struct NortakBus {
    std::uint8_t firmware;
    bool manualScan;
    bool pageShown;
    bool scanEnabled;
};

class NortakBusTest : public FamilyFramesTest, public ::testing::WithParamInterface<NortakBus> {};

TEST_P(NortakBusTest, TheBusPageFromVersion18)
{
    const NortakBus &c = GetParam();
    // Set before connecting; together with the firmware it decides whether the scan button is
    // enabled.
    manualBusScan = c.manualScan;
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, c.firmware));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELNortak &f = nortak();
    // 0x17 hides the page. At 0x18 the page shows, and the scan button is enabled only with
    // manualBusScan.
    EXPECT_EQ(f.tabs()->isTabVisible(TFrameOnlineQELNortak::BusTab), c.pageShown);
    EXPECT_EQ(f.busScanButton()->isEnabled(), c.scanEnabled);
    if (!c.pageShown)
        return;
    // The simulator's keypad 1, receiver 1 and PGM expander 1.
    QTableWidget *bus = f.busGrid();
    // Each tuple is row, device pair, name and presence. Pair k puts the name in column 2k and the
    // state in 2k + 1; receivers run to row 8 (the central one) and MDZ to row 11.
    const std::tuple<int, int, const char *, bool> cells[] = {
        {0, 0, "KPD 1", true},        {1, 0, "KPD 2", false}, {0, 1, "RCV 1", true},  {7, 1, "RCV 8", false},
        {8, 1, "RCV Central", false}, {0, 2, "MDP 1", true},  {0, 3, "MDZ 1", false}, {11, 3, "MDZ 12", false}};
    for (const auto &[row, pair, name, present] : cells) {
        EXPECT_EQ(bus->item(row, 2 * pair)->text(), name);
        QTableWidgetItem *state = bus->item(row, 2 * pair + 1);
        EXPECT_EQ(state->data(OnlineFamilyFrame::StateRole).toBool(), present) << name;
        // A present device has empty text and an absent one shows "   ---".
        EXPECT_EQ(state->text(), present ? "" : "   ---") << name;
    }
    if (!c.scanEnabled)
        return;
    f.busScanButton()->click();
    ASSERT_TRUE(waitFor([&] { return countOf(0x22) == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Versions, NortakBusTest,
                         ::testing::Values(NortakBus{0x17, true, false, false}, NortakBus{0x18, false, true, false},
                                           NortakBus{0x18, true, true, true}));

// The bypass dialog takes the 250-zone grid: a zone above 200 is chosen in
// it and bypassed.
// The panel's own bypasses (read first) come up selected; zone 201 is added.
TEST_F(FamilyFramesTest, NortakBypassesAZoneAbove200)
{
    // Zone 100 is bypassed before connecting, so the dialog opens with it selected.
    beforeConnect = [](sim::SimPanel &p) { p.setBypassed(100, true); };
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x18));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELNortak &f = nortak();
    f.bypassButton()->click();
    // The dialog opens only once the manual clock passes kBypassDialogDelayMs.
    clock.advance(online::OnlineCore::kBypassDialogDelayMs);
    ASSERT_TRUE(waitFor([&] { return f.bypassDialog() != nullptr; }));
    TFormAnulaZonas *dialog = f.bypassDialog();
    EXPECT_TRUE(dialog->isVisible());
    // The selection fills only after the panel's bypasses have been read, hence the wait.
    ASSERT_TRUE(waitFor([&] { return dialog->selection() == QStringList{"100"}; }));
    QTableWidget *grid = dialog->grid();
    // cellText takes the column first: column 9, row 24 is 250, and column 0, row 20 is 201, the
    // same cell as grid->item(20, 0) clicked below.
    ASSERT_EQ(dialog->core().cellText(9, 24), "250");
    ASSERT_EQ(dialog->core().cellText(0, 20), "201");
    // A real mouse click at the cell's centre, so the dialog's own click handling makes the
    // selection.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(20, 0)).center());
    EXPECT_EQ(dialog->selection(), (QStringList{"100", "201"}));
    dialog->okButton()->click();
    ASSERT_TRUE(waitFor([&] { return history == QList<int>{91}; }));
    // bypassed is indexed from 0: zone 100 is at 99 and zone 201 at 200, and the count shows no
    // other zone is set.
    EXPECT_TRUE(simulator.panel()->live().bypassed[99]);
    EXPECT_TRUE(simulator.panel()->live().bypassed[200]);
    EXPECT_EQ(simulator.panel()->live().bypassed.count(), 2u);
    EXPECT_TRUE(f.bypassButton()->isEnabled());
}

// The page holds a frame of each kind; only the one shown answers the core's
// call for the bypass dialog.
TEST_F(FamilyFramesTest, OnlyTheShownFrameOpensTheBypassDialog)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x18));
    ASSERT_TRUE(cycleDone());
    nortak().bypassButton()->click();
    clock.advance(online::OnlineCore::kBypassDialogDelayMs);
    ASSERT_TRUE(waitFor([&] { return nortak().bypassDialog() != nullptr; }));
    drainPostedEvents();
    // Every frame of the page hears the core's call, yet only one dialog exists among the page's
    // children.
    EXPECT_EQ(page.findChildren<TFormAnulaZonas *>().size(), 1);
}

TEST_F(FamilyFramesTest, NortakDownloadsFirmwareAfterAYes)
{
    // Even with downloadDev, the Nortak frame has no second download button, so downloadButton(1)
    // is nullptr.
    downloadDev = true; // no BETA download on this panel
    ASSERT_NO_FATAL_FAILURE(connect(model::QELNortak, 0x17));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineQELNortak &f = nortak();
    EXPECT_EQ(f.downloadButton(1), nullptr);
    f.tabs()->setCurrentIndex(TFrameOnlineQELNortak::FirmwareTab);
    EXPECT_EQ(core.framePage(), online::FramePage::Firmware);
    ASSERT_TRUE(f.downloadButton(0)->isEnabled());
    f.downloadButton(0)->click();
    ASSERT_NE(f.confirmation(), nullptr);
    f.confirmation()->button(QMessageBox::No)->click();
    // Posted events are handled first, so a command wrongly sent after No would already be
    // counted.
    drainPostedEvents();
    EXPECT_EQ(countOf(0x24), 0);
    f.downloadButton(0)->click();
    // The second click opens a new confirmation. After Yes the block 0124 is sent and the download
    // starts.
    f.confirmation()->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(waitFor([&] { return core.view().downloadRunning; }));
    EXPECT_EQ(received().last().block, QByteArray::fromHex("0124"));
    clock.advance(online::OnlineCore::kProgressPollMs);
    ASSERT_TRUE(waitFor([&] { return f.downloadBar()->value() == 25; }));
}

// --- The GPRS communicator ---------------------------------------------------

TEST_F(FamilyFramesTest, GprsShowsItsStatusAndSwitchesItsOutput)
{
    ASSERT_NO_FATAL_FAILURE(connect(model::QELGalvir, 0x31));
    ASSERT_TRUE(cycleDone());
    TFrameOnlineGPRS &f = gprs();
    EXPECT_EQ(f.valueLabel("Modelo")->text(), "QEL Galvir");
    EXPECT_EQ(f.valueLabel("Versão")->text(), "1.1");
    EXPECT_EQ(f.valueLabel("Entrada digital")->text(), "Habilitada");
    // The GSM signal fills the bar to 80.
    EXPECT_EQ(f.gsmBar()->value(), 80);
    EXPECT_EQ(f.valueLabel("Linha telefônica")->text(), "Linha presente");
    EXPECT_EQ(f.valueLabel("IMEI")->text(), "356938035643809");
    EXPECT_EQ(f.lineSwitchLed()->text(), "Comutar Linha telefônica");
    // Lit means the line is not switched; "Comutar" below puts it out.
    EXPECT_TRUE(lit(f.lineSwitchLed())); // the line is not switched
    EXPECT_FALSE(lit(f.pgmLed()));

    // "Acionar": the output comes on and its LED follows without waiting
    // for the next 15 s.
    EXPECT_EQ(f.switchPgmButton()->text(), "Acionar");
    ASSERT_TRUE(f.switchPgmButton()->isEnabled());
    f.switchPgmButton()->click();
    // Disabled at once on the click, then enabled again once the output's LED follows.
    EXPECT_FALSE(f.switchPgmButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return lit(f.pgmLed()); }));
    EXPECT_TRUE(simulator.panel()->live().outputs[1]);
    EXPECT_TRUE(f.switchPgmButton()->isEnabled());

    // "Comutar" switches the line over.
    EXPECT_EQ(f.switchLineButton()->text(), "Comutar");
    f.switchLineButton()->click();
    ASSERT_TRUE(waitFor([&] { return !lit(f.lineSwitchLed()); }));
    // The simulator's line LED is off, which shows that the line really was switched.
    EXPECT_FALSE(simulator.panel()->live().lineLed);
    EXPECT_TRUE(language.addedLines().isEmpty()) << language.addedLines().join('\n').toStdString();
}

} // namespace
} // namespace qel
