/*
 * Shows a model's zones in a table, one row per zone, beside the zone byte and flag controls, and
 * moves them between the table and the editor record. IniciaPaginaZonas must run first for the
 * current model and firmware: it picks one of the two grids, builds its columns from zoneColumns
 * and creates every cell. CarregaPaginaZonas and SalvaPaginaZonas then convert rows through
 * loadZoneRow and saveZoneRow, and CarregaCoresPaginaZonas marks cells that differ from the
 * reference. m_filling is set while the code itself writes cells, so only the operator's edits
 * mark the page changed.
 */
#include "editor/ui/ZonasPage.h"

#include "base/Language.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/PageLayout.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel::editor {
namespace {

// The record byte behind seDisparos, read and written as a digit nibble rather than as a plain
// byte.
constexpr int kDisparos = 382;

bool isFlagColumn(ZoneColumn c)
{
    // Every column other than Zona, Particao and Tipo is a check box column.
    return c != ZoneColumn::Zona && c != ZoneColumn::Particao && c != ZoneColumn::Tipo;
}

// The flag of a row that a column shows, and the record array it lives in.
bool *flagOf(ZoneRow &row, ZoneColumn c)
{
    // Returns null for a column without a flag; showRow and rowOf skip those columns.
    switch (c) {
    case ZoneColumn::Ativa:
        return &row.ativa;
    case ZoneColumn::Rapida:
        return &row.rapida;
    case ZoneColumn::Inteligente:
        return &row.inteligente;
    case ZoneColumn::Silenciosa:
        return &row.silenciosa;
    case ZoneColumn::Stay:
        return &row.stay;
    case ZoneColumn::TamperSF:
        return &row.tamperSF;
    case ZoneColumn::NA:
        return &row.na;
    case ZoneColumn::Chime:
        return &row.chime;
    case ZoneColumn::PortaAberta:
        return &row.portaAberta;
    default:
        return nullptr;
    }
}

int arrayOf(ZoneColumn c)
{
    // The record array holding a flag column's bits, one bit per zone; -1 for the other columns,
    // which CarregaCoresPaginaZonas then always colours as equal.
    switch (c) {
    case ZoneColumn::Ativa:
        return zone_array::Ativa;
    case ZoneColumn::Rapida:
        return zone_array::Rapida;
    case ZoneColumn::Inteligente:
        return zone_array::Inteligente;
    case ZoneColumn::Silenciosa:
        return zone_array::Silenciosa;
    case ZoneColumn::Stay:
        return zone_array::Stay;
    case ZoneColumn::TamperSF:
        return zone_array::TamperSF;
    case ZoneColumn::NA:
        return zone_array::NA;
    case ZoneColumn::Chime:
        return zone_array::Chime;
    case ZoneColumn::PortaAberta:
        return zone_array::PortaAberta;
    default:
        return -1;
    }
}

} // namespace

ZonasPage::ZonasPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::Zonas)
{
    auto *layout = new QHBoxLayout(this);
    m_gridZonas = makeGrid("GridZonas", this);
    m_gridZonasExt = makeGrid("GridZonasExt", this);
    // Cells open an editor only on a double click or a click on an already selected cell, not on a
    // key press.
    for (QTableWidget *grid : {m_gridZonas, m_gridZonasExt})
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    layout->addWidget(m_gridZonas, 1);
    layout->addWidget(m_gridZonasExt, 1);
    for (QTableWidget *grid : {m_gridZonas, m_gridZonasExt})
        connect(grid, &QTableWidget::itemChanged, this, [this] { cellChanged(); });

    m_gbControles = new QGroupBox(Translate(QStringLiteral("Controles")), this);
    m_gbControles->setObjectName(QStringLiteral("gbControles"));
    auto *controls = new QVBoxLayout(m_gbControles);
    layout->addWidget(m_gbControles);
    auto changed = [this] { marcaAlterado(); };
    // Every control is placed in the single group box, whatever index it asks for.
    auto groupOf = [this](int) -> QWidget * { return m_gbControles; };
    m_bytes = std::make_unique<ByteControls>(zonasBytes(), groupOf, changed);
    m_flags = std::make_unique<FlagControls>(zonasFlags(), groupOf, changed);
    controls->addStretch();
}

QTableWidget *ZonasPage::grid() const
{
    // The choice follows model and firmware, so it can change when the page is rebuilt for another
    // firmware.
    return usesExtendedGrid(model(), firmware()) ? m_gridZonasExt : m_gridZonas;
}

int ZonasPage::columnOf(ZoneColumn column) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].column == column)
            return int(i);
    }
    // -1 when this model's layout has no such column.
    return -1;
}

void ZonasPage::IniciaPaginaZonas()
{
    m_flags->inicia(model(), firmware());
    m_bytes->inicia(model(), firmware());
    // Columns depend on model and firmware, so they are rebuilt here before any cell is made.
    m_columns = zoneColumns(model(), firmware());
    QTableWidget *active = grid();
    // Only the grid in use is shown and enabled; the other keeps whatever it held.
    for (QTableWidget *g : {m_gridZonas, m_gridZonasExt}) {
        g->setVisible(g == active);
        g->setEnabled(g == active);
    }
    // clear() and the new items raise itemChanged; m_filling keeps those signals from marking the
    // page.
    m_filling = true;
    active->clear();
    active->setColumnCount(int(m_columns.size()));
    active->setRowCount(zoneRows(model()));
    QStringList headers;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        headers << translated(m_columns[c].header);
        active->setColumnWidth(int(c), m_columns[c].width);
    }
    active->setHorizontalHeaderLabels(headers);

    QStringList particoes;
    for (Particao p : particaoChoices(model()))
        particoes << translated(particaoText(p));
    QStringList tipos;
    for (TipoZona t : tipoChoices(model(), firmware()))
        tipos << translated(tipoText(t));
    // Partition and type cells are edited through a list of translated texts, which rowOf maps
    // back to values.
    active->setItemDelegateForColumn(columnOf(ZoneColumn::Particao), new ChoiceDelegate(particoes, active));
    active->setItemDelegateForColumn(columnOf(ZoneColumn::Tipo), new ChoiceDelegate(tipos, active));

    const QColor blocked = palette().color(QPalette::Inactive, QPalette::Mid);
    for (int row = 0; row < active->rowCount(); ++row) {
        const int zone = zoneOfRow(model(), row);
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            const ZoneColumn column = m_columns[c].column;
            auto *item = new QTableWidgetItem;
            const bool editable = cellEditable(model(), firmware(), zone, column, readOnly());
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // A flag cell always gets a check state, so its box is drawn even when it is locked;
            // only an editable cell can be toggled.
            if (isFlagColumn(column)) {
                if (editable)
                    flags |= Qt::ItemIsUserCheckable;
                item->setCheckState(Qt::Unchecked);
            } else if (editable) {
                flags |= Qt::ItemIsEditable;
            }
            item->setFlags(flags);
            if (column == ZoneColumn::Zona)
                item->setText(QStringLiteral("%1").arg(zone, 2, 10, QLatin1Char('0')));
            // Only locked Rapida, Inteligente and NA cells are greyed; other locked cells keep the
            // default background.
            if (isFlagColumn(column) && !editable &&
                (column == ZoneColumn::Rapida || column == ZoneColumn::Inteligente || column == ZoneColumn::NA))
                item->setBackground(blocked);
            active->setItem(row, int(c), item);
        }
    }
    m_filling = false;
}

void ZonasPage::showRow(int row, const ZoneRow &zone)
{
    QTableWidget *g = grid();
    g->item(row, columnOf(ZoneColumn::Particao))->setText(translated(particaoText(zone.particao)));
    g->item(row, columnOf(ZoneColumn::Tipo))->setText(translated(tipoText(zone.tipo)));
    // A copy, since flagOf hands out non-const pointers.
    ZoneRow shown = zone;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (bool *flag = flagOf(shown, m_columns[c].column))
            g->item(row, int(c))->setCheckState(*flag ? Qt::Checked : Qt::Unchecked);
    }
}

ZoneRow ZonasPage::rowOf(int row) const
{
    QTableWidget *g = grid();
    ZoneRow zone;
    zone.zone = zoneOfRow(model(), row);
    const QString particao = g->item(row, columnOf(ZoneColumn::Particao))->text();
    // Texts are compared in translated form, as shown; a text matching none keeps ZoneRow's
    // default, and when several match, the last one wins.
    for (Particao p : {Particao::A, Particao::B, Particao::C, Particao::D}) {
        if (particao == translated(particaoText(p)))
            zone.particao = p;
    }
    const QString tipo = g->item(row, columnOf(ZoneColumn::Tipo))->text();
    for (TipoZona t : tipoChoices(model(), firmware())) {
        if (tipo == translated(tipoText(t)))
            zone.tipo = t;
    }
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (bool *flag = flagOf(zone, m_columns[c].column))
            *flag = g->item(row, int(c))->checkState() == Qt::Checked;
    }
    return zone;
}

void ZonasPage::CarregaPaginaZonas()
{
    const EditorRecord &r = record();
    m_flags->carrega(r);
    // This runs before the spin box is set below, so the nibble value replaces whatever the
    // generic byte load put into seDisparos.
    m_bytes->carrega(r);
    // seDisparos holds a digit nibble, not a plain byte.
    if (QSpinBox *disparos = m_bytes->spin("seDisparos"))
        disparos->setValue(digitNibbleValue(r[kDisparos]));
    m_filling = true;
    for (int row = 0; row < grid()->rowCount(); ++row)
        showRow(row, loadZoneRow(r, model(), firmware(), zoneOfRow(model(), row)));
    m_filling = false;
}

void ZonasPage::SalvaPaginaZonas()
{
    EditorRecord &r = record();
    m_flags->salva(r);
    // The nibble byte is written after m_bytes->salva, so it overrides the generic byte write.
    m_bytes->salva(r);
    if (QSpinBox *disparos = m_bytes->spin("seDisparos"))
        r[kDisparos] = digitNibbleByte(disparos->value());
    // Every row is written back, edited or not, as rowOf rebuilds it from the cells.
    for (int row = 0; row < grid()->rowCount(); ++row)
        saveZoneRow(r, model(), firmware(), rowOf(row));
}

void ZonasPage::CarregaCoresPaginaZonas()
{
    m_flags->carregaCores([this](int offset, int bit) { return bitColourOf(offset, bit); });
    m_bytes->carregaCores([this](int offset, int length) { return colourOf(offset, length); });
    const EditorRecord *reference = core().reference;
    QTableWidget *g = grid();
    // setForeground raises itemChanged too, so colouring runs with m_filling set.
    m_filling = true;
    for (int row = 0; row < g->rowCount(); ++row) {
        const int zone = zoneOfRow(model(), row);
        const ZoneRow shown = loadZoneRow(record(), model(), firmware(), zone);
        // Without a reference each row is compared with itself, so every cell gets the equal
        // colour.
        const ZoneRow other = reference ? loadZoneRow(*reference, model(), firmware(), zone) : shown;
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            const ZoneColumn column = m_columns[c].column;
            bool equal = true;
            // Flag bits go through core().bitDiffers at byte base + (zone-1)/8, bit (zone-1)%8;
            // for example, zone 10 is bit 1 of byte base+1.
            if (column == ZoneColumn::Particao)
                equal = shown.particao == other.particao;
            else if (column == ZoneColumn::Tipo)
                equal = shown.tipo == other.tipo;
            else if (const int base = arrayOf(column); base >= 0)
                equal = !core().bitDiffers(base + (zone - 1) / 8, (zone - 1) % 8);
            g->item(row, int(c))->setForeground(m_frame.GetFontColor(equal));
        }
    }
    m_filling = false;
}

void ZonasPage::cellChanged()
{
    if (!m_filling)
        marcaAlterado();
}

void ZonasPage::desabilitaEdicao()
{
    m_gbControles->setEnabled(false);
    // Both grids are locked, including the one not shown.
    for (QTableWidget *g : {m_gridZonas, m_gridZonasExt})
        lockGrid(g);
}

} // namespace qel::editor
