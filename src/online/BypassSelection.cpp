/*
 * Holds the bypass dialog's zone grid as a sparse map of cell texts, the operator's selection as a
 * list of zone texts, and a reference to the program-wide bypass flags. The map is keyed by (row,
 * column), while every public call takes (column, row). toggle(), clearSelection() and
 * applyBypassReport() change the selection and the "&Ok" state. look() decides how each cell is
 * painted and also enables "&Limpar" whenever it paints a bypassed zone.
 */
#include "online/BypassSelection.h"

#include "base/ModelCatalogue.h"

namespace qel {

// The layout is chosen by the size in bytes of the model's bypass bitmap; a size other than the
// two listed gets the last layout.
BypassLayout bypassLayout(std::uint8_t modelCode)
{
    // The grid is sized for the zones that the bypass command's bitmap covers.
    switch (modelInfo(modelCode).bypassBitmapBytes) {
    case 32:
        return {410, 362, 330, 284, 10, 25};
    case 8:
        return {350, 278, 252, 228, 8, 8};
    default:
        return {294, 272, 252, 172, 8, 6};
    }
}

QString bypassZoneText(int zone)
{
    // Zero-padded to at least two digits: 7 gives "07" and 120 gives "120". Cells, selection
    // entries and report entries all use this same text, so they match as strings.
    return QStringLiteral("%1").arg(zone, 2, 10, QLatin1Char('0'));
}

void BypassSelection::setCellText(int column, int row, const QString &text)
{
    // Text that is empty after trimming removes the cell, so the cell counts as having no zone.
    const QString zone = text.trimmed();
    if (zone.isEmpty())
        m_cells.erase({row, column});
    else
        m_cells[{row, column}] = zone;
}

QString BypassSelection::cellText(int column, int row) const
{
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? QString() : it->second;
}

void BypassSelection::fillNumbered(int zoneCount)
{
    m_cells.clear();
    const BypassLayout grid = layout();
    // Stops at zoneCount or at the grid's capacity, whichever comes first. With 8 columns, zone 10
    // goes to row (10 - 1) / 8 = 1 and column 9 % 8 = 1, both zero-based.
    for (int zone = 1; zone <= zoneCount && zone <= grid.columns * grid.rows; ++zone)
        m_cells[{(zone - 1) / grid.columns, (zone - 1) % grid.columns}] = bypassZoneText(zone);
}

void BypassSelection::prepareForShow()
{
    m_okEnabled = false;
    m_limparEnabled = true;
}

bool BypassSelection::toggle(int column, int row)
{
    const QString zone = cellText(column, row);
    if (zone.isEmpty())
        return false;
    // removeOne() returns false when the zone was not selected, and then it is appended, so one
    // click either drops the zone or adds it.
    if (!m_selection.removeOne(zone))
        m_selection.append(zone);
    m_okEnabled = !m_selection.isEmpty();
    return true;
}

void BypassSelection::clearSelection()
{
    m_selection.clear();
    m_okEnabled = false;
}

void BypassSelection::applyBypassReport(const BypassedFlags &report)
{
    m_flags = report;
    m_selection.clear();
    for (int index = 0; index < kBypassedFlagCount; ++index)
        if (report[index])
            m_selection.append(bypassZoneText(index + 1));
    // "&Ok" is enabled even when the report names no zone.
    m_okEnabled = true;
}

BypassCellLook BypassSelection::look(int column, int row)
{
    const QString zone = cellText(column, row);
    if (zone.isEmpty())
        return BypassCellLook::Plain;
    BypassCellLook result = BypassCellLook::Plain;
    bool isNumber = false;
    const int number = zone.toInt(&isNumber);
    // The grid marks the panel's own bypasses only for firmware below 2.00.
    if (isNumber && number >= 1 && number <= kBypassedFlagCount && m_firmware < 0x20 && m_flags[number - 1]) {
        m_limparEnabled = true;
        result = BypassCellLook::Bypassed;
    }
    // The operator's choice is what the dialog sends, so it shows over the report.
    if (m_selection.contains(zone))
        result = BypassCellLook::Selected;
    return result;
}

} // namespace qel
