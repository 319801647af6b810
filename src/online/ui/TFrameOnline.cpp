#include "online/ui/TFrameOnline.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "online/ui/TFormAnulaZonas.h"
#include "online/ui/TFrameOnlineGPRS.h"
#include "online/ui/TFrameOnlineQELMezvin.h"
#include "online/ui/TFrameOnlineQELNortak.h"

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
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace qel {

using online::OnlineVariant;
using online::ZoneDisplay;
using online::ZoneLook;

namespace {

constexpr int kZoneColumns = 8;

// An indicator: its caption on a coloured field, lime when lit.
QLabel *makeLed(const QString &caption, QWidget *parent)
{
    auto *led = new QLabel(caption, parent);
    led->setAlignment(Qt::AlignCenter);
    led->setMinimumWidth(90);
    led->setFrameShape(QFrame::Panel);
    led->setFrameShadow(QFrame::Sunken);
    return led;
}

void setLed(QLabel *led, bool lit)
{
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

QString pgmCaption(bool on, int pgm)
{
    return (on ? Translate("Desliga PGM") : Translate("Liga PGM")) + QLatin1Char(' ') + QString::number(pgm);
}

} // namespace

TFrameOnline::TFrameOnline(online::OnlineCore &core, OnlineVariant variant, QWidget *parent)
    : QWidget(parent), m_core(core), m_variant(variant)
{
    setObjectName(variant == OnlineVariant::Novo ? QStringLiteral("TFrameOnlineNovo") : QStringLiteral("TFrameOnline"));
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    grid->addWidget(buildStatus(), 0, 0);
    grid->addWidget(buildPartitions(), 0, 1);
    grid->addWidget(buildOutputs(), 0, 2);
    grid->addWidget(buildZones(), 1, 0, 1, 2);
    grid->addWidget(buildTroubles(), 1, 2);
    grid->addWidget(buildClock(), 2, 0, 1, 2);
    m_outcome = new QLabel(page);
    m_outcome->setObjectName(QStringLiteral("outcome"));
    m_outcome->setWordWrap(true);
    grid->addWidget(m_outcome, 2, 2);
    grid->setRowStretch(3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (variant == OnlineVariant::Novo) {
        m_tabs = new QTabWidget(this);
        m_tabs->addTab(page, Translate("Status"));
        m_busPage = buildBus();
        m_tabs->addTab(m_busPage, Translate("Barramento"));
        layout->addWidget(m_tabs);
    } else {
        layout->addWidget(page);
    }

    connect(&m_core, &online::OnlineCore::changed, this, &TFrameOnline::paint);
    connect(&m_core, &online::OnlineCore::ticked, this, &TFrameOnline::onTick);
    connect(&m_core, &online::OnlineCore::bypassDialogRequested, this, &TFrameOnline::openBypassDialog);
    connect(&m_core, &online::OnlineCore::bypassReportArrived, this, [this] {
        if (m_bypassDialog)
            m_bypassDialog->applyBypassReport(m_core.bypassedFlags());
    });
}

QWidget *TFrameOnline::buildStatus()
{
    auto *box = new QGroupBox(Translate("Status da central"), this);
    auto *form = new QFormLayout(box);
    QStringList captions{QStringLiteral("Modelo"), QStringLiteral("Versão"), QStringLiteral("Horário do painel"),
                         QStringLiteral("Data do painel")};
    if (m_variant == OnlineVariant::Novo)
        captions << QStringLiteral("Dia da semana");
    captions << QStringLiteral("Tensão da Fonte") << QStringLiteral("Tensão da Bateria");
    for (const QString &caption : captions) {
        auto *value = new QLabel(box);
        value->setObjectName(caption);
        value->setMinimumWidth(110);
        form->addRow(Translate(caption) + QLatin1Char(':'), value);
        m_values.emplace_back(caption, value);
    }
    return box;
}

QWidget *TFrameOnline::buildPartitions()
{
    auto *box = new QGroupBox(Translate("Partições"), this);
    auto *layout = new QVBoxLayout(box);
    const int partitions = online::variantLayout(m_variant).partitions;
    auto *leds = new QHBoxLayout;
    for (int p = 0; p < partitions; ++p) {
        QLabel *led = makeLed(Translate("Partição") + QLatin1Char(' ') + QChar('A' + p), box);
        setLed(led, false);
        leds->addWidget(led);
        m_partitionLeds.push_back(led);
    }
    layout->addLayout(leds);
    if (m_variant == OnlineVariant::Novo) {
        auto *boxes = new QGridLayout;
        for (int i = 0; i < 8; ++i) {
            auto *check = new QCheckBox(box);
            boxes->addWidget(check, i % 4, i / 4);
            m_partitionBoxes.push_back(check);
            connect(check, &QCheckBox::toggled, this, &TFrameOnline::selectionChanged);
        }
        layout->addLayout(boxes);
    } else {
        auto *group = new QButtonGroup(box);
        for (int i = 0; i < 3; ++i) {
            auto *radio = new QRadioButton(box);
            group->addButton(radio, i);
            layout->addWidget(radio);
            m_selectionRadios.push_back(radio);
        }
        m_selectionRadios[0]->setChecked(true);
        connect(group, &QButtonGroup::idClicked, this, &TFrameOnline::selectionChanged);
    }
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
    layout->addStretch(1);
    return box;
}

QWidget *TFrameOnline::buildOutputs()
{
    m_outputs = new QGroupBox(Translate("Saídas PGM e Sirene"), this);
    auto *grid = new QGridLayout(m_outputs);
    m_sirenLed = makeLed(Translate("Sirene"), m_outputs);
    setLed(m_sirenLed, false);
    m_sirenOff = new QPushButton(Translate("Desliga sirene"), m_outputs);
    connect(m_sirenOff, &QPushButton::clicked, this, [this] { m_core.sirenOff(); });
    grid->addWidget(m_sirenLed, 0, 0);
    grid->addWidget(m_sirenOff, 0, 1);
    const int outputs = online::variantLayout(m_variant).pgmOutputs;
    for (int n = 1; n <= outputs; ++n) {
        QLabel *led = makeLed(QStringLiteral("PGM %1").arg(n), m_outputs);
        setLed(led, false);
        auto *button = new QPushButton(pgmCaption(false, n), m_outputs);
        button->setObjectName(QStringLiteral("pgm%1").arg(n));
        connect(button, &QPushButton::clicked, this, [this, n] { m_core.switchPgm(n); });
        // TFrameOnlineNovo's nineteen outputs stand in two columns.
        const int row = m_variant == OnlineVariant::Novo ? 1 + (n - 1) % 10 : n;
        const int column = m_variant == OnlineVariant::Novo ? 2 * ((n - 1) / 10) : 0;
        grid->addWidget(led, row, column);
        grid->addWidget(button, row, column + 1);
        m_pgmLeds.push_back(led);
        m_pgmButtons.push_back(button);
    }
    grid->setRowStretch(grid->rowCount(), 1);
    return m_outputs;
}

QWidget *TFrameOnline::buildZones()
{
    auto *box = new QGroupBox(Translate("Zonas"), this);
    auto *layout = new QVBoxLayout(box);
    const int rows = online::variantLayout(m_variant).zoneGroups;
    m_zoneGrid = makeGrid(rows, kZoneColumns, box);
    m_zoneGrid->setObjectName(QStringLiteral("zoneGrid"));
    m_zoneGrid->horizontalHeader()->setDefaultSectionSize(34);
    m_zoneGrid->verticalHeader()->setDefaultSectionSize(22);
    m_zoneGrid->setFixedSize(kZoneColumns * 34 + 4, rows * 22 + 4);
    layout->addWidget(m_zoneGrid);
    auto *modes = new QHBoxLayout;
    m_display = new QButtonGroup(box);
    const char *captions[] = {"Completo", "Zonas abertas", "Zonas violadas"};
    for (int i = 0; i < 3; ++i) {
        m_displayRadios[static_cast<std::size_t>(i)] = new QRadioButton(Translate(captions[i]), box);
        m_display->addButton(m_displayRadios[static_cast<std::size_t>(i)], i);
        modes->addWidget(m_displayRadios[static_cast<std::size_t>(i)]);
    }
    m_displayRadios[0]->setChecked(true);
    connect(m_display, &QButtonGroup::idClicked, this, &TFrameOnline::paintZones);
    layout->addLayout(modes);
    return box;
}

QWidget *TFrameOnline::buildTroubles()
{
    auto *box = new QGroupBox(Translate("Problemas"), this);
    auto *layout = new QVBoxLayout(box);
    m_troubleGrid = makeGrid(online::TroubleTicker::kRows, 1, box);
    m_troubleGrid->setObjectName(QStringLiteral("troubleGrid"));
    m_troubleGrid->horizontalHeader()->setStretchLastSection(true);
    m_troubleGrid->verticalHeader()->setDefaultSectionSize(22);
    m_troubleGrid->setFixedHeight(online::TroubleTicker::kRows * 22 + 4);
    m_troubleGrid->setMinimumWidth(260);
    layout->addWidget(m_troubleGrid);
    return box;
}

QWidget *TFrameOnline::buildClock()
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

QWidget *TFrameOnline::buildBus()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *caption = new QLabel(Translate("Dispositivos presentes no barramento"), page);
    layout->addWidget(caption);
    m_busGrid = makeGrid(6, 8, page);
    m_busGrid->setObjectName(QStringLiteral("busGrid"));
    for (int pair = 0; pair < 4; ++pair) {
        m_busGrid->setColumnWidth(2 * pair, 60);
        m_busGrid->setColumnWidth(2 * pair + 1, 32);
    }
    const char *names[] = {"KPD ", "RCV ", "MDP ", "MDZ "};
    for (int pair = 0; pair < 4; ++pair) {
        const int rows = pair == 3 ? 6 : 4;
        for (int r = 0; r < rows; ++r)
            m_busGrid->setItem(r, 2 * pair,
                               new QTableWidgetItem(QString::fromLatin1(names[pair]) + QString::number(r + 1)));
    }
    m_busGrid->setFixedSize(4 * (60 + 32) + 4, 6 * 24 + 4);
    layout->addWidget(m_busGrid);
    m_busScan = new QPushButton(Translate("Procurar novos dispositivos"), page);
    connect(m_busScan, &QPushButton::clicked, this, [this] { m_core.busScan(); });
    layout->addWidget(m_busScan, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(Translate("* Função disponível a partir da versão 3.80"), page));
    layout->addStretch(1);
    return page;
}

void TFrameOnline::IniciaFrameOnline()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_date->setDate(now.date());
    m_time->setTime(now.time());
    const online::OnlineView &v = m_core.view();
    m_zoneGrid->clearContents();
    for (int n = 1; n <= 8 * m_zoneGrid->rowCount(); ++n) {
        const int row = (n - 1) / kZoneColumns;
        const int column = (n - 1) % kZoneColumns;
        auto *item =
            new QTableWidgetItem(n <= v.zoneCount ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString());
        item->setTextAlignment(Qt::AlignCenter);
        m_zoneGrid->setItem(row, column, item);
    }
    for (int r = 0; r < m_troubleGrid->rowCount(); ++r)
        m_troubleGrid->setItem(r, 0, new QTableWidgetItem);
    m_outcome->clear();
    if (m_tabs)
        m_tabs->setCurrentIndex(0);
    paint();
}

QPushButton *TFrameOnline::pgmButton(int pgm) const
{
    return pgm >= 1 && pgm <= static_cast<int>(m_pgmButtons.size()) ? m_pgmButtons[static_cast<std::size_t>(pgm - 1)]
                                                                    : nullptr;
}

QLabel *TFrameOnline::valueLabel(const QString &caption) const
{
    for (const auto &[name, label] : m_values) {
        if (name == caption)
            return label;
    }
    return nullptr;
}

QRadioButton *TFrameOnline::selectionRadio(int index) const
{
    return index >= 0 && index < static_cast<int>(m_selectionRadios.size())
               ? m_selectionRadios[static_cast<std::size_t>(index)]
               : nullptr;
}

QCheckBox *TFrameOnline::partitionBox(int index) const
{
    return index >= 0 && index < static_cast<int>(m_partitionBoxes.size())
               ? m_partitionBoxes[static_cast<std::size_t>(index)]
               : nullptr;
}

QRadioButton *TFrameOnline::displayRadio(ZoneDisplay display) const
{
    return m_displayRadios[static_cast<std::size_t>(display)];
}

bool TFrameOnline::busPageShown() const
{
    return m_tabs != nullptr && m_tabs->isTabVisible(1);
}

std::uint8_t TFrameOnline::selectionOfControls() const
{
    if (m_variant == OnlineVariant::Common) {
        for (std::size_t i = 0; i < m_selectionRadios.size(); ++i) {
            if (m_selectionRadios[i]->isChecked())
                return static_cast<std::uint8_t>(i);
        }
        return 0;
    }
    std::uint8_t mask = 0;
    for (std::size_t i = 0; i < m_partitionBoxes.size(); ++i) {
        if (m_partitionBoxes[i]->isVisible() && m_partitionBoxes[i]->isChecked())
            mask |= static_cast<std::uint8_t>(1u << i);
    }
    return mask;
}

void TFrameOnline::selectionChanged()
{
    m_core.setSelection(selectionOfControls());
}

void TFrameOnline::paint()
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
    set("Dia da semana", v.weekday);
    set("Tensão da Fonte", v.supply);
    set("Tensão da Bateria", v.battery);
    for (std::size_t p = 0; p < m_partitionLeds.size(); ++p)
        setLed(m_partitionLeds[p], (v.armedBits >> p) & 1u);

    // The partition choice as the configuration says.
    if (m_variant == OnlineVariant::Common) {
        m_selectionRadios[0]->setText(v.partitioned ? Translate("A+B") : Translate("Completo"));
        m_selectionRadios[1]->setText(v.partitioned ? Translate("Partição A") : Translate("Noturno"));
        m_selectionRadios[2]->setText(Translate("Partição B"));
        m_selectionRadios[2]->setVisible(v.partitioned);
        m_selectionRadios[2]->setEnabled(v.partitioned);
        if (!v.partitioned && m_selectionRadios[2]->isChecked())
            m_selectionRadios[0]->setChecked(true);
        if (v.selection < m_selectionRadios.size() && !m_selectionRadios[v.selection]->isChecked())
            m_selectionRadios[v.selection]->setChecked(true);
    } else {
        const bool stay = m_core.firmware() >= 0x50;
        for (int i = 0; i < 4; ++i) {
            QCheckBox *box = m_partitionBoxes[static_cast<std::size_t>(i)];
            QCheckBox *stayBox = m_partitionBoxes[static_cast<std::size_t>(4 + i)];
            const QString letter = QString(QChar('A' + i));
            box->setText(v.partitioned ? Translate("Partição") + QLatin1Char(' ') + letter : Translate("Completo"));
            stayBox->setText(v.partitioned ? Translate("Stay Partição") + QLatin1Char(' ') + letter
                                           : Translate("Stay"));
            box->setVisible(v.partitioned || i == 0);
            stayBox->setVisible(v.partitioned ? stay : i == 0);
        }
    }
    m_arm->setText(Translate(v.arm.caption));
    m_arm->setEnabled(m_core.armEnabled());
    m_clearAlarms->setEnabled(m_core.clearAlarmsEnabled());
    m_bypass->setEnabled(m_core.bypassEnabled());
    m_sendClock->setEnabled(m_core.setClockEnabled());

    m_outputs->setVisible(v.pgmGroupVisible);
    setLed(m_sirenLed, v.siren);
    m_sirenOff->setEnabled(m_core.sirenOffEnabled());
    for (std::size_t i = 0; i < m_pgmButtons.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        setLed(m_pgmLeds[i], v.pgm[i]);
        m_pgmButtons[i]->setText(pgmCaption(v.pgm[i], n));
        m_pgmButtons[i]->setEnabled(m_core.pgmEnabled(n));
        // QEL Zorvel has no PGM 2.
        const bool present = n <= online::onlineOutputCount(m_core.model());
        m_pgmLeds[i]->setVisible(present);
        m_pgmButtons[i]->setVisible(present);
    }
    m_outcome->setText(v.outcome);
    paintZones();
    paintTroubles();
    paintBus();
}

void TFrameOnline::paintZones()
{
    const online::OnlineView &v = m_core.view();
    const auto display = static_cast<ZoneDisplay>(std::max(0, m_display->checkedId()));
    const int zones = std::min({v.zoneCount, 8 * m_zoneGrid->rowCount(), static_cast<int>(v.open.size()),
                                static_cast<int>(v.violated.size())});
    for (int z = 0; z < zones; ++z) {
        QTableWidgetItem *item = m_zoneGrid->item(z / kZoneColumns, z % kZoneColumns);
        if (!item)
            continue;
        const ZoneLook look =
            online::zoneLook(v.open[static_cast<std::size_t>(z)], v.violated[static_cast<std::size_t>(z)], display);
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
}

void TFrameOnline::paintTroubles()
{
    const online::OnlineView &v = m_core.view();
    for (int r = 0; r < m_troubleGrid->rowCount(); ++r) {
        QTableWidgetItem *item = m_troubleGrid->item(r, 0);
        if (!item) {
            item = new QTableWidgetItem;
            m_troubleGrid->setItem(r, 0, item);
        }
        item->setText(v.ticker[static_cast<std::size_t>(r)]);
    }
}

void TFrameOnline::paintBus()
{
    if (!m_tabs)
        return;
    const online::OnlineView &v = m_core.view();
    m_tabs->setTabVisible(1, v.busPageVisible);
    m_busScan->setEnabled(m_core.busScanEnabled());
    const online::BusDevices &d = v.busDevices;
    auto state = [&](int row, int pair, bool present) {
        auto *item = new QTableWidgetItem(v.busDevicesKnown && present ? QStringLiteral("OK") : QStringLiteral("--"));
        item->setTextAlignment(Qt::AlignCenter);
        if (v.busDevicesKnown && present)
            item->setForeground(QColor(0, 128, 0));
        m_busGrid->setItem(row, 2 * pair + 1, item);
    };
    for (int i = 0; i < 4; ++i) {
        state(i, 0, d.keypads[static_cast<std::size_t>(i)]);
        state(i, 1, d.receivers[static_cast<std::size_t>(i)]);
        state(i, 2, d.pgmExpanders[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 6; ++i)
        state(i, 3, d.zoneExpanders[static_cast<std::size_t>(i)]);
}

void TFrameOnline::onTick()
{
    if (m_automaticClock->isChecked()) {
        const QDateTime now = QDateTime::currentDateTime();
        m_date->setDate(now.date());
        m_time->setTime(now.time());
    }
    paintTroubles();
}

// The dialog is window-modal and shown without a loop of its own: its end
// comes back through finished().
void TFrameOnline::openBypassDialog()
{
    // Every frame hears the core; only the one of the panel polled answers.
    if (m_bypassDialog || m_core.variant() != m_variant)
        return;
    auto *dialog = new TFormAnulaZonas(m_core.bypassedFlags(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModel(m_core.model());
    dialog->setFirmware(m_core.firmware());
    dialog->copyZoneGrid(*m_zoneGrid);
    dialog->prepareForShow();
    if (!m_core.bypassSelection().isEmpty())
        dialog->applyBypassReport(m_core.bypassedFlags());
    connect(dialog, &QDialog::finished, this, &TFrameOnline::bypassDialogFinished);
    m_bypassDialog = dialog;
    dialog->open();
}

void TFrameOnline::bypassDialogFinished(int result)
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

OnlinePage::OnlinePage(online::OnlineCore &core, QWidget *parent)
    : OnlineFrame(parent), m_core(core), m_stack(new QStackedWidget(this)),
      m_common(new TFrameOnline(core, OnlineVariant::Common, m_stack)), m_novo(new TFrameOnlineNovo(core, m_stack)),
      m_mezvin(new TFrameOnlineQELMezvin(core, m_stack)), m_nortak(new TFrameOnlineQELNortak(core, m_stack)),
      m_gprs(new TFrameOnlineGPRS(core, m_stack)), m_notice(new QWidget(m_stack))
{
    unavailableNotice(m_notice);
    m_stack->addWidget(m_common);
    m_stack->addWidget(m_novo);
    m_stack->addWidget(m_mezvin);
    m_stack->addWidget(m_nortak);
    m_stack->addWidget(m_gprs);
    m_stack->addWidget(m_notice);
    // On a small screen the page scrolls, as the editor's pages do.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_stack);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

TFrameOnline *OnlinePage::currentFrame() const
{
    return qobject_cast<TFrameOnline *>(m_stack->currentWidget());
}

QWidget *OnlinePage::currentPage() const
{
    return m_stack->currentWidget() == m_notice ? nullptr : m_stack->currentWidget();
}

void OnlinePage::IniciaFrameOnline()
{
    // The frames paint what the core polls: its model is the session's then.
    if (m_core.model() != m_model) {
        m_stack->setCurrentWidget(m_notice);
        return;
    }
    switch (online::onlineVariant(m_model)) {
    case OnlineVariant::Common:
        m_stack->setCurrentWidget(m_common);
        m_common->IniciaFrameOnline();
        break;
    case OnlineVariant::Novo:
        m_stack->setCurrentWidget(m_novo);
        m_novo->IniciaFrameOnline();
        break;
    case OnlineVariant::Mezvin:
        m_stack->setCurrentWidget(m_mezvin);
        m_mezvin->IniciaFrameOnline();
        break;
    case OnlineVariant::Nortak:
        m_stack->setCurrentWidget(m_nortak);
        m_nortak->IniciaFrameOnline();
        break;
    case OnlineVariant::Gprs:
        m_stack->setCurrentWidget(m_gprs);
        m_gprs->IniciaFrameOnline();
        break;
    }
}

void OnlinePage::SolicitaEncerramento()
{
    m_core.requestDisconnect();
}

void OnlinePage::AtualizaParticionamento()
{
    m_core.AtualizaParticionamento();
}

} // namespace qel
