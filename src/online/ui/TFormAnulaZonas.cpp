/*
 * Shows a BypassSelection as a fixed grid of zone cells and turns the frame's calls and the
 * operator's clicks into changes of it. Each setter forwards to the core, then repaints through
 * refreshGrid, which reads back each cell's text and look and the enabled state of Ok and Limpar.
 * applyLayout sizes the window, the grid and its cells from the core's layout, so it runs again
 * after a model change and on every show. The three buttons end the dialog with their own result
 * codes.
 */
#include "online/ui/TFormAnulaZonas.h"

#include "base/Language.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel {

TFormAnulaZonas::TFormAnulaZonas(BypassedFlags &flags, QWidget *parent) : QDialog(parent), m_core(flags)
{
    setWindowTitle(TranslateCaption("Anulação de zonas"));
    m_grid = new QTableWidget(this);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_ok = new QPushButton(Translate("&Ok"), this);
    m_limpar = new QPushButton(Translate("&Limpar"), this);
    m_cancelar = new QPushButton(Translate("&Cancelar"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_limpar);
    buttons->addWidget(m_cancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);

    connect(m_grid, &QTableWidget::cellClicked, this, &TFormAnulaZonas::cellClicked);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(ResultOk); });
    connect(m_limpar, &QPushButton::clicked, this, [this] { done(ResultLimpar); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { done(ResultCancelar); });
    // Sizes the grid from the core's starting layout, so rows and columns exist before any setter
    // repaints them.
    applyLayout();
}

void TFormAnulaZonas::setModel(std::uint8_t modelCode)
{
    m_core.setModel(modelCode);
    // A new model can change the grid's shape, so the whole layout is applied rather than only a
    // repaint.
    applyLayout();
}

void TFormAnulaZonas::setFirmware(std::uint8_t firmware)
{
    m_core.setFirmware(firmware);
    refreshGrid();
}

void TFormAnulaZonas::setCellText(int column, int row, const QString &text)
{
    m_core.setCellText(column, row, text);
    refreshGrid();
}

void TFormAnulaZonas::copyZoneGrid(const QTableWidget &zoneGrid)
{
    // Cleared first, so a cell the zone grid has no item for does not keep the text of an earlier
    // copy.
    m_core.clearCells();
    for (int row = 0; row < zoneGrid.rowCount(); ++row)
        for (int column = 0; column < zoneGrid.columnCount(); ++column)
            if (const QTableWidgetItem *item = zoneGrid.item(row, column))
                m_core.setCellText(column, row, item->text());
    refreshGrid();
}

void TFormAnulaZonas::prepareForShow()
{
    m_core.prepareForShow();
    refreshGrid();
}

void TFormAnulaZonas::applyBypassReport(const BypassedFlags &report)
{
    m_core.applyBypassReport(report);
    refreshGrid();
}

void TFormAnulaZonas::reject()
{
    done(ResultCancelar);
}

void TFormAnulaZonas::showEvent(QShowEvent *event)
{
    // Reapplied on each show, so the dialog opens at the layout's size and scrolled to the top.
    applyLayout();
    QDialog::showEvent(event);
}

void TFormAnulaZonas::applyLayout()
{
    const BypassLayout size = m_core.layout();
    resize(size.windowWidth, size.windowHeight);
    m_grid->scrollToTop();
    m_grid->setFixedSize(size.gridWidth, size.gridHeight);
    m_grid->setColumnCount(size.columns);
    m_grid->setRowCount(size.rows);
    // Every cell in sight: the cells share the grid, without scroll bars.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid's inner area, frame excluded, is split evenly. For example, a 400-pixel grid with a
    // 1-pixel frame and 8 columns gives (400 - 2) / 8 = 49 pixels per cell, and the remainder goes
    // unused.
    const int cellWidth = (size.gridWidth - 2 * m_grid->frameWidth()) / size.columns;
    const int cellHeight = (size.gridHeight - 2 * m_grid->frameWidth()) / size.rows;
    // Lets rows be set lower than the header's default minimum section size, which would otherwise
    // hold small cell heights up.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    for (int column = 0; column < size.columns; ++column)
        m_grid->setColumnWidth(column, cellWidth);
    for (int row = 0; row < size.rows; ++row)
        m_grid->setRowHeight(row, cellHeight);
    refreshGrid();
}

void TFormAnulaZonas::refreshGrid()
{
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        for (int column = 0; column < m_grid->columnCount(); ++column) {
            // Items are created on first use, since changing the row and column counts adds cells
            // without items.
            QTableWidgetItem *item = m_grid->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                m_grid->setItem(row, column, item);
            }
            const QString zone = m_core.cellText(column, row);
            item->setText(zone);
            item->setTextAlignment(Qt::AlignCenter);
            // A cell without a zone can be neither chosen nor edited.
            item->setFlags(zone.isEmpty() ? Qt::NoItemFlags : Qt::ItemIsEnabled);
            // Plain clears both colour roles instead of setting colours, so the cell falls back to
            // the grid's palette.
            switch (m_core.look(column, row)) {
            case BypassCellLook::Selected:
                item->setBackground(QColor(Qt::darkBlue));
                item->setForeground(QColor(Qt::white));
                break;
            case BypassCellLook::Bypassed:
                item->setBackground(QColor(Qt::yellow));
                item->setForeground(QColor(Qt::black));
                break;
            case BypassCellLook::Plain:
                item->setData(Qt::BackgroundRole, QVariant());
                item->setData(Qt::ForegroundRole, QVariant());
                break;
            }
        }
    }
    // The two buttons' states are taken from the core on every repaint; the dialog keeps none of
    // its own.
    m_ok->setEnabled(m_core.okEnabled());
    m_limpar->setEnabled(m_core.limparEnabled());
}

void TFormAnulaZonas::cellClicked(int row, int column)
{
    // The signal gives the row before the column, while the core takes the column first. The grid
    // is repainted only when toggle returns true.
    if (m_core.toggle(column, row))
        refreshGrid();
}

} // namespace qel
