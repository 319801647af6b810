/*
 * Builds and refreshes the Nortak online frame. The constructor builds four tab pages: the main
 * page (status, partitions, troubles, a 10 by 25 zone grid, clock and outcome), the outputs page,
 * the bus page and the firmware page, and hands them to the base frame. It keeps pointers to the
 * partition, output and bus widgets so that paint() can redraw them from the core's view on every
 * call. Ticking a partition box sends a new selection mask to the core, and each output button
 * asks the core to switch its own output. The accessors return nullptr for any index outside their
 * range.
 */
#include "online/ui/TFrameOnlineQELNortak.h"

#include "base/Language.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel {

namespace {

// The grid is 10 columns by 25 rows, which gives room for 250 zones.
constexpr int kZoneColumns = 10;
constexpr int kZoneRows = 25;
// Partition p (0 is A, 7 is H) is bit p of both the selection mask and the armed mask.
constexpr int kPartitions = 8;
// Outputs whose state the panel reports: its own and the PGM expanders'.
constexpr int kOutputsWithLed = 17;
// Twelve rows fit the longest column of the bus page, MDZ 1 to MDZ 12.
constexpr int kBusRows = 12;

QString partitionCaption(int partition)
{
    // The letter is counted from 'A', so partition 0 gives "Partição A" and partition 7 gives
    // "Partição H".
    return Translate("Partição") + QLatin1Char(' ') + QChar('A' + partition);
}

} // namespace

TFrameOnlineQELNortak::TFrameOnlineQELNortak(online::OnlineCore &core, QWidget *parent)
    : OnlineFamilyFrame(core, online::OnlineVariant::Nortak, parent)
{
    setObjectName(QStringLiteral("TFrameOnlineQELNortak"));
    // The pages must be added in the order of the Tab enum (Main, Outputs, Bus, Firmware), because
    // paintBus hides BusTab by index and framePageOf compares against FirmwareTab.
    addPages({{buildMain(), Translate("Zonas/Problemas/Calendário")},
              {buildOutputs(), Translate("PGM / Status")},
              {buildBus(), Translate("Barramento")},
              {buildFirmware(false), Translate("Firmware")}});
}

QWidget *TFrameOnlineQELNortak::buildMain()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    grid->addWidget(buildStatus(), 0, 0);
    grid->addWidget(buildPartitions(), 0, 1);
    grid->addWidget(buildTroubles(), 0, 2);
    // The zone grid spans rows 1 and 2 of columns 0 and 1. The stretch on row 2 takes up spare
    // height, which keeps the outcome widget at the top of its cell.
    grid->addWidget(buildZones(kZoneColumns, kZoneRows, 38), 1, 0, 2, 2);
    grid->addWidget(buildClock(), 1, 2);
    grid->addWidget(buildOutcome(page), 2, 2, Qt::AlignTop);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget *TFrameOnlineQELNortak::buildPartitions()
{
    auto *box = new QGroupBox(Translate("Partições"), this);
    auto *layout = new QVBoxLayout(box);
    auto *grid = new QGridLayout;
    for (int p = 0; p < kPartitions; ++p) {
        const auto i = static_cast<std::size_t>(p);
        m_partitionLeds[i] = makeLed(QString(), box, 90);
        m_partitionBoxes[i] = new QCheckBox(partitionCaption(p), box);
        // Each toggle recomputes the whole mask. paintPartitions blocks this signal so that a
        // repaint does not send the mask back to the core.
        connect(m_partitionBoxes[i], &QCheckBox::toggled, this, &TFrameOnlineQELNortak::selectionChanged);
        grid->addWidget(m_partitionLeds[i], p, 0);
        grid->addWidget(m_partitionBoxes[i], p, 1);
    }
    layout->addLayout(grid);
    buildCommands(box, layout);
    layout->addStretch(1);
    return box;
}

QWidget *TFrameOnlineQELNortak::buildOutputs()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *box = new QGroupBox(Translate("Saídas PGM e Sirene"), page);
    QGridLayout *grid = buildSiren(box);
    // Tags run from 1 to kNortakOutputs, and each one is stored at index tag - 1.
    for (int tag = 1; tag <= online::kNortakOutputs; ++tag) {
        const auto i = static_cast<std::size_t>(tag - 1);
        auto *button = new QPushButton(online::nortakOutputCaption(tag), box);
        button->setObjectName(QStringLiteral("output%1").arg(tag));
        connect(button, &QPushButton::clicked, this, [this, tag] { m_core.switchPgm(tag); });
        m_outputButtons[i] = button;
        // The outputs with a state stand in the first column, with their
        // LEDs; the wireless ones in the second.
        if (tag <= kOutputsWithLed) {
            m_outputLeds[i] = makeLed(QString(), box);
            grid->addWidget(m_outputLeds[i], tag, 0);
            grid->addWidget(button, tag, 1);
        } else {
            // The wireless outputs restart at row 1 in column 3; for example, tag 18 goes to row
            // 1. Column 2 is a spacer of at least 24 pixels, and column 4 takes the spare width.
            grid->addWidget(button, tag - kOutputsWithLed, 3);
        }
    }
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(4, 1);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

QWidget *TFrameOnlineQELNortak::buildBus()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(Translate("Dispositivos presentes no barramento"), page));
    m_busGrid = makeBusGrid(kBusRows, 4, 90, 50, 24, page);
    m_busGrid->verticalHeader()->setDefaultSectionSize(24);
    // Names go in the even columns (2 * pair). The odd column after each name holds the device's
    // state, which paintBus writes in columns 1, 3, 5 and 7.
    auto name = [this](int row, int pair, const QString &text) {
        m_busGrid->setItem(row, 2 * pair, new QTableWidgetItem(text));
    };
    for (int i = 0; i < 4; ++i) {
        name(i, 0, QStringLiteral("KPD %1").arg(i + 1));
        name(i, 2, QStringLiteral("MDP %1").arg(i + 1));
    }
    for (int i = 0; i < 8; ++i)
        name(i, 1, QStringLiteral("RCV %1").arg(i + 1));
    // "RCV Central" is the ninth receiver, in row 8, and paintBus reads it as receivers[8].
    name(8, 1, QStringLiteral("RCV Central"));
    for (int i = 0; i < 12; ++i)
        name(i, 3, QStringLiteral("MDZ %1").arg(i + 1));
    layout->addWidget(m_busGrid);
    m_busScan = makeBusScanButton(Translate("Varredura"), m_core, page);
    layout->addWidget(m_busScan, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

online::FramePage TFrameOnlineQELNortak::framePageOf(int tab) const
{
    // Only the firmware tab maps to the Firmware page; every other tab maps to Main.
    return tab == FirmwareTab ? online::FramePage::Firmware : online::FramePage::Main;
}

void TFrameOnlineQELNortak::IniciaFrameOnline()
{
    // The session starts with the zone numbers of the core's model. The paint that follows makes
    // the widgets show the current view at once.
    startSession(online::onlineZoneNumbers(m_core.model()));
    paint();
}

QCheckBox *TFrameOnlineQELNortak::partitionBox(int partition) const
{
    return partition >= 0 && partition < kPartitions ? m_partitionBoxes[static_cast<std::size_t>(partition)] : nullptr;
}

QLabel *TFrameOnlineQELNortak::partitionLed(int partition) const
{
    return partition >= 0 && partition < kPartitions ? m_partitionLeds[static_cast<std::size_t>(partition)] : nullptr;
}

QPushButton *TFrameOnlineQELNortak::outputButton(int tag) const
{
    return tag >= 1 && tag <= online::kNortakOutputs ? m_outputButtons[static_cast<std::size_t>(tag - 1)] : nullptr;
}

QLabel *TFrameOnlineQELNortak::outputLed(int tag) const
{
    // Only tags 1 to 17 have an LED, so any wireless output tag gives nullptr.
    return tag >= 1 && tag <= kOutputsWithLed ? m_outputLeds[static_cast<std::size_t>(tag - 1)] : nullptr;
}

// The mask of the ticked partitions that can be chosen.
void TFrameOnlineQELNortak::selectionChanged()
{
    // Boxes that are hidden or disabled are left out of the mask. For example, with A and C ticked
    // and B disabled the mask is 0b101 = 5. Without partitions every box is hidden, so the mask is
    // 0.
    std::uint8_t mask = 0;
    for (int p = 0; p < kPartitions; ++p) {
        const QCheckBox *box = m_partitionBoxes[static_cast<std::size_t>(p)];
        if (!box->isHidden() && box->isEnabled() && box->isChecked())
            mask |= static_cast<std::uint8_t>(1u << p);
    }
    m_core.setSelection(mask);
}

void TFrameOnlineQELNortak::paint()
{
    paintShared();
    paintPartitions();
    paintOutputs();
    paintBus();
}

void TFrameOnlineQELNortak::paintPartitions()
{
    const online::OnlineView &v = m_core.view();
    for (int p = 0; p < kPartitions; ++p) {
        const auto i = static_cast<std::size_t>(p);
        QCheckBox *box = m_partitionBoxes[i];
        // The blocker stops setChecked and setEnabled from firing selectionChanged while the boxes
        // are being set from the view.
        const QSignalBlocker quiet(box);
        box->setVisible(v.partitioned);
        // A box can be ticked only when the panel is partitioned and that partition has zones.
        box->setEnabled(v.partitioned && v.partitionHasZones[i]);
        box->setChecked((v.selection >> p) & 1u);
        // Without partitions the LEDs name them; with them the boxes do.
        m_partitionLeds[i]->setText(v.partitioned ? QString() : partitionCaption(p));
        // The LED is lit when bit p of armedBits is set.
        setLed(m_partitionLeds[i], (v.armedBits >> p) & 1u);
    }
}

void TFrameOnlineQELNortak::paintOutputs()
{
    const online::OnlineView &v = m_core.view();
    for (int tag = 1; tag <= online::kNortakOutputs; ++tag) {
        const auto i = static_cast<std::size_t>(tag - 1);
        m_outputButtons[i]->setEnabled(m_core.pgmEnabled(tag));
        // Only the first 17 outputs have an LED and a state in v.pgm, both indexed by tag - 1.
        if (tag <= kOutputsWithLed)
            setLed(m_outputLeds[i], v.pgm[i]);
    }
}

void TFrameOnlineQELNortak::paintBus()
{
    const online::OnlineView &v = m_core.view();
    tabs()->setTabVisible(BusTab, v.busPageVisible);
    m_busScan->setEnabled(m_core.busScanEnabled());
    const online::NortakBusDevices &d = v.nortakBus;
    // While the devices are not known, every cell is drawn as absent.
    const bool known = v.busDevicesKnown;
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        setDeviceCell(m_busGrid, i, 1, known && d.keypads[k]);
        setDeviceCell(m_busGrid, i, 5, known && d.pgmExpanders[k]);
    }
    // Nine receiver cells: RCV 1 to 8 plus the central one in row 8.
    for (int i = 0; i < 9; ++i)
        setDeviceCell(m_busGrid, i, 3, known && d.receivers[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 12; ++i)
        setDeviceCell(m_busGrid, i, 7, known && d.zoneExpanders[static_cast<std::size_t>(i)]);
}

} // namespace qel
