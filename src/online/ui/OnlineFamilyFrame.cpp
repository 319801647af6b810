#include "online/ui/OnlineFamilyFrame.h"

#include "base/Language.h"
#include "widgets/Prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace qel {

using online::ZoneDisplay;
using online::ZoneLook;

namespace {

constexpr int kZoneRowHeight = 22;

// A round picture of one colour: a device on the bus, a connection up or down.
QIcon dotIcon(const QColor &colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawEllipse(1, 1, 12, 12);
    return QIcon(pixmap);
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

} // namespace

OnlineFamilyFrame::OnlineFamilyFrame(online::OnlineCore &core, online::OnlineVariant variant, QWidget *parent)
    : QWidget(parent), m_core(core), m_variant(variant)
{
    connect(&m_core, &online::OnlineCore::changed, this, [this] {
        if (current())
            paint();
    });
    connect(&m_core, &online::OnlineCore::ticked, this, [this] {
        if (current())
            onTick();
    });
    connect(&m_core, &online::OnlineCore::bypassDialogRequested, this, [this] {
        if (current() && m_zoneGrid)
            openBypassDialog();
    });
    connect(&m_core, &online::OnlineCore::bypassReportArrived, this, [this] {
        if (m_bypassDialog)
            m_bypassDialog->applyBypassReport(m_core.bypassedFlags());
    });
    // Queued: the box opens once the answer that brought it is handled. An
    // "Aviso" goes to the main window, which shows the core's warnings for
    // every online frame.
    connect(
        &m_core, &online::OnlineCore::information, this,
        [this](const QString &caption, const QString &text) {
            if (current())
                showBox(QMessageBox::Information, caption, text);
        },
        Qt::QueuedConnection);
}

online::FramePage OnlineFamilyFrame::framePageOf(int) const
{
    return online::FramePage::Main;
}

QLabel *OnlineFamilyFrame::addValue(QFormLayout *form, const QString &caption)
{
    auto *value = new QLabel(form->parentWidget());
    value->setObjectName(caption);
    value->setMinimumWidth(110);
    form->addRow(Translate(caption) + QLatin1Char(':'), value);
    m_values.emplace_back(caption, value);
    return value;
}

QLabel *OnlineFamilyFrame::valueLabel(const QString &caption) const
{
    for (const auto &[name, label] : m_values) {
        if (name == caption)
            return label;
    }
    return nullptr;
}

QWidget *OnlineFamilyFrame::buildStatus()
{
    auto *box = new QGroupBox(Translate("Status da central"), this);
    auto *form = new QFormLayout(box);
    for (const char *caption :
         {"Modelo", "Versão", "Horário do painel", "Data do painel", "Tensão da Fonte", "Tensão da Bateria"})
        addValue(form, QString::fromUtf8(caption));
    return box;
}

void OnlineFamilyFrame::buildCommands(QWidget *box, QBoxLayout *layout)
{
    m_arm = new QPushButton(box);
    m_arm->setObjectName(QStringLiteral("arm"));
    connect(m_arm, &QPushButton::clicked, this, [this] { m_core.armDisarm(); });
    m_clearAlarms = new QPushButton(Translate("Limpar disparos"), box);
    connect(m_clearAlarms, &QPushButton::clicked, this, [this] { m_core.clearAlarms(); });
    m_bypass = new QPushButton(Translate("Anulação de zonas"), box);
    connect(m_bypass, &QPushButton::clicked, this, [this] { m_core.startBypass(); });
    layout->addWidget(m_arm);
    layout->addWidget(m_clearAlarms);
    layout->addWidget(m_bypass);
}

QWidget *OnlineFamilyFrame::buildZones(int columns, int rows, int cellWidth)
{
    auto *box = new QGroupBox(Translate("Zonas"), this);
    auto *layout = new QVBoxLayout(box);
    m_zoneGrid = makeGrid(rows, columns, box);
    m_zoneGrid->setObjectName(QStringLiteral("zoneGrid"));
    m_zoneGrid->horizontalHeader()->setDefaultSectionSize(cellWidth);
    m_zoneGrid->verticalHeader()->setDefaultSectionSize(kZoneRowHeight);
    m_zoneGrid->verticalHeader()->setMinimumSectionSize(1);
    m_zoneGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_zoneGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_zoneGrid->setFixedSize(columns * cellWidth + 4, rows * kZoneRowHeight + 4);
    layout->addWidget(m_zoneGrid);
    auto *modes = new QHBoxLayout;
    m_display = new QButtonGroup(box);
    const char *captions[] = {"Completo", "Zonas abertas", "Zonas violadas"};
    for (std::size_t i = 0; i < m_displayRadios.size(); ++i) {
        m_displayRadios[i] = new QRadioButton(Translate(captions[i]), box);
        m_display->addButton(m_displayRadios[i], static_cast<int>(i));
        modes->addWidget(m_displayRadios[i]);
    }
    m_displayRadios[0]->setChecked(true);
    connect(m_display, &QButtonGroup::idClicked, this, [this] {
        if (current())
            paintZones();
    });
    layout->addLayout(modes);
    return box;
}

QWidget *OnlineFamilyFrame::buildTroubles()
{
    auto *box = new QGroupBox(Translate("Problemas"), this);
    auto *layout = new QVBoxLayout(box);
    m_troubleGrid = makeGrid(online::TroubleTicker::kRows, 1, box);
    m_troubleGrid->setObjectName(QStringLiteral("troubleGrid"));
    m_troubleGrid->horizontalHeader()->setStretchLastSection(true);
    m_troubleGrid->verticalHeader()->setDefaultSectionSize(kZoneRowHeight);
    m_troubleGrid->setFixedHeight(online::TroubleTicker::kRows * kZoneRowHeight + 4);
    m_troubleGrid->setMinimumWidth(260);
    for (int r = 0; r < m_troubleGrid->rowCount(); ++r)
        m_troubleGrid->setItem(r, 0, new QTableWidgetItem);
    layout->addWidget(m_troubleGrid);
    return box;
}

QWidget *OnlineFamilyFrame::buildClock()
{
    auto *box = new QGroupBox(Translate("Calendário"), this);
    auto *layout = new QHBoxLayout(box);
    m_automaticClock = new QCheckBox(Translate("Ajustar pelo calendário do computador"), box);
    m_automaticClock->setChecked(true);
    m_date = new QDateEdit(box);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setCalendarPopup(true);
    m_time = new QTimeEdit(box);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_sendClock = new QPushButton(Translate("Enviar"), box);
    connect(m_automaticClock, &QCheckBox::toggled, this, [this](bool automatic) {
        m_date->setEnabled(!automatic);
        m_time->setEnabled(!automatic);
    });
    connect(m_sendClock, &QPushButton::clicked, this,
            [this] { m_core.setClock(QDateTime(m_date->date(), m_time->time())); });
    m_date->setEnabled(false);
    m_time->setEnabled(false);
    layout->addWidget(m_automaticClock);
    layout->addWidget(m_date);
    layout->addWidget(m_time);
    layout->addWidget(m_sendClock);
    layout->addStretch(1);
    return box;
}

QLabel *OnlineFamilyFrame::buildOutcome(QWidget *parent)
{
    m_outcome = new QLabel(parent);
    m_outcome->setObjectName(QStringLiteral("outcome"));
    m_outcome->setWordWrap(true);
    return m_outcome;
}

QWidget *OnlineFamilyFrame::buildFirmware(bool variants)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *box = new QGroupBox(Translate("Download de firmware via Cloud"), page);
    auto *boxLayout = new QVBoxLayout(box);
    auto *buttons = new QHBoxLayout;
    const char *captions[] = {"Iniciar download", "Iniciar download BETA"};
    for (int v = 0; v < (variants ? 2 : 1); ++v) {
        auto *button = new QPushButton(Translate(captions[v]), box);
        connect(button, &QPushButton::clicked, this, [this, v] {
            confirm(Translate("Confirma o download do novo firmware para a central?"),
                    [this, v] { m_core.startFirmwareDownload(static_cast<std::uint8_t>(v)); });
        });
        m_download[static_cast<std::size_t>(v)] = button;
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    boxLayout->addLayout(buttons);
    m_downloadBar = new QProgressBar(box);
    m_downloadBar->setRange(0, 100);
    m_downloadBar->setValue(0);
    boxLayout->addWidget(m_downloadBar);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

void OnlineFamilyFrame::useTabs(QTabWidget *tabs)
{
    m_tabs = tabs;
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (current() && tab >= 0)
            m_core.setFramePage(framePageOf(tab));
    });
}

QRadioButton *OnlineFamilyFrame::displayRadio(ZoneDisplay display) const
{
    return m_displayRadios[static_cast<std::size_t>(display)];
}

QPushButton *OnlineFamilyFrame::downloadButton(int variant) const
{
    return variant >= 0 && variant < 2 ? m_download[static_cast<std::size_t>(variant)] : nullptr;
}

int OnlineFamilyFrame::zoneAt(int row, int column) const
{
    if (!m_zoneGrid)
        return 0;
    const std::size_t index = static_cast<std::size_t>(row * m_zoneGrid->columnCount() + column);
    return index < m_cellZones.size() ? m_cellZones[index] : 0;
}

void OnlineFamilyFrame::startSession(const std::vector<int> &zoneNumbers)
{
    if (m_confirmation)
        m_confirmation->reject();
    if (m_date) {
        const QDateTime now = QDateTime::currentDateTime();
        m_date->setDate(now.date());
        m_time->setTime(now.time());
    }
    if (m_zoneGrid) {
        m_zoneGrid->clearContents();
        const int cells = m_zoneGrid->rowCount() * m_zoneGrid->columnCount();
        m_cellZones.assign(static_cast<std::size_t>(cells), 0);
        for (int i = 0; i < cells; ++i) {
            const int zone = i < static_cast<int>(zoneNumbers.size()) ? zoneNumbers[static_cast<std::size_t>(i)] : 0;
            m_cellZones[static_cast<std::size_t>(i)] = zone;
            auto *item = new QTableWidgetItem(zone > 0 ? bypassZoneText(zone) : QString());
            item->setTextAlignment(Qt::AlignCenter);
            m_zoneGrid->setItem(i / m_zoneGrid->columnCount(), i % m_zoneGrid->columnCount(), item);
        }
    }
    if (m_troubleGrid) {
        for (int r = 0; r < m_troubleGrid->rowCount(); ++r)
            m_troubleGrid->item(r, 0)->setText(QString());
    }
    if (m_outcome)
        m_outcome->clear();
    if (m_downloadBar)
        m_downloadBar->setValue(0);
    if (m_tabs)
        m_tabs->setCurrentIndex(0);
    m_core.setFramePage(framePageOf(0));
}

void OnlineFamilyFrame::paintShared()
{
    const online::OnlineView &v = m_core.view();
    auto set = [this](const char *caption, const QString &text) {
        if (QLabel *label = valueLabel(QString::fromUtf8(caption)))
            label->setText(text);
    };
    set("Modelo", v.modelText);
    set("Versão", v.firmwareText);
    set("Horário do painel", v.panelTime);
    set("Data do painel", v.panelDate);
    set("Tensão da Fonte", v.supply);
    set("Tensão da Bateria", v.battery);
    if (m_arm) {
        m_arm->setText(Translate(v.arm.caption));
        m_arm->setEnabled(m_core.armEnabled());
        m_clearAlarms->setEnabled(m_core.clearAlarmsEnabled());
        m_bypass->setEnabled(m_core.bypassEnabled());
    }
    if (m_sendClock)
        m_sendClock->setEnabled(m_core.setClockEnabled());
    if (m_outcome)
        m_outcome->setText(v.outcome);
    for (QPushButton *button : m_download) {
        if (button)
            button->setEnabled(m_core.firmwareDownloadEnabled());
    }
    if (m_download[1])
        m_download[1]->setVisible(m_core.client().downloadDev);
    if (m_downloadBar)
        m_downloadBar->setValue(std::clamp(v.downloadPercent, 0, 100));
    paintZones();
    paintTroubles();
}

void OnlineFamilyFrame::paintZones()
{
    if (!m_zoneGrid)
        return;
    const online::OnlineView &v = m_core.view();
    const auto display = static_cast<ZoneDisplay>(std::max(0, m_display->checkedId()));
    const int known = static_cast<int>(std::min(v.open.size(), v.violated.size()));
    for (std::size_t i = 0; i < m_cellZones.size(); ++i) {
        const int zone = m_cellZones[i];
        const int columns = m_zoneGrid->columnCount();
        QTableWidgetItem *item = m_zoneGrid->item(static_cast<int>(i) / columns, static_cast<int>(i) % columns);
        if (!item || zone < 1)
            continue;
        const auto z = static_cast<std::size_t>(zone - 1);
        paintZoneCell(item, zone <= known ? online::zoneLook(v.open[z], v.violated[z], display) : ZoneLook::Plain);
    }
}

void OnlineFamilyFrame::paintTroubles()
{
    if (!m_troubleGrid)
        return;
    const online::OnlineView &v = m_core.view();
    for (int r = 0; r < m_troubleGrid->rowCount(); ++r)
        m_troubleGrid->item(r, 0)->setText(v.ticker[static_cast<std::size_t>(r)]);
}

void OnlineFamilyFrame::onTick()
{
    if (m_automaticClock && m_automaticClock->isChecked()) {
        const QDateTime now = QDateTime::currentDateTime();
        m_date->setDate(now.date());
        m_time->setTime(now.time());
    }
    paintTroubles();
}

void OnlineFamilyFrame::confirm(const QString &text, std::function<void()> yes)
{
    if (m_confirmation)
        return; // one question at a time
    auto *box =
        new QMessageBox(QMessageBox::Question, captionConfirmacao(), text, QMessageBox::Yes | QMessageBox::No, this);
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [box, yes = std::move(yes)] {
        if (box->standardButton(box->clickedButton()) == QMessageBox::Yes)
            yes();
    });
    m_confirmation = box;
    box->open();
}

void OnlineFamilyFrame::showBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    auto *box = new QMessageBox(icon, caption, text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_messageBox = box;
    box->open();
}

// The dialog is window-modal and shown without a loop of its own: its end
// comes back through finished().
void OnlineFamilyFrame::openBypassDialog()
{
    if (m_bypassDialog)
        return;
    auto *dialog = new TFormAnulaZonas(m_core.bypassedFlags(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModel(m_core.model());
    dialog->setFirmware(m_core.firmware());
    dialog->copyZoneGrid(*m_zoneGrid);
    dialog->prepareForShow();
    if (!m_core.bypassSelection().isEmpty())
        dialog->applyBypassReport(m_core.bypassedFlags());
    connect(dialog, &QDialog::finished, this, &OnlineFamilyFrame::bypassDialogFinished);
    m_bypassDialog = dialog;
    dialog->open();
}

void OnlineFamilyFrame::bypassDialogFinished(int result)
{
    if (!m_bypassDialog)
        return;
    const QStringList zones = m_bypassDialog->selection();
    m_bypassDialog = nullptr;
    if (result == TFormAnulaZonas::ResultOk)
        m_core.bypassChosen(zones);
    else if (result == TFormAnulaZonas::ResultLimpar)
        m_core.bypassCleared();
    else
        m_core.bypassCancelled();
}

QLabel *OnlineFamilyFrame::makeLed(const QString &caption, QWidget *parent)
{
    auto *led = new QLabel(caption, parent);
    led->setAlignment(Qt::AlignCenter);
    led->setMinimumWidth(40);
    led->setFrameShape(QFrame::Panel);
    led->setFrameShadow(QFrame::Sunken);
    setLed(led, false);
    return led;
}

void OnlineFamilyFrame::setLed(QLabel *led, bool lit)
{
    if (led->property("lit").isValid() && led->property("lit").toBool() == lit)
        return;
    led->setProperty("lit", lit);
    led->setStyleSheet(lit ? QStringLiteral("background-color: lime; color: black;")
                           : QStringLiteral("background-color: #c8c8c8; color: #404040;"));
}

QTableWidget *OnlineFamilyFrame::makeGrid(int rows, int columns, QWidget *parent)
{
    auto *grid = new QTableWidget(rows, columns, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    return grid;
}

void OnlineFamilyFrame::setDeviceCell(QTableWidget *grid, int row, int column, bool present)
{
    QTableWidgetItem *item = stateItem(grid, row, column, present);
    item->setText(present ? QString() : QStringLiteral("   ---"));
    item->setIcon(present ? m_upIcon : QIcon());
}

void OnlineFamilyFrame::setConnectionCell(QTableWidget *grid, int row, int column, bool connected)
{
    stateItem(grid, row, column, connected)->setIcon(connected ? m_upIcon : m_downIcon);
}

QTableWidgetItem *OnlineFamilyFrame::stateItem(QTableWidget *grid, int row, int column, bool state)
{
    if (m_upIcon.isNull()) {
        m_upIcon = dotIcon(QColor(0, 170, 0));
        m_downIcon = dotIcon(QColor(210, 0, 0));
    }
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setData(StateRole, state);
    return item;
}

} // namespace qel
