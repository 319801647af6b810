/*
 * Shared behaviour of the family frames on top of OnlinePieces. Core signals reach paint(),
 * onTick() and information boxes only while current() holds, and tab changes reach the core
 * through framePageOf(). A session start resets the tab, the download bar and any pending
 * question. Questions and boxes are non-blocking QMessageBoxes held by QPointer, so they read as
 * null once closed. Device and connection cells share one lazily built pair of dot icons and keep
 * their state under StateRole.
 */
#include "online/ui/OnlineFamilyFrame.h"

#include "base/Language.h"
#include "widgets/Prompter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qel {

namespace {

// A round picture of one colour: a device on the bus, a connection up or down.
QIcon dotIcon(const QColor &colour)
{
    // A 12-pixel circle inset one pixel in a transparent 14-pixel square, so the antialiased edge
    // and darker outline are not clipped.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawEllipse(1, 1, 12, 12);
    return QIcon(pixmap);
}

} // namespace

OnlineFamilyFrame::OnlineFamilyFrame(online::OnlineCore &core, online::OnlineVariant variant, QWidget *parent)
    : QWidget(parent), OnlinePieces(core, variant, this)
{
    // Every frame is connected to the same core; the current() guard keeps frames of other panels
    // from repainting.
    connect(&m_core, &online::OnlineCore::changed, this, [this] {
        if (current())
            paint();
    });
    connect(&m_core, &online::OnlineCore::ticked, this, [this] {
        if (current())
            onTick();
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

void OnlineFamilyFrame::addPages(std::initializer_list<std::pair<QWidget *, QString>> pages)
{
    m_tabs = new QTabWidget(this);
    for (const auto &[page, caption] : pages)
        m_tabs->addTab(page, caption);
    // Qt reports -1 when no tab is current, which names no page.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (current() && tab >= 0)
            m_core.setFramePage(framePageOf(tab));
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
}

OnlineZoneBox *OnlineFamilyFrame::buildZones(int columns, int rows, int cellWidth)
{
    OnlineZoneBox *box = OnlinePieces::buildZones(columns, rows, cellWidth);
    // A minimum of 1 removes the header's own floor, so rows keep the height the zone box gives
    // them.
    box->grid()->verticalHeader()->setMinimumSectionSize(1);
    box->grid()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->grid()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A display-mode change repaints only the zones, not the whole frame.
    connect(box, &OnlineZoneBox::displayChanged, this, [this] {
        if (current())
            paintZones();
    });
    return box;
}

QWidget *OnlineFamilyFrame::buildFirmware(bool variants)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *box = new QGroupBox(Translate("Download de firmware via Cloud"), page);
    auto *boxLayout = new QVBoxLayout(box);
    auto *buttons = new QHBoxLayout;
    const char *captions[] = {"Iniciar download", "Iniciar download BETA"};
    // One button without variants, two with; the index v is the variant byte sent to the core, 0
    // for the normal download and 1 for BETA.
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

QPushButton *OnlineFamilyFrame::downloadButton(int variant) const
{
    return variant >= 0 && variant < 2 ? m_download[static_cast<std::size_t>(variant)] : nullptr;
}

void OnlineFamilyFrame::startSession(const std::vector<int> &zoneNumbers)
{
    // A question left from the last session is rejected first; with no Yes clicked, its finished()
    // handler does not run the command.
    if (m_confirmation)
        m_confirmation->reject();
    startPieces(zoneNumbers);
    if (m_downloadBar)
        m_downloadBar->setValue(0);
    if (m_tabs)
        m_tabs->setCurrentIndex(0);
    // Reported directly, since setCurrentIndex(0) emits currentChanged only when the tab actually
    // changes, and there may be no tabs at all.
    m_core.setFramePage(framePageOf(0));
}

void OnlineFamilyFrame::paintShared()
{
    const online::OnlineView &v = m_core.view();
    for (QPushButton *button : m_download) {
        if (button)
            button->setEnabled(m_core.firmwareDownloadEnabled());
    }
    // The BETA button is shown only when the client's downloadDev is set.
    if (m_download[1])
        m_download[1]->setVisible(m_core.client().downloadDev);
    // Keeps the bar inside 0..100 whatever the view holds: 120 shows as 100, -5 as 0.
    if (m_downloadBar)
        m_downloadBar->setValue(std::clamp(v.downloadPercent, 0, 100));
    paintPieces();
}

void OnlineFamilyFrame::confirm(const QString &text, std::function<void()> yes)
{
    if (m_confirmation)
        return; // one question at a time
    auto *box =
        new QMessageBox(QMessageBox::Question, captionConfirmacao(), text, QMessageBox::Yes | QMessageBox::No, this);
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda owns `yes`; only a click on Yes runs it, so Escape or reject() runs nothing.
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
    // Only the latest box is tracked; an earlier one stays open but is no longer returned by
    // messageBox().
    m_messageBox = box;
    box->open();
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
    // Both icons are made the first time any state cell is set and reused afterwards.
    if (m_upIcon.isNull()) {
        m_upIcon = dotIcon(QColor(0, 170, 0));
        m_downIcon = dotIcon(QColor(210, 0, 0));
    }
    // An existing item is reused, so repeated paints update the cell in place.
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setData(StateRole, state);
    return item;
}

} // namespace qel
