/*
 * Builds the online frame that the Common and Novo variants share out of OnlinePieces parts, plus
 * the page that stacks every variant's frame. The constructor assembles status, partitions,
 * outputs, zones, troubles, clock and outcome, and Novo adds a bus tab. The core's changed signal
 * drives paint, which refreshes the LEDs, partition controls, outputs and shared pieces. The
 * operator's partition choice flows back to the core through selectionChanged. When a session
 * starts, OnlinePage shows the frame for its model, or a notice when the core's model differs from
 * it.
 */
#include "online/ui/TFrameOnline.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "online/ui/TFormAnulaZonas.h"
#include "online/ui/TFrameOnlineGPRS.h"
#include "online/ui/TFrameOnlineQELMezvin.h"
#include "online/ui/TFrameOnlineQELNortak.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace qel {

using online::OnlineVariant;

namespace {

// Zones are laid out eight to a row; the number of rows comes from the variant's zone groups.
constexpr int kZoneColumns = 8;
constexpr int kLedWidth = 90;

} // namespace

TFrameOnline::TFrameOnline(online::OnlineCore &core, OnlineVariant variant, QWidget *parent)
    : QWidget(parent), OnlinePieces(core, variant, this)
{
    setObjectName(variant == OnlineVariant::Novo ? QStringLiteral("TFrameOnlineNovo") : QStringLiteral("TFrameOnline"));
    QWidget *page = arrangeMainPage({.status = buildStatus(variant == OnlineVariant::Novo),
                                     .partitions = buildPartitions(),
                                     .outputs = buildOutputs(),
                                     .zones = buildZones(kZoneColumns, online::variantLayout(variant).zoneGroups, 34),
                                     .troubles = buildTroubles(),
                                     .clock = buildClock(),
                                     .outcome = buildOutcome(this)},
                                    this);
    // A change of the zone display repaints only the zones, not the whole frame.
    connect(m_zones, &OnlineZoneBox::displayChanged, this, [this] { paintZones(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only Novo gets tabs and a bus page. Otherwise m_tabs is never set, and paintBus and
    // busPageShown test it before use.
    if (variant == OnlineVariant::Novo) {
        m_tabs = new QTabWidget(this);
        m_tabs->addTab(page, Translate("Status"));
        m_busPage = buildBus();
        m_tabs->addTab(m_busPage, Translate("Barramento"));
        layout->addWidget(m_tabs);
    } else {
        layout->addWidget(page);
    }

    // Every change of the core repaints the whole frame; the core's tick goes to onTick.
    connect(&m_core, &online::OnlineCore::changed, this, &TFrameOnline::paint);
    connect(&m_core, &online::OnlineCore::ticked, this, [this] { onTick(); });
}

QWidget *TFrameOnline::buildPartitions()
{
    auto *box = new QGroupBox(Translate("Partições"), this);
    auto *layout = new QVBoxLayout(box);
    const int partitions = online::variantLayout(variant()).partitions;
    auto *leds = new QHBoxLayout;
    for (int p = 0; p < partitions; ++p) {
        // LEDs are lettered from A, so partition index 2 is captioned Partição C.
        QLabel *led = makeLed(Translate("Partição") + QLatin1Char(' ') + QChar('A' + p), box, kLedWidth);
        leds->addWidget(led);
        m_partitionLeds.push_back(led);
    }
    layout->addLayout(leds);
    // Novo builds a partition mask from eight check boxes, four partitions and their stay boxes as
    // paint labels them. Common picks one of three radio choices by button id.
    if (variant() == OnlineVariant::Novo) {
        auto *boxes = new QGridLayout;
        for (int i = 0; i < 8; ++i) {
            auto *check = new QCheckBox(box);
            // Boxes 0 to 3 fill the first column and 4 to 7 the second, so box i and box i + 4
            // share a row.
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
        // The first radio starts checked, so some choice exists before the first paint.
        m_selectionRadios[0]->setChecked(true);
        connect(group, &QButtonGroup::idClicked, this, &TFrameOnline::selectionChanged);
    }
    buildCommands(box, layout);
    layout->addStretch(1);
    return box;
}

QWidget *TFrameOnline::buildOutputs()
{
    m_outputs = new QGroupBox(Translate("Saídas PGM e Sirene"), this);
    QGridLayout *grid = buildSiren(m_outputs, kLedWidth);
    const int outputs = online::variantLayout(variant()).pgmOutputs;
    for (int n = 1; n <= outputs; ++n) {
        // PGMs are numbered from 1, and pgmButton maps number n back to index n - 1.
        PgmControls &pgm = m_pgms.emplace_back();
        pgm.build(m_core, n, m_outputs, kLedWidth);
        pgm.button->setObjectName(QStringLiteral("pgm%1").arg(n));
        // TFrameOnlineNovo's nineteen outputs stand in two columns.
        const int row = variant() == OnlineVariant::Novo ? 1 + (n - 1) % 10 : n;
        // Row 0 holds the siren. On Novo, outputs 1 to 10 take columns 0 and 1 and outputs 11 to
        // 19 take columns 2 and 3; for example, PGM 14 lands on row 1 + 13 % 10 = 4 with its LED
        // in column 2. Common puts PGM n on row n.
        const int column = variant() == OnlineVariant::Novo ? 2 * ((n - 1) / 10) : 0;
        grid->addWidget(pgm.led, row, column);
        grid->addWidget(pgm.button, row, column + 1);
    }
    // A stretching row after the last one keeps the outputs packed at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    return m_outputs;
}

QWidget *TFrameOnline::buildBus()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *caption = new QLabel(Translate("Dispositivos presentes no barramento"), page);
    layout->addWidget(caption);
    // Six rows by four column pairs, each pair a device's name and its state.
    m_busGrid = makeBusGrid(6, 4, 60, 32, 24, page);
    const char *names[] = {"KPD ", "RCV ", "MDP ", "MDZ "};
    for (int pair = 0; pair < 4; ++pair) {
        // Keypads, receivers and PGM expanders get four rows each and zone expanders six; for
        // example, row 5 of the last pair reads MDZ 6.
        const int rows = pair == 3 ? 6 : 4;
        for (int r = 0; r < rows; ++r)
            m_busGrid->setItem(r, 2 * pair,
                               new QTableWidgetItem(QString::fromLatin1(names[pair]) + QString::number(r + 1)));
    }
    layout->addWidget(m_busGrid);
    m_busScan = makeBusScanButton(Translate("Procurar novos dispositivos"), m_core, page);
    layout->addWidget(m_busScan, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(Translate("* Função disponível a partir da versão 3.80"), page));
    layout->addStretch(1);
    return page;
}

void TFrameOnline::IniciaFrameOnline()
{
    // Zones are numbered 1 to zoneCount in grid order; a negative count gives no zones.
    std::vector<int> zones(static_cast<std::size_t>(std::max(0, m_core.view().zoneCount)));
    std::iota(zones.begin(), zones.end(), 1);
    startPieces(zones);
    // A new session always opens on the status tab.
    if (m_tabs)
        m_tabs->setCurrentIndex(0);
    paint();
}

QPushButton *TFrameOnline::pgmButton(int pgm) const
{
    // A number outside 1 to the PGM count gives nullptr.
    return pgm >= 1 && pgm <= static_cast<int>(m_pgms.size()) ? m_pgms[static_cast<std::size_t>(pgm - 1)].button
                                                              : nullptr;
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

bool TFrameOnline::busPageShown() const
{
    // Tab 1 is the bus page, and paintBus sets its visibility from the view's busPageVisible.
    return m_tabs != nullptr && m_tabs->isTabVisible(1);
}

std::uint8_t TFrameOnline::selectionOfControls() const
{
    // Common returns the index of the checked radio, or 0 when none is checked. Other variants
    // return a bit mask of the boxes that are both visible and checked; for example, boxes 0 and 5
    // give 1 + 32 = 33.
    if (variant() == OnlineVariant::Common) {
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
    // Every toggle or radio click sends the whole selection again, not just the change.
    m_core.setSelection(selectionOfControls());
}

void TFrameOnline::paint()
{
    const online::OnlineView &v = m_core.view();
    // Bit p of armedBits lights the LED of partition p.
    for (std::size_t p = 0; p < m_partitionLeds.size(); ++p)
        setLed(m_partitionLeds[p], (v.armedBits >> p) & 1u);

    // The partition choice as the configuration says.
    if (variant() == OnlineVariant::Common) {
        m_selectionRadios[0]->setText(v.partitioned ? Translate("A+B") : Translate("Completo"));
        m_selectionRadios[1]->setText(v.partitioned ? Translate("Partição A") : Translate("Noturno"));
        m_selectionRadios[2]->setText(Translate("Partição B"));
        m_selectionRadios[2]->setVisible(v.partitioned);
        m_selectionRadios[2]->setEnabled(v.partitioned);
        // Once partitioning is off, the hidden third radio cannot stay checked, so the choice
        // falls back to the first radio.
        if (!v.partitioned && m_selectionRadios[2]->isChecked())
            m_selectionRadios[0]->setChecked(true);
        // The core's selection overrides the radios when they differ. A value past the last radio
        // leaves them as they are.
        if (v.selection < m_selectionRadios.size() && !m_selectionRadios[v.selection]->isChecked())
            m_selectionRadios[v.selection]->setChecked(true);
    } else {
        // Without partitioning, only the first box and the first stay box show, as Completo and
        // Stay. With partitioning, all four partition boxes show, and their stay boxes show only
        // when the firmware is at least 0x50.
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

    m_outputs->setVisible(v.pgmGroupVisible);
    for (std::size_t i = 0; i < m_pgms.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        m_pgms[i].paint(m_core, n);
        // QEL Zorvel has no PGM 2.
        const bool present = n <= online::onlineOutputCount(m_core.model());
        // An output past the model's count is still painted but hidden.
        m_pgms[i].led->setVisible(present);
        m_pgms[i].button->setVisible(present);
    }
    // The shared pieces, then the bus tab, are repainted after the frame's own widgets.
    paintPieces();
    paintBus();
}

void TFrameOnline::paintBus()
{
    if (!m_tabs)
        return;
    const online::OnlineView &v = m_core.view();
    m_tabs->setTabVisible(1, v.busPageVisible);
    m_busScan->setEnabled(m_core.busScanEnabled());
    const online::BusDevices &d = v.busDevices;
    // Each call puts a new item in a pair's state column: OK in green only when the devices are
    // known and this one is present, otherwise --.
    auto state = [&](int row, int pair, bool present) {
        auto *item = new QTableWidgetItem(v.busDevicesKnown && present ? QStringLiteral("OK") : QStringLiteral("--"));
        item->setTextAlignment(Qt::AlignCenter);
        if (v.busDevicesKnown && present)
            item->setForeground(QColor(0, 128, 0));
        m_busGrid->setItem(row, 2 * pair + 1, item);
    };
    // Four rows for each of the first three pairs and six for the zone expanders, matching the
    // names buildBus wrote.
    for (int i = 0; i < 4; ++i) {
        state(i, 0, d.keypads[static_cast<std::size_t>(i)]);
        state(i, 1, d.receivers[static_cast<std::size_t>(i)]);
        state(i, 2, d.pgmExpanders[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 6; ++i)
        state(i, 3, d.zoneExpanders[static_cast<std::size_t>(i)]);
}

OnlinePage::OnlinePage(online::OnlineCore &core, QWidget *parent)
    : OnlineFrame(parent), m_core(core), m_stack(new QStackedWidget(this)),
      m_common(new TFrameOnline(core, OnlineVariant::Common, m_stack)), m_novo(new TFrameOnlineNovo(core, m_stack)),
      m_mezvin(new TFrameOnlineQELMezvin(core, m_stack)), m_nortak(new TFrameOnlineQELNortak(core, m_stack)),
      m_gprs(new TFrameOnlineGPRS(core, m_stack)), m_notice(new QWidget(m_stack))
{
    // The notice widget is filled in before it joins the stack.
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
    // The stack resizes with the scroll area, and the area scrolls once the stack's minimum size
    // no longer fits.
    scroll->setWidget(m_stack);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

TFrameOnline *OnlinePage::currentFrame() const
{
    // Gives nullptr when the current widget is not a TFrameOnline, as with the notice.
    return qobject_cast<TFrameOnline *>(m_stack->currentWidget());
}

QWidget *OnlinePage::currentPage() const
{
    // The notice counts as no page.
    return m_stack->currentWidget() == m_notice ? nullptr : m_stack->currentWidget();
}

void OnlinePage::IniciaFrameOnline()
{
    // The frames paint what the core polls: its model is the session's then.
    if (m_core.model() != m_model) {
        m_stack->setCurrentWidget(m_notice);
        return;
    }
    const auto start = [this](auto *frame) {
        m_stack->setCurrentWidget(frame);
        frame->IniciaFrameOnline();
    };
    // Each variant's frame is made current before it starts its session.
    switch (online::onlineVariant(m_model)) {
    case OnlineVariant::Common:
        return start(m_common);
    case OnlineVariant::Novo:
        return start(m_novo);
    case OnlineVariant::Mezvin:
        return start(m_mezvin);
    case OnlineVariant::Nortak:
        return start(m_nortak);
    case OnlineVariant::Gprs:
        return start(m_gprs);
    }
}

void OnlinePage::SolicitaEncerramento()
{
    // Forwards to the core, as AtualizaParticionamento below does.
    m_core.requestDisconnect();
}

void OnlinePage::AtualizaParticionamento()
{
    m_core.AtualizaParticionamento();
}

} // namespace qel
