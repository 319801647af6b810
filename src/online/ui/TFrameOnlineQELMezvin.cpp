/*
 * Builds the Mezvin panel's online page as five tabs: zones, troubles and clock with the partition
 * choices and outputs; status; firmware; wireless sensors; reset. Radios and buttons only hand
 * requests to OnlineCore. paint rereads the core's view, repaints every tab, including hidden
 * ones, and lets the core decide whether the wireless and reset tabs are visible.
 * IniciaFrameOnline must run as a session starts. It sizes the bus grid for the model, clears the
 * reset choice, starts the session with the model's zone numbers and paints. Wireless zones get a
 * colour under WirelessRole, which WirelessMarkDelegate draws as a dot.
 */
#include "online/ui/TFrameOnlineQELMezvin.h"

#include "base/Language.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qel {

using online::MezvinChoice;

namespace {

// buildZones gets an 8 by 6 grid, which gives 48 zone cells.
constexpr int kZoneColumns = 8;
constexpr int kZoneRows = 6;
// The sensor grid's row r stands for zone 25 + r, so its 24 rows cover zones 25 to 48.
constexpr int kFirstSensorZone = 25;
constexpr int kSensorRows = 24;

// The zone grid's cells with the mark of a wireless zone: a small filled
// circle in the top-right corner, in the colour the cell carries.
class WirelessMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The normal cell is drawn first and the dot on top of it. A cell with no WirelessRole
        // data gets no dot.
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant mark = index.data(TFrameOnlineQELMezvin::WirelessRole);
        if (!mark.isValid())
            return;
        // The dot is a quarter of the row height, but never under 5 pixels. A 30-pixel row gives 7
        // and a 16-pixel row gives 5. It sits 1 pixel from the right edge and 2 pixels from the
        // top.
        const int size = std::max(5, option.rect.height() / 4);
        const QRect dot(option.rect.right() - size - 1, option.rect.top() + 2, size, size);
        // save and restore keep the antialiasing, pen and brush from carrying over into the next
        // cell painted.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(mark.value<QColor>());
        painter->drawEllipse(dot);
        painter->restore();
    }
};

// The texts of the wireless grids: words are translated, dashes and numbers
// stay as they are.
QString shown(const QString &text)
{
    // Only two things are checked: an empty text, or a text that starts with '-'. Both come back
    // unchanged, and every other text goes through Translate.
    return text.isEmpty() || text.startsWith(QLatin1Char('-')) ? text : Translate(text);
}

void setCell(QTableWidget *grid, int row, int column, const QString &text, const QColor &colour)
{
    // The item is created on the first paint and reused on every later one. A new item gets
    // centred text.
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, column, item);
    }
    item->setText(text);
    // An invalid colour restores the default foreground, so a cell that was red goes back to
    // normal once its state is unknown again.
    item->setForeground(colour.isValid() ? QBrush(colour) : QBrush());
}

QColor supervisionColour(online::ReceiverSupervision state)
{
    switch (state) {
    case online::ReceiverSupervision::Supervised:
        return Qt::blue;
    case online::ReceiverSupervision::NotSupervised:
        return Qt::red;
    case online::ReceiverSupervision::Unknown:
        break;
    }
    // Unknown gives an invalid QColor, which setCell shows as the default colour.
    return {};
}

} // namespace

TFrameOnlineQELMezvin::TFrameOnlineQELMezvin(online::OnlineCore &core, QWidget *parent)
    : OnlineFamilyFrame(core, online::OnlineVariant::Mezvin, parent)
{
    setObjectName(QStringLiteral("TFrameOnlineQELMezvin"));
    // The order of this list sets the tab indices. framePageOf and paint name tabs by StatusTab,
    // FirmwareTab, WirelessTab and ResetTab, so those constants must follow any reordering.
    addPages({{buildMain(), Translate("Zonas/Problemas/Calendário")},
              {buildStatusPage(), Translate("Status")},
              {buildFirmware(true), Translate("Firmware")},
              {buildWireless(), Translate("Sensores sem fio")},
              {buildReset(), Translate("Reset")}});
}

QWidget *TFrameOnlineQELMezvin::buildMain()
{
    QWidget *page = arrangeMainPage({.status = buildStatus(),
                                     .partitions = buildChoices(),
                                     .outputs = buildOutputs(),
                                     .zones = buildZones(kZoneColumns, kZoneRows, 34),
                                     .troubles = buildTroubles(),
                                     .clock = buildClock(),
                                     .outcome = buildOutcome(this)},
                                    this);
    // zoneGrid() exists only once buildZones has run, so the delegate is installed after
    // arrangeMainPage. It is parented to the grid, so Qt deletes it with the grid.
    zoneGrid()->setItemDelegate(new WirelessMarkDelegate(zoneGrid()));
    return page;
}

QWidget *TFrameOnlineQELMezvin::buildChoices()
{
    auto *box = new QGroupBox(Translate("Partições"), this);
    auto *layout = new QVBoxLayout(box);
    auto *leds = new QHBoxLayout;
    // The LEDs are labelled A, B and so on from their index. partitionLed and paintChoices use
    // indices 0 and 1.
    for (std::size_t p = 0; p < m_partitionLeds.size(); ++p) {
        m_partitionLeds[p] = makeLed(QString(QChar('A' + static_cast<int>(p))), box);
        leds->addWidget(m_partitionLeds[p]);
    }
    leds->addStretch(1);
    layout->addLayout(leds);
    const QString stay = Translate("Stay");
    // The i-th caption belongs to the radio whose group id is i, and that id is cast to
    // MezvinChoice. Captions must therefore follow the enum's order.
    const std::array<QString, 8> captions = {Translate("A+B"),
                                             QStringLiteral("A"),
                                             QStringLiteral("B"),
                                             stay + QStringLiteral(" A + B"),
                                             stay + QStringLiteral(" A"),
                                             stay + QStringLiteral(" B"),
                                             Translate("Completo"),
                                             stay};
    auto *group = new QButtonGroup(box);
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        m_choices[i] = new QRadioButton(captions[i], box);
        group->addButton(m_choices[i], static_cast<int>(i));
        layout->addWidget(m_choices[i]);
    }
    // idClicked fires only on a user click. The setChecked call in paintChoices does not emit
    // clicked, so repainting never sends a choice to the core.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_core.setChoice(static_cast<MezvinChoice>(id)); });
    buildCommands(box, layout);
    layout->addStretch(1);
    return box;
}

QWidget *TFrameOnlineQELMezvin::buildOutputs()
{
    auto *box = new QGroupBox(Translate("Saídas PGM e Sirene"), this);
    m_outputs = box;
    QGridLayout *grid = buildSiren(box);
    for (int n = 1; n <= 2; ++n) {
        // PGM n goes in grid row n, with its LED in column 0 and its button in column 1.
        PgmControls &pgm = m_pgms[static_cast<std::size_t>(n - 1)];
        pgm.build(m_core, n, box);
        grid->addWidget(pgm.led, n, 0);
        grid->addWidget(pgm.button, n, 1);
    }
    // A stretch on the row after the last one used keeps the controls packed at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    return box;
}

QWidget *TFrameOnlineQELMezvin::buildStatusPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);

    auto *bus = new QGroupBox(Translate("Dispositivos presentes no barramento"), page);
    auto *busLayout = new QVBoxLayout(bus);
    // Columns 0 and 2 hold the KPD and RCV names set in IniciaFrameOnline. Columns 1 and 3 hold
    // the presence marks painted in paintStatusPage.
    m_busGrid = makeBusGrid(4, 2, 60, 50, 30, bus);
    busLayout->addWidget(m_busGrid);
    m_busSearch = makeBusScanButton(Translate("Busca Dispositivos"), m_core, bus);
    busLayout->addWidget(m_busSearch, 0, Qt::AlignLeft);
    busLayout->addStretch(1);
    grid->addWidget(bus, 0, 0);

    auto *connections = new QGroupBox(Translate("Conexões"), page);
    auto *connectionsLayout = new QVBoxLayout(connections);
    // The rows are IP1, IP2 and Cloud. Column 1's header is left empty here; paintStatusPage fills
    // it with the cellular technology text.
    m_connections = new QTableWidget(3, 2, connections);
    m_connections->setObjectName(QStringLiteral("connectionGrid"));
    m_connections->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_connections->setSelectionMode(QAbstractItemView::NoSelection);
    m_connections->setFocusPolicy(Qt::NoFocus);
    m_connections->setVerticalHeaderLabels({QStringLiteral("IP1"), QStringLiteral("IP2"), QStringLiteral("Cloud")});
    m_connections->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Ethernet")));
    m_connections->setHorizontalHeaderItem(1, new QTableWidgetItem);
    m_connections->setFixedSize(260, 4 * 30 + 8);
    connectionsLayout->addWidget(m_connections);
    connectionsLayout->addStretch(1);
    grid->addWidget(connections, 0, 1);

    auto *network = new QGroupBox(Translate("Placa de rede"), page);
    auto *networkForm = new QFormLayout(network);
    // These captions are the keys paintStatusPage uses with m_values.set.
    for (const char *caption : {"IP", "Máscara", "Gateway", "DNS 1", "DNS 2", "MAC"})
        addValue(networkForm, QString::fromUtf8(caption));
    grid->addWidget(network, 1, 0);

    auto *cellular = new QGroupBox(Translate("Módulo celular"), page);
    auto *cellularForm = new QFormLayout(cellular);
    // Module and presence share one form row, but each label is registered under its own key so
    // paint can set them separately.
    auto *moduleRow = new QWidget(cellular);
    auto *moduleLayout = new QHBoxLayout(moduleRow);
    moduleLayout->setContentsMargins(0, 0, 0, 0);
    auto *module = new QLabel(moduleRow);
    m_presence = new QLabel(moduleRow);
    moduleLayout->addWidget(module);
    moduleLayout->addWidget(m_presence);
    moduleLayout->addStretch(1);
    registerValue(QStringLiteral("Módulo"), module);
    registerValue(QStringLiteral("Presença"), m_presence);
    cellularForm->addRow(Translate("Módulo") + QLatin1Char(':'), moduleRow);
    m_signal = addPercentRow(cellularForm, QStringLiteral("Sinal"));
    addValue(cellularForm, QStringLiteral("Chip"));
    addValue(cellularForm, QStringLiteral("Operadora"));
    grid->addWidget(cellular, 1, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget *TFrameOnlineQELMezvin::buildWireless()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    // The wireless grids are for display only: no editing, selection or focus.
    auto prepare = [](QTableWidget *grid) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setFocusPolicy(Qt::NoFocus);
    };
    m_receivers = new QTableWidget(1, 5, page);
    m_receivers->setObjectName(QStringLiteral("receiverGrid"));
    prepare(m_receivers);
    m_receivers->setHorizontalHeaderLabels({QStringLiteral("RCV Central"), QStringLiteral("RCV #1"),
                                            QStringLiteral("RCV #2"), QStringLiteral("RCV #3"),
                                            QStringLiteral("RCV #4")});
    m_receivers->setVerticalHeaderLabels({Translate("Supervisionado")});
    m_receivers->horizontalHeader()->setDefaultSectionSize(110);
    m_receivers->setFixedHeight(2 * 30 + 6);
    layout->addWidget(m_receivers);

    m_sensors = new QTableWidget(kSensorRows, 7, page);
    m_sensors->setObjectName(QStringLiteral("sensorGrid"));
    prepare(m_sensors);
    m_sensors->verticalHeader()->hide();
    QStringList headers;
    for (const char *caption : {"Zona", "Sensor", "Bat. Baixa", "Falha superv.", "Tamper", "É IVP?", "Nível sinal"})
        headers << Translate(QString::fromUtf8(caption));
    m_sensors->setHorizontalHeaderLabels(headers);
    m_sensors->horizontalHeader()->setDefaultSectionSize(95);
    m_sensors->verticalHeader()->setDefaultSectionSize(22);
    layout->addWidget(m_sensors, 1);
    return page;
}

QWidget *TFrameOnlineQELMezvin::buildReset()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *box = new QGroupBox(Translate("Reset"), page);
    auto *boxLayout = new QVBoxLayout(box);
    m_resetGroup = new QButtonGroup(box);
    // Each radio's group id is its option's code. sendReset reads the code back through checkedId,
    // and resetRadio looks it up in m_resetRadios.
    for (const online::ResetOption &option : online::resetOptions()) {
        auto *radio = new QRadioButton(Translate(QString::fromUtf8(option.caption)), box);
        m_resetGroup->addButton(radio, option.code);
        m_resetRadios.emplace_back(option.code, radio);
        boxLayout->addWidget(radio);
    }
    m_reset = new QPushButton(Translate("Enviar comando de reset"), box);
    connect(m_reset, &QPushButton::clicked, this, &TFrameOnlineQELMezvin::sendReset);
    boxLayout->addWidget(m_reset, 0, Qt::AlignLeft);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

online::FramePage TFrameOnlineQELMezvin::framePageOf(int tab) const
{
    // Every tab except Status and Firmware, including wireless and reset, reports the main page.
    switch (tab) {
    case StatusTab:
        return online::FramePage::Status;
    case FirmwareTab:
        return online::FramePage::Firmware;
    default:
        return online::FramePage::Main;
    }
}

void TFrameOnlineQELMezvin::IniciaFrameOnline()
{
    const std::uint8_t model = m_core.model();
    const int devices = online::mezvinBusDeviceCount(model);
    // Old items are cleared before the row count is set for the model. For a count of 3, the rows
    // read KPD 1..3 and RCV 1..3, and paint fills the presence columns.
    m_busGrid->clearContents();
    m_busGrid->setRowCount(devices);
    for (int r = 0; r < devices; ++r) {
        m_busGrid->setItem(r, 0, new QTableWidgetItem(QStringLiteral("KPD %1").arg(r + 1)));
        m_busGrid->setItem(r, 2, new QTableWidgetItem(QStringLiteral("RCV %1").arg(r + 1)));
    }
    // An exclusive group will not let its checked radio be unchecked, so exclusivity is turned off
    // while all radios are cleared. With nothing checked, sendReset does nothing until the user
    // picks an option.
    m_resetGroup->setExclusive(false);
    for (const auto &[code, radio] : m_resetRadios) {
        radio->setChecked(false);
        // Wiping the panel's programming is for levels 1 and 2.
        radio->setEnabled(code != online::kResetProgramming || m_core.levelAllows());
    }
    m_resetGroup->setExclusive(true);
    // The session gets this model's zone numbers, which the zone grid uses. The paint that follows
    // blanks what the last session left.
    startSession(online::onlineZoneNumbers(model));
    paint();
}

QRadioButton *TFrameOnlineQELMezvin::choiceRadio(MezvinChoice choice) const
{
    // The index is the choice's enum value, the same number used as its group id.
    return m_choices[static_cast<std::size_t>(choice)];
}

QLabel *TFrameOnlineQELMezvin::partitionLed(int partition) const
{
    // Index 0 is A and 1 is B. Anything else gives nullptr.
    return partition >= 0 && partition < 2 ? m_partitionLeds[static_cast<std::size_t>(partition)] : nullptr;
}

QPushButton *TFrameOnlineQELMezvin::pgmButton(int pgm) const
{
    return pgm >= 1 && pgm <= 2 ? m_pgms[static_cast<std::size_t>(pgm - 1)].button : nullptr;
}

QLabel *TFrameOnlineQELMezvin::pgmLed(int pgm) const
{
    return pgm >= 1 && pgm <= 2 ? m_pgms[static_cast<std::size_t>(pgm - 1)].led : nullptr;
}

QRadioButton *TFrameOnlineQELMezvin::resetRadio(std::uint8_t code) const
{
    // This is a linear search by option code. An unknown code gives nullptr.
    for (const auto &[c, radio] : m_resetRadios) {
        if (c == code)
            return radio;
    }
    return nullptr;
}

void TFrameOnlineQELMezvin::sendReset()
{
    // checkedId returns -1 when no radio is checked.
    const int code = m_resetGroup->checkedId();
    if (code <= 0)
        return; // no option chosen: nothing goes out
    // A reset of the panel's programming waits for the user to confirm. Every other code is sent
    // at once.
    if (code == online::kResetProgramming) {
        confirm(Translate("Confirma o reset das programações da central?"),
                [this] { m_core.sendReset(online::kResetProgramming); });
        return;
    }
    m_core.sendReset(static_cast<std::uint8_t>(code));
}

void TFrameOnlineQELMezvin::paint()
{
    // Every tab is repainted on each call, hidden ones included, so a tab shows current data the
    // moment it becomes visible.
    paintShared();
    paintChoices();
    paintOutputs();
    paintWirelessMarks();
    paintStatusPage();
    paintWireless();
    tabs()->setTabVisible(WirelessTab, m_core.wirelessPageShown());
    tabs()->setTabVisible(ResetTab, m_core.resetPageShown());
    m_reset->setEnabled(m_core.resetEnabled());
}

void TFrameOnlineQELMezvin::paintChoices()
{
    const online::OnlineView &v = m_core.view();
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        m_choices[i]->setVisible(v.choices.visible[i]);
        m_choices[i]->setEnabled(v.choices.enabled[i]);
    }
    // The radio of the core's current choice is checked only if it is not already checked, and
    // this does not emit clicked back to the core.
    QRadioButton *chosen = m_choices[static_cast<std::size_t>(v.choice)];
    if (!chosen->isChecked())
        chosen->setChecked(true);
    // Only B's LED can be hidden.
    m_partitionLeds[1]->setVisible(v.choices.ledBVisible);
    for (std::size_t p = 0; p < m_partitionLeds.size(); ++p)
        setLed(m_partitionLeds[p], (v.armedBits >> p) & 1u);
}

void TFrameOnlineQELMezvin::paintOutputs()
{
    const online::OnlineView &v = m_core.view();
    m_outputs->setVisible(v.pgmGroupVisible);
    for (int n = 1; n <= 2; ++n)
        m_pgms[static_cast<std::size_t>(n - 1)].paint(m_core, n);
}

// A wireless zone's cell carries a red mark, blue when its sensor is
// supervised (firmware above 0x17, zones 25..48).
void TFrameOnlineQELMezvin::paintWirelessMarks()
{
    const online::OnlineView &v = m_core.view();
    QTableWidget *grid = zoneGrid();
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            QTableWidgetItem *item = grid->item(r, c);
            const int zone = zoneAt(r, c);
            // Cells with no item, or with no zone (zone below 1), are left alone.
            if (!item || zone < 1)
                continue;
            // A zone past the end of wirelessZones counts as not wireless. Clearing the data
            // removes the dot at the next repaint.
            const bool wireless =
                zone <= static_cast<int>(v.wirelessZones.size()) && v.wirelessZones[static_cast<std::size_t>(zone - 1)];
            if (!wireless) {
                item->setData(WirelessRole, QVariant());
                continue;
            }
            // Zone 30 on firmware 0x18 reads sensors[5]. Zones outside 25..48, and any zone on
            // firmware 0x17 or below, are always marked red. The upper bound keeps the index
            // within the 24 sensors.
            const bool supervised = m_core.firmware() > 0x17 && zone >= kFirstSensorZone &&
                                    zone < kFirstSensorZone + kSensorRows &&
                                    v.sensors.sensors[static_cast<std::size_t>(zone - kFirstSensorZone)].supervised;
            item->setData(WirelessRole, QColor(supervised ? Qt::blue : Qt::red));
        }
    }
}

void TFrameOnlineQELMezvin::paintStatusPage()
{
    const online::OnlineView &v = m_core.view();
    m_busSearch->setVisible(m_core.busSearchShown());
    m_busSearch->setEnabled(m_core.busScanEnabled());
    for (int r = 0; r < m_busGrid->rowCount(); ++r) {
        const auto i = static_cast<std::size_t>(r);
        // While the bus state is unknown, every device cell is painted as absent.
        setDeviceCell(m_busGrid, r, 1, v.mezvinBusKnown && v.mezvinBus.keypads[i]);
        setDeviceCell(m_busGrid, r, 3, v.mezvinBusKnown && v.mezvinBus.receivers[i]);
    }

    // The second column's header shows the cellular technology the core reports.
    m_connections->horizontalHeaderItem(1)->setText(online::technologyText(v.connections.technology));
    for (int r = 0; r < 3; ++r) {
        const auto i = static_cast<std::size_t>(r);
        setConnectionCell(m_connections, r, 0, v.connectionsKnown && v.connections.ethernet[i]);
        setConnectionCell(m_connections, r, 1, v.connectionsKnown && v.connections.cellular[i]);
    }

    auto set = [this](const char *key, const QString &text) { m_values.set(key, text); };
    const online::NetworkCard &n = v.network;
    set("IP", v.networkKnown ? online::addressText(n.ip) : QString());
    set("Máscara", v.networkKnown ? online::addressText(n.mask) : QString());
    set("Gateway", v.networkKnown ? online::addressText(n.gateway) : QString());
    set("DNS 1", v.networkKnown ? online::addressText(n.dns1) : QString());
    set("DNS 2", v.networkKnown ? online::addressText(n.dns2) : QString());
    set("MAC", v.networkKnown ? online::macText(n.mac) : QString());

    const online::Cellular &cell = v.cellular;
    set("Módulo", v.cellularKnown ? online::cellularModuleText(cell) : QString());
    set("Presença", v.cellularKnown ? online::cellularPresenceText(cell) : QString());
    m_signal->setValue(v.cellularKnown ? online::cellularSignalPercent(cell.signal) : 0);
    set("Chip", v.cellularKnown ? online::simText(cell) : QString());
    // The carrier's row is shown only when the cellular state is known and the module value is
    // nonzero. Otherwise its text is blanked and the row is hidden.
    const bool module = v.cellularKnown && cell.module != 0;
    set("Operadora", module ? online::carrierText(cell) : QString());
    QLabel *carrier = valueLabel(QStringLiteral("Operadora"));
    // If the label's parent does not use a QFormLayout, qobject_cast returns null and the row's
    // visibility is left as it is.
    if (auto *form = qobject_cast<QFormLayout *>(carrier->parentWidget()->layout()))
        form->setRowVisible(carrier, module);
}

void TFrameOnlineQELMezvin::paintWireless()
{
    const online::OnlineView &v = m_core.view();
    // Column 0 is the central receiver and columns 1 to 4 are receivers #1 to #4.
    for (int r = 0; r < 5; ++r) {
        const online::ReceiverSupervision state = v.sensors.receivers[static_cast<std::size_t>(r)];
        setCell(m_receivers, 0, r, shown(online::receiverSupervisionText(state)), supervisionColour(state));
    }
    for (int r = 0; r < kSensorRows; ++r) {
        const online::WirelessSensor &sensor = v.sensors.sensors[static_cast<std::size_t>(r)];
        // Row r shows zone 25 + r. Columns 1 to 5 are passed through shown; the zone number and
        // signal level are shown as given.
        const std::array<QString, 7> row = online::wirelessSensorRow(kFirstSensorZone + r, sensor);
        const std::array<bool, 4> flags = {sensor.lowBattery, sensor.supervisionFailure, sensor.tamper, sensor.ivp};
        for (int c = 0; c < 7; ++c) {
            QColor colour;
            const bool words = c >= 1 && c <= 5;
            // The sensor column is blue or red by supervision. A flag column (2 to 5, matching
            // flags[c - 2]) turns red only for a present, supervised sensor with that flag set. A
            // present, supervised sensor with tamper set has column 4 red. Every other cell uses
            // the default colour.
            if (sensor.present && c == 1)
                colour = sensor.supervised ? QColor(Qt::blue) : QColor(Qt::red);
            else if (sensor.present && sensor.supervised && c >= 2 && c <= 5 && flags[static_cast<std::size_t>(c - 2)])
                colour = Qt::red;
            const QString &text = row[static_cast<std::size_t>(c)];
            setCell(m_sensors, r, c, words ? shown(text) : text, colour);
        }
    }
}

} // namespace qel
