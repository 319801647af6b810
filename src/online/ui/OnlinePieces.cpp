/*
 * Builds and paints the pieces every online frame shares. Free helpers make LED labels, grids, bus
 * grids and buttons, and small control structs wire their buttons straight to OnlineCore commands.
 * Those structs repaint from the core's view and its enabled checks, while the zone, trouble and
 * clock boxes keep their own widgets. OnlinePieces holds whichever of these a frame chose to build
 * and leaves the rest null, so startPieces() and paintPieces() test each before use. The bypass
 * dialog opens when the core asks, and its result goes back to the core through
 * bypassDialogFinished().
 */
#include "online/ui/OnlinePieces.h"

#include "base/Language.h"
#include "online/BypassSelection.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace qel {

using online::ZoneDisplay;
using online::ZoneLook;

namespace {

constexpr int kRowHeight = 22;

} // namespace

// Starts unlit through setLed, so the "lit" property and the style sheet are both set from the
// outset.
QLabel *makeLed(const QString &caption, QWidget *parent, int minimumWidth)
{
    auto *led = new QLabel(caption, parent);
    led->setAlignment(Qt::AlignCenter);
    led->setMinimumWidth(minimumWidth);
    led->setFrameShape(QFrame::Panel);
    led->setFrameShadow(QFrame::Sunken);
    setLed(led, false);
    return led;
}

void setLed(QLabel *led, bool lit)
{
    // The style sheet is reapplied only when the state changes; the first call finds no property
    // and so applies it.
    if (led->property("lit").isValid() && led->property("lit").toBool() == lit)
        return;
    led->setProperty("lit", lit);
    led->setStyleSheet(lit ? QStringLiteral("background-color: lime; color: black;")
                           : QStringLiteral("background-color: #c8c8c8; color: #404040;"));
}

QTableWidget *makeGrid(int rows, int columns, QWidget *parent)
{
    auto *grid = new QTableWidget(rows, columns, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    return grid;
}

QTableWidget *makeBusGrid(int rows, int pairs, int nameWidth, int stateWidth, int rowHeight, QWidget *parent)
{
    // Columns come in pairs, name then state: with 3 pairs, columns 0, 2 and 4 take nameWidth and
    // 1, 3 and 5 take stateWidth.
    QTableWidget *grid = makeGrid(rows, 2 * pairs, parent);
    grid->setObjectName(QStringLiteral("busGrid"));
    for (int pair = 0; pair < pairs; ++pair) {
        grid->setColumnWidth(2 * pair, nameWidth);
        grid->setColumnWidth(2 * pair + 1, stateWidth);
    }
    // Fixed to its cells plus 4 pixels of frame: 2 pairs of 100 and 30 with 8 rows of 22 give 264
    // by 180.
    grid->setFixedSize(pairs * (nameWidth + stateWidth) + 4, rows * rowHeight + 4);
    return grid;
}

QPushButton *makeBusScanButton(const QString &caption, online::OnlineCore &core, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // The button is the context object, so the connection ends with the button; the core is
    // captured by reference and must outlive it.
    QObject::connect(button, &QPushButton::clicked, button, [&core] { core.busScan(); });
    return button;
}

QLabel *makeOutcomeLabel(QWidget *parent)
{
    auto *outcome = new QLabel(parent);
    outcome->setObjectName(QStringLiteral("outcome"));
    outcome->setWordWrap(true);
    return outcome;
}

QProgressBar *addPercentRow(QFormLayout *form, const QString &caption)
{
    auto *bar = new QProgressBar(form->parentWidget());
    bar->setRange(0, 100);
    bar->setValue(0);
    form->addRow(Translate(caption) + QLatin1Char(':'), bar);
    return bar;
}

// The caption names the action the click takes: with the PGM on it offers to switch it off, e.g.
// (true, 2) gives the translated "Desliga PGM" followed by " 2".
QString pgmCaption(bool on, int pgm)
{
    return (on ? Translate("Desliga PGM") : Translate("Liga PGM")) + QLatin1Char(' ') + QString::number(pgm);
}

void paintZoneCell(QTableWidgetItem *item, ZoneLook look)
{
    switch (look) {
    case ZoneLook::Open:
        item->setBackground(Qt::black);
        item->setForeground(QColor(0, 255, 0));
        break;
    case ZoneLook::ViolatedAndOpen:
        item->setBackground(Qt::yellow);
        item->setForeground(QColor(0, 255, 0));
        break;
    case ZoneLook::Violated:
        item->setBackground(Qt::yellow);
        item->setForeground(Qt::black);
        break;
    case ZoneLook::Plain:
        item->setBackground(QBrush());
        item->setForeground(QBrush());
        break;
    }
}

// Three columns: status, partitions and outputs on top; zones over two columns beside the
// troubles; the clock over two columns beside the outcome. The stretch on row 3 keeps the rows
// packed at the top.
QWidget *arrangeMainPage(const MainPageParts &parts, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *grid = new QGridLayout(page);
    grid->addWidget(parts.status, 0, 0);
    grid->addWidget(parts.partitions, 0, 1);
    grid->addWidget(parts.outputs, 0, 2);
    grid->addWidget(parts.zones, 1, 0, 1, 2);
    grid->addWidget(parts.troubles, 1, 2);
    grid->addWidget(parts.clock, 2, 0, 1, 2);
    grid->addWidget(parts.outcome, 2, 2);
    grid->setRowStretch(3, 1);
    return page;
}

// --- OnlineValues ------------------------------------------------------------

QLabel *OnlineValues::add(QFormLayout *form, const QString &caption)
{
    // The object name is the untranslated caption, the same text label() and set() search by.
    auto *value = new QLabel(form->parentWidget());
    value->setObjectName(caption);
    value->setMinimumWidth(110);
    form->addRow(Translate(caption) + QLatin1Char(':'), value);
    add(caption, value);
    return value;
}

QLabel *OnlineValues::label(const QString &caption) const
{
    // Linear search by caption; the first match wins, and an unknown caption gives null.
    for (const auto &[name, label] : m_values) {
        if (name == caption)
            return label;
    }
    return nullptr;
}

void OnlineValues::set(const char *caption, const QString &text) const
{
    // A caption the frame never added is ignored, which lets paintPieces() set "Dia da semana" on
    // frames built without a weekday row.
    if (QLabel *value = label(QString::fromUtf8(caption)))
        value->setText(text);
}

// --- The commands and the outputs --------------------------------------------

void OnlineCommandButtons::build(online::OnlineCore &core, QWidget *box, QBoxLayout *layout)
{
    arm = new QPushButton(box);
    arm->setObjectName(QStringLiteral("arm"));
    QObject::connect(arm, &QPushButton::clicked, arm, [&core] { core.armDisarm(); });
    clearAlarms = new QPushButton(Translate("Limpar disparos"), box);
    QObject::connect(clearAlarms, &QPushButton::clicked, clearAlarms, [&core] { core.clearAlarms(); });
    bypass = new QPushButton(Translate("Anulação de zonas"), box);
    QObject::connect(bypass, &QPushButton::clicked, bypass, [&core] { core.startBypass(); });
    layout->addWidget(arm);
    layout->addWidget(clearAlarms);
    layout->addWidget(bypass);
}

void OnlineCommandButtons::paint(const online::OnlineCore &core) const
{
    // Nothing to paint when build() was never called; arm stands for all three buttons, which
    // build() creates together.
    if (!arm)
        return;
    // The caption comes from the view and is translated on every paint.
    arm->setText(Translate(core.view().arm.caption));
    arm->setEnabled(core.armEnabled());
    clearAlarms->setEnabled(core.clearAlarmsEnabled());
    bypass->setEnabled(core.bypassEnabled());
}

void SirenControls::build(online::OnlineCore &core, QGridLayout *grid, QWidget *box, int ledWidth)
{
    led = makeLed(Translate("Sirene"), box, ledWidth);
    off = new QPushButton(Translate("Desliga sirene"), box);
    QObject::connect(off, &QPushButton::clicked, off, [&core] { core.sirenOff(); });
    grid->addWidget(led, 0, 0);
    grid->addWidget(off, 0, 1);
}

void SirenControls::paint(const online::OnlineCore &core) const
{
    setLed(led, core.view().siren);
    off->setEnabled(core.sirenOffEnabled());
}

void PgmControls::build(online::OnlineCore &core, int pgm, QWidget *box, int ledWidth)
{
    led = makeLed(QStringLiteral("PGM %1").arg(pgm), box, ledWidth);
    button = new QPushButton(pgmCaption(false, pgm), box);
    QObject::connect(button, &QPushButton::clicked, button, [&core, pgm] { core.switchPgm(pgm); });
}

void PgmControls::paint(const online::OnlineCore &core, int pgm) const
{
    // PGMs are numbered from 1: pgm 1 reads view().pgm[0].
    const bool on = core.view().pgm[static_cast<std::size_t>(pgm - 1)];
    setLed(led, on);
    button->setText(pgmCaption(on, pgm));
    button->setEnabled(core.pgmEnabled(pgm));
}

// --- OnlineZoneBox -----------------------------------------------------------

OnlineZoneBox::OnlineZoneBox(int columns, int rows, int cellWidth, QWidget *parent)
    : QGroupBox(Translate("Zonas"), parent), m_grid(makeGrid(rows, columns, this)), m_display(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    m_grid->setObjectName(QStringLiteral("zoneGrid"));
    // Cell size comes from the default section sizes, and the grid is fixed to its cells plus 4: 8
    // columns of 40 and 4 rows give 324 by 92.
    m_grid->horizontalHeader()->setDefaultSectionSize(cellWidth);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->setFixedSize(columns * cellWidth + 4, rows * kRowHeight + 4);
    layout->addWidget(m_grid);
    auto *modes = new QHBoxLayout;
    const char *captions[] = {"Completo", "Zonas abertas", "Zonas violadas"};
    // Index i becomes the button id, which paint() and displayRadio() map to a ZoneDisplay, so the
    // captions' order must match that enum's.
    for (std::size_t i = 0; i < m_displayRadios.size(); ++i) {
        m_displayRadios[i] = new QRadioButton(Translate(captions[i]), this);
        m_display->addButton(m_displayRadios[i], static_cast<int>(i));
        modes->addWidget(m_displayRadios[i]);
    }
    // The full display is checked at start, so checkedId() is 0 rather than -1 from the outset.
    m_displayRadios[0]->setChecked(true);
    // idClicked follows clicks, not setChecked(), so changing the radio in code does not emit
    // displayChanged.
    connect(m_display, &QButtonGroup::idClicked, this, &OnlineZoneBox::displayChanged);
    layout->addLayout(modes);
}

QRadioButton *OnlineZoneBox::displayRadio(ZoneDisplay display) const
{
    return m_displayRadios[static_cast<std::size_t>(display)];
}

void OnlineZoneBox::setZones(const std::vector<int> &zoneNumbers)
{
    // The old items are deleted before new ones are made for every cell.
    m_grid->clearContents();
    const int columns = m_grid->columnCount();
    const int cells = m_grid->rowCount() * columns;
    m_cellZones.assign(static_cast<std::size_t>(cells), 0);
    for (int i = 0; i < cells; ++i) {
        // Zones fill cells row by row; cells past the list get zone 0 and empty text, and numbers
        // beyond the cell count are dropped. With 8 columns, the tenth number (i = 9) lands in row
        // 1, column 1.
        const int zone = i < static_cast<int>(zoneNumbers.size()) ? zoneNumbers[static_cast<std::size_t>(i)] : 0;
        m_cellZones[static_cast<std::size_t>(i)] = zone;
        auto *item = new QTableWidgetItem(zone > 0 ? bypassZoneText(zone) : QString());
        item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(i / columns, i % columns, item);
    }
}

int OnlineZoneBox::zoneAt(int row, int column) const
{
    // Same row-major index as setZones; a cell outside the stored list reads 0, and a negative
    // index wraps to a huge size_t and reads 0 too.
    const std::size_t index = static_cast<std::size_t>(row * m_grid->columnCount() + column);
    return index < m_cellZones.size() ? m_cellZones[index] : 0;
}

void OnlineZoneBox::paint(const online::OnlineView &v)
{
    // -1, meaning nothing checked, is treated as the first display.
    const auto display = static_cast<ZoneDisplay>(std::max(0, m_display->checkedId()));
    // Only zones covered by both the open and the violated lists are painted from them: 16 open
    // flags and 8 violated flags leave zones 9 to 16 plain.
    const int known = static_cast<int>(std::min(v.open.size(), v.violated.size()));
    const int columns = m_grid->columnCount();
    for (std::size_t i = 0; i < m_cellZones.size(); ++i) {
        const int zone = m_cellZones[i];
        QTableWidgetItem *item = m_grid->item(static_cast<int>(i) / columns, static_cast<int>(i) % columns);
        // Cells with no item or no zone keep their look.
        if (!item || zone < 1)
            continue;
        const auto z = static_cast<std::size_t>(zone - 1);
        paintZoneCell(item, zone <= known ? online::zoneLook(v.open[z], v.violated[z], display) : ZoneLook::Plain);
    }
}

// --- OnlineTroubleBox --------------------------------------------------------

OnlineTroubleBox::OnlineTroubleBox(QWidget *parent)
    : QGroupBox(Translate("Problemas"), parent), m_grid(makeGrid(online::TroubleTicker::kRows, 1, this))
{
    auto *layout = new QVBoxLayout(this);
    m_grid->setObjectName(QStringLiteral("troubleGrid"));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->setFixedHeight(online::TroubleTicker::kRows * kRowHeight + 4);
    m_grid->setMinimumWidth(260);
    // Items are created once here, so clear() and paint() can use item(r, 0) directly.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setItem(r, 0, new QTableWidgetItem);
    layout->addWidget(m_grid);
}

void OnlineTroubleBox::clear()
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->item(r, 0)->setText(QString());
}

void OnlineTroubleBox::paint(const online::OnlineView &v)
{
    // Each row shows the ticker entry of the same index, replacing the whole column on every
    // paint.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->item(r, 0)->setText(v.ticker[static_cast<std::size_t>(r)]);
}

// --- OnlineClockBox ----------------------------------------------------------

OnlineClockBox::OnlineClockBox(online::OnlineCore &core, QWidget *parent)
    : QGroupBox(Translate("Calendário"), parent),
      m_automatic(new QCheckBox(Translate("Ajustar pelo calendário do computador"), this)), m_date(new QDateEdit(this)),
      m_time(new QTimeEdit(this)), m_send(new QPushButton(Translate("Enviar"), this))
{
    auto *layout = new QHBoxLayout(this);
    m_automatic->setChecked(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setCalendarPopup(true);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // Automatic mode locks the editors, since follow() overwrites them on each tick.
    connect(m_automatic, &QCheckBox::toggled, this, [this](bool automatic) {
        m_date->setEnabled(!automatic);
        m_time->setEnabled(!automatic);
    });
    // Sends whatever the editors hold; in automatic mode that is the computer's time as of the
    // last tick.
    connect(m_send, &QPushButton::clicked, this,
            [this, &core] { core.setClock(QDateTime(m_date->date(), m_time->time())); });
    // Set by hand because setChecked(true) ran before the toggled connection existed, so the
    // handler never saw it.
    m_date->setEnabled(false);
    m_time->setEnabled(false);
    layout->addWidget(m_automatic);
    layout->addWidget(m_date);
    layout->addWidget(m_time);
    layout->addWidget(m_send);
    layout->addStretch(1);
}

void OnlineClockBox::showNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_date->setDate(now.date());
    m_time->setTime(now.time());
}

void OnlineClockBox::follow()
{
    if (m_automatic->isChecked())
        showNow();
}

void OnlineClockBox::paint(const online::OnlineCore &core)
{
    m_send->setEnabled(core.setClockEnabled());
}

// --- OnlinePieces ------------------------------------------------------------

OnlinePieces::OnlinePieces(online::OnlineCore &core, online::OnlineVariant variant, QWidget *frame)
    : m_core(core), m_frame(frame), m_variant(variant)
{
    // Every frame hears the core; only the one of the panel polled answers.
    QObject::connect(&m_core, &online::OnlineCore::bypassDialogRequested, m_frame, [this] {
        // Ignored unless this frame is current, has a zone box to copy, and has no bypass dialog
        // open already.
        if (current() && m_zones && !m_bypassDialog)
            openBypassDialog();
    });
    QObject::connect(&m_core, &online::OnlineCore::bypassReportArrived, m_frame, [this] {
        // Forwarded to an open dialog without checking current(); only a frame that opened a
        // dialog holds one.
        if (m_bypassDialog)
            m_bypassDialog->applyBypassReport(m_core.bypassedFlags());
    });
}

QWidget *OnlinePieces::buildStatus(bool weekday)
{
    auto *box = new QGroupBox(Translate("Status da central"), m_frame);
    auto *form = new QFormLayout(box);
    // Values are keyed by these untranslated captions, the same ones paintPieces() passes to
    // set().
    QStringList captions{QStringLiteral("Modelo"), QStringLiteral("Versão"), QStringLiteral("Horário do painel"),
                         QStringLiteral("Data do painel")};
    if (weekday)
        captions << QStringLiteral("Dia da semana");
    captions << QStringLiteral("Tensão da Fonte") << QStringLiteral("Tensão da Bateria");
    for (const QString &caption : captions)
        addValue(form, caption);
    return box;
}

QGridLayout *OnlinePieces::buildSiren(QGroupBox *box, int ledWidth)
{
    auto *grid = new QGridLayout(box);
    m_siren.build(m_core, grid, box, ledWidth);
    return grid;
}

OnlineZoneBox *OnlinePieces::buildZones(int columns, int rows, int cellWidth)
{
    m_zones = new OnlineZoneBox(columns, rows, cellWidth, m_frame);
    return m_zones;
}

QWidget *OnlinePieces::buildTroubles()
{
    m_troubles = new OnlineTroubleBox(m_frame);
    return m_troubles;
}

QWidget *OnlinePieces::buildClock()
{
    m_clock = new OnlineClockBox(m_core, m_frame);
    return m_clock;
}

QLabel *OnlinePieces::buildOutcome(QWidget *parent)
{
    m_outcome = makeOutcomeLabel(parent);
    return m_outcome;
}

void OnlinePieces::startPieces(const std::vector<int> &zoneNumbers)
{
    // The clock shows the computer's time at session start, in manual mode too.
    if (m_clock)
        m_clock->showNow();
    if (m_zones)
        m_zones->setZones(zoneNumbers);
    if (m_troubles)
        m_troubles->clear();
    if (m_outcome)
        m_outcome->clear();
}

void OnlinePieces::paintPieces()
{
    const online::OnlineView &v = m_core.view();
    m_values.set("Modelo", v.modelText);
    m_values.set("Versão", v.firmwareText);
    m_values.set("Horário do painel", v.panelTime);
    m_values.set("Data do painel", v.panelDate);
    m_values.set("Dia da semana", v.weekday);
    m_values.set("Tensão da Fonte", v.supply);
    m_values.set("Tensão da Bateria", v.battery);
    m_commands.paint(m_core);
    if (m_siren.led)
        m_siren.paint(m_core);
    if (m_clock)
        m_clock->paint(m_core);
    if (m_outcome)
        m_outcome->setText(v.outcome);
    paintZones();
    paintTroubles();
}

void OnlinePieces::paintZones()
{
    if (m_zones)
        m_zones->paint(m_core.view());
}

void OnlinePieces::paintTroubles()
{
    if (m_troubles)
        m_troubles->paint(m_core.view());
}

void OnlinePieces::onTick()
{
    // A tick refreshes only the clock and the troubles, not the whole view.
    if (m_clock)
        m_clock->follow();
    paintTroubles();
}

// The dialog is window-modal and shown without a loop of its own: its end
// comes back through finished().
void OnlinePieces::openBypassDialog()
{
    // Built from the core's bypassed flags, model and firmware, with a copy of the zone grid,
    // before it is opened.
    auto *dialog = new TFormAnulaZonas(m_core.bypassedFlags(), m_frame);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModel(m_core.model());
    dialog->setFirmware(m_core.firmware());
    dialog->copyZoneGrid(*m_zones->grid());
    dialog->prepareForShow();
    // A selection the core already holds is applied at once instead of waiting for the next bypass
    // report.
    if (!m_core.bypassSelection().isEmpty())
        dialog->applyBypassReport(m_core.bypassedFlags());
    // m_frame is the context, so the handler is dropped if the frame goes first.
    QObject::connect(dialog, &QDialog::finished, m_frame, [this](int result) { bypassDialogFinished(result); });
    m_bypassDialog = dialog;
    dialog->open();
}

void OnlinePieces::bypassDialogFinished(int result)
{
    if (!m_bypassDialog)
        return;
    // The selection is read before the pointer is cleared, while the dialog still exists.
    const QStringList zones = m_bypassDialog->selection();
    m_bypassDialog = nullptr;
    // Ok sends the chosen zones, Limpar clears the bypass, and any other result, closing the
    // window included, cancels.
    if (result == TFormAnulaZonas::ResultOk)
        m_core.bypassChosen(zones);
    else if (result == TFormAnulaZonas::ResultLimpar)
        m_core.bypassCleared();
    else
        m_core.bypassCancelled();
}

} // namespace qel
